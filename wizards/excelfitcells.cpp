#include "wizards/excelfitcells.h"

#include "reportfile/memoview.h"
#include "reportfile/reportpage.h"

#include <algorithm>
#include <vector>

namespace {

QString mark(const TfrxView& view)
{
    return view.TagStr.toString();
}

int textLength(const TfrxView& view)
{
    const auto* memo = dynamic_cast<const TfrxCustomMemoView*>(&view);
    if (!memo)
        return 0;
    // The lines' text ends with a line break that is no character of the cell.
    QString text = memo->Text();
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    return int(text.size());
}

// The views of a page by their top edge, so that those beside a view are
// found without a walk over the whole page (a sheet gives thousands).
class ViewRows
{
public:
    explicit ViewRows(const TfrxReportPage& page)
    {
        for (const auto& object : page.Objects()) {
            if (auto* view = dynamic_cast<TfrxView*>(object.get())) {
                m_views.push_back(view);
                m_tallest = std::max(m_tallest, view->Height);
            }
        }
        m_byTop.resize(m_views.size());
        for (size_t i = 0; i < m_byTop.size(); ++i)
            m_byTop[i] = i;
        std::stable_sort(m_byTop.begin(), m_byTop.end(), [this](size_t a, size_t b) { return m_views[a]->Top < m_views[b]->Top; });
    }
    const std::vector<TfrxView*>& views() const { return m_views; }

    // The other views that share a part of r's height, in page order (ties
    // between them go to the first).
    std::vector<TfrxView*> beside(const TfrxView& r) const
    {
        auto first = std::lower_bound(m_byTop.begin(), m_byTop.end(), r.Top - m_tallest,
                                      [this](size_t i, double top) { return m_views[i]->Top < top; });
        std::vector<size_t> found;
        for (auto it = first; it != m_byTop.end() && m_views[*it]->Top < r.Top + r.Height - 0.0001; ++it) {
            const TfrxView* c = m_views[*it];
            if (c == &r || c->Name().compare(r.Name(), Qt::CaseInsensitive) == 0)
                continue;
            if (r.Top < c->Top + c->Height - 0.0001)
                found.push_back(*it);
        }
        std::sort(found.begin(), found.end());
        std::vector<TfrxView*> views;
        views.reserve(found.size());
        for (size_t i : found)
            views.push_back(m_views[i]);
        return views;
    }

private:
    std::vector<TfrxView*> m_views; // page order
    std::vector<size_t> m_byTop;     // positions in m_views by top edge
    double m_tallest = 0;
};

// findMin: the candidate with the smallest left edge not left of r's; a
// neighbour only when it starts right of r.
TfrxView* rightNeighbour(const std::vector<TfrxView*>& found, const TfrxView& r)
{
    TfrxView* best = nullptr;
    for (TfrxView* c : found) {
        if (c->Left >= r.Left && (!best || c->Left < best->Left))
            best = c;
    }
    return best && best->Left > r.Left ? best : nullptr;
}

// findMax: the candidate with the largest right edge not right of r's; a
// neighbour only when it starts left of r.
TfrxView* leftNeighbour(const std::vector<TfrxView*>& found, const TfrxView& r)
{
    TfrxView* best = nullptr;
    const double rRight = r.Left + r.Width;
    for (TfrxView* c : found) {
        const double right = c->Left + c->Width;
        if (right <= rRight && (!best || right > best->Left + best->Width))
            best = c;
    }
    return best && best->Left < r.Left ? best : nullptr;
}

} // namespace

void fitCells(TfrxReportPage& Page)
{
    const double pageWidth = Page.PaperWidth * kPixelsPerMillimetre;
    const double margins = (Page.LeftMargin + Page.RightMargin) * kPixelsPerMillimetre;
    const ViewRows rows(Page);
    for (TfrxView* r : rows.views()) {
        if (r->TagStr.isEmpty())
            continue;
        const QString rMark = mark(*r);
        const std::vector<TfrxView*> found = rows.beside(*r);
        if (rMark == QLatin1String("r")) {
            TfrxView* n = rightNeighbour(found, *r);
            if (!n) {
                r->Width = pageWidth - r->Left - margins;
            } else if (const QString nMark = mark(*n); nMark.isEmpty() || nMark == QLatin1String("r")) {
                r->Width = n->Left - r->Left;
            } else if (nMark == QLatin1String("l")) {
                // Both texts run into the span between them: each gets the
                // share of its length, so that neither is left without room.
                const int rLength = textLength(*r);
                const int nLength = textLength(*n);
                const double ratio = rLength + nLength > 0 ? double(rLength) / (rLength + nLength) : 0.5;
                const double span = n->Left + n->Width - r->Left;
                r->Width = span * ratio;
                n->Width = n->Left + n->Width - r->Left - r->Width;
                n->Left = r->Left + r->Width;
            }
            r->TagStr = CompactString();
        } else if (rMark == QLatin1String("l")) {
            TfrxView* n = leftNeighbour(found, *r);
            if (!n) {
                r->Width = r->Left + r->Width;
                r->Left = 0;
                r->TagStr = CompactString();
            } else if (const QString nMark = mark(*n); nMark.isEmpty() || nMark == QLatin1String("l")) {
                r->Width = r->Width + r->Left - (n->Left + n->Width);
                r->Left = n->Left + n->Width;
            }
        }
    }
}
