#pragma once

#include "platform/larkspurerror.h"
#include "reportpack/engine/engineservices.h"

#include <memory>
#include <stdexcept>

class TfrxCustomPreviewPages;
class TfrxReport;

// Raised at the end of preparing when the report's NewSilentMode is
// simReThrow and something could not be printed; what() is the first message.
class TfrxEngineError : public LarkspurError
{
public:
    using LarkspurError::LarkspurError;
};

// Prepares Report: runs its script's main block and OnStartReport, then its
// report pages over its data sets (calling the handlers its pages, bands and
// views name), then OnStopReport, and appends the prepared pages to Pages,
// which is cleared first. Everything that could not be printed (an
// expression that fails prints its message in place, a script error) is
// added to the report's Errors, which are cleared first, and preparing goes
// on. DoublePass runs the report twice so that TotalPages is known; a report
// whose texts print TotalPages gets the second pass without asking, too.
//
// Returns false when preparing was stopped (EngineServices::terminated) or
// produced no page; a script's Engine.StopReport keeps the pages made. The
// engine prints copies of the bands; the report's objects change only
// through its script and its data sets' events, and a text that a handler
// sets holds for that printing of its band only.
bool PrepareReport(TfrxReport& Report, TfrxCustomPreviewPages& Pages, const EngineServices& Services = EngineServices());

// Prepares Report into its own prepared pages (TfrxReport::PreviewPages), which
// park pages in a temporary file beyond MaxMemSize when UseFileCache is on.
bool PrepareReport(TfrxReport& Report, const EngineServices& Services = EngineServices());
