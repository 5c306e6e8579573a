#pragma once

#include <QApplication>

// The application object of the windowed modes: an error that escapes an
// event handler goes to the exception handler (see exceptionhandler.h), and
// the event loop goes on. Qt's own code is not written to carry exceptions,
// so none may pass through it.
class ErrorCatchingApplication : public QApplication
{
public:
    ErrorCatchingApplication(int& argc, char** argv);

    // Off for windowless runs: their errors pass through, unchanged, to the
    // command line's last-resort message. On by default.
    void setCatchesErrors(bool catches) { m_catchesErrors = catches; }
    bool catchesErrors() const { return m_catchesErrors; }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    bool m_catchesErrors = true;
};
