// Walking a data set's records within its range.

#include "reportfile/dataset.h"
#include "reportpack/engine/datacursor.h"

#include <gtest/gtest.h>

namespace {

// Records 0..9 of a user data set whose position the events move; returns
// the field values the cursor visits.
QList<int> visit(int rangeBegin, int rangeEnd, int rangeEndCount, bool withEndEvent, int startAt = 0)
{
    TfrxUserDataSet dataSet;
    int position = startAt;
    dataSet.RangeBegin = rangeBegin;
    dataSet.RangeEnd = rangeEnd;
    dataSet.RangeEndCount = rangeEndCount;
    // OnFirst rewinds to 0. The rbCurrent case only sees 7, 8, 9 because First then leaves the
    // position at startAt.
    dataSet.OnFirst = [&] { position = 0; };
    dataSet.OnNext = [&] { ++position; };
    if (withEndEvent)
        dataSet.OnCheckEOF = [&](bool& eof) { eof = position >= 10; };
    dataSet.OnGetValue = [&](const QString&, QVariant& value) { value = position; };
    // The second argument is a row count, used only when there is no data set.
    DataCursor cursor(&dataSet, 0);
    QList<int> values;
    // The cap of 100 keeps a range that never ends from hanging the test.
    for (cursor.First(); !cursor.Eof() && values.size() < 100; cursor.Next())
        values.append(cursor.Value(QStringLiteral("N")).toInt());
    return values;
}

} // namespace

TEST(DataCursorTest, RangesDecideWhichRecordsAreVisited)
{
    EXPECT_EQ(visit(TfrxDataSet::rbFirst, TfrxDataSet::reLast, 0, true), QList<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(visit(TfrxDataSet::rbFirst, TfrxDataSet::reCount, 3, true), QList<int>({0, 1, 2}));
    EXPECT_EQ(visit(TfrxDataSet::rbFirst, TfrxDataSet::reCount, 3, false), QList<int>({0, 1, 2}));
    // reCurrent ends after the record the range started on.
    EXPECT_EQ(visit(TfrxDataSet::rbFirst, TfrxDataSet::reCurrent, 0, true), QList<int>({0}));
    EXPECT_EQ(visit(TfrxDataSet::rbCurrent, TfrxDataSet::reLast, 0, true, 7), QList<int>({7, 8, 9}));
    // Without an end event only a counted range ends.
    EXPECT_EQ(visit(TfrxDataSet::rbFirst, TfrxDataSet::reLast, 0, false), QList<int>());
}

TEST(DataCursorTest, RowCountWithoutDataSet)
{
    // A null data set with a row count of 3 gives three rows.
    DataCursor cursor(nullptr, 3);
    int rows = 0;
    for (cursor.First(); !cursor.Eof(); cursor.Next())
        ++rows;
    EXPECT_EQ(rows, 3);
    // With no data set there are no fields, so any value read is invalid.
    EXPECT_FALSE(cursor.Value(QStringLiteral("X")).isValid());
}

TEST(DataCursorTest, DisabledDataSetHasNoRecords)
{
    TfrxUserDataSet disabled;
    // Even with a counted range of 5, a disabled set is at its end straight after First.
    disabled.Enabled = false;
    disabled.RangeEnd = TfrxDataSet::reCount;
    disabled.RangeEndCount = 5;
    DataCursor cursor(&disabled, 0);
    cursor.First();
    EXPECT_TRUE(cursor.Eof());
}
