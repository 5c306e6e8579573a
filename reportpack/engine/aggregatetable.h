#pragma once

#include "reportpack/script/expressioncontext.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

class ExpressionEvaluator;
class TfrxBand;
class TfrxDataBand;

// The aggregates (SUM, COUNT, AVG, MIN, MAX) of a report page. Each one is
// entered once, before the page runs, for the band whose text holds it (its
// owner) and the data band whose rows it takes (its target); the engine feeds
// every printed row of a target and resets an owner's aggregates once the
// owner has printed (running totals, flag 2, never reset).
class AggregateTable
{
public:
    // Enters call of owner over target unless it is known already.
    void add(TfrxBand* owner, const AggregateCall& call, TfrxDataBand* target);
    // The current value of owner's call; 0 for an aggregate never entered.
    QVariant value(const TfrxBand* owner, const AggregateCall& call) const;
    // Takes the current row of band: each aggregate over it evaluates its
    // expression. visible tells whether the row is printed (flag 1 counts
    // rows that are not). Errors go to onError.
    void accumulate(const TfrxDataBand* band, bool visible, ExpressionEvaluator& evaluator,
                    const std::function<void(const QString&)>& onError);
    // Starts owner's aggregates again (after the owner has printed).
    void reset(const TfrxBand* owner);
    void clear() { m_entries.clear(); }
    bool isEmpty() const { return m_entries.empty(); }

private:
    struct Entry
    {
        TfrxBand* owner = nullptr;
        TfrxDataBand* target = nullptr;
        AggregateCall call;
        double sum = 0;
        qint64 integerSum = 0;
        bool integersOnly = true;
        qint64 count = 0;
        QVariant minimum;
        QVariant maximum;
    };
    const Entry* find(const TfrxBand* owner, const AggregateCall& call) const;

    std::vector<Entry> m_entries;
};
