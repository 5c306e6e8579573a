#include "datarefs/commonpascalexpression.h"

// The script engine's own tokenizer, so that every token is exactly the one
// the full parser would see.
#include "reportpack/script/scriptlexer_p.h"

namespace {

using K = ScriptKeyword;
using P = ScriptPunctuator;

// Far below the full parser's nesting and tree height bounds, so that no text
// read here fails there for its depth.
constexpr int maximumDepth = 64;
constexpr std::size_t maximumTokens = 400;

// The PascalScript operators and their binding, as the full parser has them;
// the shape of the tree decides the walk's result.
int binaryPrecedence(const ScriptToken& token)
{
    enum { Relational = 1, Additive = 2, Multiplicative = 3 };
    if (token.kind == ScriptTokenKind::Punctuator) {
        switch (token.punctuator) {
        case P::Equal: case P::LessGreater: case P::Less: case P::Greater: case P::LessEqual:
        case P::GreaterEqual:
            return Relational;
        case P::Plus: case P::Minus:
            return Additive;
        case P::Star: case P::Slash:
            return Multiplicative;
        default:
            return -1;
        }
    }
    if (token.kind != ScriptTokenKind::Identifier)
        return -1;
    switch (token.keyword) {
    case K::In: case K::Is:
        return Relational;
    case K::Or: case K::Xor:
        return Additive;
    case K::Div: case K::Mod: case K::And: case K::Shl: case K::Shr: case K::As:
        return Multiplicative;
    default:
        return -1;
    }
}

bool isPrefixOperator(const ScriptToken& token)
{
    return (token.kind == ScriptTokenKind::Punctuator
            && (token.punctuator == P::Minus || token.punctuator == P::Plus))
        || (token.kind == ScriptTokenKind::Identifier && token.keyword == K::Not);
}

bool isPunctuator(const ScriptToken& token, ScriptPunctuator punctuator)
{
    return token.kind == ScriptTokenKind::Punctuator && token.punctuator == punctuator;
}

// Comments swallow the end of the wrapped function that the full parser
// reads; the tokens of the expression alone would not show it.
bool mayHoldComment(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'{' || c == u'}')
            return true;
        if (i + 1 < text.size()) {
            const char16_t next = text[i + 1].unicode();
            if ((c == u'(' && next == u'*') || (c == u'/' && next == u'/'))
                return true;
        }
    }
    return false;
}

} // namespace

// Recursive descent over the tokens, mirroring the full parser's expression
// rules for the shapes it accepts; any other token ends the attempt.
class CommonPascalExpressionReader
{
public:
    CommonPascalExpressionReader(QStringView text, CommonPascalExpression& expression)
        : m_lexer(text, ScriptLanguage::PascalScript), m_expression(expression)
    {
    }

    bool read()
    {
        // Typical expressions stay within these; they grow for longer ones.
        m_tokens.reserve(32);
        m_expression.m_nodes.reserve(32);
        for (;;) {
            ScriptToken& token = m_tokens.emplace_back();
            m_lexer.next(token);
            if (token.kind == ScriptTokenKind::Error || m_tokens.size() > maximumTokens)
                return false;
            if (token.kind == ScriptTokenKind::End)
                break;
        }
        const int root = expression(0);
        if (root < 0 || current().kind != ScriptTokenKind::End)
            return false;
        m_expression.m_root = root;
        return true;
    }

private:
    using Kind = CommonPascalExpression::Kind;

    const ScriptToken& current() const { return m_tokens[m_at]; }
    // The End token stays current once reached.
    void advance()
    {
        if (m_at + 1 < m_tokens.size())
            ++m_at;
    }

    int createNode(Kind kind)
    {
        m_expression.m_nodes.emplace_back().kind = kind;
        return static_cast<int>(m_expression.m_nodes.size() - 1);
    }
    void addChild(int parent, int child)
    {
        auto& nodes = m_expression.m_nodes;
        CommonPascalExpression::Node& node = nodes[static_cast<std::size_t>(parent)];
        if (node.lastChild < 0)
            node.firstChild = child;
        else
            nodes[static_cast<std::size_t>(node.lastChild)].nextSibling = child;
        node.lastChild = child;
    }

    int expression(int minimumPrecedence)
    {
        if (++m_depth > maximumDepth)
            return -1;
        int left = unary();
        while (left >= 0) {
            const int precedence = binaryPrecedence(current());
            if (precedence < 0 || precedence < minimumPrecedence)
                break;
            advance();
            const int right = expression(precedence + 1);
            if (right < 0)
                return -1;
            const int binary = createNode(Kind::Operator);
            addChild(binary, left);
            addChild(binary, right);
            left = binary;
        }
        --m_depth;
        return left;
    }

    int unary()
    {
        if (!isPrefixOperator(current()))
            return primary();
        if (++m_depth > maximumDepth)
            return -1;
        advance();
        const int operand = unary();
        if (operand < 0)
            return -1;
        const int node = createNode(Kind::Operator);
        addChild(node, operand);
        --m_depth;
        return node;
    }

    int primary()
    {
        const ScriptToken& token = current();
        switch (token.kind) {
        case ScriptTokenKind::Integer:
        case ScriptTokenKind::Float:
            advance();
            return createNode(Kind::Leaf);
        case ScriptTokenKind::String: {
            // The token is not looked at again: its text moves into the node.
            const int node = createNode(Kind::String);
            m_expression.m_nodes.back().value = std::move(m_tokens[m_at].text);
            advance();
            return node;
        }
        case ScriptTokenKind::Identifier:
            return name();
        case ScriptTokenKind::Punctuator:
            if (token.punctuator == P::LeftParen) {
                advance();
                const int inner = expression(0);
                if (inner < 0 || !isPunctuator(current(), P::RightParen))
                    return -1;
                advance();
                return inner;
            }
            return -1;
        default:
            return -1;
        }
    }

    // A name, true, false or nil, and a call of a plain name.
    int name()
    {
        const ScriptToken& token = current();
        const QStringView spelling = m_lexer.spelling(token);
        if (token.keyword == K::Nil) {
            advance();
            return createNode(Kind::Leaf);
        }
        if (token.keyword != K::None)
            return -1;
        if (spelling.compare(u"true", Qt::CaseInsensitive) == 0
            || spelling.compare(u"false", Qt::CaseInsensitive) == 0) {
            advance();
            return createNode(Kind::Leaf);
        }
        const int identifier = createNode(Kind::Identifier);
        m_expression.m_nodes.back().name = spelling;
        advance();
        if (!isPunctuator(current(), P::LeftParen))
            return identifier;
        advance();
        const int call = createNode(Kind::Call);
        addChild(call, identifier);
        if (isPunctuator(current(), P::RightParen)) {
            advance();
            return call;
        }
        for (;;) {
            const int argument = expression(0);
            if (argument < 0)
                return -1;
            addChild(call, argument);
            if (isPunctuator(current(), P::Comma)) {
                advance();
                continue;
            }
            if (!isPunctuator(current(), P::RightParen))
                return -1;
            advance();
            return call;
        }
    }

    ScriptLexer m_lexer;
    CommonPascalExpression& m_expression;
    std::vector<ScriptToken> m_tokens;
    std::size_t m_at = 0;
    int m_depth = 0;
};

bool CommonPascalExpression::read(QStringView text)
{
    m_nodes.clear();
    m_root = -1;
    if (mayHoldComment(text)) {
        return false;
    }
    CommonPascalExpressionReader reader(text, *this);
    if (reader.read())
        return true;
    m_nodes.clear();
    m_root = -1;
    return false;
}

// The syntax tree walk of the scan over the function that wraps the
// expression: the result statement's value is walked when it has children.
bool CommonPascalExpression::walk(const std::function<bool(const QString&)>& scanGet) const
{
    if (m_root < 0 || !hasChildren(m_root))
        return false;
    return walkNode(m_root, scanGet);
}

bool CommonPascalExpression::walkNode(int index, const std::function<bool(const QString&)>& scanGet) const
{
    const Node& node = m_nodes[static_cast<std::size_t>(index)];
    if (node.kind == Kind::Call)
        return walkCall(index, scanGet);
    bool result = false;
    for (int child = node.firstChild; child >= 0; child = m_nodes[static_cast<std::size_t>(child)].nextSibling) {
        if (hasChildren(child))
            result = walkNode(child, scanGet);
    }
    return result;
}

bool CommonPascalExpression::walkCall(int index, const std::function<bool(const QString&)>& scanGet) const
{
    // Callees are plain names here: a name has no children to walk.
    const Node& callee = m_nodes[static_cast<std::size_t>(m_nodes[static_cast<std::size_t>(index)].firstChild)];
    const int first = callee.nextSibling;
    if (first >= 0 && m_nodes[static_cast<std::size_t>(first)].kind == Kind::String
        && callee.name.compare(u"Get", Qt::CaseInsensitive) == 0)
        return scanGet(m_nodes[static_cast<std::size_t>(first)].value);
    bool result = false;
    for (int argument = first; argument >= 0; argument = m_nodes[static_cast<std::size_t>(argument)].nextSibling)
        result = hasChildren(argument) ? walkNode(argument, scanGet) : false;
    return result;
}
