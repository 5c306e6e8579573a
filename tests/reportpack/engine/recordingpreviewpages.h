/*
 * Stands in for the engine's prepared-pages container and keeps what the engine hands it, so tests
 * can query the result. AddPage opens a RecordedPage and makes it current. AddObject copies each
 * placed object, which must be a band, onto the last page, so a page has to be added first. The
 * outline keeps a tree with a cursor that the engine moves level by level. Each entry takes the
 * index of the page current when it is added, read through a pointer to the container's own
 * counter. IncLogicalPageNumber and ResetLogicalPageNumber number pages in runs and fill in each
 * run's total when it closes.
 */
#pragma once

// A prepared-pages container that records what the engine hands it: for each
// page its source page and copies of the placed bands, the outline as a flat
// list of (level, text, page) entries, and the logical page numbers.

#include "reportfile/bands.h"
#include "reportfile/custompreviewpages.h"
#include "reportfile/memoview.h"
#include "reportfile/reportpage.h"
#include "reportpack/engine/objectcopy.h"

#include <QString>
#include <gtest/gtest.h>
#include <QStringList>

#include <memory>
#include <vector>

struct RecordedPage
{
    // Not owned; this is the report page the engine passed to AddPage.
    TfrxReportPage* source = nullptr;
    // Owned copies, in the order the engine placed them.
    std::vector<std::unique_ptr<TfrxBand>> bands;

    // The band printed from the source band named name, the index-th of them.
    const TfrxBand* band(const QString& name, int index = 0) const
    {
        // index counts down on each match, so index 1 returns the second band with that name.
        for (const auto& band : bands)
            if (band->Name() == name && index-- == 0)
                return band.get();
        return nullptr;
    }
    int countOf(const QString& name) const
    {
        int count = 0;
        for (const auto& band : bands)
            count += band->Name() == name ? 1 : 0;
        return count;
    }
    // The texts of the text objects named name, in page order.
    QStringList texts(const QString& name) const
    {
        QStringList result;
        for (const auto& band : bands)
            for (const auto& object : band->Objects())
                if (object->Name() == name)
                    if (auto* memo = dynamic_cast<const TfrxCustomMemoView*>(object.get()))
                        result.append(memo->Text().chopped(memo->Text().endsWith(QStringLiteral("\r\n")) ? 2 : 0));
        return result;
    }
    // Band names from top to bottom.
    QStringList order() const
    {
        QStringList result;
        for (const auto& band : bands)
            result.append(band->Name());
        return result;
    }
};

class RecordingOutline : public TfrxCustomOutline
{
public:
    // One outline entry; the root node has no text and no parent.
    struct Node
    {
        QString text;
        int page = 0;
        int top = 0;
        Node* parent = nullptr;
        std::vector<std::unique_ptr<Node>> children;
    };
    void AddItem(const QString& Text, double Top) override
    {
        auto node = std::make_unique<Node>();
        node->text = Text;
        // currentPage must be set before the first entry is added.
        node->page = *currentPage;
        // Rounds to the nearest whole number for non-negative tops: 12.5 becomes 13.
        node->top = static_cast<int>(Top + 0.5);
        // The entry goes under the cursor's node without moving the cursor; LevelDown moves into
        // it.
        node->parent = current;
        current->children.push_back(std::move(node));
    }
    // at() throws std::out_of_range for an index past the children of the cursor's node.
    void LevelDown(int Index) override { current = current->children.at(static_cast<size_t>(Index)).get(); }
    // At the root, LevelUp stays at the root.
    void LevelUp() override { current = current->parent ? current->parent : &root; }
    void LevelRoot() override { current = &root; }
    // GetItem and Count look only at the children of the cursor's node.
    Item GetItem(int Index) const override
    {
        const Node& node = *current->children.at(static_cast<size_t>(Index));
        return {node.text, node.page, node.top};
    }
    int Count() const override { return static_cast<int>(current->children.size()); }
    void reset()
    {
        root.children.clear();
        current = &root;
    }
    // Every entry as "<page>:<text>", indented by two blanks per level.
    QStringList lines() const
    {
        QStringList result;
        addLines(root, 0, result);
        return result;
    }

    // Points to the container's current page index and is set by RecordingPreviewPages'
    // constructor.
    const int* currentPage = nullptr;

private:
    static void addLines(const Node& node, int level, QStringList& result)
    {
        // Depth first: each entry is followed by its own entries, one level deeper.
        for (const auto& child : node.children) {
            result.append(QString(level * 2, QLatin1Char(' ')) + QString::number(child->page) + QLatin1Char(':') + child->text);
            addLines(*child, level + 1, result);
        }
    }
    Node root;
    Node* current = &root;
};

class RecordingPreviewPages : public TfrxCustomPreviewPages
{
public:
    // Lets outline entries read the page index that AddPage and SetCurPage keep.
    RecordingPreviewPages() { outline.currentPage = &current; }

    void Clear() override
    {
        pages.clear();
        logicalNumbers.clear();
        outline.reset();
        // -1 means there is no page yet, so GetLogicalPageNo and GetLogicalTotalPages return 0.
        current = -1;
        runStart = 0;
    }
    void BeginPass() override { ++passes; }
    void ClearFirstPassPages() override {}
    void Finish() override { ++finished; }
    void AddPage(TfrxReportPage* Page) override
    {
        pages.push_back(RecordedPage{Page, {}});
        current = static_cast<int>(pages.size()) - 1;
    }
    void AddObject(TfrxComponent* Obj) override
    {
        // Stores a copy rather than the engine's object. If the copy is not a band, the assertion
        // fails and returns, and the unique pointer frees the copy.
        auto copy = copyReportObject(*Obj);
        auto* band = dynamic_cast<TfrxBand*>(copy.get());
        ASSERT_NE(band, nullptr);
        // Ownership passes from the generic pointer to the last page's band list.
        copy.release();
        pages.back().bands.emplace_back(band);
    }
    void AddSourcePage(TfrxReportPage*) override {}
    void AddToSourcePage(TfrxComponent*) override {}
    void AddPicture(TfrxPictureView*) override { ++pictures; }
    void AddAnchor(const QString& Text, double) override { anchors.append(Text); }
    void CutObjects(int) override {}
    void PasteObjects(double, double) override {}
    // The position is the number of bands on the last page.
    int GetCurPosition() const override { return pages.empty() ? 0 : static_cast<int>(pages.back().bands.size()); }
    double GetLastY(double) const override { return 0; }
    void AddEmptyPage(int) override {}
    void DeletePage(int) override {}
    void ModifyPage(int, TfrxReportPage*) override {}
    TfrxCustomOutline& Outline() override { return outline; }
    void UpdatePageDimensions(TfrxReportPage*, double Width, double Height) override
    {
        // Sizes are indexed by page: the vector grows to the page count and the last page's size
        // is set. Pages passed over keep (0, 0).
        pageSizes.resize(pages.size());
        pageSizes.back() = {Width, Height};
    }
    // n counts from 1 within the open run, and t stays 0 until the run closes: with runStart 3 and
    // 3 entries, the next entry is (1, 0).
    void IncLogicalPageNumber() override { logicalNumbers.push_back({static_cast<int>(logicalNumbers.size()) - runStart + 1, 0}); }
    void ResetLogicalPageNumber() override
    {
        // Closing a run writes its length as the total into each of its entries. Three pages since
        // runStart give each one t = 3, and the next run starts after them.
        const int total = static_cast<int>(logicalNumbers.size()) - runStart;
        for (size_t i = static_cast<size_t>(runStart); i < logicalNumbers.size(); ++i)
            logicalNumbers[i].second = total;
        runStart = static_cast<int>(logicalNumbers.size());
    }
    // Entries are looked up by page index, so this needs one IncLogicalPageNumber per added page.
    int GetLogicalPageNo() const override { return current < 0 ? 0 : logicalNumbers[static_cast<size_t>(current)].first; }
    int GetLogicalTotalPages() const override { return current < 0 ? 0 : logicalNumbers[static_cast<size_t>(current)].second; }
    int Count() const override { return static_cast<int>(pages.size()); }
    int CurPage() const override { return current; }
    void SetCurPage(int Index) override { current = Index; }

    std::vector<RecordedPage> pages;
    // Paper sizes set for pages (millimetres), by page.
    std::vector<std::pair<double, double>> pageSizes;
    std::vector<std::pair<int, int>> logicalNumbers; // (n, t)
    RecordingOutline outline;
    QStringList anchors;
    int pictures = 0;
    int passes = 0;
    int finished = 0;
    int current = -1;
    // Index of the first logical-number entry of the run not yet closed.
    int runStart = 0;
};
