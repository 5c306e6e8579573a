#pragma once

#include <QString>
#include <QVariant>

class TfrxDataSet;

// Walks the records of a data set for the engine, within its range
// (RangeBegin, RangeEnd, RangeEndCount), or counts RowCount rows when no
// data set is given. User data sets are driven through their events; data
// sets over databases cannot be opened here and have no records.
class DataCursor
{
public:
    // dataSet may be none: rowCount rows then.
    DataCursor(TfrxDataSet* dataSet, int rowCount);

    // Moves to the first record of the range (calls the data set's OnFirst
    // unless the range begins at the current record).
    void First();
    void Next();
    bool Eof() const;
    // 0-based number of the current record.
    int RecNo() const { return m_recNo; }
    TfrxDataSet* DataSet() const { return m_dataSet; }
    // The value of a field in the current record; null without a value event.
    QVariant Value(const QString& field) const;

private:
    TfrxDataSet* m_dataSet;
    int m_rowCount;
    int m_recNo = 0;
};
