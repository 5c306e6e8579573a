#include "reportpack/designer/scriptoutline.h"

#include "reportpack/script/scriptparser.h"

namespace {

ScriptLanguage languageOf(const QString& name)
{
    const int index = scriptLanguageIndex(name);
    return index < 0 ? ScriptLanguage::PascalScript : static_cast<ScriptLanguage>(index);
}

bool isBlank(const QString& script)
{
    return script.trimmed().isEmpty();
}

} // namespace

QStringList scriptProcedureNames(const QString& script, const QString& languageName)
{
    QStringList names;
    if (isBlank(script))
        return names;
    // A unit parse: a script still being written may lack its main block.
    const std::unique_ptr<ScriptTree> tree = parseScript(script, languageOf(languageName), ScriptParseMode::Unit);
    if (!tree || !tree->root())
        return names;
    for (const ScriptNode* node : tree->root()->children) {
        if (node && node->kind == ScriptNodeKind::Routine && !node->text.isEmpty() && !names.contains(node->text))
            names.append(node->text);
    }
    return names;
}

std::optional<ScriptProblem> checkScript(const QString& script, const QString& languageName)
{
    if (isBlank(script))
        return std::nullopt;
    ScriptParseError error;
    if (parseScript(script, languageOf(languageName), ScriptParseMode::MainProgram, &error))
        return std::nullopt;
    // A script of comments alone gives no tree and no message: nothing is wrong.
    if (error.message.isEmpty())
        return std::nullopt;
    return ScriptProblem{error.line, error.column, error.message};
}
