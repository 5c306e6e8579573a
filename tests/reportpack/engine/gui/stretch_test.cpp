// Stretched bands, shift modes, AutoWidth and bands split across pages, with
// texts measured by Qt's font metrics.

#include "../enginetestsupport.h"

#include "reportpack/render/qttextmeasurer.h"

#include <gtest/gtest.h>

namespace {

// Prepares one page of the given bands with no data sets and no extra report attributes. Qt's font
// metrics serve as the text measurer. The measurer is static, so the pointer stored in the
// services stays valid for every preparation.
std::unique_ptr<PreparedReport> prepare(const QString& bands)
{
    static const QtTextMeasurer measurer;
    EngineServices services;
    services.measurer = &measurer;
    return prepareReport(pageText(bands), {}, QString(), services);
}

QString lines(int count)
{
    QStringList result;
    for (int i = 1; i <= count; ++i)
        result.append(QStringLiteral("line %1").arg(i));
    return result.join(QStringLiteral("&#13;&#10;"));
}

// Measures the same lines, joined with real CR LF, in a default memo style at width 200. That is
// the width of the stretching memo, so the expected height comes from the same metrics the engine
// uses.
qreal heightOf(int lineCount)
{
    QStringList text;
    for (int i = 1; i <= lineCount; ++i)
        text.append(QStringLiteral("line %1").arg(i));
    return QtTextMeasurer().textHeight(text.join(QStringLiteral("\r\n")), MemoStyle(), 200);
}

// Returns the first object of the printed band with the given name. The cast assumes it is a view,
// and the tests dereference the result without a null check.
const TfrxView* view(const TfrxBand* band, const QString& name)
{
    for (const auto& object : band->Objects())
        if (object->Name() == name)
            return static_cast<const TfrxView*>(object.get());
    return nullptr;
}

} // namespace

TEST(StretchTest, StretchedBandGrowsAndShiftsTheViewsBelow)
{
    const auto prepared = prepare(bandText(
        QStringLiteral("TfrxMasterData"), QStringLiteral("MasterData1"), 0, 60, QStringLiteral("RowCount=\"1\" Stretched=\"True\""),
        memoText(QStringLiteral("Long"), lines(6), QStringLiteral("StretchMode=\"smActualHeight\""), 0, 0, 200, 20)
            + memoText(QStringLiteral("Below"), QStringLiteral("x"), QString(), 0, 30, 200, 20)
            + memoText(QStringLiteral("Beside"), QStringLiteral("x"), QStringLiteral("ShiftMode=\"smWhenOverlapped\""), 300, 30, 100, 20)
            + memoText(QStringLiteral("Fixed"), QStringLiteral("x"), QStringLiteral("ShiftMode=\"smDontShift\""), 0, 40, 100, 20)
            + memoText(QStringLiteral("Side"), QStringLiteral("x"), QStringLiteral("StretchMode=\"smMaxHeight\""), 500, 0, 100, 20)));
    const TfrxBand* band = prepared->pages.pages.at(0).band(QStringLiteral("MasterData1"));
    ASSERT_NE(band, nullptr);
    // The six lines must be taller than the band's design height of 60, or nothing below would
    // have to move.
    const double grown = heightOf(6);
    ASSERT_GT(grown, 60);
    EXPECT_DOUBLE_EQ(view(band, QStringLiteral("Long"))->Height, grown);
    // Below moves down by what Long grew: from 20 to grown, so by grown - 20.
    EXPECT_DOUBLE_EQ(view(band, QStringLiteral("Below"))->Top, 30 + grown - 20);
    // Beside starts at 300, right of Long's 0 to 200, so with smWhenOverlapped it does not move.
    EXPECT_DOUBLE_EQ(view(band, QStringLiteral("Beside"))->Top, 30);
    EXPECT_DOUBLE_EQ(view(band, QStringLiteral("Fixed"))->Top, 40);
    EXPECT_DOUBLE_EQ(band->Height, grown + 30); // the bottom of Below
    // With smMaxHeight, Side takes the height of the stretched band.
    EXPECT_DOUBLE_EQ(view(band, QStringLiteral("Side"))->Height, band->Height);
}

TEST(StretchTest, BandThatIsNotStretchedKeepsItsSize)
{
    const auto prepared = prepare(bandText(QStringLiteral("TfrxMasterData"), QStringLiteral("MasterData1"), 0, 60, QStringLiteral("RowCount=\"1\""),
                                           memoText(QStringLiteral("Long"), lines(6), QStringLiteral("StretchMode=\"smActualHeight\""))));
    const TfrxBand* band = prepared->pages.pages.at(0).band(QStringLiteral("MasterData1"));
    // Without Stretched="True" neither the band nor the memo grows, even with smActualHeight.
    EXPECT_DOUBLE_EQ(band->Height, 60);
    EXPECT_DOUBLE_EQ(view(band, QStringLiteral("Long"))->Height, 20);
}

TEST(StretchTest, AutoWidthFitsTheWidestLine)
{
    const auto prepared = prepare(bandText(QStringLiteral("TfrxMasterData"), QStringLiteral("MasterData1"), 0, 20, QStringLiteral("RowCount=\"1\""),
                                           memoText(QStringLiteral("Auto"), QStringLiteral("a rather long line of text"),
                                                    QStringLiteral("AutoWidth=\"True\" WordWrap=\"False\""), 0, 0, 10, 20)));
    const TfrxBand* band = prepared->pages.pages.at(0).band(QStringLiteral("MasterData1"));
    // With word wrap off, the memo widens from its design width of 10 to the measured width of its
    // one line.
    EXPECT_DOUBLE_EQ(view(band, QStringLiteral("Auto"))->Width,
                     QtTextMeasurer().textWidth(QStringLiteral("a rather long line of text"), MemoStyle()));
}

TEST(StretchTest, SplitBandContinuesItsTextOnTheNextPage)
{
    // 150 lines do not fit one page: the band goes on over the next pages and
    // every line is printed once.
    const auto prepared = prepare(bandText(QStringLiteral("TfrxMasterData"), QStringLiteral("MasterData1"), 0, 20,
                                           QStringLiteral("RowCount=\"1\" Stretched=\"True\" AllowSplit=\"True\""),
                                           memoText(QStringLiteral("Long"), lines(150), QStringLiteral("StretchMode=\"smActualHeight\""))));
    const auto& pages = prepared->pages.pages;
    ASSERT_GE(pages.size(), 2u);
    QStringList printed;
    for (const RecordedPage& page : pages) {
        // Each page holds exactly one piece of the band, so the band is split rather than
        // repeated.
        ASSERT_EQ(page.countOf(QStringLiteral("MasterData1")), 1);
        const TfrxBand* band = page.band(QStringLiteral("MasterData1"));
        // Every piece ends inside the printable area; the 0.01 absorbs rounding.
        EXPECT_LE(band->Top + band->Height, a4PrintableHeight() + 0.01);
        // Each page's texts are joined and split again, so each page adds its lines one by one,
        // wherever the memo text was cut.
        printed += page.texts(QStringLiteral("Long")).join(QStringLiteral("\r\n")).split(QStringLiteral("\r\n"));
    }
    // The expected text is the same 150 lines, with the character references replaced by the
    // separator used on the printed side.
    EXPECT_EQ(printed.join(u'|'), lines(150).replace(QStringLiteral("&#13;&#10;"), QStringLiteral("|")));
}
