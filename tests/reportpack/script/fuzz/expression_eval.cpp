// Memo texts of any bytes expanded over a small context; the first byte
// picks the language and the delimiters. Every call must end, without a
// crash, with a text and its error list.
//   fuzz_expression_eval -max_total_time=600 -dict=script_pascalscript.dict CORPUS_DIR
#include "reportpack/script/expressionevaluator.h"
#include "reportpack/script/memotextexpansion.h"

#include <cstddef>
#include <cstdint>

namespace {

class FuzzContext : public ExpressionContext
{
public:
    std::optional<QVariant> dataField(const QString& dataSetName, const QString& fieldName) const override
    {
        if (dataSetName.compare(u"DS", Qt::CaseInsensitive) != 0)
            return std::nullopt;
        if (fieldName == u"I")
            return QVariant(qint64(42));
        if (fieldName == u"F")
            return QVariant(2.5);
        return QVariant(fieldName);
    }
    std::optional<QString> variableExpression(const QString& name) const override
    {
        // Variables that refer to each other and to themselves.
        if (name.size() == 1 && name[0] >= u'A' && name[0] <= u'E')
            return QStringLiteral("<%1> + 1").arg(QChar(name[0].unicode() + 1));
        if (name == u"V")
            return QStringLiteral("<V>");
        return std::nullopt;
    }
    std::optional<QVariant> systemVariable(const QString& name) const override
    {
        if (name == u"Page#" || name == u"Page")
            return QVariant(qint64(1));
        return std::nullopt;
    }
    QVariant aggregate(const AggregateCall& call) override
    {
        return evaluator && call.expression ? evaluator->evaluateNode(call.expression) : QVariant(qint64(0));
    }

    ExpressionEvaluator* evaluator = nullptr;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const auto language = static_cast<ScriptLanguage>(data[0] & 3);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    FuzzContext context;
    ExpressionEvaluator evaluator(language, context);
    context.evaluator = &evaluator;
    MemoTextOptions options;
    if (data[0] & 4)
        options.delimiters = {QStringLiteral("<%"), QStringLiteral("%>")};
    options.displayFormat.kind = static_cast<TfrxFormatKind>((data[0] >> 3) & 3);
    static const char* const formats[] = {"%2.2f", "#,##0.00", "dd.mm.yyyy", "False,True"};
    options.displayFormat.formatStr = QString::fromLatin1(formats[(data[0] >> 5) & 3]);
    options.hideZeros = (data[0] & 0x80) != 0;
    const MemoExpansion result = expandMemoText(text, evaluator, options);
    // Formats and functions reached from the text are exercised too: run the
    // text's expressions a second time from the cache.
    expandMemoText(text, evaluator, options);
    (void)result;
    return 0;
}
