#pragma once

#include "reportpack/script/scripthost.h"

#include <QHash>

#include <functional>
#include <memory>

class DataCursor;
class ReportExpressionContext;
class TfrxBand;
class TfrxDataSet;
class TfrxReport;

// What Engine means to a report script: the run that prepares the report.
class ScriptEngineAccess
{
public:
    virtual ~ScriptEngineAccess() = default;

    // Engine.ShowBand: prints band now (OnManualBuild builds a page this way).
    virtual void printBand(TfrxBand* band) = 0;
    virtual void newPage() = 0;
    virtual void newColumn() = 0;
    // Ends preparing after the current event; the pages made so far stay.
    virtual void stopReport() = 0;
    virtual double curY() const = 0;
    virtual void setCurY(double y) = 0;
    virtual double curX() const = 0;
    virtual void setCurX(double x) = 0;
    virtual int pageNo() const = 0;
    virtual int totalPages() const = 0;
    // Room left on the page above its footer, in pixels.
    virtual double freeSpace() const = 0;
    virtual bool finalPass() const = 0;
};

// The report's objects as a script sees them: every component by its name,
// with reads and writes of its published properties through the property
// registry; Report (with Variables), Engine, the data sets by user name with
// First, Next, Eof, RecNo and Value; the members of the enumerations of the
// report's classes. Nothing else is reachable: a script reaches no file,
// program or other object through the host.
class ReportScriptHost final : public ScriptHost
{
public:
    // All must outlive the host.
    ReportScriptHost(TfrxReport& report, ReportExpressionContext& context, ScriptEngineAccess& engine);
    ~ReportScriptHost() override;

    std::optional<QVariant> global(const QString& name) override;
    bool hasMember(const ScriptObject& object, const QString& name) override;
    QVariant member(const ScriptObject& object, const QString& name) override;
    void setMember(const ScriptObject& object, const QString& name, const QVariant& value) override;
    QVariant callMethod(const ScriptObject& object, const QString& name, const QVariantList& arguments) override;
    QVariant item(const ScriptObject& object, const QVariantList& indexes) override;
    void setItem(const ScriptObject& object, const QVariantList& indexes, const QVariant& value) override;
    std::optional<QVariant> callFunction(const QString& name, const QVariantList& arguments) override;
    void showMessage(const QString& text) override;

    // What shows ShowMessage's texts; none leaves them unshown.
    void setMessageHandler(std::function<void(const QString&)> handler) { m_showMessage = std::move(handler); }

    // The object as a script value (components, the report).
    static QVariant objectValue(void* object);

private:
    QVariant engineMember(const QString& name);
    void setEngineMember(const QString& name, const QVariant& value);
    QVariant dataSetMember(TfrxDataSet& dataSet, const QString& name, const QVariantList& arguments);
    // The cursor a script walks a data set with, made on first use.
    DataCursor& cursorOf(TfrxDataSet& dataSet);
    const QHash<QString, qint64>& enumerationMembers();

    TfrxReport& m_report;
    ReportExpressionContext& m_context;
    ScriptEngineAccess& m_engine;
    QHash<TfrxDataSet*, std::shared_ptr<DataCursor>> m_cursors;
    QHash<QString, qint64> m_enumerationMembers;
    bool m_enumerationsRead = false;
    std::function<void(const QString&)> m_showMessage;
};
