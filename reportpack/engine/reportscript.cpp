/*
 * Runs the report's script for one preparation. The constructor connects a host to the shared
 * interpreter. start() loads the script text, checks once whether any handler is declared, runs
 * the main block and then OnStartReport. fire() calls a named handler with its sender wrapped as a
 * script object. discover() and BandEvents both set the context's current band before calling
 * handlers, so any aggregate a handler reaches is tied to that band. m_hasHandlers is set only in
 * start() and gates discover and BandEvents, so start() must run before bands print. Errors from
 * loading, the main block and handlers go into the report's errors and the run goes on.
 */
#include "reportpack/engine/reportscript.h"

#include "reportpack/engine/engineservices.h"
#include "reportpack/engine/reportexpressioncontext.h"
#include "reportpack/engine/reportscripthost.h"

#include "reportfile/bands.h"
#include "reportfile/classregistry.h"
#include "reportfile/report.h"
#include "reportpack/script/scriptinterpreter.h"

ReportScript::ReportScript(TfrxReport& report, ScriptInterpreter& interpreter, ReportExpressionContext& context,
                           ScriptEngineAccess& engine, const EngineServices& services)
    : m_report(report), m_interpreter(interpreter), m_context(context),
      m_host(std::make_unique<ReportScriptHost>(report, context, engine))
{
    m_host->setMessageHandler(services.showMessage);
    // The host answers the interpreter's lookups of report objects, engine members and report
    // variables.
    m_interpreter.setHost(m_host.get());
    m_interpreter.setTerminationFlag(services.terminated);
}

ReportScript::~ReportScript()
{
    // The interpreter is told to drop the host here because m_host is owned by this object and is
    // destroyed with it.
    m_interpreter.setHost(nullptr);
}

void ReportScript::start()
{
    // Only a known language runs; a template without one has no script.
    if (scriptLanguageIndex(m_report.ScriptLanguage) < 0)
        return;
    ScriptError error;
    if (!m_interpreter.load(m_report.ScriptText.Text(), &error)) {
        m_report.AddError(error.text());
        return;
    }
    // The flag turns true if OnStartReport or OnStopReport names a declared routine, or if any
    // report object has a string property starting with On that names one. The scan stops at the
    // first match. Example: a script with only helper functions, where no object names a handler,
    // leaves the flag false, and every band then skips its event work.
    m_hasHandlers = false;
    for (const QString& name : {m_report.OnStartReport, m_report.OnStopReport})
        m_hasHandlers = m_hasHandlers || m_interpreter.hasRoutine(name);
    for (TfrxComponent* object : m_report.AllReportObjects()) {
        for (const TfrxPropertyInfo* property : object->classInfo().Properties()) {
            if (property->Kind == TfrxPropertyKind::String && property->Name.startsWith(u"On")
                && m_interpreter.hasRoutine(property->GetString(*object))) {
                m_hasHandlers = true;
                break;
            }
        }
        if (m_hasHandlers)
            break;
    }
    // The main block runs even when no handler exists, so values it sets are in place before
    // OnStartReport and before any text is evaluated by the same interpreter.
    if (!m_interpreter.runMainBlock(&error))
        m_report.AddError(error.text());
    fire(m_report.OnStartReport, &m_report);
}

void ReportScript::stop()
{
    fire(m_report.OnStopReport, &m_report);
}

void ReportScript::fire(const QString& handler, TfrxComponent* sender)
{
    // A script that a limit or a refused call ended said so once.
    if (handler.isEmpty() || !m_interpreter.hasRoutine(handler) || m_interpreter.isEnded())
        return;
    ScriptError error;
    if (!m_interpreter.call(handler, {ReportScriptHost::objectValue(sender)}, &error))
        m_report.AddError(error.text());
}

void ReportScript::discover(TfrxBand& band)
{
    if (!m_hasHandlers)
        return;
    // Only the names held by the band and its views are gathered. Each declared one goes to
    // discoverAggregates while the context is in discovering mode, and that mode is switched off
    // again afterwards.
    QStringList handlers{band.OnBeforePrint, band.OnAfterPrint};
    for (const auto& object : band.Objects()) {
        if (const auto* view = dynamic_cast<const TfrxView*>(object.get()))
            handlers << QString(view->OnBeforePrint) << QString(view->OnAfterData) << QString(view->OnAfterPrint);
    }
    m_context.setCurrentBand(&band);
    m_context.setDiscovering(true);
    for (const QString& handler : std::as_const(handlers)) {
        if (declares(handler))
            m_interpreter.discoverAggregates(handler);
    }
    m_context.setDiscovering(false);
}

bool ReportScript::declares(const QString& name) const
{
    return !name.isEmpty() && m_interpreter.hasRoutine(name);
}

ReportScript::BandEvents::BandEvents(ReportScript& script, TfrxBand& band) : m_script(script), m_band(band)
{
    if (!m_script.m_hasHandlers)
        return;
    for (const auto& object : band.Objects()) {
        // The texts are recorded before OnBeforePrint fires, so the destructor can undo a
        // handler's change to a text object once this printing ends.
        if (object->classInfo().IsTextObject())
            m_texts.emplace_back(object.get(), object->classInfo().ObjectText(*object));
    }
    // Aggregates in the handlers belong to the band.
    m_script.m_context.setCurrentBand(&band);
    m_script.fire(band.OnBeforePrint, &band);
    // A handler can hide the band; in that case no view's OnBeforePrint runs.
    if (!band.Visible)
        return;
    for (const auto& object : band.Objects()) {
        auto* view = dynamic_cast<TfrxView*>(object.get());
        if (view && view->Visible && !view->OnBeforePrint.isEmpty())
            m_script.fire(view->OnBeforePrint, view);
    }
}

void ReportScript::BandEvents::printed()
{
    if (!m_script.m_hasHandlers)
        return;
    m_script.m_context.setCurrentBand(&m_band);
    for (const auto& object : m_band.Objects()) {
        auto* view = dynamic_cast<TfrxView*>(object.get());
        if (!view || !view->Visible)
            continue;
        if (!view->OnAfterData.isEmpty())
            m_script.fire(view->OnAfterData, view);
        if (!view->OnAfterPrint.isEmpty())
            m_script.fire(view->OnAfterPrint, view);
    }
    // The band's OnAfterPrint runs last, after each visible view has had OnAfterData and then
    // OnAfterPrint.
    m_script.fire(m_band.OnAfterPrint, &m_band);
}

ReportScript::BandEvents::~BandEvents()
{
    for (const auto& [object, text] : m_texts) {
        // Only texts that differ are written back. Without handlers the list is empty and nothing
        // is restored.
        if (object->classInfo().ObjectText(*object) != text)
            object->classInfo().SetObjectText(*object, text);
    }
}
