// Lookups by name that loads run for every element and attribute: owned
// components, registered classes and published properties, all ignoring case.
#include "reportfile/bands.h"
#include "reportfile/classregistry.h"
#include "reportfile/component.h"
#include "reportfile/memoview.h"
#include "reportfile/report.h"
#include "reportfile/reportpage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

namespace {

// Keeps every added component alive in insertion order, so components[i] is the i-th one added
// even after it leaves the owner; components is declared after owner, so it is destroyed first
// while owner still exists.
struct Owned
{
    TComponent owner;
    std::vector<std::unique_ptr<TComponent>> components;

    // Registers the component before moving it into the vector; the returned pointer stays valid
    // because moving a unique_ptr leaves its object in place.
    TComponent* add(const QString& name)
    {
        auto component = std::make_unique<TComponent>();
        component->SetName(name);
        owner.InsertComponent(component.get());
        components.push_back(std::move(component));
        return components.back().get();
    }
};

TEST(ComponentNameTest, FindsIgnoringCaseOfEveryScript)
{
    Owned o;
    TComponent* memo = o.add(QStringLiteral("Memo1"));
    TComponent* order = o.add(QStringLiteral("Заказ"));
    TComponent* straße = o.add(QStringLiteral("Straße"));
    // Each name with the component it must find, or null. Prefixes and longer names miss, and
    // STRASSE misses Straße while STRAßE matches, so ß is not expanded when case is ignored.
    const struct
    {
        const char* name;
        TComponent* found;
    } cases[] = {
        {"Memo1", memo}, {"MEMO1", memo}, {"memo1", memo}, {"Memo", nullptr}, {"Memo10", nullptr},
        {"ЗАКАЗ", order}, {"заказ", order}, {"STRASSE", nullptr}, {"STRAßE", straße}, {"", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(o.owner.FindComponent(QString::fromUtf8(c.name)), c.found) << c.name;
}

// Of two names equal ignoring case, lookup gives the earlier inserted; once it is removed the
// later one is found, and destroying the later one drops it from the owner too.
TEST(ComponentNameTest, SharedNamesGiveTheFirstInOrder)
{
    Owned o;
    TComponent* first = o.add(QStringLiteral("Data"));
    TComponent* second = o.add(QStringLiteral("DATA"));
    EXPECT_EQ(o.owner.FindComponent(QStringLiteral("data")), first);
    o.owner.RemoveComponent(first);
    EXPECT_EQ(o.owner.FindComponent(QStringLiteral("data")), second);
    o.components.pop_back(); // the second goes, and leaves its owner
    EXPECT_EQ(o.owner.FindComponent(QStringLiteral("data")), nullptr);
}

// A rename must move the entry from the old key to the new; an empty name leaves the component out
// of lookup.
TEST(ComponentNameTest, RenamingMovesTheEntry)
{
    Owned o;
    TComponent* component = o.add(QStringLiteral("Old"));
    component->SetName(QStringLiteral("New"));
    EXPECT_EQ(o.owner.FindComponent(QStringLiteral("old")), nullptr);
    EXPECT_EQ(o.owner.FindComponent(QStringLiteral("new")), component);
    component->SetName(QString());
    EXPECT_EQ(o.owner.FindComponent(QStringLiteral("new")), nullptr);
}

// Reserves far fewer than the 6000 added, so the index must grow. Removed components stay alive in
// the vector, so index i still holds C{i}: 2500 even ones under 5000 go, leaving 2500 + 1000 =
// 3500.
TEST(ComponentNameTest, ManyComponentsComeAndGo)
{
    Owned o;
    o.owner.ReserveComponents(100);
    for (int i = 0; i < 5000; ++i)
        o.add(QStringLiteral("C%1").arg(i));
    // Every other one leaves, so that the index holds removal marks.
    for (int i = 0; i < 5000; i += 2)
        o.owner.RemoveComponent(o.components[static_cast<size_t>(i)].get());
    for (int i = 5000; i < 6000; ++i)
        o.add(QStringLiteral("C%1").arg(i));
    for (int i = 0; i < 6000; ++i) {
        // For example i = 4 was removed and must give null, while i = 5 and i = 5000 give their
        // components; lookups use a lower-case c to test case.
        TComponent* expected = i < 5000 && i % 2 == 0 ? nullptr : o.components[static_cast<size_t>(i)].get();
        ASSERT_EQ(o.owner.FindComponent(QStringLiteral("c%1").arg(i)), expected) << i;
    }
    EXPECT_EQ(o.owner.Components().size(), 3500u);
}

// The 52 are the page, its 50 memos and Outside, so the report's component list also holds what is
// created on its page; outside is declared before the block and outlives the report.
TEST(ComponentNameTest, AReportThatGoesLetsGoOfWhatItOwns)
{
    // Owned by the report but kept elsewhere: it outlives the report, ownerless.
    auto outside = std::make_unique<TfrxMemoView>();
    {
        TfrxReport report;
        auto* page = report.CreateChild<TfrxReportPage>();
        for (int i = 0; i < 50; ++i)
            page->CreateChild<TfrxMemoView>();
        outside->SetName(QStringLiteral("Outside"));
        report.InsertComponent(outside.get());
        EXPECT_EQ(report.FindComponent(QStringLiteral("outside")), outside.get());
        EXPECT_EQ(report.Components().size(), 52u);
    }
    EXPECT_EQ(outside->Owner(), nullptr);
    // A page that owns components of its own lets go of them too.
    TfrxMemoView kept;
    {
        TfrxReportPage page;
        page.InsertComponent(&kept);
        EXPECT_EQ(kept.Owner(), &page);
    }
    EXPECT_EQ(kept.Owner(), nullptr);
}

// A longer name, one with Cyrillic letters, a 100-character name and the empty name must all miss.
TEST(ClassLookupTest, FindsRegisteredClassesIgnoringCase)
{
    const TfrxClassRegistry& registry = TfrxClassRegistry::instance();
    const TfrxClassInfo* memo = &TfrxMemoView::staticClassInfo();
    const struct
    {
        QString name;
        const TfrxClassInfo* found;
    } cases[] = {
        {QStringLiteral("TfrxMemoView"), memo},
        {QStringLiteral("TFRXMEMOVIEW"), memo},
        {QStringLiteral("tfrxmemoview"), memo},
        {QStringLiteral("TfrxMemoViewX"), nullptr},
        {QStringLiteral("TfrxМемоView"), nullptr},
        {QString(100, u'T'), nullptr},
        {QString(), nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(registry.FindClass(c.name), c.found) << c.name.toStdString();
}

// A prefix, a longer name, the empty name and a Cyrillic name miss; the loop then checks that
// every published property is reachable by its upper-case name.
TEST(PropertyLookupTest, FindsPublishedPropertiesIgnoringCase)
{
    const TfrxClassInfo& info = TfrxMemoView::staticClassInfo();
    const TfrxPropertyInfo* left = info.FindProperty(u"Left");
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->Name, QStringLiteral("Left"));
    EXPECT_EQ(info.FindProperty(u"LEFT"), left);
    EXPECT_EQ(info.FindProperty(u"left"), left);
    EXPECT_EQ(info.FindProperty(u"Lef"), nullptr);
    EXPECT_EQ(info.FindProperty(u"Lefts"), nullptr);
    EXPECT_EQ(info.FindProperty(u""), nullptr);
    EXPECT_EQ(info.FindProperty(u"Лево"), nullptr);
    // Every published property is found under its own name.
    for (const TfrxPropertyInfo* property : info.Properties())
        EXPECT_EQ(info.FindProperty(property->Name.toUpper()), property) << property->Name.toStdString();
}

// Generated names by their rule alone: the smallest n >= 1 that no object
// of the tree takes after the stem (ignoring case; the rest read as an
// integer up to 1,000,000).
QString uniqueNameByRule(const TfrxComponent* inTree, const QString& stem)
{
    // Climbs to the root so the rule sees the whole tree, not just what hangs below inTree.
    const TfrxComponent* top = inTree;
    while (top->Parent())
        top = top->Parent();
    std::vector<const TfrxComponent*> all{top};
    for (TfrxComponent* below : top->AllObjects())
        all.push_back(below);
    std::vector<bool> taken;
    for (const TfrxComponent* other : all) {
        const QString& name = other->Name();
        // Only names longer than the stem that start with it ignoring case count; the bare stem
        // Memo is skipped.
        if (name.size() <= stem.size() || !name.startsWith(stem, Qt::CaseInsensitive))
            continue;
        bool ok = false;
        const qint64 n = QStringView(name).sliced(stem.size()).toLongLong(&ok);
        // Suffixes that are not integers or lie outside 1 to 1,000,000 are ignored, so Memo2x and
        // Memo1000001 take no number.
        if (!ok || n < 1 || n > 1000000)
            continue;
        // Grows to n + 1 so index n exists; index 0 stays unused.
        if (static_cast<size_t>(n) >= taken.size())
            taken.resize(static_cast<size_t>(n) + 1);
        taken[static_cast<size_t>(n)] = true;
    }
    // First free number from 1: with Memo1, Memo2 and Memo4 taken, taken has size 5 and n stops at
    // 3, giving Memo3; with none taken the vector is empty and n is 1.
    size_t n = 1;
    while (n < taken.size() && taken[n])
        ++n;
    return stem + QString::number(n);
}

QString uniqueNameByRule(const TfrxComponent* object)
{
    return uniqueNameByRule(object, object->BaseName());
}

// Random edits with a fixed seed, so each run takes the same 3000 steps, checking generated names
// against uniqueNameByRule. A branch whose condition fails falls to the next, so action 6 or 7 on
// an unparented object ends in reattaching or checking.
TEST(GeneratedNameTest, FollowsTheTreeThroughEveryChange)
{
    std::mt19937 random(7);
    auto report = std::make_unique<TfrxReport>();
    auto* page = report->CreateChild<TfrxReportPage>();
    std::vector<TfrxComponent*> parents{page};
    std::vector<TfrxComponent*> objects;
    // At most one subtree is out of the tree at a time.
    std::unique_ptr<TfrxComponent> detached;
    // Names the rule must weigh: a leading zero, other case, a space, a sign, a non-numeric tail,
    // another stem, a number over the cap, the bare stem and duplicates.
    const QString oddNames[] = {"Memo01", "memo3", "MEMO 4", "Memo+5", "Memo-1", "Memo2x", "MasterData2", "Memo1000001",
        "Memo", "Memo7", "Memo1"};
    for (int step = 0; step < 3000; ++step) {
        const int action = static_cast<int>(random() % 10);
        TfrxComponent* some = objects.empty() ? nullptr : objects[random() % objects.size()];
        if (action < 4 || !some) {
            TfrxComponent* parent = parents[random() % parents.size()];
            const bool band = random() % 8 == 0;
            // Computed before creating, since the new object would otherwise count its own number.
            const QString expected = uniqueNameByRule(parent, band ? TfrxMasterData().BaseName() : TfrxMemoView().BaseName());
            TfrxComponent* created = band ? static_cast<TfrxComponent*>(parent->CreateChild<TfrxMasterData>())
                                          : parent->CreateChild<TfrxMemoView>();
            ASSERT_EQ(created->Name(), expected) << step;
            objects.push_back(created);
            if (random() % 4 == 0)
                parents.push_back(created);
        } else if (action < 6) {
            some->SetName(oddNames[random() % std::size(oddNames)]);
        } else if (action < 7 && some->Parent()) {
            // Out of the tree and destroyed, with whatever hangs below it.
            const std::vector<TfrxComponent*> gone = [&] {
                // Collects the object and everything below it before destruction, so no pointer to
                // them is left in objects or parents.
                std::vector<TfrxComponent*> list = some->AllObjects();
                list.push_back(some);
                return list;
            }();
            some->Parent()->RemoveObject(some).reset();
            std::erase_if(objects, [&](TfrxComponent* o) { return std::find(gone.begin(), gone.end(), o) != gone.end(); });
            std::erase_if(parents, [&](TfrxComponent* o) { return std::find(gone.begin(), gone.end(), o) != gone.end(); });
        } else if (action < 8 && some->Parent() && !detached) {
            // Out of the tree for a while, named there, then back elsewhere.
            const std::vector<TfrxComponent*> below = some->AllObjects();
            const bool holdsParent = std::any_of(below.begin(), below.end(), [&](TfrxComponent* o) {
                return std::find(parents.begin(), parents.end(), o) != parents.end();
            });
            // A subtree holding a parent candidate stays put, so new objects are only created
            // inside the report's tree.
            if (holdsParent)
                continue;
            detached = some->Parent()->RemoveObject(some);
            std::erase(parents, some);
            std::erase(objects, some);
            // Detached, the object is its own root, so the rule looks only at its subtree; it then
            // takes that name before going back.
            EXPECT_EQ(detached->UniqueName(), uniqueNameByRule(detached.get()));
            detached->SetName(detached->UniqueName());
        } else if (detached) {
            TfrxComponent* back = detached.get();
            parents[random() % parents.size()]->AddObject(std::move(detached));
            objects.push_back(back);
        } else {
            EXPECT_EQ(some->UniqueName(), uniqueNameByRule(some)) << step;
        }
    }
    for (TfrxComponent* object : objects)
        EXPECT_EQ(object->UniqueName(), uniqueNameByRule(object));
    // A new tree at the old one's place starts from nothing.
    report = std::make_unique<TfrxReport>();
    // The new report's first page is Page1, so numbering looks only at the tree the page joins.
    EXPECT_EQ(report->CreateChild<TfrxReportPage>()->Name(), QStringLiteral("Page1"));
}

} // namespace
