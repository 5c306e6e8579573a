/*
 * Keeps the running aggregates of a page, each keyed by its owner band and its call. add enters
 * them before the page runs, accumulate feeds them each row of their target data band, value reads
 * them while the owner prints, and reset starts them over. Sums keep an integer total beside a
 * double one, so that a SUM over integers alone stays an integer. MIN and MAX keep the values
 * themselves, compared by less().
 */
#include "reportpack/engine/aggregatetable.h"

#include "reportpack/script/delphiformat.h"
#include "reportpack/script/expressionerror.h"
#include "reportpack/script/expressionevaluator.h"

namespace {

bool sameCall(const AggregateCall& a, const AggregateCall& b)
{
    // Only the band name ignores case. Calls that differ in their flags alone are separate entries
    // with separate totals.
    return a.function == b.function && a.expression == b.expression && a.flags == b.flags
        && a.bandName.compare(b.bandName, Qt::CaseInsensitive) == 0;
}

// Numbers compare as numbers, anything else as text.
bool less(const QVariant& a, const QVariant& b, const FormatSettings& settings)
{
    // Both numeric: compared as doubles. Otherwise both become text, so 5 against "abc" compares
    // "5" with "abc".
    if (isNumericVariant(a) && isNumericVariant(b))
        return delphiVariantToDouble(a, settings) < delphiVariantToDouble(b, settings);
    return delphiVariantToString(a, settings) < delphiVariantToString(b, settings);
}

} // namespace

void AggregateTable::add(TfrxBand* owner, const AggregateCall& call, TfrxDataBand* target)
{
    // A second add of the same owner and call is ignored, and the first one's target is kept.
    if (find(owner, call))
        return;
    Entry entry;
    entry.owner = owner;
    entry.target = target;
    entry.call = call;
    m_entries.push_back(std::move(entry));
}

const AggregateTable::Entry* AggregateTable::find(const TfrxBand* owner, const AggregateCall& call) const
{
    for (const Entry& entry : m_entries) {
        if (entry.owner == owner && sameCall(entry.call, call))
            return &entry;
    }
    return nullptr;
}

QVariant AggregateTable::value(const TfrxBand* owner, const AggregateCall& call) const
{
    const Entry* entry = find(owner, call);
    // An aggregate never entered reads as qint64 0, the same as an empty MIN or MAX.
    if (!entry)
        return qint64(0);
    switch (call.function) {
    case AggregateFunction::Sum:
        // Values 2 and 3 return qint64 5. Values 2 and 1.5 cleared integersOnly, so the double 3.5
        // is returned.
        if (entry->integersOnly)
            return entry->integerSum;
        return entry->sum;
    case AggregateFunction::Count:
        return entry->count;
    case AggregateFunction::Average:
        // count holds only non-null values, so AVG over 4, null and 6 gives 10 / 2 = 5. With
        // nothing counted it gives 0.0 instead of dividing by zero.
        return entry->count == 0 ? 0.0 : entry->sum / static_cast<double>(entry->count);
    case AggregateFunction::Minimum:
        return entry->minimum.isValid() ? entry->minimum : QVariant(qint64(0));
    case AggregateFunction::Maximum:
        return entry->maximum.isValid() ? entry->maximum : QVariant(qint64(0));
    }
    return {};
}

void AggregateTable::accumulate(const TfrxDataBand* band, bool visible, ExpressionEvaluator& evaluator,
                                const std::function<void(const QString&)>& onError)
{
    const FormatSettings& settings = evaluator.formatSettings();
    for (Entry& entry : m_entries) {
        // Only rows of this entry's target count. A row that is not printed counts only when bit 1
        // of the flags is set.
        if (entry.target != band || (!visible && !(entry.call.flags & 1)))
            continue;
        // COUNT, and any call without an expression, counts every row it gets without evaluating
        // anything.
        if (entry.call.function == AggregateFunction::Count || !entry.call.expression) {
            ++entry.count;
            continue;
        }
        try {
            const QVariant value = evaluator.evaluateNode(entry.call.expression);
            // Null and invalid values are skipped and not counted, which keeps them out of AVG's
            // divisor.
            if (value.isNull() || !value.isValid())
                continue;
            ++entry.count;
            if (entry.call.function == AggregateFunction::Minimum) {
                if (!entry.minimum.isValid() || less(value, entry.minimum, settings))
                    entry.minimum = value;
            } else if (entry.call.function == AggregateFunction::Maximum) {
                if (!entry.maximum.isValid() || less(entry.maximum, value, settings))
                    entry.maximum = value;
            } else {
                // Any non-integer value clears integersOnly for good, until reset; the double sum
                // is kept for every value either way.
                if (isIntegerVariant(value))
                    entry.integerSum += value.toLongLong();
                else
                    entry.integersOnly = false;
                entry.sum += delphiVariantToDouble(value, settings);
            }
        } catch (const ExpressionError& error) {
            // The count is raised only after evaluation succeeds, so a row that throws leaves the
            // entry as it was.
            onError(error.message());
        }
    }
}

void AggregateTable::reset(const TfrxBand* owner)
{
    for (Entry& entry : m_entries) {
        // Bit 2 of the flags marks a running total, which is skipped here and keeps growing across
        // the owner's prints.
        if (entry.owner != owner || (entry.call.flags & 2))
            continue;
        entry.sum = 0;
        entry.integerSum = 0;
        entry.integersOnly = true;
        entry.count = 0;
        entry.minimum = QVariant();
        entry.maximum = QVariant();
    }
}
