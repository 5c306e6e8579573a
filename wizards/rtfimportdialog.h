#pragma once

#include "platform/richtext/richtextdocument.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QProgressBar;
class QPushButton;
class TfrxDesignerForm;
class TfrxReport;

// The dialog of the RTF import: its two options and the button that opens a
// document (RTF, or another word-processor format through LibreOffice),
// removes the VIRK statements when asked and turns the document into report
// pages. It closes with OK after the button's work, also when the user
// cancelled the file dialog; Escape closes it with Cancel.
class TRTFImportForm : public QDialog
{
    Q_OBJECT
public:
    explicit TRTFImportForm(QWidget* parent = nullptr);
    ~TRTFImportForm() override;

    void SetDesigner(TfrxDesignerForm* designer) { m_designer = designer; }
    void SetReport(TfrxReport* report) { m_report = report; }

    QGroupBox* GroupBox1;
    QCheckBox* CheckBoxNoVirk;
    QCheckBox* CheckBoxNoPicture;
    QPushButton* ButtonImp;
    QProgressBar* ProgressBar;

    // The document loaded last (the hidden rich-text document).
    const RichTextDocument& document() const { return RichView1; }
    // Loads fileName as chosen with filter number filterIndex of the file
    // dialog (1: RTF; k > 1: the converter's import filter k - 2); false,
    // after "Ошибка открытия файла." or the converter's message, when it
    // cannot be read.
    bool LoadDocument(const QString& fileName, int filterIndex);
    // The conversion of the loaded document into report pages.
    void ImportDocument();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ButtonImpClick();
    bool OpenDocument();
    void showError(const QString& message);

    TfrxDesignerForm* m_designer = nullptr;
    TfrxReport* m_report = nullptr;
    RichTextDocument RichView1;
    int m_unreadablePictures = 0;
};
