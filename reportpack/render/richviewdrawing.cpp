/*
 * Draws and measures rich text views from their RTF. Each call parses the RTF into a document and
 * formats a layout at the width inside the gaps. drawRichView paints the fill, then the text
 * clipped to the view, then the frame on top. richTextFont maps document font names to Qt fonts,
 * and embedded pictures are drawn stretched to their boxes.
 */
#include "reportpack/render/richviewdrawing.h"

#include "platform/richtext/richtextlayout.h"
#include "platform/richtext/rtfreader.h"
#include "reportfile/richview.h"
#include "reportpack/render/fill.h"
#include "reportpack/render/fontsubstitution.h"
#include "reportpack/render/framestyle.h"
#include "reportpack/render/paintarea.h"
#include "reportpack/render/picture.h"
#include "reportpack/render/reportstyles.h"

#include <QFont>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

void drawRichTextPicture(QPainter& painter, const QRectF& target, const RichTextItem& item)
{
    PictureDrawing drawing;
    drawing.options = PictureOption::Stretched;
    drawPicture(painter, target, item.picture, drawing);
}

} // namespace

QFont richTextFont(const RichTextStyle& style)
{
    QString name = style.fontName;
    // Old documents name the Cyrillic and Central European forms of a font.
    for (const char* suffix : {" CYR", " Cyr", " CE", " Baltic", " Greek", " Tur"}) {
        if (name.endsWith(QLatin1String(suffix))) {
            name.chop(static_cast<qsizetype>(qstrlen(suffix)));
            break;
        }
    }
    QFont font;
    font.setFamilies(substituteFontFamilies(name.isEmpty() ? QStringLiteral("Arial") : name));
    return font;
}

void drawRichView(QPainter& painter, const TfrxRichView& view, const QRectF& rect)
{
    const QRectF area = saneRect(rect);
    painter.save();
    drawFill(painter, area, fillStyleOf(view));
    RichTextDocument document;
    if (RtfReader::read(view.Rtf(), document)) {
        // Gaps that are not finite default to 2 and 1, and they are clamped to half the area so
        // they cannot pass its middle.
        const double gapX = std::clamp(finiteOr(view.GapX, 2), 0.0, area.width() / 2);
        const double gapY = std::clamp(finiteOr(view.GapY, 1), 0.0, area.height() / 2);
        RichTextLayout layout(document, richTextFont);
        // The layout width never falls below 1, even for a view narrower than its gaps.
        layout.format(std::max(1.0, area.width() - 2 * gapX));
        painter.save();
        painter.setClipRect(area, Qt::IntersectClip);
        layout.draw(painter, area.topLeft() + QPointF(gapX, gapY), drawRichTextPicture);
        painter.restore();
    }
    // When the RTF does not parse, only the fill and the frame are drawn.
    drawFrame(painter, area, frameStyleOf(view.Frame));
    painter.restore();
}

double richViewHeight(const TfrxRichView& view, double width)
{
    const double gapX = std::max(0.0, finiteOr(view.GapX, 2));
    const double gapY = std::max(0.0, finiteOr(view.GapY, 1));
    RichTextDocument document;
    if (!RtfReader::read(view.Rtf(), document))
        return 2 * gapY;
    RichTextLayout layout(document, richTextFont);
    // Unlike drawing, the gaps here are not limited by the width, so the formatting width falls
    // back to 1 when they exceed it.
    layout.format(std::max(1.0, finiteOr(width, 1) - 2 * gapX));
    return layout.height() + 2 * gapY;
}
