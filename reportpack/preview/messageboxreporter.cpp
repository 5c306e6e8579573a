/*
 * Shows each reported error as a modal critical message box over the parent window given at
 * construction.
 */
#include "reportpack/preview/messageboxreporter.h"

#include <QMessageBox>

void MessageBoxErrorReporter::ShowError(const QString& caption, const QString& text)
{
    QMessageBox::critical(m_parent, caption, text);
}
