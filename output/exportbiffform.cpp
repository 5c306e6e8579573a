/*
 * Dialog that edits the options of the TfrxBIFFExport filter. ShowForExport drives it: FillFrom
 * copies the filter into the widgets, the dialog runs, and on acceptance SetLayoutFields turns the
 * layout choice into member flags. TakeInto then writes widgets and flags back, and the output
 * file is picked through a generated name or a save dialog. The flags bOneSheet, bChunks,
 * iChunkSize, iPagesPerSheet, bUsePageBreaks and bGridLines link SetLayoutFields to TakeInto, so
 * TakeInto reflects the choice only after accept. UpdatePicture keeps the preview and the
 * pages-per-sheet box in step with the options.
 */
#include "output/exportbiffform.h"

#include "output/sheetlayoutpicture.h"
#include "reportfile/report.h"
#include "reportpack/exports/biffexport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryFile>
#include <QVBoxLayout>

namespace {

// One pages-per-sheet choice: its caption, the page count SetLayoutFields uses (-1 for the maximum
// entry, which it turns into a single sheet) and the preview picture's key.
struct PagesPerSheetItem {
    const char* text;
    int pagesPerSheet; // 0: one page a sheet
    const char* pictureKey;
};

// The order is the combo box's index order, which TakeInto stores as ExportModePosition and
// FillFrom restores, so moving an entry changes what stored positions mean.
const PagesPerSheetItem pagesPerSheetItems[] = {
    {"максимум страниц на лист", -1, "1SHEET"}, {"500 страниц на лист", 500, "2SHEET"},
    {"100 страниц на лист", 100, "3SHEET"},     {"50 страниц на лист", 50, "4SHEET"},
    {"10 страниц на лист", 10, "5SHEET"},       {"одна страница на лист", 0, "5SHEET1PG"},
};

// Sets the object name and returns the same pointer, so a widget can be created, named and stored
// in one expression.
template <class Widget>
Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLineEdit* passwordEdit(const char* name)
{
    // A named line edit that masks what is typed.
    auto* edit = named(new QLineEdit, name);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace

TExportBiffForm::TExportBiffForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Экспорт в Excel 97/2000/XP"));
    resize(500, 427);
    // Widgets created without a parent here are reparented to the dialog through the layouts they
    // join.
    auto* tabs = new QTabWidget;

    // General: pages, layout, options, file, sketch.
    auto* general = named(new QWidget, "tsGeneral");
    auto* pageRange = named(new QGroupBox(QStringLiteral("Страницы")), "GroupPageRange");
    AllRB = named(new QRadioButton(QStringLiteral("Все")), "AllRB");
    CurPageRB = named(new QRadioButton(QStringLiteral("Текущая")), "CurPageRB");
    PageNumbersRB = named(new QRadioButton(QStringLiteral("Номера:")), "PageNumbersRB");
    PageNumbersE = named(new QLineEdit, "PageNumbersE");
    auto* description = named(new QLabel(QStringLiteral("Введите номера и/или диапазоны страниц, разделенные запятыми. "
                                                         "Например, 1,3,5-12")), "DescrL");
    description->setWordWrap(true);
    AllRB->setChecked(true);
    auto* pageLayout = new QGridLayout(pageRange);
    pageLayout->addWidget(AllRB, 0, 0);
    pageLayout->addWidget(CurPageRB, 1, 0);
    pageLayout->addWidget(PageNumbersRB, 2, 0);
    pageLayout->addWidget(PageNumbersE, 2, 1);
    pageLayout->addWidget(description, 3, 0, 1, 2);

    auto* dataExport = named(new QGroupBox(QStringLiteral("Экспорт данных")), "gbDataExp");
    rbNoBreaks = named(new QRadioButton(QStringLiteral("Ликвидировать разрывы страниц")), "rbNoBreaks");
    rbSave = named(new QRadioButton(QStringLiteral("Сохранить разметку страниц:")), "rbSave");
    cbPagesPerSheet = named(new QComboBox, "cbPagesPerSheet");
    // Items are added in table order, so the combo index equals the table index that UpdatePicture
    // reads.
    for (const PagesPerSheetItem& item : pagesPerSheetItems)
        cbPagesPerSheet->addItem(QString::fromUtf8(item.text));
    cbPagesPerSheet->setCurrentIndex(0);
    // With the first entry selected and pictures on, the first preview key is "FR_1SHEETPIC_PNG".
    rbSave->setChecked(true);
    auto* dataLayout = new QVBoxLayout(dataExport);
    dataLayout->addWidget(rbNoBreaks);
    dataLayout->addWidget(rbSave);
    dataLayout->addWidget(cbPagesPerSheet);

    auto* options = named(new QGroupBox(QStringLiteral("Опции")), "GroupBox1");
    cbPictures = named(new QCheckBox(QStringLiteral("Картинки")), "cbPictures");
    cbDelEmptyRows = named(new QCheckBox(QStringLiteral("Удалять пустые строки")), "cbDelEmptyRows");
    cbFormulas = named(new QCheckBox(QStringLiteral("Экспортировать формулы")), "cbFormulas");
    cbPictures->setChecked(true);
    cbDelEmptyRows->setChecked(true);
    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->addWidget(cbPictures);
    optionsLayout->addWidget(cbDelEmptyRows);
    optionsLayout->addWidget(cbFormulas);

    auto* file = named(new QGroupBox(QStringLiteral("Файл")), "gbFile");
    OpenCB = named(new QCheckBox(QStringLiteral("Открыть после экспорта")), "OpenCB");
    cbAutoCreateFile = named(new QCheckBox(QStringLiteral("Автоматически создать файл")), "cbAutoCreateFile");
    auto* fileLayout = new QVBoxLayout(file);
    fileLayout->addWidget(OpenCB);
    fileLayout->addWidget(cbAutoCreateFile);

    auto* preview = named(new QGroupBox(QStringLiteral("Макет листа Excel")), "gbDocPreview");
    imgPreview = named(new QLabel, "imgPreview");
    imgPreview->setFixedSize(199, 339);
    imgPreview->setAlignment(Qt::AlignCenter);
    auto* previewLayout = new QVBoxLayout(preview);
    previewLayout->addWidget(imgPreview);

    auto* left = new QVBoxLayout;
    left->addWidget(pageRange);
    left->addWidget(dataExport);
    left->addWidget(options);
    left->addWidget(file);
    left->addStretch();
    auto* generalLayout = new QHBoxLayout(general);
    // Stretch 1 lets the option groups take the extra width while the preview keeps its fixed
    // size.
    generalLayout->addLayout(left, 1);
    generalLayout->addWidget(preview);
    tabs->addTab(general, QStringLiteral("Общее"));

    // Information: protection and document properties.
    auto* info = named(new QWidget, "tsInfo");
    auto* protect = named(new QGroupBox(QStringLiteral("Защита")), "gbProtect");
    edPass1 = passwordEdit("edPass1");
    edPass2 = passwordEdit("edPass2");
    auto* passwordInfo = named(new QLabel(QStringLiteral("Если вы установите непустой пароль, создаваемый файл будет защищён "
                                                         "этим паролем. Пароль всегда записывается символами Юникода и должен "
                                                         "иметь менее 256 символов.")), "lbPassInfo");
    passwordInfo->setWordWrap(true);
    // 255 keeps passwords under the 256 characters the note names.
    edPass1->setMaxLength(255);
    edPass2->setMaxLength(255);
    auto* protectLayout = new QFormLayout(protect);
    protectLayout->addRow(named(new QLabel(QStringLiteral("Пароль")), "lbPass"), edPass1);
    protectLayout->addRow(named(new QLabel(QStringLiteral("Подтверждение")), "lbPassConf"), edPass2);
    protectLayout->addRow(passwordInfo);

    auto* properties = named(new QGroupBox(QStringLiteral("Информация")), "gbInfo");
    auto* propertiesLayout = new QFormLayout(properties);
    // Creates a named edit, adds a row captioned in the given text and returns the edit; rows
    // appear in call order, which is why edComment is added between the manager and company rows.
    const auto property = [&](const char* name, const char* caption) {
        auto* edit = named(new QLineEdit, name);
        propertiesLayout->addRow(QString::fromUtf8(caption), edit);
        return edit;
    };
    edTitle = property("edTitle", "Заголовок");
    edAuthor = property("edAuthor", "Автор");
    edKeywords = property("edKeywords", "Ключевые слова");
    edRevision = property("edRevision", "Ревизия");
    edAppName = property("edAppName", "Приложение");
    edManager = property("edManager", "Менеджер");
    edComment = named(new QPlainTextEdit, "edComment");
    edComment->setFixedHeight(48);
    propertiesLayout->addRow(QStringLiteral("Комментарий"), edComment);
    edCompany = property("edCompany", "Компания");
    edSubject = property("edSubject", "Тема");
    edCategory = property("edCategory", "Категория");
    auto* infoLayout = new QVBoxLayout(info);
    infoLayout->addWidget(protect);
    infoLayout->addWidget(properties);
    tabs->addTab(info, QStringLiteral("Информация"));

    auto* buttons = new QDialogButtonBox;
    auto* ok = named(buttons->addButton(QStringLiteral("ОК"), QDialogButtonBox::AcceptRole), "OkB");
    named(buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole), "CancelB");
    ok->setDefault(true);
    // accepted reaches the overridden accept, which checks the passwords before closing.
    connect(buttons, &QDialogButtonBox::accepted, this, &TExportBiffForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TExportBiffForm::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);

    // clicked comes only from the user, not from setChecked, so FillFrom calls UpdatePicture
    // itself.
    connect(rbNoBreaks, &QRadioButton::clicked, this, &TExportBiffForm::UpdatePicture);
    connect(rbSave, &QRadioButton::clicked, this, &TExportBiffForm::UpdatePicture);
    connect(cbPictures, &QCheckBox::clicked, this, &TExportBiffForm::UpdatePicture);
    // activated comes only from a user choice; picking an entry selects the save-layout option,
    // since the box applies only to it.
    connect(cbPagesPerSheet, &QComboBox::activated, this, [this] {
        rbSave->setChecked(true);
        UpdatePicture();
    });
    // Typing selects the numbers option; textEdited is not sent by setText, so FillFrom selects it
    // itself.
    connect(PageNumbersE, &QLineEdit::textEdited, this, [this] { PageNumbersRB->setChecked(true); });
    // The event filter limits the keys the page numbers field accepts.
    PageNumbersE->installEventFilter(this);
    UpdatePicture();
}

bool TExportBiffForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == PageNumbersE && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Allowed are Backspace, Tab and single digits, commas and hyphens, enough for input such
        // as "1,3,5-12".
        const bool allowed = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Tab
                          || (text.size() == 1 && (text.at(0).isDigit() || text.at(0) == u',' || text.at(0) == u'-'));
        // Keys that move or select are no typing; the rest is swallowed.
        const bool editing = !text.isEmpty() || key->key() == Qt::Key_Delete;
        // Returning true discards the key: a letter carries text and is not allowed, so it is
        // dropped, while an arrow key has no text and passes.
        if (editing && !allowed)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TExportBiffForm::UpdatePicture()
{
    // The box takes part only while the page layout is saved.
    cbPagesPerSheet->setEnabled(rbSave->isChecked());
    // The clamp turns the -1 index of an empty box into the first entry.
    const int index = std::clamp(cbPagesPerSheet->currentIndex(), 0, int(std::size(pagesPerSheetItems)) - 1);
    // Saving ten pages a sheet without pictures gives "FR_5SHEET_PNG"; removing breaks with
    // pictures gives "FR_ALLINONEPIC_PNG".
    const QString key = rbNoBreaks->isChecked() ? QStringLiteral("ALLINONE")
                                                : QString::fromLatin1(pagesPerSheetItems[index].pictureKey);
    m_pictureKey = QStringLiteral("FR_") + key + (cbPictures->isChecked() ? QStringLiteral("PIC") : QString())
                 + QStringLiteral("_PNG");
    imgPreview->setPixmap(sheetLayoutPicture(m_pictureKey));
}

void TExportBiffForm::SetLayoutFields()
{
    // Grid lines are always set after acceptance, replacing the value FillFrom read.
    bGridLines = true;
    // Without page breaks: one sheet, 65535-sized chunks and no breaks; iPagesPerSheet keeps its
    // earlier value.
    if (rbNoBreaks->isChecked()) {
        bOneSheet = true;
        bChunks = true;
        iChunkSize = 65535;
        bUsePageBreaks = false;
        return;
    }
    // The entry is matched by its caption, not its index.
    const QString choice = cbPagesPerSheet->currentText();
    for (const PagesPerSheetItem& item : pagesPerSheetItems) {
        if (choice != QString::fromUtf8(item.text))
            continue;
        // One page a sheet: no chunks and no page breaks.
        if (item.pagesPerSheet == 0) {
            bOneSheet = false;
            bChunks = false;
            iChunkSize = 0;
            bUsePageBreaks = false;
        } else {
            // Only the maximum entry makes one sheet: "100 страниц на лист" gives several sheets
            // of 100 pages with page breaks.
            bOneSheet = item.pagesPerSheet == -1;
            bChunks = true;
            iChunkSize = 65535;
            iPagesPerSheet = item.pagesPerSheet;
            bUsePageBreaks = true;
        }
    }
}

void TExportBiffForm::accept()
{
    // Two empty fields match, which means no password.
    if (edPass1->text() != edPass2->text()) {
        QMessageBox::critical(this, windowTitle(),
                              QStringLiteral("Подтверждение пароля не совпадает с паролем. Введите пароль заново."));
        // The dialog stays open: closing it would write the file without
        // the protection the user asked for.
        edPass1->clear();
        edPass2->clear();
        edPass1->setFocus();
        return;
    }
    // The layout flags are set only once the passwords match and before exec returns, so TakeInto
    // sees them.
    SetLayoutFields();
    QDialog::accept();
}

void TExportBiffForm::FillFrom(const TfrxBIFFExport& exportFilter)
{
    OpenCB->setChecked(exportFilter.OpenAfterExport);
    // An empty stored range leaves the default "all pages" option selected.
    if (!exportFilter.PageNumbers.isEmpty()) {
        PageNumbersE->setText(exportFilter.PageNumbers);
        PageNumbersRB->setChecked(true);
    }
    bGridLines = exportFilter.GridLines;
    bChunks = exportFilter.ChunkSize > 0;
    // The data mode test below has the last word on which layout option is selected.
    rbNoBreaks->setChecked(!exportFilter.PageBreaks);
    cbAutoCreateFile->setChecked(exportFilter.AutoCreateFile);
    cbPictures->setChecked(exportFilter.ExportPictures);
    cbDelEmptyRows->setChecked(exportFilter.DeleteEmptyRows);
    cbFormulas->setChecked(exportFilter.ExportFormulas);
    const BiffDocumentProperties& properties = exportFilter.Properties;
    edTitle->setText(properties.Title);
    edAuthor->setText(properties.Author);
    edKeywords->setText(properties.Keywords);
    edRevision->setText(properties.Revision);
    edAppName->setText(properties.AppName);
    edManager->setText(properties.Manager);
    edComment->setPlainText(properties.Comment);
    edCompany->setText(properties.Company);
    edSubject->setText(properties.Subject);
    edCategory->setText(properties.Category);
    // Stored passwords are never shown; the user must type them again.
    edPass1->clear();
    edPass2->clear();
    if (exportFilter.ExportDataMode == 0) {
        rbNoBreaks->setChecked(true);
    } else {
        rbSave->setChecked(true);
        // A stored position out of range is clamped: 9 selects the last entry, index 5.
        cbPagesPerSheet->setCurrentIndex(std::clamp(exportFilter.ExportModePosition, 0, cbPagesPerSheet->count() - 1));
    }
    // For a slave export the file is neither opened afterwards nor created automatically, and the
    // user cannot change that.
    if (exportFilter.SlaveExport) {
        OpenCB->setChecked(false);
        OpenCB->setEnabled(false);
        cbAutoCreateFile->setEnabled(false);
    }
    // Needed because the programmatic changes above emit neither clicked nor activated.
    UpdatePicture();
}

void TExportBiffForm::TakeInto(TfrxBIFFExport& exportFilter) const
{
    // Both range fields are reset first, so the "all pages" option leaves them empty.
    exportFilter.PageNumbers.clear();
    exportFilter.CurPage = false;
    if (CurPageRB->isChecked())
        exportFilter.CurPage = true;
    else if (PageNumbersRB->isChecked())
        exportFilter.PageNumbers = PageNumbersE->text();
    exportFilter.OpenAfterExport = OpenCB->isChecked();
    exportFilter.SingleSheet = bOneSheet;
    exportFilter.GridLines = bGridLines;
    exportFilter.AutoCreateFile = cbAutoCreateFile->isChecked();
    exportFilter.PageBreaks = bUsePageBreaks;
    // Mode 1 stores the pages-per-sheet position; mode 0 suppresses page headers and footers and
    // keeps the stored position.
    exportFilter.ExportDataMode = 1;
    exportFilter.SuppressPageHeadersFooters = false;
    if (rbNoBreaks->isChecked()) {
        exportFilter.ExportDataMode = 0;
        exportFilter.SuppressPageHeadersFooters = true;
    } else {
        exportFilter.ExportModePosition = cbPagesPerSheet->currentIndex();
    }
    exportFilter.ExportPictures = cbPictures->isChecked();
    exportFilter.DeleteEmptyRows = cbDelEmptyRows->isChecked();
    exportFilter.ExportFormulas = cbFormulas->isChecked();
    BiffDocumentProperties& properties = exportFilter.Properties;
    properties.Title = edTitle->text();
    properties.Author = edAuthor->text();
    properties.Keywords = edKeywords->text();
    properties.Revision = edRevision->text();
    properties.AppName = edAppName->text();
    properties.Manager = edManager->text();
    properties.Comment = edComment->toPlainText();
    properties.Company = edCompany->text();
    properties.Subject = edSubject->text();
    properties.Category = edCategory->text();
    // The first field suffices, because accept closes the dialog only when both match.
    exportFilter.Password = edPass1->text();
    exportFilter.PagesPerSheet = iPagesPerSheet;
    // Chunk size is 0 when chunks are off, and a negative size is raised to 0.
    exportFilter.ChunkSize = bChunks ? std::max(0, iChunkSize) : 0;
}

bool TExportBiffForm::ShowForExport(TfrxBIFFExport& exportFilter, QWidget* parent)
{
    TExportBiffForm form(parent);
    // Slave exports never open the result, whatever was stored.
    if (exportFilter.SlaveExport)
        exportFilter.OpenAfterExport = false;
    QString fileName = exportFilter.FileName;
    // Without a stored name the report file's base name is used with DefaultExt appended: a report
    // "/r/sales.fr3" gives "sales" plus the extension.
    if (fileName.isEmpty() && !exportFilter.SlaveExport && exportFilter.Report)
        fileName = QFileInfo(exportFilter.Report->FileName()).completeBaseName() + exportFilter.DefaultExt;
    form.FillFrom(exportFilter);
    // On cancel the filter keeps its options; only OpenAfterExport may already have been cleared
    // for a slave.
    if (form.exec() != QDialog::Accepted)
        return false;
    form.TakeInto(exportFilter);
    // A slave export needs no file name from this dialog.
    if (exportFilter.SlaveExport)
        return true;

    if (exportFilter.AutoCreateFile) {
        // A name no file has yet; the file itself is made by the export,
        // so no empty temporary file is left behind.
        QTemporaryFile temporary(QDir(QDir::tempPath()).filePath(QStringLiteral("frXXXXXX")));
        // The options are already taken at this point; only the export is refused.
        if (!temporary.open())
            return false;
        // The generated name plus the extension; an existing file of that name is kept and the
        // output numbered.
        exportFilter.FileName = temporary.fileName() + exportFilter.DefaultExt;
        exportFilter.ExistingTarget = ExistingFile::KeepAndNumber;
        return true;
    }
    QFileDialog save(parent, QString(), exportFilter.DefaultPath, QStringLiteral("Microsoft Excel 97/2000/XP (*.xls);;All files (*.*)"));
    save.setObjectName(QStringLiteral("sd"));
    save.setAcceptMode(QFileDialog::AcceptSave);
    save.setDefaultSuffix(QStringLiteral("xls"));
    // Replacing an existing file is confirmed only when the filter asks for prompts.
    save.setOption(QFileDialog::DontConfirmOverwrite, !exportFilter.OverwritePrompt);
    save.setOption(QFileDialog::DontUseNativeDialog);
    if (!fileName.isEmpty())
        save.selectFile(fileName);
    // Cancelling or choosing nothing stops the export.
    if (save.exec() != QDialog::Accepted || save.selectedFiles().isEmpty())
        return false;
    exportFilter.FileName = save.selectedFiles().constFirst();
    // The user chose this name in a dialog that asks before replacing.
    exportFilter.ExistingTarget = exportFilter.OverwritePrompt ? ExistingFile::Replace : ExistingFile::KeepAndNumber;
    return true;
}

void TExportBiffForm::AttachTo(TfrxBIFFExport& exportFilter)
{
    // The filter's options callback shows this dialog for the filter it gets and reports whether
    // the export should go on.
    exportFilter.OptionsDialog = [](TfrxBIFFExport& filter) { return ShowForExport(filter); };
}
