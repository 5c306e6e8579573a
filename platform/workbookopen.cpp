/*
 * Opens a workbook by looking at its first bytes rather than its extension. A zip that looks like
 * an xlsx package goes straight to XlsxWorkbook. An OpenDocument spreadsheet zip or a compound
 * file is converted to xlsx by LibreOffice in a fresh temporary folder, and the result is wrapped
 * in ConvertedWorkbook, which keeps that folder until the workbook is destroyed. Any other file is
 * refused with a WorkbookError.
 */
#include "platform/workbook.h"

#include "platform/regularfile.h"
#include "platform/workbookconversion.h"
#include "platform/xlsxpackage_p.h"
#include "platform/xlsxworkbook_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

namespace {

// An xlsx workbook converted from another format, with the folder that
// holds the converted file for as long as the workbook is open.
class ConvertedWorkbook final : public Workbook
{
public:
    ConvertedWorkbook(std::unique_ptr<QTemporaryDir> folder, std::unique_ptr<Workbook> workbook)
        : m_folder(std::move(folder)), m_workbook(std::move(workbook)) {}
    // Both calls forward to the wrapped workbook, so its sheets keep that workbook's lifetime
    // rule.
    int sheetCount() const override { return m_workbook->sheetCount(); }
    const WorkbookSheet& sheet(int position) const override { return m_workbook->sheet(position); }

private:
    // m_folder is declared before m_workbook, and members are destroyed in reverse order: the
    // workbook is closed before the folder holding its file is removed.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<Workbook> m_workbook;
};

enum class Container { Zip, Compound, Other };

// head holds at most eight bytes, and a file shorter than a signature cannot match it.
Container sniff(const QByteArray& head)
{
    if (head.startsWith("PK\x03\x04"))
        return Container::Zip;
    if (head.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")))
        return Container::Compound;
    return Container::Other;
}

} // namespace

QString workbookReaderVersion()
{
    return QStringLiteral("Larkspur xlsx reader 1.0");
}

std::unique_ptr<Workbook> openWorkbook(const QString& fileName, const NumberFormatSymbols& symbols)
{
    const QString shownName = QDir::toNativeSeparators(fileName);
    QFile file(fileName);
    if (const QString reason = openRegularFileForReading(file); !reason.isEmpty())
        throw WorkbookError(QStringLiteral("Не удалось открыть «%1»: %2.").arg(shownName, reason));
    // Eight bytes cover the longer of the two signatures that sniff checks.
    const QByteArray head = file.read(8);
    file.close();

    QString formatName;
    switch (sniff(head)) {
    case Container::Zip: {
        XlsxPackage package(fileName);
        // A zip is treated as xlsx unless it has a mimetype entry and neither xl/workbook.xml nor
        // _rels/.rels; an xlsx that happens to carry a mimetype entry therefore stays xlsx. An ods
        // package has mimetype and neither of the other two, so it falls through to the check
        // below.
        if (!package.contains(QStringLiteral("mimetype")) || package.contains(QStringLiteral("xl/workbook.xml"))
            || package.contains(QStringLiteral("_rels/.rels")))
            return std::make_unique<XlsxWorkbook>(fileName, symbols);
        const QByteArray mime = package.read(QStringLiteral("mimetype"));
        // Only an OpenDocument spreadsheet type is converted; any other type is named in the
        // error, cut to 80 characters.
        if (!mime.startsWith("application/vnd.oasis.opendocument.spreadsheet"))
            throw WorkbookError(QStringLiteral("Файл «%1» не является книгой Excel: это документ %2.")
                                    .arg(shownName, QString::fromLatin1(mime.left(80))));
        formatName = QStringLiteral("OpenDocument (ods)");
        break;
    }
    case Container::Compound:
        formatName = QStringLiteral("Excel 97-2003 (xls)");
        break;
    case Container::Other:
        throw WorkbookError(QStringLiteral("Файл «%1» не является книгой Excel: формат не распознан.").arg(shownName));
    }
    // QTemporaryDir removes itself when destroyed, so a conversion that throws leaves nothing
    // behind, and on success the folder moves into ConvertedWorkbook.
    auto folder = std::make_unique<QTemporaryDir>();
    if (!folder->isValid())
        throw WorkbookError(QStringLiteral("Не удалось создать временную папку для «%1»: %2.").arg(shownName, folder->errorString()));
    const QString converted = convertWorkbookToXlsx(fileName, formatName, *folder);
    auto workbook = std::make_unique<XlsxWorkbook>(converted, symbols);
    return std::make_unique<ConvertedWorkbook>(std::move(folder), std::move(workbook));
}
