// GetDSFields on a generated template against a pugixml parse of the same
// bytes: 10,000 text objects (half plain references, half expressions that
// only the script parser can read) and a 2,000-line script. Also counts how
// many texts reach the script parser: the expressions and the script, never
// the plain references.

#include "datarefs/getdsfields.h"
#include "datarefs/scanneddatasets.h"
#include "datarefs/templatescan.h"

#include "benchtiming.h"
#include "figurereporter.h"
#include "pugixmlreference.h"
#include "warmmemory.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

constexpr int textObjects = 10000;
constexpr int scriptLines = 2000;

// The ampersand must be replaced first; otherwise the ampersands of the entities added afterwards
// would be escaped again, turning "<" into "&#38;#60;". CR LF becomes numeric entities because XML
// attribute normalization would turn raw line breaks into spaces.
QString escaped(QString text)
{
    return text.replace(u'&', QStringLiteral("&#38;")).replace(u'"', QStringLiteral("&#34;"))
        .replace(u'<', QStringLiteral("&#60;")).replace(u'>', QStringLiteral("&#62;"))
        .replace(QStringLiteral("\r\n"), QStringLiteral("&#13;&#10;"));
}

QString generatedScript()
{
    QString script;
    int line = 0;
    // Each routine adds 13 lines. The loop stops once line + 12 reaches 2000: 153 routines give
    // 1989 lines.
    for (int routine = 0; line + 12 < scriptLines; ++routine) {
        // %1 appears three times and takes the routine number; %2 is routine % 40, so the script
        // refers to 40 data sets, Script0 to Script39.
        script += QStringLiteral("procedure Memo%1OnBeforePrint(Sender: TfrxComponent);\r\n"
                                 "var\r\n  s: String;\r\n  i: Integer;\r\nbegin\r\n"
                                 "  s := '';\r\n"
                                 "  for i := 1 to 3 do\r\n"
                                 "    s := s + IntToStr(i);\r\n"
                                 "  if <Script%2.\"Amount\"> > %1 then\r\n"
                                 "    Memo%1.Text := FormatFloat('#,##0.00', Get('Script%2.\"Total\"'))\r\n"
                                 "  else Memo%1.Text := s;\r\nend;\r\n\r\n")
                      .arg(routine).arg(routine % 40);
        line += 13;
    }
    // This pads with blank lines up to 1998 (nine of them after 1989), so that the closing "begin"
    // and "end." make exactly scriptLines lines.
    while (line++ < scriptLines - 2)
        script += QStringLiteral("\r\n");
    script += QStringLiteral("begin\r\nend.");
    return script;
}

QByteArray generatedTemplate()
{
    QString text = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n"
        "<TfrxReport Version=\"4.15.10\" DotMatrixReport=\"False\" IniFile=\"\\Software\\Fast Reports\" "
        "ReportOptions.Name=\"Большой отчёт\" ScriptLanguage=\"PascalScript\" ScriptText.Text=\"%1\">\r\n"
        "  <TfrxDataPage Name=\"Data\" Height=\"1000\" Left=\"0\" Top=\"0\" Width=\"1000\"/>\r\n"
        "  <TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" PaperSize=\"9\">\r\n")
                       .arg(escaped(generatedScript()));
    // There are 500 bands of 20 memos, which gives the 10,000 text objects. Each band's top is
    // band * 22, and its data set is Set0 to Set49 by band % 50.
    for (int band = 0; band < textObjects / 20; ++band) {
        text += QStringLiteral("    <TfrxMasterData Name=\"MasterData%1\" Height=\"20\" Left=\"0\" Top=\"%2\" "
                               "Width=\"718.1107\" DataSetName=\"Set%3\" RowCount=\"0\">\r\n")
                    .arg(band).arg(band * 22).arg(band % 50);
        for (int view = 0; view < 20; ++view) {
            const int n = band * 20 + view;
            // Even views are plain references and odd views are expressions. For n = 21 the
            // expression uses Set21, Sum21 (21 % 23) and the number 21.
            const QString content = view % 2 == 0
                ? QStringLiteral("[Set%1.\"Field%2\"]").arg(n % 50).arg(n % 37)
                : QStringLiteral("Итого: [IIF(Get('Set%1.\"Sum%2\"') < %3, 'мало', FormatFloat('0.00', %3 * 1.2))]")
                      .arg(n % 50).arg(n % 23).arg(n);
            text += QStringLiteral("      <TfrxMemoView Name=\"Memo%1\" Left=\"%2\" Top=\"0\" Width=\"35.9\" Height=\"18.89765\" "
                                   "ShowHint=\"False\" Font.Charset=\"204\" Font.Color=\"0\" Font.Height=\"-13\" "
                                   "Font.Name=\"Arial\" Font.Style=\"0\" Frame.Typ=\"15\" ParentFont=\"False\" Text=\"%3\"/>\r\n")
                        .arg(n).arg(view * 36).arg(escaped(content));
        }
        text += QStringLiteral("    </TfrxMasterData>\r\n");
    }
    text += QStringLiteral("  </TfrxReportPage>\r\n</TfrxReport>\r\n");
    return text.toUtf8();
}

const QByteArray& templateBytes()
{
    // The template is generated on first use only, so both benchmarks and parserRuns read the same
    // bytes.
    static const QByteArray bytes = generatedTemplate();
    return bytes;
}

// Both times start at the largest double, so the first timed call always replaces it and std::min
// keeps the fastest call.
double g_pugixml = std::numeric_limits<double>::max();
double g_getDSFields = std::numeric_limits<double>::max();
std::uint32_t g_entries = 0;

// The time of one call of GetDSFields, which makes and frees all it uses;
// freeing its result is not timed.
double getDSFields(const QByteArray& bytes)
{
    LarkspurBSTR result = nullptr;
    // Thread CPU time, as pugixml's, so that other processes on the machine do not count.
    const double start = benchThreadCpuNow();
    GetDSFields(bytes.constData(), static_cast<std::int32_t>(bytes.size()), &result);
    const double elapsed = benchThreadCpuNow() - start;
    // The result's length in characters is kept so that the benchmark can detect an empty result
    // and main can print its size.
    g_entries = LarkspurSysStringLen(result);
    LarkspurSysFreeString(result);
    return elapsed;
}

// Each side runs once untimed first, so that its caches and heap are warm.
void BM_PugixmlParse(benchmark::State& state)
{
    const QByteArray& bytes = templateBytes();
    bool parsed = false;
    pugixmlParseSeconds(bytes, &parsed);
    for (auto _ : state) {
        // The library picks the number of iterations to fill at least one second. The printed
        // figures use these minimum times, not the bytes_per_second counter.
        g_pugixml = std::min(g_pugixml, pugixmlParseSeconds(bytes, &parsed));
        if (!parsed)
            state.SkipWithError("pugixml failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}
BENCHMARK(BM_PugixmlParse)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_GetDSFields(benchmark::State& state)
{
    const QByteArray& bytes = templateBytes();
    // This untimed call warms the caches and heap, and the loop below also checks its result
    // through g_entries.
    getDSFields(bytes);
    for (auto _ : state) {
        g_getDSFields = std::min(g_getDSFields, getDSFields(bytes));
        if (g_entries == 0)
            state.SkipWithError("GetDSFields gave nothing");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}
BENCHMARK(BM_GetDSFields)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int parserRuns()
{
    // The bytes are copied because QBuffer needs a non-const QByteArray to wrap.
    QByteArray bytes = templateBytes();
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    ScannedDataSets sets;
    int runs = 0;
    // The last argument receives the number of texts handed to the script parser during the scan.
    scanTemplateDataReferences(sets, QString(), &stream, ScriptTreeWalk::SyntaxTree, &runs);
    return runs;
}

} // namespace

int main(int argc, char** argv)
{
    keepFreedMemory();
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter("bytes_per_second");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("template: %lld bytes, %d text objects, %d script lines; result %u characters\n",
                static_cast<long long>(templateBytes().size()), textObjects, scriptLines, g_entries);
    std::printf("GetDSFields %.2f ms, pugixml %.2f ms\n", g_getDSFields * 1e3, g_pugixml * 1e3);
    // This figure is a ratio of the fastest times, so a value below 1 means GetDSFields was faster
    // than the pugixml parse.
    std::printf("FIGURE getdsfields_vs_pugixml %.2f\n", g_getDSFields / g_pugixml);
    std::printf("FIGURE getdsfields_parser_runs %d\n", parserRuns());
    return 0;
}
