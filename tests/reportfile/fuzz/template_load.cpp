// Fuzzes the template load: bytes to a report (silently, without password
// prompt), then saves it and loads the saved text again. Malformed input may
// only end in Errors. Bytes in memory are built from directly where that
// tells the same as their document: the same bytes on a sequential device
// (always read through the document) must give the same report and
// messages, or the target aborts.
#include "../sequentialdevice.h"
#include "reportfile/report.h"

#include <QBuffer>
#include <QRegularExpression>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

struct Loaded
{
    QByteArray saved;
    QStringList errors;
    // Apart: a report without one takes the time of its load.
    double created;
};

Loaded load(QIODevice* device)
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    Loaded direct;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        direct = load(&buffer);
    }
    SequentialDevice sequential(bytes);
    const Loaded throughDocument = load(&sequential);
    if (direct.saved != throughDocument.saved || direct.errors != throughDocument.errors
        || std::abs(direct.created - throughDocument.created) > 0.001)
        std::abort();
    TfrxReport again;
    again.EngineOptions.NewSilentMode = TfrxEngineOptions::simSilent;
    QBuffer buffer(&direct.saved);
    buffer.open(QIODevice::ReadOnly);
    again.LoadFromStream(&buffer);
    return 0;
}
