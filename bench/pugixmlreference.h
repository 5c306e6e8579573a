#pragma once

// The reference of the XML benchmarks: pugixml parsing the caller's bytes.

#include "benchtiming.h"

#include <pugixml.hpp>

#include <QByteArray>

// The thread CPU seconds pugixml takes to parse bytes, which it copies (as
// our readers read them through buffers of their own); making and freeing
// the document are not timed. parsed tells whether pugixml accepted them.
inline double pugixmlParseSeconds(const QByteArray& bytes, bool* parsed)
{
    pugi::xml_document document;
    const double start = benchThreadCpuNow();
    *parsed = document.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()), pugi::parse_default,
                  pugi::encoding_auto).status == pugi::status_ok;
    return benchThreadCpuNow() - start;
}
