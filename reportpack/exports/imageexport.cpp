#include "reportpack/exports/imageexport.h"

#include "reportpack/exports/atomicfile.h"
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

void writeImageFile(const QString& fileName, const QImage& image, const char* format, int quality = -1)
{
    AtomicFile file(fileName);
    QImageWriter writer(&file.device(), format);
    if (quality >= 0)
        writer.setQuality(quality);
    if (!writer.write(image))
        throw FileWriteError(fileName, writer.errorString());
    file.commit();
}

} // namespace

TfrxCustomImageExport::TfrxCustomImageExport(const QString& defaultExt) : TfrxCustomExportFilter(defaultExt) {}

TfrxCustomImageExport::~TfrxCustomImageExport() = default;

bool TfrxCustomImageExport::Start()
{
    m_painter.reset();
    m_image = QImage();
    return !TargetFileName().isEmpty();
}

QString TfrxCustomImageExport::PageFileName(int index) const
{
    const QString target = TargetFileName();
    if (ExportedPageCount() <= 1)
        return target;
    const QFileInfo info(target);
    const QString suffix = info.suffix();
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
    m_painter->end();
    m_painter.reset();
    WritePage(m_image, index);
    m_image = QImage();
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
    writeImageFile(PageFileName(index), opaqueImage(image, QImage::Format_RGB888), "bmp");
}

QString TfrxJPEGExport::GetDescription() const
{
    return QStringLiteral("Рисунок JPEG");
}

void TfrxJPEGExport::WritePage(const QImage& image, int index)
{
    writeImageFile(PageFileName(index), image, "jpeg", std::clamp(JPEGQuality, 0, 100));
}

QString TfrxGIFExport::GetDescription() const
{
    return QStringLiteral("Рисунок GIF");
}

void TfrxGIFExport::WritePage(const QImage& image, int index)
{
    writeGif(PageFileName(index), image);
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
    if (!m_writer)
        m_writer = std::make_unique<TiffWriter>(TargetFileName(), std::max(1, Resolution));
    m_writer->addPage(image);
}

void TfrxTIFFExport::FinishFile()
{
    std::unique_ptr<TiffWriter> writer = std::move(m_writer);
    if (writer)
        writer->commit();
}
