/*
 * Turns statement nodes of the script tree into executable ScriptStatement objects, then runs
 * them. ScriptCompiler::statement switches on the node kind and builds one statement class per
 * construct from compiled ScriptCode expressions, and block flattens Block nodes. Each execute
 * returns a ScriptFlow that enclosing statements either pass up or consume: loops turn Break into
 * Normal and SwitchStatement consumes Break. Failures travel as C++ exceptions. Script try
 * statements catch ExpressionError and ScriptException, and rethrow ScriptAbort. While descending,
 * the compiler counts loopDepth so that break and continue outside a loop fail at compile time.
 */
#include "reportpack/script/scriptcompiler_p.h"

#include "reportpack/script/expressionevaluator_p.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using K = ScriptNodeKind;
using O = ScriptOperator;
using Machine = ExpressionEvaluatorPrivate;
using Flow = ScriptFlow;

// A null child and an explicit Empty node count alike as absent.
bool isEmpty(const ScriptNode* node)
{
    return !node || node->kind == K::Empty;
}

// Stands for nodes that run nothing, such as routine declarations, uses clauses, directives and
// delete.
class NothingStatement final : public ScriptStatement
{
public:
    using ScriptStatement::ScriptStatement;
    Flow execute(Machine&, ScriptFrame&) const override { return Flow::Normal; }
};

class BlockStatement final : public ScriptStatement
{
public:
    BlockStatement(const ScriptNode* node, ScriptStatements statements)
        : ScriptStatement(node), m_statements(std::move(statements)) {}
    // Each statement costs one step, passing its node, before it runs. The first flow that is not
    // Normal stops the block and is handed up.
    Flow execute(Machine& machine, ScriptFrame& frame) const override
    {
        for (const auto& statement : m_statements) {
            machine.step(statement->node());
            const Flow flow = statement->execute(machine, frame);
            if (flow != Flow::Normal) [[unlikely]]
                return flow;
        }
        return Flow::Normal;
    }

private:
    ScriptStatements m_statements;
};

class ExpressionStatement final : public ScriptStatement
{
public:
    ExpressionStatement(const ScriptNode* node, std::unique_ptr<ScriptCode> code)
        : ScriptStatement(node), m_code(std::move(code)) {}
    Flow execute(Machine& machine, ScriptFrame& frame) const override
    {
        m_code->evaluate(machine, frame);
        return Flow::Normal;
    }

private:
    std::unique_ptr<ScriptCode> m_code;
};

class AssignStatement final : public ScriptStatement
{
public:
    // The integer path is chosen once, from the value's static kind, and then uses the integer
    // entry points of both codes.
    AssignStatement(const ScriptNode* node, std::unique_ptr<ScriptCode> target, std::unique_ptr<ScriptCode> value)
        : ScriptStatement(node), m_target(std::move(target)), m_value(std::move(value)),
          m_integer(m_value->staticKind() == ScriptValueKind::Integer) {}
    Flow execute(Machine& machine, ScriptFrame& frame) const override
    {
        if (m_integer)
            m_target->assignInteger(machine, frame, m_value->evaluateInteger(machine, frame));
        else
            m_target->assign(machine, frame, m_value->evaluate(machine, frame));
        return Flow::Normal;
    }

private:
    std::unique_ptr<ScriptCode> m_target;
    std::unique_ptr<ScriptCode> m_value;
    bool m_integer;
};

// "S := S + X" on a text appends to it in place, as a string builder
// would, instead of copying the whole text each time.
class AppendStatement final : public ScriptStatement
{
public:
    // Built only for "S := S + X" where S is an identifier of static String kind. whole is the
    // full right side and part is X.
    AppendStatement(const ScriptNode* node, std::unique_ptr<ScriptCode> target, std::unique_ptr<ScriptCode> whole,
                    std::unique_ptr<ScriptCode> part)
        : ScriptStatement(node), m_target(std::move(target)), m_whole(std::move(whole)), m_part(std::move(part)) {}
    Flow execute(Machine& machine, ScriptFrame& frame) const override
    {
        // Appends in place only when the target has a place that currently holds a string;
        // otherwise the whole right side is evaluated and assigned.
        QVariant* slot = m_target->place(machine, frame);
        if (slot && slot->typeId() == QMetaType::QString) {
            // A constant string part is appended without evaluating anything, after the combined
            // length has been checked.
            const QVariant* constant = m_part->constantValue();
            if (constant && constant->typeId() == QMetaType::QString) {
                const QString& text = *static_cast<const QString*>(constant->constData());
                checkTextLength(machine, mutableHeld<QString>(*slot)->size(), text.size());
                mutableHeld<QString>(*slot)->append(text);
                return Flow::Normal;
            }
            const QVariant part = m_part->evaluate(machine, frame);
            if (part.typeId() == QMetaType::QString) {
                // The slot may have changed while the part was evaluated.
                slot = m_target->place(machine, frame);
                if (slot->typeId() == QMetaType::QString) {
                    const QString& text = *static_cast<const QString*>(part.constData());
                    checkTextLength(machine, mutableHeld<QString>(*slot)->size(), text.size());
                    mutableHeld<QString>(*slot)->append(text);
                    return Flow::Normal;
                }
            }
            // A part that is not a string goes through the operator of the right-hand node (Add or
            // Concatenate) on the current text, as the plain assignment would.
            m_target->assign(machine, frame, machine.binary(node()->children[1]->op, *slot, part, node()));
            return Flow::Normal;
        }
        m_target->assign(machine, frame, m_whole->evaluate(machine, frame));
        return Flow::Normal;
    }

private:
    std::unique_ptr<ScriptCode> m_target;
    std::unique_ptr<ScriptCode> m_whole;
    std::unique_ptr<ScriptCode> m_part;
};

class IfStatement final : public ScriptStatement
{
public:
    IfStatement(const ScriptNode* node, std::unique_ptr<ScriptCode> condition, std::unique_ptr<ScriptStatement> then,
                std::unique_ptr<ScriptStatement> otherwise)
        : ScriptStatement(node), m_condition(std::move(condition)), m_then(std::move(then)), m_else(std::move(otherwise)) {}
    // With no else branch, a false condition gives Normal.
    Flow execute(Machine& machine, ScriptFrame& frame) const override
    {
        if (m_condition->evaluateBoolean(machine, frame))
            return m_then->execute(machine, frame);
        return m_else ? m_else->execute(machine, frame) : Flow::Normal;
    }

private:
    std::unique_ptr<ScriptCode> m_condition;
    std::unique_ptr<ScriptStatement> m_then;
    std::unique_ptr<ScriptStatement> m_else;
};

// One label of a case branch: a value, a range, or Basic's "Is > 5".
struct CaseLabel {
    // The value, the start of a range, or the operand of an "Is" comparison.
    std::unique_ptr<ScriptCode> low;
    // Set only for ranges.
    std::unique_ptr<ScriptCode> high;
    // Used only when high is null; Equal makes a plain value label a test for equality.
    ScriptOperator comparison = O::Equal;
};
// A default branch has no labels.
struct CaseBranch {
    std::vector<CaseLabel> labels;
    std::unique_ptr<ScriptStatement> body;
    bool isDefault = false;
};

// Labels are evaluated on each test, in order, and evaluation stops at the first match. Ranges are
// inclusive: selector 5 against 3..5 passes compare(5,3) >= 0 and compare(5,5) <= 0. For "Is > 5",
// a selector of 7 gives binary(Greater, 7, 5), which is true. The high bound is evaluated only
// when the low side passes.
bool matches(Machine& machine, ScriptFrame& frame, const QVariant& selector, const CaseBranch& branch)
{
    for (const CaseLabel& label : branch.labels) {
        const QVariant low = label.low->evaluate(machine, frame);
        if (label.high) {
            if (machine.compare(selector, low) >= 0 && machine.compare(selector, label.high->evaluate(machine, frame)) <= 0)
                return true;
        } else if (machine.toBool(machine.binary(label.comparison, selector, low, label.low->node()))) {
            return true;
        }
    }
    return false;
}

// Pascal case and Basic select: the first branch that matches, no fall-through.
class CaseStatement final : public ScriptStatement
{
public:
    CaseStatement(const ScriptNode* node, std::unique_ptr<ScriptCode> selector, std::vector<CaseBranch> branches)
        : ScriptStatement(node), m_selector(std::move(selector)), m_branches(std::move(branches)) {}
    // The selector is evaluated once. A default branch is remembered wherever it stands and runs
    // only when no other branch matched; any flow from a body, Break included, is handed up
    // unchanged.
    Flow execute(Machine& machine, ScriptFrame& frame) const override
    {
        const QVariant selector = m_selector->evaluate(machine, frame);
        const CaseBranch* otherwise = nullptr;
        for (const CaseBranch& branch : m_branches) {
            if (branch.isDefault)
                otherwise = &branch;
            else if (matches(machine, frame, selector, branch))
                return branch.body->execute(machine, frame);
        }
        return otherwise ? otherwise->body->execute(machine, frame) : Flow::Normal;
    }

private:
    std::unique_ptr<ScriptCode> m_selector;
    std::vector<CaseBranch> m_branches;
};

// C-like switch: runs from the matching branch on until a break.
class SwitchStatement final : public ScriptStatement
{
public:
    SwitchStatement(const ScriptNode* node, std::unique_ptr<ScriptCode> selector, std::vector<CaseBranch> branches)
        : ScriptStatement(node), m_selector(std::move(selector)), m_branches(std::move(branches)) {}
    // The first pass finds the first matching non-default branch, the second the first default;
    // start equal to size means nothing runs. With branches [case 1, default, case 2], selector 2
    // starts at case 2, while selector 3 runs the default and then falls into case 2.
    Flow execute(Machine& machine, ScriptFrame& frame) const override
    {
        const QVariant selector = m_selector->evaluate(machine, frame);
        size_t start = m_branches.size();
        for (size_t i = 0; i < m_branches.size() && start == m_branches.size(); ++i) {
            if (!m_branches[i].isDefault && matches(machine, frame, selector, m_branches[i]))
                start = i;
        }
        for (size_t i = 0; i < m_branches.size() && start == m_branches.size(); ++i) {
            if (m_branches[i].isDefault)
                start = i;
        }
        for (size_t i = start; i < m_branches.size(); ++i) {
            const Flow flow = m_branches[i].body->execute(machine, frame);
            // Only Break is consumed here; Continue and Exit go up to the enclosing loop or
            // routine.
            if (flow == Flow::Break)
                return Flow::Normal;
            if (flow != Flow::Normal)
                return flow;
        }
        return Flow::Normal;
    }

private:
    std::unique_ptr<ScriptCode> m_selector;
    std::vector<CaseBranch> m_branches;
};

// What a loop does after its body ran; true ends the loop with result.
bool loopEnds(Flow flow, Flow& result)
{
    switch (flow) {
    case Flow::Normal:
    case Flow::Continue:
        return false;
    case Flow::Break:
        result = Flow::Normal;
        return true;
    case Flow::Exit:
        result = Flow::Exit;
        return true;
    }
    return false;
}

// Pascal and Basic for: the bounds are evaluated once.
class ForStatement final : public ScriptStatement
{
public:
    ForStatement(const ScriptNode* node, std::unique_ptr<ScriptCode> variable, std::unique_ptr<ScriptCode> start,
                 std::unique_ptr<ScriptCode> end, std::unique_ptr<ScriptCode> step, std::unique_ptr<ScriptStatement> body)
        : ScriptStatement(node), m_variable(std::move(variable)), m_start(std::move(start)), m_end(std::move(end)),
          m_step(std::move(step)), m_body(std::move(body)) {}
    // The counter is kept apart from the variable and assigned to it each round, so the body
    // changing the variable does not change the iteration.
    Flow execute(Machine& machine, ScriptFrame& frame) const override
    {
        const QVariant first = m_start->evaluate(machine, frame);
        const QVariant last = m_end->evaluate(machine, frame);
        const QVariant step = m_step ? m_step->evaluate(machine, frame)
                                     : QVariant(qint64(node()->hasFlag(ScriptNode::DownTo) ? -1 : 1));
        Flow result = Flow::Normal;
        // Counting is in integers when the start is an integer or not numeric and the step is too;
        // a start of 0.5 or a step of 0.5 counts in doubles.
        if (!isNumericVariant(first) || isIntegerVariant(first)) {
            if (isIntegerVariant(step) || !isNumericVariant(step)) {
                const qint64 from = machine.toInteger(first), to = machine.toInteger(last);
                const qint64 by = machine.toInteger(step);
                if (by == 0)
                    throw ExpressionError(u"Step of a for loop is zero"_s);
                for (qint64 i = from; by > 0 ? i <= to : i >= to; i += by) {
                    machine.step(node());
                    m_variable->assignInteger(machine, frame, i);
                    if (loopEnds(m_body->execute(machine, frame), result))
                        return result;
                    // Stops after the round whose next increment would overflow: with to at the
                    // qint64 maximum and step 1, i at the maximum runs the body and then breaks
                    // instead of wrapping.
                    if ((by > 0 && i > std::numeric_limits<qint64>::max() - by)
                        || (by < 0 && i < std::numeric_limits<qint64>::min() - by))
                        break;
                }
                return result;
            }
        }
        const double from = machine.toDouble(first), to = machine.toDouble(last), by = machine.toDouble(step);
        // A NaN step is rejected like zero; NaN bounds fail the loop test, so the body never runs.
        if (by == 0 || std::isnan(by))
            throw ExpressionError(u"Step of a for loop is zero"_s);
        for (double x = from; by > 0 ? x <= to : x >= to; x += by) {
            machine.step(node());
            m_variable->assign(machine, frame, x);
            if (loopEnds(m_body->execute(machine, frame), result))
                return result;
        }
        return result;
    }

private:
    std::unique_ptr<ScriptCode> m_variable;
    std::unique_ptr<ScriptCode> m_start;
    std::unique_ptr<ScriptCode> m_end;
    std::unique_ptr<ScriptCode> m_step;
    std::unique_ptr<ScriptStatement> m_body;
};

class ForInStatement final : public ScriptStatement
{
public:
    ForInStatement(const ScriptNode* node, std::unique_ptr<ScriptCode> variable, std::unique_ptr<ScriptCode> collection,
                   std::unique_ptr<ScriptStatement> body)
        : ScriptStatement(node), m_variable(std::move(variable)), m_collection(std::move(collection)), m_body(std::move(body)) {}
    Flow execute(Machine& machine, ScriptFrame& frame) const override
    {
        // The collection is copied into items before the first round, so changes made by the body
        // do not affect the iteration. Strings give one-character strings, and arrays give their
        // items whatever their low bound.
        const QVariant collection = m_collection->evaluate(machine, frame);
        QVariantList items;
        if (isScriptArray(collection))
            items = collection.value<ScriptArray>().items;
        else if (collection.typeId() == QMetaType::QVariantList)
            items = collection.toList();
        else if (collection.typeId() == QMetaType::QString)
            for (const QChar c : collection.toString())
                items.append(QString(c));
        else
            throw ExpressionError(u"Cannot go through the items of this value"_s);
        Flow result = Flow::Normal;
        for (const QVariant& item : std::as_const(items)) {
            machine.step(node());
            m_variable->assign(machine, frame, item);
            if (loopEnds(m_body->execute(machine, frame), result))
                return result;
        }
        return result;
    }

private:
    std::unique_ptr<ScriptCode> m_variable;
    std::unique_ptr<ScriptCode> m_collection;
    std::unique_ptr<ScriptStatement> m_body;
};

// while, C for, repeat and do loops: one form with the test before or after.
class LoopStatement final : public ScriptStatement
{
public:
    LoopStatement(const ScriptNode* node, std::unique_ptr<ScriptStatement> initialisation,
                  std::unique_ptr<ScriptCode> condition, bool negated, bool testFirst,
                  std::unique_ptr<ScriptCode> advance, std::unique_ptr<ScriptStatement> body)
        : ScriptStatement(node), m_initialisation(std::move(initialisation)), m_condition(std::move(condition)),
          m_negated(negated), m_testFirst(testFirst), m_advance(std::move(advance)), m_body(std::move(body)) {}
    // The loop stops when holds returns false. A Continue still runs the advance and the test, as
    // a C for needs.
    Flow execute(Machine& machine, ScriptFrame& frame) const override
    {
        // Runs once; its flow is not looked at.
        if (m_initialisation)
            m_initialisation->execute(machine, frame);
        Flow result = Flow::Normal;
        if (m_testFirst && !holds(machine, frame))
            return result;
        for (;;) {
            machine.step(node());
            if (loopEnds(m_body->execute(machine, frame), result))
                return result;
            if (m_advance)
                m_advance->evaluate(machine, frame);
            if (!holds(machine, frame))
                return result;
        }
    }

private:
    // The condition's value flipped when m_negated is set; no condition means the loop only ends
    // through its body.
    bool holds(Machine& machine, ScriptFrame& frame) const
    {
        if (!m_condition)
            return true;
        return m_condition->evaluateBoolean(machine, frame) != m_negated;
    }

    std::unique_ptr<ScriptStatement> m_initialisation;
    std::unique_ptr<ScriptCode> m_condition; // none: loops until left
    bool m_negated;
    bool m_testFirst;
    std::unique_ptr<ScriptCode> m_advance;
    std::unique_ptr<ScriptStatement> m_body;
};

class JumpStatement final : public ScriptStatement
{
public:
    JumpStatement(const ScriptNode* node, Flow flow, std::unique_ptr<ScriptCode> result = nullptr,
                  std::unique_ptr<ScriptCode> resultPlace = nullptr)
        : ScriptStatement(node), m_flow(flow), m_result(std::move(result)), m_resultPlace(std::move(resultPlace)) {}
    // For a return with a value, the value goes into the routine's result place before Exit is
    // handed up. Without a place, the value is still evaluated for its effects.
    Flow execute(Machine& machine, ScriptFrame& frame) const override
    {
        if (m_result && m_resultPlace)
            m_resultPlace->assign(machine, frame, m_result->evaluate(machine, frame));
        else if (m_result)
            m_result->evaluate(machine, frame);
        return m_flow;
    }

private:
    Flow m_flow;
    std::unique_ptr<ScriptCode> m_result;
    std::unique_ptr<ScriptCode> m_resultPlace;
};

class RaiseStatement final : public ScriptStatement
{
public:
    RaiseStatement(const ScriptNode* node, std::unique_ptr<ScriptCode> value)
        : ScriptStatement(node), m_value(std::move(value)) {}
    // Without a value this re-raises the innermost exception being handled. An exception value
    // keeps its class and message, and any other value is raised as class "Exception" with its
    // text as the message.
    Flow execute(Machine& machine, ScriptFrame& frame) const override
    {
        if (!m_value) {
            if (machine.handling.empty())
                throw ExpressionError(u"Re-raising an exception only allowed in exception handler"_s);
            const ScriptExceptionValue& current = machine.handling.back();
            throw ScriptException(current.className, current.message);
        }
        const QVariant value = m_value->evaluate(machine, frame);
        if (value.typeId() == qMetaTypeId<ScriptExceptionValue>()) {
            const auto exception = value.value<ScriptExceptionValue>();
            throw ScriptException(exception.className, exception.message);
        }
        throw ScriptException(u"Exception"_s, machine.toString(value));
    }

private:
    std::unique_ptr<ScriptCode> m_value;
};

// One handler of a try: a type it takes (none: all), the variable that
// holds the exception (none), and its body.
struct Handler {
    QString type;
    std::unique_ptr<ScriptCode> variable;
    std::unique_ptr<ScriptStatement> body;
};

// An empty type or "Exception" takes every exception; any other type must equal the class name,
// ignoring case.
bool takes(const Handler& handler, const ScriptExceptionValue& exception)
{
    return handler.type.isEmpty() || handler.type.compare(u"Exception", Qt::CaseInsensitive) == 0
        || handler.type.compare(exception.className, Qt::CaseInsensitive) == 0;
}

class TryStatement final : public ScriptStatement
{
public:
    TryStatement(const ScriptNode* node, std::unique_ptr<ScriptStatement> body, std::vector<Handler> handlers,
                 std::unique_ptr<ScriptStatement> otherwise, bool hasHandler, std::unique_ptr<ScriptStatement> finally)
        : ScriptStatement(node), m_body(std::move(body)), m_handlers(std::move(handlers)),
          m_else(std::move(otherwise)), m_hasHandler(hasHandler), m_finally(std::move(finally)) {}
    // When an ExpressionError leaves the guarded part, the finally block runs and its flow is
    // ignored before the error goes on. After a normal end, a finally flow other than Normal
    // replaces the try's flow.
    Flow execute(Machine& machine, ScriptFrame& frame) const override
    {
        Flow flow = Flow::Normal;
        try {
            flow = guarded(machine, frame);
        } catch (const ScriptAbort&) {
            // A script that is ended runs no more of its code.
            throw;
        } catch (const ExpressionError&) {
            if (m_finally)
                runFinally(machine, frame);
            throw;
        }
        if (m_finally) {
            const Flow after = runFinally(machine, frame);
            if (after != Flow::Normal)
                return after;
        }
        return flow;
    }

private:
    Flow runFinally(Machine& machine, ScriptFrame& frame) const { return m_finally->execute(machine, frame); }

    Flow guarded(Machine& machine, ScriptFrame& frame) const
    {
        if (!m_hasHandler)
            return m_body->execute(machine, frame);
        // The with stack size and call depth at entry are recorded so both can be set back before
        // a handler runs.
        const std::size_t withDepth = machine.withObjects.size();
        const int callDepth = machine.callDepth;
        ScriptExceptionValue caught;
        try {
            return m_body->execute(machine, frame);
        } catch (const ScriptAbort&) {
            throw;
        } catch (const ScriptException& e) {
            caught = {e.className(), e.message()};
        } catch (const ExpressionError& e) {
            caught = {u"Exception"_s, e.message()};
        }
        // The with statements and calls that the exception left.
        machine.withObjects.resize(withDepth);
        machine.callDepth = callDepth;
        // A raise without a value inside a handler re-raises this exception; the Pop guard removes
        // it even when the handler throws.
        machine.handling.push_back(caught);
        struct Pop {
            std::vector<ScriptExceptionValue>& handling;
            ~Pop() { handling.pop_back(); }
        } pop{machine.handling};
        // Handlers are tried in order and the first that takes the exception runs, with its
        // variable set to the exception value. The else block handles the rest, and otherwise the
        // exception is raised again; an ExpressionError comes out as class "Exception".
        for (const Handler& handler : m_handlers) {
            if (!takes(handler, caught))
                continue;
            if (handler.variable)
                handler.variable->assign(machine, frame, QVariant::fromValue(caught));
            return handler.body->execute(machine, frame);
        }
        if (m_else)
            return m_else->execute(machine, frame);
        throw ScriptException(caught.className, caught.message);
    }

    std::unique_ptr<ScriptStatement> m_body;
    std::vector<Handler> m_handlers;
    std::unique_ptr<ScriptStatement> m_else;
    bool m_hasHandler;
    std::unique_ptr<ScriptStatement> m_finally;
};

class WithStatement final : public ScriptStatement
{
public:
    WithStatement(const ScriptNode* node, ScriptCodes objects, std::unique_ptr<ScriptStatement> body)
        : ScriptStatement(node), m_objects(std::move(objects)), m_body(std::move(body)) {}
    // Objects are pushed in order, so name lookup searches the last one first. The Restore guard
    // trims the stack on every way out, exceptions included.
    Flow execute(Machine& machine, ScriptFrame& frame) const override
    {
        const std::size_t depth = machine.withObjects.size();
        struct Restore {
            std::vector<QVariant>& objects;
            std::size_t depth;
            ~Restore() { objects.resize(depth); }
        } restore{machine.withObjects, depth};
        for (const auto& object : m_objects)
            machine.withObjects.push_back(object->evaluate(machine, frame));
        return m_body->execute(machine, frame);
    }

private:
    ScriptCodes m_objects;
    std::unique_ptr<ScriptStatement> m_body;
};

} // namespace

// Routine and Empty children are skipped. A node that is not a Block compiles to its single
// statement.
std::unique_ptr<ScriptStatement> ScriptCompiler::block(const ScriptNode* node)
{
    if (isEmpty(node))
        return std::make_unique<NothingStatement>(node);
    if (node->kind != K::Block)
        return statement(node);
    ScriptStatements statements;
    for (const ScriptNode* child : node->children) {
        if (child->kind == K::Routine || child->kind == K::Empty)
            continue;
        statements.push_back(statement(child));
    }
    return std::make_unique<BlockStatement>(node, std::move(statements));
}

std::unique_ptr<ScriptStatement> ScriptCompiler::statement(const ScriptNode* node)
{
    // Raises loopDepth while a loop body compiles, so break and continue inside it are accepted.
    struct Loop {
        int& depth;
        explicit Loop(int& d) : depth(d) { ++depth; }
        ~Loop() { --depth; }
    };
    switch (node->kind) {
    case K::Block:
        return block(node);
    case K::Empty:
    case K::Routine:
    case K::Uses:
    case K::Directive:
        return std::make_unique<NothingStatement>(node);
    case K::VariableDeclaration:
    case K::ConstantDeclaration: {
        // Declared where met (C-like and Basic blocks); the value is set
        // where the declaration stands.
        QVariant initial;
        const ScriptValueKind kind = kindOfType(node->child(0), &initial);
        const int slot = declareVariable(node->text, kind, initial);
        Q_UNUSED(slot);
        // The value is assigned each time the declaration runs, so a declaration inside a loop
        // resets the variable on each round.
        std::unique_ptr<ScriptCode> place = variableCode(node, find(node->text));
        // Without a value the variable starts again at its type's value.
        std::unique_ptr<ScriptCode> value = isEmpty(node->child(1)) ? constant(node, initial) : expression(node->child(1));
        return std::make_unique<AssignStatement>(node, std::move(place), std::move(value));
    }
    case K::ExpressionStatement:
        return std::make_unique<ExpressionStatement>(node, expression(node->children.at(0)));
    case K::Assignment: {
        if (node->op == O::Assign) {
            // The target first: it may declare the variable (Basic, JScript).
            std::unique_ptr<ScriptCode> place = target(node->children.at(0));
            const ScriptNode* left = node->children.at(0);
            const ScriptNode* value = node->children.at(1);
            // Matches "S := S + X" or "S := S & X" with S on both sides (same name, ignoring case)
            // and of static String kind, which can be appended in place.
            if (left->kind == K::Identifier && value->kind == K::Binary && value->children.size() == 2
                && (value->op == O::Add || value->op == O::Concatenate) && value->children[0]->kind == K::Identifier
                && value->children[0]->text.compare(left->text, Qt::CaseInsensitive) == 0
                && place->staticKind() == ScriptValueKind::String)
                return std::make_unique<AppendStatement>(node, std::move(place), expression(value),
                                                         expression(value->children[1]));
            return std::make_unique<AssignStatement>(node, std::move(place), expression(node->children.at(1)));
        }
        // Other assignment operators compile as expressions.
        return std::make_unique<ExpressionStatement>(node, expression(node));
    }
    case K::If: {
        std::unique_ptr<ScriptCode> condition = expression(node->children.at(0));
        std::unique_ptr<ScriptStatement> then = block(node->children.at(1));
        std::unique_ptr<ScriptStatement> otherwise = isEmpty(node->child(2)) ? nullptr : block(node->child(2));
        return std::make_unique<IfStatement>(node, std::move(condition), std::move(then), std::move(otherwise));
    }
    case K::Case:
    case K::Switch: {
        const bool isSwitch = node->kind == K::Switch;
        std::unique_ptr<ScriptCode> selector = expression(node->children.at(0));
        std::vector<CaseBranch> branches;
        // Only switch counts as a loop, so break (and continue) are accepted in its branches; a
        // Pascal case or Basic select does not.
        std::unique_ptr<Loop> loop = isSwitch ? std::make_unique<Loop>(loopDepth) : nullptr;
        for (std::size_t i = 1; i < node->children.size(); ++i) {
            const ScriptNode* child = node->children[i];
            CaseBranch branch;
            if (child->kind == K::CaseElse) {
                branch.isDefault = true;
                branch.body = block(child->children.at(0));
            } else {
                // Every child but the last is a label; the last is the body.
                for (std::size_t l = 0; l + 1 < child->children.size(); ++l) {
                    const ScriptNode* label = child->children[l];
                    CaseLabel compiled;
                    // A label is a range with two children, an "Is" form (a Binary with an Empty
                    // left side), or a plain value.
                    if (label->kind == K::Range && label->children.size() == 2) {
                        compiled.low = expression(label->children[0]);
                        compiled.high = expression(label->children[1]);
                    } else if (label->kind == K::Binary && label->children.size() == 2
                               && label->children[0]->kind == K::Empty) {
                        compiled.comparison = label->op;
                        compiled.low = expression(label->children[1]);
                    } else {
                        compiled.low = expression(label);
                    }
                    branch.labels.push_back(std::move(compiled));
                }
                branch.body = block(child->children.back());
            }
            branches.push_back(std::move(branch));
        }
        if (isSwitch)
            return std::make_unique<SwitchStatement>(node, std::move(selector), std::move(branches));
        return std::make_unique<CaseStatement>(node, std::move(selector), std::move(branches));
    }
    case K::For: {
        Loop loop(loopDepth);
        std::unique_ptr<ScriptCode> variable = target(node->children.at(0));
        std::unique_ptr<ScriptCode> start = expression(node->children.at(1));
        std::unique_ptr<ScriptCode> end = expression(node->children.at(2));
        // Children are the variable, start, end, an optional step and the body.
        std::unique_ptr<ScriptCode> step = isEmpty(node->child(3)) ? nullptr : expression(node->child(3));
        std::unique_ptr<ScriptStatement> body = block(node->children.at(4));
        return std::make_unique<ForStatement>(node, std::move(variable), std::move(start), std::move(end),
                                              std::move(step), std::move(body));
    }
    case K::ForIn: {
        Loop loop(loopDepth);
        std::unique_ptr<ScriptCode> variable = target(node->children.at(0));
        std::unique_ptr<ScriptCode> collection = expression(node->children.at(1));
        return std::make_unique<ForInStatement>(node, std::move(variable), std::move(collection),
                                                block(node->children.at(2)));
    }
    case K::CFor: {
        Loop loop(loopDepth);
        const ScriptNode* init = node->children.at(0);
        std::unique_ptr<ScriptStatement> initialisation;
        // The initialisation may be a Block of declarations or a single expression.
        if (init->kind == K::Block)
            initialisation = block(init);
        else if (!isEmpty(init))
            initialisation = std::make_unique<ExpressionStatement>(init, expression(init));
        const ScriptNode* condition = node->children.at(1);
        const ScriptNode* advance = node->children.at(2);
        return std::make_unique<LoopStatement>(node, std::move(initialisation),
                                               isEmpty(condition) ? nullptr : expression(condition), false, true,
                                               isEmpty(advance) ? nullptr : expression(advance),
                                               block(node->children.at(3)));
    }
    case K::While: {
        Loop loop(loopDepth);
        const ScriptNode* condition = node->children.at(0);
        return std::make_unique<LoopStatement>(node, nullptr, isEmpty(condition) ? nullptr : expression(condition),
                                               node->hasFlag(ScriptNode::ConditionNegated), true, nullptr,
                                               block(node->children.at(1)));
    }
    case K::Repeat: {
        Loop loop(loopDepth);
        // Pascal's "until" and Basic's "loop until" end when the test holds.
        return std::make_unique<LoopStatement>(node, nullptr, expression(node->children.at(1)),
                                               node->hasFlag(ScriptNode::ConditionNegated), false, nullptr,
                                               block(node->children.at(0)));
    }
    case K::Break:
    case K::Continue:
        if (loopDepth == 0)
            fail(node, node->kind == K::Break ? u"'break' outside a loop"_s : u"'continue' outside a loop"_s);
        return std::make_unique<JumpStatement>(node, node->kind == K::Break ? ScriptFlow::Break : ScriptFlow::Continue);
    case K::Exit: {
        // Basic's "Exit For" and "Exit Do" leave the loop, "Exit Sub" the routine.
        const QString& what = node->text;
        // The word is compared case-sensitively with lowercase spellings. Any other Exit falls
        // through to the return handling with its value child.
        if (what == u"for" || what == u"do" || what == u"while") {
            if (loopDepth == 0)
                fail(node, u"'exit %1' outside a loop"_s.arg(what));
            return std::make_unique<JumpStatement>(node, ScriptFlow::Break);
        }
        [[fallthrough]];
    }
    case K::Return: {
        const ScriptNode* value = node->child(0);
        if (isEmpty(value))
            return std::make_unique<JumpStatement>(node, ScriptFlow::Exit);
        std::unique_ptr<ScriptCode> place;
        // In a routine with a result, the value goes to the hidden result symbol of the current
        // scope.
        if (m_scope->routine && m_scope->routine->resultSlot >= 0) {
            const auto found = m_scope->symbols.constFind(u"\u0001result"_s);
            place = variableCode(node, Found{&*found, 0});
        }
        return std::make_unique<JumpStatement>(node, ScriptFlow::Exit, expression(value), std::move(place));
    }
    case K::Raise:
        return std::make_unique<RaiseStatement>(node, isEmpty(node->child(0)) ? nullptr : expression(node->child(0)));
    case K::Delete:
        return std::make_unique<NothingStatement>(node);
    case K::With: {
        ScriptCodes objects;
        for (std::size_t i = 0; i + 1 < node->children.size(); ++i)
            objects.push_back(expression(node->children[i]));
        // withDepth is raised only while the body compiles; the objects compile outside it.
        ++withDepth;
        std::unique_ptr<ScriptStatement> body = block(node->children.back());
        --withDepth;
        return std::make_unique<WithStatement>(node, std::move(objects), std::move(body));
    }
    case K::Try: {
        std::unique_ptr<ScriptStatement> body = block(node->children.at(0));
        const ScriptNode* handlerNode = node->child(1);
        const ScriptNode* finallyNode = node->child(2);
        std::vector<Handler> handlers;
        std::unique_ptr<ScriptStatement> otherwise;
        const bool hasHandler = !isEmpty(handlerNode);
        // Declares a Variant variable for a handler; an empty name means the handler has no
        // variable.
        auto variable = [&](const QString& name) -> std::unique_ptr<ScriptCode> {
            if (name.isEmpty())
                return nullptr;
            declareVariable(name, ScriptValueKind::Variant, QVariant());
            return variableCode(node, find(name));
        };
        if (hasHandler) {
            // The handler node's last child is its body. Catch children are Pascal's on-handlers;
            // the other statements become the else block, but only when on-handlers exist.
            const ScriptNode* handlerBody = handlerNode->children.back();
            std::vector<const ScriptNode*> rest;
            for (const ScriptNode* child : handlerBody->children) {
                if (child->kind == K::Catch) {
                    // Pascal's "on E: EType do statement".
                    Handler handler;
                    handler.type = isEmpty(child->child(0)) ? QString() : child->child(0)->text;
                    handler.variable = variable(child->text);
                    handler.body = block(child->children.back());
                    handlers.push_back(std::move(handler));
                } else {
                    rest.push_back(child);
                }
            }
            // Without on-handlers, the whole body is one handler, typed by the handler node's
            // first child and with its variable named by the node's text.
            if (handlers.empty()) {
                Handler handler;
                const ScriptNode* type = handlerNode->child(0);
                handler.type = isEmpty(type) ? QString() : type->text;
                handler.variable = variable(handlerNode->text);
                handler.body = block(handlerBody);
                handlers.push_back(std::move(handler));
            } else if (!rest.empty()) {
                ScriptStatements statements;
                for (const ScriptNode* child : rest)
                    statements.push_back(statement(child));
                otherwise = std::make_unique<BlockStatement>(handlerBody, std::move(statements));
            }
        }
        std::unique_ptr<ScriptStatement> finally = isEmpty(finallyNode) ? nullptr : block(finallyNode);
        return std::make_unique<TryStatement>(node, std::move(body), std::move(handlers), std::move(otherwise),
                                              hasHandler, std::move(finally));
    }
    default:
        break;
    }
    // Anything else that stands as a statement is an expression.
    return std::make_unique<ExpressionStatement>(node, expression(node));
}
