#pragma once

// Not API: the parsers of the two C-like languages, C++Script and JScript,
// which share statements and expressions and differ in declarations.

#include "reportpack/script/scriptparserbase_p.h"

class CLikeScriptParser : public ScriptParserBase
{
protected:
    CLikeScriptParser(QStringView text, ScriptLanguage language, ScriptParseMode mode, ScriptTree& tree);

    void parseUnit(ScriptNode* program) override;
    bool binaryOperator(const ScriptToken& token, BinaryOperator& result) const override;
    bool prefixOperator(const ScriptToken& token, PrefixOperator& result) const override;
    ScriptNode* parseSpecialPrimary() override;
    ScriptNode* parseSpecialPostfix(ScriptNode* base) override;
    ScriptNode* parseExpression() override;

    // Appends the declaration that starts here (variables, functions,
    // imports) to parent; false when no declaration starts here.
    virtual bool parseDeclaration(ScriptNode* parent) = 0;
    // Whether a "for (" header starts with a declaration.
    virtual bool isDeclarationStart() = 0;

    ScriptNode* parseBlock();
    ScriptNode* parseFunctionBody();
    void endStatement();

private:
    void parseStatementsInto(ScriptNode* parent);
    ScriptNode* parseStatement();
    ScriptNode* parseIf();
    ScriptNode* parseWhile();
    ScriptNode* parseDo();
    ScriptNode* parseFor();
    ScriptNode* parseSwitch();
    ScriptNode* parseTry();
    ScriptNode* parseConditional();
    ScriptNode* parseParenthesized();
};

class CppScriptParser final : public CLikeScriptParser
{
public:
    CppScriptParser(QStringView text, ScriptParseMode mode, ScriptTree& tree);

protected:
    bool parseDeclaration(ScriptNode* parent) override;
    bool isDeclarationStart() override;

private:
    ScriptNode* parseType();
    ScriptNode* parseFunction(ScriptNode* resultType);
};

class JScriptParser final : public CLikeScriptParser
{
public:
    JScriptParser(QStringView text, ScriptParseMode mode, ScriptTree& tree);

protected:
    bool parseDeclaration(ScriptNode* parent) override;
    bool isDeclarationStart() override;
    ScriptNode* parseSpecialPrimary() override;

private:
    ScriptNode* parseFunction();
};
