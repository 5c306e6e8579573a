#include "reportpack/engine/reportrun.h"

#include "reportpack/engine/bandfiller.h"
#include "reportpack/engine/reportexpressioncontext.h"
#include "reportpack/engine/reportscript.h"

#include "reportfile/bands.h"
#include "reportfile/report.h"
#include "reportfile/reportpage.h"
#include "reportpack/script/scriptinterpreter.h"

#include <algorithm>

// The parts of a run that the report's script reaches or starts.

void ReportRun::startScript()
{
    const int index = scriptLanguageIndex(m_report.ScriptLanguage);
    const ScriptLanguage language = index < 0 ? ScriptLanguage::PascalScript : static_cast<ScriptLanguage>(index);
    m_context = std::make_unique<ReportExpressionContext>(m_report, m_aggregates);
    m_context->system().now = m_services.now.isValid() ? m_services.now : QDateTime::currentDateTime();
    m_context->setDefaultTarget([this](TfrxBand* owner) { return m_defaultTargets.value(owner); });
    // One interpreter evaluates the texts and runs the script, so that texts
    // call the script's functions and see its variables.
    auto interpreter = std::make_unique<ScriptInterpreter>(language, *m_context, m_services.formatSettings);
    ScriptInterpreter& script = *interpreter;
    m_evaluator = std::move(interpreter);
    m_filler = std::make_unique<BandFiller>(m_report, *m_context, *m_evaluator, m_services.measurer);
    m_script = std::make_unique<ReportScript>(m_report, script, *m_context, *this, m_services);
    m_script->start();
    checkTerminated();
}

void ReportRun::buildPage(TfrxReportPage& page)
{
    // A page the script builds prints only what its handler shows.
    if (m_script->declares(page.OnManualBuild)) {
        m_script->fire(page.OnManualBuild, &page);
        checkTerminated();
        return;
    }
    if (!m_titlePrinted && m_bands->reportTitle) {
        m_titlePrinted = true;
        showBand(m_bands->reportTitle);
    }
    for (DataBandNode* master : m_bands->masters)
        runNode(*master);
    if (m_bands->reportSummary)
        showBand(m_bands->reportSummary);
}

void ReportRun::printBand(TfrxBand* band)
{
    if (!m_current)
        startPage(true);
    // What a script shows is the page's data: the page is not empty.
    ++m_rowsPrinted;
    showBand(band);
}

void ReportRun::newPage()
{
    if (m_current)
        breakPage();
}

void ReportRun::newColumn()
{
    if (m_current)
        nextColumnOrPage();
}

void ReportRun::stopReport()
{
    m_stopRequested = true;
}

double ReportRun::freeSpace() const
{
    return std::max(0.0, m_pageBottom - m_curY);
}
