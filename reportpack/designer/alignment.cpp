/*
 * Computes the bounds that an align, size or spacing tool gives to a selection, as a list of
 * changes for SetBoundsCommand. Bands are filtered out first. The remaining objects are compared
 * and moved in the coordinates sheetBounds returns. The resulting shift is then added to each
 * object's own Left and Top.
 */
#include "reportpack/designer/alignment.h"

#include "reportfile/reportcomponent.h"
#include "reportpack/designer/designgeometry.h"

#include <algorithm>
#include <numeric>

namespace {

// The new sheet bounds of one object; the anchor is the first object's.
QRectF aligned(AlignOperation operation, const QRectF& r, const QRectF& anchor)
{
    QRectF result = r;
    switch (operation) {
    case AlignOperation::Left:
        result.moveLeft(anchor.left());
        break;
    case AlignOperation::Right:
        result.moveRight(anchor.right());
        break;
    case AlignOperation::Top:
        result.moveTop(anchor.top());
        break;
    case AlignOperation::Bottom:
        result.moveBottom(anchor.bottom());
        break;
    case AlignOperation::HorizontalCentres:
        // Centring only moves the object: with the anchor's centre at x 30, an object 20 wide gets
        // left 20.
        result.moveLeft(anchor.center().x() - r.width() / 2);
        break;
    case AlignOperation::VerticalCentres:
        result.moveTop(anchor.center().y() - r.height() / 2);
        break;
    case AlignOperation::SameWidth:
        // Size operations keep the left or top edge and change only the width or height.
        result.setWidth(anchor.width());
        break;
    case AlignOperation::SameHeight:
        result.setHeight(anchor.height());
        break;
    default:
        break;
    }
    return result;
}

} // namespace

QList<SetBoundsCommand::Change> alignChanges(AlignOperation operation, const QList<TfrxReportComponent*>& objects)
{
    QList<TfrxReportComponent*> views;
    for (TfrxReportComponent* object : objects) {
        if (!isBand(object))
            views.append(object);
    }
    const bool spacing = operation == AlignOperation::SpaceHorizontally || operation == AlignOperation::SpaceVertically;
    QList<SetBoundsCommand::Change> changes;
    if (views.size() < (spacing ? 3 : 2))
        return changes;

    QList<QRectF> targets;
    for (const TfrxReportComponent* view : std::as_const(views))
        targets.append(sheetBounds(*view));
    if (spacing) {
        const bool horizontal = operation == AlignOperation::SpaceHorizontally;
        QList<int> order(views.size());
        std::iota(order.begin(), order.end(), 0);
        // stable_sort keeps selection order among equal edges. The first and last in this order
        // stay put: widths 10 at lefts 0, 15 and 50 give span 60, occupied 30 and gap 15, so the
        // lefts become 0, 25 and 50.
        std::stable_sort(order.begin(), order.end(), [&targets, horizontal](int a, int b) {
            return horizontal ? targets[a].left() < targets[b].left() : targets[a].top() < targets[b].top();
        });
        const QRectF& first = targets[order.first()];
        const QRectF& last = targets[order.last()];
        double occupied = 0;
        for (int i : std::as_const(order))
            occupied += horizontal ? targets[i].width() : targets[i].height();
        // The span runs from the first object's leading edge to the trailing edge of the one that
        // starts last, not the one that ends last.
        const double span = horizontal ? last.right() - first.left() : last.bottom() - first.top();
        const double gap = (span - occupied) / (views.size() - 1);
        double at = horizontal ? first.left() : first.top();
        for (int i : std::as_const(order)) {
            if (horizontal) {
                targets[i].moveLeft(at);
                at += targets[i].width() + gap;
            } else {
                targets[i].moveTop(at);
                at += targets[i].height() + gap;
            }
        }
    } else {
        // A copy, so the anchor stays fixed while every target, the first one included, is
        // rewritten.
        const QRectF anchor = targets.first();
        for (QRectF& target : targets)
            target = aligned(operation, target, anchor);
    }

    for (int i = 0; i < views.size(); ++i) {
        TfrxReportComponent* view = views[i];
        const QRectF before(view->Left, view->Top, view->Width, view->Height);
        // Position moves by the shift in sheet coordinates, but size comes straight from the
        // target. Objects left unchanged produce no entry.
        const QPointF shift = targets[i].topLeft() - sheetBounds(*view).topLeft();
        const QRectF after(before.topLeft() + shift, targets[i].size());
        if (after != before)
            changes.append({view, before, after});
    }
    return changes;
}
