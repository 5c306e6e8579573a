/*
 * Parses a spreadsheet number format code and renders numbers and texts with it. The constructor
 * splits the code at semicolons outside quotes and brackets, and parses each section into tokens
 * plus flags: colour, condition, date, grouping and scaling. format() picks a section by condition
 * or by sign, then hands it to date, General, literal-only, fraction or digit-placeholder
 * rendering. Digits come from roundedDigits, which rounds on 15 significant decimal digits rather
 * than on the binary value. Every locale-dependent piece, such as points, separators, month and
 * day names and AM/PM, comes from the NumberFormatSymbols passed in.
 */
#include "platform/numberformat.h"

#include "platform/workbookpalette.h"

#include <QDate>
#include <QLocale>

#include <cmath>
#include <charconv>
#include <cstdlib>
#include <vector>

namespace {

// What a character or run of a section stands for; parseSection produces these and the format
// functions switch on them.
enum class TokenKind {
    Literal,   // text shown as it stands
    Digit,     // 0 # ?
    Point,     // the decimal point
    Exponent,  // E+ E- e+ e-
    Slash,     // fraction bar
    Percent,
    General,
    Text,      // @
    Year, Month, Day, Hour, Minute, Second, SubSecond, AmPm,
    Elapsed,   // [h] [m] [s]
};

// One unit of a parsed section. A comma is a Literal with width -1 until the digit pass of
// parseSection decides whether it groups, scales or stays as text; that pass then resets the width
// to 0.
struct Token
{
    Token(TokenKind k, QString t = QString(), int w = 0) : kind(k), text(std::move(t)), width(w) {}
    TokenKind kind;
    QString text;     // literal text; the placeholder character; E+ or E-
    int width = 0;    // letters of a date part, digits of fractional seconds
    QChar unit;       // h, m or s of an elapsed part
};

// The condition of a bracket such as [<100]; None accepts every value.
enum class Compare { None, Less, LessEqual, Greater, GreaterEqual, Equal, NotEqual };

// One semicolon-separated part of a format code, together with what parseSection learned about it;
// format() chooses among these and formatSection renders one.
struct Section
{
    std::vector<Token> tokens;
    Compare compare = Compare::None;
    // Meaningful only when compare is not None.
    double bound = 0;
    bool hasColor = false;
    // 0xRRGGBB of a named or palette colour; read only when hasColor is set.
    unsigned rgb = 0;
    bool isDate = false;
    bool hasText = false;
    bool isGeneral = false;
    bool hasAmPm = false;
    bool grouping = false;
    int scaling = 0;   // trailing commas: divide by 1000 each
    // Count of % signs; formatNumberSection multiplies the value by 100 once for each.
    int percents = 0;
};

// A section without a condition matches everything. Equality uses an exact double comparison, so
// [=0.1] matches only a value stored as that same double.
bool matches(const Section& section, double value)
{
    switch (section.compare) {
    case Compare::None: return true;
    case Compare::Less: return value < section.bound;
    case Compare::LessEqual: return value <= section.bound;
    case Compare::Greater: return value > section.bound;
    case Compare::GreaterEqual: return value >= section.bound;
    case Compare::Equal: return value == section.bound;
    case Compare::NotEqual: return value != section.bound;
    }
    return true;
}

bool isDigitPlaceholder(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('?');
}

// A bracketed part of a section: colour, condition, currency, elapsed time.
void readBracket(const QString& inside, Section& section)
{
    // Colour names are matched against the lowered bracket text, so [RED] and [Red] both count.
    static const struct { const char* name; unsigned rgb; } kNamed[] = {
        {"black", 0x000000}, {"white", 0xFFFFFF}, {"red", 0xFF0000}, {"green", 0x00FF00},
        {"blue", 0x0000FF}, {"yellow", 0xFFFF00}, {"magenta", 0xFF00FF}, {"cyan", 0x00FFFF}};
    const QString lower = inside.toLower();
    for (const auto& named : kNamed) {
        if (lower == QLatin1String(named.name)) {
            section.hasColor = true;
            section.rgb = named.rgb;
            return;
        }
    }
    // [ColorN] accepts N from 1 to 56 and reads palette entry N + 7, so [Color1] takes
    // kWorkbookStandardPalette[8]; any other N leaves the section without colour.
    if (lower.startsWith(QLatin1String("color"))) {
        bool ok = false;
        const int index = lower.mid(5).trimmed().toInt(&ok);
        if (ok && index >= 1 && index <= 56) {
            section.hasColor = true;
            section.rgb = kWorkbookStandardPalette[index + 7];
        }
        return;
    }
    // A condition is one or two of <, > and =, followed by a number: [<=100] gives operator "<="
    // and bound 100. If the number does not parse, the bracket sets nothing. An operator pair
    // outside the six listed stores the bound but leaves compare at None.
    if (!inside.isEmpty() && QStringLiteral("<>=").contains(inside.at(0))) {
        int length = 1;
        if (inside.size() > 1 && QStringLiteral("<>=").contains(inside.at(1)))
            length = 2;
        const QString op = inside.left(length);
        bool ok = false;
        const double bound = inside.mid(length).trimmed().toDouble(&ok);
        if (!ok)
            return;
        section.bound = bound;
        if (op == QLatin1String("<")) section.compare = Compare::Less;
        else if (op == QLatin1String("<=")) section.compare = Compare::LessEqual;
        else if (op == QLatin1String(">")) section.compare = Compare::Greater;
        else if (op == QLatin1String(">=")) section.compare = Compare::GreaterEqual;
        else if (op == QLatin1String("=")) section.compare = Compare::Equal;
        else if (op == QLatin1String("<>")) section.compare = Compare::NotEqual;
        return;
    }
    // The text between $ and the first "-" becomes a literal at the bracket's place; an empty
    // currency text adds nothing.
    if (inside.startsWith(QLatin1Char('$'))) {
        // [$€-407]: the currency text before the locale number.
        const QString currency = inside.mid(1).section(QLatin1Char('-'), 0, 0);
        if (!currency.isEmpty())
            section.tokens.push_back({TokenKind::Literal, currency});
        return;
    }
    // A run of one letter, such as [h], [mm] or [sss], is an elapsed part whose width is the run
    // length, and it makes the section a date section. Brackets such as [h:mm] or unknown words
    // add nothing.
    const QChar unit = lower.isEmpty() ? QChar() : lower.at(0);
    if ((unit == QLatin1Char('h') || unit == QLatin1Char('m') || unit == QLatin1Char('s'))
        && lower.count(unit) == lower.size()) {
        Token token{TokenKind::Elapsed, QString(), static_cast<int>(lower.size())};
        token.unit = unit;
        section.tokens.push_back(token);
        section.isDate = true;
    }
}

// Appends to the last token when that token is already a literal, so quoted text, escapes and
// plain characters that follow one another print as one token.
void appendLiteral(Section& section, const QString& text)
{
    if (!section.tokens.empty() && section.tokens.back().kind == TokenKind::Literal)
        section.tokens.back().text += text;
    else
        section.tokens.push_back({TokenKind::Literal, text});
}

// Walks the code once and turns characters into tokens, then runs two passes. The first turns m
// and mm next to hours or seconds into minutes. The second, for non-date sections only, decides
// what each comma means.
Section parseSection(const QString& code)
{
    Section section;
    const int n = static_cast<int>(code.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = code.at(i);
        const QChar lower = c.toLower();
        // Quoted text is copied without its quotes; an unclosed quote takes the rest of the
        // section.
        if (c == QLatin1Char('"')) {
            const int end = code.indexOf(QLatin1Char('"'), i + 1);
            appendLiteral(section, code.mid(i + 1, (end < 0 ? n : end) - i - 1));
            i = end < 0 ? n : end;
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 < n)
                appendLiteral(section, code.mid(++i, 1));
        } else if (c == QLatin1Char('_')) {
            // The width of the next character: a space is the nearest a text can show.
            ++i;
            appendLiteral(section, QStringLiteral(" "));
        } else if (c == QLatin1Char('*')) {
            ++i; // repeated to fill the cell; a text of its own has no width to fill
        } else if (c == QLatin1Char('[')) {
            // An unclosed bracket takes the rest of the section as its contents.
            const int end = code.indexOf(QLatin1Char(']'), i + 1);
            readBracket(code.mid(i + 1, (end < 0 ? n : end) - i - 1), section);
            i = end < 0 ? n : end;
        } else if (isDigitPlaceholder(c)) {
            section.tokens.push_back({TokenKind::Digit, QString(c)});
        } else if (c == QLatin1Char('.')) {
            // After seconds it starts fractional seconds.
            int zeros = 0;
            // Counts the zeros that follow the point. "ss.00" becomes one SubSecond token of width
            // 2 and consumes both zeros.
            while (i + 1 + zeros < n && code.at(i + 1 + zeros) == QLatin1Char('0'))
                ++zeros;
            bool afterSeconds = false;
            // Looks back past literals to the nearest other token, so "ss.0" and "[s].0" both
            // count as after seconds.
            for (auto it = section.tokens.rbegin(); it != section.tokens.rend(); ++it) {
                if (it->kind == TokenKind::Literal)
                    continue;
                afterSeconds = it->kind == TokenKind::Second || (it->kind == TokenKind::Elapsed && it->unit == QLatin1Char('s'));
                break;
            }
            if (afterSeconds && zeros > 0) {
                section.tokens.push_back({TokenKind::SubSecond, QString(), zeros});
                i += zeros;
            } else {
                section.tokens.push_back({TokenKind::Point, QString(c)});
            }
        } else if (c == QLatin1Char(',')) {
            // Every comma starts as a literal ","; the digit pass below clears the text of commas
            // that group or scale.
            section.tokens.push_back({TokenKind::Literal, QStringLiteral(",")});
            section.tokens.back().width = -1; // marks a separator for the digit pass
        } else if (c == QLatin1Char('%')) {
            section.tokens.push_back({TokenKind::Percent, QStringLiteral("%")});
            ++section.percents;
        } else if (lower == QLatin1Char('e') && i + 1 < n && (code.at(i + 1) == QLatin1Char('+') || code.at(i + 1) == QLatin1Char('-'))) {
            section.tokens.push_back({TokenKind::Exponent, code.mid(i, 2)});
            ++i;
        } else if (c == QLatin1Char('/')) {
            section.tokens.push_back({TokenKind::Slash, QStringLiteral("/")});
        } else if (c == QLatin1Char('@')) {
            section.tokens.push_back({TokenKind::Text});
            section.hasText = true;
        } else if (code.mid(i, 7).compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) {
            section.tokens.push_back({TokenKind::General});
            section.isGeneral = true;
            i += 6;
        } else if (code.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            section.tokens.push_back({TokenKind::AmPm, QString(), 5});
            section.hasAmPm = true;
            i += 4;
        } else if (code.mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0) {
            // Keeps the three characters as written, so formatDateSection prints the same case
            // ("a/p" gives a or p).
            section.tokens.push_back({TokenKind::AmPm, code.mid(i, 3), 3});
            section.hasAmPm = true;
            i += 2;
        } else if (lower == QLatin1Char('y') || lower == QLatin1Char('m') || lower == QLatin1Char('d')
                   || lower == QLatin1Char('h') || lower == QLatin1Char('s')) {
            // The run length of one letter, case-insensitively, becomes the token width: "yyyy" is
            // Year 4 and "mmm" is Month 3. At this point m always means Month.
            int width = 1;
            while (i + width < n && code.at(i + width).toLower() == lower)
                ++width;
            i += width - 1;
            const TokenKind kind = lower == QLatin1Char('y') ? TokenKind::Year
                                   : lower == QLatin1Char('m') ? TokenKind::Month
                                   : lower == QLatin1Char('d') ? TokenKind::Day
                                   : lower == QLatin1Char('h') ? TokenKind::Hour
                                                               : TokenKind::Second;
            section.tokens.push_back({kind, QString(), width});
            section.isDate = true;
        } else {
            appendLiteral(section, QString(c));
        }
    }
    // A section with General is rendered by its General branch even if it has date letters. Those
    // date tokens then print as their empty text.
    if (section.isGeneral && section.isDate)
        section.isDate = false;

    // "m" is minutes right after hours or right before seconds.
    std::vector<size_t> parts;
    // Only tokens other than literals and points count as neighbours, so in "h:mm" the Month token
    // sits right after Hour across the colon.
    for (size_t k = 0; k < section.tokens.size(); ++k) {
        const TokenKind kind = section.tokens[k].kind;
        if (kind != TokenKind::Literal && kind != TokenKind::Point)
            parts.push_back(k);
    }
    for (size_t p = 0; p < parts.size(); ++p) {
        Token& token = section.tokens[parts[p]];
        // Only m and mm can mean minutes; mmm and longer are always month names.
        if (token.kind != TokenKind::Month || token.width > 2)
            continue;
        // "h:mm" and "mm:ss" turn mm into minutes; "d/m/yy" keeps m as the month.
        const bool afterHour = p > 0 && (section.tokens[parts[p - 1]].kind == TokenKind::Hour
                                         || (section.tokens[parts[p - 1]].kind == TokenKind::Elapsed
                                             && section.tokens[parts[p - 1]].unit == QLatin1Char('h')));
        const bool beforeSecond = p + 1 < parts.size() && (section.tokens[parts[p + 1]].kind == TokenKind::Second
                                                           || (section.tokens[parts[p + 1]].kind == TokenKind::Elapsed
                                                               && section.tokens[parts[p + 1]].unit == QLatin1Char('s')));
        if (afterHour || beforeSecond)
            token.kind = TokenKind::Minute;
    }

    if (!section.isDate) {
        // Commas between digit placeholders group thousands; commas right after
        // the last placeholder of the integer part divide by a thousand each.
        int lastDigitBeforePoint = -1;
        // Positions of the first and last placeholders, and of the last one before the first
        // point. The scan stops at an exponent or fraction bar, so their digits never decide a
        // comma.
        int firstDigit = -1;
        int lastDigit = -1;
        bool beforePoint = true;
        for (size_t k = 0; k < section.tokens.size(); ++k) {
            const TokenKind kind = section.tokens[k].kind;
            if (kind == TokenKind::Exponent || kind == TokenKind::Slash)
                break;
            if (kind == TokenKind::Point)
                beforePoint = false;
            if (kind == TokenKind::Digit) {
                lastDigit = static_cast<int>(k);
                if (beforePoint)
                    lastDigitBeforePoint = static_cast<int>(k);
                if (firstDigit < 0)
                    firstDigit = static_cast<int>(k);
            }
        }
        std::vector<bool> isComma(section.tokens.size());
        for (size_t k = 0; k < section.tokens.size(); ++k)
            isComma[k] = section.tokens[k].kind == TokenKind::Literal && section.tokens[k].width == -1;
        for (size_t k = 0; k < section.tokens.size(); ++k) {
            Token& token = section.tokens[k];
            if (!isComma[k])
                continue;
            const int at = static_cast<int>(k);
            // In "#,##0", firstDigit is 0, the comma sits at 1 and the last integer placeholder at
            // 4, so the comma groups. In "#,##0,," the two trailing commas scale twice, dividing
            // by 1,000,000. A comma anywhere else keeps its "," text.
            if (firstDigit >= 0 && at > firstDigit && at < lastDigitBeforePoint) {
                section.grouping = true;
                token.text.clear();
            } else if (lastDigit >= 0 && at > lastDigit) {
                bool onlyCommas = true;
                // Only commas may stand between the last placeholder and this comma: in "0 ," the
                // blank between them keeps the comma as text.
                for (int j = lastDigit + 1; j < at; ++j)
                    onlyCommas = onlyCommas && isComma[size_t(j)];
                if (onlyCommas) {
                    ++section.scaling;
                    token.text.clear();
                }
            }
            // Clears the marker so later code sees an ordinary literal.
            token.width = 0;
        }
    }
    return section;
}

// Splits at ; outside quotes and brackets. An escaped character is copied together with its
// backslash so parseSection still sees the escape. The result always has at least one section:
// "0;" gives "0" and an empty second section.
std::vector<QString> splitSections(const QString& code)
{
    std::vector<QString> sections;
    QString current;
    bool quoted = false;
    bool bracket = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('\\') && !quoted && i + 1 < code.size()) {
            current += c;
            current += code.at(++i);
            continue;
        }
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('['))
            bracket = true;
        else if (!quoted && c == QLatin1Char(']'))
            bracket = false;
        if (c == QLatin1Char(';') && !quoted && !bracket) {
            sections.push_back(current);
            current.clear();
            continue;
        }
        current += c;
    }
    sections.push_back(current);
    return sections;
}

// The decimal digits of value (>= 0) rounded half away from zero to
// decimals places, taken from its 15 significant digits as the spreadsheet
// program does: the integer digits and exactly decimals fraction digits.
void roundedDigits(double value, int decimals, QString& integerDigits, QString& fractionDigits)
{
    char buffer[64];
    // Precision 14 in scientific form gives 15 significant digits: 1234.5 becomes
    // 1.23450000000000e+03. The last byte of the buffer is kept for the terminator.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::scientific, 14);
    *written.ptr = 0;
    // d.dddddddddddddde±XX
    QString mantissa;
    // Takes the leading digit, skips the point at buffer[1], then copies digits up to the "e".
    mantissa += QLatin1Char(buffer[0]);
    int p = 2;
    while (buffer[p] != 'e')
        mantissa += QLatin1Char(buffer[p++]);
    const int exponent = std::atoi(buffer + p + 1);
    // digits = mantissa, decimal point after position exponent + 1
    int pointAt = exponent + 1;
    QString digits = mantissa;
    // A value below 1 gets leading zeros. For 0.05 the exponent is -2, so two zeros are prepended
    // and the point sits after the first zero. With decimals 1, the digit at position 2 is 5, so
    // "00" rounds to "01": the integer part is empty and the fraction is "1".
    if (pointAt <= 0) {
        digits = QString(-pointAt + 1, QLatin1Char('0')) + digits;
        pointAt = 1;
    }
    // Pads with zeros so the digit at position keep exists to decide the rounding.
    if (digits.size() < pointAt + decimals + 1)
        digits += QString(pointAt + decimals + 1 - digits.size(), QLatin1Char('0'));
    // Round at position pointAt + decimals.
    const int keep = pointAt + decimals;
    const bool up = digits.at(keep) >= QLatin1Char('5');
    digits.truncate(keep);
    if (up) {
        int k = keep - 1;
        while (k >= 0) {
            if (digits.at(k) == QLatin1Char('9')) {
                digits[k] = QLatin1Char('0');
                --k;
            } else {
                digits[k] = QChar(digits.at(k).unicode() + 1);
                break;
            }
        }
        // A carry past the first digit adds a new leading 1. 9.99 with decimals 1 rounds "99" to
        // "00", then becomes "100" with the point moved right, giving integer "10" and fraction
        // "0".
        if (k < 0) {
            digits.prepend(QLatin1Char('1'));
            ++pointAt;
        }
    }
    integerDigits = digits.left(pointAt);
    while (integerDigits.size() > 1 && integerDigits.at(0) == QLatin1Char('0'))
        integerDigits.remove(0, 1);
    // An integer part of zero comes back empty, so fillInteger decides whether a 0 shows: it does
    // for a "0" placeholder, not for "#".
    if (integerDigits == QLatin1String("0"))
        integerDigits.clear();
    fractionDigits = digits.mid(pointAt, decimals);
}

// Only a text containing the point loses trailing zeros and then a bare point: "1.500" gives
// "1.5", "2.000" gives "2" and "100" stays as it is.
QString trimZeros(QString text, QChar point)
{
    if (!text.contains(point))
        return text;
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(point))
        text.chop(1);
    return text;
}

// Placeholders filled from the right with digits (integer part), grouping
// every three digits when asked.
QString fillInteger(const std::vector<const Token*>& tokens, const QString& digits, bool grouping, QChar separator)
{
    int placeholders = 0;
    for (const Token* token : tokens)
        placeholders += token->kind == TokenKind::Digit;
    // Works right to left so digits meet placeholders from the units up. Literals are copied
    // reversed so the final reverse puts them back in order.
    QString out; // built reversed
    int next = static_cast<int>(digits.size()) - 1;
    int emitted = 0;
    // A separator goes before every fourth, seventh and later digit actually put. "#,##0" with
    // 1234567 thus gives 1,234,567, with the leftmost placeholder taking the digits left over.
    auto put = [&](QChar digit) {
        if (grouping && emitted > 0 && emitted % 3 == 0)
            out += separator;
        out += digit;
        ++emitted;
    };
    int seen = 0;
    for (auto it = tokens.rbegin(); it != tokens.rend(); ++it) {
        const Token* token = *it;
        if (token->kind != TokenKind::Digit) {
            QString text = token->text;
            std::reverse(text.begin(), text.end());
            out += text;
            continue;
        }
        ++seen;
        // Once the digits run out, "0" shows a zero, "?" a blank and "#" nothing: "000" with 7
        // gives 007.
        if (next >= 0) {
            put(digits.at(next--));
        } else if (token->text == QLatin1String("0")) {
            put(QLatin1Char('0'));
        } else if (token->text == QLatin1String("?")) {
            out += QLatin1Char(' ');
        }
        if (seen == placeholders) {
            // The leftmost placeholder takes every digit left over.
            while (next >= 0)
                put(digits.at(next--));
        }
    }
    std::reverse(out.begin(), out.end());
    return out;
}

// Fills the fraction placeholders left to right. lastSignificant marks the last nonzero digit, so
// "0.0#" gives 1.5 for 1.5 and 1.25 for 1.25, and "0.0?" gives "1.5 ".
QString fillFraction(const std::vector<const Token*>& tokens, const QString& digits)
{
    // Trailing zeros of "#" and "?" places are not shown (a blank for "?").
    int lastSignificant = -1;
    for (int k = 0; k < digits.size(); ++k) {
        if (digits.at(k) != QLatin1Char('0'))
            lastSignificant = k;
    }
    QString out;
    int index = 0;
    for (const Token* token : tokens) {
        if (token->kind != TokenKind::Digit) {
            out += token->text;
            continue;
        }
        const QChar digit = index < digits.size() ? digits.at(index) : QLatin1Char('0');
        if (index <= lastSignificant || token->text == QLatin1String("0"))
            out += digit;
        else if (token->text == QLatin1String("?"))
            out += QLatin1Char(' ');
        ++index;
    }
    return out;
}

// A Percent token prints "%"; every other kind prints its stored text, which is empty for kinds
// such as Year or General.
QString tokenText(const Token& token)
{
    return token.kind == TokenKind::Percent ? QStringLiteral("%") : token.text;
}

// The best fraction num/den of value with den < limit (or den = fixed).
void nearestFraction(double value, int limit, int fixed, qint64& numerator, qint64& denominator)
{
    // A fixed denominator only rounds: 0.3 over 8 gives 2/8.
    if (fixed > 0) {
        denominator = fixed;
        numerator = std::llround(value * fixed);
        return;
    }
    numerator = std::llround(value);
    denominator = 1;
    double best = std::fabs(value - double(numerator));
    // Tries every denominator below limit and keeps one only when it is better by more than 1e-12,
    // so the smallest wins ties: 0.5 gives 1/2, not 2/4. 0.97 stays at 1/1, which callers treat as
    // a carry.
    for (int den = 2; den < limit; ++den) {
        const qint64 num = std::llround(value * den);
        const double error = std::fabs(value - double(num) / den);
        if (error < best - 1e-12) {
            best = error;
            numerator = num;
            denominator = den;
        }
    }
}

QString padded(qint64 number, const std::vector<const Token*>& places, bool alignLeft)
{
    QString text = QString::number(number);
    int width = 0;
    int zeros = 0;
    for (const Token* token : places) {
        if (token->kind == TokenKind::Digit) {
            ++width;
            zeros += token->text != QLatin1String("#");
        }
    }
    if (text.size() < zeros)
        text = QString(zeros - text.size(), QLatin1Char(' ')) + text;
    if (alignLeft)
        return text + QString(std::max<qsizetype>(0, width - text.size()), QLatin1Char(' '));
    return QString(std::max<qsizetype>(0, width - text.size()), QLatin1Char(' ')) + text;
}

// Renders sections that have a fraction bar, such as "# ?/?" or "?/8". It splits the tokens into
// integer part, numerator run, denominator run or fixed number, and tail, then finds the fraction
// and lays it out.
QString formatFractionSection(const Section& section, double value)
{
    // [integer placeholders] literal numerator / denominator
    size_t slash = 0;
    // Called only when the section has a Slash, so this loop always stops inside the tokens.
    while (section.tokens[slash].kind != TokenKind::Slash)
        ++slash;
    // The numerator is the last run of placeholders before the bar.
    size_t numeratorStart = slash;
    while (numeratorStart > 0 && section.tokens[numeratorStart - 1].kind == TokenKind::Digit)
        --numeratorStart;
    std::vector<const Token*> integerPart, numeratorPart, denominatorPart, tail;
    bool integerHasDigits = false;
    for (size_t k = 0; k < numeratorStart; ++k) {
        integerPart.push_back(&section.tokens[k]);
        integerHasDigits = integerHasDigits || section.tokens[k].kind == TokenKind::Digit;
    }
    for (size_t k = numeratorStart; k < slash; ++k)
        numeratorPart.push_back(&section.tokens[k]);
    QString fixedText;
    size_t k = slash + 1;
    // After the bar, placeholders make the denominator, or a literal starting with a digit fixes
    // it (the "8" of "?/8", since only 0 is a placeholder digit). The first other token ends the
    // denominator and starts the tail.
    for (; k < section.tokens.size(); ++k) {
        const Token& token = section.tokens[k];
        if (token.kind == TokenKind::Digit)
            denominatorPart.push_back(&token);
        else if (token.kind == TokenKind::Literal && !token.text.isEmpty() && token.text.at(0).isDigit() && denominatorPart.empty())
            fixedText = token.text.trimmed();
        else
            break;
    }
    for (; k < section.tokens.size(); ++k)
        tail.push_back(&section.tokens[k]);

    // One "?" gives limit 10 and two give 100, so "?/?" uses one-digit denominators only. Without
    // placeholders or a fixed number the limit is 10.
    const int fixed = fixedText.toInt();
    const int limit = denominatorPart.empty() ? 10 : int(std::pow(10.0, double(denominatorPart.size())));
    double whole = 0;
    double part = value;
    // With integer placeholders the whole part is split off: 2.75 gives whole 2 and part 0.75,
    // shown as 2 3/4. Without them the whole value goes into the fraction: 2.75 gives 11/4.
    if (integerHasDigits) {
        whole = std::floor(value);
        part = value - whole;
    }
    qint64 numerator = 0;
    qint64 denominator = 1;
    nearestFraction(part, limit, fixed, numerator, denominator);
    // A fraction that rounds to one carries into the whole number: 1.97 with "# ?/?" finds 1/1 for
    // 0.97 and shows 2.
    if (integerHasDigits && numerator == denominator && fixed == 0) {
        whole += 1;
        numerator = 0;
    }
    QString out;
    if (integerHasDigits) {
        // The integer part without its trailing literal (the space before the numerator).
        std::vector<const Token*> digitsOnly;
        QString between;
        // between collects the literals after the last integer placeholder; they print only if a
        // fraction follows.
        for (const Token* token : integerPart) {
            if (token->kind == TokenKind::Digit) {
                digitsOnly.push_back(token);
                between.clear();
            } else if (digitsOnly.empty()) {
                out += tokenText(*token);
            } else {
                between += tokenText(*token);
            }
        }
        // A whole part of zero supplies no digits, so "#" shows nothing there and "0" shows 0.
        const QString wholeDigits = whole == 0 ? QString() : QString::number(qint64(whole));
        out += fillInteger(digitsOnly, wholeDigits, false, QChar());
        if (numerator == 0) {
            // No fraction: the integer alone, blanks where the fraction would be.
            const int blank = int(between.size() + numeratorPart.size() + 1 + std::max<size_t>(denominatorPart.size(), fixedText.size()));
            // A value with neither whole part nor fraction still shows 0: 0.01 with "# ?/?" gives
            // "0" and four blanks, one each for the space, numerator, bar and denominator.
            if (out.trimmed().isEmpty())
                out = QStringLiteral("0");
            return out + QString(blank, QLatin1Char(' '));
        }
        out += between;
    } else {
        // Without integer placeholders, everything before the numerator prints as text.
        for (const Token* token : integerPart)
            out += tokenText(*token);
    }
    // Numerator right-aligned, the bar, then the fixed text or the left-aligned denominator, then
    // the tail.
    out += padded(numerator, numeratorPart, false) + QLatin1Char('/');
    out += fixed > 0 ? fixedText : padded(denominator, denominatorPart, true);
    for (const Token* token : tail)
        out += tokenText(*token);
    return out;
}

// Renders digit-placeholder sections. format() passes a value of zero or more here, as
// roundedDigits and log10 require. It applies percent and scaling, hands fraction sections on,
// splits tokens at the first point and at the exponent, rounds once, and fills each part.
QString formatNumberSection(const Section& section, double value, const NumberFormatSymbols& symbols)
{
    // "0.0%" with 0.123 gives 12.3% because each % multiplies by 100; each scaling comma divides
    // by 1000.
    for (int i = 0; i < section.percents; ++i)
        value *= 100;
    for (int i = 0; i < section.scaling; ++i)
        value /= 1000;

    bool hasSlash = false;
    for (const Token& token : section.tokens)
        hasSlash = hasSlash || token.kind == TokenKind::Slash;
    if (hasSlash)
        return formatFractionSection(section, value);

    // Split into integer, fraction and exponent placeholders.
    std::vector<const Token*> integerPart, fractionPart, exponentPart;
    const Token* exponent = nullptr;
    bool afterPoint = false;
    for (const Token& token : section.tokens) {
        if (token.kind == TokenKind::Exponent) {
            exponent = &token;
            continue;
        }
        // Only the first point before the exponent splits the number. A later point stays in the
        // fraction part, where fillFraction prints its "." as text.
        if (token.kind == TokenKind::Point && !afterPoint && !exponent) {
            afterPoint = true;
            continue;
        }
        if (exponent)
            exponentPart.push_back(&token);
        else if (afterPoint)
            fractionPart.push_back(&token);
        else
            integerPart.push_back(&token);
    }
    // decimals counts fraction placeholders. integerHasHash is set when any integer place is not
    // "0", which together with more than one place selects grouped exponents below.
    int decimals = 0;
    for (const Token* token : fractionPart)
        decimals += token->kind == TokenKind::Digit;
    int integerPlaces = 0;
    bool integerHasHash = false;
    for (const Token* token : integerPart) {
        if (token->kind == TokenKind::Digit) {
            ++integerPlaces;
            integerHasHash = integerHasHash || token->text != QLatin1String("0");
        }
    }

    QString out;
    int exponentValue = 0;
    // "0.00E+00" with 12345 has magnitude 4 and one integer place, so the exponent is 4 and the
    // mantissa 1.2345, shown as 1.23E+04. "##0.0E+0" has three places and a "#", so the exponent
    // is floor(4/3)*3 = 3, and 12.345 shows as 12.3E+3.
    if (exponent && value != 0) {
        const int magnitude = int(std::floor(std::log10(value)));
        if (integerHasHash && integerPlaces > 1)
            exponentValue = int(std::floor(double(magnitude) / integerPlaces)) * integerPlaces;
        else
            exponentValue = magnitude - std::max(0, integerPlaces - 1);
        value /= std::pow(10.0, exponentValue);
        // Rounding may carry the mantissa past its places.
        QString check, unused;
        // 9.996 with "0.00E+00" rounds to 10.00, so the exponent becomes 1 and the value 0.9996,
        // which rounds to 1.00E+01. Grouped exponents skip this step.
        roundedDigits(value, decimals, check, unused);
        if (check.size() > std::max(1, integerPlaces) && !(integerHasHash && integerPlaces > 1)) {
            exponentValue += 1;
            value /= 10;
        }
    }
    QString integerDigits, fractionDigits;
    // Zero skips the exponent branch, so its exponent is 0: "0.00E+00" shows 0.00E+00.
    roundedDigits(value, decimals, integerDigits, fractionDigits);
    out += fillInteger(integerPart, integerDigits, section.grouping, symbols.groupSeparator);
    if (afterPoint) {
        out += symbols.decimalPoint;
        out += fillFraction(fractionPart, fractionDigits);
    }
    // Prints the E or e as written, a minus for negative exponents and a plus only for E+ formats.
    if (exponent) {
        out += exponent->text.at(0);
        if (exponentValue < 0)
            out += QLatin1Char('-');
        else if (exponent->text.at(1) == QLatin1Char('+'))
            out += QLatin1Char('+');
        int exponentPlaces = 0;
        for (const Token* token : exponentPart)
            exponentPlaces += token->kind == TokenKind::Digit;
        QString digits = QString::number(std::abs(exponentValue));
        std::vector<const Token*> places;
        QString tail;
        for (const Token* token : exponentPart) {
            if (token->kind == TokenKind::Digit)
                places.push_back(token);
            else
                tail += tokenText(*token);
        }
        // Exponent digits fill the exponent placeholders like an integer part: exponent 4 with
        // "00" gives 04. A zero exponent with no placeholders prints nothing.
        out += fillInteger(places, digits == QLatin1String("0") && exponentPlaces == 0 ? QString() : digits, false, QChar());
        out += tail;
    }
    return out;
}

// The defaults are what serial day 0 of the 1900 system shows: January 0, 1900. Weekday 0 is
// Sunday, matching the order of the day names in NumberFormatSymbols.
struct DateParts
{
    int year = 1900;
    int month = 1;
    int day = 0;
    int weekday = 0; // 0 = Sunday
    qint64 hour = 0;
    qint64 minute = 0;
    qint64 second = 0;
    qint64 milliseconds = 0; // fraction of the second
    qint64 totalMilliseconds = 0;
};

// Splits a serial value, whose whole part counts days since the system's start and whose fraction
// is the time of day, into calendar and clock parts.
DateParts dateParts(double value, bool date1904, int subSecondDigits)
{
    DateParts parts;
    // The step of the shown precision in milliseconds: no fractional seconds gives 1000 and two
    // digits give 10.
    const double unit = std::pow(10.0, 3 - std::min(3, subSecondDigits));
    // Times round to the shown precision first, which may carry into the next day.
    const qint64 total = std::llround(value * 86400000.0 / unit) * qint64(unit);
    parts.totalMilliseconds = total;
    // 0.99999999 is 86399999.136 ms; with whole seconds it rounds to 86400000, so the parts read
    // day 1 at 00:00:00.
    qint64 days = total / 86400000;
    const qint64 inDay = total % 86400000;
    parts.hour = inDay / 3600000;
    parts.minute = inDay / 60000 % 60;
    parts.second = inDay / 1000 % 60;
    parts.milliseconds = inDay % 1000;
    // In the 1904 system day 0 is 1 January 1904. dayOfWeek gives 1 for Monday up to 7 for Sunday,
    // so % 7 makes Sunday 0.
    if (date1904) {
        const QDate date = QDate(1904, 1, 1).addDays(days);
        parts.year = date.year();
        parts.month = date.month();
        parts.day = date.day();
        parts.weekday = date.dayOfWeek() % 7;
        return parts;
    }
    // Day 0 is "January 0, 1900"; day 60 the leap day 1900 never had.
    if (days == 0) {
        // Day 0 is counted as a Saturday.
        parts.weekday = 6;
        return parts;
    }
    if (days == 60) {
        parts.month = 2;
        parts.day = 29;
        parts.weekday = 3;
        return parts;
    }
    // Days 1 to 59 count from 31 December 1899, so day 1 is 1 January 1900. From day 61 one day is
    // taken off to skip the leap day: day 61 is 1 March 1900.
    const QDate date = QDate(1899, 12, 31).addDays(days < 60 ? days : days - 1);
    parts.year = date.year();
    parts.month = date.month();
    parts.day = date.day();
    // Counting 29 February 1900 puts every earlier weekday one day back.
    parts.weekday = (days < 60 ? date.dayOfWeek() + 6 : date.dayOfWeek()) % 7;
    return parts;
}

// Width 2 or more pads to two digits and width 1 shows the number as it is: 7 gives "07" or "7".
QString twoDigits(qint64 n, int width)
{
    return width >= 2 ? QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')) : QString::number(n);
}

// Renders every token from one set of date parts. The longest fractional-seconds run sets the
// rounding, so all parts agree even when rounding carries into the next minute or day.
QString formatDateSection(const Section& section, double value, const NumberFormatSymbols& symbols, bool date1904)
{
    int subSecondDigits = 0;
    for (const Token& token : section.tokens) {
        if (token.kind == TokenKind::SubSecond)
            subSecondDigits = std::max(subSecondDigits, token.width);
    }
    const DateParts parts = dateParts(value, date1904, subSecondDigits);
    QString out;
    for (const Token& token : section.tokens) {
        switch (token.kind) {
        case TokenKind::Year:
            // y and yy show two digits; yyy and longer show the full year.
            out += token.width <= 2 ? twoDigits(parts.year % 100, 2) : QString::number(parts.year);
            break;
        case TokenKind::Month:
            // m and mm give the number, mmm the short name, mmmmm the first letter, and mmmm or
            // any other length the full name. QStringList::value gives an empty string for a
            // missing index.
            if (token.width <= 2)
                out += twoDigits(parts.month, token.width);
            else if (token.width == 3)
                out += symbols.shortMonthNames.value(parts.month - 1);
            else if (token.width == 5)
                out += symbols.monthNames.value(parts.month - 1).left(1);
            else
                out += symbols.monthNames.value(parts.month - 1);
            break;
        case TokenKind::Day:
            // d and dd give the day of the month; ddd gives the short weekday name, and dddd or
            // longer the full name.
            if (token.width <= 2)
                out += twoDigits(parts.day, token.width);
            else if (token.width == 3)
                out += symbols.shortDayNames.value(parts.weekday);
            else
                out += symbols.dayNames.value(parts.weekday);
            break;
        case TokenKind::Hour: {
            qint64 hour = parts.hour;
            // With AM/PM anywhere in the section, hours run 12, 1 to 11: hour 0 shows 12 and hour
            // 13 shows 1.
            if (section.hasAmPm) {
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            out += twoDigits(hour, token.width);
            break;
        }
        case TokenKind::Minute:
            out += twoDigits(parts.minute, token.width);
            break;
        case TokenKind::Second:
            out += twoDigits(parts.second, token.width);
            break;
        case TokenKind::SubSecond: {
            // Milliseconds padded to three digits, then cut to the run's width; a run longer than
            // three still shows three digits.
            const QString millis = QStringLiteral("%1").arg(parts.milliseconds, 3, 10, QLatin1Char('0'));
            out += symbols.decimalPoint + millis.left(token.width);
            break;
        }
        case TokenKind::AmPm: {
            const bool afternoon = parts.hour >= 12;
            if (token.width == 3) {
                // A/P prints the first or third character as written, so "a/p" gives a or p.
                const QChar letter = token.text.at(afternoon ? 2 : 0);
                out += letter;
            } else {
                out += afternoon ? symbols.pm : symbols.am;
            }
            break;
        }
        case TokenKind::Elapsed: {
            // Elapsed parts count from the whole value, not the day: 1.5 days under [h] gives 36,
            // and [hh] pads 5 to 05.
            const qint64 seconds = parts.totalMilliseconds / 1000;
            const qint64 amount = token.unit == QLatin1Char('h') ? seconds / 3600
                                  : token.unit == QLatin1Char('m') ? seconds / 60
                                                                   : seconds;
            out += QStringLiteral("%1").arg(amount, token.width, 10, QLatin1Char('0'));
            break;
        }
        case TokenKind::Point:
            out += QLatin1Char('.'); // a separator of date parts, not a decimal point
            break;
        // Placeholders inside a date section print their own character as text.
        case TokenKind::Digit:
            out += token.text;
            break;
        default:
            out += tokenText(token);
            break;
        }
    }
    return out;
}

// Checks date sections first, then General, then sections without digit placeholders; anything
// else goes to formatNumberSection.
QString formatSection(const Section& section, double value, const NumberFormatSymbols& symbols, bool date1904)
{
    if (section.isDate)
        return formatDateSection(section, value, symbols, date1904);
    if (section.isGeneral) {
        QString out;
        for (const Token& token : section.tokens)
            out += token.kind == TokenKind::General ? generalNumberText(value, symbols) : tokenText(token);
        return out;
    }
    bool hasDigits = false;
    for (const Token& token : section.tokens)
        hasDigits = hasDigits || token.kind == TokenKind::Digit;
    if (!hasDigits) {
        // A section of literal text only shows that text.
        QString out;
        // The third section of built-in format 41 prints " - " whatever the value. An "@" in such
        // a section shows the number as General.
        for (const Token& token : section.tokens)
            out += token.kind == TokenKind::Text ? generalNumberText(value, symbols) : tokenText(token);
        return out;
    }
    return formatNumberSection(section, value, symbols);
}

} // namespace

// conditional is set when any section has a bracket condition, which switches format() to choosing
// by condition.
struct NumberFormat::Private
{
    std::vector<Section> sections;
    bool conditional = false;
};

NumberFormat::NumberFormat(const QString& code) : d(std::make_unique<Private>())
{
    // An empty code formats as General.
    const QString trimmed = code.isEmpty() ? QStringLiteral("General") : code;
    for (const QString& text : splitSections(trimmed))
        d->sections.push_back(parseSection(text));
    for (const Section& section : d->sections)
        d->conditional = d->conditional || section.compare != Compare::None;
}

NumberFormat::~NumberFormat() = default;
NumberFormat::NumberFormat(NumberFormat&&) noexcept = default;
NumberFormat& NumberFormat::operator=(NumberFormat&&) noexcept = default;

bool NumberFormat::isDateTime() const
{
    return !d->sections.empty() && d->sections.front().isDate;
}

FormattedText NumberFormat::format(double value, const NumberFormatSymbols& symbols, bool date1904) const
{
    const std::vector<Section>& sections = d->sections;
    // The text section does not take numbers.
    size_t numberSections = sections.size();
    if (numberSections > 1 && sections[numberSections - 1].hasText && numberSections == 4)
        numberSections = 3;
    // With four sections only the first three take numbers; the fourth is for formatText.
    if (numberSections == 4)
        numberSections = 3;
    const Section* chosen = &sections[0];
    bool showSign = true;
    if (d->conditional) {
        // The first section whose condition holds; a section without one
        // takes what the others leave (the second: negatives, without sign).
        chosen = nullptr;
        // Sections are tried in order. A section without a condition takes the value at once, so
        // later sections are never reached for a number.
        for (size_t i = 0; i < numberSections; ++i) {
            const Section& section = sections[i];
            if (section.compare != Compare::None) {
                if (matches(section, value)) {
                    chosen = &section;
                    break;
                }
            } else {
                chosen = &section;
                break;
            }
        }
        // No section fits, as with 200 under "[<100]0;[<150]0": the result is eleven "#". A
        // section chosen by [<0] drops the sign, while one chosen by [<100] keeps it, since it
        // also takes positive numbers.
        if (!chosen)
            return {QString(11, QLatin1Char('#'))};
        // A section for negatives (by its condition, or the second taking
        // what the first leaves) shows the number without its sign.
        if (chosen->compare == Compare::Less || chosen->compare == Compare::LessEqual)
            showSign = chosen->bound > 0;
        else if (chosen->compare == Compare::None && chosen == &sections[1] && value < 0)
            showSign = false;
    } else if (value < 0 && numberSections >= 2) {
        // Without conditions a negative number takes the second section and loses its sign:
        // "0;(0)" with -5 gives (5). Zero takes the third section if there is one, and everything
        // else the first, where a negative number gets its minus back below.
        chosen = &sections[1];
        showSign = false;
    } else if (value == 0 && numberSections >= 3) {
        chosen = &sections[2];
    }
    // A negative value cannot be a date or time, so it shows eleven "#".
    if (chosen->isDate && value < 0)
        return {QString(11, QLatin1Char('#'))};
    // General writes its own sign, where the section has General.
    const bool generalSign = chosen->isGeneral && value < 0 && showSign;
    // Every other section formats the magnitude, and the minus is added afterwards.
    QString text = formatSection(*chosen, generalSign ? value : std::fabs(value), symbols, date1904);
    // A negative number that rounds to zero keeps its sign ("-0"), as the spreadsheet shows it.
    if (value < 0 && showSign && !chosen->isDate && !generalSign)
        text.prepend(QLatin1Char('-'));
    // The colour of the chosen section goes with the text.
    return {text, chosen->hasColor, chosen->rgb};
}

// Uses the fourth section, or a single section containing "@". Only "@", literals and points
// print: "\"Note: \"@" with x gives "Note: x". Without such a section the text comes back
// unchanged and uncoloured.
FormattedText NumberFormat::formatText(const QString& text) const
{
    const std::vector<Section>& sections = d->sections;
    const Section* textSection = nullptr;
    if (sections.size() >= 4)
        textSection = &sections[3];
    else if (sections.size() == 1 && sections[0].hasText)
        textSection = &sections[0];
    if (!textSection)
        return {text};
    QString out;
    for (const Token& token : textSection->tokens) {
        if (token.kind == TokenKind::Text)
            out += text;
        else if (token.kind == TokenKind::Literal || token.kind == TokenKind::Point)
            out += token.text;
    }
    return {out, textSection->hasColor, textSection->rgb};
}

// The General rendering of a number: at most 11 characters, or 10 digits plus the minus for
// negatives. Scientific form is used from 12 integer digits upward, or below 1e-4.
QString generalNumberText(double value, const NumberFormatSymbols& symbols)
{
    if (value == 0)
        return QStringLiteral("0");
    const bool negative = value < 0;
    const double magnitude = std::fabs(value);
    const int width = negative ? 10 : 11;
    QString text;
    const int exponent = int(std::floor(std::log10(magnitude)));
    if (exponent >= width || exponent < -4) {
        // d.ddddE+xx within the width: five decimals at most.
        QString integerDigits, fractionDigits;
        double mantissa = magnitude / std::pow(10.0, exponent);
        int shownExponent = exponent;
        // The mantissa lies in [1,10) and is rounded to five decimals. If it rounds to 10 it is
        // shifted once: 9.999999e12 rounds to 10.00000, becomes 1.00000 with exponent 13, and
        // shows as 1E+13.
        roundedDigits(mantissa, 5, integerDigits, fractionDigits);
        if (integerDigits.size() > 1) {
            mantissa /= 10;
            ++shownExponent;
            roundedDigits(mantissa, 5, integerDigits, fractionDigits);
        }
        text = integerDigits + symbols.decimalPoint + fractionDigits;
        text = trimZeros(text, symbols.decimalPoint);
        // The exponent has at least two digits: E+13, E-05.
        text += QStringLiteral("E") + (shownExponent < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                + QStringLiteral("%1").arg(std::abs(shownExponent), 2, 10, QLatin1Char('0'));
    } else {
        // Decimals fill the width after the integer digits and the point. 123.456789012 has 3
        // integer digits and so 7 decimals, giving 123.4567890, trimmed to 123.456789.
        // 0.000123456789 gets 9 decimals and shows 0.000123457.
        const int integerLength = exponent >= 0 ? exponent + 1 : 1;
        const int decimals = std::max(0, width - integerLength - 1);
        QString integerDigits, fractionDigits;
        roundedDigits(magnitude, decimals, integerDigits, fractionDigits);
        if (integerDigits.isEmpty())
            integerDigits = QStringLiteral("0");
        text = trimZeros(integerDigits + symbols.decimalPoint + fractionDigits, symbols.decimalPoint);
        // A text that ends up as 0 comes back as plain "0", without a minus.
        if (text == QLatin1String("0"))
            return generalNumberText(0, symbols);
    }
    return negative ? QLatin1Char('-') + text : text;
}

// The code of a built-in format id. Ids 14 and 22 take their pattern from the symbols. Ids not
// listed give an empty string, which NumberFormat formats as General.
QString builtInNumberFormat(int id, const NumberFormatSymbols& symbols)
{
    switch (id) {
    case 0: return QStringLiteral("General");
    case 1: return QStringLiteral("0");
    case 2: return QStringLiteral("0.00");
    case 3: return QStringLiteral("#,##0");
    case 4: return QStringLiteral("#,##0.00");
    case 5: return QStringLiteral("$#,##0_);($#,##0)");
    case 6: return QStringLiteral("$#,##0_);[Red]($#,##0)");
    case 7: return QStringLiteral("$#,##0.00_);($#,##0.00)");
    case 8: return QStringLiteral("$#,##0.00_);[Red]($#,##0.00)");
    case 9: return QStringLiteral("0%");
    case 10: return QStringLiteral("0.00%");
    case 11: return QStringLiteral("0.00E+00");
    case 12: return QStringLiteral("# ?/?");
    case 13: return QStringLiteral("# ?" "?/?" "?");
    case 14: return symbols.shortDate;
    case 15: return QStringLiteral("d-mmm-yy");
    case 16: return QStringLiteral("d-mmm");
    case 17: return QStringLiteral("mmm-yy");
    case 18: return QStringLiteral("h:mm AM/PM");
    case 19: return QStringLiteral("h:mm:ss AM/PM");
    case 20: return QStringLiteral("h:mm");
    case 21: return QStringLiteral("h:mm:ss");
    case 22: return symbols.shortDateTime;
    case 37: return QStringLiteral("#,##0 ;(#,##0)");
    case 38: return QStringLiteral("#,##0 ;[Red](#,##0)");
    case 39: return QStringLiteral("#,##0.00;(#,##0.00)");
    case 40: return QStringLiteral("#,##0.00;[Red](#,##0.00)");
    case 41: return QStringLiteral("_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)");
    case 42: return QStringLiteral("_(\"$\"* #,##0_);_(\"$\"* \\(#,##0\\);_(\"$\"* \"-\"_);_(@_)");
    case 43: return QStringLiteral("_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)");
    case 44: return QStringLiteral("_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"??_);_(@_)");
    case 45: return QStringLiteral("mm:ss");
    case 46: return QStringLiteral("[h]:mm:ss");
    case 47: return QStringLiteral("mmss.0");
    case 48: return QStringLiteral("##0.0E+0");
    case 49: return QStringLiteral("@");
    default: return QString();
    }
}

// US English symbols, whatever the system's locale is.
NumberFormatSymbols NumberFormatSymbols::english()
{
    return fromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
}

NumberFormatSymbols NumberFormatSymbols::fromLocale(const QLocale& locale)
{
    NumberFormatSymbols symbols;
    const QString point = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    // Only the first character of each locale string is used; an empty one falls back to "." and
    // ",".
    symbols.decimalPoint = point.isEmpty() ? QLatin1Char('.') : point.at(0);
    symbols.groupSeparator = group.isEmpty() ? QLatin1Char(',') : group.at(0);
    for (int month = 1; month <= 12; ++month) {
        symbols.monthNames << locale.standaloneMonthName(month, QLocale::LongFormat);
        // Periods are removed from abbreviated names, so an abbreviation with a trailing period
        // shows without it.
        symbols.shortMonthNames << locale.standaloneMonthName(month, QLocale::ShortFormat).remove(QLatin1Char('.'));
    }
    // Index 0 is Sunday, as DateParts.weekday counts; Qt numbers Sunday 7.
    for (int day = 0; day < 7; ++day) {
        const int qtDay = day == 0 ? 7 : day;
        symbols.dayNames << locale.standaloneDayName(qtDay, QLocale::LongFormat);
        symbols.shortDayNames << locale.standaloneDayName(qtDay, QLocale::ShortFormat).remove(QLatin1Char('.'));
    }
    // An empty locale text leaves the struct's default am or pm in place.
    if (!locale.amText().isEmpty())
        symbols.am = locale.amText();
    if (!locale.pmText().isEmpty())
        symbols.pm = locale.pmText();
    // The short date of the locale in the spreadsheet's letters: the order of
    // day, month and year and the separator; month and day as the locale pads them.
    QString pattern = locale.dateFormat(QLocale::ShortFormat);
    // US English uses the fixed pattern M/d/yyyy instead of the locale's own.
    if (locale.language() == QLocale::English && locale.territory() == QLocale::UnitedStates)
        pattern = QStringLiteral("M/d/yyyy");
    QString shortDate;
    // Rewrites the Qt pattern run by run: any run of y becomes yyyy, M becomes m or mm, d becomes
    // d or dd, and other characters are copied. "dd.MM.yy" gives "dd.mm.yyyy".
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        int run = 1;
        while (i + run < pattern.size() && pattern.at(i + run) == c)
            ++run;
        if (c == QLatin1Char('y'))
            shortDate += QStringLiteral("yyyy");
        else if (c == QLatin1Char('M'))
            shortDate += run >= 2 ? QStringLiteral("mm") : QStringLiteral("m");
        else if (c == QLatin1Char('d'))
            shortDate += run >= 2 ? QStringLiteral("dd") : QStringLiteral("d");
        else
            shortDate += QString(run, c);
        i += run;
    }
    symbols.shortDate = shortDate;
    // The date-time format is the short date followed by 24-hour h:mm.
    symbols.shortDateTime = shortDate + QStringLiteral(" h:mm");
    return symbols;
}
