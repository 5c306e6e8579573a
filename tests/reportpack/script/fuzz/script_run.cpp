// Scripts of any bytes compiled and run with a small step budget: the first
// byte picks the language. Every input must end, without a crash, a hang or
// a call that reaches outside, with the script run or an error. Random and
// damaged scripts come from the language dictionaries:
//   fuzz_script_run -max_total_time=600 -dict=script_pascalscript.dict CORPUS_DIR
#include "reportpack/script/expressioncontext.h"
#include "reportpack/script/scriptinterpreter.h"

#include <cstddef>
#include <cstdint>

namespace {

class FuzzContext : public ExpressionContext
{
public:
    std::optional<QVariant> dataField(const QString&, const QString& fieldName) const override
    {
        return QVariant(fieldName);
    }
    std::optional<QString> variableExpression(const QString& name) const override
    {
        if (name == u"V")
            return QStringLiteral("<V> + 1");
        return std::nullopt;
    }
    std::optional<QVariant> systemVariable(const QString& name) const override
    {
        if (name == u"Page#" || name == u"Line")
            return QVariant(qint64(1));
        return std::nullopt;
    }
    QVariant aggregate(const AggregateCall&) override { return QVariant(qint64(0)); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const auto language = static_cast<ScriptLanguage>(data[0] & 3);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    FuzzContext context;
    ScriptInterpreter interpreter(language, context);
    ScriptLimits limits;
    limits.stepBudget = 20000;
    limits.callDepth = 64;
    interpreter.setLimits(limits);
    if (!interpreter.load(text))
        return 0;
    interpreter.runMainBlock();
    // Every routine once more, with no arguments and with one.
    for (const QString& name : {QStringLiteral("f"), QStringLiteral("main"), QStringLiteral("test")}) {
        interpreter.call(name, {});
        interpreter.call(name, {QVariant(qint64(data[0]))});
    }
    return 0;
}
