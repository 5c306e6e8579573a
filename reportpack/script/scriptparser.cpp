/*
 * Turns a script text into a syntax tree by choosing the parser class for its language and running
 * it over a tree that it fills. The tree is created first and handed to the parser by reference.
 * Parse failures arrive as ScriptParseFailure exceptions and are turned into the optional error
 * record.
 */
#include "reportpack/script/scriptparser.h"

#include "reportpack/script/basicscriptparser_p.h"
#include "reportpack/script/clikescriptparser_p.h"
#include "reportpack/script/pascalscriptparser_p.h"


namespace {

std::unique_ptr<ScriptParserBase> createParser(QStringView text, ScriptLanguage language,
                                               ScriptParseMode mode, ScriptTree& tree)
{
    switch (language) {
    case ScriptLanguage::PascalScript: return std::make_unique<PascalScriptParser>(text, mode, tree);
    case ScriptLanguage::CppScript: return std::make_unique<CppScriptParser>(text, mode, tree);
    case ScriptLanguage::BasicScript: return std::make_unique<BasicScriptParser>(text, mode, tree);
    case ScriptLanguage::JScript: return std::make_unique<JScriptParser>(text, mode, tree);
    }
    // Reached only for a value outside the four languages; parseScript then returns no tree and
    // leaves error untouched.
    return nullptr;
}

} // namespace

std::unique_ptr<ScriptTree> parseScript(const QString& text, ScriptLanguage language,
                                        ScriptParseMode mode, ScriptParseError* error)
{
    auto tree = std::make_unique<ScriptTree>(language);
    std::unique_ptr<ScriptParserBase> parser = createParser(text, language, mode, *tree);
    if (!parser)
        return nullptr;
    try {
        tree->setRoot(parser->parseProgram());
    } catch (const ScriptParseFailure& failure) {
        if (error)
            *error = ScriptParseError{failure.message, failure.line, failure.column};
        return nullptr;
    }
    // Success clears the record, so a caller that reuses one ScriptParseError never sees a stale
    // message.
    if (error)
        *error = ScriptParseError();
    return tree;
}
