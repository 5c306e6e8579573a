#include "output/reportvariables.h"

#include "reportfile/report.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// The list as "name=value" entries, headings as they are named.
QString listed(const TfrxVariables& variables)
{
    QStringList entries;
    for (int index = 0; index < variables.Count(); ++index) {
        const TfrxVariable& entry = *variables.Items(index);
        entries << (entry.Value.isValid() ? entry.Name + QLatin1Char('=') + entry.Value.toString() : entry.Name);
    }
    return entries.join(QLatin1Char('|'));
}

// Entries from "name=value|..." (a name alone is a heading).
void fill(TfrxVariables& variables, const QString& text)
{
    if (text.isEmpty())
        return;
    for (const QString& entry : text.split(QLatin1Char('|'))) {
        TfrxVariable* variable = variables.Add();
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        variable->Name = equals < 0 ? entry : entry.left(equals);
        if (equals >= 0)
            variable->Value = entry.mid(equals + 1);
    }
}

} // namespace

TEST(ReportVariablesTest, SetVariableValuePutsTheVariableIntoItsCategory)
{
    struct Case {
        const char* before;
        const char* category;
        const char* name;
        const char* value;
        const char* after;
    };
    const Case cases[] = {
        // A missing category: heading at the end, the variable after it.
        {"", " Veltra", "VeltraCountry", "'RU'", " Veltra|VeltraCountry='RU'"},
        {" A|a1=1", " Veltra", "VeltraCountry", "'RU'", " A|a1=1| Veltra|VeltraCountry='RU'"},
        // An existing variable gets the value wherever it stands, nothing is added.
        {" Veltra|VeltraCountry='RU'", " Veltra", "veltracountry", "'KZ'", " Veltra|VeltraCountry='KZ'"},
        {" A|x=1| Veltra", " Veltra", "X", "2", " A|x=2| Veltra"},
        // A new variable goes after the last one of its category.
        {" Veltra|a=1| B|b=2", " veltra", "c", "3", " Veltra|a=1|c=3| B|b=2"},
        {" A| Veltra|a=1", " Veltra", "c", "3", " A| Veltra|a=1|c=3"},
        // More leading blanks: a new entry of that name, the variable under " Veltra".
        {" Veltra|a=1", "   Veltra", "c", "3", " Veltra|a=1|c=3|   Veltra"},
        // Without its leading blank the category is no heading: nothing set.
        {"", "Veltra", "c", "3", "Veltra"},
    };
    for (const Case& row : cases) {
        TfrxReport report;
        fill(report.Variables, QString::fromUtf8(row.before));
        SetVariableValue(report.Variables, QString::fromUtf8(row.category), QString::fromUtf8(row.name), QString::fromUtf8(row.value));
        EXPECT_EQ(listed(report.Variables).toStdString(), row.after) << row.before << " + " << row.name;
    }
}

TEST(ReportVariablesTest, GetVariableValueGivesTheTextWithoutQuotes)
{
    struct Case {
        const char* name;
        const char* value;
    };
    const Case cases[] = {
        {"Country", "RU"},
        {"country", "RU"},
        {"Person", "ONeil"},
        {"Number", "42"},
        {"Missing", ""},
        {"", ""},
    };
    TfrxReport report;
    fill(report.Variables, QStringLiteral(" Veltra|Country='RU'|Person='O''Neil'|Number=42|country='second'"));
    for (const Case& row : cases)
        EXPECT_EQ(GetVariableValue(report.Variables, QString::fromUtf8(row.name)).toStdString(), row.value) << row.name;
}
