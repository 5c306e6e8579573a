/*
 * Checks TfrxXMLItem on its own: reading, setting and deleting attributes within its raw text,
 * child operations on the tree, stored offsets, and element names shared through a fixed-size
 * table. Each property call works directly on Text, so results are compared as the exact text left
 * behind.
 */
#include "reportfile/xmlitem.h"
#include "reportfile/xmlnames.h"

#include "printers.h"

#include <gtest/gtest.h>

namespace {

TEST(PropTest, GetsByWholeNameIgnoringCase)
{
    TfrxXMLItem item;
    // Entities decode on read, and 'SetName' does not match inside 'DataSetName': names match
    // whole, in any case; an empty value still counts as present.
    item.SetText(R"(Name="Memo1" DataSetName="Orders" Text="a&#13;&#10;b" Empty="")");
    const struct
    {
        const char* name;
        const char* value;
        bool exists;
    } cases[] = {
        {"Name", "Memo1", true}, {"name", "Memo1", true}, {"DATASETNAME", "Orders", true},
        {"SetName", "", false}, {"Text", "a\r\nb", true}, {"Empty", "", true}, {"Missing", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(item.Prop(c.name), QString::fromUtf8(c.value)) << c.name;
        EXPECT_EQ(item.PropExists(c.name), c.exists) << c.name;
    }
}

TEST(PropTest, SetKeepsPlaceOrAppends)
{
    // A replaced pair keeps its place and takes the caller's spelling of the name. A new pair is
    // added after one blank, and a trailing blank is reused rather than doubled. Values are
    // entity-encoded, so '<' becomes &#60;.
    const struct
    {
        const char* text;
        const char* name;
        const char* value;
        const char* expected;
    } cases[] = {
        {R"(a="1" b="2" c="3")", "B", "x<y", R"(a="1" B="x&#60;y" c="3")"},
        {R"(a="1")", "b", "2", R"(a="1" b="2")"},
        {R"(a="1" )", "b", "2", R"(a="1" b="2")"},
        {"", "b", "2", R"(b="2")"},
        {R"( a="1")", "a", "", R"( a="")"},
        {R"(DataSetName="x" Name="y")", "Name", "z", R"(DataSetName="x" Name="z")"},
    };
    for (const auto& c : cases) {
        TfrxXMLItem item;
        item.SetText(QString::fromUtf8(c.text));
        item.SetProp(c.name, QString::fromUtf8(c.value));
        EXPECT_EQ(item.Text(), QString::fromUtf8(c.expected)) << c.text;
    }
}

TEST(PropTest, DeleteRemovesPairAndFollowingBlank)
{
    // The blank after the removed pair goes with it; removing the last pair leaves the blank
    // before it; an unknown name leaves the text alone.
    const struct
    {
        const char* text;
        const char* name;
        const char* expected;
    } cases[] = {
        {R"(a="1" b="2" c="3")", "b", R"(a="1" c="3")"},
        {R"(a="1" b="2")", "a", R"(b="2")"},
        {R"(a="1" b="2")", "b", R"(a="1" )"},
        {R"(a="1")", "zz", R"(a="1")"},
    };
    for (const auto& c : cases) {
        TfrxXMLItem item;
        item.SetText(QString::fromUtf8(c.text));
        item.DeleteProp(c.name);
        EXPECT_EQ(item.Text(), QString::fromUtf8(c.expected)) << c.text;
    }
}

TEST(TreeTest, FindAddMoveAndClear)
{
    TfrxXMLItem root;
    EXPECT_EQ(root.Count(), 0);
    TfrxXMLItem* a = root.Add("Alpha");
    TfrxXMLItem* b = root.Add("beta");
    EXPECT_EQ(root.Find("BETA"), 1);
    EXPECT_EQ(root.Find("gamma"), -1);
    // FindItem adds a child when no name matches, which is why Count becomes 3.
    TfrxXMLItem* g = root.FindItem("gamma");
    EXPECT_EQ(root.Count(), 3);
    EXPECT_EQ(root.FindItem("alpha"), a);
    EXPECT_EQ(g->Root(), &root);

    b->AddItem(a);  // moves from root to b
    EXPECT_EQ(root.Count(), 2);
    EXPECT_EQ(a->Parent(), b);
    root.InsertItem(0, a);
    EXPECT_EQ(root.IndexOf(a), 0);
    EXPECT_EQ(b->Count(), 0);
    // An index past the end appends.
    root.InsertItem(99, std::make_unique<TfrxXMLItem>("last"));
    EXPECT_EQ(root.Items(root.Count() - 1)->Name(), "last");

    b->SetUnloadable(true);
    b->Add("child");
    // Clear marks an unloadable item as not loaded; an ordinary item stays loaded.
    b->Clear();
    EXPECT_EQ(b->Count(), 0);
    EXPECT_FALSE(b->Loaded());
    root.Clear();
    EXPECT_EQ(root.Count(), 0);
    EXPECT_TRUE(root.Loaded());
}

TEST(TreeTest, OffsetHoldsFortyBits)
{
    TfrxXMLItem item;
    // The value needs eight bits above the 32-bit low word, so it only survives if all forty bits
    // are kept.
    item.SetOffset((qint64(0xAB) << 32) | 0xFFFFFFF0);
    EXPECT_EQ(item.Offset(), (qint64(0xAB) << 32) | 0xFFFFFFF0);
}

TEST(TreeTest, ValueDataAndChildrenAreIndependent)
{
    TfrxXMLItem item("r");
    int marker = 0;
    item.SetValue("text");
    item.SetData(&marker);
    item.Add("child");
    // Clear drops only the children; Value and Data keep what was set.
    item.Clear();
    EXPECT_EQ(item.Count(), 0);
    EXPECT_EQ(item.Value(), "text");
    EXPECT_EQ(item.Data(), &marker);
    item.SetValue(QString());
    item.SetData(nullptr);
    EXPECT_EQ(item.Value(), "");
    EXPECT_EQ(item.Data(), nullptr);
    item.Add("again");
    EXPECT_EQ(item.Count(), 1);
    item.Delete(0);
    EXPECT_EQ(item.Count(), 0);
}

TEST(TreeTest, NamesAreSharedUntilTheTableIsFull)
{
    TfrxXMLItem a("TfrxMemoView");
    TfrxXMLItem b;
    b.SetName(QStringLiteral("TfrxMemo") + QStringLiteral("View"));
    // Equal names built separately resolve to one shared string, so their addresses match.
    EXPECT_EQ(&a.Name(), &b.Name());
    // Past the table's size every item keeps a copy of its own.
    std::vector<std::unique_ptr<TfrxXMLItem>> items;
    for (int i = 0; i <= kMaxSharedXMLNames; ++i)
        items.push_back(std::make_unique<TfrxXMLItem>(QStringLiteral("n%1").arg(i)));
    TfrxXMLItem own(QStringLiteral("n%1").arg(kMaxSharedXMLNames + 1));
    own.SetName(QStringLiteral("other%1").arg(kMaxSharedXMLNames));
    EXPECT_EQ(own.Name(), QStringLiteral("other%1").arg(kMaxSharedXMLNames));
    EXPECT_EQ(items.back()->Name(), QStringLiteral("n%1").arg(kMaxSharedXMLNames));
    // A name entered before the table filled stays shared afterwards.
    TfrxXMLItem shared("TfrxMemoView");
    EXPECT_EQ(&shared.Name(), &a.Name());
}

} // namespace
