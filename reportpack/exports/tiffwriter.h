#pragma once

#include <QList>

#include <memory>

class QImage;
class QString;

// Writes pages one after the other into one multi-page TIFF file: 8-bit RGB,
// LZW-compressed, each page with its resolution in dots per inch. Pages are
// encoded as they are added, so a long report never has all its page images
// in memory. The file is replaced only by commit(); a writer destroyed
// before that leaves the previous file as it was.
class TiffWriter {
public:
    // Throws FileWriteError when the file's folder is missing or not writable.
    explicit TiffWriter(const QString& fileName, int dotsPerInch = 96);
    ~TiffWriter();
    TiffWriter(const TiffWriter&) = delete;
    TiffWriter& operator=(const TiffWriter&) = delete;

    // Appends a page; transparent pixels are laid on white. Throws
    // FileWriteError when writing fails, std::invalid_argument for a null image.
    void addPage(const QImage& page);
    int pageCount() const;

    // Finishes and replaces the file. Throws FileWriteError on failure and
    // std::logic_error when no page was added (a TIFF file needs one).
    void commit();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The pages in one TIFF file, as TiffWriter writes them.
void writeTiff(const QString& fileName, const QList<QImage>& pages, int dotsPerInch = 96);
