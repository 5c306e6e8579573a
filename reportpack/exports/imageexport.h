#pragma once

#include "reportpack/exports/exportfilter.h"

#include <QImage>

#include <memory>

class QPainter;
class TiffWriter;

// Base of the image exports: each page painted on white paper at Resolution
// dots per inch (96 by default). BMP, JPEG and GIF write one file per page:
// the target itself when the run exports a single page, else the target's
// name with "_N" before the extension, N the page's number in the report
// ("report_3.bmp"). TIFF writes all pages into the one target file.
//
// Unless ExistingTarget is Replace, the pages of a run are one set under one
// name: when any file of the set exists, the whole set takes the first free
// number, "report(1)_1.bmp" ... "report(1)_N.bmp", as a single file would
// become "report(1).bmp".
class TfrxCustomImageExport : public TfrxCustomExportFilter
{
public:
    ~TfrxCustomImageExport() override;

    int Resolution = 96; // dots per inch; values below 1 are taken as 1

    // False for an empty FileName.
    bool Start() override;
    // Throws std::invalid_argument for a paper too large for an image at the
    // resolution (32767 pixels a side).
    void StartPage(const TfrxReportPage& page, int index) override;
    void ExportObject(const PlacedView& view) override;
    void FinishPage(const TfrxReportPage& page, int index) override;
    void Finish() override;

    // The file a page goes to in the current run under the set's number (see
    // the class comment).
    QString PageFileName(int index, int setNumber = 0) const;

protected:
    explicit TfrxCustomImageExport(const QString& defaultExt);

    // Writes the page's image; index is the page's position in the report.
    virtual void WritePage(const QImage& image, int index) = 0;
    // The file for a page of the run: the first page chooses the set's
    // number, the others follow it.
    std::unique_ptr<AtomicFile> CreatePageFile(int index);
    // After a page file is committed under the name it got.
    void PageFileWritten(const AtomicFile& file, const QString& fileName);
    // After the last page (TIFF commits its file here).
    virtual void FinishFile() {}

private:
    QImage m_image;
    std::unique_ptr<QPainter> m_painter;
    int m_setNumber = -1; // chosen by the first page file of a run
};

// One BMP file per page, 24 bits per pixel.
class TfrxBMPExport final : public TfrxCustomImageExport
{
public:
    TfrxBMPExport() : TfrxCustomImageExport(QStringLiteral(".bmp")) {}
    QString ClassName() const override { return QStringLiteral("TfrxBMPExport"); }
    QString GetDescription() const override;

protected:
    void WritePage(const QImage& image, int index) override;
};

// One JPEG file per page.
class TfrxJPEGExport final : public TfrxCustomImageExport
{
public:
    TfrxJPEGExport() : TfrxCustomImageExport(QStringLiteral(".jpg")) {}
    QString ClassName() const override { return QStringLiteral("TfrxJPEGExport"); }
    QString GetDescription() const override;

    int JPEGQuality = 90; // 0 to 100

protected:
    void WritePage(const QImage& image, int index) override;
};

// One GIF file per page, at most 256 colours.
class TfrxGIFExport final : public TfrxCustomImageExport
{
public:
    TfrxGIFExport() : TfrxCustomImageExport(QStringLiteral(".gif")) {}
    QString ClassName() const override { return QStringLiteral("TfrxGIFExport"); }
    QString GetDescription() const override;

protected:
    void WritePage(const QImage& image, int index) override;
};

// All pages in one multi-page TIFF file.
class TfrxTIFFExport final : public TfrxCustomImageExport
{
public:
    TfrxTIFFExport();
    ~TfrxTIFFExport() override;
    QString ClassName() const override { return QStringLiteral("TfrxTIFFExport"); }
    QString GetDescription() const override;

    bool Start() override;

protected:
    void WritePage(const QImage& image, int index) override;
    // Commits the file; with no page exported nothing is written.
    void FinishFile() override;

private:
    std::unique_ptr<TiffWriter> m_writer;
};
