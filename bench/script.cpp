// Speed of report scripts.
//
// A script loop of 300,000 steps, each with integer arithmetic, a call of a
// script function and a string built up, beside the same loop in CPython
// (/usr/bin/python3), both timed in one run on the CPU clock of their own
// thread or process, each at its best of several warm runs. FIGURE
// script_vs_cpython is our time over CPython's (skipped without python3).
//
// A report of 20,000 records whose five text objects per row each have an
// OnBeforePrint handler, beside the same report without handlers: FIGURE
// engine_pages_per_s_with_scripts and engine_scripts_vs_plain (the time
// with handlers over the time without).

#include "benchtiming.h"
#include "figurereporter.h"

#include "reportfile/dataset.h"
#include "reportfile/report.h"
#include "reportfile/previewpages.h"
#include "reportpack/engine/reportengine.h"
#include "reportpack/script/expressioncontext.h"
#include "reportpack/script/scriptinterpreter.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Shared loop length: the Pascal text gets it through %1 and the Python text through argv[1], so
// both run the same number of steps.
constexpr int kLoopSteps = 300000;

const QString kPascalLoop = u"function Next(X: Integer): Integer;\n"
                            "begin Result := (X * 31 + 7) mod 1000003 end;\n"
                            "var I, S: Integer; T: string;\n"
                            "begin\n"
                            "  S := 1; T := '';\n"
                            "  for I := 1 to %1 do begin\n"
                            "    S := Next(S) + I mod 3;\n"
                            "    if I mod 64 = 0 then T := '';\n"
                            "    T := T + 'ab';\n"
                            "  end;\n"
                            "end."_s.arg(kLoopSteps);

// Runs the loop once untimed, then five times under process_time, and prints the fastest time in
// seconds as its only output, which pythonSeconds parses.
const char* const kPythonLoop = R"(
import time
def next_value(x):
    return (x * 31 + 7) % 1000003
def loop(n):
    s = 1
    t = ''
    for i in range(1, n + 1):
        s = next_value(s) + i % 3
        if i % 64 == 0:
            t = ''
        t = t + 'ab'
    return s
n = int(__import__('sys').argv[1])
loop(n)
best = 1e9
for _ in range(5):
    start = time.process_time()
    loop(n)
    best = min(best, time.process_time() - start)
print(best)
)";

// A context that resolves nothing: every field, variable and system variable lookup gives nullopt
// and every aggregate an empty QVariant, which is enough for a script that reads no data.
class NoContext : public ExpressionContext
{
public:
    std::optional<QVariant> dataField(const QString&, const QString&) const override { return std::nullopt; }
    std::optional<QString> variableExpression(const QString&) const override { return std::nullopt; }
    std::optional<QVariant> systemVariable(const QString&) const override { return std::nullopt; }
    QVariant aggregate(const AggregateCall&) override { return {}; }
};

void scriptLoop(benchmark::State& state)
{
    NoContext context;
    ScriptInterpreter interpreter(ScriptLanguage::PascalScript, context);
    // The script is compiled once here; only runMainBlock is repeated inside the timing.
    if (!interpreter.load(kPascalLoop)) {
        state.SkipWithError("the loop does not compile");
        return;
    }
    // A failed run aborts the process instead of recording a time for a run that did not finish.
    timeFastest(state, [&] {
        if (!interpreter.runMainBlock())
            std::abort();
    }, benchThreadCpuNow);
}

// CPython's best time of the same loop, in seconds; negative without python3.
double pythonSeconds()
{
    // Without the interpreter the result is -1, which leaves the comparison figure out.
    if (!QFile::exists(u"/usr/bin/python3"_s))
        return -1;
    QProcess python;
    // The Python text is passed with -c and the step count as its first argument.
    python.start(u"/usr/bin/python3"_s, {u"-c"_s, QString::fromUtf8(kPythonLoop), QString::number(kLoopSteps)});
    // Waits up to 120 s; a timeout or a failing exit also gives -1.
    if (!python.waitForFinished(120000) || python.exitCode() != 0)
        return -1;
    bool ok = false;
    // Output that does not parse as a number also gives -1.
    const double seconds = QString::fromUtf8(python.readAllStandardOutput()).trimmed().toDouble(&ok);
    return ok ? seconds : -1;
}

// Each iteration starts python3 again and keeps the smallest time it reports; the seconds counter,
// not this benchmark's wall time, is what the reporter collects.
void cpythonLoop(benchmark::State& state)
{
    double best = 1e9;
    for (auto _ : state) {
        const double seconds = pythonSeconds();
        if (seconds < 0) {
            state.SkipWithError("no /usr/bin/python3");
            return;
        }
        best = std::min(best, seconds);
    }
    state.counters["seconds"] = best;
}

// With five memos per record, a run with handlers makes 100,000 OnBeforePrint calls.
constexpr int kRecords = 20000;
// Pages of the report with handlers, for the pages per second.
int g_scriptedPages = 0;

// Builds report XML with one master band over Rows holding five memos; every variant writes the
// MemoNOnBeforePrint procedures into the script, but only with handlers does each memo's
// OnBeforePrint attribute name one. Each procedure counts its calls in Shown and sets the memo's
// font color to Shown mod 7.
QString reportText(bool withHandlers)
{
    QString memos;
    QString script = u"var Shown: Integer;\n"_s;
    for (int i = 1; i <= 5; ++i) {
        const QString name = u"Memo%1"_s.arg(i);
        const QString handler = withHandlers ? u" OnBeforePrint=\"%1OnBeforePrint\""_s.arg(name) : QString();
        // Memos stand 110 units apart starting at Left 110, each showing the Rows field N and then
        // its own number; &#34; writes the quotes inside the attribute value.
        memos += u"<TfrxMemoView Name=\"%1\" Left=\"%2\" Top=\"0\" Width=\"100\" Height=\"18\"%3 Text=\"[Rows.&#34;N&#34;] %4\"/>"_s
                     .arg(name).arg(i * 110).arg(handler).arg(i);
        script += u"procedure %1OnBeforePrint(Sender: TfrxComponent);\n"
                  "begin Inc(Shown); %1.Font.Color := Shown mod 7 end;\n"_s.arg(name);
    }
    script += u"begin end."_s;
    // The script goes into an attribute, so it is escaped and its newlines written as CR LF
    // character references, which attribute value normalization keeps as line breaks.
    QString escaped = script.toHtmlEscaped();
    escaped.replace(u"\n"_s, u"&#13;&#10;"_s);
    return u"<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport Version=\"4.15.10\" ScriptLanguage=\"PascalScript\" "
           "ScriptText.Text=\"%1\"><TfrxDataPage Name=\"Data\" Height=\"1000\" Left=\"0\" Top=\"0\" Width=\"1000\"/>"
           "<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" PaperSize=\"9\" LeftMargin=\"10\" "
           "RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\"><TfrxMasterData Name=\"MasterData1\" Left=\"0\" "
           "Top=\"20\" Width=\"718\" Height=\"20\" DataSet=\"Rows\" DataSetName=\"Rows\">%2</TfrxMasterData>"
           "</TfrxReportPage></TfrxReport>"_s.arg(escaped, memos);
}

void prepare(benchmark::State& state, bool withHandlers)
{
    // RangeEnd reCount with RangeEndCount bounds the data set at kRecords records.
    TfrxUserDataSet rows;
    rows.SetName(u"Rows"_s);
    rows.SetUserName(u"Rows"_s);
    rows.RangeEnd = TfrxDataSet::reCount;
    rows.RangeEndCount = kRecords;
    int position = 0;
    // The callbacks move position, so every field read gives the 1-based record number; they
    // capture locals by reference and are used only while this function runs.
    rows.OnFirst = [&] { position = 0; };
    rows.OnNext = [&] { ++position; };
    rows.OnGetValue = [&](const QString&, QVariant& value) { value = position + 1; };
    QByteArray bytes = reportText(withHandlers).toUtf8();
    // rows is declared before report, so it is destroyed after the report that holds its address.
    TfrxReport report;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    report.LoadFromStream(&buffer);
    report.DataSets.Add(&rows);
    int pages = 0;
    // Each timed run prepares the whole report; pages keeps the count of the last run.
    timeFastest(state, [&] {
        PrepareReport(report);
        pages = report.PreviewPages().Count();
    }, benchThreadCpuNow);
    // Errors are checked only after timing, and the first one becomes the skip message.
    if (!report.Errors().isEmpty())
        state.SkipWithError(report.Errors().constFirst().toStdString().c_str());
    // Exposed as a counter so reportWithHandlers can read it back.
    state.counters["pages"] = pages;
}

void reportWithHandlers(benchmark::State& state)
{
    prepare(state, true);
    // Kept for main, which divides it by the best seconds.
    g_scriptedPages = static_cast<int>(state.counters["pages"]);
}

void reportWithoutHandlers(benchmark::State& state)
{
    prepare(state, false);
}

// Fixed iteration counts: five runs of the script loop, one python3 process that runs its own
// five, and three runs of each report.
BENCHMARK(scriptLoop)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(cpythonLoop)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(reportWithHandlers)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(reportWithoutHandlers)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    FigureReporter seconds("seconds");
    benchmark::RunSpecifiedBenchmarks(&seconds);
    benchmark::Shutdown();
    // Both values are seconds, since the reporter collects the seconds counter of each benchmark.
    const double ours = seconds.rates["scriptLoop"];
    const double python = seconds.rates["cpythonLoop"];
    // Figures whose seconds are not positive are left out, as when python3 is absent.
    if (ours > 0 && python > 0)
        std::printf("FIGURE script_vs_cpython %.2f\n", ours / python);
    const double scripted = seconds.rates["reportWithHandlers"];
    const double plain = seconds.rates["reportWithoutHandlers"];
    if (scripted > 0)
        std::printf("FIGURE engine_pages_per_s_with_scripts %.0f\n", g_scriptedPages / scripted);
    if (scripted > 0 && plain > 0)
        std::printf("FIGURE engine_scripts_vs_plain %.2f\n", scripted / plain);
    return 0;
}
