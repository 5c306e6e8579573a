// The country wizard: the ticks it reads from VeltraCountry, the set it
// writes back, and what it tells the designer.

#include "wizardtesting.h"

#include "output/reportvariables.h"
#include "reportfile/reportcollections.h"
#include "wizards/reportcountrydialog.h"
#include "wizards/reportcountrywizard.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QListView>
#include <QPushButton>

namespace {

// Reads VeltraCountry back; the tests take an empty result to mean the variable was never written.
QString stored(const TfrxReport& report)
{
    return GetVariableValue(report.Variables, QStringLiteral("VeltraCountry"));
}

// Walks every entry of countries() in ascending order, so the result compares directly with the
// sorted expected lists.
QList<int> ticked(const TReportCountryWizard& dialog)
{
    QList<int> entries;
    for (int i = 0; i < TReportCountryWizard::countries().size(); ++i) {
        if (dialog.isChecked(i))
            entries.append(i);
    }
    return entries;
}

} // namespace

TEST(ReportCountryDialogTest, TicksTheCountriesOfTheStoredSet)
{
    struct Case {
        const char* value; // none: no variable
        QList<int> ticked;
    };
    const QList<int> all = {0, 1, 2, 3, 4, 5};
    // Each entry is one bit, with index i worth 2 to the power i, so "5" is 1 + 4, entries 0 and
    // 2. "64" sets bit 6, beyond the six entries, and like "0", "abc" and no variable at all it
    // ticks every entry.
    const Case cases[] = {
        {nullptr, all},
        {"5", {0, 2}},
        {"64", all},
        {"abc", all},
        // 12 = 4 + 8: bits 2 and 3, Belarus and Kazakhstan, by the bit table.
        {"'12'", {2, 3}},
        {"0", all},
    };
    for (const Case& c : cases) {
        TfrxReport report;
        if (c.value)
            SetVariableValue(report.Variables, QStringLiteral(" Veltra"), QStringLiteral("VeltraCountry"),
                QString::fromLatin1(c.value));
        TReportCountryWizard dialog;
        dialog.FReport = &report;
        dialog.FormShow();
        EXPECT_EQ(ticked(dialog), c.ticked) << (c.value ? c.value : "none");
        EXPECT_TRUE(dialog.btnOk->isEnabled());
    }
}

TEST(ReportCountryDialogTest, WritesTheTickedSetAndZeroForAll)
{
    struct Case {
        QList<int> ticked;
        const char* stored;
    };
    // The written value adds 2 to the power of each ticked index: {1} gives 2 and {3, 4} gives 8 +
    // 16 = 24, while all six give 0 rather than 63.
    const Case cases[] = {{{1}, "2"}, {{0, 1, 2, 3, 4, 5}, "0"}, {{3, 4}, "24"}};
    for (const Case& c : cases) {
        TfrxReport report;
        TReportCountryWizard dialog;
        dialog.FReport = &report;
        dialog.FormShow();
        for (int i = 0; i < 6; ++i)
            dialog.setChecked(i, c.ticked.contains(i));
        dialog.btnOkClick();
        EXPECT_EQ(stored(report), QLatin1String(c.stored));
        // The first variables item is named " Veltra", leading space included, the same category
        // the first test passes when it stores a value.
        EXPECT_EQ(report.Variables.Items(0)->Name, QStringLiteral(" Veltra"));
    }
}

TEST(ReportCountryDialogTest, NothingTickedDisablesOkAndEnterDoesNothing)
{
    TfrxReport report;
    TReportCountryWizard dialog;
    dialog.FReport = &report;
    dialog.FormShow();
    for (int i = 0; i < 6; ++i)
        dialog.setChecked(i, false);
    EXPECT_FALSE(dialog.btnOk->isEnabled());
    // Enter is sent to the country list, and with OK disabled it neither accepts the dialog
    // (result stays 0) nor writes the variable.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dialog.chkCountry, &enter);
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_TRUE(stored(report).isEmpty());
}

TEST(ReportCountryWizardTest, OkMarksTheReportModifiedAndCancelLeavesItAsItWas)
{
    WizardFixture fixture;
    whenDialogShows<TReportCountryWizard>([](TReportCountryWizard& dialog) { dialog.btnCancel->click(); });
    fixture.form->RunWizard(wizardPosition("TlrkReportCountryWizard"));
    EXPECT_FALSE(fixture.form->Modified());
    EXPECT_TRUE(stored(*fixture.report).isEmpty());

    // The second run again finds no variable, so all six start ticked; unticking 1 to 5 leaves
    // entry 0, stored as "1".
    whenDialogShows<TReportCountryWizard>([](TReportCountryWizard& dialog) {
        for (int i = 1; i < 6; ++i)
            dialog.setChecked(i, false);
        dialog.btnOk->click();
    });
    fixture.form->RunWizard(wizardPosition("TlrkReportCountryWizard"));
    EXPECT_TRUE(fixture.form->Modified());
    EXPECT_EQ(stored(*fixture.report), QStringLiteral("1"));
}

TEST(WizardRegistrationTest, ExtraToolsShowsTheWizardsInRegistrationOrder)
{
    WizardFixture fixture;
    // The wizards are already registered by this point, so a repeat must add no fifth action and
    // index 4 stays null.
    RegisterLarkspurWizards(); // a second time adds nothing
    ASSERT_NE(fixture.form->wizardAction(0), nullptr);
    EXPECT_EQ(fixture.form->wizardAction(0)->toolTip(), QStringLiteral("Импорт формы отчета из Excel"));
    EXPECT_EQ(fixture.form->wizardAction(1)->toolTip(), QStringLiteral("Импорт формы отчета из RTF"));
    EXPECT_EQ(fixture.form->wizardAction(2)->toolTip(), QStringLiteral("Вставка таблицы"));
    EXPECT_EQ(fixture.form->wizardAction(3)->toolTip(), QStringLiteral("Принадлежность отчета к странам"));
    EXPECT_EQ(fixture.form->wizardAction(4), nullptr);
}
