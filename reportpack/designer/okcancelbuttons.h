#pragma once

class QDialog;
class QDialogButtonBox;

// The "ОК" and "Отмена" buttons of the designer's dialogs: OK accepts
// dialog, Cancel rejects it. The box is dialog's child, for its layout.
QDialogButtonBox* createOkCancelButtons(QDialog* dialog);
