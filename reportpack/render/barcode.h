#pragma once

#include "reportpack/render/barcodetype.h"

#include <QColor>
#include <QFlags>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

enum class BarcodeOption {
    ShowText = 0x1,     // the human-readable text under the bars
    CalcCheckSum = 0x2, // append the optional check character where the type has one
};
Q_DECLARE_FLAGS(BarcodeOptions, BarcodeOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(BarcodeOptions)

// What a bar code view draws: the data, its type and its looks.
struct Barcode {
    BarcodeType type = BarcodeType::bcCode39;
    QString data;
    BarcodeOptions options = BarcodeOption::ShowText;
    // Counter-clockwise, in degrees; other values are taken to the nearest
    // quarter turn.
    int rotation = 0;
    // Painter units per module (the narrowest bar); the view's zoom.
    qreal moduleWidth = 1;
    // Where the bars lie across the rectangle when it is wider than they are.
    Qt::Alignment alignment = Qt::AlignLeft;
    QColor barColor = Qt::black;
    QColor textColor = Qt::black;
    QColor backgroundColor = Qt::transparent; // filled behind the whole rectangle
    QFont font;
};

// A text of a symbol, in modules from the symbol's left edge.
struct BarcodeText {
    QString text;
    qreal x = 0;             // the anchor that alignment refers to
    qreal width = 0;         // room the text should stay within, 0 for any
    Qt::Alignment alignment; // AlignLeft, AlignHCenter or AlignRight at x
};

// A bar of a symbol, in modules from the symbol's top left corner. Guard bars
// reach below the symbol's bar height, into the text.
struct BarcodeBar {
    qreal x = 0;
    qreal width = 0;
    qreal top = 0;
    qreal bottom = 0;
};

// A bar code encoded into bars and texts. Encoding never throws: data that
// the type cannot carry gives an invalid symbol with an error text.
class BarcodeSymbol {
public:
    static BarcodeSymbol encode(BarcodeType type, const QString& data,
                                BarcodeOptions options = BarcodeOption::ShowText);

    bool isValid() const { return m_errorString.isEmpty(); }
    // Empty for a valid symbol; else what is wrong with the data, for example
    // "Invalid character in data (digits only)".
    QString errorString() const { return m_errorString; }

    qreal width() const { return m_width; } // in modules, quiet zones for texts included
    const QList<BarcodeBar>& bars() const { return m_bars; }
    const QList<BarcodeText>& texts() const { return m_texts; }
    // The height of the ordinary bars and how far the deepest guard bar
    // reaches below them, in modules; drawing stretches the one to the
    // rectangle and shortens the other to fit the text.
    qreal barHeight() const { return m_barHeight; }
    qreal guardDescent() const { return m_guardDescent; }

    // The symbol in rect as barcode says (type and data are this symbol's),
    // clipped to rect; bars fill the height above the text. Nothing for an
    // invalid symbol.
    void draw(QPainter& painter, const QRectF& rect, const Barcode& barcode) const;

private:
    QString m_errorString;
    qreal m_width = 0;
    qreal m_barHeight = 0;
    qreal m_guardDescent = 0;
    QList<BarcodeBar> m_bars;
    QList<BarcodeText> m_texts;
};

// Encodes and draws the bar code into rect. When the data cannot be encoded
// the error text is drawn into rect instead and false returned.
bool drawBarcode(QPainter& painter, const QRectF& rect, const Barcode& barcode);
