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
    // Assignment to what the code names; throws where it names no place.
    virtual void assign(ExpressionEvaluatorPrivate& machine, ScriptFrame& frame, const QVariant& value) const;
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

// Converts a value to what a slot of the kind keeps.
QVariant coerceScriptValue(ExpressionEvaluatorPrivate& machine, ScriptValueKind kind, const QVariant& value);
