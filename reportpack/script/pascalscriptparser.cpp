/*
 * Parses PascalScript text into a ScriptNode tree as a recursive-descent parser built on
 * ScriptParserBase. The overrides provide Pascal's binary and prefix operator tables and the set
 * literal as a special primary. The private methods handle the program header, declarations,
 * types, routines and statements. Each method reads tokens with the peek/take/accept/expect
 * helpers and builds nodes whose children sit in fixed positions. Absent parts are filled with
 * Empty nodes, such as a missing else branch or initial value. Errors are reported through fail
 * and failUnexpected.
 */
#include "reportpack/script/pascalscriptparser_p.h"

namespace {

using K = ScriptKeyword;
using P = ScriptPunctuator;
using O = ScriptOperator;

// Three Pascal levels: relational, additive (which includes or and xor) and multiplicative (which
// includes and, div, mod, shl, shr and as).
enum Precedence { Relational = 1, Additive = 2, Multiplicative = 3 };

} // namespace

PascalScriptParser::PascalScriptParser(QStringView text, ScriptParseMode mode, ScriptTree& tree)
    : ScriptParserBase(text, ScriptLanguage::PascalScript, mode, tree)
{
}

// Symbol operators arrive as punctuator tokens. Word operators arrive as identifier tokens whose
// keyword field is set. As in Pascal, and sits at the multiplicative level and or at the additive
// level.
bool PascalScriptParser::binaryOperator(const ScriptToken& token, BinaryOperator& result) const
{
    if (token.kind == ScriptTokenKind::Punctuator) {
        switch (token.punctuator) {
        case P::Equal: result = {O::Equal, Relational}; return true;
        case P::LessGreater: result = {O::NotEqual, Relational}; return true;
        case P::Less: result = {O::Less, Relational}; return true;
        case P::Greater: result = {O::Greater, Relational}; return true;
        case P::LessEqual: result = {O::LessOrEqual, Relational}; return true;
        case P::GreaterEqual: result = {O::GreaterOrEqual, Relational}; return true;
        case P::Plus: result = {O::Add, Additive}; return true;
        case P::Minus: result = {O::Subtract, Additive}; return true;
        case P::Star: result = {O::Multiply, Multiplicative}; return true;
        case P::Slash: result = {O::Divide, Multiplicative}; return true;
        default: return false;
        }
    }
    if (token.kind != ScriptTokenKind::Identifier)
        return false;
    switch (token.keyword) {
    case K::In: result = {O::In, Relational}; return true;
    case K::Is: result = {O::Is, Relational}; return true;
    case K::Or: result = {O::Or, Additive}; return true;
    case K::Xor: result = {O::Xor, Additive}; return true;
    case K::Div: result = {O::IntegerDivide, Multiplicative}; return true;
    case K::Mod: result = {O::Modulo, Multiplicative}; return true;
    case K::And: result = {O::And, Multiplicative}; return true;
    case K::Shl: result = {O::ShiftLeft, Multiplicative}; return true;
    case K::Shr: result = {O::ShiftRight, Multiplicative}; return true;
    case K::As: result = {O::As, Multiplicative}; return true;
    default: return false;
    }
}

bool PascalScriptParser::prefixOperator(const ScriptToken& token, PrefixOperator& result) const
{
    if (token.kind == ScriptTokenKind::Identifier && token.keyword == K::Not) {
        result = {O::Not, -1};
        return true;
    }
    if (token.kind != ScriptTokenKind::Punctuator)
        return false;
    switch (token.punctuator) {
    case P::Minus: result = {O::Negate, -1}; return true;
    case P::Plus: result = {O::Plus, -1}; return true;
    case P::At: result = {O::AddressOf, -1}; return true;
    default: return false;
    }
}

// Used for set elements, case labels and array bounds: "1..5" becomes a Range with children 1 and
// 5.
ScriptNode* PascalScriptParser::parseRangeOrExpression()
{
    ScriptNode* low = parseExpression();
    if (!isPunctuator(P::DotDot))
        return low;
    skip();
    ScriptNode* range = createNode(ScriptNodeKind::Range, low);
    addChild(range, low);
    addChild(range, parseExpression());
    return range;
}

// "[1, 3..5]" becomes a Set with children 1 and Range(3, 5), and "[]" becomes an empty Set.
// Returns null for anything not starting with "[".
ScriptNode* PascalScriptParser::parseSpecialPrimary()
{
    if (!isPunctuator(P::LeftBracket))
        return nullptr;
    ScriptNode* set = createNode(ScriptNodeKind::Set, take());
    if (acceptPunctuator(P::RightBracket))
        return set;
    for (;;) {
        addChild(set, parseRangeOrExpression());
        if (acceptPunctuator(P::Comma))
            continue;
        expectPunctuator(P::RightBracket, "\"]\"");
        return set;
    }
}

// An optional "program Name;" stores the name in the program node. Declarations then repeat until
// "begin". End of input without "begin" is an error only in MainProgram mode; other modes accept a
// text of declarations alone.
void PascalScriptParser::parseUnit(ScriptNode* program)
{
    if (acceptKeyword(K::Program)) {
        program->text = spelling(expectIdentifier());
        expectPunctuator(P::Semicolon, "\";\"");
    }
    for (;;) {
        if (isKeyword(K::Begin)) {
            addChild(program, parseCompound());
            expectPunctuator(P::Dot, "\".\"");
            // Like a compiler, the parse ends at "end."; what follows is not read.
            return;
        }
        if (isEnd()) {
            if (m_mode == ScriptParseMode::MainProgram)
                failUnexpected(peek(), "\"begin\"");
            return;
        }
        if (!parseDeclaration(program))
            failUnexpected(peek(), "declaration or \"begin\"");
    }
}

// Returns false without consuming a token for anything that does not start a declaration.
// parseRoutine relies on this to collect its local declarations.
bool PascalScriptParser::parseDeclaration(ScriptNode* parent)
{
    const ScriptToken& token = peek();
    if (token.kind != ScriptTokenKind::Identifier)
        return false;
    switch (token.keyword) {
    case K::Uses:
        addChild(parent, parseUses());
        return true;
    case K::Var:
        parseVariableSection(parent);
        return true;
    case K::Const:
        parseConstantSection(parent);
        return true;
    case K::Procedure:
    case K::Function:
        addChild(parent, parseRoutine());
        return true;
    default:
        return false;
    }
}

ScriptNode* PascalScriptParser::parseUses()
{
    // Each unit is either a quoted string, which becomes a String node, or a dotted name such as
    // "A.B.C", which is joined into the text of one identifier.
    ScriptNode* uses = createNode(ScriptNodeKind::Uses, take());
    for (;;) {
        if (peek().kind == ScriptTokenKind::String) {
            ScriptToken name = take();
            addChild(uses, createString(name));
        } else {
            ScriptNode* unit = createIdentifier(expectIdentifier());
            while (acceptPunctuator(P::Dot))
                unit->text += u'.' + spelling(expectName());
            addChild(uses, unit);
        }
        if (!acceptPunctuator(P::Comma))
            break;
    }
    expectPunctuator(P::Semicolon, "\";\"");
    return uses;
}

// "var a, b: Integer = 0;" gives two VariableDeclaration nodes that share the same type node and
// initial node as children; a missing initial value becomes Empty. The section continues while the
// next token is a plain identifier, so it ends at "begin", "procedure" or another keyword.
void PascalScriptParser::parseVariableSection(ScriptNode* parent)
{
    skip();
    do {
        std::vector<ScriptToken> names{expectIdentifier()};
        while (acceptPunctuator(P::Comma))
            names.push_back(expectIdentifier());
        expectPunctuator(P::Colon, "\":\"");
        const ScriptNode* type = parseType();
        // take() consumes the "=" before the initial expression is parsed.
        const ScriptNode* initial = isPunctuator(P::Equal) ? (take(), parseExpression()) : createEmpty(peek());
        expectPunctuator(P::Semicolon, "\";\"");
        for (const ScriptToken& name : names) {
            ScriptNode* variable = createNode(ScriptNodeKind::VariableDeclaration, name);
            variable->text = spelling(name);
            addChild(variable, type);
            addChild(variable, initial);
            addChild(parent, variable);
        }
    } while (isPlainIdentifier());
}

// Each ConstantDeclaration gets a type child, Empty when untyped, and then its value.
void PascalScriptParser::parseConstantSection(ScriptNode* parent)
{
    skip();
    do {
        const ScriptToken name = expectIdentifier();
        ScriptNode* constant = createNode(ScriptNodeKind::ConstantDeclaration, name);
        constant->text = spelling(name);
        const ScriptNode* type = isPunctuator(P::Colon) ? (take(), parseType()) : createEmpty(peek());
        addChild(constant, type);
        expectPunctuator(P::Equal, "\"=\"");
        // "const A: array of Integer = (1, 2, 3);" lists the elements as an Array node. Any other
        // value is parsed as one expression.
        if (type->kind == ScriptNodeKind::Type && type->text == u"array" && isPunctuator(P::LeftParen)) {
            // A typed array constant lists its elements in parentheses.
            ScriptNode* elements = createNode(ScriptNodeKind::Array, take());
            parseArgumentList(elements, P::RightParen, "\")\"");
            addChild(constant, elements);
        } else {
            addChild(constant, parseExpression());
        }
        expectPunctuator(P::Semicolon, "\";\"");
        addChild(parent, constant);
    } while (isPlainIdentifier());
}

// "array[0..9] of Integer" gives a Type "array" with its bounds first and the element type last;
// "array of string" has no bounds. "set of X" gives a Type "set" with X as its child, but a type
// named set with no "of" after it stays an ordinary name. "string[20]" keeps 20 as a child
// expression.
ScriptNode* PascalScriptParser::parseType()
{
    NestingGuard guard(*this);
    if (isKeyword(K::Array)) {
        ScriptNode* type = createNode(ScriptNodeKind::Type, take());
        type->text = QStringLiteral("array");
        if (acceptPunctuator(P::LeftBracket)) {
            do {
                addChild(type, parseRangeOrExpression());
            } while (acceptPunctuator(P::Comma));
            expectPunctuator(P::RightBracket, "\"]\"");
        }
        expectKeyword(K::Of, "\"of\"");
        addChild(type, parseType());
        return type;
    }
    const ScriptToken name = expectIdentifier();
    ScriptNode* type = createNode(ScriptNodeKind::Type, name);
    type->text = spelling(name);
    if (spellingIs(name, u"set") && isKeyword(K::Of)) {
        skip();
        type->text = QStringLiteral("set");
        addChild(type, parseType());
        return type;
    }
    while (acceptPunctuator(P::Dot))
        type->text += u'.' + spelling(expectName());
    if (acceptPunctuator(P::LeftBracket)) {
        addChild(type, parseExpression());
        expectPunctuator(P::RightBracket, "\"]\"");
    }
    return type;
}

// A Routine's children are its parameter list, its result type or Empty, and then either an Empty
// for a forward declaration, or its local declarations followed by its body block. A function may
// omit the result type when ";" follows directly.
ScriptNode* PascalScriptParser::parseRoutine()
{
    NestingGuard guard(*this);
    const bool isFunction = isKeyword(K::Function);
    skip();
    const ScriptToken name = expectIdentifier();
    ScriptNode* routine = createNode(ScriptNodeKind::Routine, name);
    routine->text = spelling(name);
    // Dotted names such as "TFoo.Bar" are joined into the routine's text.
    while (acceptPunctuator(P::Dot))
        routine->text += u'.' + spelling(expectName());
    addChild(routine, parseParameters());
    if (acceptPunctuator(P::Colon))
        addChild(routine, parseType());
    else if (isFunction && !isPunctuator(P::Semicolon))
        failUnexpected(peek(), "\":\"");
    else
        addChild(routine, createEmpty(peek()));
    expectPunctuator(P::Semicolon, "\";\"");
    // "forward" is matched by its spelling, since it is not a keyword.
    if (spellingIs(peek(), u"forward")) {
        skip();
        expectPunctuator(P::Semicolon, "\";\"");
        addChild(routine, createEmpty(peek()));
        return routine;
    }
    while (parseDeclaration(routine)) {
    }
    addChild(routine, parseCompound());
    expectPunctuator(P::Semicolon, "\";\"");
    return routine;
}

// A ParameterList is always returned, even when there are no parentheses or only "()". "var",
// "const" or "out" sets flags shared by every name in its group. "out" counts as a modifier only
// when a plain identifier follows, so "(out: Integer)" declares a parameter named out. "= expr"
// gives a default value, and Empty stands for none.
ScriptNode* PascalScriptParser::parseParameters()
{
    ScriptNode* list = createNode(ScriptNodeKind::ParameterList, peek());
    if (!acceptPunctuator(P::LeftParen) || acceptPunctuator(P::RightParen))
        return list;
    for (;;) {
        quint8 flags = 0;
        if (acceptKeyword(K::Var))
            flags = ScriptNode::ByReference;
        else if (acceptKeyword(K::Const))
            flags = ScriptNode::ConstantParameter;
        else if (spellingIs(peek(), u"out") && isPlainIdentifier(1)) {
            skip();
            flags = ScriptNode::OutParameter;
        }
        std::vector<ScriptToken> names{expectIdentifier()};
        while (acceptPunctuator(P::Comma))
            names.push_back(expectIdentifier());
        const ScriptNode* type = isPunctuator(P::Colon) ? (take(), parseType()) : createEmpty(peek());
        const ScriptNode* fallback = isPunctuator(P::Equal) ? (take(), parseExpression()) : createEmpty(peek());
        for (const ScriptToken& name : names) {
            ScriptNode* parameter = createNode(ScriptNodeKind::Parameter, name);
            parameter->text = spelling(name);
            parameter->flags = flags;
            addChild(parameter, type);
            addChild(parameter, fallback);
            addChild(list, parameter);
        }
        if (acceptPunctuator(P::Semicolon))
            continue;
        expectPunctuator(P::RightParen, "\")\"");
        return list;
    }
}

ScriptNode* PascalScriptParser::parseCompound()
{
    ScriptNode* block = createNode(ScriptNodeKind::Block, expectKeyword(K::Begin, "\"begin\""));
    parseStatementList(block);
    expectKeyword(K::End, "\"end\"");
    return block;
}

// Statements are separated by ";". Empty statements are dropped, so "begin a; end" yields one
// child despite the trailing ";".
void PascalScriptParser::parseStatementList(ScriptNode* block)
{
    do {
        const ScriptNode* statement = parseStatement();
        if (statement->kind != ScriptNodeKind::Empty)
            addChild(block, statement);
    } while (acceptPunctuator(P::Semicolon));
}

// At these tokens a statement is absent and parseStatement returns Empty: end of input, ";", end,
// else, until, except or finally.
bool PascalScriptParser::isStatementEnd()
{
    const ScriptToken& token = peek();
    if (token.kind == ScriptTokenKind::End)
        return true;
    if (token.kind == ScriptTokenKind::Punctuator)
        return token.punctuator == P::Semicolon;
    if (token.kind != ScriptTokenKind::Identifier)
        return false;
    switch (token.keyword) {
    case K::End:
    case K::Else:
    case K::Until:
    case K::Except:
    case K::Finally:
        return true;
    default:
        return false;
    }
}

// Keyword K::None marks a plain identifier, which goes to parseSimpleStatement; any other keyword
// with no case here is an error. Raise may omit its expression, and then its child is Empty. Both
// "Exit" and "Exit()" give an Empty child. Break and Continue have no children.
ScriptNode* PascalScriptParser::parseStatement()
{
    NestingGuard guard(*this);
    if (isStatementEnd())
        return createEmpty(peek());
    const ScriptToken& token = peek();
    if (token.kind == ScriptTokenKind::Identifier) {
        switch (token.keyword) {
        case K::None: break;
        case K::Begin: return parseCompound();
        case K::If: return parseIf();
        case K::Case: return parseCase();
        case K::For: return parseFor();
        case K::While: return parseWhile();
        case K::Repeat: return parseRepeat();
        case K::Try: return parseTry();
        case K::With: return parseWith();
        case K::Raise: {
            ScriptNode* raise = createNode(ScriptNodeKind::Raise, take());
            addChild(raise, isStatementEnd() ? createEmpty(peek()) : parseExpression());
            return raise;
        }
        case K::Exit: {
            ScriptNode* exit = createNode(ScriptNodeKind::Exit, take());
            if (acceptPunctuator(P::LeftParen) && !isPunctuator(P::RightParen)) {
                addChild(exit, parseExpression());
                expectPunctuator(P::RightParen, "\")\"");
            } else {
                acceptPunctuator(P::RightParen);
                addChild(exit, createEmpty(peek()));
            }
            return exit;
        }
        case K::Break: return createNode(ScriptNodeKind::Break, take());
        case K::Continue: return createNode(ScriptNodeKind::Continue, take());
        default: failUnexpected(token, "statement");
        }
    }
    return parseSimpleStatement();
}

// The statement must start with a designator. With ":=" it becomes an Assignment of target and
// value; otherwise it becomes an ExpressionStatement, such as a procedure call.
ScriptNode* PascalScriptParser::parseSimpleStatement()
{
    const ScriptToken start = peek();
    ScriptNode* target = parseDesignator();
    if (!isDesignator(target))
        fail(start, QStringLiteral("statement expected"));
    if (isPunctuator(P::ColonAssign)) {
        skip();
        ScriptNode* assignment = createNode(ScriptNodeKind::Assignment, target);
        assignment->op = O::Assign;
        addChild(assignment, target);
        addChild(assignment, parseExpression());
        return assignment;
    }
    ScriptNode* statement = createNode(ScriptNodeKind::ExpressionStatement, target);
    addChild(statement, target);
    return statement;
}

// The children are condition, then statement, and else statement or Empty. The nested
// parseStatement for the then branch takes an else first, so an else belongs to the nearest if.
ScriptNode* PascalScriptParser::parseIf()
{
    ScriptNode* statement = createNode(ScriptNodeKind::If, take());
    addChild(statement, parseExpression());
    expectKeyword(K::Then, "\"then\"");
    addChild(statement, parseStatement());
    addChild(statement, acceptKeyword(K::Else) ? parseStatement() : createEmpty(peek()));
    return statement;
}

// A branch such as "1, 3..5: x" holds its labels followed by its statement. The ";" after a branch
// may be left out before "end" or "else". The else part keeps a statement list in a Block under
// CaseElse.
ScriptNode* PascalScriptParser::parseCase()
{
    ScriptNode* statement = createNode(ScriptNodeKind::Case, take());
    addChild(statement, parseExpression());
    expectKeyword(K::Of, "\"of\"");
    for (;;) {
        if (isKeyword(K::End))
            break;
        if (isKeyword(K::Else)) {
            ScriptNode* otherwise = createNode(ScriptNodeKind::CaseElse, take());
            ScriptNode* body = createNode(ScriptNodeKind::Block, otherwise);
            parseStatementList(body);
            addChild(otherwise, body);
            addChild(statement, otherwise);
            break;
        }
        ScriptNode* branch = createNode(ScriptNodeKind::CaseBranch, peek());
        do {
            addChild(branch, parseRangeOrExpression());
        } while (acceptPunctuator(P::Comma));
        expectPunctuator(P::Colon, "\":\"");
        addChild(branch, parseStatement());
        addChild(statement, branch);
        if (!acceptPunctuator(P::Semicolon) && !isKeyword(K::End) && !isKeyword(K::Else))
            failUnexpected(peek(), "\";\"");
    }
    expectKeyword(K::End, "\"end\"");
    return statement;
}

// The children are the loop variable, the start expression, the end expression, an Empty fourth
// child and the body. "downto" sets the DownTo flag.
ScriptNode* PascalScriptParser::parseFor()
{
    ScriptNode* statement = createNode(ScriptNodeKind::For, take());
    addChild(statement, createIdentifier(expectIdentifier()));
    expectPunctuator(P::ColonAssign, "\":=\"");
    addChild(statement, parseExpression());
    if (acceptKeyword(K::DownTo))
        statement->flags = ScriptNode::DownTo;
    else
        expectKeyword(K::To, "\"to\"");
    addChild(statement, parseExpression());
    addChild(statement, createEmpty(peek()));
    expectKeyword(K::Do, "\"do\"");
    addChild(statement, parseStatement());
    return statement;
}

ScriptNode* PascalScriptParser::parseWhile()
{
    ScriptNode* statement = createNode(ScriptNodeKind::While, take());
    addChild(statement, parseExpression());
    expectKeyword(K::Do, "\"do\"");
    addChild(statement, parseStatement());
    return statement;
}

// The body Block comes first and the until condition second. The condition is flagged as negated
// because repeat runs until it holds, which is the opposite sense of while.
ScriptNode* PascalScriptParser::parseRepeat()
{
    ScriptNode* statement = createNode(ScriptNodeKind::Repeat, take());
    statement->flags = ScriptNode::ConditionNegated;
    ScriptNode* body = createNode(ScriptNodeKind::Block, statement);
    parseStatementList(body);
    addChild(statement, body);
    expectKeyword(K::Until, "\"until\"");
    addChild(statement, parseExpression());
    return statement;
}

// A Try always has three children: the body, then the except handler or Empty, then the finally
// block or Empty. A handler is a Catch holding an Empty and a Block. That Block holds either plain
// statements or one Catch per "on [Name:] Type do statement", followed by any statements of its
// else.
ScriptNode* PascalScriptParser::parseTry()
{
    ScriptNode* statement = createNode(ScriptNodeKind::Try, take());
    ScriptNode* body = createNode(ScriptNodeKind::Block, statement);
    parseStatementList(body);
    addChild(statement, body);
    if (isKeyword(K::Except)) {
        ScriptNode* handler = createNode(ScriptNodeKind::Catch, take());
        ScriptNode* handlerBody = createNode(ScriptNodeKind::Block, handler);
        // "on" is matched by spelling and only when a plain identifier follows, so a statement
        // such as "on := 1" in a handler still parses as a statement.
        if (spellingIs(peek(), u"on") && isPlainIdentifier(1)) {
            while (spellingIs(peek(), u"on") && isPlainIdentifier(1)) {
                ScriptNode* on = createNode(ScriptNodeKind::Catch, take());
                if (isPunctuator(P::Colon, 1)) {
                    on->text = spelling(take());
                    skip();
                }
                addChild(on, parseType());
                expectKeyword(K::Do, "\"do\"");
                addChild(on, parseStatement());
                addChild(handlerBody, on);
                if (!acceptPunctuator(P::Semicolon))
                    break;
            }
            if (acceptKeyword(K::Else))
                parseStatementList(handlerBody);
        } else {
            parseStatementList(handlerBody);
        }
        addChild(handler, createEmpty(handler));
        addChild(handler, handlerBody);
        addChild(statement, handler);
        addChild(statement, createEmpty(peek()));
    } else {
        expectKeyword(K::Finally, "\"except\" or \"finally\"");
        ScriptNode* finallyBody = createNode(ScriptNodeKind::Block, peek());
        parseStatementList(finallyBody);
        addChild(statement, createEmpty(finallyBody));
        addChild(statement, finallyBody);
    }
    expectKeyword(K::End, "\"end\"");
    return statement;
}

// Several subjects may be listed, separated by commas, before "do".
ScriptNode* PascalScriptParser::parseWith()
{
    ScriptNode* statement = createNode(ScriptNodeKind::With, take());
    do {
        addChild(statement, parseExpression());
    } while (acceptPunctuator(P::Comma));
    expectKeyword(K::Do, "\"do\"");
    addChild(statement, parseStatement());
    return statement;
}
