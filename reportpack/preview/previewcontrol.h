#pragma once

#include "reportpack/preview/pagelayout.h"
#include "reportpack/preview/pageimagecache.h"

#include <QAbstractScrollArea>
#include <QRectF>

#include <vector>

class TfrxPreviewPages;
class TfrxView;

// The preview control: the prepared pages of a report shown as paper on a
// grey desk, scrolled continuously (or one page at a time), zoomed, with the
// page under the reader's eye as the current page. Pages are rendered when
// they come into view, one per turn of the event loop so that scrolling
// never waits for a whole screen of them, and the images of the pages on
// the screen and two more are kept in a bounded cache. Clicking a hyperlink opens it (an "#anchor" goes to its
// page); a right click asks the window for its menu.
class TfrxPreview : public QAbstractScrollArea
{
    Q_OBJECT
public:
    enum TfrxZoomMode { zmDefault, zmWholePage, zmPageWidth, zmManyPages };
    Q_ENUM(TfrxZoomMode)

    static constexpr double kMinimumZoom = 0.1;
    static constexpr double kMaximumZoom = 8;

    explicit TfrxPreview(QWidget* parent = nullptr);
    ~TfrxPreview() override;

    // The pages shown (not owned; none shows an empty desk). Reads the page
    // sizes and goes to the first page.
    void setPreviewPages(TfrxPreviewPages* pages);
    TfrxPreviewPages* previewPages() const { return m_pages; }

    int PageCount() const { return int(m_pageSizes.size()); }
    // The current page, from 1; 0 without pages.
    int PageNo() const { return PageCount() ? m_pageNo + 1 : 0; }
    // Scrolls page (from 1, clamped into the report) to the top of the view.
    void SetPageNo(int pageNo);
    void First();
    void Prior();
    void Next();
    void Last();

    double Zoom() const { return m_zoom; }
    // An explicit zoom (1 = 100 %); the mode becomes zmDefault.
    void SetZoom(double zoom);
    TfrxZoomMode ZoomMode() const { return m_zoomMode; }
    // A fitting mode follows the window's size from now on.
    void SetZoomMode(TfrxZoomMode mode);

    // Continuous scrolling through all pages (the default), or one page at a time.
    bool isContinuous() const { return m_continuous; }
    void setContinuous(bool continuous);

    // Marks a rectangle (report units on page index, from 0) as the hit of a
    // search and shows its page; an empty rectangle clears the mark.
    void setHighlight(int index, const QRectF& bounds);
    int highlightedPage() const { return m_highlightPage; }

    // What lies under a point of the viewport: the page (from 0, -1 for the
    // desk) and the topmost view there with its bounds in report units.
    struct Hit {
        int page = -1;
        const TfrxView* view = nullptr;
        QRectF bounds;
    };
    Hit hitAt(const QPoint& viewportPoint);
    // Where page index (from 0) lies in the viewport, in its pixels.
    QRect pageRectInViewport(int index) const;

    // Renders every visible page that is not rendered yet, now; the event
    // loop does the same a page at a time.
    void renderVisiblePages();
    bool isPageRendered(int index) const { return m_images.contains(index); }
    PageImageCache& imageCache() { return m_images; }

    // Goes to the page of an anchor of the prepared report; false when none
    // has that name.
    bool goToAnchor(const QString& name);

signals:
    void pageChanged(int pageNo);
    void zoomChanged(double zoom);
    // Page index (from 0) has been rendered and is on the screen.
    void pageRendered(int index);
    // A hyperlink was clicked (after it was opened or followed).
    void hyperlinkActivated(const QString& url);
    // A right click at globalPosition on what hit names.
    void contextMenuRequestedAt(const QPoint& globalPosition, const TfrxPreview::Hit& hit);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void relayout();
    void layOutPages();
    // Sets the zoom a fitting mode asks for the current page; true when it changed.
    bool applyFittingZoom();
    void updateScrollBars();
    QPointF scrollOffset() const;
    QRectF visibleArea() const;
    QList<int> visiblePages() const;
    int laidOutIndex(int page) const;
    QRectF pageRectInArea(int index) const;
    void scheduleRendering();
    void renderNextPendingPage();
    bool renderPage(int index);
    void paintPageDirectly(QPainter& painter, int index, const QRectF& target);
    void updateCurrentPageFromScroll();
    void followHyperlink(const QString& url);

    TfrxPreviewPages* m_pages = nullptr;
    std::vector<QSizeF> m_pageSizes;
    PreviewPageLayout m_layout;
    PageImageCache m_images;
    // Pages whose rendering failed; they show as blank paper with a note.
    QList<int> m_failedPages;
    int m_pageNo = 0;
    double m_zoom = 1;
    // The zoom the layout was made for.
    double m_layoutZoom = 0;
    TfrxZoomMode m_zoomMode = zmPageWidth;
    bool m_continuous = true;
    bool m_renderingScheduled = false;
    bool m_settingPage = false;
    int m_highlightPage = -1;
    QRectF m_highlight;
};
