// The property grid's editors as a user meets them: colours by name and
// through the colour picker, fonts through the font picker, sets as check
// lists, lines in a text editor, events from the script's procedures. Every
// change goes to the saved file and comes back with undo.

#include "designertesting.h"

#include "reportfile/classregistry.h"
#include "reportfile/font.h"
#include "reportfile/memoview.h"
#include "reportpack/designer/colortext.h"
#include "reportpack/designer/propertyeditorkind.h"
#include "reportpack/designer/propertygridmodel.h"

#include <gtest/gtest.h>

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QUndoStack>

#include <functional>

namespace {

// Null when the object is missing or is not a memo view.
TfrxMemoView* memoOf(const DesignerFixture& fixture, const char* name)
{
    return dynamic_cast<TfrxMemoView*>(fixture.object(name));
}

// Matches a direct child's name in column 0 and returns the same row's column 1, which is the
// editable value cell. Deeper rows are not searched.
QModelIndex childRow(PropertyGridModel* model, const QModelIndex& parent, const QString& name)
{
    for (int row = 0; row < model->rowCount(parent); ++row) {
        if (model->index(row, 0, parent).data().toString() == name)
            return model->index(row, 1, parent);
    }
    return QModelIndex();
}

// Runs drive on the dialog named name once it is the modal one.
void whenDialogOpens(const QString& name, std::function<void(QDialog*)> drive)
{
    // The widget is cast without a check, so name must belong to a QDialog.
    whenModalOpens(name, [drive](QWidget* widget) { drive(static_cast<QDialog*>(widget)); });
}

void pressOk(QDialog* dialog)
{
    // Clicking the button box's OK runs whatever the dialog has connected to it. Dialogs without a
    // button box are accepted directly.
    if (auto* buttons = dialog->findChild<QDialogButtonBox*>())
        buttons->button(QDialogButtonBox::Ok)->click();
    else
        dialog->accept();
}

// Opens the editor of a row in the grid and clicks its "..." button; the
// dialog opens once the editor has closed.
void clickDialogButton(QTreeView* view, const QModelIndex& index)
{
    view->setCurrentIndex(index);
    // Opening the editor creates the delegate widget that holds the "..." button.
    view->edit(index);
    auto* button = view->findChild<QToolButton*>(QStringLiteral("PropertyDialogButton"));
    ASSERT_NE(button, nullptr);
    button->click();
    // Lets the queued dialog open, be driven by the armed callback and close before the caller
    // checks the results.
    QApplication::processEvents();
}

} // namespace

TEST(PropertyEditorKindTest, KindFollowsTheRegistryNotTheClass)
{
    DesignerFixture fixture;
    fixture.form->SetSelectedObjects({fixture.object("Memo1")});
    PropertyGridModel* model = fixture.form->propertyModel();
    const struct {
        const char* name;
        PropertyEditorKind kind;
    } cases[] = {
        {"Color", PropertyEditorKind::Color},
        {"HAlign", PropertyEditorKind::Choice},
        {"Font", PropertyEditorKind::Font},
        {"Text", PropertyEditorKind::Lines},
        {"OnBeforePrint", PropertyEditorKind::Event},
        {"Left", PropertyEditorKind::Line},
        {"Name", PropertyEditorKind::Line},
    };
    for (const auto& c : cases) {
        const QModelIndex index = model->findProperty(QLatin1String(c.name));
        ASSERT_TRUE(index.isValid()) << c.name;
        // Kinds are compared as ints because the role carries the enum as an int.
        EXPECT_EQ(index.data(PropertyGridModel::EditorRole).toInt(), int(c.kind)) << c.name;
    }
}

TEST(ColorTextTest, NamesAndHexadecimalBothWays)
{
    const struct {
        qint64 color;
        const char* text;
    } cases[] = {
        {536870911, "clNone"}, {16777215, "clWhite"}, {255, "clRed"}, {0xC0C0C0, "clSilver"},
        {-16777201, "clBtnFace"}, {0x123456, "$00123456"},
    };
    // Each pair is checked in both directions. A value with no name is written as $ followed by
    // eight zero-padded hex digits.
    for (const auto& c : cases) {
        EXPECT_EQ(reportColorText(c.color), QLatin1String(c.text)) << c.color;
        EXPECT_EQ(parseReportColorText(QLatin1String(c.text)), c.color) << c.text;
    }
    // An alias is accepted on input but formats as the single name clSilver, as the cases above
    // show.
    EXPECT_EQ(parseReportColorText(QStringLiteral("clLtGray")), 0xC0C0C0);
    // #RRGGBB input is turned into the $BBGGRR order, so red ends up in the low byte.
    EXPECT_EQ(parseReportColorText(QStringLiteral("#FF0000")), 255);
    EXPECT_FALSE(parseReportColorText(QStringLiteral("clNowhere")));
    // Unknown names and hex values wider than eight digits give an empty optional.
    EXPECT_FALSE(parseReportColorText(QStringLiteral("$1FFFFFFFF")));
}

TEST(PropertyColorTest, ShowsNamesWithSwatchesAndTakesNamesAndThePicker)
{
    DesignerFixture fixture;
    fixture.form->SetSelectedObjects({fixture.object("Memo1")});
    PropertyGridModel* model = fixture.form->propertyModel();
    const QModelIndex color = model->findProperty(QStringLiteral("Color"));
    EXPECT_EQ(color.data().toString(), QStringLiteral("clNone"));
    EXPECT_FALSE(color.data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_TRUE(color.data(PropertyGridModel::ChoicesRole).toStringList().contains(QStringLiteral("clWhite")));

    // A name chosen from the editor's list.
    auto* view = fixture.form->findChild<QTreeView*>(QStringLiteral("PropertyGrid"));
    view->setCurrentIndex(color);
    view->edit(color);
    auto* box = view->findChild<QComboBox*>(QStringLiteral("PropertyChoice"));
    ASSERT_NE(box, nullptr);
    const int yellow = box->findText(QStringLiteral("clYellow"));
    ASSERT_GE(yellow, 0);
    box->setCurrentIndex(yellow);
    // setCurrentIndex alone does not emit activated, which is the signal the editor commits on, so
    // it is emitted by hand.
    emit box->activated(yellow);
    // Yellow in $BBGGRR has full red and green and no blue.
    EXPECT_EQ(memoOf(fixture, "Memo1")->Color, 0x00FFFF);
    EXPECT_EQ(model->findProperty(QStringLiteral("Color")).data().toString(), QStringLiteral("clYellow"));

    // "Другой..." opens the colour picker; its colour is stored as $BBGGRR.
    view->edit(model->findProperty(QStringLiteral("Color")));
    // The combo box is looked up again after the new edit rather than reusing the earlier pointer.
    box = view->findChild<QComboBox*>(QStringLiteral("PropertyChoice"));
    ASSERT_NE(box, nullptr);
    whenDialogOpens(QStringLiteral("ColorDialog"), [](QDialog* dialog) {
        static_cast<QColorDialog*>(dialog)->setCurrentColor(QColor(0x12, 0x34, 0x56));
        dialog->accept();
    });
    // The last item in the list is the entry that opens the picker.
    const int other = box->count() - 1;
    box->setCurrentIndex(other);
    emit box->activated(other);
    QApplication::processEvents();
    // Red 0x12, green 0x34, blue 0x56 are stored in reverse order as 0x563412.
    EXPECT_EQ(memoOf(fixture, "Memo1")->Color, 0x563412);
    EXPECT_EQ(model->findProperty(QStringLiteral("Color")).data().toString(), QStringLiteral("$00563412"));
    // Text that is neither a colour name nor hex is refused and the colour is left alone.
    EXPECT_FALSE(model->setData(model->findProperty(QStringLiteral("Color")), QStringLiteral("no colour")));
    // One undo goes back to yellow, so the picker's colour was one step.
    fixture.form->undoStack()->undo();
    EXPECT_EQ(memoOf(fixture, "Memo1")->Color, 0x00FFFF);
}

TEST(PropertyFontTest, FontPickerWritesNameSizeStyleAndColorInOneStep)
{
    DesignerFixture fixture;
    fixture.form->SetSelectedObjects({fixture.object("Memo1"), fixture.object("Memo2")});
    PropertyGridModel* model = fixture.form->propertyModel();
    const QModelIndex font = model->findProperty(QStringLiteral("Font"));
    // Both selected memos share this font, so it is shown as one value.
    EXPECT_EQ(font.data().toString(), QStringLiteral("Arial, 10"));
    auto* view = fixture.form->findChild<QTreeView*>(QStringLiteral("PropertyGrid"));
    const int steps = fixture.form->undoStack()->count();
    // OK on the picker as it opens changes nothing: it starts on the font's own style.
    whenDialogOpens(QStringLiteral("FontEditor"), [](QDialog* dialog) { pressOk(dialog); });
    clickDialogButton(view, font);
    // Accepting an unchanged font pushes no undo step and keeps style 0.
    EXPECT_EQ(fixture.form->undoStack()->count(), steps);
    EXPECT_EQ(memoOf(fixture, "Memo1")->Font().Style, 0);
    whenDialogOpens(QStringLiteral("FontEditor"), [](QDialog* dialog) {
        auto* picker = dialog->findChild<QFontDialog*>(QStringLiteral("FontPicker"));
        // A new font: the picker's own carries its style's name, which wins over bold and italic.
        QFont chosen(picker->currentFont().family());
        chosen.setPointSize(14);
        chosen.setBold(true);
        chosen.setItalic(true);
        picker->setCurrentFont(chosen);
        // The colour dialog's callback is armed before FontColor is clicked, because the click
        // blocks in the colour dialog's exec. OK on the font editor is queued so that it runs
        // after that exec has returned to the font editor's own loop.
        whenDialogOpens(QStringLiteral("ColorDialog"), [dialog](QDialog* colors) {
            static_cast<QColorDialog*>(colors)->setCurrentColor(Qt::red);
            colors->accept();
            QTimer::singleShot(0, dialog, [dialog] { pressOk(dialog); });
        });
        dialog->findChild<QPushButton*>(QStringLiteral("FontColor"))->click();
    });
    clickDialogButton(view, model->findProperty(QStringLiteral("Font")));
    for (const char* name : {"Memo1", "Memo2"}) {
        const auto* memo = dynamic_cast<TfrxMemoView*>(fixture.object(name));
        EXPECT_EQ(memo->Font().Name, QStringLiteral("Arial")) << name; // the stand-in family keeps the report's name
        EXPECT_EQ(memo->Font().Size(), 14) << name;
        EXPECT_EQ(memo->Font().Style, 3) << name;
        // Qt::red in $BBGGRR has red in the low byte.
        EXPECT_EQ(memo->Font().Color, 255) << name;
    }
    // Both memos and all four font attributes change in a single undo step.
    EXPECT_EQ(fixture.form->undoStack()->count(), steps + 1);
    fixture.form->undoStack()->undo();
    EXPECT_EQ(dynamic_cast<TfrxMemoView*>(fixture.object("Memo1"))->Font().Size(), 10);
    EXPECT_EQ(dynamic_cast<TfrxMemoView*>(fixture.object("Memo2"))->Font().Style, 0);
}

TEST(PropertySetTest, CheckListTicksMembersAndCancelChangesNothing)
{
    DesignerFixture fixture;
    fixture.form->SetSelectedObjects({fixture.object("Memo1")});
    PropertyGridModel* model = fixture.form->propertyModel();
    auto* view = fixture.form->findChild<QTreeView*>(QStringLiteral("PropertyGrid"));
    const QModelIndex frame = model->findProperty(QStringLiteral("Frame"), 0);
    // Frame is expanded so that its child rows, including Typ, can be found and edited.
    view->expand(frame);
    const QModelIndex typ = childRow(model, frame, QStringLiteral("Typ"));
    ASSERT_TRUE(typ.isValid());
    EXPECT_EQ(typ.data(PropertyGridModel::EditorRole).toInt(), int(PropertyEditorKind::Set));

    whenDialogOpens(QStringLiteral("SetEditor"), [](QDialog* dialog) { dialog->reject(); });
    clickDialogButton(view, typ);
    // Rejecting the set editor leaves the report unmodified.
    EXPECT_FALSE(fixture.form->Modified());

    whenDialogOpens(QStringLiteral("SetEditor"), [](QDialog* dialog) {
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("Members"));
        list->findItems(QStringLiteral("ftLeft"), Qt::MatchExactly).first()->setCheckState(Qt::Checked);
        list->findItems(QStringLiteral("ftBottom"), Qt::MatchExactly).first()->setCheckState(Qt::Checked);
        pressOk(dialog);
    });
    // The Typ index is looked up again from Frame rather than reusing typ.
    clickDialogButton(view, childRow(model, model->findProperty(QStringLiteral("Frame"), 0), QStringLiteral("Typ")));
    // Each ticked member adds its flag to the set.
    EXPECT_EQ(dynamic_cast<TfrxMemoView*>(fixture.object("Memo1"))->Frame.Typ, TfrxFrame::ftLeft | TfrxFrame::ftBottom);
}

TEST(PropertyLinesTest, TextEditorKeepsLinesAsTheReportDoes)
{
    DesignerFixture fixture;
    fixture.form->SetSelectedObjects({fixture.object("Memo1")});
    PropertyGridModel* model = fixture.form->propertyModel();
    auto* view = fixture.form->findChild<QTreeView*>(QStringLiteral("PropertyGrid"));
    QString shown;
    // shown records what the editor displayed when it opened.
    whenDialogOpens(QStringLiteral("LinesEditor"), [&shown](QDialog* dialog) {
        auto* edit = dialog->findChild<QPlainTextEdit*>(QStringLiteral("Lines"));
        shown = edit->toPlainText();
        edit->setPlainText(QStringLiteral("first\nsecond"));
        pressOk(dialog);
    });
    clickDialogButton(view, model->findProperty(QStringLiteral("Text")));
    // The editor shows the lines without the report's trailing line break.
    EXPECT_EQ(shown, QStringLiteral("Hello"));
    const TfrxComponent* memo = fixture.object("Memo1");
    // Stored with CRLF after each line; the grid's ValueRole returns LF between lines and no
    // trailing break.
    EXPECT_EQ(memo->classInfo().ObjectText(*memo), QStringLiteral("first\r\nsecond\r\n"));
    EXPECT_EQ(model->findProperty(QStringLiteral("Text")).data(PropertyGridModel::ValueRole).toString(),
        QStringLiteral("first\nsecond"));
}

TEST(PropertyEventTest, EventsOfferTheScriptsProcedures)
{
    DesignerFixture fixture;
    // A script with one procedure, one function and a main block.
    fixture.report->ScriptText.SetText(QStringLiteral(
        "procedure Memo1OnBeforePrint(Sender: TfrxComponent);\r\nbegin\r\nend;\r\n\r\n"
        "function Twice(X: Integer): Integer;\r\nbegin\r\n  Result := X * 2;\r\nend;\r\n\r\nbegin\r\nend."));
    fixture.form->SetSelectedObjects({fixture.object("Memo1")});
    PropertyGridModel* model = fixture.form->propertyModel();
    const QModelIndex event = model->findProperty(QStringLiteral("OnBeforePrint"));
    // Both the procedure and the function are offered, in the order they appear in the script.
    EXPECT_EQ(event.data(PropertyGridModel::ChoicesRole).toStringList(),
        (QStringList{QStringLiteral("Memo1OnBeforePrint"), QStringLiteral("Twice")}));
    auto* view = fixture.form->findChild<QTreeView*>(QStringLiteral("PropertyGrid"));
    view->setCurrentIndex(event);
    view->edit(event);
    auto* box = view->findChild<QComboBox*>(QStringLiteral("PropertyChoice"));
    ASSERT_NE(box, nullptr);
    // Item 0 is empty, for no handler, so index 1 is the first script routine.
    EXPECT_EQ(box->itemText(0), QString()); // no handler
    box->setCurrentIndex(1);
    emit box->activated(1);
    EXPECT_EQ(model->findProperty(QStringLiteral("OnBeforePrint")).data().toString(), QStringLiteral("Memo1OnBeforePrint"));
    // A script that does not parse offers nothing rather than a guess.
    fixture.report->ScriptText.SetText(QStringLiteral("procedure ("));
    // Choices are read from ScriptText again, so replacing it with unparsable text empties the
    // list.
    EXPECT_TRUE(model->findProperty(QStringLiteral("OnBeforePrint")).data(PropertyGridModel::ChoicesRole).toStringList().isEmpty());
}
