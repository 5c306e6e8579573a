/*
 * Removes directive lines from a rich-text body before the import. DirectiveScan reads the body
 * one paragraph at a time and classifies each paragraph by the upper-cased, trimmed text of its
 * items. Block openers start a block that runs up to the next block ender, while form separators
 * and single-line directives are taken alone. Ranges are only collected during the scan and are
 * deleted afterwards from last to first. Table rows are judged by their first column and deleted
 * per table, and every form separator after the first marks the item that follows it as the start
 * of a new page.
 */
#include "wizards/virkdirectives.h"

#include "platform/richtext/richtextdocument.h"

#include <QString>

#include <initializer_list>

namespace {

bool startsWithAny(const QString& text, std::initializer_list<const char*> words)
{
    for (const char* word : words)
        if (text.startsWith(QLatin1String(word)))
            return true;
    return false;
}

bool endsBlock(const QString& text)
{
    return startsWithAny(text, {".ENDFIELDS", ".ENDVAR", "#END", "END.", "*/"});
}

bool isFormSeparator(const QString& text)
{
    return startsWithAny(text, {".FORM", ".LINKFORM"});
}

// "." also matches .FORM and the dot openers, so openers and separators must be tested before
// this.
bool isSingleLine(const QString& text)
{
    return startsWithAny(text, {".", "!", "//", "#INCLUDE"});
}

// The scan of one document: its block state and skip list, and the page
// break flag that its paragraphs and tables share.
class DirectiveScan
{
public:
    explicit DirectiveScan(RichTextBody& body) : m_body(body) {}

    void run()
    {
        const auto& items = m_body.items;
        int i = 0;
        while (i < static_cast<int>(items.size())) {
            const RichTextItem& item = items[static_cast<size_t>(i)];
            if (item.kind == RichTextItem::Kind::Text && item.startsParagraph()) {
                int last = i;
                QString text = m_body.itemText(i);
                // A paragraph runs from an item that starts one to the last item before the next
                // such item, and the texts of its items are joined before the test.
                while (last + 1 < static_cast<int>(items.size()) && !items[static_cast<size_t>(last + 1)].startsParagraph()) {
                    ++last;
                    text += m_body.itemText(last);
                }
                isSkipped(text.toUpper().trimmed(), i, last);
                i = last + 1;
            } else {
                if (item.kind == RichTextItem::Kind::Table && item.table)
                    isSkippedInTable(*item.table);
                ++i;
            }
        }
        processSkips();
    }

private:
    void isSkipped(const QString& text, int first, int last)
    {
        if (text.isEmpty())
            return;
        // Inside a block every paragraph is skipped up to the first block ender; openers in
        // between do not nest. A block that never ends is never recorded, so its text stays in the
        // document.
        if (m_inBlock) {
            if (endsBlock(text)) {
                // One skip covers everything from the opener's first item to the ender's last
                // item.
                m_skips.push_back({m_blockFirst, last, false});
                m_inBlock = false;
            }
            return;
        }
        if (startsWithAny(text, {".FIELDS", ".BEGIN", ".VAR", "#DOC", "#IFDEF", "#IFNDEF", "/*"})) {
            m_inBlock = true;
            m_blockFirst = first;
        } else if (isFormSeparator(text)) {
            // The first separator carries no page break; each later one marks the item after it,
            // so every form after the first starts on a new report page.
            m_skips.push_back({first, last, m_pendingPageBreak});
            m_pendingPageBreak = true;
        } else if (isSingleLine(text)) {
            m_skips.push_back({first, last, false});
        }
    }

    void isSkippedInTable(RichTextTable& table)
    {
        // Block state here belongs to this table alone; only the page break flag is shared with
        // the body scan. Here #IFDEF and #IFNDEF do not open blocks.
        bool inBlock = false;
        int blockFirst = 0;
        std::vector<std::pair<int, int>> marked;
        for (int row = 0; row < table.rowCount(); ++row) {
            const RichTextTableCell* cell = table.Cells(row, 0);
            if (!cell)
                continue;
            QString joined;
            for (const RichTextItem& item : cell->body.items)
                if (item.kind == RichTextItem::Kind::Text)
                    joined += item.text;
            const QString text = joined.toUpper().trimmed();
            if (text.isEmpty())
                continue;
            if (inBlock) {
                if (endsBlock(text)) {
                    marked.emplace_back(blockFirst, row);
                    inBlock = false;
                }
            } else if (startsWithAny(text, {".FIELDS", ".BEGIN", ".VAR", "#DOC", "/*"})) {
                inBlock = true;
                blockFirst = row;
            } else if (isFormSeparator(text)) {
                marked.emplace_back(row, row);
                // A separator row only sets the flag, so the next separator found in the body
                // carries a break.
                m_pendingPageBreak = true;
            } else if (isSingleLine(text)) {
                marked.emplace_back(row, row);
            }
        }
        // Rows are deleted starting from the last range, so the earlier row numbers still hold.
        for (auto it = marked.rbegin(); it != marked.rend(); ++it)
            table.DeleteRows(it->first, it->second - it->first + 1);
    }

    // From the last block to the first, so that the item numbers of the
    // earlier blocks stay valid.
    void processSkips()
    {
        for (auto it = m_skips.rbegin(); it != m_skips.rend(); ++it) {
            const size_t next = static_cast<size_t>(it->SkipEnd) + 1;
            // The page break goes on the item right after the range before the deletion; once the
            // range is gone, that item sits at SkipBegin.
            if (it->PageBreak && next < m_body.items.size())
                m_body.items[next].PageBreakBefore = true;
            m_body.deleteItems(it->SkipBegin, it->SkipEnd - it->SkipBegin + 1);
        }
    }

    RichTextBody& m_body;
    bool m_inBlock = false;
    int m_blockFirst = 0;
    bool m_pendingPageBreak = false;
    std::vector<TSkipBlock> m_skips;
};

} // namespace

void RemoveDirectives(RichTextDocument& document)
{
    DirectiveScan(document.body).run();
}
