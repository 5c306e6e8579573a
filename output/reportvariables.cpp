/*
 * Keeps report variables in one flat list. Entries whose names start with a blank are category
 * headings, and the entries after a heading, up to the next heading, belong to it.
 * SetVariableValue adds an entry named Category when none exists, then updates a variable of that
 * name or inserts it at the end of its category. GetVariableValue reads a value as text with
 * single quotes removed.
 */
#include "output/reportvariables.h"

#include "diagnostics/smartlog.h"
#include "reportfile/reportcollections.h"

namespace {

bool isHeading(const TfrxVariable& entry)
{
    return entry.Name.startsWith(QLatin1Char(' '));
}

// The heading " Category" for a category given with any leading blanks.
int headingIndex(const TfrxVariables& variables, const QString& category)
{
    // Leading blanks are stripped and one is put back, so "  Mail" and "Mail" both look for "
    // Mail", compared without regard to case.
    qsizetype first = 0;
    while (first < category.size() && category.at(first) == QLatin1Char(' '))
        ++first;
    const QString heading = QLatin1Char(' ') + category.mid(first);
    for (int index = 0; index < variables.Count(); ++index) {
        const TfrxVariable& entry = *variables.Items(index);
        if (isHeading(entry) && entry.Name.compare(heading, Qt::CaseInsensitive) == 0)
            return index;
    }
    return -1;
}

} // namespace

void SetVariableValue(TfrxVariables& Variables, const QString& Category, const QString& Name, const QVariant& Value)
{
    auto tracker = siSession().DebugTrackMethod();
    siSession().LogString(QStringLiteral("Category"), Category);
    siSession().LogString(Name, Value.toString());

    if (Variables.IndexOf(Category) < 0)
        Variables.Add()->Name = Category;
    const int heading = headingIndex(Variables, Category);
    if (heading < 0)
        return;
    // A variable of that name in any category is updated where it stands, not moved.
    const int existing = Variables.IndexOf(Name);
    if (existing >= 0) {
        Variables.Items(existing)->Value = Value;
        return;
    }
    // This scans to the next heading or to the end of the list. With headings at 0 and 3, a new
    // variable of the first category goes in at index 3.
    int end = heading + 1;
    while (end < Variables.Count() && !isHeading(*Variables.Items(end)))
        ++end;
    TfrxVariable* variable = Variables.Insert(end);
    variable->Name = Name;
    variable->Value = Value;
}

QString GetVariableValue(const TfrxVariables& Variables, const QString& Name)
{
    auto tracker = siSession().DebugTrackMethod();
    QString result;
    const int index = Name.isEmpty() ? -1 : Variables.IndexOf(Name);
    if (index >= 0)
        result = Variables.Items(index)->Value.toString().remove(QLatin1Char('\''));
    siSession().LogString(Name, result);
    return result;
}
