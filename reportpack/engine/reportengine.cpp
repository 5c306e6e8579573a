#include "reportpack/engine/reportengine.h"

#include "reportpack/engine/reportrun.h"

#include "reportfile/previewpages.h"
#include "reportfile/report.h"

bool PrepareReport(TfrxReport& Report, TfrxCustomPreviewPages& Pages, const EngineServices& Services)
{
    ReportRun run(Report, Pages, Services);
    return run.run();
}

bool PrepareReport(TfrxReport& Report, const EngineServices& Services)
{
    return PrepareReport(Report, Report.PreviewPages(), Services);
}
