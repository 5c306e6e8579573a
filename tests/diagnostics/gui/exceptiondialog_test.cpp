// The exception dialog's controls, keys and commands, on real widgets.

#include "diagnostics/exceptiondialog.h"
#include "diagnostics/exceptionhandler.h"
#include "diagnostics/ignorederrors.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// One captured call to the mail sender. attachmentBytes is read inside the sender callback, while
// the file named by attachment is at hand.
struct SentMail {
    QString to, subject, body, attachment;
    QByteArray attachmentBytes;
};

// Each test runs with the working directory switched to a fresh temporary folder, so the handler's
// FRError.log lands there. The handler is initialized, and mail goes to a recorder that reports
// success.
class ExceptionDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The old directory is kept so TearDown can restore it. TearDown undoes SetUp's steps in
        // reverse order.
        previous = QDir::currentPath();
        QDir::setCurrent(folder.path());
        InitializeHandler();
        // The lambda captures this. It is reset to nullptr in TearDown, before the fixture dies,
        // so a later send cannot reach a destroyed fixture.
        setErrorMailSender([this](const QString& to, const QString& subject, const QString& body, const QString& attachment) {
            QFile file(attachment);
            sent.push_back({to, subject, body, attachment, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray()});
            return true;
        });
    }
    void TearDown() override
    {
        setErrorMailSender(nullptr);
        UnInitializeHandler();
        QDir::setCurrent(previous);
    }

    // Delivers one key press synchronously to target, whatever widget has focus. No key release
    // follows.
    static void press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(target, &event);
    }

    QTemporaryDir folder;
    QString previous;
    std::vector<SentMail> sent;
};

TEST_F(ExceptionDialogTest, OpensWithItsCaptionButtonsAndDetailsHidden)
{
    TExceptionDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("FastReport - Ошибка"));
    // The hint of the send button keeps its trailing space, and the comparison is exact.
    const struct {
        QPushButton* button;
        const char* caption;
        const char* hint;
    } buttons[] = {
        {dialog.bbtnSendMail, "&Отправить протокол", "Отправить протокол ошибки в службу поддержки "},
        {dialog.bbtnDetails, "По&дробности >>", "Показать или скрыть протокол ошибки"},
        {dialog.bbtnCloseApp, "&Завершить приложение", "Принудительное завершение приложения"},
        {dialog.bbtnContinue, "&Продолжить работу", "Продолжить выполнение приложения"},
    };
    for (const auto& each : buttons) {
        EXPECT_EQ(each.button->text(), QString::fromUtf8(each.caption));
        EXPECT_EQ(each.button->toolTip(), QString::fromUtf8(each.hint));
    }
    EXPECT_TRUE(dialog.bbtnSendMail->isDefault());
    EXPECT_TRUE(dialog.pnlDetails->isHidden());
}

TEST_F(ExceptionDialogTest, DetailsButtonTogglesPanelAndCaption)
{
    TExceptionDialog dialog;
    // isVisible is true only for a shown window, so the dialog must be shown before the panel's
    // visibility can be checked.
    dialog.show();
    dialog.bbtnDetails->click();
    EXPECT_TRUE(dialog.pnlDetails->isVisible());
    EXPECT_EQ(dialog.bbtnDetails->text(), QStringLiteral("<< По&дробности"));
    dialog.bbtnDetails->click();
    EXPECT_FALSE(dialog.pnlDetails->isVisible());
    EXPECT_EQ(dialog.bbtnDetails->text(), QStringLiteral("По&дробности >>"));
}

TEST_F(ExceptionDialogTest, EscapeAndWindowCloseDoNothing)
{
    TExceptionDialog dialog;
    dialog.show();
    // Neither Escape nor close() hides the dialog. Only Continue does, and it leaves the result
    // Accepted.
    press(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    dialog.close();
    EXPECT_TRUE(dialog.isVisible());
    dialog.bbtnContinue->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(ExceptionDialogTest, SeparatorsAreRedAndBold)
{
    TExceptionDialog dialog;
    dialog.SetReport(QStringLiteral("first\r\n") + QString(80, QLatin1Char('-')) + QStringLiteral("\r\nlast\r\n"),
                     QStringLiteral("message"));
    QTextCursor cursor(dialog.rcheDetails->document());
    // The document stores CRLF as one break, so "first\n" spans positions 0 to 5 and the dashes
    // start at 6. charFormat reads the character before the cursor: position 7 reads the first
    // dash, and position 2 reads the 'i' of "first".
    cursor.setPosition(QStringLiteral("first\n").size() + 1);
    EXPECT_EQ(cursor.charFormat().foreground().color(), QColor(Qt::red));
    EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Bold);
    cursor.setPosition(2);
    EXPECT_NE(cursor.charFormat().fontWeight(), QFont::Bold);
    // SetReport leaves the cursor at the start of the report.
    EXPECT_EQ(dialog.rcheDetails->textCursor().position(), 0);
    EXPECT_EQ(dialog.lblExceptionMessage->text(), QStringLiteral("message"));
}

TEST_F(ExceptionDialogTest, F3FindsNextAndPreviousWithoutSkipping)
{
    TExceptionDialog dialog;
    dialog.SetReport(QStringLiteral("abab xAB"), QString());
    QTextEdit* edit = dialog.rcheDetails;
    // Nothing selected and nothing searched yet: nothing happens.
    press(edit, Qt::Key_F3);
    EXPECT_FALSE(edit->textCursor().hasSelection());

    // "abab xAB" has hits at 0, 2 and 6. Starting from the selection 0..2, F3 moves to 2, then to
    // the uppercase 6, then stays. Shift+F3 goes back to 2, then to 0, then stays. The searched
    // text is kept in FFindText.
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
    const struct {
        Qt::KeyboardModifiers modifiers;
        int start;
    } steps[] = {
        {Qt::NoModifier, 2},    // right after the first hit
        {Qt::NoModifier, 6},    // without regard to case
        {Qt::NoModifier, 6},    // no more: the hit stays
        {Qt::ShiftModifier, 2}, // backwards, never the current hit again
        {Qt::ShiftModifier, 0},
        {Qt::ShiftModifier, 0},
    };
    for (const auto& step : steps) {
        press(edit, Qt::Key_F3, step.modifiers);
        EXPECT_EQ(edit->textCursor().selectionStart(), step.start);
        EXPECT_EQ(edit->textCursor().selectionEnd(), step.start + 2);
    }
    EXPECT_EQ(dialog.FFindText, QStringLiteral("ab"));
}

TEST_F(ExceptionDialogTest, CtrlCOutsideTheReportCopiesAllOfIt)
{
    TExceptionDialog dialog;
    dialog.SetReport(QStringLiteral("line one\r\nline two"), QString());
    dialog.show();
    dialog.bbtnContinue->setFocus();
    QApplication::clipboard()->clear();
    // Ctrl+C pressed on a button copies the whole report with its breaks as "\n". The report's
    // cursor stays at 0.
    press(dialog.bbtnContinue, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("line one\nline two"));
    EXPECT_EQ(dialog.rcheDetails->textCursor().position(), 0);
}

TEST_F(ExceptionDialogTest, LogLinkIsRedWhenTheLogIsMissing)
{
    TExceptionDialog dialog;
    dialog.lblLogFile->setText(folder.filePath(QStringLiteral("FRError.log")));
    // While the file is missing, the check returns false and the tooltip says the file was not
    // found. Once an empty file exists, it returns true and the tooltip repeats the path.
    EXPECT_FALSE(dialog.CheckLogFileExists());
    EXPECT_EQ(dialog.lblLogFile->toolTip(), QStringLiteral("Файл не найден"));
    QFile log(folder.filePath(QStringLiteral("FRError.log")));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.close();
    EXPECT_TRUE(dialog.CheckLogFileExists());
    EXPECT_EQ(dialog.lblLogFile->toolTip(), dialog.lblLogFile->text());
}

TEST_F(ExceptionDialogTest, EnterSendsTheZippedLogsToSupport)
{
    // ExceptionHandler runs the dialog modally and blocks. The 10 ms timer fires inside that modal
    // loop, drives the dialog, and then Continue closes it. Ticks that find no modal dialog do
    // nothing.
    QTimer driver;
    int dialogs = 0;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<TExceptionDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        ++dialogs;
        EXPECT_EQ(dialog->lblLogFile->text(), QDir(folder.path()).filePath(QStringLiteral("FRError.log")));
        // Return triggers the default button, which sends the log mail before Continue is clicked.
        press(dialog, Qt::Key_Return);
        dialog->bbtnContinue->click();
    });
    driver.start(10);
    ExceptionHandler(std::runtime_error("Сбой"));
    driver.stop();
    ASSERT_EQ(dialogs, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].to, supportMailAddress());
    EXPECT_EQ(sent[0].subject, QStringLiteral("Протокол ошибки FastReport"));
    EXPECT_EQ(sent[0].body, QStringLiteral("Опишите последовательность действий, приводящих к ошибке:\r\n1) \r\n2) \r\n3) \r\n..."));
    EXPECT_TRUE(QFileInfo(sent[0].attachment).fileName().startsWith(QStringLiteral("FReportErrors_")));
    // The attachment is an archive whose leading signature bytes are checked, and it must name
    // FRError.log inside it.
    EXPECT_TRUE(sent[0].attachmentBytes.startsWith("PK\x03\x04"));
    EXPECT_TRUE(sent[0].attachmentBytes.contains("FRError.log"));
    // The archive lies in a private folder of its own, not in the shared one.
    EXPECT_NE(QFileInfo(sent[0].attachment).absolutePath(), QDir::tempPath());
    // The attachment's folder must grant neither read nor write access to others.
    EXPECT_EQ(QFileInfo(QFileInfo(sent[0].attachment).absolutePath()).permissions() & (QFile::ReadOther | QFile::WriteOther), 0);
}

TEST_F(ExceptionDialogTest, IgnoredClassesShowNothingAndWriteNoLog)
{
    QTimer driver;
    int dialogs = 0;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<TExceptionDialog*>(QApplication::activeModalWidget())) {
            ++dialogs;
            dialog->bbtnContinue->click();
        }
    });
    driver.start(10);
    // A local subclass shows that descendants of an ignored class are ignored too. None of the
    // five calls may open a dialog or create the log.
    struct DerivedAbort : EAbort {};
    ExceptionHandler(EAbort());
    ExceptionHandler(DerivedAbort());
    ExceptionHandler(EOleException("ole"));
    ExceptionHandler(EDatabaseError("data"));
    ExceptionHandler(EInvalidOperation("operation"));
    driver.stop();
    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath(QStringLiteral("FRError.log"))));
}

TEST_F(ExceptionDialogTest, LaterErrorsWriteToTheFirstLogAfterTheFolderChanged)
{
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<TExceptionDialog*>(QApplication::activeModalWidget()))
            dialog->bbtnContinue->click();
    });
    driver.start(10);
    ExceptionHandler(std::runtime_error("first"));
    QTemporaryDir other;
    // The log path is fixed by the first error. After the working directory changes, the second
    // report is appended to the first log, and nothing is written in the new folder.
    ASSERT_TRUE(QDir::setCurrent(other.path()));
    ExceptionHandler(std::runtime_error("second"));
    driver.stop();
    const QString first = QDir(folder.path()).filePath(QStringLiteral("FRError.log"));
    EXPECT_EQ(errorLogFileName(), first);
    QFile log(first);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(log.readAll()).count(QStringLiteral("Exception class    : std::runtime_error")), 2);
    EXPECT_FALSE(QFile::exists(QDir(other.path()).filePath(QStringLiteral("FRError.log"))));
}

} // namespace
