/*
 * Compiles expression nodes into a tree of ScriptCode objects that evaluate against the machine
 * and a frame. ScriptCompiler::expression dispatches on the node kind and resolves identifiers
 * through the compiler's scopes once. Declared variables become VariableCode, routines become
 * RoutineCallCode, library constants become ConstantCode, and unknown names become NameCode,
 * looked up anew each run. Inside with statements names are wrapped so that a with object's member
 * wins. staticKind lets operators with two integer operands use IntegerBinaryCode, which avoids
 * variants. target builds assignable places. Calls are tried as script routine, refused name,
 * place function, builtin, and finally with object or host function.
 */
#include "reportpack/script/scriptcompiler_p.h"

#include "reportpack/script/expressionevaluator_p.h"
#include "reportpack/script/scripthost.h"
#include "reportpack/script/scriptlibrary_p.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace {

using K = ScriptNodeKind;
using O = ScriptOperator;
using Machine = ExpressionEvaluatorPrivate;

// Set literals that a script turns into a list of members stay small.
constexpr qint64 maximumSetRange = 65536;
// Real expressions stay far below; deeper ones would make deep recursion.
constexpr int maximumExpressionHeight = 1000;

// Works out once whether the value is an integer or a Boolean. staticKind then lets binary
// operators choose the integer path, and evaluateInteger returns the cached number. Other values
// report Variant.
class ConstantCode final : public ScriptCode
{
public:
    ConstantCode(const ScriptNode* node, QVariant value) : ScriptCode(node), m_value(std::move(value))
    {
        if (heldInteger(m_value, m_integer))
            m_kind = ScriptValueKind::Integer;
        else if (m_value.typeId() == QMetaType::Bool)
            m_kind = ScriptValueKind::Boolean;
    }
    QVariant evaluate(Machine&, ScriptFrame&) const override { return m_value; }
    // Lets IntegerBinaryCode read a constant right operand once, at construction.
    const QVariant* constantValue() const override { return &m_value; }
    ScriptValueKind staticKind() const override { return m_kind; }
    qint64 evaluateInteger(Machine& machine, ScriptFrame& frame) const override
    {
        return m_kind == ScriptValueKind::Integer ? m_integer : ScriptCode::evaluateInteger(machine, frame);
    }

private:
    QVariant m_value;
    qint64 m_integer = 0;
    ScriptValueKind m_kind = ScriptValueKind::Variant;
};

// Operators on two integers, run without variants.
class IntegerBinaryCode final : public ScriptCode
{
public:
    IntegerBinaryCode(const ScriptNode* node, std::unique_ptr<ScriptCode> left, std::unique_ptr<ScriptCode> right)
        : ScriptCode(node), m_op(node->op), m_left(std::move(left)), m_right(std::move(right))
    {
        // Most right sides are constants ("I mod 2", "X + 1").
        if (const QVariant* constant = m_right->constantValue())
            m_rightIsConstant = heldInteger(*constant, m_rightConstant);
    }

    // The operators with an integer implementation. Any other operator, such as Divide, is
    // compiled as a BinaryCode.
    static bool takes(ScriptOperator op)
    {
        switch (op) {
        case O::Add: case O::Subtract: case O::Multiply: case O::IntegerDivide: case O::Modulo:
        case O::Equal: case O::NotEqual: case O::Less: case O::LessOrEqual: case O::Greater: case O::GreaterOrEqual:
            return true;
        default:
            return false;
        }
    }
    // The strict equalities are excluded explicitly, so only the plain comparisons return a
    // Boolean here.
    static bool isComparison(ScriptOperator op) { return op >= O::Equal && op <= O::GreaterOrEqual && op != O::StrictEqual && op != O::StrictNotEqual; }

    ScriptValueKind staticKind() const override
    {
        return isComparison(m_op) ? ScriptValueKind::Boolean : ScriptValueKind::Integer;
    }
    // When integerArithmetic gives no result, machine.binary decides from the same two numbers, so
    // its rules and errors apply.
    QVariant evaluate(Machine& machine, ScriptFrame& frame) const override
    {
        if (isComparison(m_op))
            return evaluateBoolean(machine, frame);
        qint64 result = 0;
        const qint64 x = m_left->evaluateInteger(machine, frame), y = right(machine, frame);
        if (arithmetic(x, y, result))
            return result;
        return machine.binary(m_op, QVariant(x), QVariant(y), node());
    }
    qint64 evaluateInteger(Machine& machine, ScriptFrame& frame) const override
    {
        qint64 result = 0;
        const qint64 x = m_left->evaluateInteger(machine, frame), y = right(machine, frame);
        if (arithmetic(x, y, result))
            return result;
        return machine.toInteger(machine.binary(m_op, QVariant(x), QVariant(y), node()));
    }
    // When integerComparison gives no answer, the value from evaluate is converted with toBool.
    bool evaluateBoolean(Machine& machine, ScriptFrame& frame) const override
    {
        const qint64 x = m_left->evaluateInteger(machine, frame), y = right(machine, frame);
        bool holds = false;
        if (integerComparison(m_op, x, y, holds))
            return holds;
        return machine.toBool(evaluate(machine, frame));
    }

private:
    qint64 right(Machine& machine, ScriptFrame& frame) const
    {
        return m_rightIsConstant ? m_rightConstant : m_right->evaluateInteger(machine, frame);
    }

    bool arithmetic(qint64 x, qint64 y, qint64& result) const { return integerArithmetic(m_op, x, y, result); }

    ScriptOperator m_op;
    std::unique_ptr<ScriptCode> m_left;
    std::unique_ptr<ScriptCode> m_right;
    bool m_rightIsConstant = false;
    qint64 m_rightConstant = 0;
};

// The name is resolved by the machine every time the code runs; nothing is bound at compile time.
class ReferenceCode final : public ScriptCode
{
public:
    using ScriptCode::ScriptCode;
    QVariant evaluate(Machine& machine, ScriptFrame&) const override
    {
        return machine.resolveReference(node()->text);
    }
};

// A name the script does not declare: resolved each time it runs.
class NameCode final : public ScriptCode
{
public:
    using ScriptCode::ScriptCode;
    // Reading is left to machine.dynamicName on every run.
    QVariant evaluate(Machine& machine, ScriptFrame&) const override
    {
        return machine.dynamicName(node()->text, node());
    }
    // Assigning needs a with object, innermost first, whose host reports the member. Without one
    // the run fails with "Undeclared identifier".
    void assign(Machine& machine, ScriptFrame&, const QVariant& value) const override
    {
        for (auto object = machine.withObjects.rbegin(); object != machine.withObjects.rend(); ++object) {
            if (isScriptObject(*object) && machine.host
                && machine.host->hasMember(object->value<ScriptObject>(), node()->text)) {
                machine.setMember(*object, node()->text, value, node());
                return;
            }
        }
        throw ExpressionError(u"Undeclared identifier: '%1'"_s.arg(node()->text));
    }
};

// A name inside a with statement: a member of one of its objects when one
// has it, else what the name means outside.
class WithNameCode final : public ScriptCode
{
public:
    WithNameCode(const ScriptNode* node, std::unique_ptr<ScriptCode> outside)
        : ScriptCode(node), m_outside(std::move(outside)) {}
    // The with objects are searched on every run, since the stack changes as with statements are
    // entered and left. Without a host no object matches, and the name keeps its outside meaning.
    QVariant evaluate(Machine& machine, ScriptFrame& frame) const override
    {
        if (const QVariant* object = withObject(machine))
            return machine.member(*object, node()->text, node());
        return m_outside->evaluate(machine, frame);
    }
    void assign(Machine& machine, ScriptFrame& frame, const QVariant& value) const override
    {
        if (const QVariant* object = withObject(machine))
            machine.setMember(*object, node()->text, value, node());
        else
            m_outside->assign(machine, frame, value);
    }

private:
    const QVariant* withObject(Machine& machine) const
    {
        for (auto object = machine.withObjects.rbegin(); object != machine.withObjects.rend(); ++object) {
            if (isScriptObject(*object) && machine.host
                && machine.host->hasMember(object->value<ScriptObject>(), node()->text))
                return &*object;
        }
        return nullptr;
    }

    std::unique_ptr<ScriptCode> m_outside;
};

class UnaryCode final : public ScriptCode
{
public:
    UnaryCode(const ScriptNode* node, std::unique_ptr<ScriptCode> operand)
        : ScriptCode(node), m_operand(std::move(operand)) {}
    // The operand was compiled with target, so it can be written. With x = 5, both ++x and x++
    // store 6; ++x yields 6 and x++ yields 5.
    QVariant evaluate(Machine& machine, ScriptFrame& frame) const override
    {
        switch (node()->op) {
        case O::PreIncrement:
        case O::PreDecrement:
        case O::PostIncrement:
        case O::PostDecrement: {
            const QVariant before = m_operand->evaluate(machine, frame);
            const bool increment = node()->op == O::PreIncrement || node()->op == O::PostIncrement;
            const QVariant after = machine.binary(increment ? O::Add : O::Subtract, before, qint64(1), node());
            m_operand->assign(machine, frame, after);
            return node()->op == O::PreIncrement || node()->op == O::PreDecrement ? after : before;
        }
        default:
            return machine.unary(node()->op, m_operand->evaluate(machine, frame), node());
        }
    }

private:
    std::unique_ptr<ScriptCode> m_operand;
};

class BinaryCode final : public ScriptCode
{
public:
    BinaryCode(const ScriptNode* node, std::unique_ptr<ScriptCode> left, std::unique_ptr<ScriptCode> right)
        : ScriptCode(node), m_op(node->op), m_left(std::move(left)), m_right(std::move(right)) {}
    QVariant evaluate(Machine& machine, ScriptFrame& frame) const override
    {
        // LogicalAnd and LogicalOr always short-circuit through C++ && and ||. And and Or
        // short-circuit only when the left value is a Bool or a String. Otherwise both sides are
        // evaluated and machine.binary combines them, as for "6 and 3".
        switch (m_op) {
        case O::LogicalAnd:
            return machine.toBool(m_left->evaluate(machine, frame)) && machine.toBool(m_right->evaluate(machine, frame));
        case O::LogicalOr:
            return machine.toBool(m_left->evaluate(machine, frame)) || machine.toBool(m_right->evaluate(machine, frame));
        case O::And:
        case O::Or: {
            // On Booleans the left side may decide, which lets
            // "(X <> 0) and (10 / X > 1)" guard the division.
            const QVariant a = m_left->evaluate(machine, frame);
            if (a.typeId() == QMetaType::Bool || a.typeId() == QMetaType::QString) {
                const bool left = machine.toBool(a);
                if (m_op == O::And && !left)
                    return false;
                if (m_op == O::Or && left)
                    return true;
                return machine.toBool(m_right->evaluate(machine, frame));
            }
            return machine.binary(m_op, a, m_right->evaluate(machine, frame), node());
        }
        default: {
            const QVariant a = m_left->evaluate(machine, frame);
            return machine.binary(m_op, a, m_right->evaluate(machine, frame), node());
        }
        }
    }

private:
    ScriptOperator m_op;
    std::unique_ptr<ScriptCode> m_left;
    std::unique_ptr<ScriptCode> m_right;
};

// "x in [a, b..c]" tests the members without building the set.
class InSetCode final : public ScriptCode
{
public:
    InSetCode(const ScriptNode* node, std::unique_ptr<ScriptCode> value, ScriptCodes lows, ScriptCodes highs)
        : ScriptCode(node), m_value(std::move(value)), m_lows(std::move(lows)), m_highs(std::move(highs)) {}
    // No set is built, so maximumSetRange does not apply. Members are tried in order and the first
    // match ends the test. For 5 in [1, 3..7], 5 differs from 1, and then 3 <= 5 <= 7 gives true.
    QVariant evaluate(Machine& machine, ScriptFrame& frame) const override
    {
        const QVariant v = m_value->evaluate(machine, frame);
        for (size_t i = 0; i < m_lows.size(); ++i) {
            if (m_highs[i]) {
                if (machine.compare(v, m_lows[i]->evaluate(machine, frame)) >= 0
                    && machine.compare(v, m_highs[i]->evaluate(machine, frame)) <= 0)
                    return true;
            } else if (machine.compare(v, m_lows[i]->evaluate(machine, frame)) == 0) {
                return true;
            }
        }
        return false;
    }

private:
    std::unique_ptr<ScriptCode> m_value;
    ScriptCodes m_lows;
    ScriptCodes m_highs; // null where the member is a single value
};

class SetCode final : public ScriptCode
{
public:
    SetCode(const ScriptNode* node, ScriptCodes lows, ScriptCodes highs)
        : ScriptCode(node), m_lows(std::move(lows)), m_highs(std::move(highs)) {}
    // Ranges become each integer between their ends. [1..3, 'a'] gives 1, 2, 3, 'a'. A range whose
    // last minus first is 65536 or more is refused, and one with first greater than last adds
    // nothing.
    QVariant evaluate(Machine& machine, ScriptFrame& frame) const override
    {
        QVariantList members;
        for (size_t i = 0; i < m_lows.size(); ++i) {
            const QVariant low = m_lows[i]->evaluate(machine, frame);
            if (!m_highs[i]) {
                members.append(low);
                continue;
            }
            const qint64 first = machine.toInteger(low);
            const qint64 last = machine.toInteger(m_highs[i]->evaluate(machine, frame));
            if (last - first >= maximumSetRange)
                throw ExpressionError(u"Set range too large"_s);
            for (qint64 member = first; member <= last; ++member)
                members.append(member);
        }
        return members;
    }

private:
    ScriptCodes m_lows;
    ScriptCodes m_highs;
};

class ArrayCode final : public ScriptCode
{
public:
    ArrayCode(const ScriptNode* node, ScriptCodes elements) : ScriptCode(node), m_elements(std::move(elements)) {}
    QVariant evaluate(Machine& machine, ScriptFrame& frame) const override
    {
        ScriptArray array;
        array.items.reserve(static_cast<qsizetype>(m_elements.size()));
        for (const auto& element : m_elements)
            array.items.append(element->evaluate(machine, frame));
        return QVariant::fromValue(array);
    }

private:
    ScriptCodes m_elements;
};

class ConditionalCode final : public ScriptCode
{
public:
    ConditionalCode(const ScriptNode* node, ScriptCodes parts) : ScriptCode(node), m_parts(std::move(parts)) {}
    // parts holds the condition, then the two branches; only the chosen branch is evaluated.
    QVariant evaluate(Machine& machine, ScriptFrame& frame) const override
    {
        return m_parts[machine.toBool(m_parts[0]->evaluate(machine, frame)) ? 1 : 2]->evaluate(machine, frame);
    }

private:
    ScriptCodes m_parts;
};

class BuiltinCallCode final : public ScriptCode
{
public:
    BuiltinCallCode(const ScriptNode* node, const ExpressionFunction* function, ScriptCodes arguments)
        : ScriptCode(node), m_function(function), m_arguments(std::move(arguments)) {}
    // FunctionArguments gets the unevaluated codes and the frame. The argument count is checked on
    // every call, and kUnbounded becomes the largest size_t, so there is no upper limit.
    QVariant evaluate(Machine& machine, ScriptFrame& frame) const override
    {
        const FunctionArguments arguments(machine, node(), &m_arguments, &frame);
        arguments.requireCount(static_cast<std::size_t>(m_function->minimumArguments),
                               m_function->maximumArguments == ExpressionFunction::kUnbounded
                                   ? std::numeric_limits<std::size_t>::max()
                                   : static_cast<std::size_t>(m_function->maximumArguments));
        return m_function->handler(arguments);
    }

private:
    const ExpressionFunction* m_function;
    ScriptCodes m_arguments;
};

class PlaceFunctionCode final : public ScriptCode
{
public:
    PlaceFunctionCode(const ScriptNode* node, const ScriptPlaceFunction* function, ScriptCodes arguments)
        : ScriptCode(node), m_function(function), m_arguments(std::move(arguments)) {}
    // The handler receives the codes themselves. Arguments at the function's place positions were
    // compiled with target, so the handler can assign through them.
    QVariant evaluate(Machine& machine, ScriptFrame& frame) const override
    {
        return m_function->handler(machine, frame, m_arguments, node());
    }

private:
    const ScriptPlaceFunction* m_function;
    ScriptCodes m_arguments;
};

class RoutineCallCode final : public ScriptCode
{
public:
    RoutineCallCode(const ScriptNode* node, const CompiledRoutine* routine, ScriptCodes arguments,
                    ScriptValueKind resultKind)
        : ScriptCode(node), m_routine(routine), m_arguments(std::move(arguments)), m_resultKind(resultKind) {}
    // callRoutine receives the argument codes and the caller's frame rather than values.
    QVariant evaluate(Machine& machine, ScriptFrame& frame) const override
    {
        return machine.callRoutine(*m_routine, &m_arguments, &frame, nullptr, node());
    }
    // An Integer result from resultKind lets a call such as "F(X) + 1" take the integer path.
    ScriptValueKind staticKind() const override { return m_resultKind; }

private:
    const CompiledRoutine* m_routine;
    ScriptCodes m_arguments;
    ScriptValueKind m_resultKind;
};

// Evaluates left to right; the order matters when arguments have side effects.
QVariantList evaluateAll(Machine& machine, ScriptFrame& frame, const ScriptCodes& codes)
{
    QVariantList values;
    values.reserve(static_cast<qsizetype>(codes.size()));
    for (const auto& code : codes)
        values.append(code->evaluate(machine, frame));
    return values;
}

// Delphi names classes TName; their casts leave the object as it is.
bool isTypeCast(const QString& name)
{
    return name.size() > 1 && name[0] == u'T' && name[1].isLetter();
}

// A call of a name the script does not declare: a method of a with object,
// or a function of the host.
class NameCallCode final : public ScriptCode
{
public:
    NameCallCode(const ScriptNode* node, QString name, ScriptCodes arguments)
        : ScriptCode(node), m_name(std::move(name)), m_arguments(std::move(arguments)) {}
    // The arguments are evaluated once, before any lookup. Innermost with objects come first, then
    // the host's functions, then the one-argument type cast. Only then does the run fail.
    QVariant evaluate(Machine& machine, ScriptFrame& frame) const override
    {
        const QVariantList values = evaluateAll(machine, frame, m_arguments);
        for (auto object = machine.withObjects.rbegin(); object != machine.withObjects.rend(); ++object) {
            if (isScriptObject(*object) && machine.host
                && machine.host->hasMember(object->value<ScriptObject>(), m_name))
                return machine.callMethod(*object, m_name, values, node());
        }
        if (machine.host) {
            if (std::optional<QVariant> result = machine.host->callFunction(m_name, values))
                return *result;
        }
        // A type cast: TfrxMemoView(Sender) is Sender, Integer(X) converts.
        if (values.size() == 1 && isTypeCast(m_name))
            return values.front();
        throw ExpressionError(u"Undeclared identifier: '%1'"_s.arg(m_name));
    }

private:
    QString m_name;
    ScriptCodes m_arguments;
};

// What a script may not do: reach files, programs, the system. The script ends.
class RefusedCode final : public ScriptCode
{
public:
    RefusedCode(const ScriptNode* node, QString name) : ScriptCode(node), m_name(std::move(name)) {}
    // evaluate has no return statement and relies on machine.abort not returning.
    QVariant evaluate(Machine& machine, ScriptFrame&) const override
    {
        machine.abort(refusedCallMessage(m_name));
    }

private:
    QString m_name;
};

class MemberCode final : public ScriptCode
{
public:
    MemberCode(const ScriptNode* node, std::unique_ptr<ScriptCode> object)
        : ScriptCode(node), m_object(std::move(object)) {}
    QVariant evaluate(Machine& machine, ScriptFrame& frame) const override
    {
        return machine.member(object(machine, frame), node()->text, node());
    }
    void assign(Machine& machine, ScriptFrame& frame, const QVariant& value) const override
    {
        machine.setMember(object(machine, frame), node()->text, value, node());
    }

private:
    // With no object expression, the innermost with object is used; with none open the run fails.
    QVariant object(Machine& machine, ScriptFrame& frame) const
    {
        if (m_object)
            return m_object->evaluate(machine, frame);
        // Basic's ".Name" inside With.
        if (machine.withObjects.empty())
            throw ExpressionError(u"No object for '.%1'"_s.arg(node()->text));
        return machine.withObjects.back();
    }

    std::unique_ptr<ScriptCode> m_object;
};

class MethodCallCode final : public ScriptCode
{
public:
    MethodCallCode(const ScriptNode* node, std::unique_ptr<ScriptCode> object, QString name, ScriptCodes arguments)
        : ScriptCode(node), m_object(std::move(object)), m_name(std::move(name)), m_arguments(std::move(arguments)) {}
    // The object is evaluated before the arguments. Without an object expression and with no with
    // object open, callMethod receives an invalid QVariant.
    QVariant evaluate(Machine& machine, ScriptFrame& frame) const override
    {
        QVariant object;
        if (m_object)
            object = m_object->evaluate(machine, frame);
        else if (!machine.withObjects.empty())
            object = machine.withObjects.back();
        return machine.callMethod(object, m_name, evaluateAll(machine, frame, m_arguments), node());
    }

private:
    std::unique_ptr<ScriptCode> m_object;
    QString m_name;
    ScriptCodes m_arguments;
};

class IndexCode final : public ScriptCode
{
public:
    IndexCode(const ScriptNode* node, std::unique_ptr<ScriptCode> object, ScriptCodes indexes)
        : ScriptCode(node), m_object(std::move(object)), m_indexes(std::move(indexes)) {}
    QVariant evaluate(Machine& machine, ScriptFrame& frame) const override
    {
        const QVariant object = m_object->evaluate(machine, frame);
        return machine.item(object, evaluateAll(machine, frame, m_indexes), node());
    }
    // Host objects take the item through setItem. Arrays and strings are rebuilt by withItem and
    // assigned back through the object expression. "a[1][2] := v" thus rebuilds a[1], assigns it
    // to a[1], and that rebuilds a and assigns it to a.
    void assign(Machine& machine, ScriptFrame& frame, const QVariant& value) const override
    {
        const QVariant object = m_object->evaluate(machine, frame);
        const QVariantList indexes = evaluateAll(machine, frame, m_indexes);
        if (isScriptObject(object)) {
            machine.requireHost(node()).setItem(object.value<ScriptObject>(), indexes, value);
            return;
        }
        // Arrays and strings are values: the changed one goes back in place.
        m_object->assign(machine, frame, machine.withItem(object, indexes, value, node()));
    }

private:
    std::unique_ptr<ScriptCode> m_object;
    ScriptCodes m_indexes;
};

// C-like assignment, an expression with the assigned value.
class AssignCode final : public ScriptCode
{
public:
    AssignCode(const ScriptNode* node, std::unique_ptr<ScriptCode> target, std::unique_ptr<ScriptCode> value,
               ScriptOperator op)
        : ScriptCode(node), m_target(std::move(target)), m_value(std::move(value)), m_op(op) {}
    // The right side is evaluated before the target is read. For x += 2 with x = 3, binary(Add, 3,
    // 2) is stored and also returned, which lets "a = b = 1" chain.
    QVariant evaluate(Machine& machine, ScriptFrame& frame) const override
    {
        QVariant value = m_value->evaluate(machine, frame);
        if (m_op != O::None)
            value = machine.binary(m_op, m_target->evaluate(machine, frame), value, node());
        m_target->assign(machine, frame, value);
        return value;
    }

private:
    std::unique_ptr<ScriptCode> m_target;
    std::unique_ptr<ScriptCode> m_value;
    ScriptOperator m_op;
};

// Exception.Create('text') and its kin, for raise.
class ExceptionCode final : public ScriptCode
{
public:
    ExceptionCode(const ScriptNode* node, QString className, ScriptCodes arguments)
        : ScriptCode(node), m_className(std::move(className)), m_arguments(std::move(arguments)) {}
    // Only the first argument is evaluated, as the message; the class name is the one written in
    // the script.
    QVariant evaluate(Machine& machine, ScriptFrame& frame) const override
    {
        ScriptExceptionValue value;
        value.className = m_className;
        if (!m_arguments.empty())
            value.message = machine.toString(m_arguments[0]->evaluate(machine, frame));
        return QVariant::fromValue(value);
    }

private:
    QString m_className;
    ScriptCodes m_arguments;
};

class FailingCode final : public ScriptCode
{
public:
    FailingCode(const ScriptNode* node, QString message) : ScriptCode(node), m_message(std::move(message)) {}
    // The expression compiles, and the error comes only if it runs, so code that is never reached
    // does not stop compilation.
    QVariant evaluate(Machine&, ScriptFrame&) const override { throw ExpressionError(m_message); }

private:
    QString m_message;
};

// Plain assignment gives None, and AssignCode then stores the right side unchanged.
ScriptOperator binaryOfCompound(ScriptOperator op)
{
    switch (op) {
    case O::AddAssign: return O::Add;
    case O::SubtractAssign: return O::Subtract;
    case O::MultiplyAssign: return O::Multiply;
    case O::DivideAssign: return O::Divide;
    case O::ModuloAssign: return O::Modulo;
    case O::ConcatenateAssign: return O::Concatenate;
    case O::BitwiseAndAssign: return O::BitwiseAnd;
    case O::BitwiseOrAssign: return O::BitwiseOr;
    case O::BitwiseXorAssign: return O::BitwiseXor;
    case O::ShiftLeftAssign: return O::ShiftLeft;
    case O::ShiftRightAssign: return O::ShiftRight;
    default: return O::None;
    }
}

bool isExceptionClassName(const QString& name)
{
    // "Exception" in any case, or E or e followed by an upper-case letter: "EConvertError"
    // qualifies, "Edit" does not.
    return name.compare(u"Exception", Qt::CaseInsensitive) == 0
        || (name.size() > 1 && (name[0] == u'E' || name[0] == u'e') && name[1].isUpper());
}

} // namespace

ScriptCodes ScriptCompiler::arguments(const ScriptNode* call)
{
    ScriptCodes codes;
    // Child 0 is the callee; the arguments follow it.
    for (std::size_t i = 1; i < call->children.size(); ++i)
        codes.push_back(expression(call->children[i]));
    return codes;
}

ScriptValueKind ScriptCompiler::resultKind(const CompiledRoutine& routine)
{
    // Only Pascal declares the type of every result; a function's result
    // slot holds that type's values.
    const ScriptNode* type = routine.node ? routine.node->child(1) : nullptr;
    // Only a Pascal function with a named non-array type gets a kind. Of these, only Integer and
    // Boolean are reported; every other type gives Variant.
    if (m_language != ScriptLanguage::PascalScript || !type || type->kind != K::Type || type->text.compare(u"array", Qt::CaseInsensitive) == 0)
        return ScriptValueKind::Variant;
    QVariant initial;
    const ScriptValueKind kind = kindOfType(type, &initial);
    return kind == ScriptValueKind::Integer || kind == ScriptValueKind::Boolean ? kind : ScriptValueKind::Variant;
}

std::unique_ptr<ScriptCode> ScriptCompiler::constant(const ScriptNode* node, const QVariant& value)
{
    return std::make_unique<ConstantCode>(node, value);
}

// Constants are refused. A routine's name means its result when the code is inside that routine.
// Variables are wrapped for with, except locals of the current routine. In Basic and JScript an
// unknown name outside with declares a new Variant in the current scope. Other names become
// NameCode, assignable at run time only as a with object's member.
std::unique_ptr<ScriptCode> ScriptCompiler::target(const ScriptNode* node)
{
    if (node->kind == K::Identifier) {
        const Found found = find(node->text);
        if (found.symbol && found.symbol->kind == Symbol::Constant)
            fail(node, u"Left side cannot be assigned to"_s);
        // Pascal and Basic functions return what is assigned to their name.
        if (found.symbol && found.symbol->kind == Symbol::Routine) {
            if (const Found result = resultByRoutineName(node->text); result.symbol)
                return variableCode(node, result);
        }
        if (found.symbol && found.symbol->kind == Symbol::Variable) {
            // A local of the current routine is never taken for a with member; globals and outer
            // variables are.
            if (withDepth > 0 && !(found.up == 0 && m_scope->routine))
                return std::make_unique<WithNameCode>(node, variableCode(node, found));
            return variableCode(node, found);
        }
        // Pascal and Basic functions return what is assigned to their name.
        if (const Found result = resultByRoutineName(node->text); result.symbol)
            return variableCode(node, result);
        // Basic and JScript make a variable by assigning to it.
        if (!found.symbol && withDepth == 0
            && (m_language == ScriptLanguage::BasicScript || m_language == ScriptLanguage::JScript)) {
            declareVariable(node->text, ScriptValueKind::Variant, QVariant());
            return variableCode(node, find(node->text));
        }
        if (found.symbol)
            fail(node, u"Left side cannot be assigned to"_s);
        return std::make_unique<NameCode>(node);
    }
    return expression(node);
}

std::unique_ptr<ScriptCode> ScriptCompiler::expression(const ScriptNode* node)
{
    // Running code recurses as deep as the expression is nested.
    if (node->height > maximumExpressionHeight) [[unlikely]]
        fail(node, u"Expression nested too deeply"_s);
    switch (node->kind) {
    case K::Integer:
    case K::Float:
    case K::String:
    case K::Boolean:
        return std::make_unique<ConstantCode>(node, node->value);
    case K::Nil:
    case K::Empty:
        return std::make_unique<ConstantCode>(node, QVariant());
    case K::Reference:
        return std::make_unique<ReferenceCode>(node);
    // A routine's bare name is a call with no arguments. Locals of the current routine are bound
    // directly. Anything else is wrapped in WithNameCode while inside a with statement.
    case K::Identifier: {
        const Found found = find(node->text);
        if (found.symbol && found.symbol->kind == Symbol::Routine)
            return std::make_unique<RoutineCallCode>(node, found.symbol->routine, ScriptCodes(),
                                                     resultKind(*found.symbol->routine));
        if (found.symbol && found.up == 0 && found.symbol->kind != Symbol::Routine && m_scope->routine)
            return variableCode(node, found);
        std::unique_ptr<ScriptCode> outside;
        if (found.symbol)
            outside = variableCode(node, found);
        else if (const ScriptConstant* constant = findScriptConstant(node->text))
            outside = std::make_unique<ConstantCode>(node, constant->value);
        else
            outside = std::make_unique<NameCode>(node);
        if (withDepth > 0)
            return std::make_unique<WithNameCode>(node, std::move(outside));
        return outside;
    }
    case K::Unary: {
        if (node->children.size() != 1)
            fail(node, u"Invalid expression"_s);
        const bool changes = node->op == O::PreIncrement || node->op == O::PreDecrement
            || node->op == O::PostIncrement || node->op == O::PostDecrement;
        return std::make_unique<UnaryCode>(node, changes ? target(node->children[0]) : expression(node->children[0]));
    }
    case K::Binary: {
        if (node->children.size() != 2)
            fail(node, u"Invalid expression"_s);
        const ScriptNode* right = node->children[1];
        // Only a literal set or array on the right is tested member by member; any other right
        // side goes through machine.binary.
        if (node->op == O::In && (right->kind == K::Set || right->kind == K::Array)) {
            ScriptCodes lows, highs;
            for (const ScriptNode* element : right->children) {
                if (element->kind == K::Range && element->children.size() == 2) {
                    lows.push_back(expression(element->children[0]));
                    highs.push_back(expression(element->children[1]));
                } else {
                    lows.push_back(expression(element));
                    highs.push_back(nullptr);
                }
            }
            return std::make_unique<InSetCode>(node, expression(node->children[0]), std::move(lows), std::move(highs));
        }
        std::unique_ptr<ScriptCode> leftCode = expression(node->children[0]);
        std::unique_ptr<ScriptCode> rightCode = expression(right);
        if (IntegerBinaryCode::takes(node->op) && leftCode->staticKind() == ScriptValueKind::Integer
            && rightCode->staticKind() == ScriptValueKind::Integer)
            return std::make_unique<IntegerBinaryCode>(node, std::move(leftCode), std::move(rightCode));
        return std::make_unique<BinaryCode>(node, std::move(leftCode), std::move(rightCode));
    }
    case K::Conditional: {
        if (node->children.size() != 3)
            fail(node, u"Invalid expression"_s);
        ScriptCodes parts;
        for (const ScriptNode* child : node->children)
            parts.push_back(expression(child));
        return std::make_unique<ConditionalCode>(node, std::move(parts));
    }
    case K::Set: {
        ScriptCodes lows, highs;
        for (const ScriptNode* element : node->children) {
            if (element->kind == K::Range && element->children.size() == 2) {
                lows.push_back(expression(element->children[0]));
                highs.push_back(expression(element->children[1]));
            } else {
                lows.push_back(expression(element));
                highs.push_back(nullptr);
            }
        }
        return std::make_unique<SetCode>(node, std::move(lows), std::move(highs));
    }
    case K::Array: {
        ScriptCodes elements;
        for (const ScriptNode* element : node->children)
            elements.push_back(expression(element));
        return std::make_unique<ArrayCode>(node, std::move(elements));
    }
    case K::Member: {
        const ScriptNode* object = node->child(0);
        // A member with no object, Basic's ".Name", takes its object from the innermost with
        // statement when it runs.
        if (!object || object->kind == K::Empty)
            return std::make_unique<MemberCode>(node, nullptr);
        return std::make_unique<MemberCode>(node, expression(object));
    }
    case K::Index: {
        if (node->children.size() < 2)
            fail(node, u"Invalid expression"_s);
        ScriptCodes indexes;
        for (std::size_t i = 1; i < node->children.size(); ++i)
            indexes.push_back(expression(node->children[i]));
        return std::make_unique<IndexCode>(node, expression(node->children[0]), std::move(indexes));
    }
    case K::Assignment: {
        if (node->children.size() != 2)
            fail(node, u"Invalid expression"_s);
        // The target is compiled first. In Basic or JScript, "x = x + 1" with a new x declares x
        // before the right side is compiled, and that side then reads the new variable.
        std::unique_ptr<ScriptCode> place = target(node->children[0]);
        return std::make_unique<AssignCode>(node, std::move(place), expression(node->children[1]),
                                            binaryOfCompound(node->op));
    }
    case K::New:
        // A New expression compiles, but running it fails.
        return std::make_unique<FailingCode>(node, u"A report script cannot create objects"_s);
    case K::Call:
        break;
    default:
        fail(node, u"Unsupported expression at column %1"_s.arg(node->column));
    }

    // Calls
    const ScriptNode* callee = node->children.empty() ? nullptr : node->children[0];
    if (!callee)
        fail(node, u"Invalid expression"_s);
    if (callee->kind == K::Identifier) {
        const QString& name = callee->text;
        const Found found = find(name);
        if (found.symbol && found.symbol->kind == Symbol::Routine) {
            const CompiledRoutine& routine = *found.symbol->routine;
            // Passing more arguments than the routine has parameters is refused when compiling.
            // Passing fewer is accepted here.
            if (routine.node && routine.node->children.size() >= 1
                && node->children.size() - 1 > routine.node->children[0]->children.size())
                fail(node, u"Too many actual parameters"_s);
            return std::make_unique<RoutineCallCode>(node, found.symbol->routine, arguments(node), resultKind(routine));
        }
        // A script routine is found first, so it hides a refused name, a place function or a
        // builtin of the same name.
        if (isRefusedName(name))
            return std::make_unique<RefusedCode>(node, name);
        if (const ScriptPlaceFunction* function = findScriptPlaceFunction(name)) {
            ScriptCodes codes;
            for (std::size_t i = 1; i < node->children.size(); ++i) {
                // Argument positions listed in places are compiled as assignable targets.
                const bool isPlace = std::find(function->places.begin(), function->places.end(), int(i - 1))
                    != function->places.end();
                codes.push_back(isPlace ? target(node->children[i]) : expression(node->children[i]));
            }
            return std::make_unique<PlaceFunctionCode>(node, function, std::move(codes));
        }
        if (const ExpressionFunction* function = m_machine.findFunction(name))
            return std::make_unique<BuiltinCallCode>(node, function, arguments(node));
        return std::make_unique<NameCallCode>(node, name, arguments(node));
    }
    if (callee->kind == K::Member) {
        const ScriptNode* object = callee->child(0);
        const QString& name = callee->text;
        if (isRefusedName(name))
            return std::make_unique<RefusedCode>(node, name);
        // X.Create on a name the script does not declare becomes a refusal, an exception value for
        // raise, or an error when run. A declared X makes this an ordinary method call.
        if (object && object->kind == K::Identifier && name.compare(u"Create", Qt::CaseInsensitive) == 0
            && !find(object->text).symbol) {
            if (isRefusedName(object->text))
                return std::make_unique<RefusedCode>(node, object->text);
            if (isExceptionClassName(object->text))
                return std::make_unique<ExceptionCode>(node, object->text, arguments(node));
            return std::make_unique<FailingCode>(node, u"A report script cannot create objects"_s);
        }
        std::unique_ptr<ScriptCode> objectCode = object && object->kind != K::Empty ? expression(object) : nullptr;
        return std::make_unique<MethodCallCode>(node, std::move(objectCode), name, arguments(node));
    }
    fail(node, u"Unsupported call at column %1"_s.arg(node->column));
}
