/*
 * Drives the BIFF export dialog through its static ShowForExport entry point, which runs the
 * dialog modally. Each test therefore queues its actions with whenModal before the call and reads
 * the outcome from the filter afterwards. The actions find widgets by object name, click or type
 * into them, then press OkB or reject the dialog; in these tests ShowForExport returns true only
 * after OK. The cases cover a fresh filter's defaults, how each layout choice maps to the sheet
 * settings, remembering the chosen item, password confirmation, the slave-export case, page-number
 * input and AttachTo.
 */
#include "output/exportbiffform.h"

#include "reportpack/exports/biffexport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QKeyEvent>
#include <QTimer>

#include <functional>

namespace {

// Runs steps on the modal dialog once it shows, then the dialog's own
// loop goes on; each step gets the top modal widget.
void whenModal(const std::function<void(QWidget*)>& step)
{
    // A zero-delay single shot fires only once an event loop runs. Here that loop is the dialog's
    // own modal loop, started by the call that follows whenModal, so by then the dialog is the
    // active modal widget.
    QTimer::singleShot(0, [step] {
        QWidget* modal = QApplication::activeModalWidget();
        // If no modal widget is found, the test fails and the step is not run.
        ASSERT_NE(modal, nullptr);
        step(modal);
    });
}

// Finds a descendant widget by type and object name. A missing widget is reported as a non-fatal
// failure naming it, and nullptr is returned.
template <class Widget>
Widget* child(QWidget* form, const char* name)
{
    auto* widget = form->findChild<Widget*>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Types text into widget key by key, as a user would.
void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        // Maps each character to a Qt key code. Digits map to Key_0 through Key_9, ',' and '-' map
        // to their own keys, and letters map to Key_A onward by their uppercase offset, so 'a'
        // gives Key_A + 0. The event's text still carries the character itself.
        const int key = c.isDigit() ? Qt::Key_0 + c.digitValue() : c == u',' ? Qt::Key_Comma : c == u'-' ? Qt::Key_Minus
                                                                                               : Qt::Key_A + (c.toUpper().unicode() - 'A');
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        // sendEvent delivers synchronously, so the widget's text has already changed by the time
        // this loop moves on.
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

void clickOk(QWidget* form)
{
    child<QPushButton>(form, "OkB")->click();
}

void choosePagesPerSheet(QWidget* form, int index)
{
    auto* list = child<QComboBox>(form, "cbPagesPerSheet");
    list->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, which Qt fires only on a user's choice.
    // Emitting it by hand makes the form react as if the user had picked the item.
    emit list->activated(index);
}

} // namespace

TEST(ExportBiffFormTest, FreshExportShowsPageLayoutKeptWithMaximumPagesAndPictures)
{
    TfrxBIFFExport filter;
    QString shownKey;
    bool layoutChecked = false;
    bool picturesChecked = false;
    QString itemText;
    // Values are copied out while the dialog is open and checked after ShowForExport returns.
    whenModal([&](QWidget* modal) {
        auto* form = qobject_cast<TExportBiffForm*>(modal);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Экспорт в Excel 97/2000/XP"));
        shownKey = form->PictureKey();
        layoutChecked = child<QRadioButton>(form, "rbSave")->isChecked();
        picturesChecked = child<QCheckBox>(form, "cbPictures")->isChecked();
        itemText = child<QComboBox>(form, "cbPagesPerSheet")->currentText();
        EXPECT_TRUE(child<QCheckBox>(form, "OpenCB")->isChecked());
        EXPECT_TRUE(child<QCheckBox>(form, "cbAutoCreateFile")->isChecked());
        EXPECT_FALSE(child<QLabel>(form, "imgPreview")->pixmap().isNull());
        form->reject();
    });
    // Rejecting makes ShowForExport return false. A fresh filter shows keep-page-layout, pictures
    // on, open-after and auto-create checked, and the maximum-pages item.
    EXPECT_FALSE(TExportBiffForm::ShowForExport(filter));
    EXPECT_TRUE(layoutChecked);
    EXPECT_TRUE(picturesChecked);
    EXPECT_EQ(itemText, QStringLiteral("максимум страниц на лист"));
    EXPECT_EQ(shownKey, QStringLiteral("FR_1SHEETPIC_PNG"));
}

TEST(ExportBiffFormTest, LayoutChoicesSetTheSheetSettings)
{
    // Each row names a layout choice, how to pick it (the no-breaks radio or a list index), the
    // preview key shown after picking, and the filter values expected after OK. For example, item
    // 1 gives PagesPerSheet 500 on separate sheets, item 0 gives -1 on a single sheet, and item 5
    // gives ChunkSize 0 with no page breaks.
    const struct {
        const char* choice;
        bool noBreaks;
        int item;
        const char* pictureKey;
        bool singleSheet;
        int chunkSize;
        int pagesPerSheet;
        bool pageBreaks;
        bool suppressHeaders;
    } choices[] = {
        {"no page breaks", true, 0, "FR_ALLINONEPIC_PNG", true, 65535, 0, false, true},
        {"maximum pages", false, 0, "FR_1SHEETPIC_PNG", true, 65535, -1, true, false},
        {"500 pages", false, 1, "FR_2SHEETPIC_PNG", false, 65535, 500, true, false},
        {"10 pages", false, 4, "FR_5SHEETPIC_PNG", false, 65535, 10, true, false},
        {"one page", false, 5, "FR_5SHEET1PGPIC_PNG", false, 0, 0, false, false},
    };
    for (const auto& choice : choices) {
        TfrxBIFFExport filter;
        filter.PagesPerSheet = 0; // "unchanged" shows as the form's own 0
        QString shownKey;
        bool listEnabled = true;
        whenModal([&](QWidget* modal) {
            auto* form = qobject_cast<TExportBiffForm*>(modal);
            // With no page breaks the list is disabled, so that row's item value is not used.
            if (choice.noBreaks)
                child<QRadioButton>(form, "rbNoBreaks")->click();
            else
                choosePagesPerSheet(form, choice.item);
            shownKey = form->PictureKey();
            listEnabled = child<QComboBox>(form, "cbPagesPerSheet")->isEnabled();
            clickOk(form);
        });
        ASSERT_TRUE(TExportBiffForm::ShowForExport(filter)) << choice.choice;
        EXPECT_EQ(shownKey.toStdString(), choice.pictureKey) << choice.choice;
        EXPECT_EQ(listEnabled, !choice.noBreaks) << choice.choice;
        EXPECT_EQ(filter.SingleSheet, choice.singleSheet) << choice.choice;
        EXPECT_EQ(filter.ChunkSize, choice.chunkSize) << choice.choice;
        EXPECT_EQ(filter.PagesPerSheet, choice.pagesPerSheet) << choice.choice;
        EXPECT_EQ(filter.PageBreaks, choice.pageBreaks) << choice.choice;
        EXPECT_EQ(filter.SuppressPageHeadersFooters, choice.suppressHeaders) << choice.choice;
        // ExportDataMode is 0 only for the no-breaks choice and 1 for every list item.
        EXPECT_EQ(filter.ExportDataMode, choice.noBreaks ? 0 : 1) << choice.choice;
        // A temporary file of its own name, without asking.
        EXPECT_TRUE(filter.FileName.startsWith(QDir(QDir::tempPath()).filePath(QStringLiteral("fr")))) << choice.choice;
        EXPECT_TRUE(filter.FileName.endsWith(QStringLiteral(".xls"))) << choice.choice;
        // The dialog chooses the name but does not create the file on disk.
        EXPECT_FALSE(QFile::exists(filter.FileName)) << choice.choice;
    }
}

TEST(ExportBiffFormTest, TheChosenItemIsShownAgainNextTime)
{
    TfrxBIFFExport filter;
    whenModal([](QWidget* form) {
        // Item 4 is picked and confirmed, so its index is stored in ExportModePosition. The second
        // showing of the same filter selects that item again.
        choosePagesPerSheet(form, 4);
        clickOk(form);
    });
    ASSERT_TRUE(TExportBiffForm::ShowForExport(filter));
    EXPECT_EQ(filter.ExportModePosition, 4);
    QString itemText;
    whenModal([&](QWidget* form) {
        itemText = child<QComboBox>(form, "cbPagesPerSheet")->currentText();
        static_cast<QDialog*>(form)->reject();
    });
    EXPECT_FALSE(TExportBiffForm::ShowForExport(filter));
    EXPECT_EQ(itemText, QStringLiteral("10 страниц на лист"));
}

TEST(ExportBiffFormTest, PasswordMismatchKeepsTheDialogOpen)
{
    TfrxBIFFExport filter;
    QString message;
    bool stillOpen = false;
    // The first OK, with mismatched passwords, opens a message box. The nested whenModal is queued
    // before that click so that it runs inside the box's own modal loop.
    whenModal([&](QWidget* form) {
        child<QLineEdit>(form, "edPass1")->setText(QStringLiteral("секрет"));
        child<QLineEdit>(form, "edPass2")->setText(QStringLiteral("секред"));
        child<QLineEdit>(form, "edTitle")->setText(QStringLiteral("Отчёт"));
        whenModal([&](QWidget* box) {
            message = qobject_cast<QMessageBox*>(box)->text();
            qobject_cast<QMessageBox*>(box)->accept();
            // This shot runs after the box has closed and control is back in the form's loop. It
            // checks that the form is still shown, fixes the passwords and confirms again.
            QTimer::singleShot(0, [&, form] {
                stillOpen = form->isVisible();
                child<QLineEdit>(form, "edPass1")->setText(QStringLiteral("секрет"));
                child<QLineEdit>(form, "edPass2")->setText(QStringLiteral("секрет"));
                clickOk(form);
            });
        });
        clickOk(form);
    });
    // ShowForExport returns true only from that second OK. The title entered before the first
    // attempt is still applied.
    ASSERT_TRUE(TExportBiffForm::ShowForExport(filter));
    EXPECT_EQ(message, QStringLiteral("Подтверждение пароля не совпадает с паролем. Введите пароль заново."));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(filter.Password, QStringLiteral("секрет"));
    EXPECT_EQ(filter.Properties.Title, QStringLiteral("Отчёт"));
}

TEST(ExportBiffFormTest, ForAnotherCommandTheFileIsNotAskedFor)
{
    TfrxBIFFExport filter;
    // With SlaveExport set, the file name is already given. The open-after and auto-create boxes
    // are disabled, OpenAfterExport ends false and FileName is kept.
    filter.SlaveExport = true;
    filter.FileName = QStringLiteral("/tmp/mail.xls");
    bool openEnabled = true;
    bool autoCreateEnabled = true;
    whenModal([&](QWidget* form) {
        openEnabled = child<QCheckBox>(form, "OpenCB")->isEnabled();
        autoCreateEnabled = child<QCheckBox>(form, "cbAutoCreateFile")->isEnabled();
        clickOk(form);
    });
    ASSERT_TRUE(TExportBiffForm::ShowForExport(filter));
    EXPECT_FALSE(openEnabled);
    EXPECT_FALSE(autoCreateEnabled);
    EXPECT_FALSE(filter.OpenAfterExport);
    EXPECT_EQ(filter.FileName, QStringLiteral("/tmp/mail.xls"));
}

TEST(ExportBiffFormTest, PageNumbersTakeDigitsCommasAndMinusOnly)
{
    TfrxBIFFExport filter;
    whenModal([](QWidget* form) {
        auto* edit = child<QLineEdit>(form, "PageNumbersE");
        // A letter is refused and does not switch the radio. Typing digits selects the
        // page-numbers radio, and the trailing 'a' is refused, leaving "1,3-5".
        typeText(edit, QStringLiteral("x"));
        EXPECT_TRUE(edit->text().isEmpty());
        EXPECT_TRUE(child<QRadioButton>(form, "AllRB")->isChecked());
        typeText(edit, QStringLiteral("1,3-5a"));
        EXPECT_EQ(edit->text(), QStringLiteral("1,3-5"));
        EXPECT_TRUE(child<QRadioButton>(form, "PageNumbersRB")->isChecked());
        clickOk(form);
    });
    ASSERT_TRUE(TExportBiffForm::ShowForExport(filter));
    EXPECT_EQ(filter.PageNumbers, QStringLiteral("1,3-5"));
    // Choosing a page list leaves CurPage false.
    EXPECT_FALSE(filter.CurPage);
}

TEST(ExportBiffFormTest, AttachedDialogIsTheExportsShowModal)
{
    TfrxBIFFExport filter;
    // Before AttachTo, ShowModal confirms without any dialog. Afterwards it shows this form and
    // returns the form's result, which is false on reject.
    EXPECT_TRUE(filter.ShowModal()); // no dialog: confirmed at once
    TExportBiffForm::AttachTo(filter);
    whenModal([](QWidget* form) { static_cast<QDialog*>(form)->reject(); });
    EXPECT_FALSE(filter.ShowModal());
}
