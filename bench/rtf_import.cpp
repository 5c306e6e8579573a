// The RTF import on a 200-page form document with a table on every page:
// reading the RTF into items (MB/s), the whole import into report pages with
// directive removal and layout (pages/s), and the import beside LibreOffice's
// conversion of the same file to PDF (one warm call each; the target ratio
// is 0.2 or less). Without LibreOffice the ratio is not printed.
#include "platform/richtext/officeconverter.h"
#include "platform/richtext/richtextlayout.h"
#include "platform/richtext/rtfreader.h"
#include "reportfile/report.h"
#include "reportfile/reportpage.h"
#include "reportpack/render/richviewdrawing.h"
#include "wizards/rtfformimport.h"
#include "wizards/virkdirectives.h"

#include "figurereporter.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Number of pages in the generated document; every page after the first is preceded by a \page
// break, so 200 pages carry 199 breaks.
constexpr int kPages = 200;

// Builds the benchmark RTF once, on the first call, and hands the same bytes to every later
// caller, so no timed loop pays for generating it.
const QByteArray& document()
{
    static const QByteArray rtf = [] {
        // The header holds a font table with two fonts and a color table whose first entry is
        // empty, so the \cf1 used on each page selects its second entry.
        QByteArray text = "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fcharset204 Arial;}{\\f1 Times New Roman;}}"
                          "{\\colortbl;\\red0\\green0\\blue128;}\\paperw11906\\paperh16838\n";
        for (int page = 0; page < kPages; ++page) {
            if (page > 0)
                text += "\\page\n";
            // Each page opens with a paragraph starting .FORM and the page's zero-based number,
            // then a centered bold heading numbered from one.
            text += ".FORM F" + QByteArray::number(page) + "\\par\n";
            text += "\\pard\\qc\\b\\fs28 \\'d1\\'f7\\'e5\\'f2 \\'b9 " + QByteArray::number(page + 1) + "\\b0\\fs20\\par\n";
            text += "\\pard\\qj Customer {\\b [Client.\"Name\"]} agrees to the terms below, which apply to every "
                    "delivery of this order and to its payment.\\par\n";
            // Eight table rows per page; each row defines four bordered cells whose right edges
            // fall at column * 2400, that is 2400, 4800, 7200 and 9600.
            for (int row = 0; row < 8; ++row) {
                text += "\\trowd\\trgaph60";
                for (int column = 1; column <= 4; ++column)
                    text += "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx" + QByteArray::number(column * 2400);
                // The texts follow the row definition in an \intbl paragraph, each ended by \cell
                // and the row by \row, so row 3 reads Cell 3.0 to Cell 3.3.
                text += "\n\\pard\\intbl";
                for (int column = 0; column < 4; ++column)
                    text += " Cell " + QByteArray::number(row) + "." + QByteArray::number(column) + "\\cell";
                text += "\\row\n";
            }
            text += "\\pard\\li720{\\cf1 Signature: ____________}\\tab Date: ________\\par\n";
        }
        // Closes the group opened by {\rtf1, so the braces balance over all pages.
        text += "}";
        return text;
    }();
    return rtf;
}

// Runs the whole import once and returns the pages it used; both BM_RtfImport and the warm
// comparison in main call it, and every call parses the document from the start.
int importPages()
{
    RichTextDocument parsed;
    RtfReader::read(document(), parsed);
    // Directives are removed before the layout is built from the same document, so the layout sees
    // only the text that remains.
    RemoveDirectives(parsed);
    RichTextLayout layout(parsed, richTextFont);
    // The import reads layout.body(), so format has to run before the import is constructed.
    layout.format(720, RichTextLayout::Wrap::None);
    TfrxReport report;
    // The import writes into a report that already holds one page with default settings.
    report.CreateChild<TfrxReportPage>()->SetDefaults();
    RtfFormImport import(report, parsed, layout.body());
    import.setImportPictures(false);
    import.run();
    return import.pagesUsed();
}

// Times the reader alone; kIsIterationInvariantRate multiplies the size in megabytes by the
// iterations and divides by the elapsed time, giving megabytes per second.
void BM_RtfRead(benchmark::State& state)
{
    for (auto _ : state) {
        RichTextDocument parsed;
        RtfReader::read(document(), parsed);
        // Using the item count keeps the parse from being optimized away.
        benchmark::DoNotOptimize(parsed.body.items.size());
    }
    // MB per second.
    state.counters["per_s"] = benchmark::Counter(static_cast<double>(document().size()) / 1e6,
        benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RtfRead)->Unit(benchmark::kMillisecond);

void BM_RtfImport(benchmark::State& state)
{
    int pages = 0;
    // The rate uses the page count of the last iteration, times iterations, over the elapsed time.
    for (auto _ : state)
        pages = importPages();
    // Pages per second.
    state.counters["per_s"] = benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RtfImport)->Unit(benchmark::kMillisecond);

// Seconds LibreOffice takes to turn the document into a PDF, after one call
// that warms its files; negative without LibreOffice.
double libreOfficeSeconds()
{
    // An empty program path means LibreOffice was not found; the function then returns -1, which
    // main takes as no LibreOffice.
    const QString office = OfficeConverter::program();
    QTemporaryDir work;
    if (office.isEmpty() || !work.isValid())
        return -1;
    const QString input = work.filePath(QStringLiteral("form.rtf"));
    QFile file(input);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    file.write(document());
    file.close();
    const auto convert = [&] {
        QProcess process;
        // The user profile is placed inside the temporary directory, so both calls share one
        // profile that is removed with the directory.
        process.start(office, {QStringLiteral("-env:UserInstallation=file://") + work.filePath(QStringLiteral("profile")),
                                  QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                                  QStringLiteral("--outdir"), work.path(), input});
        // Waits up to 600,000 ms; a timeout or a nonzero exit code counts as failure.
        return process.waitForFinished(600000) && process.exitCode() == 0;
    };
    // The first conversion is untimed, so only the second, warm one is measured.
    if (!convert())
        return -1;
    QElapsedTimer timer;
    timer.start();
    if (!convert())
        return -1;
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform lets QGuiApplication start without a display; a platform the caller
    // already set is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The reporter keeps each benchmark's per_s counter under the benchmark's name, which the
    // FIGURE lines below read.
    FigureReporter reporter("per_s");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("FIGURE rtf_read_mb_per_s %.1f\n", reporter.rates["BM_RtfRead"]);
    std::printf("FIGURE rtf_import_pages_per_s %.1f\n", reporter.rates["BM_RtfImport"]);
    // One warm call each, as a user meets them.
    importPages();
    QElapsedTimer timer;
    timer.start();
    importPages();
    const double ours = timer.nsecsElapsed() / 1e9;
    const double office = libreOfficeSeconds();
    // The test leaves out the -1 failure result; the ratio is our seconds over LibreOffice's, so
    // 0.5 s against 4 s prints 0.125.
    if (office > 0)
        std::printf("FIGURE rtf_import_vs_libreoffice_pdf %.3f\n", ours / office);
    else
        std::printf("LibreOffice (soffice) is not installed: no rtf_import_vs_libreoffice_pdf\n");
    return 0;
}
