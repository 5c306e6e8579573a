/*
 * Each staticClassInfo builds its class table once, as a function-local static, through a
 * TfrxClassDeclaration chain ending in Register. The chain lists properties in order, with
 * defaults, custom getters and setters, accessors for nested objects, and StoredWhen predicates
 * that gate the property declared just before them. DefineProperties overrides call the base first
 * and then add their own PropData entries. Only the five classes named at the end are registered
 * with the class registry. The rest are reached through their owners' tables and collections.
 */
#pragma once

// Report-like classes registered for the serializer's tests and fuzz targets:
// every property kind, nested objects, a reference, a collection, a string list,
// a text object, a picture and extra PropData properties.

#include "reportfile/classregistry.h"
#include "reportfile/collection.h"
#include "reportfile/component.h"
#include "reportfile/filer.h"
#include "reportfile/picture.h"
#include "reportfile/propertystream.h"
#include "reportfile/reportfileerrors.h"
#include "reportfile/stringlist.h"

#include <QVariant>

#include <functional>

// The order matches the names in testAlignEnum, so the Enumeration default 0 for Align is taLeft.
enum class TestAlign { taLeft, taRight, taCenter };

inline const TfrxEnumInfo& testAlignEnum()
{
    static const TfrxEnumInfo info(QStringLiteral("TTestAlign"), {"taLeft", "taRight", "taCenter"});
    return info;
}

inline const TfrxEnumInfo& testStyleEnum()
{
    static const TfrxEnumInfo info(QStringLiteral("TTestStyle"), {"tsBold", "tsItalic", "tsUnderline", "tsStrikeOut"});
    return info;
}

class TestFont : public TPersistent
{
    LARKSPUR_PERSISTENT(TestFont)
public:
    // These defaults are what an unset font holds after construction.
    QString Name = QStringLiteral("Arial");
    int Height = -13;
    qint64 Style = 0;
};

inline const TfrxClassInfo& TestFont::staticClassInfo()
{
    static const TfrxClassInfo& info = TfrxClassDeclaration<TestFont>("TestFont")
        .Integer("Height", &TestFont::Height)
        .String("Name", &TestFont::Name)
        .Set("Style", testStyleEnum(), &TestFont::Style)
        .Register();
    return info;
}

class TestFrame;

class TestFrameLine : public TPersistent
{
    LARKSPUR_PERSISTENT(TestFrameLine)
public:
    // Frame points back at the owning frame, so the StoredWhen below can compare widths, and it is
    // null for a line standing alone.
    explicit TestFrameLine(TestFrame* frame = nullptr) : Frame(frame) {}
    TestFrame* Frame;
    double Width = 1;
};

class TestFrame : public TPersistent
{
    LARKSPUR_PERSISTENT(TestFrame)
public:
    qint64 Typ = 0;
    double Width = 1;
    // Binds the line to this frame so that its width can be checked against the frame's Width.
    TestFrameLine LeftLine{this};
};

inline const TfrxClassInfo& TestFrameLine::staticClassInfo()
{
    static const TfrxClassInfo& info = TfrxClassDeclaration<TestFrameLine>("TestFrameLine")
        .Float("Width", &TestFrameLine::Width)
        .StoredWhen([](const TestFrameLine& line) { return !line.Frame || line.Width != line.Frame->Width; })
        .Register();
    return info;
}

inline const TfrxClassInfo& TestFrame::staticClassInfo()
{
    static const TfrxClassInfo& info = TfrxClassDeclaration<TestFrame>("TestFrame")
        .Set("Typ", testStyleEnum(), &TestFrame::Typ)
        .StoredWhen([](const TestFrame& frame) { return frame.Typ != 0; })
        .Float("Width", &TestFrame::Width)
        .StoredWhen([](const TestFrame& frame) { return frame.Width != 1; })
        .Object("LeftLine", [](TestFrame& frame) { return &frame.LeftLine; })
        .Register();
    return info;
}

class TestDataSet : public TfrxComponent
{
    LARKSPUR_PERSISTENT(TestDataSet)
public:
    QString UserName;
    bool Enabled = true;
    int pLeft = 0;
    int pTop = 0;
    TfrxStrings Fields;

    // A name that is empty or only whitespace throws EPropertyError and leaves UserName unchanged.
    // Because this is the UserName setter, a blank name in a file fails at that property.
    void SetUserName(const QString& name)
    {
        if (name.trimmed().isEmpty())
            throw EPropertyError("Неверное значение свойства");
        UserName = name;
    }
    void DefineProperties(TfrxFiler& filer) override
    {
        // Base entries come first, and then pLeft and pTop follow in that order, each read back
        // with a narrowing cast to int.
        TfrxComponent::DefineProperties(filer);
        filer.DefineProperty(
            "pLeft", [this](TfrxPropertyReader& r) { pLeft = static_cast<int>(r.ReadInteger()); },
            [this](TfrxPropertyWriter& w) { w.WriteInteger(pLeft); }, true);
        filer.DefineProperty(
            "pTop", [this](TfrxPropertyReader& r) { pTop = static_cast<int>(r.ReadInteger()); },
            [this](TfrxPropertyWriter& w) { w.WriteInteger(pTop); }, true);
    }
};

inline const TfrxClassInfo& TestDataSet::staticClassInfo()
{
    static const TfrxClassInfo& info = TfrxClassDeclaration<TestDataSet, TfrxComponent>("TestDataSet")
        .Boolean("Enabled", &TestDataSet::Enabled, true)
        .String("UserName", [](const TestDataSet& d) { return d.UserName; }, &TestDataSet::SetUserName)
        .StringList("Fields", [](TestDataSet& d) { return &d.Fields; })
        .Register();
    return info;
}

class TestDataSetItem : public TfrxCollectionItem
{
    LARKSPUR_PERSISTENT(TestDataSetItem)
public:
    TestDataSet* DataSet = nullptr;
    QString DataSetName;
};

inline const TfrxClassInfo& TestDataSetItem::staticClassInfo()
{
    static const TfrxClassInfo& info = TfrxClassDeclaration<TestDataSetItem, TfrxCollectionItem>("TestDataSetItem")
        .Reference("DataSet", &TestDataSetItem::DataSet)
        .String("DataSetName", &TestDataSetItem::DataSetName)
        .Register();
    return info;
}

class TestVariable : public TfrxCollectionItem
{
    LARKSPUR_PERSISTENT(TestVariable)
public:
    QString Name;
    QVariant Value;
};

inline const TfrxClassInfo& TestVariable::staticClassInfo()
{
    static const TfrxClassInfo& info = TfrxClassDeclaration<TestVariable, TfrxCollectionItem>("TestVariable")
        .String("Name", &TestVariable::Name)
        .Variant("Value", &TestVariable::Value)
        .Register();
    return info;
}

class TestReport : public TfrxComponent
{
    LARKSPUR_PERSISTENT(TestReport)
public:
    QString Version;
    bool DotMatrixReport = false;
    TestDataSet* DataSet = nullptr;
    TfrxStrings ScriptText;
    // Each collection creates items from the class info it is given and is owned by this report.
    TfrxCollection Datasets{&TestDataSetItem::staticClassInfo, this};
    TfrxCollection Variables{&TestVariable::staticClassInfo, this};
    bool ThreadSafe = false;

    bool IsReport() const override { return true; }
    // Lets tests switch thread-safe loading on through the ThreadSafe field.
    bool IsThreadSafeLoading() const override { return ThreadSafe; }
    void DefineProperties(TfrxFiler& filer) override
    {
        // The collections are defined after the base's extra properties, in the order Datasets,
        // then Variables.
        TfrxComponent::DefineProperties(filer);
        filer.DefineCollection("Datasets", &Datasets);
        filer.DefineCollection("Variables", &Variables);
    }
};

inline const TfrxClassInfo& TestReport::staticClassInfo()
{
    static const TfrxClassInfo& info = TfrxClassDeclaration<TestReport, TfrxComponent>("TestReport")
        .String("Version", &TestReport::Version)
        .Reference("DataSet", &TestReport::DataSet)
        .Boolean("DotMatrixReport", &TestReport::DotMatrixReport)
        .StringList("ScriptText", [](TestReport& r) { return &r.ScriptText; })
        .Register();
    return info;
}

class TestView : public TfrxComponent
{
    LARKSPUR_PERSISTENT(TestView)
public:
    TestAlign Align = TestAlign::taLeft;
    double Left = 0, Top = 0, Width = 0, Height = 0;
    int Count = 0;
    int Code = 65;
    qint64 Big = 0;
    qint64 Style = 0;
    QString Caption;
    QVariant Value;
    bool ParentFont = true;
    bool Visible = true;
    TestDataSet* DataSet = nullptr;
    TestView* Next = nullptr;
    TestFont Font;
    TestFrame Frame;
    TfrxStrings Lines;
    TfrxPicture Picture;
    QString OnBeforePrint;
};

inline const TfrxClassInfo& TestView::staticClassInfo()
{
    static const TfrxClassInfo& info = TfrxClassDeclaration<TestView, TfrxComponent>("TestView")
        .Enumeration("Align", testAlignEnum(), &TestView::Align, 0)
        .Float("Left", &TestView::Left)
        .Float("Top", &TestView::Top)
        .Float("Width", &TestView::Width)
        .Float("Height", &TestView::Height)
        .Integer("Count", &TestView::Count, 0)
        .Integer("Code", &TestView::Code, {}, TfrxPropertyKind::Char)
        .Integer("Big", &TestView::Big, 0, TfrxPropertyKind::Int64)
        .Set("Style", testStyleEnum(), &TestView::Style, 0)
        .String("Caption", &TestView::Caption)
        .Variant("Value", &TestView::Value)
        .Boolean("ParentFont", &TestView::ParentFont, true)
        .Boolean("Visible", &TestView::Visible, true)
        .Reference("DataSet", &TestView::DataSet)
        .Reference("Next", &TestView::Next)
        .Object("Font", [](TestView& v) { return &v.Font; })
        .StoredWhen([](const TestView& v) { return !v.ParentFont; })
        .Object("Frame", [](TestView& v) { return &v.Frame; })
        .StringList("Lines", [](TestView& v) { return &v.Lines; })
        .Object("Picture", [](TestView& v) { return &v.Picture; })
        .String("OnBeforePrint", &TestView::OnBeforePrint)
        .Method("OnHostEvent")
        .Register();
    return info;
}

// A text object; republishes Count with another default, which keeps its first place.
class TestMemo : public TestView
{
    LARKSPUR_PERSISTENT(TestMemo)
public:
    TfrxWideStrings Memo;
    bool WordWrap = true;
};

inline const TfrxClassInfo& TestMemo::staticClassInfo()
{
    static const TfrxClassInfo& info = TfrxClassDeclaration<TestMemo, TestView>("TestMemo")
        .Boolean("WordWrap", &TestMemo::WordWrap, true)
        .Integer("Count", &TestMemo::Count, 5)
        .Object("Memo", [](TestMemo& m) { return &m.Memo; })
        .ObjectText([](const TestMemo& m) { return m.Memo.Text(); },
            [](TestMemo& m, const QString& text) { m.Memo.SetText(text); })
        .Register();
    return info;
}

class TestPage : public TfrxComponent
{
    LARKSPUR_PERSISTENT(TestPage)
public:
    double PaperWidth = 210;
    bool Visible = true;
    bool SawLoading = false;
    int LoadedCount = 0;
    // Shared by every TestPage, so a test that sets it has to clear it again, or it runs for every
    // later load.
    static inline std::function<void()> loadedHook;

    void Loaded() override
    {
        // Counts calls, so tests can check how often Loaded runs for a page.
        ++LoadedCount;
        if (loadedHook)
            loadedHook();
    }
};

inline const TfrxClassInfo& TestPage::staticClassInfo()
{
    static const TfrxClassInfo& info = TfrxClassDeclaration<TestPage, TfrxComponent>("TestPage")
        .Float("PaperWidth", &TestPage::PaperWidth,
            [](TestPage& p, double v) {
                p.PaperWidth = v;
                // Records whether the page was in its loading state at the moment PaperWidth was
                // set.
                p.SawLoading = p.IsLoading();
            })
        .Boolean("Visible", &TestPage::Visible, true)
        .Register();
    return info;
}

// Registered by name so that a file can name these classes.
LARKSPUR_REGISTER_CLASS(TestReport);
LARKSPUR_REGISTER_CLASS(TestPage);
LARKSPUR_REGISTER_CLASS(TestView);
LARKSPUR_REGISTER_CLASS(TestMemo);
LARKSPUR_REGISTER_CLASS(TestDataSet);
