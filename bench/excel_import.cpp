// The workbook reader and the Excel import on a styled sheet of 100,000
// cells (5,000 rows of 20 columns: texts, dates, numbers under formats,
// borders and fills): our reader against openpyxl's read-only mode on the
// same file in the same run (both in CPU time of the reading thread, the
// fastest of a few runs), and cells per second of reading plus ImportPage.
#include "platform/workbook.h"
#include "reportfile/report.h"
#include "reportfile/reportpage.h"
#include "wizards/excelimportpage.h"

#include "benchtiming.h"
#include "figurereporter.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cstdio>

namespace {

// The sheet is 5,000 rows of 20 columns, so 100,000 cells; main divides that product by the
// import's seconds, so 0.5 s gives 200,000 cells per second.
constexpr int kRows = 5000;
constexpr int kColumns = 20;

// The directory is a function-local static, so it is made on first use and lasts until the program
// exits, keeping big.xlsx for every benchmark and for the python3 child that reads it after the
// runs.
const QTemporaryDir& folder()
{
    static const QTemporaryDir dir;
    return dir;
}

const QString& sheetFile()
{
    // The lambda runs only on the first call, so the workbook is written once; each benchmark
    // calls sheetFile() before timing so that this writing never falls inside a timed run.
    static const QString path = [] {
        const QString file = folder().filePath(QStringLiteral("big.xlsx"));
        lxw_workbook* workbook = workbook_new(QFile::encodeName(file).constData());
        lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Big");
        lxw_format* text = workbook_add_format(workbook);
        format_set_border(text, LXW_BORDER_THIN);
        format_set_bold(text);
        lxw_format* date = workbook_add_format(workbook);
        format_set_border(date, LXW_BORDER_THIN);
        format_set_num_format(date, "dd.mm.yyyy");
        lxw_format* money = workbook_add_format(workbook);
        format_set_border(money, LXW_BORDER_THIN);
        format_set_num_format(money, "#,##0.00;[Red]-#,##0.00");
        lxw_format* shaded = workbook_add_format(workbook);
        format_set_border(shaded, LXW_BORDER_THIN);
        format_set_pattern(shaded, LXW_PATTERN_SOLID);
        format_set_bg_color(shaded, 0xDDEEFF);
        format_set_num_format(shaded, "0.0%");
        for (int row = 0; row < kRows; ++row) {
            // Names repeat every 500 rows, from "Item 0" to "Item 499".
            const std::string name = "Item " + std::to_string(row % 500);
            worksheet_write_string(sheet, lxw_row_t(row), 0, name.c_str(), text);
            // Column 1 holds rising numbers from 40000, shown through the date format.
            worksheet_write_number(sheet, lxw_row_t(row), 1, 40000 + row, date);
            // Columns 2 to 19 alternate by row: odd rows take the shaded percentage format, even
            // rows the money format. For row 0, column 2 the value is (0 + 14) % 10007 - 5000.25 =
            // -4986.25.
            for (int column = 2; column < kColumns; ++column)
                worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(column), (row * 31 + column * 7) % 10007 - 5000.25,
                                       row % 2 ? shaded : money);
        }
        // The file is only complete on disk after workbook_close, so the path is returned after
        // it.
        workbook_close(workbook);
        return file;
    }();
    return path;
}

// Reads the whole used range cell by cell and adds up the lengths of the cell texts, so that the
// compiler cannot drop the reads.
double readEveryCell()
{
    const auto workbook = openWorkbook(sheetFile(), NumberFormatSymbols::english());
    const WorkbookSheet& sheet = workbook->sheet(0);
    const WorkbookRange range = sheet.usedRange();
    double sum = 0;
    for (int row = range.firstRow; row <= range.lastRow; ++row)
        for (int column = range.firstColumn; column <= range.lastColumn; ++column)
            sum += double(sheet.cell(row, column).text.size());
    return sum;
}

void ourReader(benchmark::State& state)
{
    sheetFile();
    // Each run is timed in CPU time of this thread, and the fastest run becomes the benchmark's
    // "seconds" counter, which the reporter collects.
    timeFastest(state, [] { benchmark::DoNotOptimize(readEveryCell()); }, benchThreadCpuNow);
}
BENCHMARK(ourReader)->Iterations(3)->Unit(benchmark::kMillisecond);

void readAndImport(benchmark::State& state)
{
    sheetFile();
    // The workbook is opened inside the timed lambda, so this figure includes reading the file as
    // well as building the report page.
    timeFastest(state, [] {
        const auto workbook = openWorkbook(sheetFile(), NumberFormatSymbols::english());
        const WorkbookSheet& sheet = workbook->sheet(0);
        TfrxReport report;
        ExcelImportSettings settings;
        benchmark::DoNotOptimize(ImportPage(report, sheet, sheet.usedRange(), settings));
    }, benchThreadCpuNow);
}
BENCHMARK(readAndImport)->Iterations(3)->Unit(benchmark::kMillisecond);

// openpyxl's read-only mode reading every cell's value and number format,
// its fastest of three runs in process CPU time; 0 when it cannot run.
double openpyxlSeconds()
{
    const QString script = QStringLiteral(
        "import sys, time, openpyxl\n"
        "best = 1e9\n"
        "for _ in range(3):\n"
        "    start = time.process_time()\n"
        "    book = openpyxl.load_workbook(sys.argv[1], read_only=True)\n"
        "    n = 0\n"
        "    for row in book.worksheets[0].iter_rows():\n"
        "        for cell in row:\n"
        "            n += len(str(cell.value)) + len(cell.number_format)\n"
        "    book.close()\n"
        "    best = min(best, time.process_time() - start)\n"
        "print(best)\n");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, sheetFile()});
    // A missing interpreter, a missing openpyxl module, a failing script or a run longer than ten
    // minutes all give 0, and main then prints no comparison.
    if (!python.waitForFinished(600000) || python.exitCode() != 0)
        return 0;
    return python.readAllStandardOutput().trimmed().toDouble();
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter("seconds");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double ours = reporter.rates["ourReader"];
    const double openpyxl = openpyxlSeconds();
    // The figure is our time over openpyxl's time, so a value below 1 means our reader was faster.
    if (ours > 0 && openpyxl > 0)
        std::printf("FIGURE xlsx_read_vs_openpyxl %.4f\n", ours / openpyxl);
    else
        std::printf("openpyxl (python3-openpyxl) could not run: no xlsx_read_vs_openpyxl figure\n");
    const double imported = reporter.rates["readAndImport"];
    if (imported > 0)
        std::printf("FIGURE excel_import_cells_per_s %.0f\n", kRows * kColumns / imported);
    return 0;
}
