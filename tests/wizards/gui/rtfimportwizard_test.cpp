// The RTF import wizard: its dialog, the loading of a document and the
// report pages that a small form of our own becomes.

#include "wizardtesting.h"

#include "reportfile/memoview.h"
#include "reportfile/reportpage.h"
#include "reportfile/views.h"
#include "wizards/rtfimportdialog.h"
#include "wizards/rtfimportwizard.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

QString dataFile(const char* name)
{
    return QStringLiteral(LARKSPUR_TEST_DATA "/wizards/data/") + QLatin1String(name);
}

// Keeps only report pages, in report order; the tests below expect the template's own page at
// index 0 and imported pages after it.
std::vector<TfrxReportPage*> reportPages(TfrxReport& report)
{
    std::vector<TfrxReportPage*> pages;
    for (TfrxPage* page : report.Pages())
        if (auto* reportPage = dynamic_cast<TfrxReportPage*>(page))
            pages.push_back(reportPage);
    return pages;
}

// Searches only a page's direct children and filters them by dynamic type.
template <class V>
std::vector<V*> viewsOf(TfrxReportPage& page)
{
    std::vector<V*> views;
    for (const auto& child : page.Objects())
        if (auto* view = dynamic_cast<V*>(child.get()))
            views.push_back(view);
    return views;
}

// Returns the first memo whose text matches exactly, or nullptr.
TfrxMemoView* memoWithText(TfrxReportPage& page, const QString& text)
{
    // Text() ends each line with a line break, as the lines of a string list do.
    for (TfrxMemoView* memo : viewsOf<TfrxMemoView>(page))
        if (memo->Text() == text + QStringLiteral("\r\n"))
            return memo;
    return nullptr;
}

// Imports fileName through the dialog's own steps, pictures included.
void import(TfrxReport& report, const QString& fileName, bool removeDirectives = true)
{
    // Pictures are switched on here, unlike the dialog's default, and directive removal follows
    // the argument. A failed load ends only this helper through ASSERT_TRUE, and the caller then
    // fails on its own checks.
    TRTFImportForm form;
    form.SetReport(&report);
    form.CheckBoxNoPicture->setChecked(false);
    form.CheckBoxNoVirk->setChecked(removeDirectives);
    ASSERT_TRUE(form.LoadDocument(fileName, 1));
    form.ImportDocument();
}

} // namespace

TEST(RtfImportDialogTest, ShowsItsOptionsTickedAndItsCaption)
{
    WizardFixture fixture;
    bool shown = false;
    // Checks the captions and that both options start ticked, then closes the dialog with Escape;
    // Execute still returns true afterwards.
    whenDialogShows<TRTFImportForm>([&](TRTFImportForm& dialog) {
        shown = true;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Импорт формы отчета из RTF"));
        EXPECT_EQ(dialog.GroupBox1->title(), QStringLiteral("Параметры импорта"));
        EXPECT_EQ(dialog.CheckBoxNoVirk->text(), QStringLiteral("Игнорировать операторы VIRK"));
        EXPECT_TRUE(dialog.CheckBoxNoVirk->isChecked());
        EXPECT_EQ(dialog.CheckBoxNoPicture->text(), QStringLiteral("Игнорировать картинки"));
        EXPECT_TRUE(dialog.CheckBoxNoPicture->isChecked());
        EXPECT_EQ(dialog.ButtonImp->text(), QStringLiteral("Открыть..."));
        EXPECT_TRUE(dialog.ButtonImp->isDefault());
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &escape);
    });
    TfrxRTFImportWizard wizard(fixture.form.get());
    EXPECT_TRUE(wizard.Execute());
    EXPECT_TRUE(shown);
    EXPECT_EQ(TfrxRTFImportWizard::GetDescription(), QStringLiteral("Импорт формы отчета из RTF"));
}

TEST(RtfImportDialogTest, CancellingTheFileDialogImportsNothingAndClosesWithOk)
{
    WizardFixture fixture;
    const size_t pagesBefore = fixture.report->Pages().size();
    int result = -1;
    whenDialogShows<TRTFImportForm>([&](TRTFImportForm& dialog) {
        // Hooked from inside the wizard's dialog, so the file dialog that the click opens is the
        // modal widget when this zero-delay timer fires. Rejecting it imports nothing, yet the
        // wizard's dialog still ends accepted.
        whenDialogShows<QFileDialog>([](QFileDialog& files) { files.reject(); });
        dialog.ButtonImp->click();
        result = dialog.result();
    });
    TfrxRTFImportWizard wizard(fixture.form.get());
    EXPECT_TRUE(wizard.Execute());
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(fixture.report->Pages().size(), pagesBefore);
    // The designer shows the report's last page.
    EXPECT_EQ(fixture.form->Page(), fixture.report->Pages().back());
}

TEST(RtfImportDialogTest, ChosenFileIsImportedIntoNewPages)
{
    WizardFixture fixture;
    whenDialogShows<TRTFImportForm>([&](TRTFImportForm& dialog) {
        whenDialogShows<QFileDialog>([](QFileDialog& files) {
            files.selectFile(dataFile("form.rtf"));
            static_cast<QDialog&>(files).accept();
        });
        dialog.ButtonImp->click();
    });
    TfrxRTFImportWizard wizard(fixture.form.get());
    EXPECT_TRUE(wizard.Execute());
    const auto pages = reportPages(*fixture.report);
    // The template's page plus the two pages produced by the page break in form.rtf.
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_NE(memoWithText(*pages[1], QStringLiteral("INVOICE")), nullptr);
    // Pictures are left out by default.
    EXPECT_TRUE(viewsOf<TfrxPictureView>(*pages[1]).empty());
    EXPECT_EQ(fixture.form->Page(), pages.back());
}

TEST(RtfImportDialogTest, AFileThatDoesNotReadStopsAfterTheMessage)
{
    WizardFixture fixture;
    const size_t pagesBefore = fixture.report->Pages().size();
    QTemporaryDir folder;
    const QString garbage = folder.filePath(QStringLiteral("garbage.rtf"));
    {
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is no rtf");
    }
    // Text that is not RTF and a file that does not exist both fail the load with the same
    // message, and neither adds a page.
    for (const QString& name : {garbage, folder.filePath(QStringLiteral("missing.rtf"))}) {
        TRTFImportForm form;
        form.SetReport(fixture.report.get());
        QString message;
        // Set before each load so the hook fires inside the message box's own event loop;
        // accepting the box lets LoadDocument return.
        whenDialogShows<QMessageBox>([&](QMessageBox& box) {
            message = box.text();
            box.accept();
        });
        EXPECT_FALSE(form.LoadDocument(name, 1));
        EXPECT_EQ(message, QStringLiteral("Ошибка открытия файла."));
    }
    EXPECT_EQ(fixture.report->Pages().size(), pagesBefore);
}

TEST(RtfImportTest, ParagraphsRunsPicturesAndTablesBecomeViewsWhereTheyWere)
{
    WizardFixture fixture;
    import(*fixture.report, dataFile("form.rtf"));
    const auto pages = reportPages(*fixture.report);
    ASSERT_EQ(pages.size(), 3u);
    TfrxReportPage& first = *pages[1];
    EXPECT_DOUBLE_EQ(first.LeftMargin, 10);

    TfrxMemoView* title = memoWithText(first, QStringLiteral("INVOICE"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->HAlign, TfrxCustomMemoView::haCenter);
    EXPECT_EQ(title->Font().Size(), 14);
    EXPECT_EQ(title->Font().Style, 1);
    EXPECT_DOUBLE_EQ(title->Top, 0);

    // Three runs in three fonts: one view in the first run's font.
    TfrxMemoView* customer = memoWithText(first, QStringLiteral("Customer: Smith and sons"));
    ASSERT_NE(customer, nullptr);
    EXPECT_EQ(customer->Font().Style, 0);
    EXPECT_EQ(customer->Font().Size(), 10);
    EXPECT_NEAR(customer->Left, 48, 0.01);
    EXPECT_NEAR(customer->Top, title->Top + title->Height, 0.01);

    const auto pictures = viewsOf<TfrxPictureView>(first);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_DOUBLE_EQ(pictures[0]->Width, 40);
    EXPECT_DOUBLE_EQ(pictures[0]->Height, 20);
    EXPECT_FALSE(pictures[0]->Picture.IsEmpty());

    // A 2 x 2 table: framed cells one pixel larger than the cell; the empty
    // cell without borders gives nothing.
    TfrxMemoView* item = memoWithText(first, QStringLiteral("Item"));
    TfrxMemoView* price = memoWithText(first, QStringLiteral("Price"));
    TfrxMemoView* pen = memoWithText(first, QStringLiteral("Pen"));
    ASSERT_TRUE(item && price && pen);
    // Widths come from twips at 15 per pixel, so 2000 twips is 133.33 pixels and the framed Item
    // is 134.33 wide.
    EXPECT_NEAR(item->Width, 2000 / 15.0 + 1, 0.01);
    // Neighbouring framed cells overlap by that extra pixel, sideways here and downward for Pen
    // below Item.
    EXPECT_NEAR(price->Left, item->Left + item->Width - 1, 0.01);
    EXPECT_EQ(item->Frame.Typ, TfrxFrame::AllSides);
    EXPECT_NEAR(pen->Top, item->Top + item->Height - 1, 0.01);
    // The five memos are INVOICE, the customer line and the three filled cells; "Page two" lies on
    // the next page.
    EXPECT_EQ(viewsOf<TfrxMemoView>(first).size(), 5u);

    // After the page break: a new page, its text at the top.
    TfrxMemoView* two = memoWithText(*pages[2], QStringLiteral("Page two"));
    ASSERT_NE(two, nullptr);
    EXPECT_DOUBLE_EQ(two->Top, 0);
}

TEST(RtfImportTest, ThePageGrowsUntilItsViewsFit)
{
    WizardFixture fixture;
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("long.rtf"));
    {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 17700 twips of space above the line: it starts 1180 pixels down.
        file.write("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\pard\\sb17700 Far down\\par}");
    }
    import(*fixture.report, name);
    const auto pages = reportPages(*fixture.report);
    TfrxMemoView* memo = memoWithText(*pages.back(), QStringLiteral("Far down"));
    ASSERT_NE(memo, nullptr);
    const double bottom = memo->Top + memo->Height;
    ASSERT_GT(bottom, 1046.93);
    // Expected height is the bottom plus 10 pixels, turned into millimetres at 3.77953 pixels
    // each, plus 20. A bottom of 1200 gives 1210 / 3.77953 + 20, about 340.1.
    EXPECT_NEAR(pages.back()->PaperHeight, (bottom + 10) / 3.77953 + 20, 1e-6);
    EXPECT_DOUBLE_EQ(pages.back()->PaperWidth, 210);
}

TEST(RtfImportTest, PicturesInCellsCoverTheCellAndCountInThePageSize)
{
    WizardFixture fixture;
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("cellpicture.rtf"));
    QFile source(dataFile("form.rtf"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray form = source.readAll();
    // Copies the first picture group in form.rtf up to the first closing brace after it, which
    // only works while that group holds no inner braces.
    const qsizetype start = form.indexOf("{\\pict");
    const QByteArray picture = form.mid(start, form.indexOf('}', start) - start + 1);
    {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A wide cell reaching past the paper's printable width.
        file.write("{\\rtf1\\trowd\\cellx12000\\pard\\intbl " + picture + "\\cell\\row}");
    }
    import(*fixture.report, name);
    const auto pages = reportPages(*fixture.report);
    const auto pictures = viewsOf<TfrxPictureView>(*pages.back());
    ASSERT_EQ(pictures.size(), 1u);
    // The picture is stretched over the cell: 12000 twips at 15 per pixel is 800 pixels.
    EXPECT_NEAR(pictures[0]->Width, 800, 0.01);
    // The paper must be wider than the picture's right edge in millimetres plus 20, so a cell past
    // the printable width widens the page.
    EXPECT_GT(pages.back()->PaperWidth, (pictures[0]->Left + pictures[0]->Width) / 3.77953 + 20);
}

TEST(RtfImportTest, DirectivesStayWhenTheirRemovalIsOff)
{
    WizardFixture fixture;
    import(*fixture.report, dataFile("virk.rtf"), false);
    const auto pages = reportPages(*fixture.report);
    // With removal off, only one page is imported after the template's, and the VIRK lines stay as
    // ordinary text.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NE(memoWithText(*pages.back(), QStringLiteral(".FORM Main")), nullptr);
    EXPECT_NE(memoWithText(*pages.back(), QStringLiteral("#INCLUDE other.frm")), nullptr);
}

TEST(RtfImportTest, LaterFormSeparatorsStartNewPages)
{
    WizardFixture fixture;
    import(*fixture.report, dataFile("virk.rtf"));
    const auto pages = reportPages(*fixture.report);
    // With removal on, each later form starts a page, giving three imported pages after the
    // template's, and the separator lines themselves are gone.
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_NE(memoWithText(*pages[1], QStringLiteral("Title line")), nullptr);
    EXPECT_EQ(memoWithText(*pages[1], QStringLiteral(".FORM Main")), nullptr);
    TfrxMemoView* second = memoWithText(*pages[2], QStringLiteral("Second page"));
    ASSERT_NE(second, nullptr);
    EXPECT_DOUBLE_EQ(second->Top, 0);
    EXPECT_NE(memoWithText(*pages[3], QStringLiteral("Third page")), nullptr);
}

TEST(RtfImportTest, PicturesThatDoNotReadAreReportedAsAnIncompleteImport)
{
    WizardFixture fixture;
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("badpicture.rtf"));
    {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\\rtf1 Text\\par{\\pict\\pngblip\\picw4\\pich4 0102030405060708}\\par}");
    }
    // The import lets window messages run before its message shows, so the
    // box is waited for rather than looked for once.
    QString message;
    QTimer poll;
    // Every 10 ms this accepts whichever message box is modal and records its text, which catches
    // a box that appears only after the import has processed events.
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            message = box->text();
            box->accept();
        }
    });
    poll.start();
    import(*fixture.report, name);
    poll.stop();
    // The message gives the count of unread pictures, here 1, and the text paragraph is still
    // imported.
    EXPECT_EQ(message, QStringLiteral("Импорт формы выполнен не полностью: не удалось прочитать картинок: 1."));
    EXPECT_NE(memoWithText(*reportPages(*fixture.report).back(), QStringLiteral("Text")), nullptr);
}
