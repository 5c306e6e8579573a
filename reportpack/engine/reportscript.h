#pragma once

#include <QString>

#include <memory>
#include <utility>
#include <vector>

class ReportExpressionContext;
class ReportScriptHost;
class ScriptEngineAccess;
class ScriptInterpreter;
class TfrxBand;
class TfrxComponent;
class TfrxReport;
struct EngineServices;

// The report's script while the engine prepares the report: loads it, runs
// its main block once before the report starts, and calls the handlers that
// the report's objects name in their events. A script error goes into the
// report's Errors as "Language error at line L, column C: message" and the
// report goes on; a handler the script does not declare is not called.
class ReportScript
{
public:
    // All must outlive the script.
    ReportScript(TfrxReport& report, ScriptInterpreter& interpreter, ReportExpressionContext& context,
                 ScriptEngineAccess& engine, const EngineServices& services);
    ~ReportScript();
    ReportScript(const ReportScript&) = delete;
    ReportScript& operator=(const ReportScript&) = delete;

    // Compiles the script, runs its main block and the report's OnStartReport.
    void start();
    // The report's OnStopReport.
    void stop();
    // Whether the script declares any handler: without one, no event is called.
    bool hasHandlers() const { return m_hasHandlers; }

    // Calls the handler with sender as its argument; nothing for an empty
    // name or one the script does not declare.
    void fire(const QString& handler, TfrxComponent* sender);

    // Enters the aggregates that the handlers of band and of its views call
    // into the context's table, with band as their owner.
    void discover(TfrxBand& band);

    // Whether the script declares a routine of that name.
    bool declares(const QString& name) const;

    // The events of one printing of a band: OnBeforePrint of the band and
    // of its visible views when made; OnAfterData and OnAfterPrint of the
    // views and OnAfterPrint of the band on printed(). A text that a handler
    // set holds for this printing only: the texts of the band's text
    // objects come back when the events end.
    class BandEvents
    {
    public:
        BandEvents(ReportScript& script, TfrxBand& band);
        ~BandEvents();
        BandEvents(const BandEvents&) = delete;
        BandEvents& operator=(const BandEvents&) = delete;
        void printed();

    private:
        ReportScript& m_script;
        TfrxBand& m_band;
        std::vector<std::pair<TfrxComponent*, QString>> m_texts;
    };

private:
    TfrxReport& m_report;
    ScriptInterpreter& m_interpreter;
    ReportExpressionContext& m_context;
    std::unique_ptr<ReportScriptHost> m_host;
    bool m_hasHandlers = false;
};
