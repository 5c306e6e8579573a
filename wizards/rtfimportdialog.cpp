/*
 * Dialog that lets the user pick a document, reads it into RichView1 and converts it into report
 * pages. A click on the button runs OpenDocument, which shows the file dialog and calls
 * LoadDocument. Only when that succeeds does ImportDocument run, which can strip VIRK directives,
 * lays the document out and drives RtfFormImport with the progress bar. Errors appear in a message
 * box, and afterwards the dialog closes with accept in every case.
 */
#include "wizards/rtfimportdialog.h"

#include "platform/richtext/officeconverter.h"
#include "platform/richtext/richtextlayout.h"
#include "platform/richtext/rtfreader.h"
#include "reportfile/report.h"
#include "reportfile/picture.h"
#include "reportpack/render/richviewdrawing.h"
#include "wizards/rtfformimport.h"
#include "wizards/virkdirectives.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace {

// The hidden document's width: the layout that the report objects take.
constexpr double kDocumentWidth = 720;
// Larger files are no forms; reading them could exhaust memory.
constexpr qint64 kMaxDocumentSize = 256LL * 1024 * 1024;

// One message serves every read failure; the converter's own text is appended to it when there is
// one.
const QString kOpenError = QStringLiteral("Ошибка открытия файла.");

// Counts picture items whose bytes match no graphic class (GraphicClassOf gives an empty name),
// both in the body and, recursively, in every table cell.
int countUnreadablePictures(const RichTextBody& body)
{
    int count = 0;
    for (const RichTextItem& item : body.items) {
        if (item.kind == RichTextItem::Kind::Picture && TfrxPicture::GraphicClassOf(item.picture).isEmpty())
            ++count;
        if (item.kind == RichTextItem::Kind::Table && item.table)
            for (const RichTextTableRow& row : item.table->rows)
                for (const auto& cell : row.cells)
                    if (cell)
                        count += countUnreadablePictures(cell->body);
    }
    return count;
}

} // namespace

TRTFImportForm::TRTFImportForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RTFImportForm"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    auto* layout = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(QStringLiteral("Параметры импорта"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* options = new QVBoxLayout(GroupBox1);
    CheckBoxNoVirk = new QCheckBox(QStringLiteral("Игнорировать операторы VIRK"), GroupBox1);
    CheckBoxNoVirk->setObjectName(QStringLiteral("CheckBoxNoVirk"));
    // Both options start ticked, so by default directives are removed and pictures are left out.
    CheckBoxNoVirk->setChecked(true);
    CheckBoxNoPicture = new QCheckBox(QStringLiteral("Игнорировать картинки"), GroupBox1);
    CheckBoxNoPicture->setObjectName(QStringLiteral("CheckBoxNoPicture"));
    CheckBoxNoPicture->setChecked(true);
    options->addWidget(CheckBoxNoVirk);
    options->addWidget(CheckBoxNoPicture);
    layout->addWidget(GroupBox1);
    ButtonImp = new QPushButton(QStringLiteral("Открыть..."), this);
    ButtonImp->setObjectName(QStringLiteral("ButtonImp"));
    ButtonImp->setDefault(true);
    ButtonImp->setAutoDefault(true);
    layout->addWidget(ButtonImp, 0, Qt::AlignRight);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    // A range of 0 to 1 keeps the bar empty until the first progress call sets the real range.
    ProgressBar->setRange(0, 1);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    layout->addWidget(ProgressBar);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(ButtonImp, &QPushButton::clicked, this, [this] { ButtonImpClick(); });
}

TRTFImportForm::~TRTFImportForm() = default;

void TRTFImportForm::showEvent(QShowEvent* event)
{
    setWindowTitle(QStringLiteral("Импорт формы отчета из RTF"));
    QDialog::showEvent(event);
}

void TRTFImportForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TRTFImportForm::showError(const QString& message)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Ошибка"), message, QMessageBox::Ok, this);
    box.exec();
}

void TRTFImportForm::ButtonImpClick()
{
    // The button stays disabled during the work because the progress callback runs processEvents,
    // and a second click would otherwise start another import inside the first.
    ButtonImp->setEnabled(false);
    // Errors do not close the dialog silently: the user learns that the
    // import failed, and what was built before stays in the report.
    try {
        if (OpenDocument())
            ImportDocument();
    } catch (const std::exception& error) {
        showError(QStringLiteral("Импорт формы не выполнен до конца: %1\nПостроенное до ошибки осталось в отчете.")
                      .arg(QString::fromUtf8(error.what())));
    }
    ButtonImp->setEnabled(true);
    // accept runs whether the import worked, failed or was cancelled in the file dialog.
    accept();
}

bool TRTFImportForm::OpenDocument()
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The RTF filter comes first, then one entry for each converter filter in the order
    // importFilters returns them.
    QStringList filters{QStringLiteral("Документ RTF (*.rtf)")};
    for (const OfficeConverter::Filter& filter : OfficeConverter::importFilters())
        filters.append(QStringLiteral("%1 (%2)").arg(filter.name, filter.masks.join(QLatin1Char(' '))));
    dialog.setNameFilters(filters);
    if (m_report && !m_report->FileName().isEmpty())
        dialog.setDirectory(QFileInfo(m_report->FileName()).absolutePath());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // The chosen filter's 1-based number: with RTF at list index 0 and two converter filters, the
    // second converter filter (index 2) gives 3. A filter not in the list gives -1 + 1 = 0, which
    // max turns into 1, meaning RTF.
    const int filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return LoadDocument(dialog.selectedFiles().constFirst(), std::max(1, filterIndex));
}

bool TRTFImportForm::LoadDocument(const QString& fileName, int filterIndex)
{
    // The document is cleared first, so a failed load leaves it empty rather than holding the
    // previous file.
    RichView1.clear();
    QByteArray rtf;
    // Only 1 reads the file as RTF; any larger number goes through the converter, which receives
    // only the file name.
    if (filterIndex <= 1) {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxDocumentSize) {
            showError(kOpenError);
            return false;
        }
        rtf = file.readAll();
    } else {
        QString message;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool converted = OfficeConverter::convertToRtf(fileName, rtf, &message);
        // The cursor is restored before any message box appears.
        QApplication::restoreOverrideCursor();
        if (!converted) {
            showError(kOpenError + QLatin1Char('\n') + message);
            return false;
        }
    }
    // A file that does not read stops here: no empty page is added.
    if (!RtfReader::read(rtf, RichView1)) {
        showError(kOpenError);
        return false;
    }
    return true;
}

void TRTFImportForm::ImportDocument()
{
    if (!m_report)
        return;
    if (CheckBoxNoVirk->isChecked())
        RemoveDirectives(RichView1);
    RichTextLayout layout(RichView1, richTextFont);
    // Laid out at the fixed width of 720 pixels with wrap mode None; these are the positions at
    // which RtfFormImport places the objects.
    layout.format(kDocumentWidth, RichTextLayout::Wrap::None);
    RtfFormImport import(*m_report, RichView1, layout.body());
    import.setImportPictures(!CheckBoxNoPicture->isChecked());
    import.setProgress([this](int done, int total) {
        // The range is at least 1, so an empty document does not give a 0 to 0 range, which Qt
        // shows as a busy indicator. It is reset only when the total changes, and the value is
        // clamped to it.
        if (ProgressBar->maximum() != std::max(1, total))
            ProgressBar->setRange(0, std::max(1, total));
        ProgressBar->setValue(std::min(done, std::max(1, total)));
        QApplication::processEvents();
    });
    import.run();
    // Unreadable pictures are counted only when pictures were imported, and the count covers the
    // document as it is after directive removal.
    m_unreadablePictures = CheckBoxNoPicture->isChecked() ? 0 : countUnreadablePictures(RichView1.body);
    if (m_unreadablePictures > 0)
        showError(QStringLiteral("Импорт формы выполнен не полностью: не удалось прочитать картинок: %1.")
                      .arg(m_unreadablePictures));
}
