#include "app/commandline.h"
#include "app/exportlist.h"
#include "app/fieldscommand.h"
#include "app/printcommand.h"

#include "app/templatecheck.h"

#include "diagnostics/errorclassname.h"
#include "diagnostics/smartlog.h"
#include "platform/filenameparts.h"
#include "platform/systemfacts.h"
#include "platform/versioninfo.h"

#include <QFileInfo>
#include <QTextStream>

#include <optional>

namespace {

const QString kExportCommand = QStringLiteral("FREXPORTREPORT");
const QString kUpdateCommand = QStringLiteral("FRUPDATEOLDREPORT");
const QString kResaveCommand = QStringLiteral("FRRESAVEREPORT");

const char kUsage[] =
    "Использование:\n"
    "  larkspur                                      информационный отчёт в окне просмотра\n"
    "  larkspur ФАЙЛ.fr3                             открыть шаблон в конструкторе\n"
    "  larkspur ФАЙЛ.fp3                             открыть готовый отчёт в окне просмотра\n"
    "  larkspur FREXPORTREPORT ФАЙЛ ПАПКА ТИП        экспорт шаблона или отчёта в файл (ТИП 0..15, 3 = PDF)\n"
    "  larkspur FRUPDATEOLDREPORT ФАЙЛ [ПАПКА]       обновить старый шаблон (без папки на месте)\n"
    "  larkspur --check ФАЙЛ                         загрузить шаблон и вывести сообщения загрузки (0: нет сообщений)\n"
    "  larkspur --resave ФАЙЛ ВЫХОД                  загрузить шаблон и сохранить его в ВЫХОД в текущем формате\n"
    "  larkspur --fields ФАЙЛ.fr3                    наборы данных и поля шаблона, по одному на строку\n"
    "  larkspur --export-list СПИСОК ПАПКА ТИП [--jobs N]\n"
    "                                                экспорт каждого файла списка (путь на строку) как FREXPORTREPORT,\n"
    "                                                N файлов сразу; строка «ok ФАЙЛ РЕЗУЛЬТАТ» или «error ФАЙЛ ПРИЧИНА»\n"
    "  larkspur --print ФАЙЛ [--printer ИМЯ] [--copies N] [--output ФАЙЛ.pdf]\n"
    "                                                печать шаблона или готового отчёта без окна\n"
    "  larkspur --help                               эта справка\n"
    "  larkspur --version                            версия программы\n"
    "Код завершения: 0 при успехе, 1 при ошибке пакетного режима или неизвестной команде.\n";

// Arguments past the last one given read as empty text.
QString argumentAt(const QStringList& arguments, qsizetype index)
{
    return index < arguments.size() ? arguments.at(index) : QString();
}

// File names are compared without regard to case only where the file system
// does so; on a case-sensitive one the upper-cased name would name another
// (usually missing) file, so the modes get the name as it was given.
QString modeFileName(const QString& argument, const QString& upperCased)
{
#if defined(Q_OS_WIN)
    Q_UNUSED(argument);
    return upperCased;
#else
    Q_UNUSED(upperCased);
    return argument;
#endif
}

// Our own command-line words; they begin with "--" so no command word or
// file name of the table is taken from anyone.
std::optional<int> runExtension(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const QString word = arguments.value(0);
    if (word == QLatin1String("--help")) {
        out << QString::fromUtf8(kUsage);
        return 0;
    }
    if (word == QLatin1String("--check")) {
        if (arguments.size() != 2) {
            err << QString::fromUtf8(kUsage);
            return 1;
        }
        return checkReportFile(arguments.at(1), out, err);
    }
    if (word == QLatin1String("--resave")) {
        if (arguments.size() != 3) {
            err << QString::fromUtf8(kUsage);
            return 1;
        }
        return resaveReportFile(arguments.at(1), arguments.at(2), err);
    }
    if (word == QLatin1String("--version")) {
        out << "Larkspur " << FileVersion(programFilePath()) << " (FastReport 4.15.10)\n";
        return 0;
    }
    if (word == QLatin1String("--fields"))
        return runFieldsCommand(arguments.value(1), out, err);
    if (word == QLatin1String("--export-list"))
        return runExportList(arguments.mid(1), programFilePath(), out, err);
    if (word == QLatin1String("--print"))
        return runPrintCommand(arguments.mid(1), out, err);
    return std::nullopt;
}

int runMode(const QStringList& arguments, const QString& firstArgument, ReportSession& session, QTextStream& err)
{
    const auto preview = [&session, &err](const QString& fileName) {
        if (session.StartPreview(fileName))
            return 0;
        const QString reason = session.FailureReason();
        err << (reason.isEmpty() ? QStringLiteral("Отчёт не открыт") : reason) << '\n';
        return 1;
    };
    if (arguments.isEmpty())
        return preview(QString());
    if (arguments.size() == 1) {
        // A folder named like a report is no file: nothing runs.
        const QFileInfo file(arguments.first());
        if (!file.isFile())
            return 0;
        const QString extension = fileNameExtension(firstArgument);
        if (extension == QLatin1String(".FR3"))
            session.StartDesign(modeFileName(arguments.first(), firstArgument));
        else if (extension == QLatin1String(".FP3"))
            return preview(modeFileName(arguments.first(), firstArgument));
        return 0;
    }
    bool result = false;
    QString reason;
    if (firstArgument == kExportCommand) {
        result = session.ExportReport(argumentAt(arguments, 1), argumentAt(arguments, 2), argumentAt(arguments, 3));
        reason = session.FailureReason();
    } else if (firstArgument == kUpdateCommand) {
        result = session.UpdateOldReport(argumentAt(arguments, 1), argumentAt(arguments, 2));
        reason = session.FailureReason();
    } else {
        reason = QStringLiteral("Неизвестная команда «%1»; список команд: larkspur --help").arg(arguments.first());
    }
    // A run that fails always says why: batch runs have no window to show it.
    if (!result)
        err << (reason.isEmpty() ? QStringLiteral("Команда не выполнена") : reason) << '\n';
    return result ? 0 : 1;
}

} // namespace

QString upperCaseArgument(const QString& argument)
{
    QString result = argument;
    for (QChar& c : result)
        c = c.toUpper();
    return result;
}

QString fileNameExtension(const QString& fileName)
{
    return fileName.mid(fileNameExtensionStart(fileName));
}

int runCommandLine(const QStringList& arguments, const ReportSessionFactory& createSession,
                   QTextStream& out, QTextStream& err)
{
    if (const auto code = runExtension(arguments, out, err))
        return *code;

    const QString firstArgument = upperCaseArgument(argumentAt(arguments, 0));
    try {
        auto session = createSession(firstArgument != kResaveCommand);
        if (arguments.value(0) == kExportItemWord)
            return runExportItem(arguments.mid(1), *session, out, err);
        return runMode(arguments, firstArgument, *session, err);
    } catch (const std::exception& error) {
        // Our last-resort handler: nothing above the mode catches errors in a
        // windowless run, so the error ends the run like the platform's box.
        siSession().LogException(error);
        err << "Application Error\n" << errorClassName(error) << ": " << QString::fromUtf8(error.what()) << '\n';
        err.flush();
        return 1;
    }
}

bool runsWithoutWindow(const QStringList& arguments)
{
    const QString word = upperCaseArgument(arguments.value(0));
    // A lone argument opens a window only when it is a template or prepared
    // report; anything else (a folder named like one) runs nothing.
    if (arguments.size() == 1 && !word.startsWith(QLatin1String("--"))) {
        const QString extension = fileNameExtension(word);
        return !QFileInfo(arguments.first()).isFile()
            || (extension != QLatin1String(".FR3") && extension != QLatin1String(".FP3"));
    }
    return word == kExportCommand || word == kUpdateCommand || word == kResaveCommand
        || word.startsWith(QLatin1String("--"));
}
