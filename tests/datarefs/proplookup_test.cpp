/*
 * Checks TfrxXMLItem's attribute lookup against a plain text search. Both the single-name Prop and
 * the one-pass FindProps with PropAt are compared with searchedProp, first on hand-written
 * attribute texts and then on every element of every corpus template. A lookup that throws is
 * compared as a marker, so all three must throw on the same input.
 */
#include "reportfile/xmltext.h"
#include "reportfile/xmldocument.h"
#include "reportfile/xmlitem.h"

#include "corpustemplates.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>
#include <iterator>

namespace {

// The list mixes names that begin alike (DataSet, DataSetName) with the dotted ScriptText.Text, so
// a lookup that matches a prefix would be caught.
const char* const names[] = {"DataField", "DataSet", "DataSetName", "TagStr", "Text", "AllowExpressions",
                             "Condition", "Expression", "UserName", "ScriptText.Text", "ScriptLanguage", "Name"};

// The lookup by a plain case-insensitive search over the whole text, as Prop
// once did it: the reference that the quicker lookup must agree with.
QString searchedProp(const QString& text, const QString& name)
{
    // A hit counts only at the start of the text or after a space, and only when it is directly
    // followed by =". Otherwise the search moves on one character, so "MyDataField" and "Text = "
    // are skipped.
    for (qsizetype from = 0;;) {
        const qsizetype at = text.indexOf(name, from, Qt::CaseInsensitive);
        if (at < 0)
            return QString();
        const qsizetype after = at + name.size();
        // For Text=" the value is empty: at 0, after 4, 5 < 6, and no closing quote is found after
        // 6.
        if ((at == 0 || text[at - 1] == QLatin1Char(' ')) && after + 1 < text.size()
            && text[after] == QLatin1Char('=') && text[after + 1] == QLatin1Char('"')) {
            // With no closing quote the value runs to the end of the text.
            qsizetype end = text.indexOf(QLatin1Char('"'), after + 2);
            if (end < 0)
                end = text.size();
            // The raw value is decoded; a bad character reference makes frxXMLToStr throw.
            return frxXMLToStr(text.mid(after + 2, end - after - 2));
        }
        from = at + 1;
    }
}

// The value, or a mark when the lookup throws (a bad character reference).
template <typename Lookup>
QString valueOrThrown(Lookup lookup)
{
    // Catching everything turns any exception into one marker that compares equal across the three
    // lookups.
    try {
        return lookup();
    } catch (...) {
        return QStringLiteral("<thrown>");
    }
}

void expectSameAsProp(const QString& text)
{
    TfrxXMLItem item;
    item.SetText(text);
    // The one-pass lookup of all names at once must find what Prop finds.
    constexpr int count = static_cast<int>(std::size(names));
    QString all[count];
    qsizetype positions[count];
    for (int k = 0; k < count; ++k)
        all[k] = QString::fromLatin1(names[k]);
    // FindProps fills one position per name in a single pass, and PropAt then reads the value at
    // that position using the name's length.
    item.FindProps(all, positions, count);
    for (int k = 0; k < count; ++k) {
        const QString reference = valueOrThrown([&] { return searchedProp(text, all[k]); });
        const QString prop = valueOrThrown([&] { return item.Prop(all[k]); });
        const QString found = valueOrThrown([&] { return item.PropAt(positions[k], all[k].size()); });
        EXPECT_EQ(prop, reference) << names[k] << " in " << text.toStdString();
        EXPECT_EQ(found, reference) << names[k] << " (one pass) in " << text.toStdString();
    }
}

TEST(PropLookupTest, FindsAndDecodesWhatPropFinds)
{
    // The texts cover repeated names in other cases, prefixed names, a name inside another value,
    // spacing around '=', a missing closing quote, a missing value, empty text, values glued
    // together, escapes, bad references and non-Latin text.
    const char* texts[] = {
        R"(Name="M" DataField="F" DataSet="A")",
        R"( DataSetName="Goods" DataSet="")",
        R"(DATAFIELD="x" datafield="y")",
        R"(MyDataField="no" DataField="yes")",
        R"(A="x DataField=" B="1")",
        R"(Text="[A.&#34;x&#34;] &amp; &lt;" TagStr="&#1041;")",
        R"(Text = "spaced" Text="tight")",
        R"(Text="unterminated)",
        R"(Text=")",
        R"(Text)",
        "",
        "  Text=\"two blanks\"",
        "Data\u017Fet=\"long s folds to s\" DataSet=\"plain\"",
        "Text=\"a\"Condition=\"glued\"",
        "Text=\"&#12x;\"",
        "ScriptText.Text=\"begin&#13;&#10;end.\" ScriptLanguage=\"C++Script\"",
        "Name=\"Заказ\" UserName=\"Клиенты\" Expression=\"&#60;Клиенты.&#34;Имя&#34;&#62;\"",
    };
    for (const char* text : texts)
        expectSameAsProp(QString::fromUtf8(text));
}

TEST(PropLookupTest, AgreesWithPropOnEveryElementOfTheCorpus)
{
    const QString corpus = corpusFolder();
    if (corpus.isEmpty())
        GTEST_SKIP() << "no corpus";
    // A std::function lets the lambda call itself to walk every child element.
    std::function<void(const TfrxXMLItem*)> visit = [&](const TfrxXMLItem* item) {
        expectSameAsProp(item->Text());
        for (int i = 0; i < item->Count(); ++i)
            visit(item->Items(i));
    };
    for (const QString& path : corpusTemplates(corpus)) {
        TfrxXMLDocument document;
        try {
            document.LoadFromFile(path);
        } catch (...) {
            continue;
        }
        visit(document.Root());
    }
}

} // namespace
