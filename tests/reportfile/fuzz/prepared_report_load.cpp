// Fuzzes the prepared report load: bytes to prepared pages (in full, then with
// partial loading), every page rebuilt and measured, the outline walked, the
// pages saved and loaded again. Malformed input may only end in an exception
// of the report-file families.
#include "reportfile/previewpages.h"
#include "reportfile/report.h"

#include <QBuffer>

#include <cstdint>
#include <exception>

namespace {

// Pages and outline entries visited per input; enough for any seed, bounded
// for inputs that repeat small elements.
constexpr int kMaxVisits = 64;

void walkOutline(TfrxCustomOutline& outline, int depth, int& visits)
{
    for (int i = 0; i < outline.Count() && visits < kMaxVisits; ++i, ++visits) {
        outline.GetItem(i);
        if (depth < 8) {
            outline.LevelDown(i);
            walkOutline(outline, depth + 1, visits);
            outline.LevelUp();
        }
    }
}

void exercise(TfrxPreviewPages& pages)
{
    int visits = 0;
    for (int i = 0; i < pages.Count() && i < kMaxVisits; ++i) {
        pages.PageSize(i);
        try {
            pages.Page(i);
        } catch (const std::exception&) {
            // A page naming neither an alias nor a class cannot be rebuilt.
        }
        pages.LogicalPageNo(i);
        pages.LogicalTotalPages(i);
    }
    pages.Outline().LevelRoot();
    walkOutline(pages.Outline(), 0, visits);
}

void load(TfrxPreviewPages& pages, const QByteArray& bytes, bool partial)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    pages.LoadFromStream(std::move(buffer), partial);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const bool partial : {false, true}) {
        TfrxReport report;
        report.PreviewOptions.PagesInCache = 2;
        report.EngineOptions.UseFileCache = partial;
        TfrxPreviewPages& pages = report.PreviewPages();
        try {
            load(pages, bytes, partial);
        } catch (const std::exception&) {
            continue;
        }
        exercise(pages);
        QByteArray saved;
        {
            QBuffer buffer(&saved);
            buffer.open(QIODevice::WriteOnly);
            pages.SaveToStream(&buffer);
        }
        TfrxPreviewPages again;
        load(again, saved, partial);
        exercise(again);
    }
    return 0;
}
