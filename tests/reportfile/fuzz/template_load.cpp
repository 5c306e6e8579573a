// Fuzzes the template load: bytes to a report (silently, without password
// prompt), then saves it and loads the saved text again. Malformed input may
// only end in Errors.
#include "reportfile/report.h"

#include <QBuffer>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TfrxReport report;
    report.EngineOptions.NewSilentMode = TfrxEngineOptions::simSilent;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        report.LoadFromStream(&buffer);
    }
    QByteArray saved;
    {
        QBuffer buffer(&saved);
        buffer.open(QIODevice::WriteOnly);
        report.SaveToStream(&buffer);
    }
    TfrxReport again;
    again.EngineOptions.NewSilentMode = TfrxEngineOptions::simSilent;
    QBuffer buffer(&saved);
    buffer.open(QIODevice::ReadOnly);
    again.LoadFromStream(&buffer);
    return 0;
}
