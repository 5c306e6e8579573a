/*
 * Turns the declarations of a parsed script into slots and compiled routines, and its top-level
 * statements into one sequence for the main block. The constructor seeds the global scope from the
 * globals and routines the program already holds. compileProgram declares names before any code is
 * compiled, then compiles each routine. compileRoutine pushes a Scope chained to the enclosing
 * one, declares parameters, result, locals and nested routines, compiles the body, and then
 * compiles the nested routines while that scope is still alive. Each variable read is bound here
 * to one VariableCode form, chosen from the scope distance and whether the name is a by-reference
 * parameter. Constants and array bounds are evaluated during compilation against the global frame.
 */
#include "reportpack/script/scriptcompiler_p.h"

#include "reportpack/script/expressionevaluator_p.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using K = ScriptNodeKind;

// Arrays larger than this are refused: a template must not make a run
// allocate gigabytes.
constexpr qint64 maximumArrayLength = 1'000'000;

// A null child and an Empty node count the same, so optional parts such as a type, a default value
// or a body need one test.
bool isEmpty(const ScriptNode* node)
{
    return !node || node->kind == K::Empty;
}

// Matches the name exactly, so callers pass it lower-cased. Any name not in the table, such as a
// class name, gives Variant.
ScriptValueKind kindOfTypeName(const QString& lower)
{
    // A function-local static, built once on first use; the language makes that initialisation
    // happen only once even across threads.
    static const QHash<QString, ScriptValueKind> kinds = [] {
        QHash<QString, ScriptValueKind> table;
        for (const char* name : {"integer", "byte", "word", "longint", "longword", "cardinal", "shortint",
                                 "smallint", "int64", "int", "long", "short", "uint", "dword", "nativeint"})
            table.insert(QString::fromLatin1(name), ScriptValueKind::Integer);
        for (const char* name : {"real", "double", "extended", "single", "currency", "float", "comp", "real48"})
            table.insert(QString::fromLatin1(name), ScriptValueKind::Float);
        for (const char* name : {"string", "ansistring", "widestring", "char", "widechar", "ansichar",
                                 "shortstring", "unicodestring", "pchar"})
            table.insert(QString::fromLatin1(name), ScriptValueKind::String);
        for (const char* name : {"boolean", "bool", "wordbool", "longbool", "bytebool"})
            table.insert(QString::fromLatin1(name), ScriptValueKind::Boolean);
        return table;
    }();
    return kinds.value(lower, ScriptValueKind::Variant);
}

// Integers start as qint64 so that heldInteger and the LongLong checks in VariableCode hit their
// fast paths from the first read. Variant starts as an invalid QVariant.
QVariant initialValue(ScriptValueKind kind)
{
    switch (kind) {
    case ScriptValueKind::Integer: return qint64(0);
    case ScriptValueKind::Float: return 0.0;
    case ScriptValueKind::String: return QString(u""_s);
    case ScriptValueKind::Boolean: return false;
    case ScriptValueKind::Array: return QVariant::fromValue(ScriptArray());
    case ScriptValueKind::Variant: break;
    }
    return {};
}

// The metatype a slot of this kind holds. assign stores a value without conversion when its typeId
// equals this. Array and Variant have no single id and give UnknownType.
int kindTypeId(ScriptValueKind kind)
{
    switch (kind) {
    case ScriptValueKind::Integer: return QMetaType::LongLong;
    case ScriptValueKind::Float: return QMetaType::Double;
    case ScriptValueKind::String: return QMetaType::QString;
    case ScriptValueKind::Boolean: return QMetaType::Bool;
    case ScriptValueKind::Array:
    case ScriptValueKind::Variant: break;
    }
    return QMetaType::UnknownType;
}

// Where a variable lives: decided when compiling, so that reading one is a
// single step.
enum class VariablePlace { Global, Local, Outer, Reference };

// Reads a routine's variable of a frame up levels above.
template <VariablePlace Place>
class VariableCode final : public ScriptCode
{
public:
    // up is the number of outer links to follow from the running frame. Global and Local ignore
    // it.
    VariableCode(const ScriptNode* node, int up, int slot, ScriptValueKind kind)
        : ScriptCode(node), m_up(up), m_slot(slot), m_kind(kind) {}

    QVariant evaluate(ExpressionEvaluatorPrivate& machine, ScriptFrame& frame) const override
    {
        return *place(machine, frame);
    }
    ScriptValueKind staticKind() const override
    {
        // A by-reference parameter may name a variable of any kind.
        return Place == VariablePlace::Reference ? ScriptValueKind::Variant : m_kind;
    }
    // When the slot already holds an integer it is read in place, with no QVariant copy; otherwise
    // machine.toInteger converts it.
    qint64 evaluateInteger(ExpressionEvaluatorPrivate& machine, ScriptFrame& frame) const override
    {
        const QVariant* slot = place(machine, frame);
        qint64 integer = 0;
        return heldInteger(*slot, integer) ? integer : machine.toInteger(*slot);
    }
    // Variant slots take anything. A typed slot keeps the value unchanged when its metatype
    // matches, and converts it otherwise. For example, a double assigned to an Integer variable is
    // stored as machine.toInteger of that double.
    void assign(ExpressionEvaluatorPrivate& machine, ScriptFrame& frame, const QVariant& value) const override
    {
        QVariant* slot = place(machine, frame);
        if (m_kind == ScriptValueKind::Variant || value.typeId() == kindTypeId(m_kind))
            *slot = value;
        else
            *slot = coerceScriptValue(machine, m_kind, value);
    }
    // When the slot already holds a LongLong and may hold integers, the number is written into the
    // existing variant. Any other case, such as a Variant slot holding a string, builds a QVariant
    // and goes through assign.
    void assignInteger(ExpressionEvaluatorPrivate& machine, ScriptFrame& frame, qint64 value) const override
    {
        QVariant* slot = place(machine, frame);
        if (slot->typeId() == QMetaType::LongLong && (m_kind == ScriptValueKind::Integer || m_kind == ScriptValueKind::Variant))
            *mutableHeld<qint64>(*slot) = value;
        else
            assign(machine, frame, QVariant(value));
    }
    // Global always indexes the machine's global frame, whatever frame is passed. Outer follows
    // m_up outer links; m_up is the scope distance that find computed, so run-time frames must be
    // linked as the scopes were nested. Reference returns the pointer stored for a var parameter,
    // so writes land in the caller's variable.
    QVariant* place(ExpressionEvaluatorPrivate& machine, ScriptFrame& frame) const override
    {
        if constexpr (Place == VariablePlace::Global)
            return machine.globalFrame.values + m_slot;
        if constexpr (Place == VariablePlace::Local)
            return frame.values + m_slot;
        ScriptFrame* f = &frame;
        for (int i = 0; i < m_up; ++i)
            f = f->outer;
        return Place == VariablePlace::Reference ? f->references[m_slot] : f->values + m_slot;
    }

private:
    int m_up;
    int m_slot;
    ScriptValueKind m_kind;
};

// Runs statements of the main block in order.
class SequenceStatement final : public ScriptStatement
{
public:
    SequenceStatement(const ScriptNode* node, ScriptStatements statements)
        : ScriptStatement(node), m_statements(std::move(statements)) {}

    // Only Exit stops the sequence early; any other flow a statement returns lets the next one
    // run.
    ScriptFlow execute(ExpressionEvaluatorPrivate& machine, ScriptFrame& frame) const override
    {
        for (const auto& statement : m_statements) {
            machine.step(statement->node());
            if (statement->execute(machine, frame) == ScriptFlow::Exit)
                return ScriptFlow::Exit;
        }
        return ScriptFlow::Normal;
    }

private:
    ScriptStatements m_statements;
};

} // namespace

// The default for code that names no place, such as a constant or a call result; the error is
// raised when the assignment runs.
void ScriptCode::assign(ExpressionEvaluatorPrivate&, ScriptFrame&, const QVariant&) const
{
    throw ExpressionError(u"Left side cannot be assigned to"_s);
}

qint64 ScriptCode::evaluateInteger(ExpressionEvaluatorPrivate& machine, ScriptFrame& frame) const
{
    const QVariant value = evaluate(machine, frame);
    qint64 integer = 0;
    return heldInteger(value, integer) ? integer : machine.toInteger(value);
}

// A held Bool is read straight from constData, skipping the general toBool conversion.
bool ScriptCode::evaluateBoolean(ExpressionEvaluatorPrivate& machine, ScriptFrame& frame) const
{
    const QVariant value = evaluate(machine, frame);
    if (value.typeId() == QMetaType::Bool)
        return *static_cast<const bool*>(value.constData());
    return machine.toBool(value);
}

// Existing globals are entered with their slot and kind, then top-level routines. QHash::insert
// replaces a key, so a routine hides a global variable of the same lower-cased name.
ScriptCompiler::ScriptCompiler(ExpressionEvaluatorPrivate& machine, ScriptProgram& program)
    : m_machine(machine), m_program(program), m_language(machine.language)
{
    for (auto it = program.globalsByName.cbegin(); it != program.globalsByName.cend(); ++it) {
        Symbol symbol;
        symbol.slot = it.value();
        symbol.valueKind = program.globalSlots[static_cast<size_t>(it.value())].kind;
        m_globals.symbols.insert(it.key(), symbol);
    }
    for (auto it = program.routinesByName.cbegin(); it != program.routinesByName.cend(); ++it) {
        Symbol symbol;
        symbol.kind = Symbol::Routine;
        symbol.routine = it.value();
        m_globals.symbols.insert(it.key(), symbol);
    }
}

// Always throws, so compilation stops at the first error. Callers rely on it never returning.
void ScriptCompiler::fail(const ScriptNode* node, const QString& message)
{
    throw ScriptCompileError{message, node};
}

// Lower-cases the name and searches from the current scope outwards, so inner declarations hide
// outer ones. up is the difference in levels: a global (level 0) found while compiling a level-2
// routine gives up 2. When nothing matches, symbol is null.
ScriptCompiler::Found ScriptCompiler::find(const QString& name) const
{
    const QString key = name.toLower();
    for (const Scope* scope = m_scope; scope; scope = scope->outer) {
        const auto found = scope->symbols.constFind(key);
        if (found != scope->symbols.constEnd())
            return {&*found, m_scope->level - scope->level};
    }
    return {};
}

// Searches only routine scopes, stopping at the globals. It returns the hidden result symbol of
// the nearest enclosing routine with that name that has a result. Inside Inner, nested in function
// Outer, "Outer := 5" finds Outer's result with up 1.
ScriptCompiler::Found ScriptCompiler::resultByRoutineName(const QString& name) const
{
    for (const Scope* scope = m_scope; scope && scope->routine; scope = scope->outer) {
        if (scope->routine->resultSlot >= 0 && scope->routine->name.compare(name, Qt::CaseInsensitive) == 0) {
            const auto found = scope->symbols.constFind(u"\u0001result"_s);
            if (found != scope->symbols.constEnd())
                return {&*found, m_scope->level - scope->level};
        }
    }
    return {};
}

// Declaring again a name that is already a variable or constant in the same scope returns the old
// slot. The second declaration's kind and initial value are then ignored.
int ScriptCompiler::declareVariable(const QString& name, ScriptValueKind kind, const QVariant& initial,
                                    Symbol::Kind symbolKind)
{
    Symbol symbol;
    symbol.kind = symbolKind;
    symbol.valueKind = kind;
    const QString key = name.toLower();
    if (!m_scope->routine) {
        if (const auto known = m_globals.symbols.constFind(key);
            known != m_globals.symbols.constEnd() && known->kind != Symbol::Routine)
            return known->slot;
        symbol.slot = static_cast<int>(m_program.globals.size());
        m_program.globalSlots.push_back({kind, initial});
        m_program.globals.push_back(initial);
        m_program.globalsByName.insert(key, symbol.slot);
        // push_back may move the globals vector, so the global frame's pointer is reset after each
        // append; Global reads go through it.
        m_machine.globalFrame.values = m_program.globals.data();
    } else {
        CompiledRoutine& routine = *m_scope->routine;
        if (const auto known = m_scope->symbols.constFind(key);
            known != m_scope->symbols.constEnd() && known->kind != Symbol::Routine)
            return known->slot;
        // Locals are numbered in declaration order. compileRoutine declares parameters first and
        // the result next, so these take the lowest slots.
        symbol.slot = static_cast<int>(routine.locals.size());
        routine.locals.push_back({kind, initial});
    }
    m_scope->symbols.insert(key, symbol);
    return symbol.slot;
}

// Level minus up is the level of the scope holding the symbol. Zero means the globals, which use
// the Global form at any depth: at level 2 with up 2 that gives Global. Otherwise a var parameter
// becomes Reference, up 0 becomes Local, and anything else becomes Outer.
std::unique_ptr<ScriptCode> ScriptCompiler::variableCode(const ScriptNode* node, const Found& found)
{
    const int slot = found.symbol->slot;
    const ScriptValueKind kind = found.symbol->valueKind;
    if (m_scope->level - found.up == 0)
        return std::make_unique<VariableCode<VariablePlace::Global>>(node, 0, slot, kind);
    if (found.symbol->byReference)
        return std::make_unique<VariableCode<VariablePlace::Reference>>(node, found.up, slot, kind);
    if (found.up == 0)
        return std::make_unique<VariableCode<VariablePlace::Local>>(node, 0, slot, kind);
    return std::make_unique<VariableCode<VariablePlace::Outer>>(node, found.up, slot, kind);
}

// Arrays nest from the last bound outwards, so the first bound is the outer dimension. For Pascal
// "array[1..3, 0..1] of Integer", the inner array has low 0 and two integer zeros. The outer array
// has low 1 and three copies of that inner array. Only the element type's initial value is kept,
// not its kind.
ScriptValueKind ScriptCompiler::kindOfType(const ScriptNode* type, QVariant* initial)
{
    if (isEmpty(type) || type->kind != K::Type) {
        *initial = QVariant();
        return ScriptValueKind::Variant;
    }
    const QString name = type->text.toLower();
    if (name != u"array") {
        const ScriptValueKind kind = kindOfTypeName(name);
        *initial = initialValue(kind);
        return kind;
    }
    // array[bounds, ...] of element: the bounds are constants; none makes a
    // dynamic array, which SetLength sizes.
    std::vector<const ScriptNode*> bounds;
    const ScriptNode* element = nullptr;
    for (const ScriptNode* child : type->children) {
        if (child->kind == K::Type)
            element = child;
        else
            bounds.push_back(child);
    }
    QVariant elementInitial;
    if (element)
        kindOfType(element, &elementInitial);
    const bool pascal = m_language == ScriptLanguage::PascalScript;
    const bool basic = m_language == ScriptLanguage::BasicScript;
    // Each bound is compiled and run at once against the global frame. An ExpressionError becomes
    // a compile error at that bound; a ScriptCompileError from compiling it passes through
    // unchanged.
    auto constant = [&](const ScriptNode* node) {
        try {
            std::unique_ptr<ScriptCode> code = expression(node);
            return m_machine.toInteger(code->evaluate(m_machine, m_machine.globalFrame));
        } catch (const ExpressionError&) {
            fail(node, u"Constant expression expected"_s);
        }
    };
    QVariant value = elementInitial;
    qint64 elements = 1;
    for (auto bound = bounds.rbegin(); bound != bounds.rend(); ++bound) {
        ScriptArray array;
        qint64 length = 0;
        // length is high minus low plus one: 1..3 gives 3, 5..4 gives 0, and 5..3 gives -1, which
        // is refused.
        if ((*bound)->kind == K::Range && (*bound)->children.size() == 2) {
            array.low = constant((*bound)->children[0]);
            length = constant((*bound)->children[1]) - array.low + 1;
        } else {
            // Basic's Dim a(5) holds 0..5, C's a[5] holds 0..4.
            length = constant(*bound) + (basic ? 1 : 0);
            array.low = pascal ? 1 : 0;
        }
        // A zero length counts as 1 so the product keeps growing; negative lengths are caught by
        // the test below. [1..1000, 1..1001] reaches 1,001,000 and fails.
        elements *= std::max<qint64>(length, 1);
        if (length < 0 || length > maximumArrayLength || elements > maximumArrayLength)
            fail(*bound, u"Array too large or of negative size"_s);
        // Every item is a copy of the inner array or of the element's initial value.
        array.items = QVariantList(static_cast<qsizetype>(length), value);
        value = QVariant::fromValue(array);
    }
    *initial = bounds.empty() ? QVariant::fromValue(ScriptArray()) : value;
    return ScriptValueKind::Array;
}

// Registers routine names before any body is compiled, so calls may come before the routine's
// text. A name already bound to a routine in this scope reuses that routine; otherwise a new one,
// owned by m_program.routines, replaces whatever the name meant. The node with a non-empty body
// wins. A forward declaration followed by the full one ends up with the full one, and a later
// forward declaration does not displace a body.
void ScriptCompiler::declareRoutines(const std::vector<const ScriptNode*>& declarations, Scope& scope, int level)
{
    for (const ScriptNode* node : declarations) {
        if (node->kind != K::Routine)
            continue;
        if (node->text.isEmpty())
            fail(node, u"Function values are not supported"_s);
        const QString key = node->text.toLower();
        // operator[] inserts a default Variable symbol when the key is new, which the test below
        // then turns into a routine.
        Symbol& symbol = scope.symbols[key];
        if (symbol.kind != Symbol::Routine || !symbol.routine) {
            m_program.routines.push_back(std::make_unique<CompiledRoutine>());
            symbol = Symbol();
            symbol.kind = Symbol::Routine;
            symbol.routine = m_program.routines.back().get();
            symbol.routine->name = node->text;
            symbol.routine->level = level;
            if (level == 1)
                m_program.routinesByName.insert(key, symbol.routine);
        }
        // A forward declaration is followed by the one with the body.
        if (!symbol.routine->node || !isEmpty(node->children.back()))
            symbol.routine->node = node;
    }
}

// Routines are declared one level deeper than the current scope. Variables and constants are
// declared in order, so a constant or an array bound may use constants declared earlier. A
// constant's value is computed now and, unless its kind is Variant or Array, converted to that
// kind.
void ScriptCompiler::declareNames(const std::vector<const ScriptNode*>& declarations)
{
    declareRoutines(declarations, *m_scope, m_scope->level + 1);
    for (const ScriptNode* node : declarations) {
        if (node->kind == K::VariableDeclaration) {
            QVariant initial;
            const ScriptValueKind kind = kindOfType(node->child(0), &initial);
            declareVariable(node->text, kind, initial);
        } else if (node->kind == K::ConstantDeclaration) {
            QVariant initial;
            const ScriptValueKind kind = kindOfType(node->child(0), &initial);
            const int slot = declareVariable(node->text, kind, initial, Symbol::Constant);
            // Constants are known before any code runs.
            const ScriptNode* valueNode = node->child(1);
            QVariant value;
            try {
                std::unique_ptr<ScriptCode> code = expression(valueNode);
                value = code->evaluate(m_machine, m_machine.globalFrame);
                if (kind != ScriptValueKind::Variant && kind != ScriptValueKind::Array)
                    value = coerceScriptValue(m_machine, kind, value);
            } catch (const ExpressionError& e) {
                fail(valueNode, e.message());
            }
            // A routine's constant becomes the initial value of its local slot. A global one is
            // written both to the live global and to the slot's initial value.
            if (m_scope->routine)
                m_scope->routine->locals[static_cast<size_t>(slot)].initial = value;
            else
                m_program.globals[static_cast<size_t>(slot)] = m_program.globalSlots[static_cast<size_t>(slot)].initial = value;
        }
    }
}

// Does nothing for a routine compiled already or one with fewer than three children. Children are
// parameters, result type, local declarations, and the body last. The routine's Scope lives on
// this stack frame, so nested routines are compiled at the end, before it goes away.
void ScriptCompiler::compileRoutine(CompiledRoutine& routine)
{
    const ScriptNode* node = routine.node;
    if (routine.body || node->children.size() < 3)
        return;
    Scope scope;
    scope.outer = m_scope;
    scope.routine = &routine;
    scope.level = routine.level;
    Scope* saved = m_scope;
    m_scope = &scope;
    // The destructor puts m_scope back even when fail throws, so the compiler never keeps a
    // pointer to this stack-local scope.
    struct Restore {
        Scope*& current;
        Scope* saved;
        ~Restore() { current = saved; }
    } restore{m_scope, saved};

    // Parameters are declared as variables of the routine's scope; the symbol's byReference flag
    // is set after declareVariable has inserted it. Default values are compiled in the routine's
    // scope.
    for (const ScriptNode* parameter : node->children[0]->children) {
        if (scope.symbols.contains(parameter->text.toLower()))
            fail(parameter, u"Identifier redeclared: '%1'"_s.arg(parameter->text));
        QVariant initial;
        const ScriptValueKind kind = kindOfType(parameter->child(0), &initial);
        const bool byReference = parameter->hasFlag(ScriptNode::ByReference) || parameter->hasFlag(ScriptNode::OutParameter);
        const int slot = declareVariable(parameter->text, kind, initial);
        scope.symbols[parameter->text.toLower()].byReference = byReference;
        ScriptParameter compiled;
        compiled.slot = slot;
        compiled.byReference = byReference;
        compiled.kind = kind;
        if (!isEmpty(parameter->child(1)))
            compiled.defaultValue = expression(parameter->child(1));
        routine.hasReferences = routine.hasReferences || byReference;
        routine.parameters.push_back(std::move(compiled));
    }
    const ScriptNode* resultType = node->children[1];
    // Pascal procedures have no result; Basic writes Sub and Function alike.
    if (m_language != ScriptLanguage::PascalScript || !isEmpty(resultType)) {
        QVariant initial;
        const ScriptValueKind kind = kindOfType(resultType, &initial);
        // Pascal also gets "result" as a second key for the same slot, so "Result :=" and "Name
        // :=" write the same place.
        routine.resultSlot = declareVariable(u"\u0001result"_s, kind, initial);
        if (m_language == ScriptLanguage::PascalScript)
            scope.symbols.insert(u"result"_s, scope.symbols.value(u"\u0001result"_s));
    }
    // The local declarations lie between the result type and the body.
    std::vector<const ScriptNode*> locals(node->children.begin() + 2, node->children.end() - 1);
    const ScriptNode* body = node->children.back();
    // Functions declared inside the body (JScript) are known in all of it.
    for (const ScriptNode* statement : body->children) {
        if (statement->kind == K::Routine)
            locals.push_back(statement);
    }
    declareNames(locals);
    // The body is compiled as if outside any with or loop, so break, continue and with-member
    // lookup do not reach across the routine boundary. The old depths are restored afterwards.
    const int savedWith = withDepth;
    const int savedLoop = loopDepth;
    withDepth = 0;
    loopDepth = 0;
    routine.body = block(body);
    withDepth = savedWith;
    loopDepth = savedLoop;
    // Only routines declared in this scope one level deeper are compiled here; each one chains its
    // own scope to this one.
    for (const auto& [key, symbol] : scope.symbols.asKeyValueRange()) {
        if (symbol.kind == Symbol::Routine && symbol.routine->level == routine.level + 1)
            compileRoutine(*symbol.routine);
    }
}

// Every routine in the global scope is compiled, including those seeded by the constructor;
// compileRoutine skips any already compiled. Declarations are not statements of the main block.
void ScriptCompiler::compileProgram(const ScriptNode* root)
{
    declareNames(root->children);
    for (const auto& [key, symbol] : m_globals.symbols.asKeyValueRange()) {
        if (symbol.kind == Symbol::Routine)
            compileRoutine(*symbol.routine);
    }
    ScriptStatements main;
    for (const ScriptNode* child : root->children) {
        switch (child->kind) {
        case K::Routine:
        case K::Uses:
        case K::Directive:
        case K::ConstantDeclaration:
        case K::Empty:
            break;
        // A Pascal declaration without an initial value already got it from declareNames, so it
        // adds no statement.
        case K::VariableDeclaration:
            // Pascal declares before the main block; the others in order.
            if (m_language != ScriptLanguage::PascalScript || !isEmpty(child->child(1)))
                main.push_back(statement(child));
            break;
        default:
            main.push_back(statement(child));
            break;
        }
    }
    m_program.main = std::make_unique<SequenceStatement>(root, std::move(main));
}

// Called outside routine compilation, names resolve among the globals. The code is meant to run in
// the global frame.
std::unique_ptr<ScriptCode> ScriptCompiler::compileGlobalExpression(const ScriptNode* node)
{
    return expression(node);
}

// Written as first > limit - second rather than first + second > limit so the sum cannot overflow.
// With limit 1000, lengths 600 and 500 give 600 > 500, which throws.
void checkTextLength(const ExpressionEvaluatorPrivate& machine, qsizetype first, qsizetype second)
{
    if (first > machine.limits.textLength - second) [[unlikely]]
        throw ExpressionError(u"Text too long: more than %1 characters"_s.arg(machine.limits.textLength));
}

// A value already of the wanted metatype passes unchanged. Boolean is always converted through
// toBool. Array and Variant values are never converted.
QVariant coerceScriptValue(ExpressionEvaluatorPrivate& machine, ScriptValueKind kind, const QVariant& value)
{
    switch (kind) {
    case ScriptValueKind::Integer:
        if (value.typeId() == QMetaType::LongLong)
            return value;
        return machine.toInteger(value);
    case ScriptValueKind::Float:
        if (value.typeId() == QMetaType::Double)
            return value;
        return machine.toDouble(value);
    case ScriptValueKind::String:
        if (value.typeId() == QMetaType::QString)
            return value;
        return machine.toString(value);
    case ScriptValueKind::Boolean:
        return machine.toBool(value);
    case ScriptValueKind::Array:
    case ScriptValueKind::Variant:
        break;
    }
    return value;
}
