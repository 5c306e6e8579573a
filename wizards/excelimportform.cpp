/*
 * Runs the Excel import dialog. Opening a workbook fills a checkable list with its visible sheets,
 * each paired with a TSheets record at the same position. The user picks a boundary mode (used
 * range, print area optionally split into pieces, or a manual range) and starts the import.
 * btnImportClick checks the scale and manual ranges before touching the report, then imports each
 * selected sheet through ::ImportPage with a FormMonitor driving the progress display. The shared
 * fCancel flag, set by Stop or Cancel, ends the work at the next cell or sheet.
 */
#include "wizards/excelimportform.h"

#include "platform/workbook.h"
#include "reportfile/report.h"
#include "reportfile/valuetext.h"
#include "reportpack/designer/designerform.h"
#include "wizards/excelcelladdress.h"
#include "wizards/excelimportpage.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kCaption = QStringLiteral("Импорт формы отчета из Excel");

// Window events run at most this often during an import: often enough for
// the progress and the Stop button, rarely enough not to cost the import
// its speed.
constexpr qint64 kEventIntervalMs = 30;

// The page import's view of the dialog: progress bar, current cell and the
// stop flag, with window events let through as it goes.
class FormMonitor final : public ExcelImportMonitor
{
public:
    // m_cancel binds to the form's flag by reference, so a Stop handled inside processEvents is
    // seen at the next isCancelled. The form must outlive the monitor.
    FormMonitor(const bool& cancel, QProgressBar* progress, QLabel* cell, QLabel* text)
        : m_cancel(cancel), m_progress(progress), m_cell(cell), m_text(text)
    {
        m_clock.start();
    }
    void beforeCell(int row, int column) override
    {
        Q_UNUSED(column);
        m_row = row;
        // Inside 30 ms of the last refresh, only the row is kept. Events therefore run at most
        // about 33 times a second instead of once per cell.
        if (m_clock.elapsed() < kEventIntervalMs)
            return;
        m_clock.restart();
        if (m_progress)
            m_progress->setValue(std::clamp(row, m_progress->minimum(), m_progress->maximum()));
        // The labels show whatever showCell stored last. While they are hidden, nothing is written
        // to them.
        if (m_cell->isVisible()) {
            m_cell->setText(m_address);
            m_text->setText(m_shown);
        }
        // Clicks on Stop or Cancel are handled here, in the middle of the import, and they set
        // fCancel.
        QCoreApplication::processEvents();
    }
    void showCell(const QString& address, const QString& text) override
    {
        // The values are only stored here. The next throttled beforeCell draws them, so a cell's
        // text costs nothing when no refresh is due.
        m_address = address;
        m_shown = text;
    }
    bool isCancelled() const override { return m_cancel; }

private:
    const bool& m_cancel;
    QProgressBar* m_progress;
    QLabel* m_cell;
    QLabel* m_text;
    QElapsedTimer m_clock;
    QString m_address;
    QString m_shown;
    int m_row = 0;
};

QLineEdit* rangeEdit(const char* name, int maxLength)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    return edit;
}

QGroupBox* cellGroup(const QString& title, QLineEdit* column, QLineEdit* row)
{
    auto* group = new QGroupBox(title);
    auto* layout = new QGridLayout(group);
    layout->addWidget(new QLabel(QStringLiteral("Колонка:")), 0, 0);
    layout->addWidget(column, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Строка:")), 1, 0);
    layout->addWidget(row, 1, 1);
    return group;
}

// Column edits show their letters in upper case, whatever is typed.
void upperCaseLetters(QLineEdit* edit)
{
    // textEdited fires only for user edits and not for setText, so the setText inside does not
    // re-enter this handler. The cursor stays where the user typed.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int cursor = edit->cursorPosition();
            edit->setText(upper);
            edit->setCursorPosition(cursor);
        }
    });
}

// A row number of a range edit, 1 .. the last row a sheet has, or 0.
int rowFromText(const QString& text)
{
    bool ok = false;
    const int row = text.trimmed().toInt(&ok);
    // Non-numbers, zero, negatives and rows past kWorkbookMaxRows all give 0, which callers treat
    // as invalid. For example, " 12 " gives 12.
    return ok && row >= 1 && row <= kWorkbookMaxRows ? row : 0;
}

QString a1(int column, int row)
{
    // The upper-case A1 form used in messages: a1(28, 5) gives "AB5".
    return columnLetters(column).toUpper() + QString::number(row);
}

} // namespace

TlrkExcelImportForm::TlrkExcelImportForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TlrkExcelImportForm"));
    setWindowTitle(kCaption);

    edFileName = new QLineEdit;
    edFileName->setObjectName(QStringLiteral("edFileName"));
    btnOpen = new QPushButton(QStringLiteral("Открыть..."));
    btnOpen->setObjectName(QStringLiteral("btnOpen"));
    auto* fileRow = new QHBoxLayout;
    auto* fileLabel = new QLabel(QStringLiteral("Путь к файлу:"));
    fileLabel->setBuddy(edFileName);
    fileRow->addWidget(fileLabel);
    fileRow->addWidget(edFileName, 1);
    fileRow->addWidget(btnOpen);

    gbPages = new QGroupBox(QStringLiteral("Страницы"));
    gbPages->setObjectName(QStringLiteral("gbPages"));
    sheetsList = new QListWidget;
    sheetsList->setObjectName(QStringLiteral("sheetsList"));
    btnCheckAll = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("Выделить все"));
    btnCheckAll->setObjectName(QStringLiteral("btnCheckAll"));
    btnUncheckAll = new QPushButton(style()->standardIcon(QStyle::SP_DialogResetButton), QStringLiteral("Снять пометку"));
    btnUncheckAll->setObjectName(QStringLiteral("btnUncheckAll"));
    auto* pagesLayout = new QVBoxLayout(gbPages);
    pagesLayout->addWidget(sheetsList, 1);
    auto* tickRow = new QHBoxLayout;
    tickRow->addWidget(btnCheckAll);
    tickRow->addWidget(btnUncheckAll);
    pagesLayout->addLayout(tickRow);

    GroupBox1 = new QGroupBox(QStringLiteral("Границы страниц"));
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    rbPrintArea = new QRadioButton(QStringLiteral("Область печати"));
    rbPrintArea->setObjectName(QStringLiteral("rbPrintArea"));
    cbDivByPages = new QCheckBox(QStringLiteral("Разбивка по страницам"));
    cbDivByPages->setObjectName(QStringLiteral("cbDivByPages"));
    rbUsedRange = new QRadioButton(QStringLiteral("Весь лист"));
    rbUsedRange->setObjectName(QStringLiteral("rbUsedRange"));
    rbUsedRange->setToolTip(QStringLiteral("Используется значение UsedRange"));
    // Used range is the starting mode. FormShow does not reset the mode buttons, so the choice
    // survives a reopen.
    rbUsedRange->setChecked(true);
    rbManual = new QRadioButton(QStringLiteral("Заданная область"));
    rbManual->setObjectName(QStringLiteral("rbManual"));
    // Column edits take 3 characters, enough for XFD; row edits take 7.
    edColStart = rangeEdit("edColStart", 3);
    edRowStart = rangeEdit("edRowStart", 7);
    edColEnd = rangeEdit("edColEnd", 3);
    edRowEnd = rangeEdit("edRowEnd", 7);
    for (QLineEdit* edit : {edColStart, edColEnd})
        upperCaseLetters(edit);
    auto* bounds = new QVBoxLayout(GroupBox1);
    bounds->addWidget(rbPrintArea);
    auto* split = new QHBoxLayout;
    split->addSpacing(20);
    split->addWidget(cbDivByPages);
    bounds->addLayout(split);
    bounds->addWidget(rbUsedRange);
    bounds->addWidget(rbManual);
    auto* cells = new QHBoxLayout;
    cells->addWidget(cellGroup(QStringLiteral("Начальная ячейка"), edColStart, edRowStart));
    cells->addWidget(cellGroup(QStringLiteral("Конечная ячейка"), edColEnd, edRowEnd));
    bounds->addLayout(cells);

    edKoef = new QLineEdit(QStringLiteral("1.3"));
    edKoef->setObjectName(QStringLiteral("edKoef"));
    edKoef->setMaxLength(10);
    auto* koefRow = new QHBoxLayout;
    auto* koefLabel = new QLabel(QStringLiteral("Масштаб:"));
    koefLabel->setBuddy(edKoef);
    koefRow->addWidget(koefLabel);
    koefRow->addWidget(edKoef);
    koefRow->addStretch();
    bounds->addLayout(koefRow);

    cbMaxAccuracy = new QCheckBox;
    cbMaxAccuracy->setObjectName(QStringLiteral("cbMaxAccuracy"));
    // Both boxes are hidden but ImportPage still reads them. Every import therefore runs with
    // accuracy off and fit width on.
    cbMaxAccuracy->setVisible(false);
    cbFitWidth = new QCheckBox(QStringLiteral("FitWidth"));
    cbFitWidth->setObjectName(QStringLiteral("cbFitWidth"));
    cbFitWidth->setChecked(true);
    cbFitWidth->setVisible(false);

    btnImport = new QPushButton(QStringLiteral("Импорт"));
    btnImport->setObjectName(QStringLiteral("btnImport"));
    btnImport->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Отмена"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnImport);
    buttons->addWidget(btnCancel);

    StatusBar = new QStatusBar;
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    // The panel hosts the progress bar, which showProgress creates as its child and hideProgress
    // deletes.
    m_progressPanel = new QWidget;
    m_progressPanel->setFixedWidth(200);
    cellPanel = new QLabel;
    cellPanel->setObjectName(QStringLiteral("cellPanel"));
    cellPanel->setMinimumWidth(50);
    textPanel = new QLabel;
    textPanel->setObjectName(QStringLiteral("textPanel"));
    textPanel->setMinimumWidth(50);
    StatusBar->addWidget(m_progressPanel);
    StatusBar->addWidget(cellPanel);
    StatusBar->addWidget(textPanel, 1);

    auto* columns = new QHBoxLayout;
    columns->addWidget(gbPages, 1);
    columns->addWidget(GroupBox1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    layout->addLayout(columns, 1);
    layout->addWidget(cbMaxAccuracy);
    layout->addWidget(cbFitWidth);
    layout->addLayout(buttons);
    layout->addWidget(StatusBar);
    setMinimumSize(450, 380);
    // The dialog starts at least 520×400, or larger when the content asks for more.
    resize(std::max(520, sizeHint().width()), std::max(400, sizeHint().height()));
    setSizeGripEnabled(false);

    connect(btnOpen, &QPushButton::clicked, this, &TlrkExcelImportForm::btnOpenClick);
    connect(btnImport, &QPushButton::clicked, this, &TlrkExcelImportForm::btnImportClick);
    connect(btnCancel, &QPushButton::clicked, this, &TlrkExcelImportForm::btnCancelClick);
    connect(btnCheckAll, &QPushButton::clicked, this, &TlrkExcelImportForm::btnCheckAllClick);
    connect(btnUncheckAll, &QPushButton::clicked, this, &TlrkExcelImportForm::btnUncheckAllClick);
    // itemChanged copies check marks into the records. currentRowChanged fills the range edits
    // from the newly current sheet.
    connect(sheetsList, &QListWidget::itemChanged, this, &TlrkExcelImportForm::sheetsListClickCheck);
    connect(sheetsList, &QListWidget::currentRowChanged, this, &TlrkExcelImportForm::sheetsListClick);
    connect(rbUsedRange, &QRadioButton::clicked, this, &TlrkExcelImportForm::rbUsedRangeClick);
    connect(rbManual, &QRadioButton::clicked, this, &TlrkExcelImportForm::rbManualClick);
    connect(rbPrintArea, &QRadioButton::clicked, this, &TlrkExcelImportForm::rbPrintAreaClick);
    // In manual mode, a finished edit is stored into the current sheet's record.
    for (QLineEdit* edit : {edColStart, edRowStart, edColEnd, edRowEnd})
        connect(edit, &QLineEdit::editingFinished, this, &TlrkExcelImportForm::manualRange);
}

TlrkExcelImportForm::~TlrkExcelImportForm() = default;

QString TlrkExcelImportForm::errorCaption()
{
    return QStringLiteral("Ошибка");
}

void TlrkExcelImportForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Non-spontaneous show events come from show or exec rather than from the window system, so
    // the form resets only when it is opened.
    if (!event->spontaneous())
        FormShow();
}

void TlrkExcelImportForm::FormShow()
{
    // Returns the form to its state before any workbook is chosen, with only Open and Cancel
    // enabled.
    edFileName->clear();
    edFileName->setReadOnly(true);
    sheetsList->clear();
    sheetsList->setEnabled(false);
    btnImport->setText(QStringLiteral("Импорт"));
    setWindowTitle(kCaption);
    disableAllControls();
    btnImport->setEnabled(false);
    for (QWidget* control : {static_cast<QWidget*>(edKoef), static_cast<QWidget*>(btnImport)})
        control->setEnabled(false);
    btnOpen->setEnabled(true);
    btnCancel->setEnabled(true);
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void TlrkExcelImportForm::closeEvent(QCloseEvent* event)
{
    FormClose();
    QDialog::closeEvent(event);
}

void TlrkExcelImportForm::reject()
{
    // The running import's monitor and its sheet loop both read fCancel.
    fCancel = true;
    // An import under way ends at its next cell and then closes the dialog itself.
    if (!m_importing)
        FormClose();
    QDialog::reject();
}

void TlrkExcelImportForm::FormClose()
{
    // Drops the workbook and every sheet record. Close, reject and a cancelled import all end
    // here.
    closeWorkbook();
    sheets.clear();
}

void TlrkExcelImportForm::closeWorkbook()
{
    m_workbook.reset();
}

void TlrkExcelImportForm::showError(const QString& message)
{
    QMessageBox box(QMessageBox::Critical, errorCaption(), message, QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("ExcelImportError"));
    box.exec();
}

QProgressBar* TlrkExcelImportForm::showProgress(int minimum, int maximum)
{
    // Only one bar exists at a time: any old bar is deleted first.
    hideProgress();
    m_progress = new QProgressBar(m_progressPanel);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setTextVisible(false);
    // The bar fills the status bar height less 2 px above and 4 px below, but is never under 4 px.
    m_progress->setGeometry(0, 2, m_progressPanel->width(), std::max(4, StatusBar->height() - 2 - 4));
    // If maximum is below minimum it is raised to minimum, so a reversed range still gives a valid
    // bar.
    m_progress->setRange(minimum, std::max(minimum, maximum));
    m_progress->show();
    return m_progress;
}

void TlrkExcelImportForm::hideProgress()
{
    // Deleting null does nothing, so this may run any number of times.
    delete m_progress;
    m_progress = nullptr;
}

void TlrkExcelImportForm::btnOpenClick()
{
    QFileDialog dialog(this, QStringLiteral("Открыть"), m_openDir,
                       QStringLiteral("Файлы Excel (*.xl* *.xls *.xla *.xlt *.xlm *.xlc *.xlw *.ods);;Все файлы (*)"));
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("xls"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The folder is remembered for the next Open.
    m_openDir = dialog.directory().absolutePath();
    openWorkbookFile(dialog.selectedFiles().constFirst());
}

bool TlrkExcelImportForm::openWorkbookFile(const QString& fileName)
{
    // Everything from the previous workbook is dropped first. A failed open therefore leaves an
    // empty list, not stale sheets.
    sheets.clear();
    edFileName->setText(QDir::toNativeSeparators(fileName));
    closeWorkbook();
    sheetsList->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Numbers are read with the number symbols of the user's locale.
        m_workbook = openWorkbook(fileName, NumberFormatSymbols::fromLocale(QLocale()));
        const int count = m_workbook->sheetCount();
        showProgress(0, count);
        // i is 1-based. It drives the bar from 1 to count and is passed to xlUsedRange; ImportPage
        // later reads the sheet at record.index - 1.
        for (int i = 1; i <= count; ++i) {
            QCoreApplication::processEvents();
            m_progress->setValue(i);
            const WorkbookSheet& sheet = m_workbook->sheet(i - 1);
            // Hidden sheets get neither an item nor a record, so list row n and sheets[n] stay
            // paired.
            if (!sheet.isVisible())
                continue;
            auto* item = new QListWidgetItem(sheet.name());
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
            // Signals are blocked while the item is added, so no handler sees the item before its
            // record is pushed.
            const QSignalBlocker quiet(sheetsList);
            sheetsList->addItem(item);
            sheets.push_back(xlUsedRange(sheet, i));
        }
    } catch (const WorkbookError& error) {
        // On a read error, the form returns to the no-workbook state and shows the message.
        QApplication::restoreOverrideCursor();
        hideProgress();
        closeWorkbook();
        sheets.clear();
        sheetsList->clear();
        edFileName->clear();
        showError(error.message());
        return false;
    }
    QApplication::restoreOverrideCursor();
    hideProgress();
    textPanel->setText(workbookReaderVersion());
    enableAllControls();
    // Re-applies the checked mode. enableAllControls leaves cbDivByPages and the range edits
    // alone, and the mode handlers set them.
    if (rbManual->isChecked())
        rbManualClick();
    else if (rbPrintArea->isChecked())
        rbPrintAreaClick();
    else
        rbUsedRangeClick();
    // Selecting row 0 changes the current row from -1, which fires sheetsListClick and fills the
    // edits from the first sheet.
    if (sheetsList->count() > 0)
        sheetsList->setCurrentRow(0);
    return true;
}

void TlrkExcelImportForm::enableAllControls()
{
    for (QWidget* control : std::initializer_list<QWidget*>{btnOpen, btnImport, btnCheckAll, btnUncheckAll, edKoef, sheetsList,
                                                           cbMaxAccuracy, rbPrintArea, rbUsedRange, rbManual})
        control->setEnabled(true);
}

void TlrkExcelImportForm::disableAllControls()
{
    for (QWidget* control : std::initializer_list<QWidget*>{btnOpen, btnImport, btnCheckAll, btnUncheckAll, edKoef, cbMaxAccuracy,
                                                           rbPrintArea, rbUsedRange, rbManual, cbDivByPages, edFileName,
                                                           edColStart, edRowStart, edColEnd, edRowEnd})
        control->setEnabled(false);
}

int TlrkExcelImportForm::selectedPagesCount() const
{
    return int(std::count_if(sheets.begin(), sheets.end(), [](const TSheets& record) { return record.selected; }));
}

// Copies each check state to the record at the same position, stopping at the shorter of the list
// and the records.
void TlrkExcelImportForm::sheetsListClickCheck()
{
    for (int i = 0; i < sheetsList->count() && i < int(sheets.size()); ++i)
        sheets[size_t(i)].selected = sheetsList->item(i)->checkState() == Qt::Checked;
}

void TlrkExcelImportForm::btnCheckAllClick()
{
    // Signals are blocked during the loop, so the records are synced once at the end rather than
    // once per item.
    const QSignalBlocker quiet(sheetsList);
    for (int i = 0; i < sheetsList->count(); ++i)
        sheetsList->item(i)->setCheckState(Qt::Checked);
    sheetsListClickCheck();
}

void TlrkExcelImportForm::btnUncheckAllClick()
{
    const QSignalBlocker quiet(sheetsList);
    for (int i = 0; i < sheetsList->count(); ++i)
        sheetsList->item(i)->setCheckState(Qt::Unchecked);
    sheetsListClickCheck();
}

void TlrkExcelImportForm::showRange(int colStart, int rowStart, int colEnd, int rowEnd)
{
    // Columns show as upper-case letters; a column of 0 shows as empty text.
    edColStart->setText(columnLetters(colStart).toUpper());
    edRowStart->setText(QString::number(rowStart));
    edColEnd->setText(columnLetters(colEnd).toUpper());
    edRowEnd->setText(QString::number(rowEnd));
}

void TlrkExcelImportForm::sheetsListClick()
{
    const int row = sheetsList->currentRow();
    if (row < 0 || row >= int(sheets.size()))
        return;
    const TSheets& record = sheets[size_t(row)];
    // Manual mode shows the user's u range. The other modes show the p range.
    if (rbManual->isChecked())
        showRange(record.uColBegin, record.uRowBegin, record.uColEnd, record.uRowEnd);
    else
        showRange(record.pColBegin, record.pRowBegin, record.pColEnd, record.pRowEnd);
}

void TlrkExcelImportForm::manualRange()
{
    const int row = sheetsList->currentRow();
    // Edits are kept only in manual mode and only for a valid current sheet.
    if (row < 0 || row >= int(sheets.size()) || !rbManual->isChecked())
        return;
    // Only what reads well is kept; the import says what does not.
    TSheets& record = sheets[size_t(row)];
    // For example, "AB" stores 28, while "A1" gives 0 and leaves the old value in place.
    if (const int column = columnFromLetters(edColStart->text()))
        record.uColBegin = column;
    if (const int first = rowFromText(edRowStart->text()))
        record.uRowBegin = first;
    if (const int last = rowFromText(edRowEnd->text()))
        record.uRowEnd = last;
    if (const int column = columnFromLetters(edColEnd->text()))
        record.uColEnd = column;
}

void TlrkExcelImportForm::rbUsedRangeClick()
{
    // In used-range mode, the edits only display the range, and splitting into pages is off.
    for (QLineEdit* edit : {edColStart, edRowStart, edColEnd, edRowEnd}) {
        edit->setEnabled(false);
        edit->setReadOnly(true);
    }
    cbDivByPages->setEnabled(false);
    sheetsListClick();
}

void TlrkExcelImportForm::rbManualClick()
{
    // Manual mode opens the edits for typing. Splitting into pages stays off.
    for (QLineEdit* edit : {edColStart, edRowStart, edColEnd, edRowEnd}) {
        edit->setEnabled(true);
        edit->setReadOnly(false);
    }
    cbDivByPages->setEnabled(false);
    sheetsListClick();
}

void TlrkExcelImportForm::rbPrintAreaClick()
{
    // Splitting into pages can be chosen only in print-area mode.
    cbDivByPages->setEnabled(true);
    for (QLineEdit* edit : {edColStart, edRowStart, edColEnd, edRowEnd}) {
        edit->setEnabled(false);
        edit->setReadOnly(true);
    }
    sheetsListClick();
}

QString TlrkExcelImportForm::readKoef(double& koef) const
{
    const QString text = edKoef->text().trimmed();
    try {
        // Any std::exception thrown here is reported as text that is no number.
        koef = frxStrToFloat(text);
    } catch (const std::exception&) {
        return QStringLiteral("Масштаб «%1» задан неверно: нужно число, например 1.3.").arg(text);
    }
    // Written as a negation so that a NaN, which fails both comparisons, is also refused.
    if (!(koef >= 0 && koef <= 100))
        return QStringLiteral("Масштаб «%1» задан неверно: нужно число от 0 до 100.").arg(text);
    return QString();
}

QString TlrkExcelImportForm::readManualRange(TSheets& record) const
{
    // Collects every bad edit into one message. The record is written only when all four values
    // are valid.
    QStringList problems;
    const int colStart = columnFromLetters(edColStart->text());
    const int colEnd = columnFromLetters(edColEnd->text());
    const int rowStart = rowFromText(edRowStart->text());
    const int rowEnd = rowFromText(edRowEnd->text());
    const QString columnRule = QStringLiteral("нужны буквы от A до XFD");
    const QString rowRule = QStringLiteral("нужно число от 1 до %1").arg(kWorkbookMaxRows);
    if (!colStart)
        problems << QStringLiteral("начальная колонка «%1»: %2").arg(edColStart->text(), columnRule);
    if (!rowStart)
        problems << QStringLiteral("начальная строка «%1»: %2").arg(edRowStart->text(), rowRule);
    if (!colEnd)
        problems << QStringLiteral("конечная колонка «%1»: %2").arg(edColEnd->text(), columnRule);
    if (!rowEnd)
        problems << QStringLiteral("конечная строка «%1»: %2").arg(edRowEnd->text(), rowRule);
    if (!problems.isEmpty())
        return QStringLiteral("Область листа «%1» задана неверно: %2.").arg(record.name, problems.join(QStringLiteral("; ")));
    record.uColBegin = colStart;
    record.uRowBegin = rowStart;
    record.uColEnd = colEnd;
    record.uRowEnd = rowEnd;
    return QString();
}

QString TlrkExcelImportForm::manualRangeOf(const TSheets& record, WorkbookRange& range)
{
    QStringList problems;
    // Reversed ranges are refused before any clipping, with both faults named when both occur.
    if (record.uColBegin > record.uColEnd)
        problems << QStringLiteral("начальная колонка правее конечной");
    if (record.uRowBegin > record.uRowEnd)
        problems << QStringLiteral("начальная строка ниже конечной");
    if (!problems.isEmpty())
        return QStringLiteral("Область листа «%1» задана неверно: %2.").arg(record.name, problems.join(QStringLiteral("; ")));
    // Past the used cells there is nothing to import: the walk stops there.
    range = {record.uRowBegin, record.uColBegin, std::min(record.uRowEnd, record.pRowEnd),
             std::min(record.uColEnd, record.pColEnd)};
    // For a used range of A1:D10 and a manual range of F1:H5, lastColumn = min(8, 4) = 4, which is
    // less than max(6, 1) = 6, so the area lies outside the used range.
    if (range.lastRow < std::max(range.firstRow, record.pRowBegin) || range.lastColumn < std::max(range.firstColumn, record.pColBegin))
        return QStringLiteral("Область %1:%2 лежит вне заполненной части листа «%3» (%4:%5).")
            .arg(a1(record.uColBegin, record.uRowBegin), a1(record.uColEnd, record.uRowEnd), record.name,
                 a1(record.pColBegin, record.pRowBegin), a1(record.pColEnd, record.pRowEnd));
    return QString();
}

bool TlrkExcelImportForm::ImportPage(const TSheets& record, const WorkbookRange& range, double koef)
{
    // A cancel before this page starts skips it. It counts as success, so the caller's loop ends
    // quietly.
    if (fCancel)
        return true;
    // A bar is made only while the status bar shows; FormMonitor accepts a null bar.
    QProgressBar* progress = StatusBar->isVisible() ? showProgress(range.firstRow, range.lastRow) : nullptr;
    FormMonitor monitor(fCancel, progress, cellPanel, textPanel);
    ExcelImportSettings settings;
    settings.koef = koef;
    settings.fPageDef = false;
    settings.fAccuracy = cbMaxAccuracy->isChecked();
    settings.fitWidth = cbFitWidth->isChecked();
    // Only WorkbookError is caught here. The failure is reported and the caller stops the run.
    try {
        ::ImportPage(*FReport, m_workbook->sheet(record.index - 1), range, settings, &monitor);
    } catch (const WorkbookError& error) {
        hideProgress();
        showError(error.message());
        return false;
    }
    hideProgress();
    return true;
}

void TlrkExcelImportForm::btnImportClick()
{
    // While a sheet is importing, the button carries the Stop text. A click then only sets
    // fCancel, which the monitor and the sheet loop observe.
    if (btnImport->text().trimmed() != QStringLiteral("Импорт")) {
        fCancel = true;
        return;
    }
    if (!m_workbook || !FReport)
        return;
    // The total feeds the "page n of total" window title.
    const int total = selectedPagesCount();
    if (total == 0) {
        showError(QStringLiteral("Не отмечено ни одного листа для импорта."));
        return;
    }
    double koef = 1;
    // A bad scale stops the checks. Each later check runs only while no problem has been found, so
    // only the first failure is shown.
    QString problem = readKoef(koef);
    // The user's ranges are checked before anything is imported: the one in
    // the edits as they read now, the others as they were stored.
    std::vector<WorkbookRange> manual(sheets.size());
    if (rbManual->isChecked()) {
        const int current = sheetsList->currentRow();
        if (problem.isEmpty() && current >= 0 && current < int(sheets.size()))
            problem = readManualRange(sheets[size_t(current)]);
        for (size_t n = 0; problem.isEmpty() && n < sheets.size(); ++n) {
            if (sheets[n].selected)
                problem = manualRangeOf(sheets[n], manual[n]);
        }
    }
    if (!problem.isEmpty()) {
        showError(problem);
        return;
    }

    disableAllControls();
    // The flag is reset only after validation has passed, just before the run starts.
    fCancel = false;
    // While this is set, reject leaves FormClose to this method.
    m_importing = true;
    sheetsList->setEnabled(false);
    // Every control is off during the import except this button, which now acts as Stop.
    btnImport->setEnabled(true);
    int number = 0;
    bool failed = false;
    for (size_t n = 0; n < sheets.size() && !fCancel; ++n) {
        const TSheets& record = sheets[n];
        if (!record.selected)
            continue;
        ++number;
        // A monotonic clock: the wall clock may jump, and an hour turning must not count back.
        QElapsedTimer clock;
        clock.start();
        btnImport->setText(QStringLiteral("Стоп"));
        // Making the sheet current also fires sheetsListClick. The showRange calls below then
        // overwrite what it showed.
        sheetsList->setCurrentRow(int(n));
        setWindowTitle(QStringLiteral("Импорт страницы %1 из %2").arg(number).arg(total));
        bool read = true;
        if (rbUsedRange->isChecked()) {
            showRange(record.pColBegin, record.pRowBegin, record.pColEnd, record.pRowEnd);
            read = ImportPage(record, {record.pRowBegin, record.pColBegin, record.pRowEnd, record.pColEnd}, koef);
        } else if (rbManual->isChecked()) {
            const WorkbookRange& range = manual[n];
            showRange(range.firstColumn, range.firstRow, range.lastColumn, range.lastRow);
            read = ImportPage(record, range, koef);
        } else if (cbDivByPages->isChecked()) {
            // Each piece of the print area is imported as its own page. A failure or a cancel ends
            // the pieces.
            const int pieces = int(record.usedRange.size());
            for (int k = 0; k < pieces && read && !fCancel; ++k) {
                const TUsedRanges& piece = record.usedRange[size_t(k)];
                setWindowTitle(QStringLiteral("Импорт области печати %1 из %2").arg(k + 1).arg(pieces));
                showRange(piece.urColBegin, piece.urRowBegin, piece.urColEnd, piece.urRowEnd);
                read = ImportPage(record, {piece.urRowBegin, piece.urColBegin, piece.urRowEnd, piece.urColEnd}, koef);
            }
        } else {
            showRange(record.pColBegin, record.pRowBegin, record.pColEnd, record.pRowEnd);
            read = ImportPage(record, {record.pRowBegin, record.pColBegin, record.pRowEnd, record.pColEnd}, koef);
        }
        // The time is shown in whole seconds, so 2500 ms shows as 2.
        textPanel->setText(QStringLiteral("время импорта: %1 сек.").arg(clock.elapsed() / 1000));
        if (!read) {
            failed = true;
            break;
        }
    }
    m_importing = false;
    enableAllControls();
    if (FDesigner)
        FDesigner->update();
    btnImport->setText(QStringLiteral("Импорт"));
    setWindowTitle(kCaption);
    if (!isVisible()) {
        // Cancelled while importing: the dialog has closed with Cancel already.
        FormClose();
        return;
    }
    if (failed)
        return; // the sheet that could not be read was told; the dialog stays for another try
    // Success closes the dialog as accepted.
    accept();
}

void TlrkExcelImportForm::btnCancelClick()
{
    // Cancel goes through reject, so it takes the same path as the dialog's own rejection.
    reject();
}
