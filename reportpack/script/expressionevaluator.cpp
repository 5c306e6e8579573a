/*
 * Evaluates the expression texts of a report in one of several script languages, reading data
 * fields, report variables, system variables and aggregates through an ExpressionContext. A text
 * goes through parsed(): plain data fields get angle brackets, the text is wrapped as a
 * one-function unit, parsed, its single expression is taken out and compiled, and the result (or
 * its error) is cached under the exact text. Report variables are evaluated in turn, with a stack
 * of open names that stops cycles and deep chains. The conversion and operator members carry the
 * variant rules, and ExpressionEvaluator forwards to this private object.
 */
#include "reportpack/script/expressionevaluator_p.h"

#include "reportpack/script/scriptcompiler_p.h"
#include "reportpack/script/scriptparser.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Bounds chains of variables; real report texts stay far below.
constexpr int maximumVariableDepth = 32;

// Qt's letter-or-number test admits any Unicode letter or digit, not only ASCII.
bool isIdentifierCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Splits "DS."F"" (the text of <...> or a whole expression) into its data
// set and field; false for any other text.
bool splitDataField(QStringView text, QString& dataSet, QString& field)
{
    // Example: `Orders."Total"` gives dot 6 and size 14, so the name is "Orders" and the inner
    // part is mid(8, 5), "Total". dot <= 0 rejects an empty name, and the size test rejects `X."`,
    // where the only quote would be its own close.
    const qsizetype dot = text.indexOf(u".\"");
    if (dot <= 0 || !text.endsWith(u'"') || text.size() < dot + 3)
        return false;
    const QStringView name = text.left(dot).trimmed();
    if (name.isEmpty() || name.front().isDigit())
        return false;
    for (const QChar c : name) {
        if (!isIdentifierCharacter(c))
            return false;
    }
    // A quote inside the field rejects chained forms: for `A."x"."y"` the inner part is `x"."y`.
    const QStringView inner = text.mid(dot + 2, text.size() - dot - 3);
    if (inner.contains(u'"'))
        return false;
    dataSet = name.toString();
    field = inner.toString();
    return true;
}

// Data fields may be written without angle brackets (Orders."Total"); the
// parsers read only the bracketed form, so the plain one is bracketed
// first. Quoted strings of the language are skipped.
QString bracketPlainDataFields(const QString& text, ScriptLanguage language)
{
    // Texts without `."` cannot hold a plain data field and come back unchanged.
    if (!text.contains(u".\""))
        return text;
    QString out;
    out.reserve(text.size() + 8);
    const qsizetype n = text.size();
    qsizetype i = 0;
    const bool pascal = language == ScriptLanguage::PascalScript;
    const bool basic = language == ScriptLanguage::BasicScript;
    while (i < n) {
        const QChar c = text[i];
        // Only a `."` that follows an identifier character already written can end a data set
        // name, so the name is always taken from the output.
        if (c == u'.' && i + 1 < n && text[i + 1] == u'"' && !out.isEmpty() && isIdentifierCharacter(out.back())) {
            qsizetype start = out.size();
            // Walks back over the output to where the data set name begins.
            while (start > 0 && isIdentifierCharacter(out[start - 1]))
                --start;
            const qsizetype close = text.indexOf(u'"', i + 2);
            const bool bracketed = start > 0 && out[start - 1] == u'<';
            // Example: `Orders."Total" * 2` becomes `<Orders."Total"> * 2`. With no closing quote,
            // or a name starting with a digit, the dot falls through as a plain character.
            if (close > 0 && !bracketed && !out[start].isDigit()) {
                out.insert(start, u'<');
                out += QStringView(text).mid(i, close - i + 1);
                out += u'>';
                i = close + 1;
                continue;
            }
            // A field already in brackets is copied whole, so its quote is not read as the start
            // of a string of the language.
            if (close > 0 && bracketed) {
                out += QStringView(text).mid(i, close - i + 1);
                i = close + 1;
                continue;
            }
        }
        // Single quotes open strings in Pascal and in the languages that are neither Pascal nor
        // Basic. Double quotes open them in every language but Pascal. So JScript and C++ take
        // both.
        const bool quote = c == u'\'' ? (pascal || !basic) : (c == u'"' && !pascal);
        if (quote) {
            out += c;
            ++i;
            while (i < n) {
                const QChar s = text[i];
                out += s;
                ++i;
                // In the C-like languages a backslash carries the next character along, so
                // `'it\'s'` does not end at the escaped quote.
                if (s == u'\\' && !pascal && !basic && i < n) {
                    out += text[i++];
                } else if (s == c) {
                    break;
                }
            }
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

// The expression inside the one-function unit that wraps it.
const ScriptNode* wrappedExpression(const ScriptTree& tree)
{
    // Accepts only a root with exactly one Routine and, besides it, only empty Block or Empty
    // nodes. The routine's last child must be a body holding one statement, either `Result :=
    // expr` (Result in any case) or a non-empty `return expr`. Any other shape gives null, which
    // parsed() reports as a syntax error.
    const ScriptNode* root = tree.root();
    if (!root)
        return nullptr;
    const ScriptNode* routine = nullptr;
    for (const ScriptNode* child : root->children) {
        if (child->kind == ScriptNodeKind::Routine) {
            if (routine)
                return nullptr;
            routine = child;
        } else if (child->kind != ScriptNodeKind::Block && child->kind != ScriptNodeKind::Empty) {
            return nullptr;
        } else if (!child->children.empty()) {
            return nullptr;
        }
    }
    if (!routine || routine->children.size() != 3)
        return nullptr;
    const ScriptNode* body = routine->children.back();
    if (body->kind != ScriptNodeKind::Block || body->children.size() != 1)
        return nullptr;
    const ScriptNode* statement = body->children.front();
    if (statement->kind == ScriptNodeKind::Assignment && statement->op == ScriptOperator::Assign
        && statement->children.size() == 2 && statement->children[0]->kind == ScriptNodeKind::Identifier
        && statement->children[0]->text.compare(u"Result", Qt::CaseInsensitive) == 0)
        return statement->children[1];
    if (statement->kind == ScriptNodeKind::Return && statement->children.size() == 1
        && statement->children[0]->kind != ScriptNodeKind::Empty)
        return statement->children[0];
    return nullptr;
}

bool isString(const QVariant& v)
{
    return v.typeId() == QMetaType::QString;
}

bool isNull(const QVariant& v)
{
    // A variant counts as null both when it is invalid and when it holds nullptr.
    return v.typeId() == QMetaType::UnknownType || v.typeId() == QMetaType::Nullptr;
}

bool isDateTime(const QVariant& v)
{
    // A plain QDate counts as a date-time as well.
    return v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate;
}

bool isBool(const QVariant& v)
{
    return v.typeId() == QMetaType::Bool;
}

} // namespace

namespace {

[[noreturn]] void undeclared(const QString& name)
{
    throw ExpressionError(u"Undeclared identifier: '%1'"_s.arg(name));
}

} // namespace

// Entries are keyed on the untrimmed text. Failures are cached too, as an entry with an error and
// no code, so a bad text is parsed only once and every later evaluation rethrows the stored
// message.
const ParsedExpression& ExpressionEvaluatorPrivate::parsed(const QString& text)
{
    const auto found = cache.constFind(text);
    if (found != cache.constEnd())
        return **found;
    // The entry lives behind a shared_ptr so evaluateText can hold it while the cache grows.
    auto entry = std::make_shared<ParsedExpression>();
    const QString prepared = bracketPlainDataFields(text, language);
    ScriptParseError error;
    entry->tree = parseScript(wrapScriptExpression(prepared, language), language, ScriptParseMode::Unit, &error);
    if (entry->tree)
        entry->root = wrappedExpression(*entry->tree);
    if (!entry->root) {
        entry->tree.reset();
        // The message quotes the caller's text, not the bracketed one, and appends the parser's
        // message when there is one.
        entry->error = u"Syntax error in expression '%1'"_s.arg(text);
        if (!error.message.isEmpty())
            entry->error += u": "_s + error.message;
    } else {
        try {
            // One program is created on first need and is shared by every compiled entry and node.
            if (!program)
                program = std::make_unique<ScriptProgram>();
            entry->code = ScriptCompiler(*this, *program).compileGlobalExpression(entry->root);
        } catch (const ScriptCompileError& failure) {
            // A compile failure is stored like a syntax error: without root and tree, and with the
            // compiler's message.
            entry->root = nullptr;
            entry->tree.reset();
            entry->error = failure.message;
        }
    }
    return **cache.insert(text, std::move(entry));
}

QVariant ExpressionEvaluatorPrivate::evaluateText(const QString& text)
{
    // Blank text gives a null variant without any parsing.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    // A whole text that names a variable or system variable ("Page#", a
    // variable with blanks in its name) is that value, as in the report pack.
    if (!trimmed.contains(u'(') && !trimmed.contains(u'\'') && !trimmed.contains(u'"')) {
        // Only texts with no call and no quote are tried as whole names, first as report variables
        // and then, for names ending in '#', as system variables. For example, "Page#" is looked
        // up directly, while "Page" is left to the parser.
        if (const std::optional<QString> expression = context.variableExpression(trimmed))
            return evaluateVariable(trimmed, *expression);
        if (trimmed.endsWith(u'#')) {
            if (const std::optional<QVariant> value = context.systemVariable(trimmed))
                return *value;
        }
    }
    const ParsedExpression& expression = parsed(text);
    if (!expression.code)
        throw ExpressionError(expression.error);
    // Hold the entry: a script function called from the expression may
    // evaluate other texts, and the cache may grow meanwhile.
    const std::shared_ptr<ParsedExpression> held = cache.value(text);
    return runEntry([&] { return held->code->evaluate(*this, globalFrame); });
}

// Names are matched in any case. Example: A holds "B" and B holds "A". Evaluating A pushes A and
// then B, and B's text "A" finds A open, so it throws "Variable 'A' refers to itself".
QVariant ExpressionEvaluatorPrivate::evaluateVariable(const QString& name, const QString& expression)
{
    for (const QString& open : std::as_const(variableStack)) {
        if (open.compare(name, Qt::CaseInsensitive) == 0)
            throw ExpressionError(u"Variable '%1' refers to itself"_s.arg(name));
    }
    // Chains longer than maximumVariableDepth are refused even when they hold no cycle.
    if (variableStack.size() >= maximumVariableDepth)
        throw ExpressionError(u"Variables nested too deeply at '%1'"_s.arg(name));
    variableStack.append(name);
    // The guard pops the name even when the evaluation throws, so the stack stays balanced for the
    // next text.
    struct Pop {
        QStringList& stack;
        ~Pop() { stack.removeLast(); }
    } pop{variableStack};
    return evaluateText(expression);
}

// Lookup order is data field syntax, then report variables, then system variables. A data field
// that the context does not know throws at once instead of giving nullopt.
std::optional<QVariant> ExpressionEvaluatorPrivate::resolveName(const QString& name)
{
    QString dataSet, field;
    if (splitDataField(name, dataSet, field)) {
        if (std::optional<QVariant> value = context.dataField(dataSet, field))
            return value;
        throw ExpressionError(u"Unknown data field: %1.\"%2\""_s.arg(dataSet, field));
    }
    if (const std::optional<QString> expression = context.variableExpression(name))
        return evaluateVariable(name, *expression);
    if (std::optional<QVariant> value = context.systemVariable(name))
        return value;
    return std::nullopt;
}

QVariant ExpressionEvaluatorPrivate::resolveReference(const QString& text)
{
    // The name is trimmed for the lookup, but the error message quotes the text as it was given.
    if (std::optional<QVariant> value = resolveName(text.trimmed()))
        return *value;
    undeclared(text);
}

// Compiled code is cached per node pointer, so the node must outlive the evaluator's use of it.
// Compile errors are not cached, so each call retries the compile.
QVariant ExpressionEvaluatorPrivate::evaluate(const ScriptNode* node)
{
    auto found = nodeCode.constFind(node);
    if (found == nodeCode.constEnd()) {
        std::shared_ptr<ScriptCode> code;
        try {
            if (!program)
                program = std::make_unique<ScriptProgram>();
            code = ScriptCompiler(*this, *program).compileGlobalExpression(node);
        } catch (const ScriptCompileError& failure) {
            throw ExpressionError(failure.message);
        }
        found = nodeCode.insert(node, std::move(code));
    }
    // The shared_ptr is copied out because a nested evaluation may insert into nodeCode and make
    // `found` invalid.
    const std::shared_ptr<ScriptCode> code = *found;
    return runEntry([&] { return code->evaluate(*this, globalFrame); });
}

// Trimmed text "true" or "false" in any case is read directly. Other text counts as true when it
// is a nonzero number: "1.5" is true, and "yes" throws the variant conversion message.
bool ExpressionEvaluatorPrivate::toBool(const QVariant& v) const
{
    if (isBool(v))
        return v.toBool();
    if (isNull(v))
        return false;
    if (isString(v)) {
        const QString text = v.toString().trimmed();
        if (text.compare(u"true", Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(u"false", Qt::CaseInsensitive) == 0)
            return false;
        try {
            return toDouble(v) != 0;
        } catch (const ExpressionError&) {
            throw ExpressionError(u"Could not convert variant of type (String) into type (Boolean)"_s);
        }
    }
    if (isIntegerVariant(v))
        return v.toLongLong() != 0;
    return toDouble(v) != 0;
}

qint64 ExpressionEvaluatorPrivate::toInteger(const QVariant& v) const
{
    if (isIntegerVariant(v))
        return v.toLongLong();
    if (isBool(v))
        return v.toBool() ? -1 : 0;
    if (isString(v)) {
        const QString text = v.toString().trimmed();
        bool ok = false;
        const qint64 value = text.toLongLong(&ok);
        if (ok)
            return value;
    }
    return delphiRound(toDouble(v));
}

// A QDate becomes midnight UTC. Null becomes day zero of the TDateTime scale, and numbers are read
// as days, so 1.5 is 31 December 1899 at noon.
QDateTime ExpressionEvaluatorPrivate::toDateTime(const QVariant& v) const
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0), Qt::UTC);
    if (isString(v))
        return delphiStrToDateTime(v.toString(), settings);
    if (isNull(v))
        return fromDelphiDateTime(0);
    return fromDelphiDateTime(toDouble(v));
}

// The result is -1, 0 or 1. With a null: null against 5 gives 0 - 1 = -1, and null against null
// gives 0.
int ExpressionEvaluatorPrivate::compare(const QVariant& a, const QVariant& b) const
{
    // Null equals null and is less than any other value.
    if (isNull(a) || isNull(b))
        return (isNull(a) ? 0 : 1) - (isNull(b) ? 0 : 1);
    // Strings compare case-sensitively, by QString's default comparison.
    if (isString(a) && isString(b)) {
        const int c = a.toString().compare(b.toString());
        return (c > 0) - (c < 0);
    }
    if (isBool(a) && isBool(b))
        return int(a.toBool()) - int(b.toBool());
    // Two integers compare exactly, so values above 2^53 are not blurred by a double.
    if (isIntegerVariant(a) && isIntegerVariant(b)) {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        return (x > y) - (x < y);
    }
    // Text against a Boolean compares their Boolean readings, where false is below true.
    if ((isString(a) && isBool(b)) || (isBool(a) && isString(b)))
        return int(toBool(a)) - int(toBool(b));
    const double x = toDouble(a), y = toDouble(b);
    return (x > y) - (x < y);
}

QVariant ExpressionEvaluatorPrivate::arithmetic(ScriptOperator op, const QVariant& a, const QVariant& b) const
{
    using O = ScriptOperator;
    // A null operand makes the result null for every operator handled here.
    if (isNull(a) || isNull(b))
        return {};
    if (op == O::Add && isString(a) && isString(b)) {
        checkTextLength(*this, a.toString().size(), b.toString().size());
        return QVariant(a.toString() + b.toString());
    }
    // Two date-times subtracted give a day count (2 Jan 1900 minus 1 Jan 1900 is 1.0). A date-time
    // plus or minus a number gives a date-time.
    if ((op == O::Add || op == O::Subtract) && (isDateTime(a) || isDateTime(b))) {
        const double x = toDouble(a), y = toDouble(b);
        if (op == O::Subtract && isDateTime(a) && isDateTime(b))
            return x - y;
        return fromDelphiDateTime(op == O::Add ? x + y : x - y);
    }
    // Booleans join integer arithmetic, so True + 1 is 0.
    const bool integers = (isIntegerVariant(a) || isBool(a)) && (isIntegerVariant(b) || isBool(b));
    switch (op) {
    case O::Add:
    case O::Subtract:
    case O::Multiply:
        if (integers) {
            const qint64 x = toInteger(a), y = toInteger(b);
            qint64 r = 0;
            const bool overflow = op == O::Add ? __builtin_add_overflow(x, y, &r)
                : op == O::Subtract ? __builtin_sub_overflow(x, y, &r)
                                    : __builtin_mul_overflow(x, y, &r);
            // On overflow the operation is redone in doubles: 2^62 * 4 gives about 1.8447e19
            // instead of wrapping.
            if (!overflow)
                return r;
        }
        {
            const double x = toDouble(a), y = toDouble(b);
            return op == O::Add ? x + y : op == O::Subtract ? x - y : x * y;
        }
    case O::Divide: {
        const double x = toDouble(a), y = toDouble(b);
        // 0/0, and NaN divided by zero, report an invalid operation. Any other number divided by
        // zero reports a division by zero.
        if (y == 0) {
            if (x == 0 || std::isnan(x))
                throw ExpressionError(u"Invalid floating point operation"_s);
            throw ExpressionError(u"Floating point division by zero"_s);
        }
        return x / y;
    }
    case O::IntegerDivide:
    case O::Modulo: {
        const qint64 x = toInteger(a), y = toInteger(b);
        if (y == 0)
            throw ExpressionError(u"Division by zero"_s);
        if (y == -1) { // the smallest value divided by -1 overflows
            if (op == O::Modulo)
                return qint64(0);
            if (x == std::numeric_limits<qint64>::min())
                return -static_cast<double>(x);
            return -x;
        }
        // The C++ operators truncate, so -7 div 2 is -3 and -7 mod 2 is -1, with the remainder
        // taking the dividend's sign.
        return op == O::IntegerDivide ? x / y : x % y;
    }
    case O::Power:
        // Power always gives a double, even for two integers.
        return std::pow(toDouble(a), toDouble(b));
    default:
        break;
    }
    throw ExpressionError(u"Invalid variant operation"_s);
}

QVariant ExpressionEvaluatorPrivate::unary(ScriptOperator op, const QVariant& v, const ScriptNode* node)
{
    using O = ScriptOperator;
    switch (op) {
    case O::Plus:
        // Unary plus returns the operand unchanged, text included.
        return v;
    case O::Negate:
        if (isNull(v))
            return {};
        // The smallest 64-bit value cannot be negated as an integer, so it is negated as a double.
        if (isIntegerVariant(v) && v.toLongLong() != std::numeric_limits<qint64>::min())
            return -v.toLongLong();
        return -toDouble(v);
    case O::Not:
        // On integers `not` is bitwise, as in Delphi (not 0 is -1). On any other value it is
        // logical.
        if (isIntegerVariant(v))
            return ~v.toLongLong();
        return !toBool(v);
    case O::LogicalNot:
        return !toBool(v);
    case O::BitwiseNot:
        return ~toInteger(v);
    default:
        break;
    }
    throw ExpressionError(u"Unsupported operator at column %1"_s.arg(node ? node->column : 0));
}

QVariant ExpressionEvaluatorPrivate::binary(ScriptOperator op, const QVariant& a, const QVariant& b, const ScriptNode* node)
{
    using O = ScriptOperator;
    // Integers are what loops and counters hold: their common operators
    // skip the variant rules.
    if (a.typeId() == QMetaType::LongLong && b.typeId() == QMetaType::LongLong) {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        qint64 r = 0;
        bool holds = false;
        if (integerArithmetic(op, x, y, r))
            return r;
        if (integerComparison(op, x, y, holds))
            return holds;
    }
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString
        && (op == O::Add || op == O::Concatenate)) {
        // Both operands are known to be strings, so they are read in place, with no conversion
        // copies.
        const QString& x = *static_cast<const QString*>(a.constData());
        const QString& y = *static_cast<const QString*>(b.constData());
        checkTextLength(*this, x.size(), y.size());
        return QVariant(x + y);
    }
    switch (op) {
    case O::Add:
        // The C-like languages join a text and anything else.
        if ((language == ScriptLanguage::JScript || language == ScriptLanguage::CppScript)
            && (isString(a) || isString(b)) && !isNull(a) && !isNull(b)) {
            const QString x = toString(a), y = toString(b);
            checkTextLength(*this, x.size(), y.size());
            return QVariant(x + y);
        }
        return arithmetic(op, a, b);
    case O::Subtract:
    case O::Multiply:
    case O::Divide:
    case O::IntegerDivide:
    case O::Modulo:
    case O::Power:
        return arithmetic(op, a, b);
    case O::Concatenate: {
        const QString x = toString(a), y = toString(b);
        checkTextLength(*this, x.size(), y.size());
        return QVariant(x + y);
    }
    case O::Equal: return compare(a, b) == 0;
    case O::NotEqual: return compare(a, b) != 0;
    // Strict equality also needs the same variant type: 1 as an integer against 1.0 as a double is
    // false.
    case O::StrictEqual: return a.typeId() == b.typeId() && compare(a, b) == 0;
    case O::StrictNotEqual: return a.typeId() != b.typeId() || compare(a, b) != 0;
    case O::Less: return compare(a, b) < 0;
    case O::LessOrEqual: return compare(a, b) <= 0;
    case O::Greater: return compare(a, b) > 0;
    case O::GreaterOrEqual: return compare(a, b) >= 0;
    case O::And:
    case O::Or:
    case O::Xor:
        // And, Or and Xor are logical when either side is a Boolean. Otherwise they are bitwise on
        // integers, so 6 and 3 is 2.
        if (isBool(a) || isBool(b)) {
            const bool x = toBool(a), y = toBool(b);
            return op == O::And ? (x && y) : op == O::Or ? (x || y) : (x != y);
        }
        [[fallthrough]];
    case O::BitwiseAnd:
    case O::BitwiseOr:
    case O::BitwiseXor: {
        const qint64 x = toInteger(a), y = toInteger(b);
        switch (op) {
        case O::And:
        case O::BitwiseAnd: return x & y;
        case O::Or:
        case O::BitwiseOr: return x | y;
        default: return x ^ y;
        }
    }
    case O::ShiftLeft:
        // The shift count is masked to 0..63, and shifts act on the unsigned bits, so a right
        // shift fills with zeros: -1 shr 60 is 15.
        return static_cast<qint64>(static_cast<quint64>(toInteger(a)) << (toInteger(b) & 63));
    case O::ShiftRight:
        return static_cast<qint64>(static_cast<quint64>(toInteger(a)) >> (toInteger(b) & 63));
    case O::In: {
        // A set held in a value: a list of members, or a bit mask.
        if (b.typeId() == QMetaType::QVariantList) {
            for (const QVariant& member : b.toList()) {
                if (compare(a, member) == 0)
                    return true;
            }
            return false;
        }
        if (isScriptArray(b)) {
            for (const QVariant& member : b.value<ScriptArray>().items) {
                if (compare(a, member) == 0)
                    return true;
            }
            return false;
        }
        // A plain value is taken as a bit mask. 3 in 8 is true, because bit 3 of 8 is set, and
        // members outside 0..63 are never in the set.
        const qint64 bit = toInteger(a);
        return bit >= 0 && bit < 64 && (toInteger(b) & (qint64(1) << bit)) != 0;
    }
    default:
        break;
    }
    throw ExpressionError(u"Unsupported operator at column %1"_s.arg(node ? node->column : 0));
}

// The first child is skipped, and the arguments follow it. Example: SUM(<Orders."Total">,
// MasterData1, 2) gives the expression node, the band "MasterData1" and flags 2.
// COUNT(MasterData1) has no expression, so its first argument is the band. The expression is not
// evaluated here; the context evaluates it per record.
QVariant ExpressionEvaluatorPrivate::aggregate(AggregateFunction function, const ScriptNode* node)
{
    const std::size_t count = node->children.size() - 1;
    AggregateCall aggregateCall;
    aggregateCall.function = function;
    std::size_t next = 1;
    if (function != AggregateFunction::Count) {
        if (count < 1)
            throw ExpressionError(u"Not enough actual parameters"_s);
        aggregateCall.expression = node->children[next++];
    }
    if (next < node->children.size()) {
        const ScriptNode* band = node->children[next++];
        if (band->kind == ScriptNodeKind::Identifier)
            aggregateCall.bandName = band->text;
        else if (band->kind == ScriptNodeKind::String)
            aggregateCall.bandName = band->text;
        else
            throw ExpressionError(u"Band name expected"_s);
    }
    // Only the flags argument is evaluated here, and it is converted to an integer.
    if (next < node->children.size())
        aggregateCall.flags = static_cast<int>(toInteger(evaluate(node->children[next++])));
    if (next < node->children.size())
        throw ExpressionError(u"Too many actual parameters"_s);
    return context.aggregate(aggregateCall);
}

// Each spelling is looked up once in lower case, and whatever the lookup returns, a miss included,
// is kept for that spelling.
const ExpressionFunction* ExpressionEvaluatorPrivate::findFunction(const QString& spelling)
{
    auto found = functionSpellings.constFind(spelling);
    if (found == functionSpellings.constEnd())
        found = functionSpellings.insert(spelling, findExpressionFunction(spelling.toLower()));
    return *found;
}

ExpressionEvaluator::ExpressionEvaluator(ScriptLanguage language, ExpressionContext& context,
                                         FormatSettings settings)
    : d(std::make_unique<ExpressionEvaluatorPrivate>(language, context, std::move(settings)))
{
}

ExpressionEvaluator::~ExpressionEvaluator() = default;

ScriptLanguage ExpressionEvaluator::language() const
{
    return d->language;
}

const FormatSettings& ExpressionEvaluator::formatSettings() const
{
    return d->settings;
}

void ExpressionEvaluator::setFormatSettings(const FormatSettings& settings)
{
    // Conversions made after this call read the new settings.
    d->settings = settings;
}

QVariant ExpressionEvaluator::evaluate(const QString& expression)
{
    return d->evaluateText(expression);
}

QVariant ExpressionEvaluator::evaluateNode(const ScriptNode* node)
{
    // A null node gives a null variant. Other nodes are keyed by pointer in the node-code cache.
    if (!node)
        return {};
    return d->evaluate(node);
}

qsizetype ExpressionEvaluator::cacheSize() const
{
    // Counts the cached texts, including those whose parse or compile failed.
    return d->cache.size();
}
