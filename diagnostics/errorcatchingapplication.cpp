/*
 * Delivers each event through QApplication::notify; while catching is on, an escaping error goes
 * to ExceptionHandler, or to handleUnknownException when it is not a std::exception, and the event
 * returns false.
 */
#include "diagnostics/errorcatchingapplication.h"

#include "diagnostics/exceptionhandler.h"

ErrorCatchingApplication::ErrorCatchingApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool ErrorCatchingApplication::notify(QObject* receiver, QEvent* event)
{
    if (!m_catchesErrors)
        return QApplication::notify(receiver, event);
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ExceptionHandler(error);
    } catch (...) {
        handleUnknownException();
    }
    return false;
}
