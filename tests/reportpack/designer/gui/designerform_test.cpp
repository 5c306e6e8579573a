// The designer window driven as a user drives it: selecting, moving and
// resizing with mouse and keys, undo and redo, the property grid, the
// clipboard between two windows, a field dropped from the data tree, and
// saving.

#include "designertesting.h"

#include "reportfile/classregistry.h"
#include "reportfile/memoview.h"
#include "reportfile/reportpage.h"
#include "reportpack/designer/datatreemodel.h"
#include "reportpack/designer/designdocument.h"
#include "reportpack/designer/propertygridmodel.h"
#include "reportpack/designer/reporttreemodel.h"
#include "reportpack/designer/wizardcollection.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMessageBox>
#include <QTimer>
#include <QMimeData>
#include <QTabBar>
#include <QTemporaryDir>
#include <QUndoStack>

namespace {

// The component's geometry as one rectangle, so before and after states compare in a single
// expression.
QRectF boundsOf(const TfrxReportComponent* object)
{
    return QRectF(object->Left, object->Top, object->Width, object->Height);
}

// Saves the report to a temporary file and returns its bytes, so two report states can be compared
// byte for byte. The directory and the file vanish when the function returns.
QByteArray templateBytes(TfrxReport& report)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.fr3"));
    report.SaveToFile(path);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

TEST(DesignerOpenTest, ShowsScriptDataReportAndDialogTabsAndTheFirstReportPage)
{
    DesignerFixture fixture;
    const auto* tabs = fixture.form->findChild<QTabBar*>(QStringLiteral("PageTabs"));
    ASSERT_NE(tabs, nullptr);
    // The tabs come in a fixed order: script, data, then the report page, then the dialog page.
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Код"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Данные"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Page1"));
    EXPECT_EQ(tabs->tabText(3), QStringLiteral("Dialog1"));
    EXPECT_EQ(fixture.form->Page(), fixture.report->FindObject(QStringLiteral("Page1")));
    EXPECT_FALSE(fixture.form->Modified());
    // The page is drawn: the canvas holds the whole sheet.
    EXPECT_GT(fixture.canvas()->width(), 790);
}

// A wizard locks the designer, adds pages behind its back and reloads them:
// the tabs and the report tree both show the new page.
TEST(DesignerOpenTest, PagesAddedWhileLockedShowInTheTabsAndTheReportTree)
{
    DesignerFixture fixture;
    auto* tree = fixture.form->findChild<ReportTreeModel*>();
    ASSERT_NE(tree, nullptr);
    fixture.form->Lock();
    int resets = 0;
    // Connected only after Lock, so only resets caused by ReloadPages are counted.
    QObject::connect(tree, &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    auto* added = fixture.report->CreateChild<TfrxReportPage>();
    added->SetName(QStringLiteral("Imported"));
    // The index passed is that of the last page, the one just created.
    fixture.form->ReloadPages(static_cast<int>(fixture.report->Pages().size()) - 1);
    EXPECT_GE(resets, 1);
    // Each of the report's objects is a root row of the tree, with the new page in the last row.
    EXPECT_EQ(tree->rowCount(), fixture.report->ObjectCount());
    EXPECT_EQ(tree->objectAt(tree->index(tree->rowCount() - 1, 0)), added);
    const auto* tabs = fixture.form->findChild<QTabBar*>(QStringLiteral("PageTabs"));
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(tabs->count() - 1), QStringLiteral("Imported"));
}

TEST(DesignerSelectionTest, ClickShiftClickAndRubberBandSelect)
{
    DesignerFixture fixture;
    DesignCanvas* canvas = fixture.canvas();
    click(canvas, fixture.centreOf("Memo1"));
    EXPECT_EQ(fixture.form->SelectedObjects(), QList<TfrxComponent*>{fixture.object("Memo1")});
    // Shift adds to the selection instead of replacing it.
    click(canvas, fixture.centreOf("Memo2"), Qt::ShiftModifier);
    EXPECT_EQ(fixture.form->SelectedObjects().size(), 2);
    // A click on the band selects the band; on the paper outside, nothing.
    click(canvas, canvas->toWidget(sheetBounds(*fixture.object("ReportTitle1")).bottomRight() - QPointF(5, 5)));
    EXPECT_EQ(fixture.form->SelectedObjects(), QList<TfrxComponent*>{fixture.object("ReportTitle1")});
    click(canvas, canvas->toWidget(QPointF(5, 5)));
    EXPECT_TRUE(fixture.form->SelectedObjects().isEmpty());
    // A rubber band from the paper's corner over both texts takes both, not the band.
    drag(canvas, canvas->toWidget(QPointF(5, 5)), fixture.centreOf("Memo2"));
    EXPECT_EQ(fixture.form->SelectedObjects().size(), 2);
    EXPECT_FALSE(fixture.form->SelectedObjects().contains(fixture.object("ReportTitle1")));
}

// The memo is dragged without a prior click, so pressing directly on an unselected object must
// start the move.
TEST(DesignerMoveTest, DragSnapsToTheGridAndUndoRedoRestoreIt)
{
    DesignerFixture fixture;
    DesignCanvas* canvas = fixture.canvas();
    TfrxReportComponent* memo = fixture.object("Memo1");
    const QRectF before = boundsOf(memo);
    const QPointF from = fixture.centreOf("Memo1");
    // The offset is in sheet units and is scaled by zoom to widget pixels.
    drag(canvas, from, from + QPointF(30, 9) * canvas->zoom());
    const double step = DesignCanvas::gridStep();
    // Adding 1e-6 before fmod keeps a Left a hair below a grid multiple from giving a remainder
    // near step instead of near 0.
    EXPECT_NEAR(std::fmod(memo->Left + 1e-6, step), 0, 1e-4);
    EXPECT_GT(memo->Left, before.left());
    EXPECT_EQ(memo->Width, before.width());
    EXPECT_TRUE(fixture.form->Modified());
    fixture.form->undoStack()->undo();
    EXPECT_EQ(boundsOf(memo), before);
    // Undoing back to the clean state must clear the modified flag as well as restore the bounds.
    EXPECT_FALSE(fixture.form->Modified());
    fixture.form->undoStack()->redo();
    EXPECT_NE(boundsOf(memo), before);
}

TEST(DesignerMoveTest, HandleResizesAndKeysMoveAndResize)
{
    DesignerFixture fixture;
    DesignCanvas* canvas = fixture.canvas();
    TfrxReportComponent* memo = fixture.object("Memo1");
    click(canvas, fixture.centreOf("Memo1"));
    const QPointF corner = canvas->toWidget(sheetBounds(*memo).bottomRight());
    // Dragging the bottom-right handle only grows Width and Height; Left must stay where it was.
    drag(canvas, corner, corner + QPointF(30, 15) * canvas->zoom());
    EXPECT_EQ(memo->Left, 10);
    EXPECT_GT(memo->Width, 100);
    EXPECT_GT(memo->Height, 20);

    struct KeyCase {
        int key;
        Qt::KeyboardModifiers modifiers;
        QRectF change;
    };
    // Plain arrows move the object by one unit, and Shift with an arrow resizes it by one unit.
    const KeyCase cases[] = {
        {Qt::Key_Right, Qt::NoModifier, QRectF(1, 0, 0, 0)},
        {Qt::Key_Up, Qt::NoModifier, QRectF(0, -1, 0, 0)},
        {Qt::Key_Right, Qt::ShiftModifier, QRectF(0, 0, 1, 0)},
        {Qt::Key_Down, Qt::ShiftModifier, QRectF(0, 0, 0, 1)},
    };
    for (const KeyCase& c : cases) {
        const QRectF start = boundsOf(memo);
        pressKey(canvas, c.key, c.modifiers);
        const QRectF after = boundsOf(memo);
        EXPECT_EQ(after.left() - start.left(), c.change.left()) << c.key;
        EXPECT_EQ(after.top() - start.top(), c.change.top()) << c.key;
        EXPECT_EQ(after.width() - start.width(), c.change.width()) << c.key;
        EXPECT_EQ(after.height() - start.height(), c.change.height()) << c.key;
    }
    // One resize drag plus four key presses: each key press is its own undo entry, and the
    // selecting click adds none.
    EXPECT_EQ(fixture.form->undoStack()->count(), 5);
}

TEST(DesignerPropertyGridTest, ShowsSharedPropertiesAndEditsEndUpInTheSavedFile)
{
    DesignerFixture fixture;
    // With two classes selected, only the properties they share are listed, so Left shows while
    // HAlign and Text, which a line lacks, do not.
    fixture.form->SetSelectedObjects({fixture.object("Memo1"), fixture.object("Line1")});
    PropertyGridModel* model = fixture.form->propertyModel();
    EXPECT_TRUE(model->findProperty(QStringLiteral("Left")).isValid());
    EXPECT_FALSE(model->findProperty(QStringLiteral("HAlign")).isValid()); // a line has none
    EXPECT_FALSE(model->findProperty(QStringLiteral("Text")).isValid());

    fixture.form->SetSelectedObjects({fixture.object("Memo1")});
    EXPECT_EQ(model->findProperty(QStringLiteral("Text")).data().toString(), QStringLiteral("Hello"));
    const QModelIndex halign = model->findProperty(QStringLiteral("HAlign"));
    // An enum property offers its value names through ChoicesRole.
    EXPECT_TRUE(model->data(halign, PropertyGridModel::ChoicesRole).toStringList().contains(QStringLiteral("haCenter")));
    EXPECT_TRUE(model->setData(halign, QStringLiteral("haCenter")));
    // "37,5" uses a comma separator and must be stored as 37.5.
    EXPECT_TRUE(model->setData(model->findProperty(QStringLiteral("Left")), QStringLiteral("37,5")));
    EXPECT_TRUE(model->setData(model->findProperty(QStringLiteral("Text")), QStringLiteral("Changed")));
    // A name not in the enum is refused and returns false.
    EXPECT_FALSE(model->setData(model->findProperty(QStringLiteral("HAlign")), QStringLiteral("haNowhere")));
    // A nested object's property: the frame's sides.
    const QModelIndex frame = model->findProperty(QStringLiteral("Frame"), 0);
    ASSERT_TRUE(frame.isValid());
    QModelIndex typ;
    for (int row = 0; row < model->rowCount(frame); ++row) {
        if (model->index(row, 0, frame).data().toString() == QLatin1String("Typ"))
            typ = model->index(row, 1, frame);
    }
    ASSERT_TRUE(typ.isValid());
    // A set is written as bracketed names and becomes the OR of the flags, checked after reload
    // below.
    EXPECT_TRUE(model->setData(typ, QStringLiteral("[ftLeft, ftTop]")));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("edited.fr3"));
    ASSERT_TRUE(fixture.form->SaveAs(path));
    // A successful save clears the modified flag.
    EXPECT_FALSE(fixture.form->Modified());
    TfrxReport reloaded;
    reloaded.LoadFromFile(path);
    auto* memo = dynamic_cast<TfrxMemoView*>(reloaded.FindObject(QStringLiteral("Memo1")));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->Left, 37.5);
    // Memo text is read back with CR LF after each line, so a single line ends in "\r\n".
    EXPECT_EQ(memo->classInfo().ObjectText(*memo), QStringLiteral("Changed\r\n"));
    EXPECT_EQ(memo->Frame.Typ, TfrxFrame::ftLeft | TfrxFrame::ftTop);
    const TfrxPropertyInfo* halignInfo = memo->classInfo().FindProperty(u"HAlign");
    // The stored ordinal indexes the enum's names, which turns the saved value back into
    // "haCenter".
    EXPECT_EQ(halignInfo->Enum->Names().at(static_cast<int>(halignInfo->GetOrdinal(*memo))), QStringLiteral("haCenter"));
}

TEST(DesignerClipboardTest, ObjectsTravelBetweenTwoWindowsWithFreeNames)
{
    DesignerFixture source;
    // Both windows open the same template, so the target already holds Memo1 and Memo2.
    DesignerFixture target;
    source.form->SetSelectedObjects({source.object("Memo1"), source.object("Memo2")});
    source.form->CopyCmd();
    // Selecting the band makes it the paste target.
    target.form->SetSelectedObjects({target.object("MasterData1")});
    const int before = target.object("MasterData1")->ObjectCount();
    target.form->PasteCmd();
    EXPECT_EQ(target.object("MasterData1")->ObjectCount(), before + 2);
    const QList<TfrxComponent*> pasted = target.form->SelectedObjects();
    ASSERT_EQ(pasted.size(), 2);
    // The pasted copies take the next free names in the target rather than clashing with its Memo1
    // and Memo2.
    EXPECT_EQ(pasted.at(0)->Name(), QStringLiteral("Memo3"));
    EXPECT_EQ(pasted.at(1)->Name(), QStringLiteral("Memo4"));
    EXPECT_EQ(pasted.at(0)->classInfo().ObjectText(*pasted.at(0)), QStringLiteral("Hello\r\n"));
    // A single undo removes both pasted objects.
    target.form->undoStack()->undo();
    EXPECT_EQ(target.object("MasterData1")->ObjectCount(), before);
}

TEST(DesignerClipboardTest, CutDeleteAndUndoKeepTheOrderOfObjects)
{
    DesignerFixture fixture;
    TfrxComponent* band = fixture.object("ReportTitle1");
    const QByteArray original = templateBytes(*fixture.report);
    // The selection is given in reverse order. Undo must still restore the file byte for byte, so
    // objects must return to their original positions.
    fixture.form->SetSelectedObjects({fixture.object("Memo2"), fixture.object("Memo1")});
    fixture.form->CutCmd();
    EXPECT_EQ(band->ObjectCount(), 0);
    fixture.form->undoStack()->undo();
    EXPECT_EQ(templateBytes(*fixture.report), original);
    fixture.form->SetSelectedObjects({fixture.object("ReportTitle1")});
    // Deleting the band removes its children too, so Memo1 can no longer be found.
    fixture.form->DeleteCmd();
    EXPECT_EQ(fixture.report->FindObject(QStringLiteral("Memo1")), nullptr);
    fixture.form->undoStack()->undo();
    EXPECT_EQ(templateBytes(*fixture.report), original);
}

TEST(DesignerInsertTest, PaletteClassLandsInTheBandUnderTheClickAndAFieldDropMakesAText)
{
    DesignerFixture fixture;
    DesignCanvas* canvas = fixture.canvas();
    const TfrxClassInfo* shape = TfrxClassRegistry::instance().FindClass(u"TfrxShapeView");
    // The chosen class is used for the next click on the canvas.
    canvas->setInsertClass(shape);
    const QRectF data = sheetBounds(*fixture.object("MasterData1"));
    click(canvas, canvas->toWidget(data.topLeft() + QPointF(400, 10)));
    ASSERT_EQ(fixture.form->SelectedObjects().size(), 1);
    TfrxComponent* inserted = fixture.form->SelectedObjects().first();
    EXPECT_STREQ(inserted->ClassName(), "TfrxShapeView");
    EXPECT_EQ(inserted->Parent(), fixture.object("MasterData1"));
    EXPECT_EQ(inserted->Name(), QStringLiteral("Shape1"));
    // The insert mode lasts for one object and is cleared after the click.
    EXPECT_EQ(canvas->insertClass(), nullptr);

    QMimeData mime;
    mime.setData(DataTreeModel::fieldMimeType(), QByteArray("[Invoice.\"Number\"]"));
    const QPointF point = canvas->toWidget(data.topLeft() + QPointF(100, 5));
    // The canvas must accept the field's mime type on drag enter, or the drop that follows would
    // not be delivered as a drop.
    QDragEnterEvent enter(point.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(point, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &drop);
    TfrxComponent* text = fixture.form->SelectedObjects().value(0);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->ClassName(), "TfrxMemoView");
    EXPECT_EQ(text->Parent(), fixture.object("MasterData1"));
    // The dropped field expression becomes the new memo's text, followed by CR LF.
    EXPECT_EQ(text->classInfo().ObjectText(*text), QStringLiteral("[Invoice.\"Number\"]\r\n"));
}

TEST(DesignerSaveTest, SaveAsGivesAFileThatLoadsBackEqual)
{
    DesignerFixture fixture;
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.fr3"));
    ASSERT_TRUE(fixture.form->SaveAs(first));
    EXPECT_EQ(fixture.report->FileName(), first);
    TfrxReport reloaded;
    reloaded.LoadFromFile(first);
    // Saving the reloaded report must produce the same bytes as the original, so loading loses
    // nothing that saving writes.
    EXPECT_EQ(templateBytes(reloaded), templateBytes(*fixture.report));
    // A folder that does not exist: an error, the report stays modified.
    fixture.form->SetModified(true);
    QString message;
    // A zero-delay timer fires once the error box's modal loop runs; it records the text and
    // closes the box so that SaveAs can return.
    QTimer::singleShot(0, [&message] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            message = box->text();
            box->close();
        }
    });
    EXPECT_FALSE(fixture.form->SaveAs(dir.filePath(QStringLiteral("missing/x.fr3"))));
    EXPECT_TRUE(fixture.form->Modified());
    EXPECT_TRUE(message.startsWith(QStringLiteral("Не удалось сохранить"))) << message.toStdString();
}

TEST(WizardCollectionTest, RegisteringTwiceKeepsOneItemAndUnregisterRemovesIt)
{
    struct NoWizard : TfrxCustomWizard {
        using TfrxCustomWizard::TfrxCustomWizard;
        // Static, and read back through ClassRef->description() below.
        static QString GetDescription() { return QStringLiteral("Ничего"); }
        bool Execute() override { return false; }
    };
    TfrxWizardCollection wizards;
    const TfrxWizardClass& info = frxWizardClass<NoWizard>("NoWizard");
    // The second Register for the same class keeps one item, and the toolbar flag from the first
    // call stays set.
    wizards.Register(info, QPixmap(), true);
    wizards.Register(info, QPixmap(), false);
    ASSERT_EQ(wizards.Count(), 1);
    EXPECT_TRUE(wizards.Items(0).IsToolbarWizard);
    EXPECT_EQ(wizards.Items(0).ClassRef->description(), QStringLiteral("Ничего"));
    wizards.Unregister(info);
    EXPECT_EQ(wizards.Count(), 0);
}
