#pragma once

#include "reportfile/reporthost.h"

class QWidget;

// Shows a report's error report in an error message box over a window.
class MessageBoxErrorReporter : public TfrxErrorReporter
{
public:
    explicit MessageBoxErrorReporter(QWidget* parent = nullptr) : m_parent(parent) {}
    void ShowError(const QString& caption, const QString& text) override;

private:
    QWidget* m_parent;
};
