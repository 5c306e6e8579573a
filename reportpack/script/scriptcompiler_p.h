#pragma once

// Not API: turns syntax trees into the compiled form of scriptcode_p.h.
// Expressions are compiled in scriptexpressions.cpp, statements in
// scriptstatements.cpp, declarations and routines in scriptcompiler.cpp.

#include "reportpack/script/scriptcode_p.h"
#include "reportpack/script/scriptlanguage.h"

#include <QHash>
#include <QString>

class ExpressionEvaluatorPrivate;

// A script that cannot be compiled (an assignment to a constant, a call
// with too many arguments); it names the node where it was found.
struct ScriptCompileError {
    QString message;
    const ScriptNode* node = nullptr;
};

class ScriptCompiler
{
public:
    // Compiles into program: its globals and routines. Throws ScriptCompileError.
    ScriptCompiler(ExpressionEvaluatorPrivate& machine, ScriptProgram& program);

    // Declares and compiles a whole program (the tree's root) and its main block.
    void compileProgram(const ScriptNode* root);
    // An expression run in the frame of the globals.
    std::unique_ptr<ScriptCode> compileGlobalExpression(const ScriptNode* node);

    // What a name stands for in a scope.
    struct Symbol {
        enum Kind { Variable, Constant, Routine } kind = Variable;
        int slot = 0;
        bool byReference = false;
        ScriptValueKind valueKind = ScriptValueKind::Variant;
        CompiledRoutine* routine = nullptr;
    };
    struct Scope {
        Scope* outer = nullptr;
        CompiledRoutine* routine = nullptr; // none for the globals
        int level = 0;
        QHash<QString, Symbol> symbols;
    };

    // Expressions (scriptexpressions.cpp)
    std::unique_ptr<ScriptCode> expression(const ScriptNode* node);
    ScriptCodes arguments(const ScriptNode* call);
    std::unique_ptr<ScriptCode> constant(const ScriptNode* node, const QVariant& value);
    // What a call of the routine gives, when its declaration says.
    ScriptValueKind resultKind(const CompiledRoutine& routine);
    // A place that is assigned to (target of :=, var argument, loop variable).
    std::unique_ptr<ScriptCode> target(const ScriptNode* node);

    // Statements (scriptstatements.cpp)
    std::unique_ptr<ScriptStatement> statement(const ScriptNode* node);
    std::unique_ptr<ScriptStatement> block(const ScriptNode* node);

    // Names (scriptcompiler.cpp)
    struct Found {
        const Symbol* symbol = nullptr;
        int up = 0; // scopes above the current one
    };
    Found find(const QString& name) const;
    // Declares a variable in the current scope (the routine's, or the globals');
    // returns its slot.
    int declareVariable(const QString& name, ScriptValueKind kind, const QVariant& initial,
                        Symbol::Kind symbolKind = Symbol::Variable);
    std::unique_ptr<ScriptCode> variableCode(const ScriptNode* node, const Found& found);
    // A value kind and starting value from a Type node (or Empty: a variant).
    ScriptValueKind kindOfType(const ScriptNode* type, QVariant* initial);
    // The routine a Pascal or Basic function body assigns its result to by name.
    Found resultByRoutineName(const QString& name) const;

    ScriptLanguage language() const { return m_language; }
    ExpressionEvaluatorPrivate& machine() { return m_machine; }
    Scope& scope() { return *m_scope; }
    // Inside a with statement: names may be members of its objects.
    int withDepth = 0;
    // Inside a loop or switch: break and continue have a target.
    int loopDepth = 0;

    [[noreturn]] static void fail(const ScriptNode* node, const QString& message);

private:
    void declareRoutines(const std::vector<const ScriptNode*>& declarations, Scope& scope, int level);
    void compileRoutine(CompiledRoutine& routine);
    // Routines, variables and constants among the children, before their use.
    void declareNames(const std::vector<const ScriptNode*>& declarations);

    ExpressionEvaluatorPrivate& m_machine;
    ScriptProgram& m_program;
    ScriptLanguage m_language;
    Scope m_globals;
    Scope* m_scope = &m_globals;
};
