// Fuzzes the template load: bytes to a report (silently, without password
// prompt), then saves it and loads the saved text again. Malformed input may
// only end in Errors. Bytes in memory are built from directly where that
// tells the same as their document: the same bytes on a sequential device
// (always read through the document) must give the same report and
// messages, or the target aborts.
#include "../loadcomparison.h"
#include "reportfile/report.h"

#include <QBuffer>

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    LoadedReport direct;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        direct = loadForComparison(&buffer);
    }
    SequentialDevice sequential(bytes);
    const LoadedReport throughDocument = loadForComparison(&sequential);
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
