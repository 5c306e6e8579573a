/*
 * Checks three helpers on fixed cases: VersionStrToInt turning dotted versions into comparable
 * integers, GetParamValue reading a quoted value after a marker in a stream without moving the
 * stream, and CorrectUserName rewriting data set names.
 */
#include "app/reportupdatehelpers.h"

#include <gtest/gtest.h>

#include <QBuffer>

TEST(ReportUpdateHelpersTest, VersionStrToInt)
{
    struct Case {
        const char* text;
        int value;
    };
    // The first three parts give two decimal digits each: 4.15.10 is 4*10000+15*100+10 = 41510,
    // 4.9 is 40900 and 2019.1.5 is 20190105; further parts are ignored, empty parts count as 0, a
    // non-numeric first part as 0 (x.15.4 gives 1504), while empty text, abc and 123456789 give
    // -1.
    const Case cases[] = {
        {"4.15.4", 41504}, {"4.15.10", 41510}, {"4.9", 40900},   {"3.23.9", 32309},
        {"2019.1.5", 20190105}, {"4.1.2.3", 40100}, {"4.13.1", 41301}, {"", -1},
        {"123456789", -1}, {"12345678", 12345678}, {"abc", -1},  {"x.15.4", 1504},
        {"4..", 40000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VersionStrToInt(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(ReportUpdateHelpersTest, GetParamValueTakesTheFirstMarker)
{
    const QByteArray marker = "<TfrxReport Version=\"";
    struct Case {
        QByteArray bytes;
        QByteArray value;
    };
    // The first marker wins; an unterminated value or no marker at all gives empty bytes.
    const Case cases[] = {
        {"<?xml?><TfrxReport Version=\"4.13.1\" A=\"1\"><TfrxReport Version=\"9\">", "4.13.1"},
        {"<TfrxReport Version=\"\">", ""},
        {"<TfrxReport Version=\"4.13", ""},
        {"<TfrxReport DotMatrix=\"False\">", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        QByteArray bytes = c.bytes;
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        // The stream starts mid-way, yet the first case's marker before the middle is still found,
        // so the search starts at the beginning and the position is then restored.
        stream.seek(stream.size() / 2);
        const qint64 position = stream.pos();
        EXPECT_EQ(GetParamValue(&stream, marker), c.value) << c.bytes.constData();
        EXPECT_EQ(stream.pos(), position);
    }
    // A null stream gives empty bytes.
    EXPECT_TRUE(GetParamValue(nullptr, marker).isEmpty());
}

TEST(ReportUpdateHelpersTest, CorrectUserName)
{
    // '.' becomes '_' and '$' becomes '_s_': A.$B gives A_ + _s_ + B = A__s_B; Cyrillic letters
    // stay as they are.
    EXPECT_EQ(CorrectUserName(QStringLiteral("Q.Items$1")), QStringLiteral("Q_Items_s_1"));
    EXPECT_EQ(CorrectUserName(QStringLiteral("A.$B")), QStringLiteral("A__s_B"));
    EXPECT_EQ(CorrectUserName(QStringLiteral("Клиенты")), QStringLiteral("Клиенты"));
}
