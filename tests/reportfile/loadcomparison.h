#pragma once

// Loading one template two ways for comparison: bytes in memory are built
// from directly where that tells the same as their document; the same bytes
// on a sequential device are always read through the document.

#include "reportfile/report.h"

#include <QBuffer>
#include <QByteArray>
#include <QIODevice>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cstring>

// A device that hands out its bytes once, front to back: nothing can be
// read again.
class SequentialDevice : public QIODevice
{
public:
    explicit SequentialDevice(QByteArray bytes) : m_bytes(std::move(bytes)) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_bytes.size() - m_read + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 size) override
    {
        const qint64 count = std::min(size, m_bytes.size() - m_read);
        std::memcpy(data, m_bytes.constData() + m_read, static_cast<size_t>(count));
        m_read += count;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_read = 0;
};

// What a load gave: the report saved again, its messages, and apart from
// them its creation date (a report without one takes the time of its load).
struct LoadedReport
{
    QByteArray saved;
    QStringList errors;
    double created;
};

inline LoadedReport loadForComparison(QIODevice* device)
{
    TfrxReport report;
    report.EngineOptions.NewSilentMode = TfrxEngineOptions::simSilent;
    report.LoadFromStream(device);
    const double created = report.ReportOptions.CreateDate;
    report.ReportOptions.CreateDate = 0;
    QByteArray saved;
    QBuffer buffer(&saved);
    buffer.open(QIODevice::WriteOnly);
    report.SaveToStream(&buffer);
    // An inherited template writes the date its missing ancestor took.
    static const QRegularExpression date(QStringLiteral(" ReportOptions\\.CreateDate=\"[0-9.E+-]*\""));
    return {QString::fromUtf8(saved).remove(date).toUtf8(), report.Errors(), created};
}
