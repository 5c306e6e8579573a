// Rich text objects while a report is prepared: expressions in their text
// are filled in with the formatting kept, data fields fill them, and they
// stretch to their document.

#include "../enginetestsupport.h"

#include "platform/richtext/rtfreader.h"
#include "reportfile/richview.h"
#include "reportpack/engine/richtextfill.h"
#include "reportpack/render/qttextmeasurer.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A rich text object 300 wide and 20 high; extra attributes go before the gaps.
QString richText(const QString& name, const QString& attributes = QString())
{
    return QStringLiteral("<TfrxRichView Name=\"%1\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"20\" %2 GapX=\"2\" GapY=\"1\"/>")
        .arg(name, attributes);
}

// Prepares one master band of the views given, after giving the rich text
// objects named in documents their RTF.
std::unique_ptr<PreparedReport> prepare(const QString& views, const std::map<QString, QByteArray>& documents,
    std::initializer_list<const TableDataSet*> data = {}, const QString& bandAttributes = QStringLiteral("RowCount=\"1\""))
{
    // Static, so the measurer outlives the services that point at it.
    static const QtTextMeasurer measurer;
    EngineServices services;
    services.measurer = &measurer;
    auto prepared = std::make_unique<PreparedReport>();
    prepared->report = loadReport(
        pageText(bandText(QStringLiteral("TfrxMasterData"), QStringLiteral("MasterData1"), 0, 40, bandAttributes, views)));
    // RTF is set after loading; names that match no object, or match one that is not a rich view,
    // are skipped.
    for (const auto& [name, rtf] : documents) {
        if (auto* rich = dynamic_cast<TfrxRichView*>(prepared->report->FindObject(name)))
            rich->SetRtf(rtf);
    }
    // Unlike prepareReport, there is no null check here, so every pointer given must be non-null.
    for (const TableDataSet* set : data)
        set->attach(*prepared->report);
    prepared->result = PrepareReport(*prepared->report, prepared->pages, services);
    return prepared;
}

// Looks only on the first recorded page, inside band MasterData1. The result is nullptr when the
// band is missing, when no object has the name, or when the named object is not a rich view.
const TfrxRichView* printed(const PreparedReport& prepared, const QString& name)
{
    const TfrxBand* band = prepared.pages.pages.at(0).band(QStringLiteral("MasterData1"));
    if (!band)
        return nullptr;
    for (const auto& object : band->Objects())
        if (object->Name() == name)
            return dynamic_cast<const TfrxRichView*>(object.get());
    return nullptr;
}

// The plain text of the object's RTF as the reader sees it; each paragraph end comes out as "\n".
QString visible(const TfrxRichView& view)
{
    return RtfReader::visibleText(view.Rtf()).text;
}

// Opens the document and its font table (f0, f1) but leaves the outer group open; every test
// appends its body and the closing "}".
const QByteArray kHeader = "{\\rtf1\\ansi\\uc1{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}";

} // namespace

TEST(RichTextFillTest, ExpressionsPrintTheirValuesInTheirFormatting)
{
    // Three expressions: [1 + 2]; one whose text switches to f1 and holds \'e9 and escaped braces;
    // and [2*3] inside bold. The expected text is "Total: 3 and café{x}; 6".
    const auto prepared = prepare(richText(QStringLiteral("Rich1")),
        {{QStringLiteral("Rich1"),
            kHeader + "\\b Total:\\b0  [1 + 2] and [\\f1 'caf\\'e9' + '\\{x\\}'\\f0 ]; \\b[2*3]\\b0\\par}"}});
    ASSERT_TRUE(prepared->result);
    const TfrxRichView* rich = printed(*prepared, QStringLiteral("Rich1"));
    ASSERT_NE(rich, nullptr);
    EXPECT_EQ(visible(*rich), QStringLiteral("Total: 3 and café{x}; 6\n"));
    // The words inside an expression stay, so what follows keeps its font.
    EXPECT_TRUE(rich->Rtf().contains("\\f1"));
    // Reads the filled RTF back to check that the value 6 kept the bold style around its
    // expression.
    RichTextDocument document;
    ASSERT_TRUE(RtfReader::read(rich->Rtf(), document));
    const auto six = std::find_if(document.body.items.begin(), document.body.items.end(),
        [](const RichTextItem& item) { return item.text == u"6"; });
    ASSERT_NE(six, document.body.items.end());
    // textStyle is an index into the document's text styles.
    EXPECT_EQ(document.styles.textStyles[static_cast<size_t>(six->textStyle)].style, RichTextStyle::Bold);
}

TEST(RichTextFillTest, WithoutExpressionsTheDocumentPrintsAsItIs)
{
    // With AllowExpressions off, the bytes must come out unchanged, brackets included.
    const QByteArray rtf = kHeader + "[1 + 2]\\par}";
    const auto prepared =
        prepare(richText(QStringLiteral("Rich1"), QStringLiteral("AllowExpressions=\"False\"")), {{QStringLiteral("Rich1"), rtf}});
    const TfrxRichView* rich = printed(*prepared, QStringLiteral("Rich1"));
    ASSERT_NE(rich, nullptr);
    EXPECT_EQ(rich->Rtf(), rtf);
}

TEST(RichTextFillTest, DataFieldGivesTheDocumentOrPlainText)
{
    // One row. Doc holds RTF bytes, which replace the whole document. Note holds a plain string
    // whose braces and é must print as text.
    const TableDataSet data(QStringLiteral("D"), {{{QStringLiteral("Doc"), QByteArray(kHeader + "\\i from field\\par}")},
                                                  {QStringLiteral("Note"), QStringLiteral("plain {note} \u00e9")}}});
    // Both objects start from a placeholder "x" document that the field values replace; binding
    // the band to D prints the row once.
    const auto prepared = prepare(richText(QStringLiteral("Rich1"), QStringLiteral("DataSetName=\"D\" DataField=\"Doc\""))
            + richText(QStringLiteral("Rich2"), QStringLiteral("DataSetName=\"D\" DataField=\"Note\"")),
        {{QStringLiteral("Rich1"), kHeader + "x\\par}"}, {QStringLiteral("Rich2"), kHeader + "x\\par}"}}, {&data},
        QStringLiteral("DataSetName=\"D\""));
    ASSERT_TRUE(prepared->result);
    const TfrxRichView* fromDocument = printed(*prepared, QStringLiteral("Rich1"));
    const TfrxRichView* fromText = printed(*prepared, QStringLiteral("Rich2"));
    ASSERT_TRUE(fromDocument && fromText);
    EXPECT_EQ(visible(*fromDocument), QStringLiteral("from field\n"));
    EXPECT_EQ(visible(*fromText), QStringLiteral("plain {note} \u00e9\n"));
}

TEST(RichTextFillTest, ActualHeightStretchesToTheDocument)
{
    // Ten paragraphs, far taller than the design height of 20.
    QByteArray rtf = kHeader;
    for (int i = 0; i < 10; ++i)
        rtf += "Line\\par ";
    rtf += "}";
    // The band must be stretched too, or the object's actual-height stretch cannot grow it.
    const auto prepared = prepare(richText(QStringLiteral("Rich1"), QStringLiteral("StretchMode=\"smActualHeight\"")),
        {{QStringLiteral("Rich1"), rtf}}, {}, QStringLiteral("RowCount=\"1\" Stretched=\"True\""));
    const TfrxRichView* rich = printed(*prepared, QStringLiteral("Rich1"));
    ASSERT_NE(rich, nullptr);
    // The height must both exceed 120 and match, within 0.01, what the measurer gives for this
    // document at width 300.
    EXPECT_GT(rich->Height, 120);
    EXPECT_NEAR(rich->Height, QtTextMeasurer().richTextHeight(*rich, 300), 0.01);
}

TEST(RichTextFillTest, ValuesAreEscapedForRtf)
{
    struct Case
    {
        QString text;
        int skip;
        QByteArray rtf;
    } cases[] = {
        {QStringLiteral("a{b}\\c"), 1, "a\\{b\\}\\\\c"},
        {QStringLiteral("x\r\ny\tz"), 1, "x\\par y\\tab z"},
        {QStringLiteral("\u041f\u20ac"), 1, "\\u1055?\\u8364?"},
        {QStringLiteral("\uFFFD"), 2, "\\u-3??"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rtfEscaped(c.text, c.skip), c.rtf) << c.text.toStdString();
}
