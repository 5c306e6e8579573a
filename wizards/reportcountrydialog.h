#pragma once

#include <QDialog>

class QGroupBox;
class QListView;
class QPushButton;
class QStandardItemModel;
class TfrxReport;

// The countries a report is meant for: six countries with their flags,
// ticked from the report variable VeltraCountry (a bit set, 0 meaning all)
// and written back to it on OK.
class TReportCountryWizard : public QDialog
{
    Q_OBJECT
public:
    // The countries in list order; bit n of the set stands for entry n.
    static const QStringList& countries();

    explicit TReportCountryWizard(QWidget* parent = nullptr);

    TfrxReport* FReport = nullptr;

    QGroupBox* GroupBox1;
    QListView* chkCountry;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    bool isChecked(int entry) const;
    void setChecked(int entry, bool checked);

    // Ticks the countries of the report's variable.
    void FormShow();
    // Writes the ticked set to the variable.
    void btnOkClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void chkCountryClickCheck();
    QStandardItemModel* m_model;
};
