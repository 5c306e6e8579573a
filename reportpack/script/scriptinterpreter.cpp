/*
 * Runs a loaded script's entry points on the evaluator's private state d. load parses and compiles
 * the text into a fresh program and global frame. runMainBlock and call then run compiled code
 * through d->runEntry. Any ExpressionError or allocation failure that escapes is turned into a
 * ScriptError placed at the node last stored in d->position. Without a loaded program,
 * runMainBlock succeeds and call fails as undeclared. discoverAggregates walks a routine's syntax
 * tree and passes its aggregate calls to d->aggregate without running the routine.
 */
#include "reportpack/script/scriptinterpreter.h"

#include "reportpack/script/expressionevaluator_p.h"
#include "reportpack/script/scriptcompiler_p.h"
#include "reportpack/script/scriptparser.h"

#include <new>

using namespace Qt::StringLiterals;

QString ScriptError::text() const
{
    if (line <= 0)
        return u"%1 error: %2"_s.arg(scriptLanguageName(language), message);
    return u"%1 error at line %2, column %3: %4"_s.arg(scriptLanguageName(language)).arg(line).arg(column).arg(message);
}

namespace {

ScriptError errorAt(ScriptLanguage language, const ScriptNode* node, const QString& message)
{
    ScriptError error;
    error.language = language;
    // A null node gives line and column 0, which text() prints without a position.
    error.line = node ? node->line : 0;
    error.column = node ? node->column : 0;
    error.message = message;
    return error;
}

// A script that asked for more memory than there is fails; the run goes on.
QString outOfMemory()
{
    return u"Out of memory"_s;
}

} // namespace

ScriptInterpreter::ScriptInterpreter(ScriptLanguage language, ExpressionContext& context, FormatSettings settings)
    : ExpressionEvaluator(language, context, std::move(settings))
{
}

ScriptInterpreter::~ScriptInterpreter() = default;

void ScriptInterpreter::setHost(ScriptHost* host)
{
    d->host = host;
    // Names remembered as lasting were answered by the previous host, so they must not carry over
    // to a new one.
    d->lastingNames.clear();
}

void ScriptInterpreter::setLimits(const ScriptLimits& limits)
{
    d->limits = limits;
}

void ScriptInterpreter::setTerminationFlag(const std::atomic_bool* terminated)
{
    d->terminated = terminated;
}

bool ScriptInterpreter::load(const QString& text, ScriptError* error)
{
    // Expressions compiled before saw none of the script's names.
    d->cache.clear();
    d->nodeCode.clear();
    d->routineSpellings.clear();
    // A fresh program and frame are set up before parsing, so a failed parse leaves an empty
    // program rather than the previous script.
    d->program = std::make_unique<ScriptProgram>();
    d->globalFrame = ScriptFrame();
    ScriptParseError parseError;
    std::unique_ptr<ScriptTree> tree = parseScript(text, d->language, ScriptParseMode::MainProgram, &parseError);
    if (!tree) {
        if (parseError.message.isEmpty())
            return true; // nothing but blanks and comments
        if (error)
            *error = {d->language, parseError.line, parseError.column, parseError.message};
        return false;
    }
    try {
        // The tree moves into the program before compiling because compiled routines and errors
        // keep pointers to its nodes (routine->node, failure.node); the tree has to live as long
        // as the program.
        d->program->tree = std::move(tree);
        ScriptCompiler(*d, *d->program).compileProgram(d->program->tree->root());
    } catch (const ScriptCompileError& failure) {
        if (error)
            *error = errorAt(d->language, failure.node, failure.message);
        // Anything compiled before the failure is dropped, so hasRoutine and call see no script at
        // all.
        d->program = std::make_unique<ScriptProgram>();
        d->globalFrame = ScriptFrame();
        return false;
    }
    // The global frame points straight into the program's globals storage, which is taken only
    // once compiling has filled it.
    d->globalFrame.values = d->program->globals.data();
    return true;
}

bool ScriptInterpreter::runMainBlock(ScriptError* error)
{
    // No program or no main block counts as a successful run.
    if (!d->program || !d->program->main)
        return true;
    // Cleared so that a failure before any node records a position is reported without a line and
    // column.
    d->position = nullptr;
    try {
        d->runEntry([this] {
            d->program->main->execute(*d, d->globalFrame);
            return QVariant();
        });
    } catch (const ExpressionError& e) {
        if (error)
            *error = errorAt(d->language, d->position, e.message());
        return false;
    } catch (const std::bad_alloc&) {
        if (error)
            *error = errorAt(d->language, d->position, outOfMemory());
        return false;
    }
    return true;
}

bool ScriptInterpreter::hasRoutine(const QString& name) const
{
    const auto spelled = d->routineSpellings.constFind(name);
    if (spelled != d->routineSpellings.constEnd())
        return *spelled != nullptr;
    return d->program && d->program->routinesByName.contains(name.toLower());
}

std::optional<QVariant> ScriptInterpreter::call(const QString& name, const QVariantList& arguments, ScriptError* error)
{
    // Handlers are called by the same spelling over and over.
    auto spelled = d->routineSpellings.constFind(name);
    if (spelled == d->routineSpellings.constEnd())
        spelled = d->routineSpellings.insert(name, d->program ? d->program->routinesByName.value(name.toLower()) : nullptr);
    const CompiledRoutine* routine = *spelled;
    if (!routine) {
        if (error)
            *error = errorAt(d->language, nullptr, u"Undeclared identifier: '%1'"_s.arg(name));
        return std::nullopt;
    }
    // The declaration's node is where an error is placed if the failure comes before any statement
    // of the routine stores its own position.
    d->position = routine->node;
    try {
        return d->runEntry([&] { return d->callRoutine(*routine, nullptr, nullptr, &arguments, routine->node); });
    } catch (const ExpressionError& e) {
        if (error)
            *error = errorAt(d->language, d->position, e.message());
    } catch (const std::bad_alloc&) {
        if (error)
            *error = errorAt(d->language, d->position, outOfMemory());
    }
    // Reached only after one of the failures above was caught.
    return std::nullopt;
}

void ScriptInterpreter::discoverAggregates(const QString& name)
{
    const CompiledRoutine* routine = d->program ? d->program->routinesByName.value(name.toLower()) : nullptr;
    if (!routine || !routine->node)
        return;
    static const QHash<QString, AggregateFunction> functions = {
        {u"sum"_s, AggregateFunction::Sum}, {u"count"_s, AggregateFunction::Count},
        {u"avg"_s, AggregateFunction::Average}, {u"min"_s, AggregateFunction::Minimum},
        {u"max"_s, AggregateFunction::Maximum}};
    // The tree is walked depth first with an explicit stack. Children are pushed before a node is
    // filtered, so calls nested in arguments, even inside another aggregate, are visited too.
    std::vector<const ScriptNode*> pending{routine->node};
    while (!pending.empty()) {
        const ScriptNode* node = pending.back();
        pending.pop_back();
        for (const ScriptNode* child : node->children)
            pending.push_back(child);
        // Only a call whose callee, the first child, is a bare identifier can be an aggregate; the
        // remaining children are its arguments.
        if (node->kind != ScriptNodeKind::Call || node->children.empty()
            || node->children[0]->kind != ScriptNodeKind::Identifier)
            continue;
        const auto function = functions.constFind(node->children[0]->text.toLower());
        // MIN and MAX of two values are the plain functions.
        const std::size_t arguments = node->children.size() - 1;
        // Max(Value, 0) is skipped as the plain two-value function, while Max(Value, X), whose
        // second argument is a bare identifier, is still handed on.
        if (function == functions.constEnd()
            || ((*function == AggregateFunction::Minimum || *function == AggregateFunction::Maximum) && arguments == 2
                && node->children[2]->kind != ScriptNodeKind::Identifier))
            continue;
        try {
            // Each call gets its own runEntry, so one failure does not stop the calls found after
            // it.
            d->runEntry([&] { return d->aggregate(*function, node); });
        } catch (const ExpressionError&) {
            // A call that cannot be an aggregate reports itself when it runs.
        }
    }
}

bool ScriptInterpreter::isEnded() const
{
    // The abort message is set when a limit or a refused call ends the script, so a non-empty
    // message marks the end.
    return !d->abortMessage.isEmpty();
}
