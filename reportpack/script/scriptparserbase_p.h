#pragma once

// Not API: the token stream, node building and expression machinery shared
// by the parsers of the four languages.

#include "reportpack/script/scriptlexer.h"
#include "reportpack/script/scriptparser.h"
#include "reportpack/script/scripttree.h"

#include <array>

// Thrown inside a parser to abandon the parse; parseScript turns it into an
// empty result.
struct ScriptParseFailure {
    QString message;
    int line = 0;
    int column = 0;
};

class ScriptParserBase
{
public:
    ScriptParserBase(QStringView text, ScriptLanguage language, ScriptParseMode mode, ScriptTree& tree);
    virtual ~ScriptParserBase() = default;
    ScriptParserBase(const ScriptParserBase&) = delete;
    ScriptParserBase& operator=(const ScriptParserBase&) = delete;

    // Parses the whole text into a Program node; throws ScriptParseFailure.
    ScriptNode* parseProgram();

protected:
    // Binary operator of a token, with its precedence (higher binds tighter).
    struct BinaryOperator {
        ScriptOperator op = ScriptOperator::None;
        int precedence = 0;
        bool rightAssociative = false;
    };
    // Prefix operator of a token; its operand is parsed from operandPrecedence
    // upwards, or as another unary expression when that is negative.
    struct PrefixOperator {
        ScriptOperator op = ScriptOperator::None;
        int operandPrecedence = -1;
    };

    // Fills the program up to the end of the text (PascalScript: up to "end.").
    virtual void parseUnit(ScriptNode* program) = 0;
    virtual bool binaryOperator(const ScriptToken& token, BinaryOperator& result) const = 0;
    virtual bool prefixOperator(const ScriptToken& token, PrefixOperator& result) const = 0;
    // Language-specific primary expressions (set literals, new, ...); null when not one.
    virtual ScriptNode* parseSpecialPrimary() { return nullptr; }
    // Postfix forms beyond ".name", "(args)" and (when indexWithBrackets) "[i]".
    virtual ScriptNode* parseSpecialPostfix(ScriptNode*) { return nullptr; }
    virtual ScriptNode* parseExpression();

    // Tokens
    // Inline: the parsers ask several of these for every token.
    const ScriptToken& peek(std::size_t ahead = 0)
    {
        if (ahead < m_aheadCount) [[likely]]
            return m_ahead[(m_aheadFirst + ahead) % m_ahead.size()];
        return lexAhead(ahead);
    }
    ScriptToken take();
    // Drops the next token (take without handing it out).
    void skip()
    {
        peek();
        m_aheadFirst = (m_aheadFirst + 1) % m_ahead.size();
        --m_aheadCount;
    }
    bool isPunctuator(ScriptPunctuator punctuator, std::size_t ahead = 0)
    {
        const ScriptToken& token = peek(ahead);
        return token.kind == ScriptTokenKind::Punctuator && token.punctuator == punctuator;
    }
    bool isKeyword(ScriptKeyword keyword, std::size_t ahead = 0)
    {
        const ScriptToken& token = peek(ahead);
        return token.kind == ScriptTokenKind::Identifier && token.keyword == keyword;
    }
    bool isEnd() { return peek().kind == ScriptTokenKind::End; }
    // An identifier that the language does not reserve.
    bool isPlainIdentifier(std::size_t ahead = 0);
    bool acceptPunctuator(ScriptPunctuator punctuator)
    {
        if (!isPunctuator(punctuator))
            return false;
        skip();
        return true;
    }
    bool acceptKeyword(ScriptKeyword keyword)
    {
        if (!isKeyword(keyword))
            return false;
        skip();
        return true;
    }
    ScriptToken expectPunctuator(ScriptPunctuator punctuator, const char* spelling);
    ScriptToken expectKeyword(ScriptKeyword keyword, const char* spelling);
    ScriptToken expectIdentifier();
    // Identifier or keyword, as allowed after "." in member access.
    ScriptToken expectName();
    QString spelling(const ScriptToken& token) const { return m_lexer.spelling(token).toString(); }
    bool spellingIs(const ScriptToken& token, QStringView word) const;
    [[noreturn]] void fail(const ScriptToken& token, const QString& message) const;
    [[noreturn]] void failUnexpected(const ScriptToken& token, const char* expected) const;

    // Nodes
    ScriptNode* createNode(ScriptNodeKind kind, const ScriptToken& at);
    ScriptNode* createNode(ScriptNodeKind kind, const ScriptNode* at);
    ScriptNode* createEmpty(const ScriptToken& at) { return createNode(ScriptNodeKind::Empty, at); }
    ScriptNode* createEmpty(const ScriptNode* at) { return createNode(ScriptNodeKind::Empty, at); }
    // Appends a finished child; fails when the tree grows too deep to walk.
    void addChild(ScriptNode* parent, const ScriptNode* child);
    ScriptNode* createIdentifier(const ScriptToken& token);
    ScriptNode* createString(ScriptToken& token);

    // Expressions
    ScriptNode* parseBinary(int minimumPrecedence);
    ScriptNode* parseUnary();
    ScriptNode* parsePrimary();
    ScriptNode* parsePostfix(ScriptNode* base);
    // ".name" after object, at the dot.
    ScriptNode* parseMember(ScriptNode* object);
    // Reads "(a, b)" or "[a, b]" arguments after the opening token into node.
    void parseArgumentList(ScriptNode* node, ScriptPunctuator close, const char* closeSpelling);
    // A designator: a primary with its postfix chain, but no operators.
    ScriptNode* parseDesignator() { return parsePostfix(parsePrimary()); }
    // "new Type" or "new Type(arguments)", at the keyword new.
    ScriptNode* parseNewExpression();
    // Compound assignment operators of the language ("=" included).
    bool assignmentOperator(const ScriptToken& token, ScriptOperator& op) const;
    static bool isDesignator(const ScriptNode* node);

    // Guards recursion: every nested statement or expression passes one.
    class NestingGuard
    {
    public:
        explicit NestingGuard(ScriptParserBase& parser);
        ~NestingGuard() { --m_parser.m_nesting; }
        NestingGuard(const NestingGuard&) = delete;
        NestingGuard& operator=(const NestingGuard&) = delete;

    private:
        ScriptParserBase& m_parser;
    };

    ScriptLanguage m_language;
    ScriptParseMode m_mode;
    bool m_indexWithBrackets = true;

private:
    const ScriptToken& lexAhead(std::size_t ahead);

    ScriptLexer m_lexer;
    ScriptTree& m_tree;
    // Lookahead ring; the parsers look at most three tokens ahead.
    std::array<ScriptToken, 4> m_ahead;
    std::size_t m_aheadFirst = 0;
    std::size_t m_aheadCount = 0;
    int m_nesting = 0;
};
