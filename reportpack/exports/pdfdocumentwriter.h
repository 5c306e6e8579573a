#pragma once

#include "reportpack/exports/pdfnavigation.h"

#include <memory>
#include <vector>

class AtomicFile;
class QPainter;
class QSizeF;
class QString;

// Writes one PDF file page by page through QPdfWriter: text stays text in
// embedded subset TrueType fonts, so it can be selected and searched. Links,
// the outline (bookmarks) and the full document information, which
// QPdfWriter cannot write, go into an incremental update appended when the
// document is finished.
//
// Pages are painted in report units, pixels at 96 per inch, with the origin
// at the page's top left corner: the painter is scaled from the document's
// resolution (1200 dots per inch) down to them. Fonts should be sized in
// pixels, as the renderer does; point sizes would be taken at 1200 dpi.
//
// The file is replaced only by finish(); a writer destroyed before that, or
// a finish() that fails, leaves any previous file of that name as it was.
class PdfDocumentWriter {
public:
    static constexpr int dotsPerInch = 1200;

    // Opens a private temporary file beside fileName. metadata's empty
    // creation time becomes the current time. Throws FileWriteError when the
    // folder is missing or not writable.
    PdfDocumentWriter(const QString& fileName, const PdfMetadata& metadata);
    // Writes into file, which decides what becomes of an existing file.
    PdfDocumentWriter(std::unique_ptr<AtomicFile> file, const PdfMetadata& metadata);
    ~PdfDocumentWriter();
    PdfDocumentWriter(const PdfDocumentWriter&) = delete;
    PdfDocumentWriter& operator=(const PdfDocumentWriter&) = delete;

    // Starts a page of that size in millimetres (width and height as given,
    // so a landscape page is simply wider than tall) and returns the painter
    // for it, valid until the next newPage() or finish(). Each page starts
    // from the painter's default state; saves must be balanced. Throws
    // std::invalid_argument for a size that is not a number, not positive,
    // or larger than PDF allows (5080 mm).
    QPainter& newPage(const QSizeF& millimetres);
    int pageCount() const;

    // A clickable area; its page and an internal destination's page are
    // checked by finish(), so a link may point ahead to a page not yet made.
    void addLink(const PdfLink& link);
    // The outline, replacing any given before.
    void setOutline(std::vector<PdfOutlineItem> outline);

    // Ends the last page, appends links, outline and document information and
    // replaces the file. Throws FileWriteError when writing or renaming
    // fails, std::invalid_argument when a link or outline entry names a page
    // the document lacks, std::logic_error when no page was made (a PDF
    // needs one) or finish() ran before. Returns the name the file got.
    QString finish();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
