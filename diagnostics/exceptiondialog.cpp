/*
 * Builds and runs the error dialog: a message panel, a control panel with the log link and four
 * buttons, and a details panel holding the report. The constructor lays out and wires the widgets;
 * SetReport fills the texts before the dialog is shown. eventFilter turns key presses in the
 * report into searches and clicks on the log label into opening the log. Send, details and end
 * each run from their own slot, while Continue accepts.
 */
#include "diagnostics/exceptiondialog.h"

#include "diagnostics/errorlogarchive.h"
#include "diagnostics/exceptionhandler.h"
#include "diagnostics/siinspector.h"
#include "diagnostics/smartlog.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTextCursor>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QFrame* panel(QWidget* parent, int height)
{
    auto* frame = new QFrame(parent);
    frame->setFixedHeight(height);
    return frame;
}

QPushButton* button(QWidget* parent, const QString& caption, const QString& hint, QStyle::StandardPixmap glyph)
{
    auto* result = new QPushButton(parent->style()->standardIcon(glyph), caption, parent);
    result->setToolTip(hint);
    // Without auto-default, focus moving to a button does not make it the default, so Enter keeps
    // sending the report.
    result->setAutoDefault(false);
    return result;
}

} // namespace

TExceptionDialog::TExceptionDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("FastReport - Ошибка"));
    // An error before the main window shows must not end the program when
    // the user chooses to go on.
    setAttribute(Qt::WA_QuitOnClose, false);
    setMinimumWidth(600);

    pnlExceptionMessage = panel(this, 60);
    imgError = new QLabel(pnlExceptionMessage);
    imgError->setFixedWidth(40);
    imgError->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    lblExceptionMessage = new QLabel(pnlExceptionMessage);
    lblExceptionMessage->setMinimumSize(540, 50);
    lblExceptionMessage->setAlignment(Qt::AlignCenter);
    lblExceptionMessage->setWordWrap(true);
    QFont messageFont = lblExceptionMessage->font();
    messageFont.setPointSize(10);
    lblExceptionMessage->setFont(messageFont);
    auto* messageLayout = new QHBoxLayout(pnlExceptionMessage);
    messageLayout->addWidget(imgError);
    messageLayout->addWidget(lblExceptionMessage, 1);

    pnlControls = panel(this, 60);
    pnlControls->setFrameShape(QFrame::HLine);
    pnlControls->setFrameShape(QFrame::StyledPanel);
    lblLogFile = new QLabel(pnlControls);
    lblLogFile->setCursor(Qt::PointingHandCursor);
    lblLogFile->setText(errorLogFileName());
    // A label has no click signal: its mouse release is caught in eventFilter.
    lblLogFile->installEventFilter(this);
    bbtnSendMail = button(pnlControls, QStringLiteral("&Отправить протокол"),
                          QStringLiteral("Отправить протокол ошибки в службу поддержки "), QStyle::SP_DialogSaveButton);
    bbtnSendMail->setDefault(true);
    bbtnDetails = button(pnlControls, QStringLiteral("По&дробности >>"), QStringLiteral("Показать или скрыть протокол ошибки"),
                         QStyle::SP_FileDialogDetailedView);
    bbtnCloseApp = button(pnlControls, QStringLiteral("&Завершить приложение"),
                          QStringLiteral("Принудительное завершение приложения"), QStyle::SP_DialogCloseButton);
    bbtnContinue = button(pnlControls, QStringLiteral("&Продолжить работу"),
                          QStringLiteral("Продолжить выполнение приложения"), QStyle::SP_DialogOkButton);
    auto* controlsLayout = new QVBoxLayout(pnlControls);
    controlsLayout->addWidget(lblLogFile);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* each : {bbtnSendMail, bbtnDetails, bbtnCloseApp, bbtnContinue})
        buttons->addWidget(each);
    controlsLayout->addLayout(buttons);

    // The details panel is 400 pixels high; hiding it shrinks the dialog, since the fixed-size
    // layout sizes the window to what is visible.
    pnlDetails = panel(this, 400);
    rcheDetails = new QTextEdit(pnlDetails);
    rcheDetails->setReadOnly(true);
    rcheDetails->setFrameShape(QFrame::NoFrame);
    rcheDetails->setLineWrapMode(QTextEdit::NoWrap);
    rcheDetails->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    rcheDetails->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The style hint asks for some monospace font where Courier New is missing, so the report's
    // columns stay aligned.
    QFont courier(QStringLiteral("Courier New"), 8);
    courier.setStyleHint(QFont::Monospace);
    rcheDetails->setFont(courier);
    QPalette tip = rcheDetails->palette();
    tip.setColor(QPalette::Base, tip.color(QPalette::ToolTipBase));
    tip.setColor(QPalette::Text, tip.color(QPalette::ToolTipText));
    rcheDetails->setPalette(tip);
    rcheDetails->installEventFilter(this);
    auto* detailsLayout = new QVBoxLayout(pnlDetails);
    detailsLayout->setContentsMargins(0, 0, 0, 0);
    detailsLayout->addWidget(rcheDetails);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(pnlExceptionMessage);
    layout->addWidget(pnlControls);
    layout->addWidget(pnlDetails);

    connect(bbtnSendMail, &QPushButton::clicked, this, &TExceptionDialog::bbtnSendMailClick);
    connect(bbtnDetails, &QPushButton::clicked, this, &TExceptionDialog::bbtnDetailsClick);
    connect(bbtnCloseApp, &QPushButton::clicked, this, &TExceptionDialog::bbtnCloseAppClick);
    // Continue is the only button that ends exec normally, with the dialog accepted.
    connect(bbtnContinue, &QPushButton::clicked, this, &QDialog::accept);
    SetDetailsVisible(false);
}

void TExceptionDialog::SetReport(const QString& aReport, const QString& message)
{
    lblExceptionMessage->setText(message);
    rcheDetails->setPlainText(aReport);
    // Highlighting runs after the text is set, since setPlainText replaces all formatting.
    TextHighLight(*rcheDetails);
}

bool TExceptionDialog::CheckLogFileExists()
{
    const bool exists = !lblLogFile->text().isEmpty() && QFileInfo::exists(lblLogFile->text());
    lblLogFile->setToolTip(exists ? lblLogFile->text() : QStringLiteral("Файл не найден"));
    lblLogFile->setStyleSheet(exists ? QStringLiteral("color: blue; text-decoration: underline")
                                     : QStringLiteral("color: red; text-decoration: underline"));
    return exists;
}

void TExceptionDialog::reject()
{
    // Esc must not stand for a choice the user did not make.
}

void TExceptionDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Checked on each show: the log may have been written or removed since the dialog was built.
    CheckLogFileExists();
    siSession().LogScreenshot(lblExceptionMessage->text());
}

void TExceptionDialog::closeEvent(QCloseEvent* event)
{
    // Ignoring the close event keeps the dialog open; accept from Continue and std::exit from the
    // end button remain the only ways out.
    event->ignore();
}

void TExceptionDialog::keyPressEvent(QKeyEvent* event)
{
    // Outside the report editor, Copy takes the whole report: all is selected, copied, and the
    // caret sent back to the start so no selection stays visible.
    if (event->matches(QKeySequence::Copy) && QApplication::focusWidget() != rcheDetails) {
        rcheDetails->selectAll();
        rcheDetails->copy();
        rcheDetails->moveCursor(QTextCursor::Start);
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TExceptionDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == rcheDetails && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F3) {
            findNext(key->modifiers() & Qt::ShiftModifier);
            return true;
        }
    }
    if (watched == lblLogFile && event->type() == QEvent::MouseButtonRelease) {
        lblLogFileClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TExceptionDialog::findNext(bool backwards)
{
    QTextCursor cursor = rcheDetails->textCursor();
    // A selection becomes the search term; with none, the last term in FFindText is searched
    // again, and with neither nothing happens.
    if (cursor.hasSelection())
        FFindText = cursor.selectedText();
    if (FFindText.isEmpty())
        return;
    const QString text = rcheDetails->toPlainText();
    // Both directions ignore case and do not wrap. In "abcabc" with "abc" selected from 0 to 3,
    // forward finds 3, and backward from there finds 0.
    qsizetype hit = -1;
    if (backwards) {
        // A hit must begin before the current one, so it is never found again.
        if (cursor.selectionStart() > 0)
            hit = text.lastIndexOf(FFindText, cursor.selectionStart() - 1, Qt::CaseInsensitive);
    } else {
        // From the end of the current hit: a match right after it counts.
        hit = text.indexOf(FFindText, cursor.selectionEnd(), Qt::CaseInsensitive);
    }
    if (hit < 0)
        return;
    // Anchor at the hit's start, position at its end, so the hit is selected and the next forward
    // search starts after it.
    cursor.setPosition(int(hit));
    cursor.setPosition(int(hit + FFindText.size()), QTextCursor::KeepAnchor);
    rcheDetails->setTextCursor(cursor);
}

void TExceptionDialog::SetDetailsVisible(bool Value)
{
    QString caption = bbtnDetails->text();
    // Arrows and spaces are stripped, then the new state's arrows added: "A >>" when hidden, "<<
    // A" when shown.
    caption.remove(QLatin1Char('<')).remove(QLatin1Char('>')).remove(QLatin1Char(' '));
    bbtnDetails->setText(Value ? QStringLiteral("<< ") + caption : caption + QStringLiteral(" >>"));
    pnlDetails->setVisible(Value);
}

void TExceptionDialog::bbtnDetailsClick()
{
    SetDetailsVisible(!pnlDetails->isVisible());
}

void TExceptionDialog::lblLogFileClick()
{
    // Opens the log with the desktop's handler for its type, only when it exists; the check also
    // recolours the link.
    if (CheckLogFileExists())
        QDesktopServices::openUrl(QUrl::fromLocalFile(lblLogFile->text()));
}

void TExceptionDialog::bbtnSendMailClick()
{
    auto tracker = siSession().DebugTrackMethod();
    // The archive packs the logs of the handler's log folder; an empty name means none was made.
    const QString archive = CreateZipFileLog(errorLogFolderName());
    QString body = QStringLiteral("Опишите последовательность действий, приводящих к ошибке:\r\n1) \r\n2) \r\n3) \r\n...");
    // Without the log file or its archive, the report text itself goes into the body, so support
    // still gets it.
    if (!QFileInfo::exists(errorLogFileName()) || archive.isEmpty())
        body += QStringLiteral("\r\n\r\n") + rcheDetails->toPlainText() + QStringLiteral("\r\n");
    // errorMailSender gives the installed sender or the platform hand-off; its result is not
    // checked.
    errorMailSender()(supportMailAddress(), QStringLiteral("Протокол ошибки FastReport"), body, archive);
}

void TExceptionDialog::bbtnCloseAppClick()
{
    auto tracker = siSession().DebugTrackMethod();
    // The run's log is switched off and the earlier handlers put back before std::exit(1), so
    // nothing run during exit reports through this program's handlers.
    if (FrSmartInspect)
        FrSmartInspect->setEnabled(false);
    UnInitializeHandler();
    std::exit(1);
}

void TextHighLight(QTextEdit& Edit)
{
    // Each 80-hyphen separator holds this run eight times; searching on from each hit's end gives
    // non-overlapping hits that together colour the whole line.
    static const QStringList highlightWords{QString(10, QLatin1Char('-'))};
    QTextDocument* document = Edit.document();
    QTextCharFormat format;
    format.setForeground(Qt::red);
    format.setFontWeight(QFont::Bold);
    QTextCursor edit(document);
    // One edit block makes all the format changes a single undo step.
    edit.beginEditBlock();
    for (const QString& word : highlightWords) {
        QTextCursor hit = document->find(word, 0);
        while (!hit.isNull()) {
            hit.mergeCharFormat(format);
            hit = document->find(word, hit.selectionEnd());
        }
    }
    edit.endEditBlock();
    Edit.moveCursor(QTextCursor::Start);
}
