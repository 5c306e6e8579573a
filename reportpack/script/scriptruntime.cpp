/*
 * Runs compiled script routines and resolves names, members, methods and indexed items on script
 * values, under step, cancellation, call-depth and stack limits. checkLimits and callRoutine stop
 * runaway scripts through abort, which keeps the message and throws ScriptAbort. Ordinary failures
 * throw ExpressionError instead. callRoutine builds a slot array for the callee whose first slots
 * hold the parameters. It links the new frame to the enclosing frame of the routine's level and
 * runs the body. Afterwards it writes copied by-reference arguments back. Report objects go to the
 * ScriptHost; arrays, strings and exception values are handled here.
 */
#include "reportpack/script/expressionevaluator_p.h"

#include "reportpack/script/scripthost.h"
#include "reportpack/script/scriptlibrary_p.h"

#include <QVarLengthArray>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Below the smallest stack a thread that prepares reports has (1 MiB, the
// main thread on Windows), with room left for what runs above the script.
constexpr quintptr maximumStackBytes = 768 * 1024;

} // namespace

// Aborts when steps has passed the budget, then when the shared terminated flag (null means never
// cancelled) is set. It then schedules the next check: with a budget of 5000 and steps at 4500,
// nextCheck becomes min(5001, 5524) = 5001, so the step that passes the budget is caught.
void ExpressionEvaluatorPrivate::checkLimits()
{
    if (steps > limits.stepBudget)
        abort(u"The script ran longer than %1 steps and was stopped"_s.arg(limits.stepBudget));
    if (terminated && terminated->load())
        abort(u"Preparing was stopped"_s);
    // The flag is read every 1024 steps, the budget exactly.
    nextCheck = std::min<qint64>(limits.stepBudget + 1, steps + 1024);
}

void ExpressionEvaluatorPrivate::abort(const QString& message)
{
    // Kept before throwing so the text stays readable after the ScriptAbort has unwound the
    // script; try statements rethrow ScriptAbort without running handlers.
    abortMessage = message;
    throw ScriptAbort(message);
}

// The node is not used; a missing host is an ExpressionError, which a script try can catch, unlike
// abort.
ScriptHost& ExpressionEvaluatorPrivate::requireHost(const ScriptNode*)
{
    if (!host)
        throw ExpressionError(u"No report objects are available here"_s);
    return *host;
}

// Arguments come either as compiled codes, evaluated in the caller's frame, or as already
// evaluated values; with neither, the call has no arguments. The checks run in order: a body must
// exist, the call depth must be below the limit, and the stack must have room.
QVariant ExpressionEvaluatorPrivate::callRoutine(const CompiledRoutine& routine, const ScriptCodes* codes,
                                                 ScriptFrame* frame, const QVariantList* values, const ScriptNode* at)
{
    if (!routine.body) [[unlikely]]
        throw ExpressionError(u"Unsatisfied forward or external declaration: '%1'"_s.arg(routine.name));
    if (callDepth >= limits.callDepth) [[unlikely]]
        abort(u"The script called its routines deeper than %1 levels and was stopped"_s.arg(limits.callDepth));
    // The address of this local marks the current stack depth. It is measured downward from
    // stackBase and skipped when stackBase is unset or not above it.
    char marker = 0;
    const quintptr here = reinterpret_cast<quintptr>(&marker);
    if (stackBase && stackBase > here && stackBase - here > maximumStackBytes) [[unlikely]]
        abort(u"The script called its routines too deeply for the stack and was stopped"_s);
    // position points at the call site while arguments and body run and is set back to the
    // caller's after the copy-backs.
    const ScriptNode* caller = position;
    // The body's statements count the steps; the depth bounds the calls.
    position = at;
    const std::size_t count = codes ? codes->size() : values ? static_cast<std::size_t>(values->size()) : 0;
    // Fewer arguments than parameters are filled from defaults below; more are an error.
    if (count > routine.parameters.size())
        throw ExpressionError(u"Too many actual parameters"_s);
    ScriptFrame* callerFrame = frame ? frame : &globalFrame;

    // The parameters have the first slots, in order; each slot is made
    // once with its value.
    const std::size_t slotCount = routine.locals.size();
    // Reserving every slot up front keeps the array from reallocating, so the &locals.back()
    // pointers stored in references stay valid while later slots are added.
    QVarLengthArray<QVariant, 16> locals;
    locals.reserve(static_cast<qsizetype>(slotCount));
    // Sized only for routines with by-reference parameters; slots that are not references stay
    // unused.
    QVarLengthArray<QVariant*, 16> references(routine.hasReferences ? static_cast<qsizetype>(slotCount) : 0);
    // Arguments that are no variable are copied in and, after the call, out.
    struct CopyBack {
        const ScriptCode* code;
        int slot;
    };
    QVarLengthArray<CopyBack, 4> copyBacks;
    for (std::size_t i = 0; i < routine.parameters.size(); ++i) {
        const ScriptParameter& parameter = routine.parameters[i];
        // Parameter slots must be numbered 0, 1, 2, … in declaration order, because slots are
        // appended in that order.
        Q_ASSERT(parameter.slot == locals.size());
        if (i < count) {
            if (parameter.byReference) {
                if (codes) {
                    const ScriptCode& argument = *(*codes)[i];
                    // An argument that names a variable is bound directly; the local slot is still
                    // appended, empty, to keep the slot numbering.
                    if (QVariant* place = argument.place(*this, *callerFrame)) {
                        locals.emplace_back();
                        references[parameter.slot] = place;
                        continue;
                    }
                    locals.emplace_back(argument.evaluate(*this, *callerFrame));
                    copyBacks.append({&argument, parameter.slot});
                } else {
                    // Values that were already evaluated have no place to write back to, so the
                    // reference points at the local copy only.
                    locals.emplace_back((*values)[static_cast<qsizetype>(i)]);
                }
                references[parameter.slot] = &locals.back();
                continue;
            }
            // Integer parameters take the integer entry point of compiled arguments; evaluated
            // values go through coercion below.
            if (codes && parameter.kind == ScriptValueKind::Integer) {
                locals.emplace_back((*codes)[i]->evaluateInteger(*this, *callerFrame));
                continue;
            }
            QVariant value = codes ? (*codes)[i]->evaluate(*this, *callerFrame) : (*values)[static_cast<qsizetype>(i)];
            if (parameter.kind == ScriptValueKind::Variant)
                locals.emplace_back(std::move(value));
            else
                locals.emplace_back(coerceScriptValue(*this, parameter.kind, value));
        } else if (parameter.defaultValue) {
            // Defaults are evaluated in the global frame, so they cannot see the caller's locals.
            locals.emplace_back(parameter.defaultValue->evaluate(*this, globalFrame));
            if (parameter.byReference)
                references[parameter.slot] = &locals.back();
        } else {
            throw ExpressionError(u"Not enough actual parameters"_s);
        }
    }
    // Slots after the parameters start from their declared initial values.
    for (std::size_t i = routine.parameters.size(); i < slotCount; ++i)
        locals.emplace_back(routine.locals[i].initial);

    ScriptFrame callee;
    callee.values = locals.data();
    callee.references = references.data();
    callee.level = routine.level;
    ScriptFrame* outer = callerFrame;
    // Walks out to the first frame below the routine's level. A level-2 routine called from a
    // level-2 sibling skips that frame to its level-1 outer; called from a level-1 frame, it uses
    // that frame directly.
    while (outer && outer->level >= routine.level)
        outer = outer->outer;
    callee.outer = outer ? outer : &globalFrame;

    // The Leave guard lowers callDepth again even when the body throws.
    ++callDepth;
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{callDepth};
    routine.body->execute(*this, callee);
    // Copy-backs run only after a body that returns normally, in argument order.
    for (const CopyBack& copy : copyBacks)
        copy.code->assign(*this, *callerFrame, locals[copy.slot]);
    position = caller;
    // A negative resultSlot marks a routine without a result, which yields an empty QVariant.
    return routine.resultSlot >= 0 ? std::move(locals[routine.resultSlot]) : QVariant();
}

QVariant ExpressionEvaluatorPrivate::dynamicName(const QString& name, const ScriptNode* node)
{
    // With objects are searched innermost first, and only those whose host reports the member. The
    // lookup then tries the cached lasting names, resolved names, parameterless functions and
    // finally host globals.
    for (auto object = withObjects.rbegin(); object != withObjects.rend(); ++object) {
        if (isScriptObject(*object) && host && host->hasMember(object->value<ScriptObject>(), name))
            return member(*object, name, node);
    }
    const auto lasting = lastingNames.constFind(name);
    if (lasting != lastingNames.constEnd())
        return *lasting;
    if (std::optional<QVariant> value = resolveName(name))
        return *value;
    if (const ExpressionFunction* function = findFunction(name); function && function->isParameterless())
        return function->handler(FunctionArguments(*this, node, nullptr, nullptr));
    if (host) {
        if (std::optional<QVariant> value = host->global(name)) {
            // Globals the host marks as lasting are cached, so later lookups of the name no longer
            // reach the host.
            if (host->isLasting(name))
                lastingNames.insert(name, *value);
            return *value;
        }
    }
    throw ExpressionError(u"Undeclared identifier: '%1'"_s.arg(name));
}

QVariant ExpressionEvaluatorPrivate::member(const QVariant& object, const QString& name, const ScriptNode* node)
{
    if (isScriptObject(object))
        return requireHost(node).member(object.value<ScriptObject>(), name);
    // Exception values expose Message and ClassName, with the name matched case-insensitively.
    if (object.typeId() == qMetaTypeId<ScriptExceptionValue>()) {
        const auto exception = object.value<ScriptExceptionValue>();
        if (name.compare(u"Message", Qt::CaseInsensitive) == 0)
            return exception.message;
        if (name.compare(u"ClassName", Qt::CaseInsensitive) == 0)
            return exception.className;
    }
    // length counts array items or string characters: "abc".length gives 3.
    if (name.compare(u"length", Qt::CaseInsensitive) == 0) {
        if (isScriptArray(object))
            return static_cast<qint64>(object.value<ScriptArray>().items.size());
        if (object.typeId() == QMetaType::QString)
            return static_cast<qint64>(object.toString().size());
    }
    if (!object.isValid() || object.isNull())
        throw ExpressionError(u"Cannot read '%1' of an empty value"_s.arg(name));
    throw ExpressionError(u"Undeclared identifier: '%1'"_s.arg(name));
}

void ExpressionEvaluatorPrivate::setMember(const QVariant& object, const QString& name, const QVariant& value,
                                           const ScriptNode* node)
{
    if (isScriptObject(object)) {
        requireHost(node).setMember(object.value<ScriptObject>(), name, value);
        return;
    }
    throw ExpressionError(u"Cannot set '%1' of this value"_s.arg(name));
}

QVariant ExpressionEvaluatorPrivate::callMethod(const QVariant& object, const QString& name,
                                                const QVariantList& arguments, const ScriptNode* node)
{
    if (isRefusedName(name))
        abort(refusedCallMessage(name));
    if (isScriptObject(object))
        return requireHost(node).callMethod(object.value<ScriptObject>(), name, arguments);
    // On values other than report objects, a call without arguments reads the member, so
    // s.length() equals s.length.
    if (arguments.isEmpty())
        return member(object, name, node);
    throw ExpressionError(u"Undeclared identifier: '%1'"_s.arg(name));
}

namespace {

// Maps a script index to a position from the array's low bound: with low 1 and three items, index
// 3 gives position 2 and index 4 throws.
qsizetype arrayIndex(const ScriptArray& array, qint64 index)
{
    const qint64 position = index - array.low;
    if (position < 0 || position >= array.items.size())
        throw ExpressionError(u"Index %1 out of bounds"_s.arg(index));
    return static_cast<qsizetype>(position);
}

} // namespace

// Indexes apply left to right, each to the item the previous one produced, so a[i, j] reads like
// a[i][j]. String indexes start at 1 in PascalScript and BasicScript and at 0 otherwise: index 1
// of "abc" is "a" in PascalScript and "b" in other languages.
QVariant ExpressionEvaluatorPrivate::item(const QVariant& object, const QVariantList& indexes, const ScriptNode* node)
{
    if (isScriptObject(object))
        return requireHost(node).item(object.value<ScriptObject>(), indexes);
    QVariant current = object;
    for (const QVariant& index : indexes) {
        if (isScriptArray(current)) {
            const ScriptArray array = current.value<ScriptArray>();
            current = array.items[arrayIndex(array, toInteger(index))];
        } else if (current.typeId() == QMetaType::QString) {
            const QString text = current.toString();
            const qint64 first = language == ScriptLanguage::PascalScript || language == ScriptLanguage::BasicScript ? 1 : 0;
            const qint64 offset = toInteger(index) - first;
            if (offset < 0 || offset >= text.size())
                throw ExpressionError(u"Index %1 out of bounds"_s.arg(toInteger(index)));
            current = QString(text[static_cast<qsizetype>(offset)]);
        } else if (isScriptObject(current)) {
            // A report object reached after the first index receives the remaining indexes one at
            // a time.
            current = requireHost(node).item(current.value<ScriptObject>(), {index});
        } else {
            throw ExpressionError(u"Array type required"_s);
        }
    }
    return current;
}

// Builds a new value with the indexed item replaced rather than changing object. It recurses on
// the remaining indexes, and the caller must store the result. An empty index list ends the
// recursion by returning value itself.
QVariant ExpressionEvaluatorPrivate::withItem(const QVariant& object, const QVariantList& indexes,
                                              const QVariant& value, const ScriptNode* node)
{
    if (indexes.isEmpty())
        return value;
    const QVariantList rest = indexes.mid(1);
    if (isScriptArray(object)) {
        ScriptArray array = object.value<ScriptArray>();
        const qsizetype offset = arrayIndex(array, toInteger(indexes.front()));
        array.items[offset] = withItem(array.items[offset], rest, value, node);
        return QVariant::fromValue(array);
    }
    // A string can only be the last level; only the first character of the value's text is put in.
    if (object.typeId() == QMetaType::QString && rest.isEmpty()) {
        QString text = object.toString();
        const qint64 first = language == ScriptLanguage::PascalScript || language == ScriptLanguage::BasicScript ? 1 : 0;
        const qint64 offset = toInteger(indexes.front()) - first;
        if (offset < 0 || offset >= text.size())
            throw ExpressionError(u"Index %1 out of bounds"_s.arg(toInteger(indexes.front())));
        const QString replacement = toString(value);
        text.replace(static_cast<qsizetype>(offset), 1, replacement.left(1));
        return text;
    }
    throw ExpressionError(u"Array type required"_s);
}
