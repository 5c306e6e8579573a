#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

// What a two-dimensional bar code view draws.
struct Barcode2D {
    // The symbology by its name in report files: bcCodeQR, bcCodeMicroQR,
    // bcCodeDataMatrix, bcGS1CodeDataMatrix, bcCodePDF417, bcCodeAztec,
    // bcCodeMaxiCode.
    QString type = QStringLiteral("bcCodeQR");
    QString data;
    // QR Code error correction: ecL, ecM, ecQ, ecH (empty: the symbology's default).
    QString errorLevel;
    // Painter units per module, before the symbol is shrunk to fit.
    qreal moduleSize = 4;
    int quietZone = 0; // modules
    int rotation = 0;  // counter-clockwise degrees, to the nearest quarter turn
    Qt::Alignment alignment = Qt::AlignLeft;
    QColor color = Qt::black;
};

// A symbol encoded into its dark modules. Encoding never throws: data the
// symbology cannot carry, or an unknown symbology, gives an invalid symbol
// with a reason.
class Barcode2DSymbol {
public:
    static Barcode2DSymbol encode(const Barcode2D& barcode);

    bool isValid() const { return m_errorString.isEmpty(); }
    QString errorString() const { return m_errorString; }
    // The symbol's size in modules (quiet zone not included).
    QSizeF size() const { return m_size; }
    // Dark areas, in modules from the symbol's top left corner.
    const QList<QRectF>& modules() const { return m_modules; }

    // Draws the symbol into rect: square modules of moduleSize, shrunk to
    // fit where rect is smaller, placed by alignment, clipped to rect.
    void draw(QPainter& painter, const QRectF& rect, const Barcode2D& barcode) const;

private:
    QString m_errorString;
    QSizeF m_size;
    QList<QRectF> m_modules;
};
