/*
 * Tests TfrxXMLSerializer with the test component classes. ObjToXML writes an object's properties
 * as attribute text, XMLToObj reads such text back into an object, and whole trees go through
 * WriteRootComponent and ReadRootComponent over a stream or an item tree. References read from
 * text are queued as fixups and resolved only by FixupReferences or at the end of a tree read, so
 * an element may name a component that comes later. Read problems are gathered in Errors, sorted
 * and without duplicates, instead of being thrown. The fixture pins the default locale and gives
 * tests a report that owns what they add.
 */
#include "testclasses.h"

#include "reportfile/ansicodepage.h"
#include "reportfile/globalcomponents.h"
#include "reportfile/reportfileerrors.h"
#include "reportfile/xmldocument.h"
#include "reportfile/xmlitem.h"
#include "reportfile/xmlserializer.h"

#include "printers.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QLocale>
#include <QMutex>
#include <QRecursiveMutex>

#include <thread>

namespace {

class SerializerTest : public testing::Test
{
protected:
    // Decimal separators follow the default locale, as the Russian case shows, so each test starts
    // in US English and restores the system locale afterwards.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // Creates the child through AddObject, names it, and also registers it with the report, so
    // references by name can find it.
    template <class T>
    T* add(TfrxComponent* parent, const QString& name)
    {
        auto* object = static_cast<T*>(parent->AddObject(std::make_unique<T>()));
        object->SetName(name);
        report.InsertComponent(object);
        return object;
    }

    // Streams the whole report as a file with the report as owner and returns the bytes.
    QByteArray writeReport()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        TfrxXMLSerializer serializer(&buffer);
        serializer.SetOwner(&report);
        serializer.WriteRootComponent(&report);
        return buffer.data();
    }

    TestReport report;
};

TEST_F(SerializerTest, DefaultObjectWritesPropertiesWithoutDefaults)
{
    TestView view;
    TfrxXMLSerializer serializer;
    // A fresh view writes only these properties; all others are at their defaults and are left
    // out.
    EXPECT_EQ(serializer.ObjToXML(&view), R"( Left="0" Top="0" Width="0" Height="0" Code="65" Value="" Lines.Text="")");
}

TEST_F(SerializerTest, EveryKindIsWrittenInDeclarationOrder)
{
    TestDataSet* data = add<TestDataSet>(&report, "Data1");
    TestView* view = add<TestView>(&report, "View1");
    view->Align = TestAlign::taCenter;
    view->Left = 1.5;
    view->Count = 3;
    view->Big = qint64(1) << 40;
    view->Style = 5;
    view->Caption = "a\"b";
    view->Value = 2.5;
    view->ParentFont = false;
    view->DataSet = data;
    view->Next = view;
    view->Frame.Typ = 15;
    view->Frame.Width = 2;
    view->Lines.SetText("x\r\ny\r\n");
    view->OnBeforePrint = "View1OnBeforePrint";
    view->SetTag(7);
    TfrxXMLSerializer serializer;
    serializer.SetOwner(&report);
    // Order follows declaration. Nested objects become dotted names, enums their member names,
    // booleans False or True, and references the component's name. Quotes become &#34;, and the
    // final line break of a string list is dropped.
    EXPECT_EQ(serializer.ObjToXML(view),
        R"( Tag="7" Align="taCenter" Left="1.5" Top="0" Width="0" Height="0" Count="3" Code="65" Big="1099511627776")"
        R"( Style="5" Caption="a&#34;b" Value="2.5" ParentFont="False" DataSet="Data1" Next="View1")"
        R"( Font.Height="-13" Font.Name="Arial" Font.Style="0" Frame.Typ="15" Frame.Width="2" Frame.LeftLine.Width="1")"
        R"( Lines.Text="x&#13;&#10;y" OnBeforePrint="View1OnBeforePrint")");
    // On the same serializer, a new default locale changes the decimal separator at once.
    QLocale::setDefault(QLocale(QLocale::Russian));
    EXPECT_TRUE(serializer.ObjToXML(view).contains(R"(Left="1,5")"));
}

TEST_F(SerializerTest, TextObjectsWriteTextLastAndRepublishedPropertyKeepsPlace)
{
    TestMemo memo;
    memo.Memo.SetText("a\r\nb\r\n");
    TfrxXMLSerializer serializer;
    // Text comes after every other property.
    EXPECT_EQ(serializer.ObjToXML(&memo),
        R"( Left="0" Top="0" Width="0" Height="0" Count="0" Code="65" Value="" Lines.Text="" Text="a&#13;&#10;b")");
    memo.Count = 5;
    memo.WordWrap = false;
    // For a memo, Count equal to 5 is left out while 0 is written, and WordWrap appears only when
    // false, in its declared place before Text.
    EXPECT_EQ(serializer.ObjToXML(&memo),
        R"( Left="0" Top="0" Width="0" Height="0" Code="65" Value="" Lines.Text="" WordWrap="False" Text="a&#13;&#10;b")");
}

TEST_F(SerializerTest, SerializeDefaultValuesWritesEveryStoredProperty)
{
    TestDataSet data;
    TfrxXMLSerializer serializer;
    serializer.SetSerializeDefaultValues(true);
    EXPECT_EQ(serializer.ObjToXML(&data), R"( Tag="0" Enabled="True" UserName="" Fields.Text="" PropData="0570)"
                                          R"(4C6566740200047054)" R"(6F700200")");
}

TEST_F(SerializerTest, AncestorValuesCountAsDefaults)
{
    TestDataSet* data = add<TestDataSet>(&report, "Data1");
    TestView view, ancestor;
    view.Left = ancestor.Left = 10.0000001;
    view.Top = 5;
    ancestor.Top = 6;
    ancestor.DataSet = data;
    ancestor.Caption = "same";
    view.Caption = "same";
    TfrxXMLSerializer serializer;
    serializer.SetOwner(&report);
    // Values equal to the ancestor's count as defaults, so only Top and DataSet are written, and a
    // null reference is written as nil.
    EXPECT_EQ(serializer.ObjToXML(&view, "", &ancestor), R"( Top="5" DataSet="nil")");
    // An ancestor supplied by the callback works like one passed in.
    serializer.SetOnGetAncestor([&](const QString&) -> TPersistent* { return &ancestor; });
    EXPECT_EQ(serializer.ObjToXML(&view), R"( Top="5" DataSet="nil")");
}

TEST_F(SerializerTest, AttributesApplyByKind)
{
    // Cases by kind: enums match names in any case or their ordinal, and booleans accept false or
    // 0. With duplicate names the last value wins. Floats take '/' or ',' as separator and blanks
    // between digits. l, t, w and h set the position properties. x, Text and Memo.Text fill Memo.
    // Unknown names and dotted paths through non-objects are skipped without error. An unclosed
    // quote loses the value's last character, so 'open' reads as 'ope'.
    const struct
    {
        const char* text;
        std::function<bool(const TestMemo&)> check;
    } cases[] = {
        {R"(Align="taRight")", [](const TestMemo& m) { return m.Align == TestAlign::taRight; }},
        {R"(align="TACENTER")", [](const TestMemo& m) { return m.Align == TestAlign::taCenter; }},
        {R"(Align="1")", [](const TestMemo& m) { return m.Align == TestAlign::taRight; }},
        {R"(ParentFont="false")", [](const TestMemo& m) { return !m.ParentFont; }},
        {R"(ParentFont="0")", [](const TestMemo& m) { return !m.ParentFont; }},
        // A long s folds to s: members match as the platform folds case.
        {"ParentFont=\"fal\u017Fe\"", [](const TestMemo& m) { return !m.ParentFont; }},
        {R"(Visible="0" Visible="True")", [](const TestMemo& m) { return m.Visible; }},
        {R"(Left="529/1342")", [](const TestMemo& m) { return m.Left == 529.1342; }},
        {R"(Left=" 12 345,5")", [](const TestMemo& m) { return m.Left == 12345.5; }},
        {R"(l="1,5" t="2.5" w="3" h="4")", [](const TestMemo& m) { return m.Left == 1.5 && m.Top == 2.5 && m.Width == 3 && m.Height == 4; }},
        {R"(Count="-12" Code="66" Big="-9000000000")", [](const TestMemo& m) { return m.Count == -12 && m.Code == 66 && m.Big == -9000000000; }},
        {R"(Style="255")", [](const TestMemo& m) { return m.Style == 15; }},
        {R"(Caption="a&#13;&#10;&lt;b&gt;")", [](const TestMemo& m) { return m.Caption == "a\r\n<b>"; }},
        {R"(Value="&#34;x&#34;")", [](const TestMemo& m) { return m.Value == QVariant(QString("\"x\"")); }},
        {R"(Font.Name="Courier" Font.Height="-20")", [](const TestMemo& m) { return m.Font.Name == "Courier" && m.Font.Height == -20; }},
        {R"(Frame.LeftLine.Width="3")", [](const TestMemo& m) { return m.Frame.LeftLine.Width == 3; }},
        {R"(Foo.Bar="1" Font.Foo.Name="x" Left.x="5")", [](const TestMemo& m) { return m.Font.Name == "Arial" && m.Left == 0; }},
        {R"(Lines.Text="x&#13;&#10;y")", [](const TestMemo& m) { return m.Lines.Lines() == QStringList{"x", "y"}; }},
        {R"(Text="a&#13;&#10;b")", [](const TestMemo& m) { return m.Memo.Lines() == QStringList{"a", "b"}; }},
        {R"(x="one")", [](const TestMemo& m) { return m.Memo.Lines() == QStringList{"one"}; }},
        {R"(Memo.Text="two")", [](const TestMemo& m) { return m.Memo.Lines() == QStringList{"two"}; }},
        {R"(Name="Other")", [](const TestMemo& m) { return m.Name() == "Other"; }},
        {R"(  Caption  =  "spaced"  )", [](const TestMemo& m) { return m.Caption == "spaced"; }},
        {R"(Caption="open)", [](const TestMemo& m) { return m.Caption == "ope"; }},
        {R"(Unknown="1" OnHostEvent="x" Caption="after")", [](const TestMemo& m) { return m.Caption == "after"; }},
        {R"(Caption)", [](const TestMemo& m) { return m.Caption.isEmpty(); }},
    };
    // Each case uses a fresh serializer and must leave no error.
    for (const auto& c : cases) {
        TestMemo memo;
        TfrxXMLSerializer serializer;
        serializer.XMLToObj(QString::fromUtf8(c.text), &memo);
        EXPECT_TRUE(c.check(memo)) << c.text;
        EXPECT_TRUE(serializer.Errors().isEmpty()) << c.text << ": " << serializer.Errors().join("; ").toStdString();
    }
    // One serializer for every case, twice: names it resolved before, at the
    // same or another place of the text, resolve to the same properties.
    TfrxXMLSerializer shared;
    // The second pass meets every name again, now already resolved, possibly at another position
    // in the text.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& c : cases) {
            TestMemo memo;
            shared.XMLToObj(QString::fromUtf8(c.text), &memo);
            EXPECT_TRUE(c.check(memo)) << c.text;
        }
    }
    EXPECT_TRUE(shared.Errors().isEmpty()) << shared.Errors().join("; ").toStdString();
}

TEST_F(SerializerTest, BadValuesGoToErrorsSortedAndOnce)
{
    TestMemo memo;
    TestDataSet data;
    TfrxXMLSerializer serializer;
    // Each bad value adds one message and is skipped; valid attributes after it, like Width, still
    // apply.
    serializer.XMLToObj(R"(Left="x" Top="y" Align="taNowhere" Align="7" Count="1.5" Caption="&#9x;" Width="4")", &memo);
    // A blank UserName is refused with the property-value message, and the later valid one is
    // kept.
    serializer.XMLToObj(R"(UserName="  " UserName="Ok")", &data);
    // The list is sorted case-insensitively, with messages in other scripts after the Latin ones.
    EXPECT_EQ(serializer.Errors(), QStringList({"'1.5' is not a valid integer value", "'9x' is not a valid integer value",
                                       "'x' is not a valid floating point value", "'y' is not a valid floating point value",
                                       "Invalid property element: 7", "Invalid property element: taNowhere",
                                       "Неверное значение свойства"}));
    EXPECT_EQ(memo.Width, 4);
    EXPECT_EQ(data.UserName, "Ok");
    // A message already in the list is not added again, so the count stays at seven.
    serializer.XMLToObj(R"(Left="x")", &memo);
    EXPECT_EQ(serializer.Errors().size(), 7);
}

TEST_F(SerializerTest, OneSerializerReadsEachElementAsAFreshOneWould)
{
    // A serializer remembers, per class, the attribute names it met, the
    // order they came in and the last number or member each one read. Read
    // one after another by one serializer, these texts must give exactly
    // what a serializer of their own gives each.
    const char* texts[] = {
        R"(Name="M1" Left="7.1" Top="0" Width="7" Align="taRight" Style="3" Font.Height="-13" Text="a")",
        R"(Name="M2" Left="14.2" Top="0" Width="7" Align="taRight" Style="3" Font.Height="-13" Text="b")",
        // Attributes left out, others in their place, the same numbers again.
        R"(Name="M3" Left="14.2" Width="7" Font.Height="-13" Text="c")",
        R"(Name="M4" Top="0" Left="7.1" Align="2" Style="3" Text="d")",
        // A bad number after good ones: an error, and the next good one is read anew.
        R"(Name="M5" Left="x" Width="7" Align="taNowhere" Style="1.5")",
        R"(Name="M6" Left="7.1" Width="7x" Align="taLeft" Style="3")",
        // The same text for properties of other kinds, numbers longer than remembered.
        R"(Name="M7" Count="3" Code="3" Style="3" Big="-9000000000000" Left="123456789012.5" Top="0.000000000001")",
        R"(Name="M8" Count="3" Code="3" Style="3" Big="-9000000000001" Left="123456789012.6" Top="0.000000000002")",
        // Members by name in other cases, and by number.
        R"(Name="M9" Align="TARIGHT" ParentFont="false" Visible="0")",
        R"(Name="M10" Align="taright" ParentFont="False" Visible="1")",
        // Dotted names, names that lead nowhere, trailing dots, blanks.
        R"(Name="M11" Frame.LeftLine.Width="3" Font.Foo="1" Font.="2" Left.x="5"  Top = "4" Frame.LeftLine.Width="4")",
        R"(Name="M12" Frame.LeftLine.Width="3" Font.Foo="1" Font.="2" Left.x="5" Top="4")",
        R"(Name="M13" l="1,5" t="2" w="3" h="4" x="text" Lines.Text="p&#13;&#10;q")",
        R"(Name="M14" l="1,5" t="2" w="3" h="5" u="old" Lines.Text="r")",
    };
    // Every object is kept alive until all texts are read, so the shared and fresh results can be
    // compared afterwards.
    std::vector<std::unique_ptr<TestMemo>> shared;
    std::vector<std::unique_ptr<TestMemo>> fresh;
    TfrxXMLSerializer one;
    QStringList freshErrors;
    // The second pass reads every text with everything the first pass left behind in the shared
    // serializer.
    for (int pass = 0; pass < 2; ++pass) {
        for (const char* text : texts) {
            shared.push_back(std::make_unique<TestMemo>());
            one.XMLToObj(QString::fromUtf8(text), shared.back().get());
            fresh.push_back(std::make_unique<TestMemo>());
            TfrxXMLSerializer own;
            own.XMLToObj(QString::fromUtf8(text), fresh.back().get());
            freshErrors += own.Errors();
        }
    }
    TfrxXMLSerializer writer;
    for (std::size_t i = 0; i < shared.size(); ++i) {
        // Compared through ObjToXML, so any property read differently shows as a difference; i
        // modulo the number of texts names the source text in either pass.
        EXPECT_EQ(writer.ObjToXML(shared[i].get()), writer.ObjToXML(fresh[i].get())) << texts[i % std::size(texts)];
        EXPECT_EQ(shared[i]->Name(), fresh[i]->Name());
    }
    // Deduplicated and sorted case-insensitively, the fresh errors must equal the shared
    // serializer's list, which is kept in that form.
    freshErrors.removeDuplicates();
    freshErrors.sort(Qt::CaseInsensitive);
    EXPECT_EQ(one.Errors(), freshErrors);
    EXPECT_EQ(freshErrors, QStringList({"'1.5' is not a valid integer value", "'7x' is not a valid floating point value",
                               "'x' is not a valid floating point value", "Invalid property element: taNowhere"}));
}

TEST_F(SerializerTest, DottedNamesFollowTheClassOfTheObjectAtHand)
{
    // Next may be a view or a memo: WordWrap is a memo's only. A name read
    // through an object of one class must not decide it for another class.
    TestView view;
    TestMemo target;
    TestMemo first;
    TestMemo second;
    TestMemo third;
    first.Next = &view;
    second.Next = &target;
    TfrxXMLSerializer serializer;
    // third has no Next, so both names are skipped for it without error.
    for (TestMemo* memo : {&first, &second, &third})
        serializer.XMLToObj(R"(Next.WordWrap="False" Next.Left="2")", memo);
    // The view has no WordWrap, so only Left reaches it; the memo reached through second takes
    // both values.
    EXPECT_EQ(view.Left, 2);
    EXPECT_FALSE(target.WordWrap);
    EXPECT_EQ(target.Left, 2);
    // first's own WordWrap stays true: the dotted name reached neither first nor its view's
    // nonexistent property.
    EXPECT_TRUE(first.WordWrap);
    EXPECT_TRUE(serializer.Errors().isEmpty()) << serializer.Errors().join("; ").toStdString();
}

TEST_F(SerializerTest, OldFormatTextIsDecodedOnceMore)
{
    // UTF-8 bytes of the text read as windows-1251 characters.
    const QString stored = ansiToUnicode(QString::fromUtf8("Жук").toUtf8());
    for (const char* name : {"u", "Text"}) {
        TestMemo memo;
        TfrxXMLSerializer serializer;
        // In old format, values of u and Text are decoded once more, which turns the stored
        // characters back into the original text.
        serializer.SetOldFormat(true);
        serializer.XMLToObj(QString("%1=\"%2\"").arg(name, stored), &memo);
        EXPECT_EQ(memo.Memo.Text(), QString::fromUtf8("Жук\r\n")) << name;
        // Text that is already right comes through unchanged under the same setting.
        serializer.XMLToObj(QString::fromUtf8(R"(u="Жук")"), &memo);
        EXPECT_EQ(memo.Memo.Text(), QString::fromUtf8("Жук\r\n")) << name;
    }
}

TEST_F(SerializerTest, TreeRoundTripsWithReferencesResolvedAfterTheWholeTree)
{
    report.Version = "4.15.10";
    report.ScriptText.SetText("begin\r\n\r\nend.");
    TestPage* page = add<TestPage>(&report, "Page1");
    TestMemo* memo = add<TestMemo>(page, "Memo1");
    TestDataSet* data = add<TestDataSet>(&report, "Orders");
    memo->DataSet = data;
    memo->Memo.SetText("[Orders.\"Total\"]");
    report.DataSet = data;
    data->UserName = "Orders";
    data->pLeft = 60;
    data->Fields.SetText("A\r\nB\r\nC");
    auto* item = static_cast<TestDataSetItem*>(report.Datasets.Add());
    item->DataSet = data;
    item->DataSetName = "Orders";
    auto* variable = static_cast<TestVariable*>(report.Variables.Add());
    variable->Name = " Veltra";
    const QByteArray text = writeReport();
    // The declaration is followed by CRLF, the root element carries Version first, and nested
    // elements are indented two spaces per level.
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n<TestReport Version=\"4.15.10\""));
    EXPECT_TRUE(text.contains("\r\n  <TestPage Name=\"Page1\" PaperWidth=\"210\">\r\n    <TestMemo Name=\"Memo1\" "));
    EXPECT_TRUE(text.contains("Fields.Text=\"A&#13;&#10;B&#13;&#10;C\""));

    TestReport loaded;
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    TfrxXMLSerializer serializer(&buffer);
    serializer.SetOwner(&loaded);
    // Reading creates the page, the memo and the dataset, and resolves the memo's DataSet only
    // after the whole tree is read.
    serializer.ReadRootComponent(&loaded);
    EXPECT_TRUE(serializer.Errors().isEmpty()) << serializer.Errors().join("; ").toStdString();
    ASSERT_EQ(loaded.ObjectCount(), 2);
    auto* loadedPage = dynamic_cast<TestPage*>(loaded.Object(0));
    auto* loadedData = dynamic_cast<TestDataSet*>(loaded.Object(1));
    ASSERT_TRUE(loadedPage && loadedData);
    auto* loadedMemo = dynamic_cast<TestMemo*>(loadedPage->Object(0));
    ASSERT_TRUE(loadedMemo);
    EXPECT_EQ(loadedMemo->DataSet, loadedData);  // its element comes later in the file
    EXPECT_EQ(loaded.DataSet, loadedData);
    EXPECT_EQ(loadedData->pLeft, 60);
    ASSERT_EQ(loaded.Datasets.Count(), 1);
    EXPECT_EQ(static_cast<TestDataSetItem*>(loaded.Datasets.Items(0))->DataSet, loadedData);
    EXPECT_EQ(static_cast<TestVariable*>(loaded.Variables.Items(0))->Name, " Veltra");
    // The page's loaded step ran once, and the page saw itself loading during the read but no
    // longer afterwards.
    EXPECT_EQ(loadedPage->LoadedCount, 1);
    EXPECT_TRUE(loadedPage->SawLoading);
    EXPECT_FALSE(loadedPage->IsLoading());
    // FindComponent matches names in any case.
    EXPECT_EQ(loaded.FindComponent("memo1"), loadedMemo);

    QBuffer again;
    again.open(QIODevice::WriteOnly);
    TfrxXMLSerializer writer(&again);
    writer.WriteRootComponent(&loaded);
    // A second serializer writing the loaded report must reproduce the original bytes exactly.
    EXPECT_EQ(again.data(), text);
}

TEST_F(SerializerTest, UnknownClassLosesItsSubtreeWithOneMessage)
{
    TfrxXMLDocument document;
    QBuffer buffer;
    buffer.setData(R"(<?xml version="1.0" encoding="utf-8" standalone="no"?><TestReport><TestPage Name="P">)"
                   R"(<TfrxUnknownView Name="X"><TestMemo Name="Y"/></TfrxUnknownView><TfrxUnknownView Name="Z"/>)"
                   R"(<inherited Name="Missing"/><TestMemo Name="M" Left="q"/><TestMemo Name="N" Left="q"/></TestPage></TestReport>)");
    buffer.open(QIODevice::ReadOnly);
    TfrxXMLSerializer serializer(&buffer);
    serializer.ReadRootComponent(&report);
    // An unknown class drops its element with all children and gives one message even though it
    // appears twice. An inherited element naming no object is skipped without error. Two bad Left
    // values give one message.
    EXPECT_EQ(serializer.Errors(),
        QStringList({"'q' is not a valid floating point value", QString::fromUtf8("Не удалось найти класс TfrxUnknownView")}));
    ASSERT_EQ(report.ObjectCount(), 1);
    // The page keeps only M and N; Y was lost with its unknown parent.
    EXPECT_EQ(report.Object(0)->ObjectCount(), 2);
    EXPECT_EQ(report.FindObject("Y"), nullptr);
}

TEST_F(SerializerTest, InheritedElementsAdjustExistingObjects)
{
    TestPage* page = add<TestPage>(&report, "Page1");
    // Marked as ancestor, the page is adjusted by the inherited element instead of a new page
    // being created.
    page->SetIsAncestor(true);
    TfrxXMLDocument document;
    TfrxXMLItem* root = document.Root();
    root->SetName("TestReport");
    root->Add("inherited")->SetText(R"(Name="Page1" PaperWidth="100")");
    TfrxXMLSerializer serializer;
    serializer.ReadRootComponent(&report, root);
    EXPECT_EQ(page->PaperWidth, 100);
    EXPECT_EQ(report.ObjectCount(), 1);

    TfrxXMLItem out;
    // Without the last argument, the ancestor page is written as an inherited element; with it set
    // to true, it is written under its class name.
    serializer.WriteRootComponent(&report, true, &out);
    EXPECT_EQ(out.Items(0)->Name(), "inherited");
    TfrxXMLItem streamed;
    serializer.WriteRootComponent(&report, true, &streamed, true);
    EXPECT_EQ(streamed.Items(0)->Name(), "TestPage");
}

TEST_F(SerializerTest, ReportPropDataHoldsEmptyListsAndCollectionsReadAnew)
{
    TfrxXMLSerializer serializer;
    const QString text = serializer.ObjToXML(&report);
    // Even an empty report writes PropData, holding its empty lists.
    EXPECT_EQ(text, R"( DotMatrixReport="False" ScriptText.Text="" PropData="0844617461736574730100095661726961626C65730100")");
    // A second Datasets entry replaces the first list (and its pending references).
    TestDataSet* data = add<TestDataSet>(&report, "D");
    TfrxPropertyWriter writer;
    // Two rounds write the same list name twice into one property stream.
    for (int round = 0; round < 2; ++round) {
        writer.WriteName("Datasets");
        writer.WriteListBegin();
        writer.WriteListBegin();
        writer.WriteString(R"( DataSet="D" DataSetName="x")");
        writer.WriteListEnd();
        writer.WriteListEnd();
    }
    serializer.SetOwner(&report);
    serializer.XMLToObj("PropData=\"" + QString::fromLatin1(writer.Data().toHex()) + "\"", &report);
    // Only the second list's reference is pending; the first list's was dropped together with it.
    EXPECT_EQ(serializer.Fixups().size(), 1u);
    serializer.FixupReferences();
    // After fixup the report holds one entry, pointing at the dataset named D.
    ASSERT_EQ(report.Datasets.Count(), 1);
    EXPECT_EQ(static_cast<TestDataSetItem*>(report.Datasets.Items(0))->DataSet, data);
}

TEST_F(SerializerTest, DamagedPropDataKeepsWhatWasReadBefore)
{
    // Each case is a hex property stream with the fault named beside it. Reading stops at the
    // first fault, keeps the values read before it and adds no error.
    const struct
    {
        const char* hex;
        int left;
        int top;
    } cases[] = {
        {"05704C65667402070470546F700209", 7, 9},
        {"05704C6566740207XX0470546F700209", 7, 0},         // stops at a non-hex digit
        {"05704C6566740207077570736964650207", 7, 0},        // unknown entry
        {"05704C65667402070470546F7006", 7, 0},              // short value
        {"05704C656674060178", 0, 0},                        // wrong value type
        {"05704C65667413FFFFFFFFFFFFFFFF0470546F7004FFFFFF7F", -1, 2147483647},
    };
    for (const auto& c : cases) {
        TestDataSet data;
        TfrxXMLSerializer serializer;
        serializer.XMLToObj(QString("PropData=\"%1\"").arg(c.hex), &data);
        EXPECT_EQ(data.pLeft, c.left) << c.hex;
        EXPECT_EQ(data.pTop, c.top) << c.hex;
        EXPECT_TRUE(serializer.Errors().isEmpty());
    }
}

TEST_F(SerializerTest, PropDataEqualToAncestorsIsNotWritten)
{
    TestDataSet data, ancestor;
    data.pLeft = ancestor.pLeft = 3;
    TfrxXMLSerializer serializer;
    // PropData equal to the ancestor's is left out entirely; a single different value brings it
    // back.
    EXPECT_FALSE(serializer.ObjToXML(&data, "", &ancestor).contains("PropData"));
    data.pLeft = 4;
    EXPECT_TRUE(serializer.ObjToXML(&data, "", &ancestor).contains("PropData"));
    data.SetDesignInfo(0x00050003);
    EXPECT_TRUE(serializer.ObjToXML(&data).contains("PropData=\"044C656674020303546F700205"));
}

TEST_F(SerializerTest, PictureDataRoundTripsPerGraphicClass)
{
    const QByteArray image("\x89PNG-bytes", 10);
    // Each graphic class name must survive the round trip together with its bytes.
    for (const char* graphic : {"TBitmap", "TJPEGImage", "TMetafile", "TPngImage", "TPNGObject", "TGIFImage", "TIcon"}) {
        TestView view;
        view.Picture.SetGraphic(graphic, image);
        TfrxXMLSerializer serializer;
        const QString text = serializer.ObjToXML(&view);
        ASSERT_TRUE(text.contains(" Picture.PropData=\"0444617461")) << graphic;
        TestView loaded;
        serializer.XMLToObj(text, &loaded);
        EXPECT_EQ(loaded.Picture, view.Picture) << graphic;
    }
    TfrxPicture picture;
    // This data is refused with EReadError and leaves the picture empty; the next is accepted
    // without error yet also leaves it empty.
    EXPECT_THROW(picture.SetDataValue(QByteArray("\x05TFoo1", 6)), EReadError);
    EXPECT_TRUE(picture.IsEmpty());
    picture.SetDataValue(QByteArray("\x09TMetafile\x04\x00\x00\x00", 14));
    EXPECT_TRUE(picture.IsEmpty());
}

TEST_F(SerializerTest, PropertyStreamPicksSmallestTypes)
{
    // Each integer is written in the narrowest form that holds it, and reading it back restores
    // the value exactly.
    const struct
    {
        qint64 value;
        const char* hex;
    } integers[] = {{5, "0205"}, {-128, "0280"}, {300, "032C01"}, {70000, "0470110100"}, {qint64(1) << 40, "130000000000010000"}};
    for (const auto& c : integers) {
        TfrxPropertyWriter writer;
        writer.WriteInteger(c.value);
        EXPECT_EQ(writer.Data().toHex().toUpper(), QByteArray(c.hex)) << c.value;
        TfrxPropertyReader reader(writer.Data());
        EXPECT_EQ(reader.ReadInteger(), c.value);
    }
    // The first byte of a written string is its type tag; different kinds and lengths of text get
    // different tags, and each string reads back unchanged.
    const struct
    {
        QString value;
        int type;
    } strings[] = {{"abc", 6}, {QString(300, 'a'), 12}, {QString::fromUtf8("café"), 20}, {QString::fromUtf8("é"), 18}, {QString::fromUtf8("日本"), 18}, {"", 18}};
    for (const auto& c : strings) {
        TfrxPropertyWriter writer;
        writer.WriteString(c.value);
        EXPECT_EQ(static_cast<int>(static_cast<unsigned char>(writer.Data()[0])), c.type) << c.value.toStdString();
        TfrxPropertyReader reader(writer.Data());
        EXPECT_EQ(reader.ReadString(), c.value);
    }
}

TEST_F(SerializerTest, SingleObjectStrings)
{
    TestPage* page = add<TestPage>(&report, "Page1");
    TestDataSet* data = add<TestDataSet>(&report, "Data1");
    TfrxXMLSerializer serializer;
    serializer.SetOwner(&report);
    TestMemo memo;
    memo.SetName("NotWritten");
    memo.Memo.SetText("x");
    // WriteComponentStr gives the class name followed by the attributes, without the object's
    // name.
    const QString text = serializer.WriteComponentStr(&memo);
    EXPECT_EQ(text, R"(TestMemo Left="0" Top="0" Width="0" Height="0" Count="0" Code="65" Value="" Lines.Text="" Text="x")");

    // Attributes appended to the written text override it, the reference resolves at once, and the
    // object is created under page.
    auto* created = dynamic_cast<TestMemo*>(serializer.ReadComponentStr(page, text + R"( u="diff" DataSet="Data1")"));
    ASSERT_TRUE(created);
    EXPECT_EQ(created->Memo.Text(), "diff\r\n");
    EXPECT_EQ(created->DataSet, data);
    EXPECT_EQ(created->Parent(), page);
    // With the last argument true, references are dropped rather than resolved.
    auto* dropped = dynamic_cast<TestMemo*>(serializer.ReadComponentStr(page, R"(TestMemo DataSet="Data1")", true));
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->DataSet, nullptr);
    // Blank text creates nothing and returns null.
    EXPECT_EQ(serializer.ReadComponentStr(page, "   "), nullptr);
    try {
        // Here an unknown class throws EClassNotFound instead of becoming a message in Errors.
        serializer.ReadComponentStr(page, "TfrxNothing a=\"1\"");
        FAIL();
    } catch (const EClassNotFound& error) {
        EXPECT_STREQ(error.what(), "Class TfrxNothing not found");
    }

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    serializer.SetStream(&buffer);
    serializer.WriteComponent(&memo);
    // WriteComponent writes the same text as a self-closed element.
    EXPECT_EQ(buffer.data(), "<" + text.toUtf8() + "/>");
    // Rewound, so ReadComponent reads back the element just written.
    buffer.seek(0);
    auto* read = dynamic_cast<TestMemo*>(serializer.ReadComponent(page));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Memo.Text(), "x\r\n");

    TestDataSetItem item;
    // ReadPersistentStr resolves the reference at once.
    serializer.ReadPersistentStr(&report, &item, R"(DataSet="Data1" DataSetName="n")");
    EXPECT_EQ(item.DataSet, data);
    serializer.XMLToObj(R"(DataSet="Data1")", &item);
    std::vector<TfrxFixupItem> copies;
    // CopyFixupList hands out the reference XMLToObj left pending, with its name and target
    // object.
    serializer.CopyFixupList(copies);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].Value, "Data1");
    EXPECT_EQ(copies[0].Obj, &item);
}

TEST_F(SerializerTest, ReferencesResolveThroughOwnersAndGlobalComponents)
{
    TComponent module;
    module.SetName("DataModule1");
    TestDataSet external;
    external.SetName("Ext");
    module.InsertComponent(&external);
    // A registered global module lets references name its components as module.component; it is
    // removed at the end.
    TfrxGlobalComponents::Add(&module);
    TComponent host;
    TestDataSet hosted;
    hosted.SetName("Hosted");
    host.InsertComponent(&hosted);
    // Because the report is owned by host, the host's other components can be found by plain name.
    host.InsertComponent(&report);

    TfrxXMLSerializer serializer;
    serializer.SetOwner(&report);
    TestView view;
    serializer.XMLToObj(R"(DataSet="DataModule1.Ext")", &view);
    serializer.FixupReferences();
    EXPECT_EQ(view.DataSet, &external);
    // A reference into a global module is written qualified with the module's name.
    EXPECT_TRUE(serializer.ObjToXML(&view).contains(R"(DataSet="DataModule1.Ext")"));
    serializer.XMLToObj(R"(DataSet="Hosted" Next="Hosted")", &view);  // Next wants a view: not stored
    serializer.FixupReferences();
    EXPECT_EQ(view.DataSet, &hosted);
    EXPECT_EQ(view.Next, nullptr);
    // nil leaves the existing reference as it was.
    serializer.XMLToObj(R"(DataSet="nil")", &view);
    serializer.FixupReferences();
    EXPECT_EQ(view.DataSet, &hosted);
    TfrxGlobalComponents::Remove(&module);
    host.RemoveComponent(&report);
}

TEST_F(SerializerTest, ReferencesIntoFramesAreQualifiedTwice)
{
    class Frame : public TComponent
    {
    public:
        bool IsFrame() const override { return true; }
    };
    TComponent form;
    form.SetName("Form1");
    Frame frame;
    frame.SetName("Frame1");
    TestDataSet data;
    data.SetName("Ds");
    frame.InsertComponent(&data);
    TestView view;
    view.DataSet = &data;
    TfrxXMLSerializer serializer;
    serializer.SetOwner(&report);
    // A component inside a frame is named frame.component.
    EXPECT_TRUE(serializer.ObjToXML(&view).contains(R"(DataSet="Frame1.Ds")"));
    form.InsertComponent(&frame);
    // Once the frame sits in a form, the path gains the form's name as well.
    EXPECT_TRUE(serializer.ObjToXML(&view).contains(R"(DataSet="Form1.Frame1.Ds")"));
    TfrxGlobalComponents::Add(&form);
    TestView loaded;
    serializer.XMLToObj(R"(DataSet="Form1.Frame1.Ds")", &loaded);
    serializer.FixupReferences();
    TfrxGlobalComponents::Remove(&form);
    EXPECT_EQ(loaded.DataSet, &data);
    // The stack objects are detached before they are destroyed.
    form.RemoveComponent(&frame);
    frame.RemoveComponent(&data);
}

TEST_F(SerializerTest, ThreadSafeLoadsHoldTheGlobalLock)
{
    add<TestPage>(&report, "Page1");
    TfrxXMLItem root;
    TfrxXMLSerializer writer;
    writer.WriteRootComponent(&report, true, &root);
    // With ThreadSafe set, ReadRootComponent holds the global lock while the page's loaded hook
    // runs, and without it the lock stays free.
    for (bool threadSafe : {false, true}) {
        TestReport loaded;
        loaded.ThreadSafe = threadSafe;
        bool lockedElsewhere = false;
        TestPage::loadedHook = [&] {
            // Tried from another thread, so a lock held by the reading thread shows as taken; the
            // lock is released again if the probe got it.
            std::thread probe([&] {
                lockedElsewhere = !TfrxXMLSerializer::GlobalLock().tryLock();
                if (!lockedElsewhere)
                    TfrxXMLSerializer::GlobalLock().unlock();
            });
            probe.join();
        };
        TfrxXMLSerializer serializer;
        serializer.ReadRootComponent(&loaded, &root);
        TestPage::loadedHook = nullptr;
        EXPECT_EQ(lockedElsewhere, threadSafe);
    }
}

} // namespace
