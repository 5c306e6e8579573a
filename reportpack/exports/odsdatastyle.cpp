/*
 * Translates a spreadsheet number format code into an OpenDocument data style element. piecesOf
 * first splits the code's first section into literal text and format runs. The runs decide whether
 * dateStyle, which maps each letter run to a date or time element, or numberStyle, which gathers
 * the digit placeholders into one number or scientific element framed by the text before and after
 * it, builds the style.
 */
#include "reportpack/exports/odsdatastyle.h"

#include "reportpack/exports/sheetxmltext.h"

namespace {

// The first section of a code, its quoted and escaped literals in order
// with the rest: pieces are either literal text or a code run.
struct Piece {
    bool literal = false;
    QString text;
};

std::vector<Piece> piecesOf(const QString& code)
{
    std::vector<Piece> pieces;
    // Neighbouring pieces of the same kind are merged, so a code run is not split into single
    // characters.
    const auto add = [&](bool literal, const QString& text) {
        if (!pieces.empty() && pieces.back().literal == literal)
            pieces.back().text += text;
        else
            pieces.push_back({literal, text});
    };
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == u';')
            break;
        // A quoted literal runs to the next quote, and an unclosed quote takes the rest of the
        // code and ends the scan. Example: 0.00" kg" gives the code run 0.00 and the literal '
        // kg'.
        if (c == u'"') {
            const qsizetype end = code.indexOf(u'"', i + 1);
            add(true, code.mid(i + 1, end < 0 ? -1 : end - i - 1));
            if (end < 0)
                break;
            i = end;
        } else if (c == u'\\' && i + 1 < code.size()) {
            add(true, code.mid(++i, 1));
        } else {
            add(false, QString(c));
        }
    }
    return pieces;
}

QString textElement(const QString& text)
{
    // Empty text yields no element at all.
    return text.isEmpty() ? QString() : QStringLiteral("<number:text>%1</number:text>").arg(sheetXmlText(text));
}

QString dateStyle(const QString& name, const std::vector<Piece>& pieces)
{
    QString body;
    bool afterHours = false;
    for (const Piece& piece : pieces) {
        if (piece.literal) {
            body += textElement(piece.text);
            continue;
        }
        const QString& run = piece.text;
        for (qsizetype i = 0; i < run.size();) {
            const QChar c = run.at(i).toLower();
            qsizetype length = 1;
            // Letters are grouped into runs of one letter, case ignored, and the run's length
            // picks the form: dd is a long day, ddd a weekday name, dddd a long weekday name.
            while (i + length < run.size() && run.at(i + length).toLower() == c)
                ++length;
            const bool longForm = length >= 2;
            const QLatin1String style = longForm ? QLatin1String(" number:style=\"long\"") : QLatin1String("");
            // AM/PM is matched before the letter switch, since its A would otherwise fall to
            // literal text.
            if (run.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
                body += QLatin1String("<number:am-pm/>");
                i += 5;
                continue;
            }
            switch (c.unicode()) {
            case 'd':
                body += length >= 4 ? QStringLiteral("<number:day-of-week number:style=\"long\"/>")
                      : length == 3 ? QStringLiteral("<number:day-of-week/>")
                                    : QStringLiteral("<number:day%1/>").arg(style);
                break;
            case 'm':
                // Example: in dd.mm.yyyy hh:mm the first mm is a month and the second follows hh
                // and is minutes; the separators in between do not clear the hours flag.
                if (afterHours && length <= 2)
                    body += QStringLiteral("<number:minutes%1/>").arg(style);
                else if (length >= 3)
                    body += QStringLiteral("<number:month number:textual=\"true\"%1/>")
                                .arg(length >= 4 ? QLatin1String(" number:style=\"long\"") : QLatin1String(""));
                else
                    body += QStringLiteral("<number:month%1/>").arg(style);
                break;
            case 'y':
                body += QStringLiteral("<number:year%1/>").arg(length >= 4 ? QLatin1String(" number:style=\"long\"") : QLatin1String(""));
                break;
            case 'h':
                body += QStringLiteral("<number:hours%1/>").arg(style);
                afterHours = true;
                break;
            case 's':
                body += QStringLiteral("<number:seconds%1/>").arg(style);
                break;
            case '0':
                // Fractions of a second after "ss.": the seconds element took them.
                break;
            default:
                body += textElement(run.mid(i, length));
                break;
            }
            // "mm" means minutes right after hours only.
            if (c == u'd' || c == u'y' || c == u'm')
                afterHours = false;
            i += length;
        }
    }
    return QStringLiteral("<number:date-style style:name=\"%1\">%2</number:date-style>").arg(name, body);
}

QString numberStyle(const QString& name, const std::vector<Piece>& pieces)
{
    QString before;
    QString after;
    QString digits;
    for (const Piece& piece : pieces) {
        // Literals, and blank code pieces met before any digit, go to the text in front of the
        // number or behind it; once a digit placeholder is seen, every other character goes
        // behind.
        if (piece.literal || (piece.text.trimmed().isEmpty() && digits.isEmpty())) {
            (digits.isEmpty() ? before : after) += piece.text;
            continue;
        }
        for (const QChar c : piece.text) {
            if (c == u'0' || c == u'#' || c == u',' || c == u'.' || c == u'E' || c == u'+' || c == u'-')
                digits += c;
            else
                (digits.isEmpty() ? before : after) += c;
        }
    }
    const qsizetype point = digits.indexOf(u'.');
    const qsizetype exponent = digits.indexOf(u'E');
    // Example: #,##0.00 gives the integer part #,##0 and the fraction 00, so two decimal places,
    // both fixed, one fixed integer digit, and grouping.
    const QString integerPart = digits.left(point >= 0 ? point : exponent >= 0 ? exponent : digits.size());
    const QString fraction = point >= 0 ? digits.mid(point + 1, exponent >= 0 ? exponent - point - 1 : -1) : QString();
    const int decimals = int(fraction.count(u'0') + fraction.count(u'#'));
    const int minimumIntegers = int(integerPart.count(u'0'));
    const bool grouping = integerPart.contains(u',');
    QString element;
    if (exponent >= 0) {
        // The exponent digits are counted after E and its sign: 0.00E+00 gives two.
        element = QStringLiteral("<number:scientific-number number:decimal-places=\"%1\" number:min-integer-digits=\"%2\" "
                                 "number:min-exponent-digits=\"%3\"/>")
                      .arg(decimals).arg(std::max(1, minimumIntegers)).arg(digits.mid(exponent + 2).size());
    } else {
        element = QStringLiteral("<number:number number:decimal-places=\"%1\" number:min-decimal-places=\"%2\" "
                                 "number:min-integer-digits=\"%3\"%4/>")
                      .arg(decimals).arg(int(fraction.count(u'0'))).arg(minimumIntegers)
                      .arg(grouping ? QLatin1String(" number:grouping=\"true\"") : QLatin1String(""));
    }
    return QStringLiteral("<number:number-style style:name=\"%1\">%2%3%4</number:number-style>")
        .arg(name, textElement(before), element, textElement(after));
}

} // namespace

bool isDateFormat(const QString& numberFormat)
{
    for (const Piece& piece : piecesOf(numberFormat)) {
        // A letter inside a quoted literal does not count: 0" days" stays a number format.
        if (!piece.literal && (piece.text.contains(u'd') || piece.text.contains(u'y') || piece.text.contains(u'h')
                               || piece.text.contains(u'm') || piece.text.contains(u's')))
            return true;
    }
    return false;
}

QString odsDataStyle(const QString& name, const QString& numberFormat)
{
    // Empty and General yield an empty string, which tells the caller to write no data style.
    if (numberFormat.isEmpty() || numberFormat == QLatin1String("General"))
        return QString();
    const std::vector<Piece> pieces = piecesOf(numberFormat);
    return isDateFormat(numberFormat) ? dateStyle(name, pieces) : numberStyle(name, pieces);
}
