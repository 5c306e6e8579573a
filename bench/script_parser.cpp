// Parsing speed of the script parser on a generated 2,000-line script per
// language, beside a baseline that only searches the same text for <...>
// references with a regular expression (what a scanner without a parser
// would do). Prints FIGURE script_parse_2000_lines_ms_<language> (the minimum
// of many runs) and the ratio to the baseline.

#include "reportpack/script/scriptparser.h"
#include "reportpack/script/scripttreexml.h"

#include <QRegularExpression>
#include <QString>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// generatedScript repeats the handler while it fits in scriptLines minus two lines, leaving room
// for the closing main part.
constexpr int scriptLines = 2000;

// One event handler of typical shape; %1 numbers it.
QString handlerText(ScriptLanguage language)
{
    switch (language) {
    case ScriptLanguage::PascalScript:
        return uR"(procedure Handler%1(Sender: TfrxComponent);
var
  S: string;
  I: Integer;
begin
  if <Orders."Total%1"> > 100 then
    Memo%1.Font.Color := clRed
  else
    Memo%1.Font.Color := clBlack;
  for I := 0 to 10 do
    S := S + IntToStr(I) + ', ';
  case I of
    1: S := 'one';
    2..5: S := 'few';
  else
    S := 'many';
  end;
  Memo%1.Text := FormatFloat('0.00', <Orders."Price">) + ' ' + S; // price
end;

)"_s;
    case ScriptLanguage::CppScript:
        return uR"(void Handler%1(TfrxComponent Sender)
{
  string s = "";
  int i = 0;
  if (<Orders."Total%1"> > 100) {
    Memo%1.Font.Color = clRed;
  } else {
    Memo%1.Font.Color = clBlack;
  }
  for (i = 0; i <= 10; i++)
    s = s + IntToStr(i) + ", ";
  switch (i) {
    case 1: s = "one"; break;
    case 2: s = "few"; break;
    default: s = "many";
  }
  Memo%1.Text = FormatFloat("0.00", <Orders."Price">) + " " + s; // price
}

)"_s;
    case ScriptLanguage::BasicScript:
        return uR"(Sub Handler%1(Sender)
  Dim s As String = ""
  Dim i As Integer
  If <Orders."Total%1"> > 100 Then
    Memo%1.Font.Color = clRed
  Else
    Memo%1.Font.Color = clBlack
  End If
  For i = 0 To 10
    s = s & CStr(i) & ", "
  Next
  Select Case i
    Case 1
      s = "one"
    Case Else
      s = "many"
  End Select
  Memo%1.Text = FormatFloat("0.00", <Orders."Price">) & " " & s ' price
End Sub

)"_s;
    case ScriptLanguage::JScript:
        // The same handler as C++Script, with JScript's declarations.
        return handlerText(ScriptLanguage::CppScript)
            .replace(u"void Handler%1(TfrxComponent Sender)"_s, u"function Handler%1(Sender)"_s)
            .replace(u"string s"_s, u"var s"_s)
            .replace(u"int i"_s, u"var i"_s);
    }
    // Reached by no value of the four enumerators shown; the empty text gives an empty set of
    // handlers.
    return {};
}

QString generatedScript(ScriptLanguage language)
{
    const QString handler = handlerText(language);
    // The loop below needs a handler with at least one newline. The Pascal handler has 20, so (i +
    // 1) * 20 <= 1998 admits handlers 0 to 98: 1,980 lines plus the two-line ending.
    const int handlerLines = static_cast<int>(handler.count(u'\n'));
    QString script;
    for (int i = 0; (i + 1) * handlerLines <= scriptLines - 2; ++i)
        script += handler.arg(i);
    switch (language) {
    case ScriptLanguage::PascalScript: script += u"begin\nend.\n"_s; break;
    case ScriptLanguage::CppScript: script += u"{\n}\n"_s; break;
    // BasicScript and JScript end with a top-level call of Handler0, whose nil becomes Nothing or
    // null.
    default: script += u"Handler0(nil)\n"_s.replace(u"nil"_s, language == ScriptLanguage::BasicScript ? u"Nothing"_s : u"null"_s); break;
    }
    return script;
}

// The benchmarks cast the values 0 to 3 to ScriptLanguage, so those values must be these four
// enumerators.
const std::array<ScriptLanguage, 4> languages = {
    ScriptLanguage::PascalScript, ScriptLanguage::CppScript, ScriptLanguage::BasicScript, ScriptLanguage::JScript};

const char* figureName(ScriptLanguage language)
{
    switch (language) {
    case ScriptLanguage::PascalScript: return "pascalscript";
    case ScriptLanguage::CppScript: return "cppscript";
    case ScriptLanguage::BasicScript: return "basicscript";
    case ScriptLanguage::JScript: return "jscript";
    }
    return "";
}

std::size_t referenceSearch(const QString& script)
{
    // Matches a < followed by one or more characters that are neither angle brackets nor line
    // breaks, then a >; being static, it is compiled only once.
    static const QRegularExpression reference(uR"re(<[^<>\r\n]+>)re"_s);
    std::size_t count = 0;
    for (auto it = reference.globalMatch(script); it.hasNext(); it.next())
        ++count;
    return count;
}

void BM_ParseScript(benchmark::State& state)
{
    // range(0) is the language index from DenseRange, cast back to the enum.
    const auto language = static_cast<ScriptLanguage>(state.range(0));
    const QString script = generatedScript(language);
    for (auto _ : state) {
        auto tree = parseScript(script, language, ScriptParseMode::MainProgram);
        // A null tree marks the benchmark skipped with an error.
        if (!tree)
            state.SkipWithError("generated script does not parse");
        benchmark::DoNotOptimize(tree);
    }
    // script.size() counts UTF-16 code units, so times two gives the bytes the text occupies in
    // memory.
    state.SetBytesProcessed(state.iterations() * script.size() * 2);
}
BENCHMARK(BM_ParseScript)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_ParseAndWriteXml(benchmark::State& state)
{
    const auto language = static_cast<ScriptLanguage>(state.range(0));
    const QString script = generatedScript(language);
    for (auto _ : state)
        benchmark::DoNotOptimize(scriptSyntaxXml(script, language, ScriptParseMode::MainProgram));
}
BENCHMARK(BM_ParseAndWriteXml)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_ReferenceSearchBaseline(benchmark::State& state)
{
    const QString script = generatedScript(static_cast<ScriptLanguage>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(referenceSearch(script));
}
BENCHMARK(BM_ReferenceSearchBaseline)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Runs work 30 times on the steady clock and returns the fastest run in milliseconds.
template <typename Work>
double minimumMilliseconds(Work work)
{
    double best = 1e300;
    for (int run = 0; run < 30; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // These runs print their own table; the FIGURE lines below come from the separate timings in
    // the loop.
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const ScriptLanguage language : languages) {
        const QString script = generatedScript(language);
        std::size_t nodes = 0;
        const double parse = minimumMilliseconds([&] {
            const auto tree = parseScript(script, language, ScriptParseMode::MainProgram);
            // nodes keeps the count from the last run, or 0 if the parse failed.
            nodes = tree ? tree->nodeCount() : 0;
        });
        const double search = minimumMilliseconds([&] { benchmark::DoNotOptimize(referenceSearch(script)); });
        std::printf("FIGURE script_parse_2000_lines_ms_%s %.3f\n", figureName(language), parse);
        // A ratio of the two minimums: 3 ms of parsing against 0.5 ms of searching prints 6.00.
        std::printf("FIGURE script_parse_vs_reference_search_%s %.2f\n", figureName(language), parse / search);
        std::printf("FIGURE script_tree_nodes_2000_lines_%s %zu\n", figureName(language), nodes);
    }
    return 0;
}
