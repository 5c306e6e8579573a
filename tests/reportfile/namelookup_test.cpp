// Lookups by name that loads run for every element and attribute: owned
// components, registered classes and published properties, all ignoring case.
#include "reportfile/classregistry.h"
#include "reportfile/component.h"
#include "reportfile/memoview.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Owned
{
    TComponent owner;
    std::vector<std::unique_ptr<TComponent>> components;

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
        TComponent* expected = i < 5000 && i % 2 == 0 ? nullptr : o.components[static_cast<size_t>(i)].get();
        ASSERT_EQ(o.owner.FindComponent(QStringLiteral("c%1").arg(i)), expected) << i;
    }
    EXPECT_EQ(o.owner.Components().size(), 3500u);
}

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

} // namespace
