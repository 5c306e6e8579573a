/*
 * Translates between report colour values and the text shown in the property grid, and draws
 * colour swatches. Names come from one fixed list, tried in order. Values without a name are
 * written as "$" and eight hexadecimal digits. Parsing accepts that form, or anything that
 * reportColorFromName resolves.
 */
#include "reportpack/designer/colortext.h"

#include "reportpack/render/reportcolor.h"

#include <QPainter>
#include <QPixmap>

#include <limits>

const QStringList& namedReportColors()
{
    // Built once on the first call. reportColorText relies on this order to choose among names
    // that share a value.
    static const QStringList names = {
        QStringLiteral("clBlack"), QStringLiteral("clMaroon"), QStringLiteral("clGreen"), QStringLiteral("clOlive"),
        QStringLiteral("clNavy"), QStringLiteral("clPurple"), QStringLiteral("clTeal"), QStringLiteral("clGray"),
        QStringLiteral("clSilver"), QStringLiteral("clRed"), QStringLiteral("clLime"), QStringLiteral("clYellow"),
        QStringLiteral("clBlue"), QStringLiteral("clFuchsia"), QStringLiteral("clAqua"), QStringLiteral("clWhite"),
        QStringLiteral("clMoneyGreen"), QStringLiteral("clSkyBlue"), QStringLiteral("clCream"),
        QStringLiteral("clMedGray"), QStringLiteral("clNone"), QStringLiteral("clDefault"),
        QStringLiteral("clWindow"), QStringLiteral("clWindowText"), QStringLiteral("clBtnFace"),
        QStringLiteral("clBtnShadow"), QStringLiteral("clBtnText"), QStringLiteral("clHighlight"),
        QStringLiteral("clHighlightText"), QStringLiteral("clGrayText"), QStringLiteral("clInfoBk"),
        QStringLiteral("clInfoText"),
    };
    return names;
}

QString reportColorText(qint64 color)
{
    // clLtGray and clDkGray share their values with clSilver and clGray; the
    // list's first name wins, as in the pack's colour box.
    for (const QString& name : namedReportColors()) {
        // A name that does not resolve compares unequal, so it is never chosen.
        if (reportColorFromName(name) == color)
            return name;
    }
    // Any value without a name is formatted from its low 32 bits, e.g. 0x123456 gives "$00123456".
    return QStringLiteral("$%1").arg(quint32(color), 8, 16, QLatin1Char('0')).toUpper();
}

std::optional<qint64> parseReportColorText(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(QLatin1Char('$'))) {
        bool ok = false;
        const qulonglong value = trimmed.mid(1).toULongLong(&ok, 16);
        // Hex is limited to 32 bits and read back as signed, so "$FFFFFFFF" gives -1. A "$" with
        // no digits fails the conversion and gives none.
        if (!ok || value > std::numeric_limits<quint32>::max())
            return std::nullopt;
        return qint64(qint32(quint32(value)));
    }
    const std::optional<ReportColor> color = reportColorFromName(trimmed);
    if (!color)
        return std::nullopt;
    return qint64(*color);
}

bool isColorPropertyName(const QString& name)
{
    return name.endsWith(QLatin1String("Color"), Qt::CaseInsensitive);
}

QIcon reportColorSwatch(qint64 color)
{
    const QColor shown = reportColorToQColor(ReportColor(color));
    QPixmap pixmap(14, 14);
    // The pixmap starts uninitialised, so it is always filled; a fully transparent colour shows as
    // white with a diagonal stroke.
    pixmap.fill(shown.alpha() == 0 ? QColor(Qt::white) : shown);
    QPainter painter(&pixmap);
    painter.setPen(Qt::gray);
    // With a one-pixel pen, a 13 by 13 rectangle outlines all 14 pixels of the square.
    painter.drawRect(0, 0, 13, 13);
    if (shown.alpha() == 0)
        painter.drawLine(2, 11, 11, 2); // no colour: struck through
    return QIcon(pixmap);
}
