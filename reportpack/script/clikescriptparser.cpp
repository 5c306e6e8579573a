/*
 * Parses C++Script and JScript into ScriptNode trees, with CLikeScriptParser holding the shared
 * statement, expression and control-flow rules and two subclasses supplying declarations,
 * functions and what starts a declaration. parseUnit loops over directives and statement lists,
 * and parseStatement hands each construct to a method that takes its keyword, creates the node and
 * adds children in a fixed order. Optional parts become Empty nodes, so each node kind keeps one
 * child layout. Expressions run parseExpression (assignment), then parseConditional, then the
 * base's parseBinary using the levels from binaryOperator.
 */
#include "reportpack/script/clikescriptparser_p.h"

namespace {

using K = ScriptKeyword;
using P = ScriptPunctuator;
using O = ScriptOperator;

} // namespace

CLikeScriptParser::CLikeScriptParser(QStringView text, ScriptLanguage language, ScriptParseMode mode,
                                     ScriptTree& tree)
    : ScriptParserBase(text, language, mode, tree)
{
}

// Maps a punctuator to an operator and a level from 1 for "||" to 10 for "*", "/" and "%",
// following C precedence with larger levels binding tighter. All four equality forms share level 6
// and the comparisons level 7, so "a < b == c" groups as "(a < b) == c".
bool CLikeScriptParser::binaryOperator(const ScriptToken& token, BinaryOperator& result) const
{
    // Only punctuators can be binary operators; identifiers and keywords return false and leave
    // result untouched.
    if (token.kind != ScriptTokenKind::Punctuator)
        return false;
    switch (token.punctuator) {
    case P::PipePipe: result = {O::LogicalOr, 1}; return true;
    case P::AmpersandAmpersand: result = {O::LogicalAnd, 2}; return true;
    case P::Pipe: result = {O::BitwiseOr, 3}; return true;
    case P::Caret: result = {O::BitwiseXor, 4}; return true;
    case P::Ampersand: result = {O::BitwiseAnd, 5}; return true;
    case P::EqualEqual: result = {O::Equal, 6}; return true;
    case P::ExclamationEqual: result = {O::NotEqual, 6}; return true;
    case P::EqualEqualEqual: result = {O::StrictEqual, 6}; return true;
    case P::ExclamationEqualEqual: result = {O::StrictNotEqual, 6}; return true;
    case P::Less: result = {O::Less, 7}; return true;
    case P::Greater: result = {O::Greater, 7}; return true;
    case P::LessEqual: result = {O::LessOrEqual, 7}; return true;
    case P::GreaterEqual: result = {O::GreaterOrEqual, 7}; return true;
    case P::ShiftLeft: result = {O::ShiftLeft, 8}; return true;
    case P::ShiftRight: result = {O::ShiftRight, 8}; return true;
    case P::Plus: result = {O::Add, 9}; return true;
    case P::Minus: result = {O::Subtract, 9}; return true;
    case P::Star: result = {O::Multiply, 10}; return true;
    case P::Slash: result = {O::Divide, 10}; return true;
    case P::Percent: result = {O::Modulo, 10}; return true;
    default: return false;
    }
}

// Every prefix operator reports -1 as its level, and the base parser decides what that value
// means; the postfix forms of "++" and "--" come from parseSpecialPostfix instead.
bool CLikeScriptParser::prefixOperator(const ScriptToken& token, PrefixOperator& result) const
{
    if (token.kind != ScriptTokenKind::Punctuator)
        return false;
    switch (token.punctuator) {
    case P::Exclamation: result = {O::LogicalNot, -1}; return true;
    case P::Tilde: result = {O::BitwiseNot, -1}; return true;
    case P::Minus: result = {O::Negate, -1}; return true;
    case P::Plus: result = {O::Plus, -1}; return true;
    case P::PlusPlus: result = {O::PreIncrement, -1}; return true;
    case P::MinusMinus: result = {O::PreDecrement, -1}; return true;
    default: return false;
    }
}

// Handles primaries not shared by every language: an array literal "[a, b]", whose elements become
// children of an Array node, or a "new" expression. Returns null when neither starts at the
// current token.
ScriptNode* CLikeScriptParser::parseSpecialPrimary()
{
    if (isPunctuator(P::LeftBracket)) {
        ScriptNode* array = createNode(ScriptNodeKind::Array, take());
        parseArgumentList(array, P::RightBracket, "\"]\"");
        return array;
    }
    if (isKeyword(K::New))
        return parseNewExpression();
    return nullptr;
}

// Postfix "++" or "--" applies only when no line break precedes it, so in "a" followed by "++b" on
// the next line, "a" stays alone and "++" starts the next statement as a prefix increment.
ScriptNode* CLikeScriptParser::parseSpecialPostfix(ScriptNode* base)
{
    const ScriptToken& token = peek();
    if (token.newlineBefore || token.kind != ScriptTokenKind::Punctuator
        || (token.punctuator != P::PlusPlus && token.punctuator != P::MinusMinus))
        return nullptr;
    // base becomes the single child of the Unary node, and the operator is stored in op, not as a
    // child.
    ScriptNode* unary = createNode(ScriptNodeKind::Unary, base);
    unary->op = take().punctuator == P::PlusPlus ? O::PostIncrement : O::PostDecrement;
    addChild(unary, base);
    return unary;
}

// Assignment is right-associative because the right side recurses into parseExpression, so "a = b
// = 1" becomes Assignment(a, Assignment(b, 1)). With no assignment operator next, the conditional
// expression is returned unchanged.
ScriptNode* CLikeScriptParser::parseExpression()
{
    NestingGuard guard(*this);
    ScriptNode* left = parseConditional();
    ScriptOperator op = O::None;
    if (!assignmentOperator(peek(), op))
        return left;
    const ScriptToken token = take();
    // The target must pass isDesignator; otherwise the error is reported at the operator token.
    if (!isDesignator(left))
        fail(token, QStringLiteral("assignment to something that is not a variable"));
    ScriptNode* assignment = createNode(ScriptNodeKind::Assignment, left);
    assignment->op = op;
    addChild(assignment, left);
    addChild(assignment, parseExpression());
    return assignment;
}

// The condition comes from parseBinary(0), the lowest level, so "||" and everything tighter stays
// inside it. Both branches use the full parseExpression, so "a ? b : c ? d : e" groups as "a ? b :
// (c ? d : e)". Children are condition, then-branch and else-branch.
ScriptNode* CLikeScriptParser::parseConditional()
{
    ScriptNode* condition = parseBinary(0);
    if (!acceptPunctuator(P::Question))
        return condition;
    ScriptNode* conditional = createNode(ScriptNodeKind::Conditional, condition);
    addChild(conditional, condition);
    addChild(conditional, parseExpression());
    expectPunctuator(P::Colon, "\":\"");
    addChild(conditional, parseExpression());
    return conditional;
}

// Directives become Directive nodes carrying their text, and the statements between them go
// straight into program. parseStatementsInto also stops at "}", "case" or "default", so any of
// these at top level reaches failUnexpected as a stray token.
void CLikeScriptParser::parseUnit(ScriptNode* program)
{
    while (!isEnd()) {
        if (peek().kind == ScriptTokenKind::Directive) {
            ScriptToken token = take();
            ScriptNode* directive = createNode(ScriptNodeKind::Directive, token);
            directive->text = std::move(token.text);
            addChild(program, directive);
            continue;
        }
        parseStatementsInto(program);
        if (!isEnd() && peek().kind != ScriptTokenKind::Directive)
            failUnexpected(peek(), "statement");
    }
}

// Only ";" is consumed. A line break, end of input or "}" also ends the statement but is left for
// the caller, so the block can still match its closing brace in "if (x) { f() }".
void CLikeScriptParser::endStatement()
{
    if (acceptPunctuator(P::Semicolon))
        return;
    // Like JScript, a line end or a closing brace ends a statement too.
    const ScriptToken& token = peek();
    if (token.newlineBefore || token.kind == ScriptTokenKind::End || isPunctuator(P::RightBrace))
        return;
    failUnexpected(token, "\";\"");
}

// Stops at end of input, "}", a directive, or "case" and "default" for switch bodies. Declarations
// are tried first and add their own nodes. Empty statements are dropped, so "a();;" adds one
// child.
void CLikeScriptParser::parseStatementsInto(ScriptNode* parent)
{
    while (!isEnd() && !isPunctuator(P::RightBrace) && peek().kind != ScriptTokenKind::Directive
           && !isKeyword(K::Case) && !isKeyword(K::Default)) {
        if (parseDeclaration(parent))
            continue;
        const ScriptNode* statement = parseStatement();
        if (statement->kind != ScriptNodeKind::Empty)
            addChild(parent, statement);
    }
}

// Both braces are required, and an empty body still yields a Block.
ScriptNode* CLikeScriptParser::parseBlock()
{
    NestingGuard guard(*this);
    ScriptNode* block = createNode(ScriptNodeKind::Block, expectPunctuator(P::LeftBrace, "\"{\""));
    parseStatementsInto(block);
    expectPunctuator(P::RightBrace, "\"}\"");
    return block;
}

// A ";" in place of a body yields an Empty node, so a C++Script function can be declared without a
// body, as in "int f(int a);".
ScriptNode* CLikeScriptParser::parseFunctionBody()
{
    if (isPunctuator(P::Semicolon))
        return createEmpty(take());
    return parseBlock();
}

// The parentheses leave no node; only the inner expression is returned.
ScriptNode* CLikeScriptParser::parseParenthesized()
{
    expectPunctuator(P::LeftParen, "\"(\"");
    ScriptNode* expression = parseExpression();
    expectPunctuator(P::RightParen, "\")\"");
    return expression;
}

// Picks the statement by its first token: "{" and ";" first, then control-flow keywords, then a
// language-specific declaration, and finally an expression statement.
ScriptNode* CLikeScriptParser::parseStatement()
{
    NestingGuard guard(*this);
    const ScriptToken& token = peek();
    if (token.kind == ScriptTokenKind::Punctuator) {
        if (token.punctuator == P::LeftBrace)
            return parseBlock();
        if (token.punctuator == P::Semicolon)
            return createEmpty(take());
    }
    if (token.kind == ScriptTokenKind::Identifier && token.keyword != K::None) {
        switch (token.keyword) {
        case K::If: return parseIf();
        case K::While: return parseWhile();
        case K::Do: return parseDo();
        case K::For: return parseFor();
        case K::Switch: return parseSwitch();
        case K::Try: return parseTry();
        // Return has no value when the next token is on a new line, ends the input, or is ";" or
        // "}". The missing value is still stored as an Empty child, so Return always has one
        // child, and a value on the next line becomes a separate statement.
        case K::Return: {
            ScriptNode* statement = createNode(ScriptNodeKind::Return, take());
            const ScriptToken& next = peek();
            const bool bare = next.newlineBefore || next.kind == ScriptTokenKind::End
                || isPunctuator(P::Semicolon) || isPunctuator(P::RightBrace);
            addChild(statement, bare ? createEmpty(next) : parseExpression());
            endStatement();
            return statement;
        }
        case K::Break:
        // No label is read; endStatement requires a statement end right after the keyword.
        case K::Continue: {
            const ScriptNodeKind kind = token.keyword == K::Break ? ScriptNodeKind::Break : ScriptNodeKind::Continue;
            ScriptNode* statement = createNode(kind, take());
            endStatement();
            return statement;
        }
        case K::Delete: {
            ScriptNode* statement = createNode(ScriptNodeKind::Delete, take());
            addChild(statement, parseExpression());
            endStatement();
            return statement;
        }
        default:
            break;
        }
    }
    // A declaration used as a single statement, as in "if (c) var a, b;", is wrapped in a Block
    // because parseDeclaration may add several nodes.
    if (isDeclarationStart()) {
        ScriptNode* block = createNode(ScriptNodeKind::Block, token);
        parseDeclaration(block);
        return block;
    }
    ScriptNode* expression = parseExpression();
    endStatement();
    // Assignments are returned bare, so "x = 1;" yields an Assignment node, while "f();" yields an
    // ExpressionStatement around the call.
    if (expression->kind == ScriptNodeKind::Assignment)
        return expression;
    ScriptNode* statement = createNode(ScriptNodeKind::ExpressionStatement, expression);
    addChild(statement, expression);
    return statement;
}

// If always has three children, with an Empty third when "else" is absent. A dangling else binds
// to the nearest if, because the inner parseStatement accepts it first.
ScriptNode* CLikeScriptParser::parseIf()
{
    ScriptNode* statement = createNode(ScriptNodeKind::If, take());
    addChild(statement, parseParenthesized());
    addChild(statement, parseStatement());
    addChild(statement, acceptKeyword(K::Else) ? parseStatement() : createEmpty(peek()));
    return statement;
}

ScriptNode* CLikeScriptParser::parseWhile()
{
    ScriptNode* statement = createNode(ScriptNodeKind::While, take());
    addChild(statement, parseParenthesized());
    addChild(statement, parseStatement());
    return statement;
}

// "do ... while (c)" becomes Repeat with the body first and the condition second; the trailing ";"
// follows endStatement's rules.
ScriptNode* CLikeScriptParser::parseDo()
{
    ScriptNode* statement = createNode(ScriptNodeKind::Repeat, take());
    addChild(statement, parseStatement());
    expectKeyword(K::While, "\"while\"");
    addChild(statement, parseParenthesized());
    endStatement();
    return statement;
}

// Looks ahead without consuming. With "var", the name is at offset 1 and "in" at 2; otherwise at 0
// and 1. Only JScript takes the for-in form: "for (var k in obj)" gives ForIn(k, obj, body). Any
// other head becomes CFor with init, condition, step and body, each missing part an Empty node.
ScriptNode* CLikeScriptParser::parseFor()
{
    const ScriptToken keyword = take();
    expectPunctuator(P::LeftParen, "\"(\"");
    const bool declared = isKeyword(K::Var);
    const std::size_t name = declared ? 1 : 0;
    if (m_language == ScriptLanguage::JScript && isPlainIdentifier(name) && isKeyword(K::In, name + 1)) {
        if (declared)
            skip();
        ScriptNode* statement = createNode(ScriptNodeKind::ForIn, keyword);
        addChild(statement, createIdentifier(take()));
        // Skips the "in" keyword that the lookahead already checked.
        skip();
        addChild(statement, parseExpression());
        expectPunctuator(P::RightParen, "\")\"");
        addChild(statement, parseStatement());
        return statement;
    }
    ScriptNode* statement = createNode(ScriptNodeKind::CFor, keyword);
    if (isPunctuator(P::Semicolon)) {
        addChild(statement, createEmpty(take()));
    } else if (isDeclarationStart()) {
        ScriptNode* declarations = createNode(ScriptNodeKind::Block, peek());
        parseDeclaration(declarations);
        addChild(statement, declarations);
    } else {
        addChild(statement, parseExpression());
        expectPunctuator(P::Semicolon, "\";\"");
    }
    addChild(statement, isPunctuator(P::Semicolon) ? createEmpty(peek()) : parseExpression());
    expectPunctuator(P::Semicolon, "\";\"");
    addChild(statement, isPunctuator(P::RightParen) ? createEmpty(peek()) : parseExpression());
    expectPunctuator(P::RightParen, "\")\"");
    addChild(statement, parseStatement());
    return statement;
}

// Each "case expr:" becomes a CaseBranch holding the value and a Block body; "default:" becomes a
// CaseElse holding only the body. Branches keep source order.
ScriptNode* CLikeScriptParser::parseSwitch()
{
    ScriptNode* statement = createNode(ScriptNodeKind::Switch, take());
    addChild(statement, parseParenthesized());
    expectPunctuator(P::LeftBrace, "\"{\"");
    while (!acceptPunctuator(P::RightBrace)) {
        ScriptNode* branch = nullptr;
        if (isKeyword(K::Default)) {
            branch = createNode(ScriptNodeKind::CaseElse, take());
        } else {
            branch = createNode(ScriptNodeKind::CaseBranch, expectKeyword(K::Case, "\"case\""));
            addChild(branch, parseExpression());
        }
        expectPunctuator(P::Colon, "\":\"");
        ScriptNode* body = createNode(ScriptNodeKind::Block, peek());
        // The body stops at the next "case", "default" or "}", so in "case 1: case 2: f();" the
        // first branch gets an empty Block.
        parseStatementsInto(body);
        // A body that stopped at end of input or a directive means the switch was never closed, so
        // the missing "}" is reported here.
        if (isEnd() || peek().kind == ScriptTokenKind::Directive)
            failUnexpected(peek(), "\"}\"");
        addChild(branch, body);
        addChild(statement, branch);
    }
    return statement;
}

// Try always has three children: the guarded Block, a Catch or Empty, and a finally Block or
// Empty. At least one handler is required. The handler keyword may be "catch" or the word
// "except".
ScriptNode* CLikeScriptParser::parseTry()
{
    ScriptNode* statement = createNode(ScriptNodeKind::Try, take());
    addChild(statement, parseBlock());
    bool handled = false;
    if (isKeyword(K::Catch) || spellingIs(peek(), u"except")) {
        handled = true;
        ScriptNode* handler = createNode(ScriptNodeKind::Catch, take());
        const ScriptNode* type = createEmpty(handler);
        // One name in the parentheses is the variable; two names are type then variable, so "catch
        // (Exception e)" gives a Type child and handler text "e". Without parentheses the type
        // stays Empty and the text is unset.
        if (acceptPunctuator(P::LeftParen)) {
            ScriptToken name = expectIdentifier();
            if (isPlainIdentifier()) {
                ScriptNode* namedType = createNode(ScriptNodeKind::Type, name);
                namedType->text = spelling(name);
                type = namedType;
                name = take();
            }
            handler->text = spelling(name);
            expectPunctuator(P::RightParen, "\")\"");
        }
        addChild(handler, type);
        addChild(handler, parseBlock());
        addChild(statement, handler);
    } else {
        addChild(statement, createEmpty(peek()));
    }
    if (acceptKeyword(K::Finally)) {
        handled = true;
        addChild(statement, parseBlock());
    } else {
        addChild(statement, createEmpty(peek()));
    }
    if (!handled)
        failUnexpected(peek(), "\"catch\" or \"finally\"");
    return statement;
}

// C++Script

CppScriptParser::CppScriptParser(QStringView text, ScriptParseMode mode, ScriptTree& tree)
    : CLikeScriptParser(text, ScriptLanguage::CppScript, mode, tree)
{
}

// Only peeks, and any two consecutive plain identifiers count, whatever the first one names.
bool CppScriptParser::isDeclarationStart()
{
    // "Type name": two names in a row start a declaration.
    return isPlainIdentifier(0) && isPlainIdentifier(1);
}

// A type is one name; no qualifiers or arguments are read.
ScriptNode* CppScriptParser::parseType()
{
    const ScriptToken name = expectIdentifier();
    ScriptNode* type = createNode(ScriptNodeKind::Type, name);
    type->text = spelling(name);
    return type;
}

// After the type, a "(" one token past the name selects a function. Otherwise a comma-separated
// variable list follows, each VariableDeclaration holding a type and then an initializer or Empty.
// In "int a[3], b = 2;", a gets an "array" Type with children 3 and the int type, and b gets the
// int type from parseType.
bool CppScriptParser::parseDeclaration(ScriptNode* parent)
{
    if (!isDeclarationStart())
        return false;
    ScriptNode* type = parseType();
    if (isPunctuator(P::LeftParen, 1)) {
        addChild(parent, parseFunction(type));
        return true;
    }
    do {
        const ScriptToken name = expectIdentifier();
        ScriptNode* variable = createNode(ScriptNodeKind::VariableDeclaration, name);
        variable->text = spelling(name);
        const ScriptNode* variableType = type;
        if (isPunctuator(P::LeftBracket)) {
            ScriptNode* array = createNode(ScriptNodeKind::Type, take());
            array->text = QStringLiteral("array");
            addChild(array, parseExpression());
            expectPunctuator(P::RightBracket, "\"]\"");
            addChild(array, type);
            variableType = array;
        }
        addChild(variable, variableType);
        // The comma expression consumes "=" before the initializer is parsed.
        addChild(variable, isPunctuator(P::Equal) ? (take(), parseExpression()) : createEmpty(peek()));
        addChild(parent, variable);
    } while (acceptPunctuator(P::Comma));
    endStatement();
    return true;
}

// Routine children are the parameter list, the result type and the body. A "void" result, matched
// case-insensitively, becomes Empty, the same layout JScript functions get. Each parameter is
// "Type [&] name [= default]", and "&" sets ByReference.
ScriptNode* CppScriptParser::parseFunction(ScriptNode* resultType)
{
    NestingGuard guard(*this);
    const ScriptToken name = expectIdentifier();
    ScriptNode* routine = createNode(ScriptNodeKind::Routine, name);
    routine->text = spelling(name);
    ScriptNode* parameters = createNode(ScriptNodeKind::ParameterList, expectPunctuator(P::LeftParen, "\"(\""));
    if (!acceptPunctuator(P::RightParen)) {
        do {
            ScriptNode* type = parseType();
            ScriptNode* parameter = nullptr;
            if (acceptPunctuator(P::Ampersand)) {
                parameter = createNode(ScriptNodeKind::Parameter, peek());
                parameter->flags = ScriptNode::ByReference;
            } else {
                parameter = createNode(ScriptNodeKind::Parameter, peek());
            }
            parameter->text = spelling(expectIdentifier());
            addChild(parameter, type);
            addChild(parameter, isPunctuator(P::Equal) ? (take(), parseExpression()) : createEmpty(peek()));
            addChild(parameters, parameter);
        } while (acceptPunctuator(P::Comma));
        expectPunctuator(P::RightParen, "\")\"");
    }
    addChild(routine, parameters);
    const bool isVoid = resultType->text.compare(u"void", Qt::CaseInsensitive) == 0;
    addChild(routine, isVoid ? createEmpty(resultType) : resultType);
    addChild(routine, parseFunctionBody());
    return routine;
}

// JScript

JScriptParser::JScriptParser(QStringView text, ScriptParseMode mode, ScriptTree& tree)
    : CLikeScriptParser(text, ScriptLanguage::JScript, mode, tree)
{
}

// Only "var" counts here, so after "if (c)" a "function" takes the expression path and is parsed
// by parseSpecialPrimary as a function expression.
bool JScriptParser::isDeclarationStart()
{
    return isKeyword(K::Var);
}

bool JScriptParser::parseDeclaration(ScriptNode* parent)
{
    // "function" is a declaration only when a name follows, so an anonymous function at statement
    // level is parsed as an expression.
    if (isKeyword(K::Function) && isPlainIdentifier(1)) {
        addChild(parent, parseFunction());
        return true;
    }
    // "import" takes one or more string literals; "import "a.js", "b.js";" gives a Uses node with
    // two String children.
    if (isKeyword(K::Import)) {
        ScriptNode* uses = createNode(ScriptNodeKind::Uses, take());
        do {
            ScriptToken name = take();
            if (name.kind != ScriptTokenKind::String)
                failUnexpected(name, "file name");
            ScriptNode* unit = createString(name);
            addChild(uses, unit);
        } while (acceptPunctuator(P::Comma));
        endStatement();
        addChild(parent, uses);
        return true;
    }
    if (!isKeyword(K::Var))
        return false;
    skip();
    do {
        const ScriptToken name = expectIdentifier();
        ScriptNode* variable = createNode(ScriptNodeKind::VariableDeclaration, name);
        variable->text = spelling(name);
        // Variables get an Empty type child, keeping the same layout as C++Script declarations.
        addChild(variable, createEmpty(name));
        addChild(variable, isPunctuator(P::Equal) ? (take(), parseExpression()) : createEmpty(peek()));
        addChild(parent, variable);
    } while (acceptPunctuator(P::Comma));
    endStatement();
    return true;
}

// "function" is checked before the shared array and "new" cases, so function expressions can
// appear in any primary position, as in "var f = function (x) { return x; };".
ScriptNode* JScriptParser::parseSpecialPrimary()
{
    if (isKeyword(K::Function))
        return parseFunction();
    return CLikeScriptParser::parseSpecialPrimary();
}

// The name is optional and stored as text only when a plain identifier follows "function".
// Parameters have no types, so each gets an Empty type child. The result type is always Empty, and
// the body must be a braced block.
ScriptNode* JScriptParser::parseFunction()
{
    NestingGuard guard(*this);
    ScriptNode* routine = createNode(ScriptNodeKind::Routine, take());
    if (isPlainIdentifier())
        routine->text = spelling(take());
    ScriptNode* parameters = createNode(ScriptNodeKind::ParameterList, expectPunctuator(P::LeftParen, "\"(\""));
    if (!acceptPunctuator(P::RightParen)) {
        do {
            const ScriptToken name = expectIdentifier();
            ScriptNode* parameter = createNode(ScriptNodeKind::Parameter, name);
            parameter->text = spelling(name);
            addChild(parameter, createEmpty(name));
            addChild(parameter, isPunctuator(P::Equal) ? (take(), parseExpression()) : createEmpty(peek()));
            addChild(parameters, parameter);
        } while (acceptPunctuator(P::Comma));
        expectPunctuator(P::RightParen, "\")\"");
    }
    addChild(routine, parameters);
    addChild(routine, createEmpty(routine));
    addChild(routine, parseBlock());
    return routine;
}
