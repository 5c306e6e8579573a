// The Excel import wizard driven through its dialog: opening workbooks,
// listing and ticking sheets, the ranges, the checks of the fields, the
// import with its progress, timing and Stop, and what the designer shows
// afterwards.
#include "wizardtesting.h"

#include "platform/workbook.h"
#include "platform/workbookwriter.h"
#include "reportfile/memoview.h"
#include "reportfile/reportpage.h"
#include "wizards/excelimportform.h"
#include "wizards/excelimportwizard.h"

#include "../excelviews.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

// Three sheets, the second hidden; the first holds rows x columns numbers.
QString writeThreeSheets(const QTemporaryDir& folder, int rows = 3, int columns = 3)
{
    // The file goes in the given folder, which must outlive every use of the returned path.
    const QString path = folder.filePath(QStringLiteral("three.xlsx"));
    XlsxWriter writer(path);
    lxw_worksheet* first = writer.addSheet("Первый");
    lxw_worksheet* hidden = writer.addSheet("Скрытый");
    lxw_worksheet* third = writer.addSheet("Третий");
    // The hidden sheet stays in the workbook, so the third sheet is still the third.
    worksheet_hide(hidden);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            worksheet_write_number(first, lxw_row_t(row), lxw_col_t(column), row * columns + column, nullptr);
    // The list ends at 0. Break 1 falls after the first row, so the sheet prints row 1 alone and
    // then rows 2 and 3.
    lxw_row_t breaks[] = {1, 0};
    worksheet_set_h_pagebreaks(first, breaks);
    worksheet_write_string(hidden, 0, 0, "hidden", nullptr);
    worksheet_write_string(third, 1, 1, "Третий лист", nullptr);
    // The third sheet's used cells are B2 and C4, which makes its range B2:C4.
    worksheet_write_string(third, 3, 2, "конец", nullptr);
    return path;
}



// The dialog shown with a workbook open, importing into a report of its own.
struct OpenForm {
    // The report is declared before the dialog, so it outlives the dialog that points at it.
    TfrxReport report;
    TlrkExcelImportForm dialog;
    explicit OpenForm(const QString& path)
    {
        // The report is set before opening, so any import lands in it.
        dialog.FReport = &report;
        dialog.show();
        EXPECT_TRUE(dialog.openWorkbookFile(path));
    }
};

// Closes the next error box and keeps its text.
void catchErrorBox(QString& text)
{
    // A zero-time shot runs inside the event loop that the modal box spins, so by then the box is
    // the active modal widget. It must be armed before the call that shows the box.
    QTimer::singleShot(0, [&text] {
        // If no box shows, the text stays empty and the caller's check fails.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            box->accept();
        }
    });
}

} // namespace

TEST(ExcelImportFormTest, ShowsWithOnlyOpenAndCancelAtWork)
{
    TlrkExcelImportForm dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Импорт формы отчета из Excel"));
    EXPECT_GE(dialog.width(), 450);
    EXPECT_GE(dialog.height(), 380);
    EXPECT_TRUE(dialog.btnOpen->isEnabled());
    EXPECT_TRUE(dialog.btnCancel->isEnabled());
    // These stay disabled until a workbook is open.
    for (QWidget* off : std::initializer_list<QWidget*>{dialog.btnImport, dialog.sheetsList, dialog.rbPrintArea, dialog.cbDivByPages,
                                                        dialog.edColStart, dialog.edKoef, dialog.btnCheckAll})
        EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
    EXPECT_TRUE(dialog.rbUsedRange->isChecked());
    EXPECT_EQ(dialog.edKoef->text(), QStringLiteral("1.3"));
    EXPECT_EQ(dialog.btnImport->text(), QStringLiteral("Импорт"));
    // Both options are hidden. Width fitting is still on by default, and accuracy is off.
    EXPECT_FALSE(dialog.cbMaxAccuracy->isVisible());
    EXPECT_FALSE(dialog.cbMaxAccuracy->isChecked());
    EXPECT_FALSE(dialog.cbFitWidth->isVisible());
    EXPECT_TRUE(dialog.cbFitWidth->isChecked());
    EXPECT_TRUE(dialog.edFileName->isReadOnly());
}

TEST(ExcelImportFormTest, OpeningListsTheVisibleSheetsWithTheirRanges)
{
    QTemporaryDir folder;
    const QString path = writeThreeSheets(folder);
    TlrkExcelImportForm dialog;
    dialog.show();
    ASSERT_TRUE(dialog.openWorkbookFile(path));
    // The hidden sheet is not listed, leaving two entries: the first and third sheets.
    ASSERT_EQ(dialog.sheetsList->count(), 2);
    EXPECT_EQ(dialog.sheetsList->item(1)->text(), QStringLiteral("Третий"));
    ASSERT_EQ(dialog.sheets.size(), 2u);
    // A listed sheet keeps its position in the workbook, counted from 1, so the third sheet is 3
    // though it is listed second.
    EXPECT_EQ(dialog.sheets[1].index, 3);
    // From B2:C4, the first row is 2 and the last column is 3.
    EXPECT_EQ(dialog.sheets[1].pRowBegin, 2);
    EXPECT_EQ(dialog.sheets[1].pColEnd, 3);
    // The first sheet, A1:C3 with a break after row 1, has two entries.
    EXPECT_EQ(dialog.sheets[0].usedRange.size(), 2u);
    EXPECT_TRUE(dialog.btnImport->isEnabled());
    // Under the used range, neither the split by pages nor the range edits can be used.
    EXPECT_FALSE(dialog.cbDivByPages->isEnabled());
    EXPECT_FALSE(dialog.edColStart->isEnabled());
    // After opening, the panel shows the reader's version.
    EXPECT_EQ(dialog.textPanel->text(), workbookReaderVersion());

    // Choosing the sheet fills the edits with its used range, with columns in letters.
    dialog.sheetsList->setCurrentRow(1);
    EXPECT_EQ(dialog.edColStart->text(), QStringLiteral("B"));
    EXPECT_EQ(dialog.edRowStart->text(), QStringLiteral("2"));
    EXPECT_EQ(dialog.edColEnd->text(), QStringLiteral("C"));
    EXPECT_EQ(dialog.edRowEnd->text(), QStringLiteral("4"));

    // The print area allows the split by pages. The manual choice frees the range edits and
    // disables the split again.
    dialog.rbPrintArea->click();
    EXPECT_TRUE(dialog.cbDivByPages->isEnabled());
    dialog.rbManual->click();
    EXPECT_TRUE(dialog.edColStart->isEnabled());
    EXPECT_FALSE(dialog.edColStart->isReadOnly());
    EXPECT_FALSE(dialog.cbDivByPages->isEnabled());

    // The buttons tick and untick every listed sheet. Ticking one item sets only its own sheet's
    // selected flag.
    dialog.btnCheckAll->click();
    EXPECT_EQ(dialog.selectedPagesCount(), 2);
    dialog.btnUncheckAll->click();
    EXPECT_EQ(dialog.selectedPagesCount(), 0);
    dialog.sheetsList->item(1)->setCheckState(Qt::Checked);
    EXPECT_TRUE(dialog.sheets[1].selected);
    EXPECT_FALSE(dialog.sheets[0].selected);
}

TEST(ExcelImportFormTest, AWorkbookThatDoesNotOpenIsToldAndNothingIsListed)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("broken.xlsx"));
    // The file starts like a zip archive but is none, so opening fails.
    ASSERT_TRUE(writeFileBytes(path, "PK\x03\x04 this is no zip archive"));
    TlrkExcelImportForm dialog;
    dialog.show();
    QString message;
    catchErrorBox(message);
    EXPECT_FALSE(dialog.openWorkbookFile(path));
    // The message names the file, nothing is listed, and Import stays disabled.
    EXPECT_TRUE(message.contains(QStringLiteral("broken.xlsx"))) << message.toStdString();
    EXPECT_EQ(dialog.sheetsList->count(), 0);
    EXPECT_FALSE(dialog.btnImport->isEnabled());
}

TEST(ExcelImportWizardTest, TickingTheSecondEntryImportsTheThirdSheetAsTheLastPage)
{
    QTemporaryDir folder;
    const QString path = writeThreeSheets(folder);
    WizardFixture fixture;
    const size_t pagesBefore = fixture.report->Pages().size();
    QString time;
    // The import runs within the click, so the panel text read right after it holds the finished
    // import's time.
    whenDialogShows<TlrkExcelImportForm>([&path, &time](TlrkExcelImportForm& dialog) {
        ASSERT_TRUE(dialog.openWorkbookFile(path));
        // Ticking the second list entry picks the third workbook sheet, since the hidden one is
        // not listed.
        dialog.sheetsList->item(1)->setCheckState(Qt::Checked);
        dialog.btnImport->click();
        time = dialog.textPanel->text();
    });
    fixture.form->RunWizard(wizardPosition("TfrxExcelImportWizard"));
    ASSERT_EQ(fixture.report->Pages().size(), pagesBefore + 1);
    const TfrxPage* page = fixture.report->Pages().back();
    const auto views = memos(page);
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(shown(views[0]), QStringLiteral("Третий лист"));
    EXPECT_EQ(views[0]->Left, 0);
    // C4 lies one column and two rows from B2, giving 48 × 1.3 and 30 × 1.3 at the default scale.
    EXPECT_NEAR(views[1]->Left, 48 * 1.3, 1e-9);
    EXPECT_NEAR(views[1]->Top, 30 * 1.3, 1e-9);
    // The designer shows the new page and counts the report as modified.
    EXPECT_EQ(fixture.form->Page(), page);
    EXPECT_TRUE(fixture.form->Modified());
    // A monotonic clock: whole seconds, never below zero.
    EXPECT_TRUE(time.startsWith(QStringLiteral("время импорта: "))) << time.toStdString();
    // The third space-separated word is the number of seconds.
    EXPECT_GE(time.section(QLatin1Char(' '), 2, 2).toInt(), 0);
}

TEST(ExcelImportWizardTest, CancelAddsNothingButTheDesignerShowsTheLastPageAndIsModified)
{
    WizardFixture fixture;
    const size_t pagesBefore = fixture.report->Pages().size();
    whenDialogShows<TlrkExcelImportForm>([](TlrkExcelImportForm& dialog) { dialog.btnCancel->click(); });
    fixture.form->RunWizard(wizardPosition("TfrxExcelImportWizard"));
    EXPECT_EQ(fixture.report->Pages().size(), pagesBefore);
    // Even after Cancel, the designer moves to the last page and marks the report modified.
    EXPECT_EQ(fixture.form->Page(), fixture.report->Pages().back());
    EXPECT_TRUE(fixture.form->Modified());
}

TEST(ExcelImportWizardTest, PrintAreaSplitByPagesImportsEachPieceAsAPage)
{
    QTemporaryDir folder;
    const QString path = writeThreeSheets(folder);
    WizardFixture fixture;
    const size_t pagesBefore = fixture.report->Pages().size();
    whenDialogShows<TlrkExcelImportForm>([&path](TlrkExcelImportForm& dialog) {
        ASSERT_TRUE(dialog.openWorkbookFile(path));
        dialog.sheetsList->item(0)->setCheckState(Qt::Checked);
        // The print area split by pages cuts the first sheet at its break after row 1.
        dialog.rbPrintArea->click();
        dialog.cbDivByPages->setChecked(true);
        dialog.btnImport->click();
    });
    fixture.form->RunWizard(wizardPosition("TfrxExcelImportWizard"));
    ASSERT_EQ(fixture.report->Pages().size(), pagesBefore + 2);
    const auto pages = fixture.report->Pages();
    EXPECT_EQ(memos(pages[pages.size() - 2]).size(), 3u); // row 1
    EXPECT_EQ(memos(pages.back()).size(), 6u);             // rows 2 and 3
}

TEST(ExcelImportFormTest, BadRangesAndScalesAreToldAndNothingIsImported)
{
    QTemporaryDir folder;
    const QString path = writeThreeSheets(folder);
    // ZZZ is 18278, past the last column XFD, and A1 is no column. x and 0 are no rows. Reversed
    // columns, reversed rows, a range below the used A1:C3 and a scale that is not a positive
    // number are each refused with their own text.
    const struct {
        const char* colStart;
        const char* rowStart;
        const char* colEnd;
        const char* rowEnd;
        const char* koef;
        const char* told;
    } cases[] = {
        {"ZZZ", "1", "C", "3", "1.3", "начальная колонка «ZZZ»"},
        {"A1", "1", "C", "3", "1.3", "начальная колонка «A1»"},
        {"A", "x", "C", "3", "1.3", "начальная строка «x»"},
        {"A", "1", "C", "0", "1.3", "конечная строка «0»"},
        {"C", "1", "A", "3", "1.3", "начальная колонка правее конечной"},
        {"A", "3", "C", "1", "1.3", "начальная строка ниже конечной"},
        {"X", "50", "Z", "60", "1.3", "вне заполненной части листа"},
        {"A", "1", "C", "3", "abc", "Масштаб «abc»"},
        {"A", "1", "C", "3", "-2", "Масштаб «-2»"},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh report and dialog, so one case's state cannot reach the next.
        OpenForm form(path);
        TfrxReport& report = form.report;
        TlrkExcelImportForm& dialog = form.dialog;
        dialog.rbManual->click();
        dialog.sheetsList->item(0)->setCheckState(Qt::Checked);
        dialog.edColStart->setText(QString::fromLatin1(c.colStart));
        dialog.edRowStart->setText(QString::fromLatin1(c.rowStart));
        dialog.edColEnd->setText(QString::fromLatin1(c.colEnd));
        dialog.edRowEnd->setText(QString::fromLatin1(c.rowEnd));
        dialog.edKoef->setText(QString::fromLatin1(c.koef));
        QString message;
        // Armed before the click, since the box shows while the click is still running.
        catchErrorBox(message);
        dialog.btnImport->click();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.told))) << c.told << " / " << message.toStdString();
        // After a refusal nothing is imported, the dialog stays open, and Import can be pressed
        // again.
        EXPECT_TRUE(report.Pages().empty()) << c.told;
        EXPECT_TRUE(dialog.isVisible()) << c.told;
        EXPECT_TRUE(dialog.btnImport->isEnabled());
    }
}

TEST(ExcelImportFormTest, AManualRangeBeyondTheUsedCellsStopsAtThem)
{
    QTemporaryDir folder;
    OpenForm form(writeThreeSheets(folder));
    TfrxReport& report = form.report;
    TlrkExcelImportForm& dialog = form.dialog;
    dialog.rbManual->click();
    dialog.sheetsList->item(0)->setCheckState(Qt::Checked);
    // Lower-case letters are accepted, and the end is set to the sheet's last row, 1048576, and
    // last column, XFD.
    dialog.edColStart->setText(QStringLiteral("b"));
    dialog.edRowEnd->setText(QStringLiteral("1048576"));
    dialog.edColEnd->setText(QStringLiteral("XFD"));
    dialog.btnImport->click();
    ASSERT_EQ(report.Pages().size(), 1u);
    EXPECT_EQ(memos(report.Pages().back()).size(), 6u); // columns B and C of rows 1..3
    // After a successful import the dialog closes as accepted.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(ExcelImportFormTest, StopKeepsThePageSoFarAndSkipsTheOtherSheets)
{
    QTemporaryDir folder;
    // 1500 rows by 40 columns is 60000 cells, so the import lasts long enough to be stopped.
    OpenForm form(writeThreeSheets(folder, 1500, 40));
    TfrxReport& report = form.report;
    TlrkExcelImportForm& dialog = form.dialog;
    // Both listed sheets are ticked, so the Stop must also skip the third sheet.
    dialog.btnCheckAll->click();
    // Stop as soon as the progress has moved past the first rows.
    QTimer stopper;
    // The timer fires whenever the import yields to the event loop. Once the progress passes 2 and
    // the button reads "Стоп", a second click stops the import.
    QObject::connect(&stopper, &QTimer::timeout, [&dialog, &stopper] {
        auto* progress = dialog.findChild<QProgressBar*>(QStringLiteral("progress"));
        if (progress && progress->value() > 2 && dialog.btnImport->text() == QStringLiteral("Стоп")) {
            dialog.btnImport->click();
            stopper.stop();
        }
    });
    // With interval 0, the check runs on every pass of the event loop.
    stopper.start(0);
    dialog.btnImport->click();
    // Only one page is added: the first sheet's part so far is kept, and the third sheet is never
    // imported.
    ASSERT_EQ(report.Pages().size(), 1u);
    const size_t views = memos(report.Pages().back()).size();
    EXPECT_GT(views, 0u);
    // Fewer views than cells show that the import was cut short.
    EXPECT_LT(views, 1500u * 40u);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // After the stop, the button and title return to their resting texts, and the dialog is
    // accepted.
    EXPECT_EQ(dialog.btnImport->text(), QStringLiteral("Импорт"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Импорт формы отчета из Excel"));
}
