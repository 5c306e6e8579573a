/*
 * Each entry of the function table pairs a lower-case name with the range of argument counts it
 * takes and a handler; findExpressionFunction indexes that table in a hash built on its first
 * call. A handler gets a FunctionArguments that evaluates an argument only when the handler asks
 * for it, and converts it with the evaluator's Delphi variant rules and format settings. Failures
 * throw ExpressionError with Delphi's run-time messages. SUM, COUNT and AVG, and MIN and MAX when
 * a band name decides it, hand the whole Call node to the evaluator's aggregate instead of
 * evaluating values here.
 */
#include "reportpack/script/expressionevaluator_p.h"
#include "reportpack/script/scripthost.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

// The lower bound is checked first, so a call with no arguments where two are needed reports "Not
// enough actual parameters". Handlers call this where the table's bounds are wider than what a
// form of the function accepts.
void FunctionArguments::requireCount(std::size_t low, std::size_t high) const
{
    if (m_count < low)
        throw ExpressionError(u"Not enough actual parameters"_s);
    if (m_count > high)
        throw ExpressionError(u"Too many actual parameters"_s);
}

namespace {

using Arguments = FunctionArguments;
// Short alias for the table below; the handler of such an entry checks the count itself.
constexpr int kUnbounded = ExpressionFunction::kUnbounded;

// The moment of Now, Date and Time: what the context says, so that one
// report prints one moment and tests can fix it.
QDateTime now(const Arguments& a)
{
    // The moment is rebuilt from its date and time fields and marked as UTC, so those fields stay
    // as the context gave them whatever time spec it used.
    const QDateTime moment = a.evaluator.context.currentDateTime();
    return QDateTime(moment.date(), moment.time(), Qt::UTC);
}

// The same names serve the aggregates MIN(expression, band[, flags]) and the
// functions Min(a, b): a band name decides.
QVariant minimumOrMaximum(const Arguments& a, AggregateFunction function)
{
    // One or three arguments always mean the aggregate. With two, it is an aggregate only when the
    // second is a bare identifier that resolveName cannot find, which is then taken as a band
    // name. For example, Max(<A>, 5) compares two values, and Max(<A>, MasterData1) aggregates
    // when nothing resolves MasterData1.
    const std::size_t count = a.count();
    bool isAggregate = count == 1 || count == 3;
    if (count == 2 && a.node(1)->kind == ScriptNodeKind::Identifier)
        isAggregate = !a.evaluator.resolveName(a.node(1)->text).has_value();
    if (isAggregate)
        return a.evaluator.aggregate(function, a.call);
    // Four or more arguments reach this line and throw "Too many actual parameters".
    a.requireCount(2, 2);
    const QVariant x = a.value(0), y = a.value(1);
    const int c = a.evaluator.compare(x, y);
    // On a tie (c == 0) both Min and Max return the first argument.
    return function == AggregateFunction::Minimum ? (c <= 0 ? x : y) : (c >= 0 ? x : y);
}

// Bit flags: Both is 3, so each side's test below matches it.
enum class TrimSides { Left = 1, Right = 2, Both = Left | Right };

// Delphi trims blanks and control characters only, not other spaces.
QVariant trimmed(const Arguments& a, TrimSides sides)
{
    // Every character whose code is at most that of the blank counts: tabs and line breaks are
    // trimmed, a non-breaking blank is not. For example, "\t ab \n" becomes "ab".
    const QString s = a.text(0);
    qsizetype first = 0, last = s.size();
    if (int(sides) & int(TrimSides::Left)) {
        while (first < last && s[first] <= u' ')
            ++first;
    }
    if (int(sides) & int(TrimSides::Right)) {
        // The loop stops at first, so a text of blanks only gives an empty string without the ends
        // crossing.
        while (last > first && s[last - 1] <= u' ')
            --last;
    }
    return s.mid(first, last - first);
}

// Names are lower case and unique, as the hash lookup needs. An entry with a maximum of 0 may
// stand as a bare name (isParameterless). IIF evaluates only the branch its condition picks, so
// the other branch may fail or be costly without effect.
const ExpressionFunction kFunctions[] = {
    {u"iif", 3, 3, [](const Arguments& a) { return a.value(a.evaluator.toBool(a.value(0)) ? 1 : 2); }},
    {u"formatfloat", 2, 2, [](const Arguments& a) -> QVariant {
         return delphiFormatFloat(a.text(0), a.number(1), a.settings());
     }},
    {u"formatdatetime", 2, 2, [](const Arguments& a) -> QVariant {
         return delphiFormatDateTime(a.text(0), a.dateTime(1), a.settings());
     }},
    {u"format", 2, 2, [](const Arguments& a) -> QVariant {
         const QString format = a.text(0);
         // The arguments come as a set literal ([a, b]), an array, or one value.
         const QVariant list = a.value(1);
         QVariantList values;
         // Format('%d', 5) wraps the single value into a one-element list, so delphiFormat always
         // gets a list.
         if (list.typeId() == QMetaType::QVariantList)
             values = list.toList();
         else if (isScriptArray(list))
             values = list.value<ScriptArray>().items;
         else
             values << list;
         return delphiFormat(format, values, a.settings());
     }},
    {u"inttostr", 1, 1, [](const Arguments& a) -> QVariant { return QString::number(a.integer(0)); }},
    {u"floattostr", 1, 1, [](const Arguments& a) -> QVariant { return delphiFloatToStr(a.number(0), a.settings()); }},
    {u"strtoint", 1, 1, [](const Arguments& a) -> QVariant { return delphiStrToInt(a.text(0)); }},
    {u"strtofloat", 1, 1, [](const Arguments& a) -> QVariant { return delphiStrToFloat(a.text(0), a.settings()); }},
    {u"copy", 3, 3, [](const Arguments& a) -> QVariant {
         const QString s = a.text(0);
         qint64 index = a.integer(1);
         const qint64 length = a.integer(2);
         // An index below 1 is treated as 1, so Copy('Hello', 0, 2) gives "He", and Copy('Hello',
         // 2, 3) gives mid(1, 3) = "ell".
         if (index < 1)
             index = 1;
         // An index past the end or a length of zero or less gives an empty string rather than an
         // error.
         if (index > s.size() || length <= 0)
             return QString();
         return s.mid(static_cast<qsizetype>(index - 1), static_cast<qsizetype>(qMin<qint64>(length, s.size())));
     }},
    {u"pos", 2, 2, [](const Arguments& a) -> QVariant {
         const QString part = a.text(0);
         // An empty substring gives 0. Otherwise indexOf's -1 for "not found" plus one also gives
         // 0, and a match gives its 1-based position: Pos('l', 'Hello') is 3.
         if (part.isEmpty())
             return qint64(0);
         return static_cast<qint64>(a.text(1).indexOf(part) + 1);
     }},
    {u"length", 1, 1, [](const Arguments& a) -> QVariant {
         const QVariant v = a.value(0);
         // Arrays count their items. Any other value counts the characters of its string form, so
         // Length(12345) is 5.
         if (isScriptArray(v))
             return static_cast<qint64>(v.value<ScriptArray>().items.size());
         return static_cast<qint64>(a.evaluator.toString(v).size());
     }},
    {u"high", 1, 1, [](const Arguments& a) -> QVariant {
         const QVariant v = a.value(0);
         if (isScriptArray(v)) {
             const auto array = v.value<ScriptArray>();
             // The last index is low plus count minus one: an array with low 1 and three items
             // gives 3. For non-arrays, High is the string length, matching 1-based strings.
             return array.low + array.items.size() - 1;
         }
         return static_cast<qint64>(a.evaluator.toString(v).size());
     }},
    {u"low", 1, 1, [](const Arguments& a) -> QVariant {
         const QVariant v = a.value(0);
         return isScriptArray(v) ? v.value<ScriptArray>().low : qint64(1);
     }},
    {u"strtointdef", 2, 2, [](const Arguments& a) -> QVariant {
         // The default argument is evaluated only when the text does not parse.
         try {
             return delphiStrToInt(a.text(0));
         } catch (const ExpressionError&) {
             return a.integer(1);
         }
     }},
    {u"quotedstr", 1, 1, [](const Arguments& a) -> QVariant {
         QString text = a.text(0);
         // Embedded quotes are doubled: O'Brien becomes 'O''Brien'.
         text.replace(u"'"_s, u"''"_s);
         return QString(u'\'' + text + u'\'');
     }},
    {u"stringreplace", 3, 4, [](const Arguments& a) -> QVariant {
         // Flags: the set [rfReplaceAll, rfIgnoreCase] as a list of members or a mask.
         qint64 flags = 0;
         // Bit 1 means replace all and bit 2 means ignore case, so a mask of 3 does both. A list's
         // members set bit (1 << member), so members 0 and 1 give the same mask 3.
         if (a.count() == 4) {
             const QVariant v = a.value(3);
             if (v.typeId() == QMetaType::QVariantList) {
                 for (const QVariant& member : v.toList())
                     flags |= qint64(1) << a.evaluator.toInteger(member);
             } else {
                 flags = a.evaluator.toInteger(v);
             }
         }
         QString text = a.text(0);
         const QString from = a.text(1), to = a.text(2);
         // An empty search text returns the text unchanged.
         if (from.isEmpty())
             return text;
         const Qt::CaseSensitivity sensitivity = (flags & 2) ? Qt::CaseInsensitive : Qt::CaseSensitive;
         if (flags & 1)
             return text.replace(from, to, sensitivity);
         // Without the replace-all bit, only the first match is replaced.
         const qsizetype at = text.indexOf(from, 0, sensitivity);
         if (at >= 0)
             text.replace(at, from.size(), to);
         return text;
     }},
    {u"comparetext", 2, 2, [](const Arguments& a) -> QVariant {
         // Only the sign of the result is meaningful; QString::compare need not return exactly -1
         // or 1.
         return static_cast<qint64>(a.text(0).compare(a.text(1), Qt::CaseInsensitive));
     }},
    {u"comparestr", 2, 2, [](const Arguments& a) -> QVariant { return static_cast<qint64>(a.text(0).compare(a.text(1))); }},
    {u"ansiuppercase", 1, 1, [](const Arguments& a) -> QVariant { return a.text(0).toUpper(); }},
    {u"ansilowercase", 1, 1, [](const Arguments& a) -> QVariant { return a.text(0).toLower(); }},
    {u"namecase", 1, 1, [](const Arguments& a) -> QVariant {
         // Only the first character of the whole text is raised, so "иВАН петров" becomes "Иван
         // петров".
         QString text = a.text(0).toLower();
         if (!text.isEmpty())
             text[0] = text[0].toUpper();
         return text;
     }},
    {u"varisnull", 1, 1, [](const Arguments& a) -> QVariant {
         const QVariant v = a.value(0);
         // An invalid variant and a null one both count as null.
         return !v.isValid() || v.isNull();
     }},
    {u"validint", 1, 1, [](const Arguments& a) -> QVariant {
         bool ok = false;
         // Qt's decimal parse of the trimmed text: an optional sign and digits that fit in 64
         // bits. So "12a" and "99999999999999999999" are both false.
         a.text(0).trimmed().toLongLong(&ok);
         return ok;
     }},
    {u"validfloat", 1, 1, [](const Arguments& a) -> QVariant {
         try {
             delphiStrToFloat(a.text(0), a.settings());
             return true;
         } catch (const ExpressionError&) {
             return false;
         }
     }},
    {u"validdate", 1, 1, [](const Arguments& a) -> QVariant {
         try {
             // A parse that throws and one that yields an invalid moment both give false.
             return delphiStrToDateTime(a.text(0), a.settings()).isValid();
         } catch (const ExpressionError&) {
             return false;
         }
     }},
    {u"odd", 1, 1, [](const Arguments& a) -> QVariant { return (a.integer(0) & 1) != 0; }},
    {u"succ", 1, 1, [](const Arguments& a) -> QVariant { return a.integer(0) + 1; }},
    {u"pred", 1, 1, [](const Arguments& a) -> QVariant { return a.integer(0) - 1; }},
    {u"power", 2, 2, [](const Arguments& a) -> QVariant { return std::pow(a.number(0), a.number(1)); }},
    {u"exp", 1, 1, [](const Arguments& a) -> QVariant { return std::exp(a.number(0)); }},
    {u"ln", 1, 1, [](const Arguments& a) -> QVariant {
         const double v = a.number(0);
         if (v <= 0)
             throw ExpressionError(u"Invalid floating point operation"_s);
         return std::log(v);
     }},
    {u"sin", 1, 1, [](const Arguments& a) -> QVariant { return std::sin(a.number(0)); }},
    {u"cos", 1, 1, [](const Arguments& a) -> QVariant { return std::cos(a.number(0)); }},
    {u"arctan", 1, 1, [](const Arguments& a) -> QVariant { return std::atan(a.number(0)); }},
    {u"inttohex", 2, 2, [](const Arguments& a) -> QVariant {
         // The value is reinterpreted as unsigned 64 bits, so IntToHex(-1, 4) is
         // "FFFFFFFFFFFFFFFF". The width, clamped to 0..64, only pads with zeros on the left and
         // never cuts: IntToHex(255, 4) is "00FF".
         return QString::number(static_cast<quint64>(a.integer(0)), 16).toUpper().rightJustified(
             static_cast<qsizetype>(std::clamp<qint64>(a.integer(1), 0, 64)), u'0');
     }},
    {u"incmonth", 1, 2, [](const Arguments& a) -> QVariant {
         const QDateTime moment = a.dateTime(0);
         const qint64 months = a.count() == 2 ? a.integer(1) : 1;
         // 120000 months is 10000 years either way; larger counts throw here before the cast to
         // int. addMonths moves an invalid day to the month's last day, so Jan 31 plus one month
         // is the end of February.
         if (months < -120000 || months > 120000)
             throw ExpressionError(u"Invalid argument to date encode"_s);
         return QDateTime(moment.date().addMonths(static_cast<int>(months)), moment.time(), Qt::UTC);
     }},
    {u"incday", 1, 2, [](const Arguments& a) -> QVariant {
         const QDateTime moment = a.dateTime(0);
         const qint64 days = a.count() == 2 ? a.integer(1) : 1;
         // The bound is 50 million days, about 137000 years.
         if (days < -50'000'000 || days > 50'000'000)
             throw ExpressionError(u"Invalid argument to date encode"_s);
         return moment.addDays(days);
     }},
    {u"dayofweek", 1, 1, [](const Arguments& a) -> QVariant {
         // Delphi counts from Sunday = 1.
         return static_cast<qint64>(a.dateTime(0).date().dayOfWeek() % 7 + 1);
     }},
    {u"daysinmonth", 1, 1, [](const Arguments& a) -> QVariant { return static_cast<qint64>(a.dateTime(0).date().daysInMonth()); }},
    {u"isleapyear", 1, 1, [](const Arguments& a) -> QVariant { return QDate::isLeapYear(static_cast<int>(a.integer(0))); }},
    {u"encodedate", 3, 3, [](const Arguments& a) -> QVariant {
         // An impossible date throws, for example EncodeDate(2023, 2, 29).
         const QDate date(static_cast<int>(a.integer(0)), static_cast<int>(a.integer(1)), static_cast<int>(a.integer(2)));
         if (!date.isValid())
             throw ExpressionError(u"Invalid argument to date encode"_s);
         return QDateTime(date, QTime(0, 0), Qt::UTC);
     }},
    {u"encodetime", 4, 4, [](const Arguments& a) -> QVariant {
         const QTime time(static_cast<int>(a.integer(0)), static_cast<int>(a.integer(1)), static_cast<int>(a.integer(2)),
                          static_cast<int>(a.integer(3)));
         if (!time.isValid())
             throw ExpressionError(u"Invalid argument to time encode"_s);
         // A time alone is carried on 30 December 1899, Delphi's day zero, as Time below does too.
         return QDateTime(QDate(1899, 12, 30), time, Qt::UTC);
     }},
    {u"showmessage", 1, 1, [](const Arguments& a) -> QVariant {
         // Without a host, the call does nothing and gives null.
         if (a.evaluator.host)
             a.evaluator.host->showMessage(a.text(0));
         return {};
     }},
    {u"trim", 1, 1, [](const Arguments& a) { return trimmed(a, TrimSides::Both); }},
    {u"trimleft", 1, 1, [](const Arguments& a) { return trimmed(a, TrimSides::Left); }},
    {u"trimright", 1, 1, [](const Arguments& a) { return trimmed(a, TrimSides::Right); }},
    {u"uppercase", 1, 1, [](const Arguments& a) -> QVariant { return a.text(0).toUpper(); }},
    {u"lowercase", 1, 1, [](const Arguments& a) -> QVariant { return a.text(0).toLower(); }},
    {u"datetostr", 1, 1, [](const Arguments& a) -> QVariant {
         return delphiFormatDateTime(a.settings().shortDateFormat, a.dateTime(0), a.settings());
     }},
    {u"timetostr", 1, 1, [](const Arguments& a) -> QVariant {
         return delphiFormatDateTime(a.settings().longTimeFormat, a.dateTime(0), a.settings());
     }},
    {u"datetimetostr", 1, 1, [](const Arguments& a) -> QVariant {
         // The "c" specifier prints the date and, when present, the time in the settings' formats.
         return delphiFormatDateTime(u"c"_s, a.dateTime(0), a.settings());
     }},
    {u"round", 1, 1, [](const Arguments& a) -> QVariant { return delphiRound(a.number(0)); }},
    {u"trunc", 1, 1, [](const Arguments& a) -> QVariant { return delphiTrunc(a.number(0)); }},
    {u"abs", 1, 1, [](const Arguments& a) -> QVariant {
         const QVariant v = a.value(0);
         // The lowest qint64 has no positive counterpart, so it goes to the double path and comes
         // back as a double near 9.22e18.
         if (isIntegerVariant(v) && v.toLongLong() != std::numeric_limits<qint64>::min())
             return qAbs(v.toLongLong());
         return std::fabs(a.evaluator.toDouble(v));
     }},
    {u"max", 1, kUnbounded, [](const Arguments& a) { return minimumOrMaximum(a, AggregateFunction::Maximum); }},
    {u"min", 1, kUnbounded, [](const Arguments& a) { return minimumOrMaximum(a, AggregateFunction::Minimum); }},
    {u"int", 1, 1, [](const Arguments& a) -> QVariant { return std::trunc(a.number(0)); }},
    {u"frac", 1, 1, [](const Arguments& a) -> QVariant {
         // The fraction keeps the sign of the value: Frac(-2.5) is -0.5.
         const double v = a.number(0);
         return v - std::trunc(v);
     }},
    {u"chr", 1, 1, [](const Arguments& a) -> QVariant {
         const qint64 code = a.integer(0);
         // One UTF-16 code unit: codes 0..65535 are accepted, anything else throws.
         if (code < 0 || code > 0xFFFF)
             throw ExpressionError(u"Range check error"_s);
         return QString(QChar(static_cast<char16_t>(code)));
     }},
    {u"ord", 1, 1, [](const Arguments& a) -> QVariant {
         const QVariant v = a.value(0);
         // A string gives the code of its first character, and an empty string throws. A bool
         // gives 0 or 1, and any other value goes through toInteger.
         if (v.typeId() == QMetaType::QString) {
             const QString s = v.toString();
             if (s.isEmpty())
                 throw ExpressionError(u"Ordinal type expected"_s);
             return static_cast<qint64>(s[0].unicode());
         }
         if (v.typeId() == QMetaType::Bool)
             return static_cast<qint64>(v.toBool() ? 1 : 0);
         return a.evaluator.toInteger(v);
     }},
    {u"now", 0, 0, [](const Arguments& a) -> QVariant { return now(a); }},
    {u"date", 0, 0, [](const Arguments& a) -> QVariant { return QDateTime(now(a).date(), QTime(0, 0), Qt::UTC); }},
    {u"time", 0, 0, [](const Arguments& a) -> QVariant {
         return QDateTime(QDate(1899, 12, 30), now(a).time(), Qt::UTC);
     }},
    {u"strtodate", 1, 1, [](const Arguments& a) -> QVariant {
         // The time part of the parsed moment is dropped, leaving midnight.
         const QDateTime value = delphiStrToDateTime(a.text(0), a.settings());
         return QDateTime(value.date(), QTime(0, 0), Qt::UTC);
     }},
    {u"strtodatetime", 1, 1, [](const Arguments& a) -> QVariant { return delphiStrToDateTime(a.text(0), a.settings()); }},
    {u"dayof", 1, 1, [](const Arguments& a) -> QVariant { return static_cast<qint64>(a.dateTime(0).date().day()); }},
    {u"monthof", 1, 1, [](const Arguments& a) -> QVariant { return static_cast<qint64>(a.dateTime(0).date().month()); }},
    {u"yearof", 1, 1, [](const Arguments& a) -> QVariant { return static_cast<qint64>(a.dateTime(0).date().year()); }},
    {u"sqrt", 1, 1, [](const Arguments& a) -> QVariant {
         const double v = a.number(0);
         if (v < 0)
             throw ExpressionError(u"Invalid floating point operation"_s);
         return std::sqrt(v);
     }},
    // Get('Name'): what <Name> gives, a variable or a data field.
    {u"get", 1, 1, [](const Arguments& a) -> QVariant { return a.evaluator.resolveReference(a.text(0)); }},
    {u"vartostr", 1, 1, [](const Arguments& a) -> QVariant { return a.text(0); }},
    // The aggregates check their arguments beyond the first themselves.
    {u"sum", 1, kUnbounded, [](const Arguments& a) { return a.evaluator.aggregate(AggregateFunction::Sum, a.call); }},
    {u"count", 0, kUnbounded, [](const Arguments& a) { return a.evaluator.aggregate(AggregateFunction::Count, a.call); }},
    {u"avg", 1, kUnbounded, [](const Arguments& a) { return a.evaluator.aggregate(AggregateFunction::Average, a.call); }},
};

} // namespace

const ExpressionFunction* findExpressionFunction(const QString& name)
{
    // The hash is filled once, on the first call; the language makes that initialization run once
    // even across threads. Lookups need the lower-case name, and an unknown name gives nullptr.
    static const QHash<QString, const ExpressionFunction*> byName = [] {
        QHash<QString, const ExpressionFunction*> names;
        for (const ExpressionFunction& function : kFunctions)
            names.insert(function.name.toString(), &function);
        return names;
    }();
    return byName.value(name);
}
