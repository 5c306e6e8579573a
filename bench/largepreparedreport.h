#pragma once

// The large prepared report of the benchmarks: 20,000 pages as an engine fills
// them, a page header band with three texts and a picture and eight data
// bands of four texts a page; and the process's memory figures.

#include "reportfile/bands.h"
#include "reportfile/memoview.h"
#include "reportfile/previewpages.h"
#include "reportfile/report.h"
#include "reportfile/reportpage.h"
#include "reportfile/views.h"

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QProcess>

#include <cstring>
#include <vector>

namespace {

constexpr int kPages = 20000;
constexpr int kDataBands = 8;
constexpr int kMemosPerBand = 4;

// A value of /proc/self/status in bytes ("VmRSS", "VmHWM").
inline qint64 statusBytes(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(static_cast<qsizetype>(std::strlen(key)) + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// A real PNG of side by side pixels of noise (about 2 KB for 26): a picture
// that decodes, and does not shrink to nothing in the file.
inline QByteArray noisePng(int side)
{
    auto crc32 = [](const QByteArray& bytes) {
        quint32 crc = 0xFFFFFFFFu;
        for (char byte : bytes) {
            crc ^= static_cast<quint8>(byte);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    auto bigEndian = [](quint32 value) {
        const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
        return QByteArray(bytes, 4);
    };
    auto chunk = [&](const char* type, const QByteArray& data) {
        const QByteArray typed = QByteArray(type, 4) + data;
        return bigEndian(quint32(data.size())) + typed + bigEndian(crc32(typed));
    };
    QByteArray header = bigEndian(quint32(side)) + bigEndian(quint32(side));
    header += QByteArray("\x08\x02\x00\x00\x00", 5); // 8-bit RGB, no interlace
    QByteArray rows;
    quint32 seed = 12345;
    for (int y = 0; y < side; ++y) {
        rows += '\0';
        for (int x = 0; x < side * 3; ++x) {
            seed = seed * 1103515245u + 12345u;
            rows += char(seed >> 24);
        }
    }
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", qCompress(rows).mid(4))
        + chunk("IEND", QByteArray());
}

// Writes the generated report the way an engine fills the container: a page
// header band with three texts and a picture, eight data bands of four texts.
inline void generate(const QString& path)
{
    TfrxReport report;
    report.EngineOptions.UseFileCache = true;
    auto* page = report.CreateChild<TfrxReportPage>();
    page->LeftMargin = page->RightMargin = page->TopMargin = page->BottomMargin = 10;
    auto* header = page->CreateChild<TfrxPageHeader>();
    header->SetBounds(0, 0, 718, 40);
    std::vector<TfrxMemoView*> headerTexts;
    for (int i = 0; i < 3; ++i) {
        auto* memo = header->CreateChild<TfrxMemoView>();
        memo->SetBounds(i * 240, 4, 230, 20);
        memo->Frame.Typ = 8;
        headerTexts.push_back(memo);
    }
    auto* logo = header->CreateChild<TfrxPictureView>();
    logo->SetBounds(680, 2, 36, 36);
    logo->Picture.SetGraphic(QStringLiteral("TPngImage"), noisePng(26));
    auto* data = page->CreateChild<TfrxMasterData>();
    data->SetBounds(0, 60, 718, 24);
    std::vector<TfrxMemoView*> cells;
    for (int i = 0; i < kMemosPerBand; ++i) {
        auto* memo = data->CreateChild<TfrxMemoView>();
        memo->SetBounds(i * 180, 2, 170, 20);
        memo->HAlign = i == 3 ? TfrxCustomMemoView::haRight : TfrxCustomMemoView::haLeft;
        cells.push_back(memo);
    }

    TfrxPreviewPages& pages = report.PreviewPages();
    pages.Clear();
    pages.BeginPass();
    for (int p = 0; p < kPages; ++p) {
        pages.AddPage(page);
        pages.IncLogicalPageNumber();
        headerTexts[0]->SetText(QStringLiteral("Sales by region"));
        headerTexts[1]->SetText(QStringLiteral("Page %1 of %2").arg(p + 1).arg(kPages));
        headerTexts[2]->SetText(QStringLiteral("13.12.2026"));
        pages.AddObject(header);
        for (int b = 0; b < kDataBands; ++b) {
            const int row = p * kDataBands + b;
            data->Top = 50 + b * 26.0;
            cells[0]->SetText(QStringLiteral("%1").arg(row + 1));
            cells[1]->SetText(QStringLiteral("Customer %1").arg(row % 977));
            cells[2]->SetText(QStringLiteral("Region %1\r\nDistrict %2").arg(row % 17).arg(row % 5));
            cells[3]->SetText(QStringLiteral("%1.%2").arg(row * 7 % 10000).arg(row % 100, 2, 10, QLatin1Char('0')));
            cells[3]->Color = row % 2 ? 15790320 : clNone;
            pages.AddObject(data);
        }
    }
    pages.ResetLogicalPageNumber();
    pages.Finish();
    pages.SaveToFile(path);
}

// Runs this program again as "--measure FILE" and reads the "key value"
// lines it prints.
inline QMap<QString, double> measureInChild(const QString& path)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")), {QStringLiteral("--measure"), path});
    child.waitForFinished(-1);
    QMap<QString, double> measured;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2)
            measured[QString::fromLatin1(parts[0])] = parts[1].toDouble();
    }
    return measured;
}

} // namespace
