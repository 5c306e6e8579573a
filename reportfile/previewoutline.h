#pragma once

#include "reportfile/custompreviewpages.h"

#include <functional>

class TfrxXMLItem;

// The outline of a prepared report, kept as the `outline` element of its
// document: nested `item` elements with text (escaped), page (0-based) and top.
class TfrxPreviewOutline : public TfrxCustomOutline
{
public:
    // DocumentRoot (not owned) holds the `outline` element; CurrentPage tells
    // the page new entries point at.
    TfrxPreviewOutline(TfrxXMLItem* DocumentRoot, std::function<int()> CurrentPage);

    void AddItem(const QString& Text, double Top) override;
    void LevelDown(int Index) override;
    void LevelUp() override;
    void LevelRoot() override;
    Item GetItem(int Index) const override;
    int Count() const override;

    // Back to the root level; needed whenever the document's children are
    // replaced (clear, load).
    void Reset() { m_current = nullptr; }

private:
    // The current level's element; the `outline` element itself is created
    // only when something is added.
    TfrxXMLItem* current(bool create) const;

    TfrxXMLItem* m_root;
    std::function<int()> m_currentPage;
    // The current level, none meaning the root; a cache of a position in the
    // document, hence mutable.
    mutable TfrxXMLItem* m_current = nullptr;
};
