#pragma once

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The table wizard's dialog: rows and columns, the size of a cell and the
// gaps between cells in centimetres, written with the user's decimal
// separator.
class TlrkCreateTableDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TlrkCreateTableDialog(QWidget* parent = nullptr);

    QGroupBox* gbTable;
    QSpinBox* sedColumns;
    QSpinBox* sedRows;
    QGroupBox* gbMemoSize;
    QLineEdit* edWidth;
    QLineEdit* edHeight;
    QLineEdit* edHorIndent;
    QLineEdit* edVerIndent;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    // The number an edit holds by the user's locale, or fallback when its
    // text is no number.
    static double editValue(const QLineEdit* edit, double fallback);
    // The default of one of the four edits: 2.5, 0.5, 0, 0.
    double defaultValue(const QLineEdit* edit) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void editExit(QLineEdit* edit);
};
