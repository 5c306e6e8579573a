#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// One data set a template refers to: its name as first met and its fields in
// the order first met, each once.
struct ScannedDataSet {
    QString name;
    QStringList fields;
};

// The data sets a scan collects, in the order the scan met them. It stands
// where the report pack's data-set collection of fake TfrxUserDataSet objects
// goes; each entry becomes one fake data set (ten records, every field the
// same fixed text).
class ScannedDataSets
{
public:
    // The data set whose name equals name without regard to ASCII letter
    // case (other letters must match exactly), or null.
    ScannedDataSet* find(QStringView name);
    const ScannedDataSet* find(QStringView name) const;
    // Appends a data set without fields; the caller has checked find().
    ScannedDataSet& append(const QString& name);
    // Appends field to dataSet unless it has a field of that name without
    // regard to case (all scripts' letters); true when appended.
    static bool appendField(ScannedDataSet& dataSet, const QString& field);

    const std::vector<ScannedDataSet>& items() const { return m_items; }
    bool isEmpty() const { return m_items.empty(); }
    void clear() { m_items.clear(); }

    // "Name.Field★" for every field of every data set, in order; each entry,
    // the last one included, ends with U+2605.
    QString fieldListText() const;
    // "Name.Field" entries, one per field, in the same order.
    QStringList fieldList() const;

private:
    std::vector<ScannedDataSet> m_items;
};

// Equality of two names without regard to the case of ASCII letters A-Z;
// every other character must be equal.
bool sameTextAscii(QStringView a, QStringView b);
// Equality without regard to case for the letters of every script.
bool sameText(QStringView a, QStringView b);
