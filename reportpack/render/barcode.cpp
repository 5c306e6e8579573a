/*
 * Turns a bar code type and its data into bars and texts measured in modules with the zint
 * library, and draws them into a rectangle. encode first checks and reshapes the data for the
 * type: it pads digits, adds Codabar start and stop characters and chooses GS1 input. zint then
 * lays the symbol out as vectors at a scale where one unit is one module, and encode keeps its
 * rectangles and strings. It also finds the bottom shared by most bars, so draw can stretch
 * ordinary bars to the rectangle and shorten the deeper guard bars to fit the text. drawBarcode
 * encodes on every call and draws the error text in place of a symbol that fails.
 */
#include "reportpack/render/barcode.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <memory>
#include <optional>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#include <zint.h>
#pragma GCC diagnostic pop

namespace {

struct ZintType {
    int symbology;
    // option_2 that appends the optional check character; 0 where the type
    // has none or always carries one.
    int checkOption;
};

// Several types share one symbology. EAN-8, EAN-13 and both add-ons go to zint's EAN symbology and
// are told apart by the digit count prepareData leaves.
ZintType zintType(BarcodeType type)
{
    switch (type) {
    case BarcodeType::bcCode_2_5_interleaved: return {BARCODE_C25INTER, 1};
    case BarcodeType::bcCode_2_5_industrial: return {BARCODE_C25IND, 1};
    case BarcodeType::bcCode_2_5_matrix: return {BARCODE_C25STANDARD, 1};
    case BarcodeType::bcCode39: return {BARCODE_CODE39, 1};
    case BarcodeType::bcCode39Extended: return {BARCODE_EXCODE39, 1};
    // zint picks the code sets of Code 128 itself, switching only where the
    // data needs it: digits go into set C, control characters into set A.
    case BarcodeType::bcCode128:
    case BarcodeType::bcCode128A:
    case BarcodeType::bcCode128C: return {BARCODE_CODE128, 0};
    case BarcodeType::bcCode128B: return {BARCODE_CODE128B, 0};
    // zint's Code 93 always takes full ASCII through shift characters.
    case BarcodeType::bcCode93:
    case BarcodeType::bcCode93Extended: return {BARCODE_CODE93, 0};
    case BarcodeType::bcCodeMSI: return {BARCODE_MSI_PLESSEY, 1};
    case BarcodeType::bcCodePostNet: return {BARCODE_POSTNET, 0};
    case BarcodeType::bcCodeCodabar: return {BARCODE_CODABAR, 1};
    case BarcodeType::bcCodeEAN8:
    case BarcodeType::bcCodeEAN13:
    case BarcodeType::bcCodeUPC_Supp2:
    case BarcodeType::bcCodeUPC_Supp5: return {BARCODE_EANX, 0};
    case BarcodeType::bcCodeUPC_A: return {BARCODE_UPCA, 0};
    case BarcodeType::bcCodeUPC_E0:
    case BarcodeType::bcCodeUPC_E1: return {BARCODE_UPCE, 0};
    case BarcodeType::bcCodeEAN128:
    case BarcodeType::bcCodeEAN128A:
    case BarcodeType::bcCodeEAN128B:
    case BarcodeType::bcCodeEAN128C: return {BARCODE_GS1_128, 0};
    }
    // Reached only for a value outside the enumerators, which is then encoded as plain Code 128.
    return {BARCODE_CODE128, 0};
}

bool isDigits(const QString& data)
{
    // Empty data counts as not digits, so empty EAN or add-on data is refused with the digits-only
    // error.
    return !data.isEmpty() && std::all_of(data.begin(), data.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// zint's EAN symbology tells EAN-8, EAN-13 and the add-ons apart by the
// number of digits; each type pads short data to its own length first.
struct DigitsRule {
    const char* name;
    int padTo;     // shorter data gets leading zeros up to this length
    int maximum;   // more digits are an error
};

// Only the EAN types and the UPC add-ons have a rule. EAN-13 data "12345" is padded to
// "000000012345", twelve digits with room left for the check digit, while fourteen digits are
// refused.
std::optional<DigitsRule> digitsRule(BarcodeType type)
{
    switch (type) {
    case BarcodeType::bcCodeEAN8: return DigitsRule{"EAN-8", 7, 8};
    case BarcodeType::bcCodeEAN13: return DigitsRule{"EAN-13", 12, 13};
    case BarcodeType::bcCodeUPC_Supp2: return DigitsRule{"UPC supplement 2", 2, 2};
    case BarcodeType::bcCodeUPC_Supp5: return DigitsRule{"UPC supplement 5", 5, 5};
    default: return std::nullopt;
    }
}

// A non-empty errorString means prepareData refused the data before zint was reached; bytes is
// then left empty.
struct PreparedData {
    QByteArray bytes;
    int inputMode = UNICODE_MODE;
    QString errorString;
    // First and last character that zint prints around the text but the
    // view's text has not: Code 39's asterisks, Codabar's start and stop
    // supplied here.
    QString frame;
};

PreparedData prepareData(BarcodeType type, const QString& data)
{
    PreparedData prepared;
    QString text = data;
    if (const std::optional<DigitsRule> rule = digitsRule(type)) {
        if (!isDigits(text)) {
            prepared.errorString = QStringLiteral("%1 needs digits only").arg(QLatin1StringView(rule->name));
            return prepared;
        }
        if (text.size() > rule->maximum) {
            prepared.errorString = QStringLiteral("%1 takes at most %2 digits").arg(QLatin1StringView(rule->name)).arg(rule->maximum);
            return prepared;
        }
        // The padding fills the missing count with zeros in front: EAN-8 data "123" becomes
        // "0000123".
        if (text.size() < rule->padTo)
            text = QString(rule->padTo - text.size(), u'0') + text;
    }
    switch (type) {
    case BarcodeType::bcCodeUPC_E0:
    case BarcodeType::bcCodeUPC_E1:
        // Six digits are the code alone; the type gives the number system.
        if (isDigits(text) && text.size() == 6)
            text.prepend(type == BarcodeType::bcCodeUPC_E0 ? u'0' : u'1');
        break;
    case BarcodeType::bcCode39:
    case BarcodeType::bcCode39Extended:
        // Code 39 data never carries the asterisks itself, so the pair is always stripped from
        // zint's printed text.
        prepared.frame = QStringLiteral("**");
        break;
    case BarcodeType::bcCodeCodabar: {
        // Start and stop characters are part of Codabar data; A and B are
        // supplied when the data brings none.
        static const QRegularExpression framed(QStringLiteral("^[A-Da-d].*[A-Da-d]$"));
        // Data already starting and ending with A to D in either case keeps its own characters,
        // and frame stays empty so they stay in the printed text. "123" becomes "A123B", and the A
        // and B are stripped again from the text.
        if (!framed.match(text).hasMatch()) {
            text = u'A' + text + u'B';
            prepared.frame = QStringLiteral("AB");
        }
        break;
    }
    case BarcodeType::bcCodeEAN128:
    case BarcodeType::bcCodeEAN128A:
    case BarcodeType::bcCodeEAN128B:
    case BarcodeType::bcCodeEAN128C:
        // Application identifiers come in brackets or parentheses; their
        // contents are not checked against the GS1 tables.
        prepared.inputMode = GS1_MODE | GS1NOCHECK_MODE;
        // Data that opens with a parenthesis is read with parenthesised identifiers; any other
        // data is left to zint's default bracket form.
        if (text.startsWith(u'('))
            prepared.inputMode |= GS1PARENS_MODE;
        break;
    default:
        break;
    }
    prepared.bytes = text.toUtf8();
    return prepared;
}

QString zintError(const zint_symbol& symbol)
{
    // "Error 324: Invalid character ..." loses its number.
    static const QRegularExpression number(QStringLiteral("^(Error|Warning) \\d+: "));
    QString text = QString::fromUtf8(symbol.errtxt);
    text.remove(number);
    // An error without message text gets a general message in its place.
    return text.isEmpty() ? QStringLiteral("The bar code could not be encoded") : text;
}

Qt::Alignment textAlignment(int zintAlignment)
{
    switch (zintAlignment) {
    case 1: return Qt::AlignLeft;
    case 2: return Qt::AlignRight;
    default: return Qt::AlignHCenter;
    }
}

// Lets unique_ptr free the zint symbol on every return path of encode, the error returns included.
struct ZintDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

} // namespace

BarcodeSymbol BarcodeSymbol::encode(BarcodeType type, const QString& data, BarcodeOptions options)
{
    BarcodeSymbol result;
    const PreparedData prepared = prepareData(type, data);
    if (!prepared.errorString.isEmpty()) {
        result.m_errorString = prepared.errorString;
        return result;
    }
    // The data is checked before the symbol is created, so refused data never allocates one.
    std::unique_ptr<zint_symbol, ZintDeleter> symbol(ZBarcode_Create());
    if (!symbol) {
        result.m_errorString = QStringLiteral("Out of memory");
        return result;
    }
    const ZintType zint = zintType(type);
    symbol->symbology = zint.symbology;
    symbol->input_mode = prepared.inputMode;
    symbol->show_hrt = options.testFlag(BarcodeOption::ShowText) ? 1 : 0;
    // Without the option, option_2 keeps the value the new symbol was created with, so no optional
    // check character is added.
    if (options.testFlag(BarcodeOption::CalcCheckSum))
        symbol->option_2 = zint.checkOption;
    // At half scale one vector unit is one module.
    symbol->scale = 0.5f;
    const auto* source = reinterpret_cast<const unsigned char*>(prepared.bytes.constData());
    // Results below ZINT_ERROR are warnings and are accepted. A failure of either the encoding or
    // the vector layout makes the symbol invalid.
    if (ZBarcode_Encode(symbol.get(), source, int(prepared.bytes.size())) >= ZINT_ERROR
        || ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector) {
        result.m_errorString = zintError(*symbol);
        return result;
    }
    const zint_vector& vector = *symbol->vector;
    result.m_width = vector.width;
    // The ordinary bars share the most common bottom; guard bars go deeper.
    QHash<int, int> bottoms;
    for (const zint_vector_rect* rect = vector.rectangles; rect; rect = rect->next) {
        result.m_bars.append({rect->x, rect->width, rect->y, rect->y + rect->height});
        // Bottoms are counted in hundredths of a module so float noise falls together: 50.004 and
        // 49.996 both count under 5000.
        ++bottoms[qRound((rect->y + rect->height) * 100)];
    }
    int commonBottom = 0;
    int commonCount = 0;
    for (auto it = bottoms.cbegin(); it != bottoms.cend(); ++it) {
        // Ties go to the smaller bottom, which makes the result independent of the hash's
        // iteration order. With no bars at all the height stays 0, and the symbol is made invalid
        // below.
        if (it.value() > commonCount || (it.value() == commonCount && it.key() < commonBottom)) {
            commonBottom = it.key();
            commonCount = it.value();
        }
    }
    result.m_barHeight = commonBottom / 100.0;
    for (const BarcodeBar& bar : std::as_const(result.m_bars))
        result.m_guardDescent = qMax(result.m_guardDescent, bar.bottom - result.m_barHeight);
    for (const zint_vector_string* string = vector.strings; string; string = string->next) {
        QString text = QString::fromUtf8(reinterpret_cast<const char*>(string->text));
        // The frame characters are stripped only when both ends match them: "*ABC*" becomes "ABC",
        // while a text with other ends is kept whole.
        if (!prepared.frame.isEmpty() && text.size() >= 2 && text.front() == prepared.frame.front()
            && text.back() == prepared.frame.back())
            text = text.mid(1, text.size() - 2);
        result.m_texts.append({text, string->x, string->width, textAlignment(string->halign)});
    }
    // Types zint prints no text for (POSTNET) show the data itself.
    if (result.m_texts.isEmpty() && options.testFlag(BarcodeOption::ShowText))
        result.m_texts.append({data, result.m_width / 2, result.m_width, Qt::AlignHCenter});
    // zint succeeding is not enough; a symbol without rectangles cannot be drawn, so it is
    // reported as invalid.
    if (result.m_bars.isEmpty())
        result.m_errorString = QStringLiteral("The bar code has no bars");
    return result;
}

void BarcodeSymbol::draw(QPainter& painter, const QRectF& rect, const Barcode& barcode) const
{
    if (!isValid() || rect.isEmpty())
        return;
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    if (barcode.backgroundColor.alpha() > 0)
        painter.fillRect(rect, barcode.backgroundColor);
    // Rounds to the nearest quarter turn, negative angles included. 100 gives (100 + 360 + 45) /
    // 90 = 5, and 5 % 4 = 1 turn; -30 gives 375 / 90 = 4, and 4 % 4 = 0.
    const int quarterTurns = (((barcode.rotation % 360) + 360 + 45) / 90) % 4;
    // For an odd number of turns the layout below works in the rectangle's transposed size, so the
    // rotated frame fills rect exactly.
    const QSizeF frame = quarterTurns % 2 == 0 ? rect.size() : rect.size().transposed();
    painter.translate(rect.center());
    painter.rotate(-90.0 * quarterTurns);
    painter.translate(-frame.width() / 2, -frame.height() / 2);

    const qreal module = barcode.moduleWidth;
    const qreal symbolWidth = m_width * module;
    qreal left = 0;
    // A symbol wider than the frame gets a negative left when centred or right-aligned, and the
    // clip cuts off both of its sides.
    if (barcode.alignment & Qt::AlignHCenter)
        left = (frame.width() - symbolWidth) / 2;
    else if (barcode.alignment & Qt::AlignRight)
        left = frame.width() - symbolWidth;

    const bool showText = barcode.options.testFlag(BarcodeOption::ShowText) && !m_texts.isEmpty();
    const QFontMetricsF metrics(barcode.font, painter.device());
    const qreal textHeight = showText ? metrics.height() : 0;
    const qreal guard = m_guardDescent * module;
    // With a frame 60 high, text 12 high and a 5-module guard at module 1, descent = min(5, 6) = 5
    // and barHeight = max(60 - 12, 20) = 48. Without text, barHeight = max(60 - 5, 20) = 55. Bars
    // always keep at least a third of the frame.
    const qreal descent = showText ? qMin(guard, textHeight / 2) : qMin(guard, frame.height() / 10);
    const qreal barHeight = qMax(frame.height() - (showText ? textHeight : descent), frame.height() / 3);
    // Up to the common bottom, zint's y is stretched to barHeight. Below it, guard bars are
    // squeezed into descent: with m_barHeight 50, descent 5 and a guard descent of 5, a guard
    // bottom at 55 maps to 48 + 5 / 5 * 5 = 53, inside the text band.
    const auto mapY = [&](qreal y) {
        if (y <= m_barHeight || m_guardDescent <= 0)
            return y / m_barHeight * barHeight;
        return barHeight + (y - m_barHeight) / m_guardDescent * descent;
    };
    for (const BarcodeBar& bar : m_bars) {
        const qreal top = mapY(bar.top);
        painter.fillRect(QRectF(left + bar.x * module, top, bar.width * module, mapY(bar.bottom) - top),
                         barcode.barColor);
    }
    if (showText) {
        painter.setFont(barcode.font);
        painter.setPen(barcode.textColor);
        // The text starts right under the ordinary bars, where guard bars reach down beside it.
        const qreal baseline = barHeight + metrics.ascent();
        for (const BarcodeText& text : m_texts) {
            const qreal advance = metrics.horizontalAdvance(text.text);
            const qreal room = text.width * module;
            // Text wider than its room is condensed rather than overlapping.
            const qreal squeeze = room > 0 && advance > room ? room / advance : 1;
            qreal x = left + text.x * module;
            if (text.alignment & Qt::AlignHCenter)
                x -= advance * squeeze / 2;
            else if (text.alignment & Qt::AlignRight)
                x -= advance * squeeze;
            // Each text saves and restores the painter, so one text's squeeze does not carry into
            // the next.
            painter.save();
            painter.translate(x, baseline);
            painter.scale(squeeze, 1);
            painter.drawText(QPointF(0, 0), text.text);
            painter.restore();
        }
    }
    painter.restore();
}

bool drawBarcode(QPainter& painter, const QRectF& rect, const Barcode& barcode)
{
    // Encodes again on every call, so a caller drawing the same bar code often pays for encoding
    // each time.
    const BarcodeSymbol symbol = BarcodeSymbol::encode(barcode.type, barcode.data, barcode.options);
    if (symbol.isValid()) {
        symbol.draw(painter, rect, barcode);
        return true;
    }
    painter.save();
    if (barcode.backgroundColor.alpha() > 0)
        painter.fillRect(rect, barcode.backgroundColor);
    painter.setFont(barcode.font);
    painter.setPen(barcode.textColor);
    // The error text gets the same background, font and colour as the symbol would, word-wrapped
    // and centred in rect.
    painter.drawText(rect, Qt::AlignCenter | Qt::TextWordWrap, symbol.errorString());
    painter.restore();
    return false;
}
