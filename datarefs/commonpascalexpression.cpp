/*
 * Reads a PascalScript expression into a flat tree of nodes and walks that tree for Get calls
 * whose first argument is a string. read first tries a fast ASCII tokenizer. A text with a comment
 * is refused outright. Other texts that tokenizer cannot handle go to the script engine's
 * tokenizer, unless they may hold a comment. CommonPascalExpressionReader then builds the nodes
 * into the expression's vector by precedence climbing, linking children through first-child,
 * last-child and next-sibling indices. walk follows the tree from the root and hands each Get
 * string to the scanGet callback with the target.
 */
#include "datarefs/commonpascalexpression.h"

// The script engine's own tokenizer, for the texts the quick one leaves.
#include "reportfile/charactersearch.h"
#include "reportpack/script/scriptlexer.h"

#include <array>

namespace {

using K = ScriptKeyword;
using P = ScriptPunctuator;
using Token = CommonPascalExpression::Token;
using TokenKind = CommonPascalExpression::TokenKind;

// Far below the full parser's nesting and tree height bounds, so that no text
// read here fails there for its depth.
constexpr int maximumDepth = 64;
// Bounds the token vector of both tokenizers, End token included. A longer text makes the quick
// tokenizer give Unsupported and the full one give false, so read gives false.
constexpr std::size_t maximumTokens = 400;

// Binary levels rise from relational to multiplicative. NotBinary marks the prefix-only not, which
// expression never takes as a binary operator.
enum Precedence : quint8 { NotBinary = 0, Relational = 1, Additive = 2, Multiplicative = 3 };

// Tokens are filled in place, field by field: a token built aside and copied
// in stalls on its partly written bytes.
void setKind(Token& token, TokenKind kind)
{
    token.kind = kind;
}

// prefix marks the operators that unary may start with: plus, minus and not.
void setOperator(Token& token, quint8 precedence, bool prefix)
{
    token.kind = TokenKind::Operator;
    token.precedence = precedence;
    token.prefix = prefix;
}

// An identifier's token: the PascalScript operators and binding as the full
// parser has them; the shape of the tree decides the walk's result.
void setWord(Token& token, QStringView spelling)
{
    // Every word starts as an identifier; the steps below change its kind only for a reserved
    // word, true or false.
    token.kind = TokenKind::Identifier;
    // No reserved word is shorter or longer.
    if (spelling.size() < 2 || spelling.size() > 9)
        return;
    // nil becomes a leaf, and any other reserved word becomes Other, which primary rejects.
    switch (scriptKeyword(spelling, ScriptLanguage::PascalScript)) {
    case K::None:
        break;
    case K::In: case K::Is:
        return setOperator(token, Relational, false);
    case K::Or: case K::Xor:
        return setOperator(token, Additive, false);
    case K::Div: case K::Mod: case K::And: case K::Shl: case K::Shr: case K::As:
        return setOperator(token, Multiplicative, false);
    case K::Not:
        return setOperator(token, NotBinary, true);
    case K::Nil:
        return setKind(token, TokenKind::Leaf);
    default:
        return setKind(token, TokenKind::Other);
    }
    // A word that is not a keyword is still checked, by length first and then by spelling without
    // regard to case, for true and false, which become leaves.
    if ((spelling.size() == 4 && spelling.compare(u"true", Qt::CaseInsensitive) == 0)
        || (spelling.size() == 5 && spelling.compare(u"false", Qt::CaseInsensitive) == 0))
        setKind(token, TokenKind::Leaf);
}

// Maps the script tokenizer's punctuators onto the kinds the quick tokenizer gives for the same
// ASCII characters; every other punctuator becomes Other.
void setPunctuator(Token& token, ScriptPunctuator punctuator)
{
    switch (punctuator) {
    case P::LeftParen: return setKind(token, TokenKind::LeftParen);
    case P::RightParen: return setKind(token, TokenKind::RightParen);
    case P::Comma: return setKind(token, TokenKind::Comma);
    case P::Equal: case P::LessGreater: case P::Less: case P::Greater: case P::LessEqual: case P::GreaterEqual:
        return setOperator(token, Relational, false);
    case P::Plus: case P::Minus:
        return setOperator(token, Additive, true);
    case P::Star: case P::Slash:
        return setOperator(token, Multiplicative, false);
    default:
        return setKind(token, TokenKind::Other);
    }
}

// Comments swallow the end of the wrapped function that the full parser
// reads; the tokens of the expression alone would not show it.
bool mayHoldComment(QStringView text)
{
    // Looks for a brace, (* or // anywhere, even between quotes. So a string like '{x}' makes read
    // return false instead of going to the full tokenizer.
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

// StringStop: what ends the quick look through a string: line ends, and the
// characters that may start or end a comment.
enum CharacterClass : quint8 { Blank = 1, NameStart = 2, NamePart = 4, Digit = 8, StringStop = 16 };

// Only codes below 128 are classed. Parentheses and slashes stop the string scan only so that it
// can check the next character for a comment start.
constexpr std::array<quint8, 128> makeCharacterClasses()
{
    std::array<quint8, 128> classes{};
    classes[' '] = classes['\t'] = Blank;
    classes['\r'] = classes['\n'] = Blank | StringStop;
    classes['{'] = classes['}'] = classes['('] = classes['/'] = StringStop;
    for (char c = 'a'; c <= 'z'; ++c)
        classes[static_cast<std::size_t>(c)] = classes[static_cast<std::size_t>(c - 'a' + 'A')] = NameStart | NamePart;
    classes['_'] = NameStart | NamePart;
    for (char c = '0'; c <= '9'; ++c)
        classes[static_cast<std::size_t>(c)] = Digit | NamePart;
    return classes;
}

constexpr std::array<quint8, 128> characterClasses = makeCharacterClasses();

// Any code of 128 or above belongs to no class, so it is never a blank, a name character or a
// digit.
bool isClass(char16_t c, quint8 characterClass)
{
    return c < 128 && (characterClasses[c] & characterClass) != 0;
}

bool isDigit(char16_t c)
{
    return isClass(c, Digit);
}

// Comment: the text holds a comment's start or end (as mayHoldComment finds).
enum class QuickLexing { Done, Unsupported, Comment };

// The tokens of the ASCII shapes that fill nearly every expression, each the
// one the script engine's tokenizer gives. Whatever else it meets (characters
// beyond ASCII, character codes, hex numbers, double quotes, unfinished
// strings, braces, other punctuators) it leaves to that tokenizer; having
// looked at every character, it also tells the comments that mayHoldComment
// finds.
QuickLexing lexQuickly(QStringView text, std::vector<Token>& tokens, std::vector<QString>& values)
{
    const char16_t* data = text.utf16();
    const qsizetype size = text.size();
    // Reads past the end as 0, which matches no class or punctuator, so looking one or two
    // characters ahead needs no bounds check.
    const auto at = [&](qsizetype i) { return i < size ? data[i] : char16_t(0); };
    qsizetype i = 0;
    for (;;) {
        while (i < size && isClass(data[i], Blank))
            ++i;
        // The bound is checked before each token is added, End included, so at most 400 tokens are
        // kept.
        if (tokens.size() >= maximumTokens) [[unlikely]]
            return QuickLexing::Unsupported;
        // The End token is this same token, with only its offset set, at the text's size.
        Token& token = tokens.emplace_back();
        token.offset = i;
        if (i >= size)
            return QuickLexing::Done;
        const qsizetype start = i;
        const char16_t c = data[i];
        if (isClass(c, NameStart)) {
            ++i;
            while (i < size && isClass(data[i], NamePart))
                ++i;
            // A name that runs into a character beyond ASCII is left to the full tokenizer.
            if (at(i) >= 0x80)
                return QuickLexing::Unsupported;
            // System variables end in "#" (Page#); "#" before a digit or "$"
            // is a character code instead.
            if (at(i) == u'#' && !isDigit(at(i + 1)) && at(i + 1) != u'$')
                ++i;
            setWord(token, text.sliced(start, i - start));
        } else if (isDigit(c)) {
            while (isDigit(at(i)))
                ++i;
            // A fraction needs a digit after the point, and an exponent needs a digit after e or
            // after its sign. So 1.5e-3 is one leaf, while 1.e3 stops at 1 and its point ends the
            // quick look as unsupported.
            if (at(i) == u'.' && isDigit(at(i + 1))) {
                i += 2;
                while (isDigit(at(i)))
                    ++i;
            }
            if ((at(i) == u'e' || at(i) == u'E')
                && (isDigit(at(i + 1)) || ((at(i + 1) == u'+' || at(i + 1) == u'-') && isDigit(at(i + 2))))) {
                i += 2;
                while (isDigit(at(i)))
                    ++i;
            }
            setKind(token, TokenKind::Leaf);
        } else if (c == u'\'') {
            // Only strings with a doubled quote get a decoded copy in values. Others set no value,
            // and stringValue slices them out of the text.
            bool doubled = false;
            ++i;
            for (;;) {
                // Line ends and comments are rare in strings: find the quote,
                // then look for them.
                const qsizetype quote = findCharacter(text, u'\'', i);
                const qsizetype stop = quote < 0 ? size : quote;
                for (; i < stop; ++i) {
                    const char16_t inside = data[i];
                    if (!isClass(inside, StringStop))
                        continue;
                    // A line end inside a string is left to the full tokenizer.
                    if (inside == u'\n' || inside == u'\r')
                        return QuickLexing::Unsupported;
                    if (inside == u'{' || inside == u'}' || (inside == u'(' && at(i + 1) == u'*')
                        || (inside == u'/' && at(i + 1) == u'/'))
                        return QuickLexing::Comment;
                }
                // No closing quote was found, so the string is unfinished and left to the full
                // tokenizer.
                if (i >= size)
                    return QuickLexing::Unsupported;
                // A quote followed by another is a doubled quote inside the string, and the scan
                // goes on past both quotes.
                if (at(i + 1) != u'\'')
                    break;
                doubled = true;
                i += 2;
            }
            ++i;
            // A # right after the closing quote starts a character code, which only the full
            // tokenizer reads.
            if (at(i) == u'#')
                return QuickLexing::Unsupported;
            setKind(token, TokenKind::String);
            if (doubled) {
                // Doubled quotes stand for one.
                const QStringView quoted = text.sliced(start + 1, i - start - 2);
                QString value;
                value.reserve(quoted.size());
                for (qsizetype k = 0; k < quoted.size(); ++k) {
                    value.append(quoted[k]);
                    if (quoted[k] == u'\'')
                        ++k;
                }
                token.value = static_cast<int>(values.size());
                values.push_back(std::move(value));
            }
        } else {
            ++i;
            switch (c) {
            case u'(':
                // (* opens a comment, so the whole text is refused; a plain ( is a left
                // parenthesis.
                if (at(i) == u'*')
                    return QuickLexing::Comment;
                setKind(token, TokenKind::LeftParen);
                break;
            case u')': setKind(token, TokenKind::RightParen); break;
            case u',': setKind(token, TokenKind::Comma); break;
            case u'+': case u'-': setOperator(token, Additive, true); break;
            case u'/':
                if (at(i) == u'/')
                    return QuickLexing::Comment;
                setOperator(token, Multiplicative, false);
                break;
            case u'*': setOperator(token, Multiplicative, false); break;
            case u'=': setOperator(token, Relational, false); break;
            case u'<':
                // <> and <= are taken as one token, as >= is below; all of them, like =, < and >,
                // are relational.
                if (at(i) == u'>' || at(i) == u'=')
                    ++i;
                setOperator(token, Relational, false);
                break;
            case u'>':
                if (at(i) == u'=')
                    ++i;
                setOperator(token, Relational, false);
                break;
            // Any other character, such as a double quote, a bracket or a colon, ends the quick
            // look.
            default:
                return QuickLexing::Unsupported;
            }
        }
        token.length = i - start;
    }
}

// The same tokens from the script engine's tokenizer; false at an error or
// past the token bound.
bool lexFully(QStringView text, std::vector<Token>& tokens, std::vector<QString>& values)
{
    // Strings come from this tokenizer already decoded, so every string token here has a value
    // index.
    ScriptLexer lexer(text, ScriptLanguage::PascalScript);
    ScriptToken scriptToken;
    for (;;) {
        lexer.next(scriptToken);
        if (scriptToken.kind == ScriptTokenKind::Error || tokens.size() >= maximumTokens)
            return false;
        Token& token = tokens.emplace_back();
        switch (scriptToken.kind) {
        case ScriptTokenKind::End:
            break;
        case ScriptTokenKind::Identifier:
            setWord(token, lexer.spelling(scriptToken));
            break;
        case ScriptTokenKind::Integer:
        case ScriptTokenKind::Float:
            setKind(token, TokenKind::Leaf);
            break;
        case ScriptTokenKind::String:
            setKind(token, TokenKind::String);
            token.value = static_cast<int>(values.size());
            values.push_back(std::move(scriptToken.text));
            break;
        case ScriptTokenKind::Punctuator:
            setPunctuator(token, scriptToken.punctuator);
            break;
        default:
            setKind(token, TokenKind::Other);
            break;
        }
        // The offset and length are the script tokenizer's, so names and strings are sliced from
        // the same text as after quick lexing.
        token.offset = scriptToken.offset;
        token.length = scriptToken.length;
        // The End token is kept in the vector, and the reader stops on it.
        if (scriptToken.kind == ScriptTokenKind::End)
            return true;
    }
}

} // namespace

// Recursive descent over the tokens, mirroring the full parser's expression
// rules for the shapes it accepts; any other token ends the attempt.
class CommonPascalExpressionReader
{
public:
    explicit CommonPascalExpressionReader(CommonPascalExpression& expression)
        : m_expression(expression), m_tokens(expression.m_tokens)
    {
    }

    // The whole token list must form one expression that ends at End, so trailing tokens, as in "a
    // b", fail. The root is stored only on success.
    bool read()
    {
        const int root = expression(0);
        if (root < 0 || current().kind != TokenKind::End)
            return false;
        m_expression.m_root = root;
        return true;
    }

private:
    using Kind = CommonPascalExpression::Kind;

    const Token& current() const { return m_tokens[m_at]; }
    // The End token stays current once reached.
    void advance()
    {
        // Stops at the last token, which is End for any list the tokenizers return, so current()
        // never reads past the vector.
        if (m_at + 1 < m_tokens.size())
            ++m_at;
    }

    // Nodes are referred to by their index, because emplace_back may move the vector.
    int createNode(Kind kind, int token = -1)
    {
        auto& node = m_expression.m_nodes.emplace_back();
        node.kind = kind;
        node.token = token;
        return static_cast<int>(m_expression.m_nodes.size() - 1);
    }
    // Appends the child at the end of the parent's list through lastChild, so children stay in
    // source order without walking the list.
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

    // For a - b - c: left is a. The first minus (level 2) is taken, and the right side, read at
    // level 3, stops before the second minus, giving a - b. The loop then takes the second minus
    // with c, giving (a - b) - c, which groups to the left.
    int expression(int minimumPrecedence)
    {
        // A failure returns -1 straight up to read, so the depth is not restored on those paths.
        if (++m_depth > maximumDepth)
            return -1;
        int left = unary();
        while (left >= 0) {
            const Token& token = current();
            // Stops at anything that is not a binary operator at this level or above, including
            // not, and leaves it to the caller.
            if (token.kind != TokenKind::Operator || token.precedence == NotBinary
                || token.precedence < minimumPrecedence)
                break;
            const int precedence = token.precedence;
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

    // Prefix operators nest, so not -x gives an operator node over another operator node over x.
    // Each operand of a binary operator passes through here, so prefixes bind tighter than any
    // binary operator.
    int unary()
    {
        if (current().kind != TokenKind::Operator || !current().prefix)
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
        // Leaves record no token. Strings and identifiers record their token index, which walkCall
        // needs, and parentheses add no node of their own.
        switch (current().kind) {
        case TokenKind::Leaf:
            advance();
            return createNode(Kind::Leaf);
        case TokenKind::String: {
            const int node = createNode(Kind::String, static_cast<int>(m_at));
            advance();
            return node;
        }
        case TokenKind::Identifier:
            return name();
        case TokenKind::LeftParen: {
            advance();
            const int inner = expression(0);
            if (inner < 0 || current().kind != TokenKind::RightParen)
                return -1;
            advance();
            return inner;
        }
        default:
            return -1;
        }
    }

    // A name, and a call of a plain name.
    int name()
    {
        // An identifier followed by ( becomes a Call node whose first child is the identifier and
        // whose other children are the arguments, so f() has only its callee.
        const int identifier = createNode(Kind::Identifier, static_cast<int>(m_at));
        advance();
        if (current().kind != TokenKind::LeftParen)
            return identifier;
        advance();
        const int call = createNode(Kind::Call);
        addChild(call, identifier);
        if (current().kind == TokenKind::RightParen) {
            advance();
            return call;
        }
        for (;;) {
            const int argument = expression(0);
            if (argument < 0)
                return -1;
            addChild(call, argument);
            if (current().kind == TokenKind::Comma) {
                advance();
                continue;
            }
            // Anything other than a comma or ) after an argument fails the read, as in f(a b).
            if (current().kind != TokenKind::RightParen)
                return -1;
            advance();
            return call;
        }
    }

    CommonPascalExpression& m_expression;
    const std::vector<Token>& m_tokens;
    // The index of the current token in m_tokens.
    std::size_t m_at = 0;
    int m_depth = 0;
};

// Each read starts from empty tokens, nodes and values. A failed read leaves no nodes and a root
// of -1, so walk then returns false.
bool CommonPascalExpression::read(QStringView text)
{
    m_text = text;
    m_tokens.clear();
    m_nodes.clear();
    m_values.clear();
    m_root = -1;
    const QuickLexing lexed = lexQuickly(text, m_tokens, m_values);
    // A comment found by the quick look refuses the text at once. An unsupported text may have
    // stopped before reaching a comment, so the whole text is checked first.
    if (lexed == QuickLexing::Comment)
        return false;
    if (lexed == QuickLexing::Unsupported) {
        if (mayHoldComment(text))
            return false;
        // The quick look's partial tokens are dropped, and the full tokenizer starts again from
        // the beginning.
        m_tokens.clear();
        m_values.clear();
        if (!lexFully(text, m_tokens, m_values))
            return false;
    }
    CommonPascalExpressionReader reader(*this);
    if (reader.read())
        return true;
    m_nodes.clear();
    m_root = -1;
    return false;
}

QStringView CommonPascalExpression::stringValue(const Token& token) const
{
    if (token.value >= 0)
        return m_values[static_cast<std::size_t>(token.value)];
    // For a string token 'abc' at offset 4 with length 5, this gives the 3 characters from offset
    // 5, without the quotes.
    return m_text.sliced(token.offset + 1, token.length - 2);
}

// The syntax tree walk of the scan over the function that wraps the
// expression: the result statement's value is walked when it has children.
bool CommonPascalExpression::walk(ScanGetFunction scanGet, void* target) const
{
    // A root without children, such as a lone name, string or leaf, gives false without calling
    // scanGet.
    if (m_root < 0 || !hasChildren(m_root))
        return false;
    return walkNode(m_root, scanGet, target);
}

bool CommonPascalExpression::walkNode(int index, ScanGetFunction scanGet, void* target) const
{
    const Node& node = m_nodes[static_cast<std::size_t>(index)];
    if (node.kind == Kind::Call)
        return walkCall(index, scanGet, target);
    bool result = false;
    // Only children that have children are walked. The result is the last walked child's, so
    // Get('a') + Get('b') gives scanGet's result for 'b', and a childless child leaves the result
    // as it was.
    for (int child = node.firstChild; child >= 0; child = m_nodes[static_cast<std::size_t>(child)].nextSibling) {
        if (hasChildren(child))
            result = walkNode(child, scanGet, target);
    }
    return result;
}

bool CommonPascalExpression::walkCall(int index, ScanGetFunction scanGet, void* target) const
{
    // Callees are plain names here: a name has no children to walk.
    const Node& callee = m_nodes[static_cast<std::size_t>(m_nodes[static_cast<std::size_t>(index)].firstChild)];
    // first is the first argument. scanGet is called only when the callee is named Get, in any
    // case, and the first argument is a string literal; that call's other arguments are not
    // walked.
    const int first = callee.nextSibling;
    if (first >= 0 && m_nodes[static_cast<std::size_t>(first)].kind == Kind::String) {
        const Token& name = m_tokens[static_cast<std::size_t>(callee.token)];
        if (m_text.sliced(name.offset, name.length).compare(u"Get", Qt::CaseInsensitive) == 0) {
            const Token& string = m_tokens[static_cast<std::size_t>(m_nodes[static_cast<std::size_t>(first)].token)];
            return scanGet(target, stringValue(string));
        }
    }
    bool result = false;
    for (int argument = first; argument >= 0; argument = m_nodes[static_cast<std::size_t>(argument)].nextSibling)
        result = hasChildren(argument) ? walkNode(argument, scanGet, target) : false;
    return result;
}
