/*
 * Encodes two-dimensional bar codes with zint into a list of dark module rectangles and draws them
 * scaled into a rectangle. encode finds the symbology by its report-file name and sets the QR
 * error correction where it applies. zint then lays out vectors at half scale, so one unit is one
 * module, and encode collects the rectangles plus the bounding squares of MaxiCode hexagons. draw
 * rotates by quarter turns, picks a module size no larger than asked that fits the symbol with its
 * quiet zone, and fills the modules.
 */
#include "reportpack/render/barcode2d.h"

#include <QPainter>

#include <zint.h>

#include <algorithm>
#include <memory>

namespace {

struct Symbology
{
    const char* name;
    int zint;
    int inputMode;
};

// Names are matched without regard to case. Each GS1 name shares its symbology with the plain name
// and differs only in input mode.
constexpr Symbology kSymbologies[] = {
    {"bcCodeQR", BARCODE_QRCODE, UNICODE_MODE},
    {"bcGS1CodeQR", BARCODE_QRCODE, GS1_MODE},
    {"bcCodeMicroQR", BARCODE_MICROQR, UNICODE_MODE},
    {"bcCodeDataMatrix", BARCODE_DATAMATRIX, UNICODE_MODE},
    {"bcGS1CodeDataMatrix", BARCODE_DATAMATRIX, GS1_MODE},
    {"bcCodePDF417", BARCODE_PDF417, UNICODE_MODE},
    {"bcCodeAztec", BARCODE_AZTEC, UNICODE_MODE},
    {"bcCodeMaxiCode", BARCODE_MAXICODE, UNICODE_MODE},
};

struct ZintDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

// ecL to ecH give 1 to 4. An empty or unknown level gives 0, which leaves zint's default error
// correction.
int qrErrorLevel(const QString& level)
{
    static const char* const levels[] = {"ecL", "ecM", "ecQ", "ecH"};
    for (int i = 0; i < 4; ++i)
        if (level.compare(QLatin1String(levels[i]), Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

} // namespace

Barcode2DSymbol Barcode2DSymbol::encode(const Barcode2D& barcode)
{
    Barcode2DSymbol result;
    const Symbology* symbology = nullptr;
    // The loop has no break, so the last match would win, but the names are distinct and at most
    // one matches.
    for (const Symbology& candidate : kSymbologies)
        if (barcode.type.compare(QLatin1String(candidate.name), Qt::CaseInsensitive) == 0)
            symbology = &candidate;
    if (!symbology) {
        result.m_errorString = QStringLiteral("Unknown bar code type %1").arg(barcode.type);
        return result;
    }
    // Empty data is refused here, before any zint symbol is created.
    if (barcode.data.isEmpty()) {
        result.m_errorString = QStringLiteral("No data");
        return result;
    }
    std::unique_ptr<zint_symbol, ZintDeleter> symbol(ZBarcode_Create());
    if (!symbol) {
        result.m_errorString = QStringLiteral("Out of memory");
        return result;
    }
    symbol->symbology = symbology->zint;
    symbol->input_mode = symbology->inputMode;
    symbol->show_hrt = 0;
    // The error level is applied only to QR and Micro QR; other symbologies ignore errorLevel.
    if (symbology->zint == BARCODE_QRCODE || symbology->zint == BARCODE_MICROQR)
        symbol->option_1 = qrErrorLevel(barcode.errorLevel);
    // At half scale one vector unit is one module.
    symbol->scale = 0.5f;
    const QByteArray bytes = barcode.data.toUtf8();
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()))
            >= ZINT_ERROR
        || ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector) {
        // zint's message is passed on as it stands; only an empty one is replaced.
        result.m_errorString = QString::fromLatin1(symbol->errtxt);
        if (result.m_errorString.isEmpty())
            result.m_errorString = QStringLiteral("The data cannot be encoded");
        return result;
    }
    const zint_vector& vector = *symbol->vector;
    result.m_size = QSizeF(vector.width, vector.height);
    for (const zint_vector_rect* rect = vector.rectangles; rect; rect = rect->next)
        result.m_modules.append(QRectF(rect->x, rect->y, rect->width, rect->height));
    // MaxiCode is drawn of hexagons.
    for (const zint_vector_hexagon* hexagon = vector.hexagons; hexagon; hexagon = hexagon->next) {
        const qreal radius = hexagon->diameter / 2;
        // A hexagon is kept as its bounding square, diameter by diameter, centred on the hexagon's
        // centre.
        result.m_modules.append(QRectF(hexagon->x - radius, hexagon->y - radius, 2 * radius, 2 * radius));
    }
    // A symbol zint laid out with no dark areas is reported invalid, so draw never runs on it.
    if (result.m_modules.isEmpty())
        result.m_errorString = QStringLiteral("The bar code has no modules");
    return result;
}

void Barcode2DSymbol::draw(QPainter& painter, const QRectF& rect, const Barcode2D& barcode) const
{
    if (!isValid() || rect.isEmpty() || m_size.isEmpty())
        return;
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    const int quarterTurns = (((barcode.rotation % 360) + 360 + 45) / 90) % 4;
    const QSizeF frame = quarterTurns % 2 == 0 ? rect.size() : rect.size().transposed();
    painter.translate(rect.center());
    painter.rotate(-90.0 * quarterTurns);
    painter.translate(-frame.width() / 2, -frame.height() / 2);
    // A negative quiet zone counts as none.
    const qreal quiet = std::max(0, barcode.quietZone);
    const QSizeF whole(m_size.width() + 2 * quiet, m_size.height() + 2 * quiet);
    qreal module = barcode.moduleSize > 0 ? barcode.moduleSize : 1;
    // The module only ever shrinks. Size 4 with a 21-module symbol and a 2-module quiet zone is 25
    // modules wide; in an 80 by 80 frame, 80 / 25 gives a module of 3.2.
    module = std::min({module, frame.width() / whole.width(), frame.height() / whole.height()});
    qreal left = 0;
    if (barcode.alignment & Qt::AlignHCenter)
        left = (frame.width() - whole.width() * module) / 2;
    else if (barcode.alignment & Qt::AlignRight)
        left = frame.width() - whole.width() * module;
    // Shifting past the quiet zone and then scaling lets the modules be drawn in their own units.
    // Vertically the symbol always sits at the top of the frame.
    painter.translate(left + quiet * module, quiet * module);
    painter.scale(module, module);
    painter.setPen(Qt::NoPen);
    painter.setBrush(barcode.color);
    for (const QRectF& dark : m_modules)
        painter.drawRect(dark);
    painter.restore();
}
