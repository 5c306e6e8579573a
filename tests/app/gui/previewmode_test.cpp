/*
 * Exercises the data module's preview window on prepared reports, covering open, save, export,
 * mail, close and help, all driven by keys and menu actions. Each test gets a fresh temporary
 * folder holding a three-page report under reports/. User settings are kept in that folder where
 * the platform stores settings as files, and temporary exports go there too. Modal dialogs are
 * answered by handlers queued with whenModalShows before the key that opens them. The mail
 * hand-off is swapped for a recorder and cleared in TearDown.
 */
#include "reportpack/preview/gui/previewtesting.h"
#include "reportpack/preview/preparedreportfixture.h"

#include "app/frdatamodule.h"
#include "output/reportvariables.h"
#include "platform/mailhandoff.h"
#include "platform/versioninfo.h"
#include "reportfile/previewpages.h"
#include "reportfile/report.h"
#include "reportpack/exports/exportfilter.h"
#include "reportpack/exports/unavailableexport.h"
#include "reportpack/preview/previewform.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// Keeps the messages the mail command hands over, and whether the
// attachment was there to read when it did.
class RecordingMailHandOff : public MailHandOff
{
public:
    explicit RecordingMailHandOff(QList<MailMessage>& sent) : m_sent(sent) {}
    // Records each message and returns 0 for every send. The list is held by reference, so it must
    // outlive the hand-off.
    int send(const MailMessage& message) override
    {
        m_sent.append(message);
        return 0;
    }

private:
    QList<MailMessage>& m_sent;
};

// Reads only as many bytes as the expected start; a file that cannot be opened or is shorter gives
// false.
bool startsWith(const QString& fileName, const QByteArray& start)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) && file.read(start.size()) == start;
}

// The session opened on a prepared report in a folder of the test's own,
// with settings of its own too.
class PreviewModeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // Points user-scope native settings at the test folder, so the window geometry and export
        // choices one test writes do not reach another. On platforms whose native settings are not
        // files, Qt ignores this path.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_folder.filePath(QStringLiteral("settings")));
        QDir(m_folder.path()).mkpath(QStringLiteral("reports/other"));
        reportFile = m_folder.filePath(QStringLiteral("reports/shown.fp3"));
        ASSERT_TRUE(numberedPages(3).save(reportFile));
    }
    void TearDown() override
    {
        // Closes a preview that is still open and removes the recording hand-off, whose list
        // belongs to the finished test.
        if (session && session->previewForm())
            session->previewForm()->close();
        setMailHandOff(nullptr);
    }
    void open(const QString& fileName)
    {
        session = std::make_unique<TFRDataModule>(true);
        // This is set before OpenPreview so that quick exports land in the test folder, as the
        // Ctrl+E test expects.
        session->report().EngineOptions.TempDir = m_folder.path() + QStringLiteral("/");
        ASSERT_TRUE(session->OpenPreview(fileName)) << session->FailureReason().toStdString();
        form = session->previewForm();
        serveEvents();
    }
    // Chooses fileName in the next file dialog; its object name and the file
    // it proposed go to the variables given.
    void chooseInFileDialog(const QString& fileName, QString* dialogName = nullptr, QString* proposed = nullptr)
    {
        // The handler captures the output pointers by value, so the strings they point to must
        // live until the dialog appears. The proposed file is read before selectFile replaces it.
        whenModalShows<QFileDialog>([=](QFileDialog* dialog) {
            if (dialogName)
                *dialogName = dialog->objectName();
            if (proposed)
                *proposed = dialog->selectedFiles().value(0);
            dialog->selectFile(fileName);
            // A selection the dialog applies late from its folder listing (the
            // proposed name) would win over the typed one on a loaded machine.
            for (QAbstractItemView* view : dialog->findChildren<QAbstractItemView*>())
                if (view->selectionModel())
                    view->selectionModel()->clearSelection();
            if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                edit->setText(QFileInfo(fileName).fileName());
            static_cast<QDialog*>(dialog)->accept();
        });
    }
    QString path(const char* relative) const { return m_folder.filePath(QLatin1String(relative)); }

    QTemporaryDir m_folder;
    QString reportFile;
    std::unique_ptr<TFRDataModule> session;
    TfrxPreviewForm* form = nullptr;
};

} // namespace

TEST_F(PreviewModeTest, OpensTheFileNamedAfterItWithEveryFilterInItsFolder)
{
    open(reportFile);
    EXPECT_TRUE(form->isVisible());
    // The title and the report's FileName are the opened path. Every filter's DefaultPath is that
    // file's folder with a trailing slash, and the menu holds one action per filter, 16 in all.
    EXPECT_EQ(form->windowTitle(), reportFile);
    EXPECT_EQ(form->Preview()->PageCount(), 3);
    EXPECT_EQ(session->report().FileName(), reportFile);
    for (const auto& filter : session->exportFilters())
        EXPECT_EQ(filter->DefaultPath, path("reports/"));
    EXPECT_EQ(form->exportMenu()->actions().size(), 16);
}

TEST_F(PreviewModeTest, WithoutAFileTheInformationReportIsNamedAfterTheProgram)
{
    open(QString());
    EXPECT_EQ(form->Preview()->PageCount(), 1);
    const QFileInfo program(QCoreApplication::applicationFilePath());
    // Without a file, the one-page information report is shown and named after the program. For
    // example, a program at /opt/run/app_tests gives the title /opt/run/app_tests.fp3.
    EXPECT_EQ(form->windowTitle(), program.absolutePath() + QLatin1Char('/') + program.completeBaseName() + QStringLiteral(".fp3"));
    QString proposed;
    chooseInFileDialog(path("info.fp3"), nullptr, &proposed);
    pressKey(form, Qt::Key_S, Qt::ControlModifier);
    // Ctrl+S proposes that name in the save dialog, and the file it writes holds the one page.
    EXPECT_EQ(proposed, form->windowTitle());
    TfrxReport check;
    check.PreviewPages().LoadFromFile(path("info.fp3"));
    EXPECT_EQ(check.PreviewPages().Count(), 1);
}

TEST_F(PreviewModeTest, OpenRenamesTheSessionAndSaveDoesNot)
{
    open(reportFile);
    const QString other = path("reports/other/second.fp3");
    ASSERT_TRUE(numberedPages(5).save(other));
    QString dialogName;
    QString proposed;
    chooseInFileDialog(other, &dialogName, &proposed);
    // Ctrl+Shift+O on the page area opens another file. The page count, the title, the report's
    // FileName and the PDF filter's DefaultPath all follow the new file.
    pressKey(form->Preview()->viewport(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(dialogName, QStringLiteral("OpenDialog"));
    EXPECT_EQ(form->Preview()->PageCount(), 5);
    EXPECT_EQ(form->windowTitle(), other);
    EXPECT_EQ(session->report().FileName(), other);
    EXPECT_EQ(session->exportFilters()[3]->DefaultPath, path("reports/other/"));

    const QString copy = path("copy.fp3");
    chooseInFileDialog(copy, &dialogName, &proposed);
    // Ctrl+S writes a copy of all five pages, but the title and DefaultPath stay on the opened
    // file.
    pressKey(form, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(dialogName, QStringLiteral("SaveDialog"));
    EXPECT_EQ(proposed, other) << "the dialog proposes the report's own name in its folder";
    EXPECT_EQ(form->windowTitle(), other);
    EXPECT_EQ(session->exportFilters()[3]->DefaultPath, path("reports/other/"));
    TfrxReport check;
    check.PreviewPages().LoadFromFile(copy);
    EXPECT_EQ(check.PreviewPages().Count(), 5);
}

TEST_F(PreviewModeTest, ADamagedFileLeavesTheShownReportAndItsFileAlone)
{
    open(reportFile);
    const QString damaged = path("reports/damaged.fp3");
    writeFileAtomically(damaged, [](QIODevice* device) { device->write("<preparedreport><previewpages><page0"); });
    QString message;
    // The message-box handler is queued from inside the file-dialog handler, so it waits for the
    // error box the failed load shows after the dialog closes.
    whenModalShows<QFileDialog>([&](QFileDialog* dialog) {
        whenModalShows<QMessageBox>([&message](QMessageBox* box) {
            message = box->text();
            box->accept();
        });
        dialog->selectFile(damaged);
        static_cast<QDialog*>(dialog)->accept();
    });
    pressKey(form, Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(message.contains(damaged)) << message.toStdString();
    // The failed load leaves the three shown pages and the title in place.
    EXPECT_EQ(form->Preview()->PageCount(), 3);
    EXPECT_EQ(form->windowTitle(), reportFile);

    // Saving now writes the report shown, not what the failed load left.
    chooseInFileDialog(reportFile);
    // Clicks Yes on the next message box if it has one, since the chosen file already exists.
    whenModalShows<QMessageBox>([](QMessageBox* box) {
        if (QAbstractButton* yes = box->button(QMessageBox::Yes))
            yes->click();
    });
    pressKey(form, Qt::Key_S, Qt::ControlModifier);
    TfrxReport check;
    check.PreviewPages().LoadFromFile(reportFile);
    EXPECT_EQ(check.PreviewPages().Count(), 3);
}

TEST_F(PreviewModeTest, AReportThatDoesNotLoadOpensNoWindowAndSaysWhy)
{
    const QString damaged = path("damaged.fp3");
    writeFileAtomically(damaged, [](QIODevice* device) { device->write("not a report"); });
    TFRDataModule failing(true);
    // A load failure gives false, no preview form and a reason that names the file.
    EXPECT_FALSE(failing.OpenPreview(damaged));
    EXPECT_EQ(failing.previewForm(), nullptr);
    EXPECT_TRUE(failing.FailureReason().contains(damaged)) << failing.FailureReason().toStdString();
}

TEST_F(PreviewModeTest, EscapeClosesAndTheWindowOpensAtTheSamePlaceNextTime)
{
    open(reportFile);
    form->setGeometry(40, 50, 700, 520);
    // Shift+Escape on the page area closes the window, which stores its geometry under
    // Form4.TfrxPreviewForm in the user settings. The next open puts the window back at 40,50 with
    // a size of 700 by 520.
    pressKey(form->Preview()->viewport(), Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_FALSE(form->isVisible());
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Larkspur"));
    EXPECT_EQ(settings.value(QStringLiteral("Form4.TfrxPreviewForm/Width")).toInt(), 700);
    open(reportFile);
    EXPECT_EQ(form->geometry(), QRect(40, 50, 700, 520));
    // Escape with Ctrl held is no close.
    pressKey(form, Qt::Key_Escape, Qt::ControlModifier);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(PreviewModeTest, ControlEExportsTheLastFormatIntoTheTemporaryFolder)
{
    // Stores a last-export setting before the window opens. With it, both Ctrl+Shift+E and Ctrl+E
    // export to PDF without a dialog, into the test folder under the report file's base name.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Fast Reports"))
        .setValue(QStringLiteral("VeltraParams/Preview/LastIndex"), 3 * 256);
    open(reportFile);
    pressKey(form, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(startsWith(path("shown.pdf"), "%PDF"));
    pressKey(form, Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(startsWith(path("shown(1).pdf"), "%PDF")) << "a second export takes a new name";
}

TEST_F(PreviewModeTest, ExportMenuAsksWhereTheFileGoesAndWritesIt)
{
    open(reportFile);
    const QString target = path("reports/other/exported.pdf");
    QString dialogName;
    QString proposed;
    chooseInFileDialog(target, &dialogName, &proposed);
    // Action 3 is the PDF filter. The save dialog proposes the report's name in the report's
    // folder, the chosen path gets a PDF, and index 3 is remembered as the last export.
    form->exportMenu()->actions()[3]->trigger();
    EXPECT_EQ(dialogName, QStringLiteral("ExportSaveDialog"));
    EXPECT_EQ(proposed, path("reports/Fixture.pdf")) << "the report's name in the report's folder";
    EXPECT_TRUE(startsWith(target, "%PDF"));
    EXPECT_EQ(form->lastExportIndex(), 3);
    EXPECT_TRUE(session->exportFilters()[3]->ShowDialog) << "the filter's own setting is back";

    // Cancelling the dialog writes nothing and is remembered as nothing.
    whenModalShows<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    form->exportMenu()->actions()[9]->trigger();
    EXPECT_EQ(form->lastExportIndex(), 3);
}

TEST_F(PreviewModeTest, MailHandsTheExportedFileAndTheReportsAddressToTheMailProgram)
{
    QList<MailMessage> sent;
    setMailHandOff(std::make_unique<RecordingMailHandOff>(sent));
    open(reportFile);
    // Variable values are expressions: once evaluated, the quoted strings give the recipient and
    // the subject. The expected recipient keeps a leading space.
    SetVariableValue(session->report().Variables, QStringLiteral(" Veltra"), QStringLiteral("VeltraMailTo"), QStringLiteral("'Petrov'"));
    SetVariableValue(session->report().Variables, QStringLiteral(" Veltra"), QStringLiteral("VeltraMailSubject"), QStringLiteral("'Отчёт'"));
    form->mailMenu()->actions()[3]->trigger(); // the PDF file
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].recipient, QStringLiteral(" Petrov"));
    EXPECT_EQ(sent[0].subject, QStringLiteral("Отчёт"));
    EXPECT_TRUE(sent[0].body.isEmpty());
    EXPECT_TRUE(sent[0].showDialog);
    EXPECT_EQ(QFileInfo(sent[0].attachment).fileName(), QStringLiteral("shown.pdf"));
    // The mail program reads the file after the hand-off: it stays, in a
    // folder only this user may enter.
    EXPECT_TRUE(startsWith(sent[0].attachment, "%PDF"));
    // The attachment's folder must grant no read or search right to group or others.
    EXPECT_EQ(QFileInfo(QFileInfo(sent[0].attachment).absolutePath()).permissions()
            & (QFile::ReadOther | QFile::ReadGroup | QFile::ExeOther | QFile::ExeGroup),
        QFile::Permissions());
    EXPECT_EQ(form->lastMailIndex(), 3);
    // Ctrl+M repeats the last mail format, index 3, and the second attachment takes a new name,
    // shown(1).pdf.
    pressKey(form, Qt::Key_M, Qt::ControlModifier);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(QFileInfo(sent[1].attachment).fileName(), QStringLiteral("shown(1).pdf"));
}

TEST_F(PreviewModeTest, F1ShowsTheAboutBoxWithBothVersions)
{
    open(reportFile);
    QString caption;
    QString version;
    whenModalShows<QDialog>([&](QDialog* box) {
        caption = box->windowTitle();
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("VersionL")))
            version = label->text();
        box->accept();
    });
    // Shift+F1 opens the about box. Its version label holds the pack version and then, after a
    // CRLF and EXE, the program's own file version.
    pressKey(form, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_EQ(caption, QStringLiteral("О FastReport"));
    EXPECT_EQ(version, QStringLiteral("Версия 4.15.10\r\nEXE ") + FileVersion(QCoreApplication::applicationFilePath()));
}

TEST_F(PreviewModeTest, QtsOwnDialogsSpeakRussian)
{
    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(translations + QStringLiteral("/qtbase_ru.qm")))
        GTEST_SKIP() << "Qt's Russian translations are not installed (Debian package qt6-translations-l10n)";
    open(reportFile);
    // Opening the session installs the Russian translation, checked here through one string of
    // Qt's own platform theme.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
}

TEST_F(PreviewModeTest, AFormatNotWrittenYetSaysSoWithoutAskingForAFile)
{
    open(reportFile);
    int position = -1;
    // The loop keeps the last filter that is an unavailable-export placeholder; if there is none,
    // the test is skipped.
    for (int i = 0; i < int(session->exportFilters().size()); ++i)
        if (dynamic_cast<TfrxUnavailableExport*>(session->exportFilters()[size_t(i)].get()))
            position = i;
    if (position < 0)
        GTEST_SKIP() << "every export format is written";
    QString seen;
    // Records the class of whatever modal dialog shows, plus a message box's text, then rejects
    // it. A file dialog here would fail the first check.
    whenModalShows<QDialog>([&seen](QDialog* dialog) {
        seen = QString::fromLatin1(dialog->metaObject()->className());
        if (auto* box = qobject_cast<QMessageBox*>(dialog))
            seen += QLatin1Char(' ') + box->text();
        dialog->reject();
    });
    form->exportMenu()->actions()[position]->trigger();
    EXPECT_TRUE(seen.startsWith(QStringLiteral("QMessageBox"))) << seen.toStdString();
    EXPECT_TRUE(seen.contains(session->exportFilters()[size_t(position)]->GetDescription())) << seen.toStdString();
}
