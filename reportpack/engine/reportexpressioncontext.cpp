/*
 * Answers the lookups that report expressions make while the engine prepares a report. A field
 * read first resolves its data set through findDataSet, which caches each name's answer. It then
 * reads from the cursor registered by setCursor for that data set, or from a temporary cursor over
 * the data set itself. Variables come from the report, system values from the SystemValues held
 * here, and aggregates from the AggregateTable. In discovery mode, aggregate calls register
 * themselves in the table and return zero instead of reading it.
 */
#include "reportpack/engine/reportexpressioncontext.h"

#include "reportpack/engine/aggregatetable.h"
#include "reportpack/engine/datacursor.h"

#include "reportfile/bands.h"
#include "reportfile/dataset.h"
#include "reportfile/report.h"

ReportExpressionContext::ReportExpressionContext(TfrxReport& report, AggregateTable& aggregates)
    : m_report(report), m_aggregates(aggregates)
{
}

// A null cursor removes the entry, so later reads fall back to the data set's own state rather
// than to a cursor that has gone out of scope.
void ReportExpressionContext::setCursor(TfrxDataSet* dataSet, DataCursor* cursor)
{
    if (cursor)
        m_cursors.insert(dataSet, cursor);
    else
        m_cursors.remove(dataSet);
}

TfrxDataSet* ReportExpressionContext::findDataSet(const QString& name) const
{
    // The cache is keyed on the lowercase name, so "Customers" and "customers" share one entry.
    const QString key = name.toLower();
    const auto known = m_dataSetsByName.constFind(key);
    if (known != m_dataSetsByName.constEnd())
        return *known;
    TfrxDataSet* found = nullptr;
    // Lookup order: the report's data set list by user name, then the process-wide registry, then
    // the component names of the report's data sets.
    if (TfrxDataSetItem* item = m_report.DataSets.Find(name))
        found = item->DataSet();
    if (!found)
        found = TfrxDataSetRegistry::Find(name, &m_report);
    // Expressions may name a data set by its component name, too.
    for (int i = 0; !found && i < m_report.DataSets.Count(); ++i) {
        TfrxDataSet* dataSet = m_report.DataSets.Items(i)->DataSet();
        if (dataSet && dataSet->Name().compare(name, Qt::CaseInsensitive) == 0)
            found = dataSet;
    }
    // Names are asked for once per record; the answer does not change while
    // the report is prepared.
    m_dataSetsByName.insert(key, found);
    return found;
}

QVariant ReportExpressionContext::fieldValue(TfrxDataSet* dataSet, const QString& fieldName) const
{
    // A data set without a registered cursor is read through a temporary cursor built on the spot.
    if (const DataCursor* cursor = m_cursors.value(dataSet))
        return cursor->Value(fieldName);
    return DataCursor(dataSet, 0).Value(fieldName);
}

std::optional<QVariant> ReportExpressionContext::dataField(const QString& dataSetName, const QString& fieldName) const
{
    TfrxDataSet* dataSet = findDataSet(dataSetName);
    // An unknown data set gives no value at all, while a known one during discovery gives a null
    // QVariant because no record exists yet.
    if (!dataSet)
        return std::nullopt;
    if (m_discovering)
        return QVariant();
    return fieldValue(dataSet, fieldName);
}

std::optional<QString> ReportExpressionContext::variableExpression(const QString& name) const
{
    const int index = m_report.Variables.IndexOf(name);
    // A name starting with a space is never treated as a variable, even when the list holds it;
    // the variable's Value is handed back as expression text, not evaluated here.
    if (index < 0 || name.startsWith(u' '))
        return std::nullopt;
    return m_report.Variables.Items(index)->Value.toString();
}

std::optional<QVariant> ReportExpressionContext::systemVariable(const QString& name) const
{
    const QString key = name.toLower();
    // Keys are compared in lowercase, so PAGE and Page both match; CopyName# reads as an empty
    // string and any other name gives nullopt.
    if (key == u"page")
        return qint64(m_system.page);
    if (key == u"page#")
        return qint64(m_system.logicalPage);
    if (key == u"totalpages")
        return qint64(m_system.totalPages);
    if (key == u"totalpages#")
        return qint64(m_system.logicalTotalPages);
    if (key == u"line")
        return qint64(m_system.line);
    if (key == u"line#")
        return qint64(m_system.lineThrough);
    if (key == u"copyname#")
        return QString();
    return std::nullopt;
}

QVariant ReportExpressionContext::aggregate(const AggregateCall& call)
{
    // During discovery the call is only registered. With a band name, the target is the object of
    // that name if it is a data band and null otherwise; without one, the default-target function
    // picks a band for the current band. Zero is returned as a placeholder.
    if (m_discovering) {
        TfrxDataBand* target = nullptr;
        if (!call.bandName.isEmpty())
            target = dynamic_cast<TfrxDataBand*>(m_report.FindObject(call.bandName));
        else if (m_defaultTarget)
            target = m_defaultTarget(m_currentBand);
        m_aggregates.add(m_currentBand, call, target);
        return qint64(0);
    }
    // Outside discovery the value is looked up by the same current band and call that were used
    // when it was registered.
    return m_aggregates.value(m_currentBand, call);
}
