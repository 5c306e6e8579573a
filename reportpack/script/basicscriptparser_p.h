/*
 * Declares the parser for the Basic-style language as a final subclass of ScriptParserBase. It
 * fills in the base's hooks for the top-level unit, for binary and prefix operator lookup and for
 * special primary expressions. The private members split statement parsing by construct: statement
 * lists, declarations, routines and type names, one helper per control structure, and helpers that
 * recognise and consume statement ends.
 */
#pragma once

// Not API: the BasicScript parser. Statements end at line ends or ":".

#include "reportpack/script/scriptparserbase_p.h"

class BasicScriptParser final : public ScriptParserBase
{
public:
    BasicScriptParser(QStringView text, ScriptParseMode mode, ScriptTree& tree);

protected:
    void parseUnit(ScriptNode* program) override;
    bool binaryOperator(const ScriptToken& token, BinaryOperator& result) const override;
    bool prefixOperator(const ScriptToken& token, PrefixOperator& result) const override;
    ScriptNode* parseSpecialPrimary() override;

private:
    void parseStatementsInto(ScriptNode* parent);
    void parseLineStatementsInto(ScriptNode* parent);
    bool parseDeclaration(ScriptNode* parent);
    void parseDim(ScriptNode* parent);
    void parseConst(ScriptNode* parent);
    ScriptNode* parseRoutine();
    ScriptNode* parseTypeName();
    ScriptNode* parseStatement();
    ScriptNode* parseIf();
    ScriptNode* parseBlockIfTail(const ScriptToken& keyword, ScriptNode* condition);
    ScriptNode* parseFor();
    ScriptNode* parseWhile();
    ScriptNode* parseDo();
    ScriptNode* parseSelect();
    ScriptNode* parseTry();
    ScriptNode* parseWith();
    ScriptNode* parseBody();
    void expectEnd(ScriptKeyword keyword, const char* spelling);
    bool isTerminator();
    bool isStatementEnd();
    void endStatement();
};
