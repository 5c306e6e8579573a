#pragma once

class QBoxLayout;
class QPushButton;
class QString;
class QWidget;

// The OK and Cancel buttons of a wizard's dialog, named btnOk and btnCancel,
// OK the default; returned in ok and cancel and laid out at the right of a
// row added to layout. Cancel rejects the dialog; what OK does is the
// caller's.
void addOkCancelRow(QBoxLayout* layout, const QString& okText, QPushButton*& ok, QPushButton*& cancel, QWidget* dialog);
