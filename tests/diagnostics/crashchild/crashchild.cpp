// Fails the way its argument says, in a folder given as the current one:
//   null       writes through a null pointer
//   abort      calls std::abort
//   terminate  lets an error escape a noexcept routine
//   event      throws in an event handler, drives the dialog that opens,
//              and shows that the event loop runs on; prints what it saw
//   repeat     throws on every timer tick while the dialog is open
//   ignored    throws an error of an ignored class in an event handler
//   close      as event, but ends the program from the dialog

#include "diagnostics/errorcatchingapplication.h"
#include "diagnostics/exceptiondialog.h"
#include "diagnostics/exceptionhandler.h"
#include "diagnostics/ignorederrors.h"
#include "diagnostics/smartlog.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[gnu::noinline]] void crashWithNullPointer()
{
    volatile int* volatile pointer = nullptr;
    *pointer = 42; // the null write
}

[[gnu::noinline]] void abortOnPurpose()
{
    std::abort(); // the abort
}

[[gnu::noinline]] void throwUnhandled()
{
    throw LarkspurError("Ошибка без обработчика"); // the unhandled throw
}

// Nothing may leave a noexcept routine: the error ends in std::terminate.
[[gnu::noinline]] void callWithoutHandler() noexcept
{
    throwUnhandled();
}

// A widget whose handler of a custom event fails.
class FailingWidget : public QWidget
{
public:
    QString errorClass = QStringLiteral("plain");
    bool failsEveryTime = false;
    int eventsSeen = 0;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User) {
            ++eventsSeen;
            if (eventsSeen == 1 || failsEveryTime)
                failInHandler();
            return true;
        }
        return QWidget::event(event);
    }

private:
    [[gnu::noinline]] void failInHandler()
    {
        if (errorClass == QStringLiteral("ignored"))
            throw EDatabaseError("Набор данных закрыт");
        throw LarkspurError("Ошибка в обработчике\nвторая строка"); // the handler's throw
    }
};

void print(const QString& key, const QString& value)
{
    std::printf("%s=%s\n", key.toUtf8().constData(), QString(value).replace(QLatin1Char('\n'), QStringLiteral("\\n")).toUtf8().constData());
    std::fflush(stdout);
}

TExceptionDialog* openDialog()
{
    return qobject_cast<TExceptionDialog*>(QApplication::activeModalWidget());
}

int runEventScenario(ErrorCatchingApplication& application, const QString& scenario)
{
    FailingWidget widget;
    widget.errorClass = scenario;
    widget.show();
    int dialogsSeen = 0;
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        TExceptionDialog* dialog = openDialog();
        if (!dialog)
            return;
        ++dialogsSeen;
        print(QStringLiteral("caption"), dialog->windowTitle());
        print(QStringLiteral("message"), dialog->lblExceptionMessage->text());
        print(QStringLiteral("logfile"), dialog->lblLogFile->text());
        print(QStringLiteral("details"), dialog->rcheDetails->toPlainText());
        if (scenario == QStringLiteral("close"))
            dialog->bbtnCloseApp->click();
        dialog->bbtnContinue->click();
    });
    driver.start();
    QCoreApplication::postEvent(&widget, new QEvent(QEvent::User));
    // After the dialog: a second event must still be delivered.
    QTimer::singleShot(1500, [&] {
        QCoreApplication::postEvent(&widget, new QEvent(QEvent::User));
        QTimer::singleShot(100, [&] {
            print(QStringLiteral("events"), QString::number(widget.eventsSeen));
            print(QStringLiteral("dialogs"), QString::number(dialogsSeen));
            application.quit();
        });
    });
    return application.exec();
}

int runRepeatScenario(ErrorCatchingApplication& application)
{
    // An event that fails each time it comes, as a failing paint handler
    // would on every repaint; ten of them, the first opening the dialog.
    FailingWidget widget;
    widget.failsEveryTime = true;
    constexpr int failures = 10;
    int posted = 0;
    QTimer failing;
    QObject::connect(&failing, &QTimer::timeout, [&] {
        if (posted++ < failures)
            QCoreApplication::postEvent(&widget, new QEvent(QEvent::User));
    });
    int dialogsAtOnce = 0;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        int open = 0;
        for (QWidget* window : QApplication::topLevelWidgets())
            open += qobject_cast<TExceptionDialog*>(window) && window->isVisible() ? 1 : 0;
        dialogsAtOnce = std::max(dialogsAtOnce, open);
        if (widget.eventsSeen < failures)
            return;
        if (TExceptionDialog* dialog = openDialog()) {
            dialog->bbtnContinue->click();
            return;
        }
        print(QStringLiteral("failures"), QString::number(widget.eventsSeen));
        print(QStringLiteral("dialogsAtOnce"), QString::number(dialogsAtOnce));
        application.quit();
    });
    failing.start(5);
    driver.start(20);
    return application.exec();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const char* scenario = argv[1];
    InitializeHandler();
    if (std::strcmp(scenario, "null") == 0)
        crashWithNullPointer();
    if (std::strcmp(scenario, "abort") == 0)
        abortOnPurpose();
    if (std::strcmp(scenario, "terminate") == 0)
        callWithoutHandler();

    FrSmartLogCreate(QString::fromLocal8Bit(argv[0]));
    FrSmartLogStart(false);
    ErrorCatchingApplication application(argc, argv);
    int result = 2;
    if (std::strcmp(scenario, "repeat") == 0)
        result = runRepeatScenario(application);
    else
        result = runEventScenario(application, QString::fromLatin1(scenario));
    FrSmartLogDestroy();
    UnInitializeHandler();
    return result;
}
