#pragma once

#include "wizards/excelsheetranges.h"

#include <QDialog>

#include <memory>
#include <vector>

class QCheckBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QWidget;
class TfrxDesignerForm;
class TfrxReport;
class Workbook;
struct WorkbookRange;

// The Excel import wizard's dialog: opens a workbook (xlsx read directly,
// xls and ods through LibreOffice), lists its visible sheets with their
// ranges, lets the user tick sheets and choose the range (the whole used
// range, the range cut at page breaks, or a range of their own) and the
// scale, and imports each ticked sheet as a new report page with progress,
// timing and a Stop button.
class TlrkExcelImportForm : public QDialog
{
    Q_OBJECT
public:
    explicit TlrkExcelImportForm(QWidget* parent = nullptr);
    ~TlrkExcelImportForm() override;

    QLineEdit* edFileName;
    QPushButton* btnOpen;
    QGroupBox* gbPages;
    QListWidget* sheetsList;
    QPushButton* btnCheckAll;
    QPushButton* btnUncheckAll;
    QGroupBox* GroupBox1;
    QRadioButton* rbPrintArea;
    QCheckBox* cbDivByPages;
    QRadioButton* rbUsedRange;
    QRadioButton* rbManual;
    QLineEdit* edColStart;
    QLineEdit* edRowStart;
    QLineEdit* edColEnd;
    QLineEdit* edRowEnd;
    QLineEdit* edKoef;
    QCheckBox* cbMaxAccuracy;
    QCheckBox* cbFitWidth;
    QPushButton* btnImport;
    QPushButton* btnCancel;
    QStatusBar* StatusBar;
    QLabel* cellPanel;  // panel 1: the current cell
    QLabel* textPanel;  // panel 2: its text, the import time

    TfrxDesignerForm* FDesigner = nullptr;
    TfrxReport* FReport = nullptr;
    bool fCancel = false;
    std::vector<TSheets> sheets;

    // Opens fileName as the chosen workbook (what "Открыть..." does after
    // the file dialog); a workbook that cannot be read is told in a message
    // box and leaves the dialog without a workbook. True when it opened.
    bool openWorkbookFile(const QString& fileName);
    // The folder the file dialog starts in.
    void setOpenDir(const QString& folder) { m_openDir = folder; }

    void btnOpenClick();
    void btnImportClick();
    void btnCancelClick();
    void btnCheckAllClick();
    void btnUncheckAllClick();
    void sheetsListClickCheck();
    void sheetsListClick();
    void rbUsedRangeClick();
    void rbManualClick();
    void rbPrintAreaClick();
    void manualRange();
    void disableAllControls();
    void enableAllControls();
    int selectedPagesCount() const;

    // The message box the dialog shows its errors in (a test may look at it).
    static QString errorCaption();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void FormShow();
    void FormClose();
    void showError(const QString& message);
    void showRange(int colStart, int rowStart, int colEnd, int rowEnd);
    // Imports one range of the record's sheet; false when the sheet could not be read.
    bool ImportPage(const TSheets& record, const WorkbookRange& range, double koef);
    // Stores the user's range from the edits into record's u-fields; an empty
    // text when they read well, else what is wrong with them.
    QString readManualRange(TSheets& record) const;
    // The range to import of record's u-fields, kept inside the used cells;
    // an empty text when there is one, else what is wrong.
    static QString manualRangeOf(const TSheets& record, WorkbookRange& range);
    QString readKoef(double& koef) const;
    QProgressBar* showProgress(int minimum, int maximum);
    void hideProgress();
    void closeWorkbook();

    std::unique_ptr<Workbook> m_workbook;
    QWidget* m_progressPanel = nullptr;
    QProgressBar* m_progress = nullptr;
    QString m_openDir;
    bool m_importing = false;
};
