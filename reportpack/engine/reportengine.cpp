/*
 * Runs one ReportRun over the report, pages and services and returns its result.
 */
#include "reportpack/engine/reportengine.h"

#include "reportpack/engine/reportrun.h"

bool PrepareReport(TfrxReport& Report, TfrxCustomPreviewPages& Pages, const EngineServices& Services)
{
    ReportRun run(Report, Pages, Services);
    return run.run();
}
