/*
 * Wraps a window-modal QProgressDialog that starts with an empty range. Its maximum follows the
 * total passed to each step. step and the export hooks both run the event loop, so the cancel
 * button can be pressed mid-run. Cancellation is always read back from the dialog.
 */
#include "reportpack/preview/exportprogress.h"

#include <QCoreApplication>
#include <QProgressDialog>

RunProgress::RunProgress(QWidget* parent, const QString& label)
    : m_dialog(std::make_unique<QProgressDialog>(label, QStringLiteral("Отмена"), 0, 0, parent))
{
    m_dialog->setObjectName(QStringLiteral("ProgressDialog"));
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(500);
    // Reaching the maximum neither resets nor hides the dialog, so it stays until its owner
    // destroys it.
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
}

RunProgress::~RunProgress() = default;

bool RunProgress::step(int done, int total)
{
    if (m_dialog->maximum() != total)
        m_dialog->setMaximum(total);
    m_dialog->setValue(done);
    QCoreApplication::processEvents();
    return !m_dialog->wasCanceled();
}

bool RunProgress::wasCanceled() const
{
    return m_dialog->wasCanceled();
}

ExportRunControl RunProgress::exportControl()
{
    ExportRunControl control;
    control.progress = [this](int exported, int total) { step(exported, total); };
    control.terminated = [this] {
        QCoreApplication::processEvents();
        return m_dialog->wasCanceled();
    };
    return control;
}
