// Fuzzes the RTF reader: bytes to the item model and to the visible text
// with its sources, whose spans must lie inside the input. No input may
// crash, hang or throw.
#include "platform/richtext/rtfreader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Inputs are made RTF documents, so that the reader goes past its check.
    QByteArray bytes("{\\rtf1 ");
    bytes.append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    RichTextDocument document;
    RtfReader::read(bytes, document);
    const RtfVisibleText visible = RtfReader::visibleText(bytes);
    if (visible.spans.size() != static_cast<size_t>(visible.text.size()))
        std::abort();
    for (const RtfTextSpan& span : visible.spans)
        if (span.begin < 0 || span.end < span.begin || span.end > bytes.size())
            std::abort();
    return 0;
}
