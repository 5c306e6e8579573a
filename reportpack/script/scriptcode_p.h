#pragma once

// Not API: the compiled form of a script. The compiler turns the syntax tree
// into objects that run directly: variables are slots of a frame found at
// compile time, calls name their routine, built-in function or host member,
// so that running a script never looks a declared name up.

#include "reportpack/script/scripttree.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class ExpressionEvaluatorPrivate;
struct CompiledRoutine;

// The values a typed variable keeps: assignments convert to them as
// Delphi's variants do.
enum class ScriptValueKind : quint8 { Variant, Integer, Float, String, Boolean, Array };

// The slots of one running routine (or of the globals), with the frame of
// the routine that declares it (static link) for nested routines.
struct ScriptFrame {
    QVariant* values = nullptr;
    // Where each by-reference parameter lives; null for other slots.
    QVariant** references = nullptr;
    ScriptFrame* outer = nullptr;
    int level = 0; // 0: the globals
};

// How a statement ends.
enum class ScriptFlow : quint8 { Normal, Break, Continue, Exit };

class ScriptCode
{
public:
    explicit ScriptCode(const ScriptNode* node) : m_node(node) {}
    virtual ~ScriptCode() = default;
    ScriptCode(const ScriptCode&) = delete;
    ScriptCode& operator=(const ScriptCode&) = delete;

    virtual QVariant evaluate(ExpressionEvaluatorPrivate& machine, ScriptFrame& frame) const = 0;
    // What the value always is, when the compiler knows it: Integer codes
    // give their value without a variant through evaluateInteger, Boolean
    // ones through evaluateBoolean. Loops and counters run on these.
    virtual ScriptValueKind staticKind() const { return ScriptValueKind::Variant; }
    virtual qint64 evaluateInteger(ExpressionEvaluatorPrivate& machine, ScriptFrame& frame) const;
    virtual bool evaluateBoolean(ExpressionEvaluatorPrivate& machine, ScriptFrame& frame) const;
    // Assignment to what the code names; throws where it names no place.
    virtual void assign(ExpressionEvaluatorPrivate& machine, ScriptFrame& frame, const QVariant& value) const;
    virtual void assignInteger(ExpressionEvaluatorPrivate& machine, ScriptFrame& frame, qint64 value) const
    {
        assign(machine, frame, QVariant(value));
    }
    // The value of a constant, without a copy; none for other codes.
    virtual const QVariant* constantValue() const { return nullptr; }
    // The variable itself, for a var parameter; null when the code names no
    // variable (the call then copies the value in and out).
    virtual QVariant* place(ExpressionEvaluatorPrivate&, ScriptFrame&) const { return nullptr; }
    const ScriptNode* node() const { return m_node; }

private:
    const ScriptNode* m_node;
};

class ScriptStatement
{
public:
    explicit ScriptStatement(const ScriptNode* node) : m_node(node) {}
    virtual ~ScriptStatement() = default;
    ScriptStatement(const ScriptStatement&) = delete;
    ScriptStatement& operator=(const ScriptStatement&) = delete;

    virtual ScriptFlow execute(ExpressionEvaluatorPrivate& machine, ScriptFrame& frame) const = 0;
    const ScriptNode* node() const { return m_node; }

private:
    const ScriptNode* m_node;
};

using ScriptCodes = std::vector<std::unique_ptr<ScriptCode>>;
using ScriptStatements = std::vector<std::unique_ptr<ScriptStatement>>;

// A slot's kind and the value a routine call starts it with.
struct ScriptSlot {
    ScriptValueKind kind = ScriptValueKind::Variant;
    QVariant initial;
};

struct ScriptParameter {
    int slot = 0;
    bool byReference = false;
    ScriptValueKind kind = ScriptValueKind::Variant;
    std::unique_ptr<ScriptCode> defaultValue; // none: required
};

// A procedure or function of the script.
struct CompiledRoutine {
    QString name;
    const ScriptNode* node = nullptr;
    int level = 1; // 1 for routines of the program, +1 per nesting
    std::vector<ScriptSlot> locals;
    std::vector<ScriptParameter> parameters;
    int resultSlot = -1; // functions only
    bool hasReferences = false;
    std::unique_ptr<ScriptStatement> body; // none until compiled, or for a forward declaration
};

// A whole compiled script: its tree (the code points into it), the global
// slots, its routines and the statements of the main block.
struct ScriptProgram {
    std::unique_ptr<ScriptTree> tree;
    std::vector<ScriptSlot> globalSlots;
    std::vector<QVariant> globals;
    std::vector<std::unique_ptr<CompiledRoutine>> routines;
    // The routines of the program by lower-case name (nested ones are not here).
    QHash<QString, CompiledRoutine*> routinesByName;
    // Global names by lower-case name: slot index.
    QHash<QString, int> globalsByName;
    std::unique_ptr<ScriptStatement> main;
};

// The integer a variant holds, when it holds exactly one.
inline bool heldInteger(const QVariant& value, qint64& integer)
{
    if (value.typeId() != QMetaType::LongLong)
        return false;
    integer = *static_cast<const qint64*>(value.constData());
    return true;
}

// Throws ExpressionError when joining texts of these lengths would pass the
// limit of the machine (ScriptLimits::textLength).
void checkTextLength(const ExpressionEvaluatorPrivate& machine, qsizetype first, qsizetype second);

// Operators on two integers; false where the variant rules decide
// (overflow, division by zero or by -1, another operator).
inline bool integerArithmetic(ScriptOperator op, qint64 x, qint64 y, qint64& result)
{
    switch (op) {
    case ScriptOperator::Add: return !__builtin_add_overflow(x, y, &result);
    case ScriptOperator::Subtract: return !__builtin_sub_overflow(x, y, &result);
    case ScriptOperator::Multiply: return !__builtin_mul_overflow(x, y, &result);
    case ScriptOperator::IntegerDivide:
    case ScriptOperator::Modulo:
        if (y == 0 || y == -1)
            return false;
        result = op == ScriptOperator::Modulo ? x % y : x / y;
        return true;
    default:
        return false;
    }
}
inline bool integerComparison(ScriptOperator op, qint64 x, qint64 y, bool& result)
{
    switch (op) {
    case ScriptOperator::Equal: result = x == y; return true;
    case ScriptOperator::NotEqual: result = x != y; return true;
    case ScriptOperator::Less: result = x < y; return true;
    case ScriptOperator::LessOrEqual: result = x <= y; return true;
    case ScriptOperator::Greater: result = x > y; return true;
    case ScriptOperator::GreaterOrEqual: result = x >= y; return true;
    default: return false;
    }
}

// The value of type T that a variant holds, to change in place. A variant
// keeps integers and texts in its own storage, never shared with another
// variant, so that no detach is needed. The caller has checked the type.
template <class T>
T* mutableHeld(QVariant& value)
{
    static_assert(QVariant::Private::CanUseInternalSpace<T>);
    return static_cast<T*>(const_cast<void*>(value.constData()));
}

// Converts a value to what a slot of the kind keeps.
QVariant coerceScriptValue(ExpressionEvaluatorPrivate& machine, ScriptValueKind kind, const QVariant& value);
