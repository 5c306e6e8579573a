#pragma once

#include "reportpack/exports/exportrun.h"

#include <memory>

class QProgressDialog;
class QWidget;

// A progress window with a cancel button for a long run (export, print): it
// appears after a short while, moves with the pages done, serves the event
// loop so that the window stays alive, and tells the run to stop once the
// user pressed the button.
class RunProgress
{
public:
    RunProgress(QWidget* parent, const QString& label);
    ~RunProgress();
    RunProgress(const RunProgress&) = delete;
    RunProgress& operator=(const RunProgress&) = delete;

    // False once the user cancelled.
    bool step(int done, int total);
    bool wasCanceled() const;
    // Hooks of an export run that report to this window.
    ExportRunControl exportControl();
    QProgressDialog* dialog() const { return m_dialog.get(); }

private:
    std::unique_ptr<QProgressDialog> m_dialog;
};
