/*
 * Paints pages with QPdfWriter into an in-memory buffer. finish() then writes those bytes,
 * followed by an incremental update built from the collected links, outline and metadata, into an
 * AtomicFile that is committed last. Private holds the shared state. The painter begins on the
 * first newPage() and stays active across pages, with each page wrapped in one save()/restore()
 * pair: the 96 dpi scale, set once outside that pair, survives while per-page state is reset.
 * pageCount and the finished flag enforce the order newPage() first, then finish() once.
 */
#include "reportpack/exports/pdfdocumentwriter.h"

#include "platform/atomicfile.h"
#include "reportpack/exports/pdfobjects.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>
#include <stdexcept>

namespace {

// PDF viewers accept pages up to 14400 points, 200 inches.
constexpr qreal largestPageMillimetres = 5080;

// Escapes XML's special characters for the element content of the XMP packet.
QString xmlEscaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// The XMP packet QPdfWriter embeds as the catalog's /Metadata, carrying the
// same facts as the information dictionary, since newer readers look there
// first.
QByteArray xmpPacket(const PdfMetadata& metadata)
{
    QString description;
    // Empty fields are left out of the packet; the creation date and producer are always written.
    if (!metadata.title.isEmpty())
        description += QStringLiteral("<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>\n")
                           .arg(xmlEscaped(metadata.title));
    if (!metadata.author.isEmpty())
        description += QStringLiteral("<dc:creator><rdf:Seq><rdf:li>%1</rdf:li></rdf:Seq></dc:creator>\n").arg(xmlEscaped(metadata.author));
    if (!metadata.subject.isEmpty())
        description += QStringLiteral("<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:description>\n")
                           .arg(xmlEscaped(metadata.subject));
    if (!metadata.keywords.isEmpty())
        description += QStringLiteral("<pdf:Keywords>%1</pdf:Keywords>\n").arg(xmlEscaped(metadata.keywords));
    if (!metadata.creator.isEmpty())
        description += QStringLiteral("<xmp:CreatorTool>%1</xmp:CreatorTool>\n").arg(xmlEscaped(metadata.creator));
    description += QStringLiteral("<xmp:CreateDate>%1</xmp:CreateDate>\n").arg(metadata.creationTime.toString(Qt::ISODate));
    // The producer names the Qt version the program runs with.
    description += QStringLiteral("<pdf:Producer>Qt %1</pdf:Producer>\n").arg(QLatin1StringView(qVersion()));
    return QStringLiteral("<?xpacket begin=\"\xFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                          "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                          "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                          "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                          "xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
                          "%1</rdf:Description>\n"
                          "</rdf:RDF>\n"
                          "</x:xmpmeta>\n"
                          "<?xpacket end=\"w\"?>")
        .arg(description)
        .toUtf8();
}

QPageLayout pageLayout(const QSizeF& millimetres)
{
    // NaN, infinities, zero, negative and oversized sizes are rejected before QPageSize sees them.
    // 5080 mm is 200 inches at 25.4 mm per inch.
    const bool valid = std::isfinite(millimetres.width()) && std::isfinite(millimetres.height()) && millimetres.width() > 0
        && millimetres.height() > 0 && millimetres.width() <= largestPageMillimetres
        && millimetres.height() <= largestPageMillimetres;
    if (!valid) {
        throw std::invalid_argument(QStringLiteral("Invalid PDF page size %1 x %2 mm")
                                        .arg(millimetres.width())
                                        .arg(millimetres.height())
                                        .toStdString());
    }
    // Portrait with the size as given: a wider-than-tall size is a landscape
    // page without Qt turning it a second time.
    return QPageLayout(QPageSize(millimetres, QPageSize::Millimeter, QString(), QPageSize::ExactMatch), QPageLayout::Portrait,
                       QMarginsF());
}

} // namespace

// Members are built in declaration order, so target is set before file binds to the object it
// owns. Members are destroyed in reverse order, so the painter goes before the writer, and the
// writer before the buffer it writes into.
struct PdfDocumentWriter::Private {
    std::unique_ptr<AtomicFile> target;
    AtomicFile& file;
    PdfNavigation navigation;
    QBuffer buffer;
    std::unique_ptr<QPdfWriter> writer;
    QPainter painter;
    int pageCount = 0;
    bool finished = false;

    explicit Private(std::unique_ptr<AtomicFile> atomicFile)
        : target(std::move(atomicFile))
        , file(*target)
    {
    }
};

PdfDocumentWriter::PdfDocumentWriter(const QString& fileName, const PdfMetadata& metadata)
    : PdfDocumentWriter(std::make_unique<AtomicFile>(fileName), metadata)
{
}

PdfDocumentWriter::PdfDocumentWriter(std::unique_ptr<AtomicFile> file, const PdfMetadata& metadata)
    : d(std::make_unique<Private>(std::move(file)))
{
    // The metadata is kept in navigation, so finish() can write the full document information
    // dictionary from it.
    d->navigation.metadata = metadata;
    if (!d->navigation.metadata.creationTime.isValid())
        d->navigation.metadata.creationTime = QDateTime::currentDateTime();
    d->buffer.open(QIODevice::WriteOnly);
    d->writer = std::make_unique<QPdfWriter>(&d->buffer);
    d->writer->setResolution(dotsPerInch);
    d->writer->setTitle(metadata.title);
    d->writer->setCreator(metadata.creator);
    // xmpPacket takes the completed metadata, so the packet's creation date is the current time
    // when none was given.
    d->writer->setDocumentXmpMetadata(xmpPacket(d->navigation.metadata));
}

PdfDocumentWriter::~PdfDocumentWriter()
{
    // An abandoned document: its bytes only go to the buffer, and the
    // temporary file goes with the AtomicFile.
    if (d->painter.isActive()) {
        // Balances the save() made by newPage() before ending the painter.
        d->painter.restore();
        d->painter.end();
    }
}

QPainter& PdfDocumentWriter::newPage(const QSizeF& millimetres)
{
    if (d->finished)
        throw std::logic_error("PdfDocumentWriter::newPage after finish");
    const QPageLayout layout = pageLayout(millimetres);
    if (d->pageCount == 0) {
        // On the first page, the layout must be set before begin(), since begin() starts that
        // page. The 96-pixel scale (1200/96 = 12.5 dots per report pixel) is applied outside the
        // per-page save(), so later restores keep it.
        d->writer->setPageLayout(layout);
        if (!d->painter.begin(d->writer.get()))
            throw FileWriteError(d->file.fileName(), QStringLiteral("Cannot start the PDF painter"));
        d->painter.scale(qreal(dotsPerInch) / 96, qreal(dotsPerInch) / 96);
    } else {
        // Restoring drops the previous page's painter state; the save() below gives the new page a
        // fresh state on top of the scale.
        d->painter.restore();
        d->writer->setPageLayout(layout);
        if (!d->writer->newPage())
            throw FileWriteError(d->file.fileName(), QStringLiteral("QPdfWriter could not start page %1").arg(d->pageCount + 1));
    }
    d->painter.save();
    // Counted only after the page has started, so a throw above leaves pageCount unchanged.
    ++d->pageCount;
    return d->painter;
}

int PdfDocumentWriter::pageCount() const
{
    return d->pageCount;
}

void PdfDocumentWriter::addLink(const PdfLink& link)
{
    d->navigation.links.push_back(link);
}

void PdfDocumentWriter::setOutline(std::vector<PdfOutlineItem> outline)
{
    d->navigation.outline = std::move(outline);
}

QString PdfDocumentWriter::finish()
{
    if (d->finished)
        throw std::logic_error("PdfDocumentWriter::finish called twice");
    if (d->pageCount == 0)
        throw std::logic_error("A PDF document needs at least one page");
    // Set before the painter ends, so a failure below still forbids a second finish() or a later
    // newPage().
    d->finished = true;
    d->painter.restore();
    if (!d->painter.end())
        throw FileWriteError(d->file.fileName(), QStringLiteral("QPdfWriter could not finish the document"));
    d->writer.reset();
    const QByteArray& pages = d->buffer.data();
    // The update is appended after the page bytes, leaving them unchanged so the offsets inside
    // them stay valid.
    const QByteArray update = pdfIncrementalUpdate(pages, d->navigation);
    QIODevice& device = d->file.device();
    // A short write counts as a failure. Because nothing has been committed by then, any earlier
    // file of that name stays as it was.
    if (device.write(pages) != pages.size() || device.write(update) != update.size())
        throw FileWriteError(d->file.fileName(), device.errorString());
    return d->file.commit();
}
