#pragma once

#include <QString>

#include <memory>
#include <vector>

class TfrxBand;
class TfrxReportPage;
struct PageBands;

// A prepared page while the engine fills it: the engine keeps the page until
// it is complete, so that kept bands can move to the next page and the page
// footer knows whether the page is the last one. Positions are report pixels
// from the top-left corner of the printable area.
struct OutputPage
{
    // What the outline does, in order, once the page is handed over.
    struct OutlineStep
    {
        enum Kind { Add, Down, Up } kind = Add;
        QString text;
        double top = 0;
    };

    TfrxReportPage* source = nullptr;
    // The bands of the report page that started it (page footer, overlay).
    const PageBands* bands = nullptr;
    std::vector<std::unique_ptr<TfrxBand>> placed;
    std::vector<OutlineStep> outline;
    bool firstOfReportPage = false;
    // The page starts a new run of logical page numbers.
    bool resetNumbersBefore = false;
};
