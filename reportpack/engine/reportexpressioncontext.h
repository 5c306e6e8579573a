#pragma once

#include "reportpack/script/expressioncontext.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>

class AggregateTable;
class DataCursor;
class TfrxBand;
class TfrxDataBand;
class TfrxDataSet;
class TfrxReport;

// The values of the system variables while a report is prepared.
struct SystemValues
{
    int page = 1;              // Page: the prepared page, from 1
    int logicalPage = 1;       // Page#: within its numbering run
    int totalPages = 0;        // TotalPages: known after a first pass
    int logicalTotalPages = 0; // TotalPages#
    int line = 1;              // Line: row of the current data band, from 1 in each group
    int lineThrough = 1;       // Line#: row through the whole run of the data band
    QDateTime now;             // Now, Date, Time
};

// What the expressions of a report read while the engine prepares it: the
// fields of the data sets (the current record of an open cursor, else the
// data set's own state), the report's variables, the system variables and
// the aggregates of the page. While discovering, aggregates are only
// entered into the table and fields read as null, so that a text can be run
// once before any record exists.
class ReportExpressionContext final : public ExpressionContext
{
public:
    // Both must outlive the context.
    ReportExpressionContext(TfrxReport& report, AggregateTable& aggregates);

    std::optional<QVariant> dataField(const QString& dataSetName, const QString& fieldName) const override;
    std::optional<QString> variableExpression(const QString& name) const override;
    std::optional<QVariant> systemVariable(const QString& name) const override;
    QDateTime currentDateTime() const override { return m_system.now; }
    QVariant aggregate(const AggregateCall& call) override;

    SystemValues& system() { return m_system; }
    // The cursor that gives the current record of its data set; none closes it.
    void setCursor(TfrxDataSet* dataSet, DataCursor* cursor);
    // The band whose texts are being filled (the owner of their aggregates).
    void setCurrentBand(TfrxBand* band) { m_currentBand = band; }
    // Discovery mode: see the class comment.
    void setDiscovering(bool discovering) { m_discovering = discovering; }
    // The data band an aggregate without a band name takes its rows from,
    // for the band that holds it.
    void setDefaultTarget(std::function<TfrxDataBand*(TfrxBand* owner)> resolve) { m_defaultTarget = std::move(resolve); }

    // The data set named name (its user name, ignoring case): the report's
    // data set list first, then every data set known to the process.
    TfrxDataSet* findDataSet(const QString& name) const;
    // The value of a field of a data set in its current record.
    QVariant fieldValue(TfrxDataSet* dataSet, const QString& fieldName) const;

private:
    TfrxReport& m_report;
    AggregateTable& m_aggregates;
    SystemValues m_system;
    QHash<TfrxDataSet*, DataCursor*> m_cursors;
    mutable QHash<QString, TfrxDataSet*> m_dataSetsByName;
    TfrxBand* m_currentBand = nullptr;
    bool m_discovering = false;
    std::function<TfrxDataBand*(TfrxBand*)> m_defaultTarget;
};
