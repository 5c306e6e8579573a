/*
 * Runs the command-line print mode. It parses one file name and the --printer, --copies and
 * --output options, loads the file's prepared pages through a windowless report session, and sends
 * every page either to a named or default printer or to a PDF file. The PDF is written to a
 * temporary file, which takes the target's name only after printing succeeds. Each failure ends
 * with a message on err and exit code 1; success returns 0.
 */
#include "app/printcommand.h"

#include "app/frdatamodule.h"
#include "diagnostics/errorclassname.h"
#include "platform/atomicfile.h"
#include "platform/larkspurerror.h"
#include "reportfile/previewpages.h"
#include "reportfile/report.h"
#include "reportpack/exports/temporarytarget.h"
#include "reportpack/preview/pageprinter.h"

#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextStream>

#include <optional>

namespace {

const char kPrintUsage[] = "Использование: larkspur --print ФАЙЛ [--printer ИМЯ] [--copies N] [--output ФАЙЛ.pdf]\n";

struct PrintRequest {
    QString fileName;
    QString printerName;
    QString outputFileName;
    // One copy unless --copies is given.
    int copies = 1;
};

std::optional<PrintRequest> parseRequest(const QStringList& arguments, QTextStream& err)
{
    PrintRequest request;
    QStringList positional;
    // Any argument that is not one of the three value options counts as positional, including an
    // unknown option such as "--x".
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        const bool takesValue = argument == QLatin1String("--printer") || argument == QLatin1String("--copies")
            || argument == QLatin1String("--output");
        if (!takesValue) {
            positional.append(argument);
            continue;
        }
        // An option given as the last argument has no value and ends parsing with the usage text.
        if (i + 1 >= arguments.size()) {
            err << "После " << argument << " нужно значение\n" << QString::fromUtf8(kPrintUsage);
            return std::nullopt;
        }
        // The pre-increment consumes the value so it is not also taken as positional; when an
        // option repeats, the later value wins.
        const QString value = arguments.at(++i);
        if (argument == QLatin1String("--printer")) {
            request.printerName = value;
        } else if (argument == QLatin1String("--output")) {
            request.outputFileName = value;
        } else {
            bool isNumber = false;
            request.copies = value.toInt(&isNumber);
            // "--copies 5" is accepted, while "--copies 0", "--copies 1000" and "--copies two" are
            // rejected.
            if (!isNumber || request.copies < 1 || request.copies > 999) {
                err << "Число копий должно быть от 1 до 999, а не «" << value << "»\n";
                return std::nullopt;
            }
        }
    }
    // Exactly one file is allowed, and --printer and --output exclude each other: "a.fp3 b.fp3",
    // or both options together, print the usage.
    if (positional.size() != 1 || (!request.printerName.isEmpty() && !request.outputFileName.isEmpty())) {
        err << QString::fromUtf8(kPrintUsage);
        return std::nullopt;
    }
    request.fileName = positional.first();
    return request;
}

// The printer a request names, the default one without a name; none, with
// the reason, when there is no such printer.
std::unique_ptr<QPrinter> namedPrinter(const QString& name, QString& reason)
{
    // An empty name selects the system's default printer.
    const QPrinterInfo info = name.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(name);
    if (info.isNull()) {
        reason = name.isEmpty()
            ? QStringLiteral("Принтер по умолчанию не задан: укажите --printer ИМЯ или --output ФАЙЛ.pdf")
            : QStringLiteral("Принтер «%1» не найден").arg(name);
        return nullptr;
    }
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

} // namespace

bool printReportFile(const QString& fileName, QPrinter& printer, int copies, QString& reason)
{
    // Created without export filters, since printing needs none.
    TFRDataModule session(false);
    if (!session.LoadPreparedPages(fileName)) {
        reason = session.FailureReason();
        return false;
    }
    TfrxPreviewPages& pages = session.report().PreviewPages();
    QList<int> selection;
    // Selects every page in order: a report of three pages gives 0, 1 and 2.
    for (int page = 0; page < pages.Count(); ++page)
        selection.append(page);
    printer.setDocName(QFileInfo(fileName).fileName());
    printer.setCollateCopies(true);
    // A print system that repeats pages itself gets the copies as a number;
    // otherwise every copy is in the order.
    int repeated = copies;
    // For example, with three copies a printer that handles copies itself gets a copy count of 3
    // and the pages once; otherwise printOrder receives a repeat count of 3.
    if (printer.supportsMultipleCopies()) {
        printer.setCopyCount(copies);
        repeated = 1;
    }
    if (!printPreparedPages(pages, printer, printOrder(selection, repeated, true))) {
        // Only a false result from printPreparedPages reaches here; exceptions pass up to the
        // caller.
        reason = QStringLiteral("Печать «%1» не выполнена").arg(fileName);
        return false;
    }
    return true;
}

int runPrintCommand(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    // Nothing is written to out; all messages go to err.
    Q_UNUSED(out);
    const std::optional<PrintRequest> request = parseRequest(arguments, err);
    if (!request)
        return 1;
    QString reason;
    try {
        // An output file takes precedence over a printer; parseRequest has already rejected
        // requests that give both.
        if (!request->outputFileName.isEmpty()) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            // QPrinter writes by name: the job goes into a temporary file and
            // takes the target's name only when it is whole.
            writeThroughTemporaryFile(std::make_unique<AtomicFile>(request->outputFileName), request->outputFileName,
                [&](const QString& temporaryName) {
                    printer.setOutputFileName(temporaryName);
                    if (!printReportFile(request->fileName, printer, request->copies, reason))
                        throw LarkspurError(reason);
                });
            return 0;
        }
        // A null printer means namedPrinter set the reason, and the code falls through to the
        // error line.
        const std::unique_ptr<QPrinter> printer = namedPrinter(request->printerName, reason);
        if (printer && printReportFile(request->fileName, *printer, request->copies, reason))
            return 0;
    } catch (const LarkspurError& error) {
        reason = error.message();
    } catch (const std::exception& error) {
        // Other exceptions are prefixed with their class name, giving "Name: message".
        reason = errorClassName(error) + QLatin1String(": ") + QString::fromUtf8(error.what());
    }
    // Every failure after parsing ends here with one line; parse errors have already written their
    // own text.
    err << reason << '\n';
    return 1;
}
