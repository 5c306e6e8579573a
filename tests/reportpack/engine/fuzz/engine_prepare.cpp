// Fuzzes the engine on damaged templates: bytes loaded as a template and
// prepared under a small page limit, so that a report that runs away ends
// like any other. Nothing may crash, hang or grow without bound; failures
// are errors in the report.
#include "reportfile/previewpages.h"
#include "reportfile/report.h"
#include "reportpack/engine/engineservices.h"
#include "reportpack/engine/reportengine.h"

#include <QBuffer>

#include <atomic>
#include <cstdint>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TfrxReport report;
    report.EngineOptions.NewSilentMode = TfrxEngineOptions::simSilent;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        report.LoadFromStream(&buffer);
    } catch (const std::exception&) {
        return 0;
    }
    EngineServices services;
    services.pageLimit = 20;
    try {
        PrepareReport(report, services);
    } catch (const std::exception&) {
        // Errors of the report's own expressions end the run as errors.
    }
    return 0;
}
