/*
 * Parses Basic script into ScriptTree nodes with recursive descent, building on ScriptParserBase
 * for tokens, node creation and expressions. Statements are split by line breaks and colons. A
 * block body runs until one of the keywords that close an enclosing construct, and each
 * construct's parser then expects its own closing words. Nodes keep fixed child positions, and an
 * absent part gets an Empty child in its place. Sub, Function, Dim and Const are taken wherever a
 * statement may stand, not only at the top level.
 */
#include "reportpack/script/basicscriptparser_p.h"

namespace {

using K = ScriptKeyword;
using P = ScriptPunctuator;
using O = ScriptOperator;

// Visual Basic's order: Not binds looser than comparisons, negation looser
// than "^".
enum Precedence {
    // Higher values bind tighter; Disjunction is 1, and each later name is one more.
    Disjunction = 1, Conjunction, Negation, Comparison, Concatenation, Additive,
    Modulus, IntegerDivision, Multiplicative, Sign, Exponent,
};

} // namespace

BasicScriptParser::BasicScriptParser(QStringView text, ScriptParseMode mode, ScriptTree& tree)
    : ScriptParserBase(text, ScriptLanguage::BasicScript, mode, tree)
{
    // Basic indexes with parentheses, which the parser reads as calls.
    m_indexWithBrackets = false;
}

// Symbols are matched by punctuator, word operators by the identifier's keyword. Is sits among the
// comparisons, and Mod has a level of its own between Additive and IntegerDivision.
bool BasicScriptParser::binaryOperator(const ScriptToken& token, BinaryOperator& result) const
{
    if (token.kind == ScriptTokenKind::Punctuator) {
        switch (token.punctuator) {
        case P::Equal: result = {O::Equal, Comparison}; return true;
        case P::LessGreater: result = {O::NotEqual, Comparison}; return true;
        case P::Less: result = {O::Less, Comparison}; return true;
        case P::Greater: result = {O::Greater, Comparison}; return true;
        case P::LessEqual: result = {O::LessOrEqual, Comparison}; return true;
        case P::GreaterEqual: result = {O::GreaterOrEqual, Comparison}; return true;
        case P::Ampersand: result = {O::Concatenate, Concatenation}; return true;
        case P::Plus: result = {O::Add, Additive}; return true;
        case P::Minus: result = {O::Subtract, Additive}; return true;
        case P::Backslash: result = {O::IntegerDivide, IntegerDivision}; return true;
        case P::Star: result = {O::Multiply, Multiplicative}; return true;
        case P::Slash: result = {O::Divide, Multiplicative}; return true;
        case P::Caret: result = {O::Power, Exponent}; return true;
        default: return false;
        }
    }
    if (token.kind != ScriptTokenKind::Identifier)
        return false;
    switch (token.keyword) {
    case K::Or: result = {O::Or, Disjunction}; return true;
    case K::OrElse: result = {O::LogicalOr, Disjunction}; return true;
    case K::Xor: result = {O::Xor, Disjunction}; return true;
    case K::And: result = {O::And, Conjunction}; return true;
    case K::AndAlso: result = {O::LogicalAnd, Conjunction}; return true;
    case K::Is: result = {O::Is, Comparison}; return true;
    case K::Mod: result = {O::Modulo, Modulus}; return true;
    default: return false;
    }
}

bool BasicScriptParser::prefixOperator(const ScriptToken& token, PrefixOperator& result) const
{
    if (token.kind == ScriptTokenKind::Identifier && token.keyword == K::Not) {
        // Negation + 1 equals Comparison, so Not carries the comparison level; unary minus and
        // plus carry Exponent.
        result = {O::Not, Negation + 1};
        return true;
    }
    if (token.kind != ScriptTokenKind::Punctuator)
        return false;
    if (token.punctuator == P::Minus) {
        result = {O::Negate, Exponent};
        return true;
    }
    if (token.punctuator == P::Plus) {
        result = {O::Plus, Exponent};
        return true;
    }
    return false;
}

// Returning nullptr signals that no Basic-only primary starts here.
ScriptNode* BasicScriptParser::parseSpecialPrimary()
{
    if (isKeyword(K::New))
        return parseNewExpression();
    if (isPunctuator(P::Dot)) {
        // ".Name" inside a With block: a member of the With object.
        const ScriptToken dot = take();
        const ScriptToken name = expectName();
        ScriptNode* member = createNode(ScriptNodeKind::Member, dot);
        member->text = spelling(name);
        // The Empty child stands in place of an object, marking the member as one of the enclosing
        // With object.
        addChild(member, createEmpty(dot));
        return member;
    }
    return nullptr;
}

void BasicScriptParser::parseUnit(ScriptNode* program)
{
    parseStatementsInto(program);
    // Statements stop at a block-closing keyword, so an unmatched End, Next or Loop at the top
    // level is reported here.
    if (!isEnd())
        failUnexpected(peek(), "statement");
}

// Each of these keywords closes some block. parseStatementsInto stops at it, leaving it unconsumed
// for the caller to check.
bool BasicScriptParser::isTerminator()
{
    const ScriptToken& token = peek();
    if (token.kind != ScriptTokenKind::Identifier)
        return false;
    switch (token.keyword) {
    case K::End:
    case K::Else:
    case K::ElseIf:
    case K::Next:
    case K::Wend:
    case K::Loop:
    case K::Case:
    case K::Catch:
    case K::Finally:
        return true;
    default:
        return false;
    }
}

bool BasicScriptParser::isStatementEnd()
{
    const ScriptToken& token = peek();
    // Else ends a statement only for a one-line If; endStatement below does not accept it.
    return token.kind == ScriptTokenKind::End || token.newlineBefore || isPunctuator(P::Colon)
        || isKeyword(K::Else);
}

void BasicScriptParser::endStatement()
{
    const ScriptToken& token = peek();
    if (token.kind == ScriptTokenKind::End || token.newlineBefore || isPunctuator(P::Colon))
        return;
    failUnexpected(token, "end of line");
}

void BasicScriptParser::parseStatementsInto(ScriptNode* parent)
{
    for (;;) {
        // Bare colons are empty statements and are skipped.
        while (acceptPunctuator(P::Colon)) {
        }
        if (isEnd() || isTerminator())
            return;
        if (!parseDeclaration(parent)) {
            const ScriptNode* statement = parseStatement();
            // Empty statements are left out of the parent.
            if (statement->kind != ScriptNodeKind::Empty)
                addChild(parent, statement);
        }
        // Every statement must be followed by a line break, a colon or the end of input.
        endStatement();
    }
}

void BasicScriptParser::parseLineStatementsInto(ScriptNode* parent)
{
    // The statements of a one-line If, up to its Else or the line end.
    for (;;) {
        if (!parseDeclaration(parent))
            addChild(parent, parseStatement());
        if (!acceptPunctuator(P::Colon))
            break;
        // A trailing colon before a line end or Else closes the list, as in "If a Then b = 1: Else
        // c = 2".
        if (isEnd() || peek().newlineBefore || isKeyword(K::Else))
            break;
    }
    if (!isStatementEnd())
        failUnexpected(peek(), "end of line");
}

ScriptNode* BasicScriptParser::parseBody()
{
    ScriptNode* body = createNode(ScriptNodeKind::Block, peek());
    parseStatementsInto(body);
    return body;
}

void BasicScriptParser::expectEnd(ScriptKeyword keyword, const char* spelling)
{
    // Both words are required in order, as in "End Sub".
    expectKeyword(K::End, "\"end\"");
    expectKeyword(keyword, spelling);
}

bool BasicScriptParser::parseDeclaration(ScriptNode* parent)
{
    const ScriptToken& token = peek();
    if (token.kind != ScriptTokenKind::Identifier)
        return false;
    switch (token.keyword) {
    case K::Imports: {
        // Each name must be a string or a plain identifier; a keyword fails.
        ScriptNode* uses = createNode(ScriptNodeKind::Uses, take());
        do {
            ScriptToken name = take();
            ScriptNode* unit = nullptr;
            if (name.kind == ScriptTokenKind::String) {
                unit = createString(name);
            } else if (name.kind == ScriptTokenKind::Identifier && name.keyword == K::None) {
                unit = createIdentifier(name);
            } else {
                failUnexpected(name, "unit name");
            }
            addChild(uses, unit);
        } while (acceptPunctuator(P::Comma));
        addChild(parent, uses);
        return true;
    }
    case K::Dim:
        parseDim(parent);
        return true;
    case K::Const:
        parseConst(parent);
        return true;
    case K::Sub:
    case K::Function:
        addChild(parent, parseRoutine());
        return true;
    default:
        return false;
    }
}

ScriptNode* BasicScriptParser::parseTypeName()
{
    const ScriptToken name = expectIdentifier();
    ScriptNode* type = createNode(ScriptNodeKind::Type, name);
    type->text = spelling(name);
    // A dotted name is joined into one text: "System.Text.StringBuilder" becomes that single
    // string.
    while (acceptPunctuator(P::Dot))
        type->text += u'.' + spelling(expectName());
    return type;
}

void BasicScriptParser::parseDim(ScriptNode* parent)
{
    skip();
    do {
        const ScriptToken name = expectIdentifier();
        ScriptNode* variable = createNode(ScriptNodeKind::VariableDeclaration, name);
        variable->text = spelling(name);
        ScriptNode* array = nullptr;
        if (isPunctuator(P::LeftParen)) {
            // "Dim a(3, 4) As Integer" gives a Type "array" whose children are 3, 4 and then the
            // Integer type; "Dim a()" gives one with no bounds.
            array = createNode(ScriptNodeKind::Type, take());
            array->text = QStringLiteral("array");
            if (!acceptPunctuator(P::RightParen)) {
                do {
                    addChild(array, parseExpression());
                } while (acceptPunctuator(P::Comma));
                expectPunctuator(P::RightParen, "\")\"");
            }
        }
        const ScriptNode* type = nullptr;
        const ScriptNode* initial = nullptr;
        if (acceptKeyword(K::As)) {
            if (isKeyword(K::New)) {
                ScriptNode* creation = parseNewExpression();
                // The creation's first child is either the type or a Call whose first child is the
                // type; in both cases the type's text names the variable's type.
                const ScriptNode* created = creation->children.front();
                if (created->kind == ScriptNodeKind::Call)
                    created = created->children.front();
                ScriptNode* namedType = createNode(ScriptNodeKind::Type, created);
                namedType->text = created->text;
                type = namedType;
                initial = creation;
            } else {
                type = parseTypeName();
            }
        }
        if (array) {
            if (type)
                addChild(array, type);
            type = array;
        }
        // An "= value" is read only when As New did not already supply the initial value.
        if (!initial && acceptPunctuator(P::Equal))
            initial = parseExpression();
        // A variable always has two children, the type and then the initial value, each Empty when
        // absent.
        addChild(variable, type ? type : createEmpty(name));
        addChild(variable, initial ? initial : createEmpty(name));
        addChild(parent, variable);
    } while (acceptPunctuator(P::Comma));
}

void BasicScriptParser::parseConst(ScriptNode* parent)
{
    skip();
    do {
        const ScriptToken name = expectIdentifier();
        ScriptNode* constant = createNode(ScriptNodeKind::ConstantDeclaration, name);
        constant->text = spelling(name);
        // The type is optional, but "=" and a value are required.
        addChild(constant, acceptKeyword(K::As) ? parseTypeName() : createEmpty(name));
        expectPunctuator(P::Equal, "\"=\"");
        addChild(constant, parseExpression());
        addChild(parent, constant);
    } while (acceptPunctuator(P::Comma));
}

ScriptNode* BasicScriptParser::parseRoutine()
{
    NestingGuard guard(*this);
    const ScriptKeyword kind = take().keyword;
    const ScriptToken name = expectIdentifier();
    ScriptNode* routine = createNode(ScriptNodeKind::Routine, name);
    routine->text = spelling(name);
    ScriptNode* parameters = createNode(ScriptNodeKind::ParameterList, peek());
    if (acceptPunctuator(P::LeftParen) && !acceptPunctuator(P::RightParen)) {
        do {
            quint8 flags = 0;
            // ByRef sets the flag; ByVal or nothing leaves it 0.
            if (acceptKeyword(K::ByRef))
                flags = ScriptNode::ByReference;
            else
                acceptKeyword(K::ByVal);
            const ScriptToken parameterName = expectIdentifier();
            ScriptNode* parameter = createNode(ScriptNodeKind::Parameter, parameterName);
            parameter->text = spelling(parameterName);
            parameter->flags = flags;
            // A "()" after a parameter name is consumed and leaves no mark on the node.
            if (isPunctuator(P::LeftParen) && isPunctuator(P::RightParen, 1)) {
                skip();
                skip();
            }
            addChild(parameter, acceptKeyword(K::As) ? parseTypeName() : createEmpty(parameterName));
            // A default value follows "=", and is Empty when absent.
            addChild(parameter, isPunctuator(P::Equal) ? (take(), parseExpression()) : createEmpty(parameterName));
            addChild(parameters, parameter);
        } while (acceptPunctuator(P::Comma));
        expectPunctuator(P::RightParen, "\")\"");
    }
    addChild(routine, parameters);
    // Only a Function reads a return type; a Sub gets Empty there. The children are parameters,
    // return type and body, in that order.
    addChild(routine, kind == K::Function && acceptKeyword(K::As) ? parseTypeName() : createEmpty(name));
    endStatement();
    addChild(routine, parseBody());
    // The closing word must match the opening one, so a Function ended by "End Sub" fails.
    expectEnd(kind, kind == K::Function ? "\"function\"" : "\"sub\"");
    return routine;
}

ScriptNode* BasicScriptParser::parseStatement()
{
    NestingGuard guard(*this);
    const ScriptToken& token = peek();
    if (token.kind == ScriptTokenKind::Identifier && token.keyword != K::None) {
        switch (token.keyword) {
        case K::If: return parseIf();
        case K::For: return parseFor();
        case K::While: return parseWhile();
        case K::Do: return parseDo();
        case K::Select: return parseSelect();
        case K::Try: return parseTry();
        case K::With: return parseWith();
        case K::Exit: {
            ScriptNode* exit = createNode(ScriptNodeKind::Exit, take());
            const ScriptToken what = peek();
            // A kind word on the same line is kept lowercased, so "Exit For" gives "for".
            if (!what.newlineBefore && what.kind == ScriptTokenKind::Identifier && what.keyword != K::None)
                exit->text = spelling(take()).toLower();
            addChild(exit, createEmpty(what));
            return exit;
        }
        case K::Return: {
            ScriptNode* statement = createNode(ScriptNodeKind::Return, take());
            // A bare Return gets an Empty value.
            addChild(statement, isStatementEnd() ? createEmpty(peek()) : parseExpression());
            return statement;
        }
        case K::Call: {
            const ScriptToken keyword = take();
            ScriptNode* target = parseDesignator();
            if (!isDesignator(target))
                fail(keyword, QStringLiteral("call expected"));
            ScriptNode* statement = createNode(ScriptNodeKind::ExpressionStatement, target);
            addChild(statement, target);
            return statement;
        }
        default:
            // Keywords with no statement meaning here, such as Then or To, fail as statements.
            failUnexpected(token, "statement");
        }
    }
    // "Set x = y" and "Let x = y" are plain assignments.
    if ((spellingIs(token, u"set") || spellingIs(token, u"let")) && isPlainIdentifier(1))
        skip();
    // The statement starts with a designator, and a following assignment operator turns it into an
    // Assignment; otherwise it stands as an expression statement, such as a call.
    const ScriptToken start = peek();
    ScriptNode* target = parseDesignator();
    if (!isDesignator(target))
        fail(start, QStringLiteral("statement expected"));
    ScriptOperator op = O::None;
    if (assignmentOperator(peek(), op)) {
        skip();
        ScriptNode* assignment = createNode(ScriptNodeKind::Assignment, target);
        assignment->op = op;
        addChild(assignment, target);
        addChild(assignment, parseExpression());
        return assignment;
    }
    ScriptNode* statement = createNode(ScriptNodeKind::ExpressionStatement, target);
    addChild(statement, target);
    return statement;
}

ScriptNode* BasicScriptParser::parseIf()
{
    const ScriptToken keyword = take();
    ScriptNode* condition = parseExpression();
    expectKeyword(K::Then, "\"then\"");
    // A Then followed by a line break opens a block If that needs End If; anything else on the
    // line makes a one-line If with no End.
    if (isEnd() || peek().newlineBefore) {
        ScriptNode* statement = parseBlockIfTail(keyword, condition);
        expectEnd(K::If, "\"if\"");
        return statement;
    }
    ScriptNode* statement = createNode(ScriptNodeKind::If, keyword);
    addChild(statement, condition);
    ScriptNode* thenPart = createNode(ScriptNodeKind::Block, peek());
    parseLineStatementsInto(thenPart);
    addChild(statement, thenPart);
    // A one-line If's children are the condition, then block, and else block or Empty.
    if (!peek().newlineBefore && isKeyword(K::Else)) {
        ScriptNode* elsePart = createNode(ScriptNodeKind::Block, take());
        parseLineStatementsInto(elsePart);
        addChild(statement, elsePart);
    } else {
        addChild(statement, createEmpty(peek()));
    }
    return statement;
}

ScriptNode* BasicScriptParser::parseBlockIfTail(const ScriptToken& keyword, ScriptNode* condition)
{
    NestingGuard guard(*this);
    ScriptNode* statement = createNode(ScriptNodeKind::If, keyword);
    addChild(statement, condition);
    addChild(statement, parseBody());
    // Each ElseIf becomes a nested If in the else position. Only the outermost parseIf consumes
    // the single End If.
    if (isKeyword(K::ElseIf)) {
        const ScriptToken elseIf = take();
        ScriptNode* nextCondition = parseExpression();
        expectKeyword(K::Then, "\"then\"");
        addChild(statement, parseBlockIfTail(elseIf, nextCondition));
    } else if (acceptKeyword(K::Else)) {
        addChild(statement, parseBody());
    } else {
        addChild(statement, createEmpty(peek()));
    }
    return statement;
}

ScriptNode* BasicScriptParser::parseFor()
{
    const ScriptToken keyword = take();
    if (acceptKeyword(K::Each)) {
        // For Each gives a ForIn whose children are the loop variable, collection and body.
        ScriptNode* statement = createNode(ScriptNodeKind::ForIn, keyword);
        addChild(statement, createIdentifier(expectIdentifier()));
        // An As type on the loop variable is parsed and dropped.
        if (acceptKeyword(K::As))
            parseTypeName();
        expectKeyword(K::In, "\"in\"");
        addChild(statement, parseExpression());
        addChild(statement, parseBody());
        expectKeyword(K::Next, "\"next\"");
        // A variable name after Next on the same line is skipped unchecked.
        if (!peek().newlineBefore && isPlainIdentifier())
            skip();
        return statement;
    }
    // The children are variable, start, end, step or Empty, and body.
    ScriptNode* statement = createNode(ScriptNodeKind::For, keyword);
    addChild(statement, createIdentifier(expectIdentifier()));
    if (acceptKeyword(K::As))
        parseTypeName();
    expectPunctuator(P::Equal, "\"=\"");
    addChild(statement, parseExpression());
    expectKeyword(K::To, "\"to\"");
    addChild(statement, parseExpression());
    addChild(statement, acceptKeyword(K::Step) ? parseExpression() : createEmpty(peek()));
    addChild(statement, parseBody());
    expectKeyword(K::Next, "\"next\"");
    if (!peek().newlineBefore && isPlainIdentifier())
        skip();
    return statement;
}

ScriptNode* BasicScriptParser::parseWhile()
{
    ScriptNode* statement = createNode(ScriptNodeKind::While, take());
    addChild(statement, parseExpression());
    addChild(statement, parseBody());
    // The loop may close with either Wend or End While.
    if (!acceptKeyword(K::Wend))
        expectEnd(K::While, "\"while\"");
    return statement;
}

ScriptNode* BasicScriptParser::parseDo()
{
    const ScriptToken keyword = take();
    const ScriptNode* before = nullptr;
    quint8 flags = 0;
    // With a leading While or Until, the loop is a While node; Until sets ConditionNegated.
    if (isKeyword(K::While) || isKeyword(K::Until)) {
        if (take().keyword == K::Until)
            flags = ScriptNode::ConditionNegated;
        before = parseExpression();
    }
    ScriptNode* body = parseBody();
    expectKeyword(K::Loop, "\"loop\"");
    // A Loop While or Loop Until condition is read only when Do had none, and gives a Repeat with
    // its body before its condition.
    if (!before && !peek().newlineBefore && (isKeyword(K::While) || isKeyword(K::Until))) {
        ScriptNode* statement = createNode(ScriptNodeKind::Repeat, keyword);
        if (take().keyword == K::Until)
            statement->flags = ScriptNode::ConditionNegated;
        addChild(statement, body);
        addChild(statement, parseExpression());
        return statement;
    }
    // A Do with no condition at either end gives a While with an Empty condition.
    ScriptNode* statement = createNode(ScriptNodeKind::While, keyword);
    statement->flags = flags;
    addChild(statement, before ? before : createEmpty(keyword));
    addChild(statement, body);
    return statement;
}

ScriptNode* BasicScriptParser::parseSelect()
{
    ScriptNode* statement = createNode(ScriptNodeKind::Case, take());
    // The Case after Select may be left out.
    acceptKeyword(K::Case);
    addChild(statement, parseExpression());
    endStatement();
    for (;;) {
        while (acceptPunctuator(P::Colon)) {
        }
        if (isKeyword(K::End))
            break;
        const ScriptToken keyword = expectKeyword(K::Case, "\"case\"");
        if (acceptKeyword(K::Else)) {
            ScriptNode* otherwise = createNode(ScriptNodeKind::CaseElse, keyword);
            addChild(otherwise, parseBody());
            addChild(statement, otherwise);
            // After Case Else, more Case branches are still accepted.
            continue;
        }
        ScriptNode* branch = createNode(ScriptNodeKind::CaseBranch, keyword);
        do {
            if (isKeyword(K::Is)) {
                const ScriptToken is = take();
                BinaryOperator comparison;
                if (!binaryOperator(peek(), comparison) || comparison.precedence != Comparison
                    || comparison.op == O::Is)
                    failUnexpected(peek(), "comparison");
                skip();
                ScriptNode* label = createNode(ScriptNodeKind::Binary, is);
                label->op = comparison.op;
                // "Case Is > 5" gives a Binary with an Empty left operand.
                addChild(label, createEmpty(is));
                // The right side is parsed at the Concatenation level, so a comparison cannot
                // follow inside it.
                addChild(label, parseBinary(Concatenation));
                addChild(branch, label);
                continue;
            }
            ScriptNode* label = parseExpression();
            if (isKeyword(K::To)) {
                skip();
                // "Case 1 To 5" gives a Range of the two bounds.
                ScriptNode* range = createNode(ScriptNodeKind::Range, label);
                addChild(range, label);
                addChild(range, parseExpression());
                label = range;
            }
            addChild(branch, label);
        } while (acceptPunctuator(P::Comma));
        // The body is the branch's last child, after all its labels.
        addChild(branch, parseBody());
        addChild(statement, branch);
    }
    expectEnd(K::Select, "\"select\"");
    return statement;
}

ScriptNode* BasicScriptParser::parseTry()
{
    ScriptNode* statement = createNode(ScriptNodeKind::Try, take());
    addChild(statement, parseBody());
    if (isKeyword(K::Catch)) {
        ScriptNode* handler = createNode(ScriptNodeKind::Catch, take());
        // The exception variable is optional and must be on the Catch line.
        if (!peek().newlineBefore && isPlainIdentifier())
            handler->text = spelling(take());
        addChild(handler, acceptKeyword(K::As) ? parseTypeName() : createEmpty(handler));
        addChild(handler, parseBody());
        addChild(statement, handler);
    } else {
        addChild(statement, createEmpty(peek()));
    }
    // The children are body, handler or Empty, and Finally body or Empty.
    addChild(statement, acceptKeyword(K::Finally) ? parseBody() : createEmpty(peek()));
    expectEnd(K::Try, "\"try\"");
    return statement;
}

ScriptNode* BasicScriptParser::parseWith()
{
    ScriptNode* statement = createNode(ScriptNodeKind::With, take());
    // The children are the With object expression and the body; ".Name" members inside the body
    // are parsed by parseSpecialPrimary.
    addChild(statement, parseExpression());
    addChild(statement, parseBody());
    expectEnd(K::With, "\"with\"");
    return statement;
}
