/*
 * Shows a report's prepared pages as paper on a grey desk inside a scroll area. Page sizes are
 * read once per page set, and PreviewPageLayout places them for the current zoom, either all pages
 * or only the current one. scrollOffset maps the layout's area onto the viewport. paintEvent draws
 * cached images where it has them, paints oversized pages straight onto the screen, and otherwise
 * queues a zero-delay timer that renders one page per event-loop turn into the bounded cache. The
 * current page follows the scroll position except while m_settingPage marks a scroll this class
 * made itself.
 */
#include "reportpack/preview/previewcontrol.h"

#include "reportfile/previewpages.h"
#include "reportfile/reportcomponent.h"
#include "reportfile/reportpage.h"
#include "reportfile/xmlitem.h"
#include "reportpack/render/pagerenderer.h"
#include "reportpack/render/pageviews.h"

#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// A page that cannot tell its size is shown as A4.
const QSizeF kFallbackPageSize(794, 1123);
// Beyond this an image of one page costs more than painting it anew each
// time, so such pages are painted straight onto the screen.
constexpr qint64 kLargestCachedImage = 48ll * 1024 * 1024;
const QColor kDeskColor(0x80, 0x80, 0x80);

} // namespace

// Mouse tracking lets mouseMoveEvent see moves with no button held, which the link cursor depends
// on; one arrow or wheel step scrolls 20 pixels.
TfrxPreview::TfrxPreview(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("Preview"));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
}

TfrxPreview::~TfrxPreview() = default;

// Every cache here is keyed by page index, so all of them are cleared: the indices now belong to
// another page set. Sizes are read once, and a page reporting a zero or negative side gets the A4
// fallback, so a 0×500 page is laid out as 794×1123. With no pages the layout is empty and
// pageChanged reports 0.
void TfrxPreview::setPreviewPages(TfrxPreviewPages* pages)
{
    m_pages = pages;
    m_pageSizes.clear();
    m_images.clear();
    m_failedPages.clear();
    m_highlightPage = -1;
    if (m_pages) {
        const int count = m_pages->Count();
        m_pageSizes.reserve(size_t(count));
        for (int i = 0; i < count; ++i) {
            const QSize size = m_pages->PageSize(i);
            m_pageSizes.push_back(size.width() > 0 && size.height() > 0 ? QSizeF(size) : kFallbackPageSize);
        }
    }
    m_pageNo = 0;
    relayout();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    emit pageChanged(PageNo());
}

// In one-page mode the layout holds only the current page, at slot 0, so only m_pageNo maps to a
// slot.
int TfrxPreview::laidOutIndex(int page) const
{
    return m_continuous ? page : (page == m_pageNo ? 0 : -1);
}

QRectF TfrxPreview::pageRectInArea(int index) const
{
    return m_layout.pageRect(laidOutIndex(index));
}

// The zoom is settled first because the layout is built for whatever m_zoom holds.
void TfrxPreview::relayout()
{
    applyFittingZoom();
    layOutPages();
}

// Two columns appear only for the two-page fitting mode while scrolling continuously; one-page
// mode lays out just the current page's size. m_layoutZoom lets SetPageNo skip rebuilding when
// nothing changed.
void TfrxPreview::layOutPages()
{
    const int columns = m_zoomMode == zmManyPages && m_continuous ? 2 : 1;
    if (m_continuous) {
        m_layout = PreviewPageLayout(m_pageSizes, m_zoom, columns);
    } else {
        std::vector<QSizeF> one;
        if (!m_pageSizes.empty())
            one.push_back(m_pageSizes[size_t(m_pageNo)]);
        m_layout = PreviewPageLayout(one, m_zoom, 1);
    }
    m_layoutZoom = m_zoom;
    updateScrollBars();
    viewport()->update();
}

// For a fitting mode, derives the zoom from the current page's size and the viewport, then clamps
// it to 0.1–8. A viewport too small for the page therefore still gives 0.1. Changes within 1e-9
// count as none, so rounding noise neither clears images nor emits zoomChanged. On a real change
// the cached images are dropped, since they were rendered at the old zoom.
bool TfrxPreview::applyFittingZoom()
{
    if (m_zoomMode == zmDefault || m_pageSizes.empty())
        return false;
    // The clamp keeps the index inside the page list even if m_pageNo is stale.
    const QSizeF page = m_pageSizes[size_t(std::clamp(m_pageNo, 0, PageCount() - 1))];
    const double gap = PreviewPageLayout::kGap;
    // The vertical scroll bar is there whenever pages do not fit, so the
    // width to fit into leaves its room.
    // One pixel less, as the area's width is rounded up for the scroll bars.
    const double width = std::max(1.0, viewport()->width() - 2 * gap - 1
            - (verticalScrollBar()->isVisible() ? 0 : verticalScrollBar()->sizeHint().width()));
    const double height = std::max(1.0, viewport()->height() - 2 * gap);
    double zoom = m_zoom;
    switch (m_zoomMode) {
    case zmWholePage:
        zoom = std::min(width / page.width(), height / page.height());
        break;
    case zmPageWidth:
        zoom = width / page.width();
        break;
    case zmManyPages:
        // Two pages side by side, with one gap between them, must fit the width; the height must
        // still hold one page.
        zoom = std::min((width - gap) / (2 * page.width()), height / page.height());
        break;
    case zmDefault:
        break;
    }
    zoom = std::clamp(zoom, kMinimumZoom, kMaximumZoom);
    if (std::abs(zoom - m_zoom) <= 1e-9)
        return false;
    m_zoom = zoom;
    m_images.clear();
    emit zoomChanged(m_zoom);
    return true;
}

// Each range is the laid-out area minus the view, never below 0, rounded up so the last partial
// pixel can be reached. For example, an area 2300.4 high in an 800-pixel view gives a maximum of
// 1501.
void TfrxPreview::updateScrollBars()
{
    const QSizeF area = m_layout.areaSize();
    const QSize view = viewport()->size();
    verticalScrollBar()->setPageStep(view.height());
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(area.height())) - view.height()));
    horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(area.width())) - view.width()));
}

// With a viewport 1000 wide and an area 800 wide, the offset is -100, so the page is drawn 100
// pixels from the left edge. The horizontal bar's value is ignored then; its range is 0 anyway.
QPointF TfrxPreview::scrollOffset() const
{
    // A page narrower than the window stands in its middle.
    const double extraWidth = viewport()->width() - m_layout.areaSize().width();
    return QPointF(extraWidth > 0 ? -extraWidth / 2 : horizontalScrollBar()->value(), verticalScrollBar()->value());
}

QRectF TfrxPreview::visibleArea() const
{
    return QRectF(scrollOffset(), QSizeF(viewport()->size()));
}

QList<int> TfrxPreview::visiblePages() const
{
    if (!m_continuous)
        return m_pageSizes.empty() ? QList<int>() : QList<int>{m_pageNo};
    return m_layout.pagesIn(visibleArea());
}

// toAlignedRect rounds outward, so the rectangle covers every pixel the page touches.
QRect TfrxPreview::pageRectInViewport(int index) const
{
    return pageRectInArea(index).translated(-scrollOffset()).toAlignedRect();
}

// pageNo counts from 1 and is clamped: 0 becomes the first page, and 999 in a ten-page report
// becomes page 10. m_settingPage keeps the scroll made here from sending the current page back
// through updateCurrentPageFromScroll, whose upper-third rule could pick a neighbour. In one-page
// mode the view always starts at the top.
void TfrxPreview::SetPageNo(int pageNo)
{
    if (m_pageSizes.empty())
        return;
    const int index = std::clamp(pageNo - 1, 0, PageCount() - 1);
    const bool changed = index != m_pageNo;
    m_pageNo = index;
    m_settingPage = true;
    // A continuous layout changes only with the zoom (a fitting zoom follows
    // the page's size), so turning a page of a long report costs no layout.
    if (applyFittingZoom() || !m_continuous || m_layoutZoom != m_zoom)
        layOutPages();
    // Scrolling to the page top minus one gap leaves the desk margin above the paper visible.
    verticalScrollBar()->setValue(m_continuous ? int(pageRectInArea(index).top() - PreviewPageLayout::kGap) : 0);
    m_settingPage = false;
    viewport()->update();
    if (changed)
        emit pageChanged(PageNo());
}

void TfrxPreview::First() { SetPageNo(1); }
void TfrxPreview::Prior() { SetPageNo(PageNo() - 1); }
void TfrxPreview::Next() { SetPageNo(PageNo() + 1); }
void TfrxPreview::Last() { SetPageNo(PageCount()); }

// A NaN or infinite zoom is ignored. Any other value leaves the fitting mode and is clamped, so 20
// becomes 8. The relayout runs even without a change, and SetPageNo then puts the current page
// back at the top after the area has grown or shrunk.
void TfrxPreview::SetZoom(double zoom)
{
    if (!std::isfinite(zoom))
        return;
    m_zoomMode = zmDefault;
    zoom = std::clamp(zoom, kMinimumZoom, kMaximumZoom);
    if (std::abs(zoom - m_zoom) > 1e-9) {
        m_zoom = zoom;
        m_images.clear();
        emit zoomChanged(m_zoom);
    }
    layOutPages();
    SetPageNo(PageNo());
}

// The zoom is recalculated for the new mode, and the current page is scrolled back into place.
void TfrxPreview::SetZoomMode(TfrxZoomMode mode)
{
    m_zoomMode = mode;
    relayout();
    SetPageNo(PageNo());
}

// Cached images are dropped and the layout rebuilt, then the current page is kept at the top of
// the view.
void TfrxPreview::setContinuous(bool continuous)
{
    if (m_continuous == continuous)
        return;
    m_continuous = continuous;
    m_images.clear();
    relayout();
    SetPageNo(PageNo());
}

// bounds is in report units, so it is multiplied by the zoom wherever it meets pixels. If the hit
// lies above the view or reaches below it, the view scrolls so the hit's top sits a third of the
// way down. For example, with a zoom of 2, a page top at 3000 and bounds.top 400, the hit top is
// 3800; in a 900-pixel view the scroll becomes 3500.
void TfrxPreview::setHighlight(int index, const QRectF& bounds)
{
    m_highlightPage = bounds.isEmpty() ? -1 : index;
    m_highlight = bounds;
    if (m_highlightPage < 0) {
        viewport()->update();
        return;
    }
    if (m_highlightPage + 1 != PageNo())
        SetPageNo(m_highlightPage + 1);
    // Bring the hit itself into view when the page is taller than the window.
    const QRectF page = pageRectInArea(index);
    const double hitTop = page.top() + bounds.top() * m_zoom;
    const int scroll = verticalScrollBar()->value();
    if (hitTop < scroll || hitTop + bounds.height() * m_zoom > scroll + viewport()->height()) {
        m_settingPage = true;
        verticalScrollBar()->setValue(int(hitTop - viewport()->height() / 3));
        m_settingPage = false;
    }
    viewport()->update();
}

// The page is taken at the scroll value plus a third of the view's height: a scroll of 1000 in a
// 900-pixel view reads the page at y 1300. A position on the desk between pages, where pageAtY
// gives a negative index, keeps the current page.
void TfrxPreview::updateCurrentPageFromScroll()
{
    if (m_settingPage || !m_continuous || m_pageSizes.empty())
        return;
    // The page that holds the upper third of the window is the one read.
    const int index = m_layout.pageAtY(verticalScrollBar()->value() + viewport()->height() / 3.0);
    if (index >= 0 && index != m_pageNo) {
        m_pageNo = index;
        emit pageChanged(PageNo());
    }
}

// The deltas are unused: paintEvent works from scrollOffset and repaints the whole viewport.
void TfrxPreview::scrollContentsBy(int, int)
{
    updateCurrentPageFromScroll();
    viewport()->update();
}

// A fitting zoom depends on the viewport's size, so it is recomputed and the same page restored.
// An explicit zoom only needs new scroll ranges.
void TfrxPreview::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (m_zoomMode != zmDefault) {
        const int page = PageNo();
        relayout();
        if (page > 0)
            SetPageNo(page);
    } else {
        updateScrollBars();
    }
}

// Moving the window to another screen can change the device pixel ratio, and the cached images
// were rendered for the old one.
bool TfrxPreview::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ScreenChangeInternal)
        m_images.clear();
    return QAbstractScrollArea::viewportEvent(event);
}

// Each visible page gets a shadow, then either its cached image, a failure note, a direct paint or
// blank paper. The byte estimate is width × height × 4 at the device ratio. A 794×1123 page at
// zoom 4 and ratio 1 needs 3176 × 4492 × 4 ≈ 57 MB, which is over the 48 MiB limit, so it is
// painted directly. At zoom 2 it needs about 14 MB and is rendered into the cache instead.
void TfrxPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), kDeskColor);
    const QPointF offset = scrollOffset();
    bool missing = false;
    for (int index : visiblePages()) {
        const QRectF target = pageRectInArea(index).translated(-offset);
        // A shadow to the right and below lifts the paper off the desk.
        painter.fillRect(target.translated(3, 3), QColor(0x50, 0x50, 0x50));
        const QImage image = m_images.find(index);
        if (!image.isNull()) {
            painter.drawImage(target.topLeft(), image);
        } else {
            painter.fillRect(target, Qt::white);
            const qreal ratio = devicePixelRatioF();
            const qint64 bytes = qint64(target.width() * ratio) * qint64(target.height() * ratio) * 4;
            if (m_failedPages.contains(index)) {
                painter.setPen(Qt::darkRed);
                painter.drawText(target, Qt::AlignCenter, QStringLiteral("Страница %1 не может быть показана").arg(index + 1));
            } else if (bytes > kLargestCachedImage) {
                paintPageDirectly(painter, index, target);
            } else {
                missing = true;
            }
        }
        // The highlight is painted last so it lies over the page image; its fill is
        // semi-transparent.
        if (index == m_highlightPage) {
            const QRectF hit(target.left() + m_highlight.left() * m_zoom, target.top() + m_highlight.top() * m_zoom,
                m_highlight.width() * m_zoom, m_highlight.height() * m_zoom);
            painter.fillRect(hit, QColor(255, 200, 0, 90));
            painter.setPen(QPen(QColor(230, 120, 0), 2));
            painter.drawRect(hit);
        }
    }
    // Rendering is queued only after the whole screen is painted, so this paint never waits for a
    // render.
    if (missing)
        scheduleRendering();
}

// The painter is clipped to the visible part of the page, shifted to the page's corner and scaled
// by the zoom, so drawPage works in report units. An exception marks the page failed, and later
// paints show the note instead.
void TfrxPreview::paintPageDirectly(QPainter& painter, int index, const QRectF& target)
{
    try {
        const TfrxReportPage* page = m_pages->Page(index);
        if (!page)
            return;
        painter.save();
        painter.setClipRect(target.intersected(QRectF(viewport()->rect())));
        painter.translate(target.topLeft());
        painter.scale(m_zoom, m_zoom);
        drawPage(painter, *page);
        painter.restore();
    } catch (const std::exception&) {
        m_failedPages.append(index);
    }
}

// The flag allows at most one pending timer, however many paints ask for rendering.
void TfrxPreview::scheduleRendering()
{
    if (m_renderingScheduled)
        return;
    m_renderingScheduled = true;
    QTimer::singleShot(0, this, &TfrxPreview::renderNextPendingPage);
}

// Renders at most one page per event-loop turn and queues the next turn only when renderPage
// reports progress. A page too large to cache, or one the page set cannot supply, therefore ends
// the chain.
void TfrxPreview::renderNextPendingPage()
{
    m_renderingScheduled = false;
    // The pages visible now, not those of the paint that asked: the reader
    // may have scrolled on in between.
    for (int index : visiblePages()) {
        if (!m_images.contains(index) && !m_failedPages.contains(index)) {
            if (renderPage(index))
                scheduleRendering();
            return;
        }
    }
}

// Renders synchronously, for callers that need every visible page in the cache before going on.
void TfrxPreview::renderVisiblePages()
{
    for (int index : visiblePages()) {
        if (!m_images.contains(index) && !m_failedPages.contains(index))
            renderPage(index);
    }
}

// The cache limit is sized to the visible pages plus two, and room is made before the new image
// goes in. For example, three visible pages of 10 MB each give a limit of 50 MB. The resolution is
// 96 dpi scaled by zoom and device ratio, so zoom 1.5 at ratio 2 renders at 288 dpi. A failure is
// recorded but still returns true, so renderNextPendingPage moves on to the next page.
bool TfrxPreview::renderPage(int index)
{
    if (!m_pages)
        return false;
    const QRectF target = pageRectInArea(index);
    const qreal ratio = devicePixelRatioF();
    if (qint64(target.width() * ratio) * qint64(target.height() * ratio) * 4 > kLargestCachedImage)
        return false;
    // The pages on the screen and two more stay: scrolling back and forth
    // repaints from images, while a long report costs the memory of a few.
    const qint64 imageBytes = qint64(target.width() * ratio) * qint64(target.height() * ratio) * 4;
    m_images.setByteLimit((visiblePages().size() + 2) * imageBytes);
    m_images.makeRoom(imageBytes);
    try {
        const TfrxReportPage* page = m_pages->Page(index);
        if (!page)
            return false;
        QImage image = renderPageImage(*page, 96 * m_zoom * ratio);
        image.setDevicePixelRatio(ratio);
        m_images.insert(index, image);
    } catch (const std::exception&) {
        m_failedPages.append(index);
    }
    viewport()->update(pageRectInViewport(index).adjusted(-1, -1, 4, 4));
    emit pageRendered(index);
    return true;
}

// With Ctrl held, each 120-unit wheel notch multiplies the zoom by 1.1; two notches give ×1.21,
// and smaller deltas round to no step. In one-page mode, scrolling past either end turns the page.
// Going back lands on the previous page's bottom, so reading continues upward.
void TfrxPreview::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        const int steps = event->angleDelta().y() / 120;
        if (steps != 0)
            SetZoom(m_zoom * std::pow(1.1, steps));
        event->accept();
        return;
    }
    if (!m_continuous) {
        // One page at a time: the wheel turns the page at either end.
        QScrollBar* bar = verticalScrollBar();
        if (event->angleDelta().y() < 0 && bar->value() == bar->maximum() && PageNo() < PageCount()) {
            Next();
            event->accept();
            return;
        }
        if (event->angleDelta().y() > 0 && bar->value() == bar->minimum() && PageNo() > 1) {
            Prior();
            verticalScrollBar()->setValue(verticalScrollBar()->maximum());
            event->accept();
            return;
        }
    }
    QAbstractScrollArea::wheelEvent(event);
}

// The point is moved into area coordinates, checked against each visible page, and divided by the
// zoom into report units. At zoom 2, a point 300,200 pixels into a page is 150,100 on the report.
// Only the first page containing the point is examined. If its views cannot be read, the hit names
// the page with no view.
TfrxPreview::Hit TfrxPreview::hitAt(const QPoint& viewportPoint)
{
    Hit hit;
    const QPointF areaPoint = QPointF(viewportPoint) + scrollOffset();
    for (int index : visiblePages()) {
        const QRectF rect = pageRectInArea(index);
        if (!rect.contains(areaPoint))
            continue;
        hit.page = index;
        const QPointF reportPoint = (areaPoint - rect.topLeft()) / m_zoom;
        try {
            const TfrxReportPage* page = m_pages->Page(index);
            if (!page)
                return hit;
            const QList<PlacedView> views = placedViews(*page);
            // The last view painted is the one on top.
            for (auto view = views.crbegin(); view != views.crend(); ++view) {
                if (view->bounds.contains(reportPoint)) {
                    hit.view = view->view;
                    hit.bounds = view->bounds;
                    break;
                }
            }
        } catch (const std::exception&) {
        }
        return hit;
    }
    return hit;
}

// The pointing-hand cursor shows only over a view whose URL is not empty.
void TfrxPreview::mouseMoveEvent(QMouseEvent* event)
{
    const Hit hit = hitAt(event->position().toPoint());
    const bool link = hit.view && !QString(hit.view->URL).isEmpty();
    viewport()->setCursor(link ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QAbstractScrollArea::mouseMoveEvent(event);
}

// A left click on a link is consumed here; every other press goes on to the scroll area.
void TfrxPreview::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const Hit hit = hitAt(event->position().toPoint());
        if (hit.view && !QString(hit.view->URL).isEmpty()) {
            followHyperlink(QString(hit.view->URL));
            event->accept();
            return;
        }
    }
    QAbstractScrollArea::mousePressEvent(event);
}

// The hit is sent even over the desk, with page -1 and no view.
void TfrxPreview::contextMenuEvent(QContextMenuEvent* event)
{
    emit contextMenuRequestedAt(event->globalPos(), hitAt(event->pos()));
    event->accept();
}

// "#name" jumps to an anchor inside the report; any other text goes through fromUserInput, so text
// without a scheme still becomes a URL. The signal fires either way, including when no anchor
// matches.
void TfrxPreview::followHyperlink(const QString& url)
{
    if (url.startsWith(QLatin1Char('#')))
        goToAnchor(url.mid(1));
    else
        QDesktopServices::openUrl(QUrl::fromUserInput(url));
    emit hyperlinkActivated(url);
}

// Searches every child of the document root named "anchors", in any letter case, and uses the
// first anchor whose text matches. Its page counts from 0 and its top is in report units. An
// anchor whose properties throw is skipped, and an unreadable page number reads as 0, the first
// page. In one-page mode only the page changes and top is not used.
bool TfrxPreview::goToAnchor(const QString& name)
{
    if (!m_pages)
        return false;
    const TfrxXMLItem* root = m_pages->Document().Root();
    for (int i = 0; i < root->Count(); ++i) {
        const TfrxXMLItem* anchors = root->Items(i);
        if (anchors->Name().compare(QLatin1String("anchors"), Qt::CaseInsensitive) != 0)
            continue;
        for (int j = 0; j < anchors->Count(); ++j) {
            const TfrxXMLItem* anchor = anchors->Items(j);
            try {
                if (anchor->Prop(QStringLiteral("text")) != name)
                    continue;
                const int page = anchor->Prop(QStringLiteral("page")).toInt();
                const double top = anchor->Prop(QStringLiteral("top")).toDouble();
                SetPageNo(page + 1);
                if (m_continuous) {
                    m_settingPage = true;
                    verticalScrollBar()->setValue(int(pageRectInArea(m_pageNo).top() + top * m_zoom));
                    m_settingPage = false;
                }
                return true;
            } catch (const std::exception&) {
                continue;
            }
        }
    }
    return false;
}
