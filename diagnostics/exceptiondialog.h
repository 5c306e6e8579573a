#pragma once

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QTextEdit;

// The dialog of an unhandled error: its message, the error log's name (a
// link that opens it), the full report behind a details toggle, and the
// commands to send the logs to support, end the program or go on working.
// The title-bar close, Alt+F4 and Esc do nothing: the user decides with a
// button. Enter sends the report.
class TExceptionDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TExceptionDialog(QWidget* parent = nullptr);

    // Shows message above and the report in the details, its separators
    // highlighted.
    void SetReport(const QString& aReport, const QString& message);
    // Whether the file the log link names exists; colours the link (blue, or
    // red with the hint "Файл не найден") accordingly.
    bool CheckLogFileExists();

    QString FFindText;

    QFrame* pnlExceptionMessage = nullptr;
    QLabel* lblExceptionMessage = nullptr;
    QLabel* imgError = nullptr;
    QFrame* pnlControls = nullptr;
    QLabel* lblLogFile = nullptr;
    QPushButton* bbtnSendMail = nullptr;
    QPushButton* bbtnDetails = nullptr;
    QPushButton* bbtnCloseApp = nullptr;
    QPushButton* bbtnContinue = nullptr;
    QFrame* pnlDetails = nullptr;
    QTextEdit* rcheDetails = nullptr;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetDetailsVisible(bool Value);
    void findNext(bool backwards);
    void lblLogFileClick();
    void bbtnSendMailClick();
    void bbtnDetailsClick();
    void bbtnCloseAppClick();
};

// Colours every occurrence of the highlight words (the separators' run of
// ten hyphens) red and bold, and puts the caret at the start.
void TextHighLight(QTextEdit& Edit);
