#pragma once

#include "reportfile/reportcomponent.h"
#include "reportfile/stringlist.h"

#include <QVariant>

#include <functional>
#include <vector>

// Base of data sets. Every data set enters the process-wide registry when it is
// created and leaves it when destroyed. A new data set is enabled, opens its
// source and ranges from the first to the last record.
class TfrxDataSet : public TfrxDialogComponent
{
    LARKSPUR_PERSISTENT(TfrxDataSet)
public:
    enum RangeBegin { rbFirst, rbCurrent };
    enum RangeEnd { reLast, reCurrent, reCount };

    TfrxDataSet();
    ~TfrxDataSet() override;

    bool Enabled = true;
    int RangeBegin = rbFirst;
    int RangeEnd = reLast;
    int RangeEndCount = 0;
    bool OpenDataSource = true;

    const QString& UserName() const { return m_userName; }
    // Throws EPropertyError "Неверное значение свойства" for a name that is empty
    // after trimming blanks; the previous name stays.
    void SetUserName(const QString& name);

private:
    QString m_userName;
};

// A data set whose rows the program supplies; Fields holds one field name per line.
// The report engine walks it through the program's events; none of them is
// stored in a file.
class TfrxUserDataSet : public TfrxDataSet
{
    LARKSPUR_PERSISTENT(TfrxUserDataSet)
public:
    TfrxStrings Fields;

    // Called when the engine moves to the first record, and to the next one.
    std::function<void()> OnFirst;
    std::function<void()> OnNext;
    // Sets Eof when there are no more records; decides the end unless the
    // range ends after RangeEndCount records (reCount).
    std::function<void(bool& Eof)> OnCheckEOF;
    // The value of the field VarName in the current record.
    std::function<void(const QString& VarName, QVariant& Value)> OnGetValue;
};

// The process-wide list of data sets, in order of creation. Thread-safe.
namespace TfrxDataSetRegistry {
// A snapshot of the registered data sets (not owned).
std::vector<TfrxDataSet*> DataSets();
// The first registered data set named userName (ignoring case) that belongs to
// report or to no report, or none.
TfrxDataSet* Find(const QString& userName, const TfrxComponent* report);
} // namespace TfrxDataSetRegistry

// Looks a data set up by user name for an object (view, band, page, report or
// list item) of the report at the top of from's tree: through the process-wide
// registry when the report's engine options ask for it (keeping current when
// nothing matches), else through the report's data set list (no match gives
// none). An empty name finds nothing.
TfrxDataSet* frxFindDataSet(TfrxComponent* from, const QString& userName, TfrxDataSet* current);
