// The table wizard: its dialog's defaults and input rules, and the grid of
// framed texts it hands to the designer's paste.

#include "wizardtesting.h"

#include "reportfile/memoview.h"
#include "reportfile/reportpage.h"
#include "wizards/createtabledialog.h"
#include "wizards/createtablewizard.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QUndoStack>

namespace {

// Returns the views placed directly on Page1, in the page's child order.
QList<TfrxMemoView*> pageMemos(TfrxReport& report)
{
    QList<TfrxMemoView*> memos;
    auto* page = dynamic_cast<TfrxReportPage*>(report.FindObject(QStringLiteral("Page1")));
    for (const auto& child : page->Objects()) {
        if (auto* memo = dynamic_cast<TfrxMemoView*>(child.get()))
            memos.append(memo);
    }
    return memos;
}

// Sending one key press per character goes through the edit's own key handling, which setText
// would bypass.
void typeInto(QLineEdit* edit, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
}

// Formats numbers in the current locale, so expectations use the same separator the dialog shows.
QString number(double value)
{
    return QLocale().toString(value);
}

} // namespace

TEST(CreateTableWizardTest, DefaultsGiveOneFramedCellOfTwoAndAHalfByHalfACentimetre)
{
    WizardFixture fixture;
    // The handler checks the defaults and confirms with OK.
    whenDialogShows<TlrkCreateTableDialog>([](TlrkCreateTableDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Вставка таблицы"));
        EXPECT_EQ(dialog.edWidth->text(), number(2.5));
        EXPECT_EQ(dialog.edHeight->text(), number(0.5));
        EXPECT_EQ(dialog.edHorIndent->text(), number(0));
        dialog.btnOk->click();
    });
    TfrxCreateTableWizard wizard(fixture.form.get());
    EXPECT_TRUE(wizard.Execute());
    const QList<TfrxMemoView*> memos = pageMemos(*fixture.report);
    ASSERT_EQ(memos.size(), 1);
    // Lengths are in units of 96 per inch: 2.5 cm × 96 / 2.54 ≈ 94.49, and 0.5 cm ≈ 18.90.
    EXPECT_NEAR(memos[0]->Width, 94.49, 0.01);
    EXPECT_NEAR(memos[0]->Height, 18.90, 0.01);
    EXPECT_EQ(memos[0]->Left, 0);
    EXPECT_EQ(memos[0]->Frame.Typ, TfrxFrame::AllSides);
    // The new table is left selected in the designer.
    EXPECT_EQ(fixture.form->SelectedObjects(), QList<TfrxComponent*>{memos[0]});
    // One step undoes the whole table.
    fixture.form->undoStack()->undo();
    EXPECT_TRUE(pageMemos(*fixture.report).isEmpty());
}

TEST(CreateTableWizardTest, CellsInReadingOrderWithTheGapsBetweenThem)
{
    WizardFixture fixture;
    whenDialogShows<TlrkCreateTableDialog>([](TlrkCreateTableDialog& dialog) {
        // Two rows of three cells, with a 0.2 cm gap between columns.
        dialog.sedRows->setValue(2);
        dialog.sedColumns->setValue(3);
        dialog.edHorIndent->setText(number(0.2));
        dialog.btnOk->click();
    });
    TfrxCreateTableWizard(fixture.form.get()).Execute();
    const QList<TfrxMemoView*> memos = pageMemos(*fixture.report);
    ASSERT_EQ(memos.size(), 6);
    EXPECT_EQ(memos[0]->Name(), QStringLiteral("Memo3")); // the template has Memo1 and Memo2
    EXPECT_EQ(memos[5]->Name(), QStringLiteral("Memo8"));
    // The gap is 0.2 cm × 96 / 2.54 ≈ 7.56.
    EXPECT_NEAR(memos[1]->Left - (memos[0]->Left + memos[0]->Width), 7.56, 0.01);
    EXPECT_NEAR(memos[3]->Top, memos[0]->Height, 1e-9); // no vertical gap: the rows touch
    // The fourth view opens the second row, back at the left edge.
    EXPECT_EQ(memos[3]->Left, 0);
}

TEST(CreateTableWizardTest, CancelOrADialogPageInsertNothingButReportAChange)
{
    struct Case {
        const char* name;
        int pageIndex;
        bool confirm;
    };
    // Cancel on page 1 and OK on page 2, a dialog page, must both leave Page1 empty yet mark the
    // report modified.
    const Case cases[] = {{"cancel", 1, false}, {"dialog page", 2, true}};
    for (const Case& c : cases) {
        WizardFixture fixture;
        fixture.form->SetPageIndex(c.pageIndex);
        // Copied out so that the lambda captures a plain bool by value.
        const bool confirm = c.confirm;
        whenDialogShows<TlrkCreateTableDialog>([confirm](TlrkCreateTableDialog& dialog) {
            (confirm ? dialog.btnOk : dialog.btnCancel)->click();
        });
        // The wizard is started from the designer by its caption.
        fixture.form->RunWizard(wizardPosition(QStringLiteral("Вставка таблицы")));
        EXPECT_TRUE(pageMemos(*fixture.report).isEmpty()) << c.name;
        EXPECT_TRUE(fixture.form->Modified()) << c.name;
    }
}

TEST(CreateTableDialogTest, EditsTakeDigitsAndOneSeparatorAfterADigit)
{
    const QString separator = QLocale().decimalPoint();
    struct Case {
        QString start;
        QString typed;
        QString result;
    };
    // Digits pass. A separator is taken only after a digit and only once. Letters and signs are
    // dropped.
    const Case cases[] = {
        {QString(), QStringLiteral("12"), QStringLiteral("12")},
        {QString(), separator, QString()},
        {QStringLiteral("1"), separator + QStringLiteral("5"), QStringLiteral("1") + separator + QStringLiteral("5")},
        {QStringLiteral("1") + separator + QStringLiteral("5"), separator, QStringLiteral("1") + separator + QStringLiteral("5")},
        {QStringLiteral("3"), QStringLiteral("a-+"), QStringLiteral("3")},
    };
    TlrkCreateTableDialog dialog;
    for (const Case& c : cases) {
        dialog.edWidth->setText(c.start);
        // Moves the cursor to the end without a selection, so typed characters are appended.
        dialog.edWidth->end(false);
        typeInto(dialog.edWidth, c.typed);
        EXPECT_EQ(dialog.edWidth->text(), c.result) << c.typed.toStdString();
    }
    // At most seven characters are allowed, and one to 63 rows and columns.
    EXPECT_EQ(dialog.edWidth->maxLength(), 7);
    EXPECT_EQ(dialog.sedRows->minimum(), 1);
    EXPECT_EQ(dialog.sedRows->maximum(), 63);
    EXPECT_EQ(dialog.sedColumns->maximum(), 63);
}

TEST(CreateTableDialogTest, LeavingAnEditWithNoPositiveNumberRestoresItsDefault)
{
    struct Case {
        const char* edit;
        QString typed;
        double result;
    };
    // A zero, negative or empty width or height falls back to 2.5 or 0.5, and the indents fall
    // back to 0. A positive number stays as typed.
    const Case cases[] = {
        {"edWidth", QStringLiteral("0"), 2.5},
        {"edWidth", QStringLiteral("-1"), 2.5},
        {"edHeight", QString(), 0.5},
        {"edHorIndent", QStringLiteral("-1"), 0},
        {"edVerIndent", QStringLiteral("0"), 0},
        {"edWidth", number(3.25), 3.25},
    };
    TlrkCreateTableDialog dialog;
    for (const Case& c : cases) {
        auto* edit = dialog.findChild<QLineEdit*>(QLatin1String(c.edit));
        ASSERT_NE(edit, nullptr);
        edit->setText(c.typed);
        // Emitting editingFinished does what leaving the edit does.
        emit edit->editingFinished();
        EXPECT_EQ(edit->text(), number(c.result)) << c.edit << " " << c.typed.toStdString();
    }
}
