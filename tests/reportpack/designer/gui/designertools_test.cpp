// The designer's tools beyond selecting and moving: rulers and guides on
// the canvas, the align and size tools, the variables editor, the text
// editor with expression insertion and the script page's check.

#include "designertesting.h"

#include "reportfile/classregistry.h"
#include "reportfile/dataset.h"
#include "reportfile/reportpage.h"
#include "reportfile/reportcollections.h"
#include "reportpack/designer/alignment.h"
#include "reportpack/designer/datatreemodel.h"
#include "reportpack/designer/designdocument.h"
#include "reportpack/designer/designruler.h"
#include "reportpack/designer/scripteditor.h"
#include "reportpack/designer/scriptoutline.h"
#include "reportpack/designer/texteditordialog.h"
#include "reportpack/designer/variableseditor.h"
#include "reportpack/render/pageviews.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>
#include <QTreeView>
#include <QUndoStack>

#include <functional>

namespace {

// The object's own stored fields, not its place on the sheet as sheetBounds gives it.
QRectF boundsOf(const TfrxReportComponent* object)
{
    return QRectF(object->Left, object->Top, object->Width, object->Height);
}

// Depth-first search of column 0. Each row is checked before its children, and the first exact
// text match wins. An invalid index means there was no match.
QModelIndex findEntry(const QAbstractItemModel* model, const QString& text, const QModelIndex& parent = QModelIndex())
{
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (index.data().toString() == text)
            return index;
        const QModelIndex inside = findEntry(model, text, index);
        if (inside.isValid())
            return inside;
    }
    return QModelIndex();
}

} // namespace

TEST(DesignerLayoutTest, CanvasKeepsTheCentralSpaceAt1280x900)
{
    DesignerFixture fixture;
    fixture.form->resize(1280, 900);
    // Lets the layout apply the new size before the scroll area is measured.
    QApplication::processEvents();
    // The canvas sits in the scroll area's viewport, so the scroll area is two parents up.
    auto* scroll = fixture.canvas()->parentWidget()->parentWidget();
    ASSERT_NE(qobject_cast<QScrollArea*>(scroll), nullptr);
    EXPECT_TRUE(scroll->isVisible());
    // Most of an A4 page's width at 100 % is in view.
    EXPECT_GE(scroll->width(), 640) << scroll->width();
    EXPECT_GE(scroll->height(), 480) << scroll->height();
}

TEST(DesignerRulerTest, RulersCountCentimetresFromTheMarginsAndFollowZoom)
{
    DesignerFixture fixture;
    auto* horizontal = fixture.form->findChild<DesignRuler*>(QStringLiteral("HorizontalRuler"));
    auto* vertical = fixture.form->findChild<DesignRuler*>(QStringLiteral("VerticalRuler"));
    ASSERT_NE(horizontal, nullptr);
    ASSERT_NE(vertical, nullptr);
    QApplication::processEvents();
    // One centimetre in report units, used to measure how far apart two ruler ticks are.
    const double centimetre = reportUnitsPerMillimetre * 10;
    // Zero sits over the printable area's corner.
    const QPointF corner = fixture.canvas()->toWidget(printableArea(*dynamic_cast<TfrxReportPage*>(fixture.form->Page())).topLeft());
    const QPointF cornerGlobal = fixture.canvas()->mapToGlobal(corner);
    EXPECT_NEAR(horizontal->mapToGlobal(QPointF(horizontal->toRuler(0), 0)).x(), cornerGlobal.x(), 0.5);
    EXPECT_NEAR(vertical->mapToGlobal(QPointF(0, vertical->toRuler(0))).y(), cornerGlobal.y(), 0.5);
    // Ruler pixels per centimetre at the starting zoom; doubling the zoom must double this
    // distance, within 0.01.
    const double atOne = horizontal->toRuler(centimetre) - horizontal->toRuler(0);
    fixture.canvas()->setZoom(2);
    QApplication::processEvents();
    EXPECT_NEAR(horizontal->toRuler(centimetre) - horizontal->toRuler(0), 2 * atOne, 0.01);
    // The ruler paints without a page too (the script tab).
    fixture.form->findChild<QTabBar*>(QStringLiteral("PageTabs"))->setCurrentIndex(0);
    EXPECT_EQ(fixture.form->Page(), nullptr);
    horizontal->grab();
}

TEST(DesignerGuideTest, DraggingNearANeighboursEdgeSnapsToItAndShowsAGuide)
{
    DesignerFixture fixture;
    DesignCanvas* canvas = fixture.canvas();
    TfrxReportComponent* memo1 = fixture.object("Memo1");
    TfrxReportComponent* memo2 = fixture.object("Memo2");
    // Memo1 dragged down under Memo2, its left edge 2 units short of Memo2's.
    const QPointF from = fixture.centreOf("Memo1");
    // The shift is in sheet units, scaled by the zoom into widget pixels. With Memo1 at 10 and
    // Memo2 at 200, dx = 200 - 10 - 2 = 188, so Memo1's left would land on 198 and snaps to 200.
    const QPointF shift = QPointF(memo2->Left - memo1->Left - 2, 40) * canvas->zoom();
    sendMouse(canvas, QEvent::MouseButtonPress, from);
    sendMouse(canvas, QEvent::MouseMove, from + shift / 2);
    sendMouse(canvas, QEvent::MouseMove, from + shift);
    // Guides are checked while the button is still held, before the release clears them.
    ASSERT_FALSE(canvas->guides().isEmpty());
    const double edge = sheetBounds(*memo2).left();
    bool vertical = false;
    for (const QLineF& guide : canvas->guides())
        vertical = vertical || (guide.x1() == guide.x2() && qAbs(guide.x1() - edge) < 1e-6);
    EXPECT_TRUE(vertical);
    sendMouse(canvas, QEvent::MouseButtonRelease, from + shift);
    EXPECT_DOUBLE_EQ(memo1->Left, memo2->Left);
    EXPECT_TRUE(canvas->guides().isEmpty());
    // With Alt held nothing snaps.
    fixture.form->undoStack()->undo();
    sendMouse(canvas, QEvent::MouseButtonPress, from, Qt::AltModifier);
    sendMouse(canvas, QEvent::MouseMove, from + shift, Qt::AltModifier);
    EXPECT_TRUE(canvas->guides().isEmpty());
    sendMouse(canvas, QEvent::MouseButtonRelease, from + shift, Qt::AltModifier);
    // Without snapping Memo1 keeps the unsnapped 198, two units short of Memo2.
    EXPECT_NEAR(memo1->Left, memo2->Left - 2, 1e-6);
}

TEST(DesignerGuideTest, ResizingNearANeighboursEdgeStopsOnIt)
{
    DesignerFixture fixture;
    DesignCanvas* canvas = fixture.canvas();
    TfrxReportComponent* memo1 = fixture.object("Memo1");
    fixture.form->SetSelectedObjects({memo1});
    // The right edge dragged to 2 units short of Memo2's left edge.
    const QRectF bounds = sheetBounds(*memo1);
    // The grab point is the middle of Memo1's right edge, in widget coordinates.
    const QPointF handle = canvas->toWidget(QPointF(bounds.right(), bounds.center().y()));
    // With Memo1 at 10..110 and Memo2 at 200: 200 - 2 - 100 - 10 = 88, so the right edge is
    // dragged from 110 to 198 and stops on 200.
    const QPointF to = handle + QPointF(fixture.object("Memo2")->Left - 2 - bounds.width() - memo1->Left, 0) * canvas->zoom();
    sendMouse(canvas, QEvent::MouseButtonPress, handle);
    sendMouse(canvas, QEvent::MouseMove, to);
    // Exactly one guide: the vertical one at Memo2's left edge.
    EXPECT_EQ(canvas->guides().size(), 1);
    sendMouse(canvas, QEvent::MouseButtonRelease, to);
    EXPECT_DOUBLE_EQ(memo1->Left + memo1->Width, fixture.object("Memo2")->Left);
    // Resizing from the right edge leaves the left edge at 10.
    EXPECT_EQ(memo1->Left, 10);
}

TEST(DesignerAlignTest, ToolsAlignAndSizeToTheFirstSelectedAndUndoInOneStep)
{
    DesignerFixture fixture;
    TfrxReportComponent* memo1 = fixture.object("Memo1");
    TfrxReportComponent* memo2 = fixture.object("Memo2");
    // Memo2 becomes 200,25 with size 60x30, so it differs from Memo1 (10,10 with size 100x20) in
    // every field and each tool visibly moves or resizes it.
    memo2->Top = 25;
    memo2->Height = 30;
    memo2->Width = 60;
    // Worked case: AlignRightCmd puts Memo2's right edge on Memo1's right edge at 110, so Left =
    // 110 - 60 = 50. AlignMiddleCmd centres it on 20, so Top = 20 - 15 = 5.
    const struct {
        const char* action;
        QRectF expected; // Memo2 after the tool, Memo1 first
    } cases[] = {
        {"AlignLeftCmd", QRectF(10, 25, 60, 30)},
        {"AlignRightCmd", QRectF(50, 25, 60, 30)},
        {"AlignTopCmd", QRectF(200, 10, 60, 30)},
        {"AlignBottomCmd", QRectF(200, 0, 60, 30)},
        {"AlignCenterCmd", QRectF(30, 25, 60, 30)},
        {"AlignMiddleCmd", QRectF(200, 5, 60, 30)},
        {"SameWidthCmd", QRectF(200, 25, 100, 30)},
        {"SameHeightCmd", QRectF(200, 25, 60, 20)},
    };
    for (const auto& c : cases) {
        // Memo1 is listed first, so it is the reference that stays put.
        fixture.form->SetSelectedObjects({memo1, memo2});
        auto* action = fixture.form->findChild<QAction*>(QLatin1String(c.action));
        ASSERT_NE(action, nullptr) << c.action;
        ASSERT_TRUE(action->isEnabled()) << c.action;
        const QRectF first = boundsOf(memo1);
        const QRectF before = boundsOf(memo2);
        action->trigger();
        EXPECT_EQ(boundsOf(memo2), c.expected) << c.action;
        EXPECT_EQ(boundsOf(memo1), first) << c.action;
        // A single undo must restore Memo2 exactly, which shows each tool is one undo step. It
        // also lets every case start from the same bounds.
        fixture.form->undoStack()->undo();
        EXPECT_EQ(boundsOf(memo2), before) << c.action;
    }
    // One object: nothing to align to.
    fixture.form->SetSelectedObjects({memo1});
    EXPECT_FALSE(fixture.form->findChild<QAction*>(QStringLiteral("AlignLeftCmd"))->isEnabled());
}

TEST(DesignerAlignTest, SpacingEvenlyKeepsTheOutermostAndEvensTheGaps)
{
    // No designer window: alignChanges works directly on the report's components.
    TfrxReport report;
    report.LoadFromFile(QStringLiteral(LARKSPUR_TEST_DATA "/reportpack/designer/gui/small.fr3"));
    auto* memo1 = dynamic_cast<TfrxReportComponent*>(report.FindObject(QStringLiteral("Memo1")));
    auto* memo2 = dynamic_cast<TfrxReportComponent*>(report.FindObject(QStringLiteral("Memo2")));
    auto* line = dynamic_cast<TfrxReportComponent*>(report.FindObject(QStringLiteral("Line1")));
    // Memo1 10..110, Memo2 200..300; the line (another band) 0..300 on the sheet's margin.
    line->Left = 500;
    line->Width = 40;
    // The objects are passed out of order, yet the outermost ones by position (Memo1 and the line)
    // stay in place and only Memo2 gets a change.
    const QList<SetBoundsCommand::Change> changes = alignChanges(AlignOperation::SpaceHorizontally, {memo2, line, memo1});
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.first().object, memo2);
    // Span 10..540 holds 100 + 100 + 40: gaps of 145.
    EXPECT_NEAR(changes.first().after.left(), 255, 1e-9);
    // With only two objects there is no inner object to move, so no changes are produced.
    EXPECT_TRUE(alignChanges(AlignOperation::SpaceHorizontally, {memo1, memo2}).isEmpty());
}

TEST(DesignerVariablesTest, EditorAddsCategoriesAndVariablesAndUndoRestoresTheList)
{
    DesignerFixture fixture;
    // Armed before the trigger, which blocks in the editor's exec until accept().
    whenModalOpens(QStringLiteral("VariablesEditor"), [](QWidget* widget) {
        auto* editor = static_cast<VariablesEditor*>(widget);
        editor->findChild<QPushButton*>(QStringLiteral("AddCategory"))->click();
        // Each Add button makes its new row current, so the current row is where the name and
        // value go.
        editor->table()->item(editor->table()->currentRow(), 0)->setText(QStringLiteral("Veltra"));
        editor->findChild<QPushButton*>(QStringLiteral("AddVariable"))->click();
        editor->table()->item(editor->table()->currentRow(), 0)->setText(QStringLiteral("VeltraCountry"));
        editor->table()->item(editor->table()->currentRow(), 1)->setText(QStringLiteral("5"));
        editor->accept();
    });
    fixture.form->findChild<QAction*>(QStringLiteral("VariablesCmd"))->trigger();
    const TfrxVariables& variables = fixture.report->Variables;
    ASSERT_EQ(variables.Count(), 2);
    // The category is stored in the report's list with a leading space in front of its name.
    EXPECT_EQ(variables.Items(0)->Name, QStringLiteral(" Veltra"));
    EXPECT_EQ(variables.Items(1)->Name, QStringLiteral("VeltraCountry"));
    EXPECT_EQ(variables.Items(1)->Value.toString(), QStringLiteral("5"));
    EXPECT_TRUE(fixture.form->Modified());
    // The data tree shows the new variable.
    auto* dataTree = fixture.form->findChild<QTreeView*>(QStringLiteral("DataTree"));
    EXPECT_TRUE(findEntry(dataTree->model(), QStringLiteral("VeltraCountry")).isValid());
    // One undo removes both the category and the variable, so the whole dialog's result is a
    // single step.
    fixture.form->undoStack()->undo();
    EXPECT_EQ(variables.Count(), 0);

    // Cancel changes nothing.
    whenModalOpens(QStringLiteral("VariablesEditor"), [](QWidget* widget) {
        widget->findChild<QPushButton*>(QStringLiteral("AddCategory"))->click();
        static_cast<QDialog*>(widget)->reject();
    });
    // Cancelling after adding a category must push no undo step.
    const int steps = fixture.form->undoStack()->count();
    fixture.form->EditVariables();
    EXPECT_EQ(fixture.form->undoStack()->count(), steps);
}

TEST(DesignerTextEditorTest, DoubleClickInsertsFieldsVariablesAndFunctionsAtTheCursor)
{
    // The data set outlives the report that lists it.
    auto dataSet = std::make_unique<TfrxUserDataSet>();
    // Declared after dataSet, so the fixture and its report are destroyed first.
    DesignerFixture fixture;
    TfrxUserDataSet* user = dataSet.get();
    user->SetUserName(QStringLiteral("Invoice"));
    // The field list is CRLF-separated lines, giving the two fields Number and Total.
    user->Fields.SetText(QStringLiteral("Number\r\nTotal"));
    fixture.report->DataSets.Add(user);
    TextEditorDialog dialog(*fixture.report, QStringLiteral("No. "));
    // The cursor goes to the end of "No. " so that insertions append there.
    dialog.editor()->moveCursor(QTextCursor::End);
    const QAbstractItemModel* model = dialog.expressions()->model();
    // A field inserts the data set's user name and the quoted field name in brackets.
    dialog.insertExpression(findEntry(model, QStringLiteral("Number")));
    EXPECT_EQ(dialog.text(), QStringLiteral("No. [Invoice.\"Number\"]"));
    // A function entry inserts its name with empty parentheses; the parameter name Value in the
    // entry is not copied.
    dialog.insertExpression(findEntry(model, QStringLiteral("IntToStr(Value)")));
    EXPECT_EQ(dialog.text(), QStringLiteral("No. [Invoice.\"Number\"][IntToStr()]"));
    // The cursor waits between the parentheses.
    dialog.editor()->insertPlainText(QStringLiteral("1"));
    EXPECT_EQ(dialog.text(), QStringLiteral("No. [Invoice.\"Number\"][IntToStr(1)]"));
    dialog.insertExpression(findEntry(model, QStringLiteral("Функции"))); // a heading inserts nothing
    EXPECT_EQ(dialog.text(), QStringLiteral("No. [Invoice.\"Number\"][IntToStr(1)]"));

    // Through the window: a double click on a text object opens the editor.
    whenModalOpens(QStringLiteral("TextEditor"), [](QWidget* widget) {
        auto* editor = static_cast<TextEditorDialog*>(widget);
        editor->editor()->setPlainText(QStringLiteral("Page "));
        editor->editor()->moveCursor(QTextCursor::End);
        editor->insertExpression(findEntry(editor->expressions()->model(), QStringLiteral("Page#")));
        editor->accept();
    });
    // The double click opens the text editor modally; the armed callback fills it in and accepts
    // it.
    sendMouse(fixture.canvas(), QEvent::MouseButtonDblClick, fixture.centreOf("Memo1"));
    const TfrxComponent* memo = fixture.object("Memo1");
    // The object text ends every line with CRLF, including the last one.
    EXPECT_EQ(memo->classInfo().ObjectText(*memo), QStringLiteral("Page [Page#]\r\n"));
}

TEST(ScriptCheckTest, ErrorsComeWithLineAndColumnAndPutTheCursorThere)
{
    // An empty optional means the script has no problem; empty text counts as valid.
    EXPECT_FALSE(checkScript(QStringLiteral("begin\r\nend."), QStringLiteral("PascalScript")));
    EXPECT_FALSE(checkScript(QString(), QStringLiteral("PascalScript")));
    const std::optional<ScriptProblem> problem =
        checkScript(QStringLiteral("begin\n  x := ;\nend."), QStringLiteral("PascalScript"));
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->line, 2);
    EXPECT_GT(problem->column, 1);
    EXPECT_FALSE(problem->message.isEmpty());

    DesignerFixture fixture;
    ScriptEditor* editor = fixture.form->scriptEditor();
    editor->setPlainText(QStringLiteral("begin\n  x := ;\nend."));
    QString message;
    // message is captured by reference; drive runs inside CheckScript's blocking call, while
    // message is still in scope.
    whenModalOpens(QStringLiteral("ScriptErrorMessage"), [&message](QWidget* widget) {
        message = static_cast<QMessageBox*>(widget)->text();
        static_cast<QMessageBox*>(widget)->accept();
    });
    EXPECT_FALSE(fixture.form->CheckScript());
    EXPECT_TRUE(message.startsWith(QStringLiteral("Ошибка в строке 2, позиция"))) << message.toStdString();
    EXPECT_EQ(editor->textCursor().blockNumber(), 1);
    EXPECT_EQ(editor->textCursor().positionInBlock(), problem->column - 1);
    editor->setPlainText(QStringLiteral("begin\nend."));
    EXPECT_TRUE(fixture.form->CheckScript());
    // Line numbers have their margin.
    auto* numbers = editor->findChild<QWidget*>(QStringLiteral("LineNumbers"));
    ASSERT_NE(numbers, nullptr);
    EXPECT_GT(numbers->width(), 0);
}

TEST(ScriptPageTest, EditsReachTheReportAndUndoShowsInTheEditor)
{
    DesignerFixture fixture;
    auto* tabs = fixture.form->findChild<QTabBar*>(QStringLiteral("PageTabs"));
    tabs->setCurrentIndex(0);
    ScriptEditor* editor = fixture.form->scriptEditor();
    // The editor shows the report's script with LF line ends, including its empty middle line.
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("begin\n\nend.\n"));
    // Leaving the tab without a change changes nothing.
    tabs->setCurrentIndex(2);
    EXPECT_FALSE(fixture.form->Modified());
    // Joining two lines is a change too.
    tabs->setCurrentIndex(0);
    editor->setPlainText(QStringLiteral("begin\nend."));
    tabs->setCurrentIndex(2);
    EXPECT_TRUE(fixture.form->Modified());
    // The report stores the text with CRLF after every line, including a trailing one.
    EXPECT_EQ(fixture.report->ScriptText.Text(), QStringLiteral("begin\r\nend.\r\n"));
    // Undo restores both the editor text and the unmodified state.
    fixture.form->undoStack()->undo();
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("begin\n\nend.\n"));
    EXPECT_FALSE(fixture.form->Modified());
}
