#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class TfrxBIFFExport;

// The options dialog of the Excel 97 export ("Экспорт в Excel 97/2000/XP"):
// the page range, how pages are laid out on sheets with a sketch of the
// result, pictures, empty rows, formulas, file handling, the document
// properties and a password. Controls carry the object names of the
// original form (AllRB, rbNoBreaks, cbPagesPerSheet, edPass1, ...).
//
// The six layout fields are set by OK from the chosen layout. A password
// whose confirmation differs is refused with a message and the dialog stays
// open, so a file is never written without the protection asked for.
class TExportBiffForm : public QDialog
{
    Q_OBJECT

public:
    explicit TExportBiffForm(QWidget* parent = nullptr);

    bool OneSheet() const { return bOneSheet; }
    void SetOneSheet(bool value) { bOneSheet = value; }
    bool GridLines() const { return bGridLines; }
    void SetGridLines(bool value) { bGridLines = value; }
    bool Chunks() const { return bChunks; }
    void SetChunks(bool value) { bChunks = value; }
    int ChunkSize() const { return iChunkSize; }
    void SetChunkSize(int value) { iChunkSize = value; }
    int PagesPerSheet() const { return iPagesPerSheet; }
    void SetPagesPerSheet(int value) { iPagesPerSheet = value; }
    bool UsePageBreaks() const { return bUsePageBreaks; }
    void SetUsePageBreaks(bool value) { bUsePageBreaks = value; }

    // The resource name of the sketch shown, "FR_1SHEETPIC_PNG".
    QString PictureKey() const { return m_pictureKey; }

    // Shows the dialog for export (its ShowModal): fills it from the
    // export's settings, and on OK takes them back and settles the file name
    // (a temporary one with AutoCreateFile, else from a save dialog). True
    // when the export is to run.
    static bool ShowForExport(TfrxBIFFExport& exportFilter, QWidget* parent = nullptr);
    // Makes ShowForExport the export's options dialog.
    static void AttachTo(TfrxBIFFExport& exportFilter);

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillFrom(const TfrxBIFFExport& exportFilter);
    void TakeInto(TfrxBIFFExport& exportFilter) const;
    void UpdatePicture();
    void SetLayoutFields();

    bool bOneSheet = false;
    bool bGridLines = false;
    bool bChunks = false;
    int iChunkSize = 0;
    int iPagesPerSheet = 0;
    bool bUsePageBreaks = false;
    QString m_pictureKey;

    QRadioButton* AllRB;
    QRadioButton* CurPageRB;
    QRadioButton* PageNumbersRB;
    QLineEdit* PageNumbersE;
    QRadioButton* rbNoBreaks;
    QRadioButton* rbSave;
    QComboBox* cbPagesPerSheet;
    QCheckBox* cbPictures;
    QCheckBox* cbDelEmptyRows;
    QCheckBox* cbFormulas;
    QCheckBox* OpenCB;
    QCheckBox* cbAutoCreateFile;
    QLabel* imgPreview;
    QLineEdit* edPass1;
    QLineEdit* edPass2;
    QLineEdit* edTitle;
    QLineEdit* edAuthor;
    QLineEdit* edKeywords;
    QLineEdit* edRevision;
    QLineEdit* edAppName;
    QLineEdit* edManager;
    QPlainTextEdit* edComment;
    QLineEdit* edCompany;
    QLineEdit* edSubject;
    QLineEdit* edCategory;
};
