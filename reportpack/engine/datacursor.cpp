#include "reportpack/engine/datacursor.h"

#include "reportfile/dataset.h"

DataCursor::DataCursor(TfrxDataSet* dataSet, int rowCount) : m_dataSet(dataSet), m_rowCount(rowCount) {}

void DataCursor::First()
{
    m_recNo = 0;
    // A range that begins at the current record leaves the data set where it is.
    if (m_dataSet && m_dataSet->RangeBegin == TfrxDataSet::rbCurrent)
        return;
    if (auto* user = dynamic_cast<TfrxUserDataSet*>(m_dataSet); user && user->OnFirst)
        user->OnFirst();
}

void DataCursor::Next()
{
    ++m_recNo;
    if (auto* user = dynamic_cast<TfrxUserDataSet*>(m_dataSet); user && user->OnNext)
        user->OnNext();
}

bool DataCursor::Eof() const
{
    if (!m_dataSet)
        return m_recNo >= m_rowCount;
    if (!m_dataSet->Enabled)
        return true;
    if (m_dataSet->RangeEnd == TfrxDataSet::reCount && m_recNo >= m_dataSet->RangeEndCount)
        return true;
    if (m_dataSet->RangeEnd == TfrxDataSet::reCurrent && m_recNo >= 1)
        return true;
    auto* user = dynamic_cast<TfrxUserDataSet*>(m_dataSet);
    if (!user)
        return true;
    if (user->OnCheckEOF) {
        bool eof = false;
        user->OnCheckEOF(eof);
        return eof;
    }
    // Without an end event only a counted range ends; an open one would never
    // end, so it holds no records.
    return m_dataSet->RangeEnd != TfrxDataSet::reCount;
}

QVariant DataCursor::Value(const QString& field) const
{
    QVariant value;
    if (auto* user = dynamic_cast<TfrxUserDataSet*>(m_dataSet); user && user->OnGetValue)
        user->OnGetValue(field, value);
    return value;
}
