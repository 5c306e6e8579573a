/*
 * Holds the parsing shared by the four language parsers: a look-ahead ring of tokens over the
 * lexer, error reporting by exception, node creation with positions and height tracking, and a
 * precedence-climbing expression parser. The language-specific parts are decided by
 * binaryOperator, prefixOperator, parseSpecialPrimary, parseSpecialPostfix and parseUnit, which
 * the shared code calls while walking tokens left to right. Two limits protect the stack:
 * NestingGuard bounds the recursion of parsing, and addChild bounds the height of the tree for
 * later recursive walkers. Any failure throws ScriptParseFailure, which parseScript catches.
 */
#include "reportpack/script/scriptparserbase_p.h"

namespace {

// Bounds the recursion of the parser; real scripts stay far below it.
constexpr int maximumNesting = 500;
// Bounds the height of the tree (operator chains grow it without recursion),
// so that recursive walkers of the tree stay within the stack.
constexpr int maximumTreeHeight = 3000;

using P = ScriptPunctuator;

} // namespace

// Counts one more level of recursion on entry. Past 500 levels it fails at the token about to be
// read, so deeply parenthesised or prefixed input ends as a parse error instead of exhausting the
// stack.
ScriptParserBase::NestingGuard::NestingGuard(ScriptParserBase& parser) : m_parser(parser)
{
    if (++m_parser.m_nesting > maximumNesting) [[unlikely]]
        m_parser.fail(m_parser.peek(), QStringLiteral("nested too deeply"));
}

ScriptParserBase::ScriptParserBase(QStringView text, ScriptLanguage language, ScriptParseMode mode,
                                   ScriptTree& tree)
    : m_language(language), m_mode(mode), m_lexer(text, language), m_tree(tree)
{
}

// A text of only blanks and comments lexes straight to End and is refused. The Program node takes
// the position of the first token, and parseUnit fills its children.
ScriptNode* ScriptParserBase::parseProgram()
{
    const ScriptToken& first = peek();
    if (first.kind == ScriptTokenKind::End)
        fail(first, QStringLiteral("nothing to parse"));
    ScriptNode* program = createNode(ScriptNodeKind::Program, first);
    parseUnit(program);
    return program;
}

// Tokens sit in the ring m_ahead: m_aheadFirst is the slot of the next token and m_aheadCount is
// how many tokens are already lexed. Lexing continues only until the requested slot exists, so
// asking for the same look-ahead twice lexes nothing. The value of ahead must stay below the ring
// size, and the returned reference lasts until that slot is taken and refilled.
const ScriptToken& ScriptParserBase::lexAhead(std::size_t ahead)
{
    Q_ASSERT(ahead < m_ahead.size());
    while (m_aheadCount <= ahead) {
        m_lexer.next(m_ahead[(m_aheadFirst + m_aheadCount) % m_ahead.size()]);
        ++m_aheadCount;
    }
    return m_ahead[(m_aheadFirst + ahead) % m_ahead.size()];
}

// The peek makes sure the next token is lexed; the token is then moved out of its slot, and the
// ring frees that slot for reuse.
ScriptToken ScriptParserBase::take()
{
    peek();
    ScriptToken token = std::move(m_ahead[m_aheadFirst]);
    m_aheadFirst = (m_aheadFirst + 1) % m_ahead.size();
    --m_aheadCount;
    return token;
}

// Keywords lex as identifiers with keyword set, so they are excluded here: 'Begin' is not a plain
// identifier.
bool ScriptParserBase::isPlainIdentifier(std::size_t ahead)
{
    const ScriptToken& token = peek(ahead);
    return token.kind == ScriptTokenKind::Identifier && token.keyword == ScriptKeyword::None;
}

ScriptToken ScriptParserBase::expectPunctuator(ScriptPunctuator punctuator, const char* spelling)
{
    if (!isPunctuator(punctuator))
        failUnexpected(peek(), spelling);
    return take();
}

ScriptToken ScriptParserBase::expectKeyword(ScriptKeyword keyword, const char* spelling)
{
    if (!isKeyword(keyword))
        failUnexpected(peek(), spelling);
    return take();
}

ScriptToken ScriptParserBase::expectIdentifier()
{
    if (!isPlainIdentifier())
        failUnexpected(peek(), "identifier");
    return take();
}

// Unlike expectIdentifier, this accepts any identifier, reserved word or not, so member names may
// be words the language reserves.
ScriptToken ScriptParserBase::expectName()
{
    if (peek().kind != ScriptTokenKind::Identifier)
        failUnexpected(peek(), "name");
    return take();
}

// Keyword tokens are identifiers too, so they can match here as well.
bool ScriptParserBase::spellingIs(const ScriptToken& token, QStringView word) const
{
    // Case folding keeps the number of code units: other lengths never match.
    return token.kind == ScriptTokenKind::Identifier && token.length == word.size()
        && m_lexer.spelling(token).compare(word, Qt::CaseInsensitive) == 0;
}

void ScriptParserBase::fail(const ScriptToken& token, const QString& message) const
{
    throw ScriptParseFailure{message, token.line, token.column};
}

// An Error token reports the lexer's own message. Otherwise the message names what was expected
// and what was found, e.g. `")" expected but "]" found`, with "end of script" in place of a token
// text at the end.
void ScriptParserBase::failUnexpected(const ScriptToken& token, const char* expected) const
{
    if (token.kind == ScriptTokenKind::Error)
        fail(token, token.text);
    const QString found = token.kind == ScriptTokenKind::End
        ? QStringLiteral("end of script")
        : u'"' + m_lexer.spelling(token).toString() + u'"';
    fail(token, QLatin1String(expected) + QStringLiteral(" expected but ") + found + QStringLiteral(" found"));
}

ScriptNode* ScriptParserBase::createNode(ScriptNodeKind kind, const ScriptToken& at)
{
    ScriptNode* node = m_tree.createNode(kind);
    node->line = at.line;
    node->column = at.column;
    return node;
}

// Copies the position of an existing node, so binary, call, index and member nodes point at their
// first operand.
ScriptNode* ScriptParserBase::createNode(ScriptNodeKind kind, const ScriptNode* at)
{
    ScriptNode* node = m_tree.createNode(kind);
    node->line = at->line;
    node->column = at->column;
    return node;
}

void ScriptParserBase::addChild(ScriptNode* parent, const ScriptNode* child)
{
    // Nearly every parent gets two children or more, calls often three or
    // four: one allocation instead of up to three.
    if (parent->children.capacity() == 0)
        parent->children.reserve(4);
    parent->children.push_back(child);
    // A parent's height is one more than its tallest child, so a parent of two children of height
    // 0 gets height 1. Only a taller child raises it, and once a child's height plus one passes
    // 3000 the parse fails at that child's position.
    if (child->height >= parent->height) {
        if (child->height + 1 > maximumTreeHeight) [[unlikely]]
            throw ScriptParseFailure{QStringLiteral("nested too deeply"), child->line, child->column};
        parent->height = static_cast<quint16>(child->height + 1);
    }
}

ScriptNode* ScriptParserBase::createIdentifier(const ScriptToken& token)
{
    ScriptNode* node = createNode(ScriptNodeKind::Identifier, token);
    node->text = spelling(token);
    return node;
}

// The decoded text goes into both value and text. value must be set first, because text then takes
// the token's string by move.
ScriptNode* ScriptParserBase::createString(ScriptToken& token)
{
    ScriptNode* node = createNode(ScriptNodeKind::String, token);
    node->value = token.text;
    node->text = std::move(token.text);
    return node;
}

ScriptNode* ScriptParserBase::parseExpression()
{
    return parseBinary(0);
}

// Precedence climbing: parses one operand, then folds in operators of at least minimumPrecedence.
// A left-associative operator parses its right side one level higher, so a - b - c stops before
// the second minus and yields (a - b) - c. A right-associative operator reuses its own level, so
// its right side takes in the rest of the chain. Equal-level chains therefore grow in this loop
// without recursion, which is why addChild checks the tree height.
ScriptNode* ScriptParserBase::parseBinary(int minimumPrecedence)
{
    NestingGuard guard(*this);
    ScriptNode* left = parseUnary();
    for (;;) {
        BinaryOperator info;
        if (!binaryOperator(peek(), info) || info.precedence < minimumPrecedence)
            return left;
        skip();
        ScriptNode* right = parseBinary(info.rightAssociative ? info.precedence : info.precedence + 1);
        // The binary node takes its left operand's position, so the expression starts where its
        // first token does.
        ScriptNode* binary = createNode(ScriptNodeKind::Binary, left);
        binary->op = info.op;
        addChild(binary, left);
        addChild(binary, right);
        left = binary;
    }
}

// A prefix operator with a negative operandPrecedence takes only another unary as its operand, so
// -a * b parses as (-a) * b. Otherwise the operand extends over binary operators of at least that
// level.
ScriptNode* ScriptParserBase::parseUnary()
{
    NestingGuard guard(*this);
    PrefixOperator info;
    if (prefixOperator(peek(), info)) {
        const ScriptToken token = take();
        ScriptNode* operand = info.operandPrecedence < 0 ? parseUnary() : parseBinary(info.operandPrecedence);
        ScriptNode* unary = createNode(ScriptNodeKind::Unary, token);
        unary->op = info.op;
        addChild(unary, operand);
        return unary;
    }
    return parsePostfix(parsePrimary());
}

// The language hook is asked first; after it come literals, names, parenthesised expressions and
// data references.
ScriptNode* ScriptParserBase::parsePrimary()
{
    if (ScriptNode* special = parseSpecialPrimary())
        return special;
    const ScriptToken& token = peek();
    switch (token.kind) {
    case ScriptTokenKind::Identifier: {
        if (token.keyword == ScriptKeyword::Nil) {
            ScriptNode* node = createNode(ScriptNodeKind::Nil, token);
            node->text = spelling(take());
            node->value = QVariant();
            return node;
        }
        if (token.keyword != ScriptKeyword::None)
            failUnexpected(token, "expression");
        const bool clike = m_language == ScriptLanguage::CppScript || m_language == ScriptLanguage::JScript;
        // true and false are recognised in any letter case and in every language, and they become
        // Boolean nodes.
        if (spellingIs(token, u"true") || spellingIs(token, u"false")) {
            ScriptNode* node = createNode(ScriptNodeKind::Boolean, token);
            node->text = spelling(take());
            node->value = node->text.compare(u"true", Qt::CaseInsensitive) == 0;
            return node;
        }
        // null means nil in the C-like languages and in Basic, and Basic also accepts nothing. In
        // PascalScript these words remain plain identifiers.
        if ((clike && spellingIs(token, u"null"))
            || (m_language == ScriptLanguage::BasicScript
                && (spellingIs(token, u"nothing") || spellingIs(token, u"null")))) {
            ScriptNode* node = createNode(ScriptNodeKind::Nil, token);
            node->text = spelling(take());
            return node;
        }
        return createIdentifier(take());
    }
    case ScriptTokenKind::Integer: {
        const ScriptToken number = take();
        const QStringView text = m_lexer.spelling(number);
        bool ok = false;
        qint64 value = 0;
        // Hex forms: '$1F' drops one character, while '&' forms and '0x1F' drop two. Hex digits
        // are read unsigned and cast, so '$FFFFFFFFFFFFFFFF' gives -1. A decimal beyond the 64-bit
        // range fails toLongLong and becomes a Float node, e.g. 9223372036854775808 becomes a
        // double.
        if (text.startsWith(u'$'))
            value = static_cast<qint64>(text.mid(1).toULongLong(&ok, 16));
        else if (text.startsWith(u'&'))
            value = static_cast<qint64>(text.mid(2).toULongLong(&ok, 16));
        else if (text.size() > 1 && (text[1] == u'x' || text[1] == u'X'))
            value = static_cast<qint64>(text.mid(2).toULongLong(&ok, 16));
        else
            value = text.toLongLong(&ok);
        ScriptNode* node = createNode(ok ? ScriptNodeKind::Integer : ScriptNodeKind::Float, number);
        node->text = text.toString();
        node->value = ok ? QVariant(value) : QVariant(text.toDouble());
        return node;
    }
    case ScriptTokenKind::Float: {
        const ScriptToken number = take();
        ScriptNode* node = createNode(ScriptNodeKind::Float, number);
        node->text = spelling(number);
        node->value = m_lexer.spelling(number).toDouble();
        return node;
    }
    case ScriptTokenKind::String: {
        ScriptToken string = take();
        return createString(string);
    }
    case ScriptTokenKind::Punctuator:
        switch (token.punctuator) {
        // Parentheses make no node of their own; the inner expression is returned as it is.
        case P::LeftParen: {
            skip();
            ScriptNode* inner = parseExpression();
            expectPunctuator(P::RightParen, "\")\"");
            return inner;
        }
        case P::Less:
        case P::LessEqual:
        case P::LessGreater:
        case P::ShiftLeft:
        case P::ShiftLeftAssign: {
            // Where an operand is due, "<" opens a data reference such as
            // <Orders."Total">; lex it again from the raw text.
            const ScriptToken less = token;
            // Clearing m_aheadCount drops any look-ahead lexed past the '<'. The copy kept in less
            // gives readReference its starting offset, and lexing resumes after the closing '>'.
            m_aheadCount = 0;
            ScriptToken reference = m_lexer.readReference(less);
            // A reference with no closing '>' on its line comes back as an Error token and ends
            // the parse with its message.
            if (reference.kind != ScriptTokenKind::Reference)
                fail(reference, reference.text);
            ScriptNode* node = createNode(ScriptNodeKind::Reference, reference);
            node->text = std::move(reference.text);
            return node;
        }
        default:
            break;
        }
        break;
    default:
        break;
    }
    // Any other token fails here; failUnexpected throws, so control never leaves the function this
    // way.
    failUnexpected(token, "expression");
}

// Applies postfixes left to right until none follows, so a.b(1)[2] becomes an Index of a Call of a
// Member. Square brackets index only when m_indexWithBrackets is set, and the language hook gets
// the last chance.
ScriptNode* ScriptParserBase::parsePostfix(ScriptNode* base)
{
    for (;;) {
        if (isPunctuator(P::Dot)) {
            base = parseMember(base);
        } else if (isPunctuator(P::LeftParen)) {
            skip();
            ScriptNode* call = createNode(ScriptNodeKind::Call, base);
            addChild(call, base);
            parseArgumentList(call, P::RightParen, "\")\"");
            base = call;
        } else if (m_indexWithBrackets && isPunctuator(P::LeftBracket)) {
            skip();
            ScriptNode* index = createNode(ScriptNodeKind::Index, base);
            addChild(index, base);
            parseArgumentList(index, P::RightBracket, "\"]\"");
            // The base is the first child, so fewer than two children means empty brackets such as
            // a[].
            if (index->children.size() < 2)
                fail(peek(), QStringLiteral("index expected"));
            base = index;
        } else if (ScriptNode* special = parseSpecialPostfix(base)) {
            base = special;
        } else {
            return base;
        }
    }
}

// Consumes the dot, then requires a name.
ScriptNode* ScriptParserBase::parseMember(ScriptNode* object)
{
    skip();
    const ScriptToken name = expectName();
    // The node starts where its object starts, so that a statement's
    // position is that of its first token.
    ScriptNode* member = createNode(ScriptNodeKind::Member, object);
    member->text = spelling(name);
    addChild(member, object);
    return member;
}

// Adds one child per argument after the node's existing children. An immediately closing token
// gives no arguments, and a trailing comma, as in f(a,), fails because an expression is then
// required.
void ScriptParserBase::parseArgumentList(ScriptNode* node, ScriptPunctuator close, const char* closeSpelling)
{
    if (acceptPunctuator(close))
        return;
    for (;;) {
        addChild(node, parseExpression());
        if (acceptPunctuator(P::Comma))
            continue;
        expectPunctuator(close, closeSpelling);
        return;
    }
}

// The current token is the creating keyword. The type name may be dotted, as in new A.B, and an
// optional argument list wraps it in a Call. The New node gets a single child, the type or its
// Call, and stands at the keyword's position.
ScriptNode* ScriptParserBase::parseNewExpression()
{
    ScriptNode* creation = createNode(ScriptNodeKind::New, take());
    ScriptNode* type = createIdentifier(expectIdentifier());
    while (isPunctuator(P::Dot))
        type = parseMember(type);
    if (acceptPunctuator(P::LeftParen)) {
        ScriptNode* call = createNode(ScriptNodeKind::Call, type);
        addChild(call, type);
        parseArgumentList(call, P::RightParen, "\")\"");
        type = call;
    }
    addChild(creation, type);
    return creation;
}

// Maps a token to its assignment operator, or returns false. '&=' means concatenation in Basic and
// bitwise and in the other languages.
bool ScriptParserBase::assignmentOperator(const ScriptToken& token, ScriptOperator& op) const
{
    using O = ScriptOperator;
    if (token.kind != ScriptTokenKind::Punctuator)
        return false;
    // The lexer knows which of these each language spells.
    switch (token.punctuator) {
    case P::Equal: op = O::Assign; return true;
    case P::PlusAssign: op = O::AddAssign; return true;
    case P::MinusAssign: op = O::SubtractAssign; return true;
    case P::StarAssign: op = O::MultiplyAssign; return true;
    case P::SlashAssign: op = O::DivideAssign; return true;
    case P::PercentAssign: op = O::ModuloAssign; return true;
    case P::AmpersandAssign:
        op = m_language == ScriptLanguage::BasicScript ? O::ConcatenateAssign : O::BitwiseAndAssign;
        return true;
    case P::PipeAssign: op = O::BitwiseOrAssign; return true;
    case P::CaretAssign: op = O::BitwiseXorAssign; return true;
    case P::ShiftLeftAssign: op = O::ShiftLeftAssign; return true;
    case P::ShiftRightAssign: op = O::ShiftRightAssign; return true;
    default: return false;
    }
}

// Accepts identifiers, members, calls and indexes, and rejects literals, operators, references and
// every other node kind.
bool ScriptParserBase::isDesignator(const ScriptNode* node)
{
    switch (node->kind) {
    case ScriptNodeKind::Identifier:
    case ScriptNodeKind::Member:
    case ScriptNodeKind::Call:
    case ScriptNodeKind::Index:
        return true;
    default:
        return false;
    }
}
