/*
 * Paints each exported page into an image at the chosen resolution and writes it as BMP, JPEG or
 * GIF files, one per page, or as one multi-page TIFF. For each page, StartPage makes the image and
 * its painter, ExportObject draws each placed view, and FinishPage draws the frame, ends the
 * painter and passes the image to the format's WritePage. Per-page files go through CreatePageFile
 * and PageFileWritten; unless existing files are replaced, these settle one number for the whole
 * set of a run, and m_setNumber carries that choice from the first page file to the rest.
 */
#include "reportpack/exports/imageexport.h"

#include "platform/atomicfile.h"
#include "reportpack/exports/gifwriter.h"
#include "reportpack/exports/opaqueimage.h"
#include "reportpack/exports/tiffwriter.h"
#include "reportpack/render/pagerenderer.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>

namespace {

QString writeImageFile(AtomicFile& file, const QImage& image, const char* format, int quality = -1)
{
    // Any failure of the image writer ends the export with a FileWriteError naming the file; on
    // success the commit's result is the name the file was written under.
    QImageWriter writer(&file.device(), format);
    if (quality >= 0)
        writer.setQuality(quality);
    if (!writer.write(image))
        throw FileWriteError(file.fileName(), writer.errorString());
    return file.commit();
}

// A dangling link takes a name as much as a file does.
bool nameIsTaken(const QString& fileName)
{
    const QFileInfo info(fileName);
    // exists() follows a link to its target, so a link whose target is gone is only caught by
    // isSymLink.
    return info.exists() || info.isSymLink();
}

} // namespace

TfrxCustomImageExport::TfrxCustomImageExport(const QString& defaultExt) : TfrxCustomExportFilter(defaultExt) {}

TfrxCustomImageExport::~TfrxCustomImageExport() = default;

bool TfrxCustomImageExport::Start()
{
    m_painter.reset();
    m_image = QImage();
    // -1 means that no page file of this run has chosen the set's number yet.
    m_setNumber = -1;
    return !TargetFileName().isEmpty();
}

QString TfrxCustomImageExport::PageFileName(int index, int setNumber) const
{
    const QString target = numberedFileName(TargetFileName(), setNumber);
    if (ExportedPageCount() <= 1)
        return target;
    const QFileInfo info(target);
    const QString suffix = info.suffix();
    // With several pages and a target named report.bmp, index 2 gives report_3.bmp, the number
    // counted from one; a name that ends in a dot keeps the dot.
    QString name = info.completeBaseName() + QLatin1Char('_') + QString::number(index + 1);
    if (!suffix.isEmpty() || info.fileName().endsWith(QLatin1Char('.')))
        name += QLatin1Char('.') + suffix;
    return info.dir().filePath(name);
}

void TfrxCustomImageExport::StartPage(const TfrxReportPage& page, int)
{
    const qreal dotsPerInch = std::max(1, Resolution);
    m_image = blankPageImage(page, dotsPerInch);
    m_painter = std::make_unique<QPainter>(&m_image);
    // Report units are 96 per inch, so the drawing is scaled by dpi/96: by 3.125 at 300 dpi.
    m_painter->scale(dotsPerInch / 96, dotsPerInch / 96);
    drawPageBackground(*m_painter, page, {PageViewOption::PrintableOnly, Pictures});
}

void TfrxCustomImageExport::ExportObject(const PlacedView& view)
{
    drawView(*m_painter, *view.view, view.bounds, Pictures);
}

void TfrxCustomImageExport::FinishPage(const TfrxReportPage& page, int index)
{
    drawPageFrame(*m_painter, page);
    // The painter is ended and dropped before the image goes to WritePage, so all painting is
    // finished when the image is written.
    m_painter->end();
    m_painter.reset();
    WritePage(m_image, index);
    m_image = QImage();
}

std::unique_ptr<AtomicFile> TfrxCustomImageExport::CreatePageFile(int index)
{
    if (ExistingTarget == ExistingFile::Replace)
        return std::make_unique<AtomicFile>(PageFileName(index), ExistingFile::Replace);
    if (m_setNumber >= 0) {
        // The set's number is settled: a later page never moves to another.
        const int setNumber = m_setNumber;
        // The callback gives a name only for number 0: the page's name under the settled set
        // number.
        return std::make_unique<AtomicFile>([this, index, setNumber](int number) {
            return number == 0 ? PageFileName(index, setNumber) : QString();
        });
    }
    return std::make_unique<AtomicFile>([this, index](int number) {
        // A candidate number is refused when any other page of the run would land on a name
        // already taken, so every page of the set can use the same number.
        for (const int page : ExportedPages()) {
            if (page != index && nameIsTaken(PageFileName(page, number)))
                return QString();
        }
        return PageFileName(index, number);
    });
}

void TfrxCustomImageExport::PageFileWritten(const AtomicFile& file, const QString& fileName)
{
    if (m_setNumber < 0)
        m_setNumber = file.fileNumber();
    AddWrittenFile(fileName);
}

void TfrxCustomImageExport::Finish()
{
    m_painter.reset();
    m_image = QImage();
    FinishFile();
}

QString TfrxBMPExport::GetDescription() const
{
    return QStringLiteral("Рисунок BMP");
}

void TfrxBMPExport::WritePage(const QImage& image, int index)
{
    const auto file = CreatePageFile(index);
    // The page goes through opaqueImage as 24-bit RGB888 before the BMP writer gets it.
    PageFileWritten(*file, writeImageFile(*file, opaqueImage(image, QImage::Format_RGB888), "bmp"));
}

QString TfrxJPEGExport::GetDescription() const
{
    return QStringLiteral("Рисунок JPEG");
}

void TfrxJPEGExport::WritePage(const QImage& image, int index)
{
    const auto file = CreatePageFile(index);
    // The quality is clamped to 0..100; a value of 150 is written as 100.
    PageFileWritten(*file, writeImageFile(*file, image, "jpeg", std::clamp(JPEGQuality, 0, 100)));
}

QString TfrxGIFExport::GetDescription() const
{
    return QStringLiteral("Рисунок GIF");
}

void TfrxGIFExport::WritePage(const QImage& image, int index)
{
    const auto file = CreatePageFile(index);
    PageFileWritten(*file, writeGif(*file, image));
}

TfrxTIFFExport::TfrxTIFFExport() : TfrxCustomImageExport(QStringLiteral(".tif")) {}

TfrxTIFFExport::~TfrxTIFFExport() = default;

QString TfrxTIFFExport::GetDescription() const
{
    return QStringLiteral("Рисунок TIFF");
}

bool TfrxTIFFExport::Start()
{
    m_writer.reset();
    return TfrxCustomImageExport::Start();
}

void TfrxTIFFExport::WritePage(const QImage& image, int)
{
    if (!m_writer) {
        // LZW can grow incompressible pages by half; a run that might pass
        // the 4 GiB of classic TIFF is written as BigTIFF from the start.
        const double worstCase = double(image.width()) * image.height() * 3 * 1.5 * std::max(1, ExportedPageCount());
        const TiffFormat format = worstCase >= 4294967296.0 - 16 * 1048576.0 ? TiffFormat::Big : TiffFormat::Classic;
        m_writer = std::make_unique<TiffWriter>(CreateTargetFile(TargetFileName()), std::max(1, Resolution), format);
    }
    m_writer->addPage(image);
}

void TfrxTIFFExport::FinishFile()
{
    // The writer is moved out first, so m_writer is empty afterwards even if commit throws.
    std::unique_ptr<TiffWriter> writer = std::move(m_writer);
    if (writer)
        AddWrittenFile(writer->commit());
}
