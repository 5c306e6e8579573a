/*
 * Declares the PascalScript parser over ScriptParserBase. It overrides the unit entry point, the
 * binary and prefix operator tables and the set-literal primary, and adds private
 * recursive-descent methods for declarations, types, routines and each statement form.
 */
#pragma once

// Not API: the PascalScript parser.

#include "reportpack/script/scriptparserbase_p.h"

class PascalScriptParser final : public ScriptParserBase
{
public:
    PascalScriptParser(QStringView text, ScriptParseMode mode, ScriptTree& tree);

protected:
    void parseUnit(ScriptNode* program) override;
    bool binaryOperator(const ScriptToken& token, BinaryOperator& result) const override;
    bool prefixOperator(const ScriptToken& token, PrefixOperator& result) const override;
    ScriptNode* parseSpecialPrimary() override;

private:
    // "a..b" as a Range, or a single expression.
    ScriptNode* parseRangeOrExpression();
    // Returns false, consuming nothing, when the next token starts no uses, var, const, procedure
    // or function section.
    bool parseDeclaration(ScriptNode* parent);
    void parseVariableSection(ScriptNode* parent);
    void parseConstantSection(ScriptNode* parent);
    ScriptNode* parseUses();
    ScriptNode* parseType();
    ScriptNode* parseRoutine();
    ScriptNode* parseParameters();
    ScriptNode* parseCompound();
    void parseStatementList(ScriptNode* block);
    ScriptNode* parseStatement();
    ScriptNode* parseIf();
    ScriptNode* parseCase();
    ScriptNode* parseFor();
    ScriptNode* parseWhile();
    ScriptNode* parseRepeat();
    ScriptNode* parseTry();
    ScriptNode* parseWith();
    ScriptNode* parseSimpleStatement();
    bool isStatementEnd();
};
