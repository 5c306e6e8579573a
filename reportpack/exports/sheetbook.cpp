/*
 * Spools report pages into a temporary file and later replays them to a SheetWriter as sheets,
 * rows and cells. addPage writes each page's group, its snapped row edges, its cells and its
 * pictures through a QDataStream. The column edges of every page group stay in memory, so all
 * pages of one sheet share a single column grid. play reopens the file and hands each page to
 * playPage, which lays cells onto the grid, carries merges down the rows, starts new sheets at
 * maximumRows and places pictures. A SheetPlayState carries the current sheet and row from page to
 * page, so pages are replayed in the order they were added.
 */
#include "reportpack/exports/sheetbook.h"

#include "platform/atomicfile.h"

#include <QDataStream>
#include <QDir>
#include <QTemporaryFile>

#include <algorithm>

QString SheetLayout::sheetName(int number) const
{
    // The name is a fixed prefix followed by the decimal number. Names stay distinct because play
    // numbers sheets from 1 upward.
    return QStringLiteral("Лист%1").arg(number);
}

// Replay progress shared by every playPage call of one play. group is -1 until the first page, so
// the first page always opens a sheet. sheetRow is the next row to write on the current sheet, and
// widths are what beginSheet gets for the current group.
struct SheetPlayState {
    int group = -1;
    int sheetNumber = 0;
    int sheetRow = 0;
    bool sheetOpen = false;
    std::vector<double> widths;
};

namespace {

// A merge that started on an earlier row and still covers cells below.
struct OpenMerge {
    int firstColumn = 0;
    int columnSpan = 1;
    int style = 0;
    int rowsLeft = 0;    // rows of the page it still covers, this one included
    int mergedLeft = 0;  // of those, rows still inside the merge on this sheet
    // The sheet the merge began on. Its cells below are covered only while rows still go to that
    // sheet.
    int sheetNumber = 0;
};

QString spillError(const QTemporaryFile& file)
{
    // A failed stream write may leave errorString empty, so a generic message keeps the
    // FileWriteError text from being empty.
    return file.errorString().isEmpty() ? QStringLiteral("write error") : file.errorString();
}

} // namespace

SheetBook::SheetBook(const SheetLayout& layout) : m_layout(layout)
{
    // The spool file is opened once and lives as long as the book. Failing to open it throws here,
    // so addPage can always write to m_out.
    m_pages = std::make_unique<QTemporaryFile>(QDir(QDir::tempPath()).filePath(QStringLiteral("larkspur-sheet-XXXXXX")));
    if (!m_pages->open())
        throw FileWriteError(m_pages->fileTemplate(), spillError(*m_pages));
    m_out = std::make_unique<QDataStream>(m_pages.get());
}

SheetBook::~SheetBook() = default;

void SheetBook::addPage(const std::vector<SheetPageCell>& cells, const std::vector<SheetPagePicture>& pictures)
{
    // Pages are grouped pagesPerSheet at a time. With 3 per sheet, pages 0 to 2 are group 0 and
    // page 3 is group 1; with 0 or less every page is group 0.
    const int group = m_layout.pagesPerSheet > 0 ? m_pageCount / m_layout.pagesPerSheet : 0;
    // Resizing to group + 1 creates an edge set with the layout's tolerance the first time a group
    // is seen.
    if (group >= int(m_groupColumns.size()))
        m_groupColumns.resize(std::size_t(group) + 1, SheetEdges(m_layout.tolerance));
    SheetEdges& columns = m_groupColumns[std::size_t(group)];
    std::vector<double> xEdges;
    std::vector<QRectF> rectangles;
    xEdges.reserve(cells.size() * 2);
    rectangles.reserve(cells.size());
    for (const SheetPageCell& cell : cells) {
        xEdges.push_back(cell.bounds.left());
        xEdges.push_back(cell.bounds.right());
        rectangles.push_back(cell.bounds);
    }
    // Sorting first means the smallest edge of each run within tolerance stands for that run.
    // Across the pages of a group, an edge joins only when no kept edge lies within tolerance of
    // it.
    std::sort(xEdges.begin(), xEdges.end());
    for (const double edge : xEdges)
        columns.add(edge);
    // Row edges belong to this page alone and go to the file, while column edges add up in memory
    // across the whole group.
    const SheetEdges rows = rowEdgesOf(rectangles, m_layout.tolerance);

    QDataStream& out = *m_out;
    // Record order: group, row edge count and edges, cell count, then per cell left, top, right,
    // bottom, style, kind, number, text and url. Then come the picture count and, per picture,
    // left, top, width, height and png. playPage reads the fields back in exactly this order.
    out << qint32(group) << qint32(rows.count());
    for (const double edge : rows.positions())
        out << edge;
    out << qint32(cells.size());
    for (const SheetPageCell& cell : cells) {
        out << cell.bounds.left() << cell.bounds.top() << cell.bounds.right() << cell.bounds.bottom()
            << qint32(cell.style) << qint8(cell.value.kind) << cell.value.number << cell.value.text << cell.url;
    }
    out << qint32(pictures.size());
    for (const SheetPagePicture& picture : pictures)
        out << picture.bounds.left() << picture.bounds.top() << picture.bounds.width() << picture.bounds.height() << picture.png;
    // Status is checked once after the whole record, and the throw comes before m_pageCount grows,
    // so play never asks for this page.
    if (out.status() != QDataStream::Ok)
        throw FileWriteError(m_pages->fileName(), spillError(*m_pages));
    ++m_pageCount;
}

void SheetBook::play(SheetWriter& writer)
{
    // Flushing makes the buffered records visible to the separate read handle opened below.
    if (!m_pages->flush())
        throw FileWriteError(m_pages->fileName(), spillError(*m_pages));
    // A fresh read-only QFile starts at the beginning of the file each time, so play can run more
    // than once while the write stream keeps its own position.
    QFile pages(m_pages->fileName());
    if (!pages.open(QIODevice::ReadOnly))
        throw FileWriteError(m_pages->fileName(), pages.errorString());
    QDataStream in(&pages);
    SheetPlayState state;
    // m_pageCount bounds how many records are read, one per page.
    for (int page = 0; page < m_pageCount; ++page)
        playPage(writer, in, state);
    // playPage ends a sheet only when it starts another, so the last sheet is closed here.
    if (state.sheetOpen)
        writer.endSheet();
}

void SheetBook::playPage(SheetWriter& writer, QDataStream& in, SheetPlayState& state)
{
    qint32 group = 0;
    qint32 rowEdgeCount = 0;
    in >> group >> rowEdgeCount;
    // The stored edges are already more than the tolerance apart, so adding them again keeps every
    // one of them.
    SheetEdges rows(m_layout.tolerance);
    for (qint32 i = 0; i < rowEdgeCount; ++i) {
        double edge = 0;
        in >> edge;
        rows.add(edge);
    }
    qint32 cellCount = 0;
    in >> cellCount;
    // A negative count from the stream gives no cells rather than a huge allocation.
    std::vector<SheetPageCell> cells(std::size_t(std::max(0, cellCount)));
    std::vector<QRectF> rectangles;
    rectangles.reserve(cells.size());
    // A style index outside the book's styles is reset to 0, and the value keeps its default
    // number format.
    for (SheetPageCell& cell : cells) {
        double left = 0, top = 0, right = 0, bottom = 0;
        qint32 style = 0;
        qint8 kind = 0;
        in >> left >> top >> right >> bottom >> style >> kind >> cell.value.number >> cell.value.text >> cell.url;
        cell.bounds = QRectF(QPointF(left, top), QPointF(right, bottom));
        cell.style = style;
        cell.value.kind = SheetValue::Kind(kind);
        // The format travels with the look, not once per cell.
        if (style >= 0 && style < m_styles.count())
            cell.value.numberFormat = m_styles.at(style).numberFormat;
        else
            cell.style = 0;
        rectangles.push_back(cell.bounds);
    }
    qint32 pictureCount = 0;
    in >> pictureCount;
    std::vector<SheetPagePicture> pictures(std::size_t(std::max(0, pictureCount)));
    for (SheetPagePicture& picture : pictures) {
        double left = 0, top = 0, width = 0, height = 0;
        in >> left >> top >> width >> height >> picture.png;
        picture.bounds = QRectF(left, top, width, height);
    }
    // A short or damaged record throws here, before anything of this page reaches the writer.
    if (in.status() != QDataStream::Ok)
        throw FileWriteError(m_pages->fileName(), QStringLiteral("the pages kept for the export cannot be read back"));

    // Columns come from the whole group, so every page of a sheet uses the same grid.
    const SheetEdges& columns = m_groupColumns[std::size_t(group)];
    // Closes the open sheet, if any, and opens the next numbered one at row 0 with the current
    // widths. It is used both when the group changes and when a sheet fills up.
    const auto beginSheet = [&] {
        if (state.sheetOpen)
            writer.endSheet();
        ++state.sheetNumber;
        state.sheetRow = 0;
        state.sheetOpen = true;
        writer.beginSheet(m_layout.sheetName(state.sheetNumber), state.widths);
    };
    // A new group always starts a new sheet, even when the current sheet still has room.
    if (group != state.group) {
        state.group = group;
        state.widths.clear();
        const std::vector<double>& edges = columns.positions();
        // Widths are the gaps between adjacent edges, capped at maximumColumns. For example, edges
        // 0, 50 and 120 give widths 50 and 70.
        for (std::size_t i = 1; i < edges.size() && int(state.widths.size()) < m_layout.maximumColumns; ++i)
            state.widths.push_back(edges[i] - edges[i - 1]);
        if (state.widths.empty())
            state.widths.push_back(64);
        beginSheet();
    }

    // A page without cells or pictures has nothing for the sheet, not even
    // an empty row.
    if (cells.empty() && pictures.empty())
        return;

    const std::vector<GridPlacement> placements = placeOnGrid(rectangles, columns, rows);
    // A page with fewer than two row edges still has one row, index 0.
    const int rowCount = std::max(1, rows.count() - 1);
    // With deleteEmptyRows off every row counts as used. Otherwise only rows covered by some
    // placement, clipped at rowCount, are kept.
    std::vector<bool> used(std::size_t(rowCount), !m_layout.deleteEmptyRows);
    for (const GridPlacement& placement : placements) {
        for (int row = placement.row; row < placement.row + placement.rowSpan && row < rowCount; ++row)
            used[std::size_t(row)] = true;
    }

    if (state.sheetRow > 0) {
        // Only kept rows count toward whether the page fits the rest of the sheet.
        const int pageRows = int(std::count(used.begin(), used.end(), true));
        // Take keepPagesWhole with maximumRows 100, sheetRow 90 and 15 kept rows: 105 is over 100,
        // so the page starts a new sheet instead of getting a break.
        if (m_layout.keepPagesWhole && state.sheetRow + pageRows > m_layout.maximumRows)
            beginSheet();
        else if (m_layout.pageBreaks && state.sheetRow < m_layout.maximumRows)
            writer.addPageBreak(state.sheetRow);
    }

    // Each picture hangs from the last kept row and the column whose top
    // and left edges lie at or above and left of its corner.
    const auto lastEdgeAtOrBefore = [](const std::vector<double>& edges, double position) {
        const auto after = std::upper_bound(edges.begin(), edges.end(), position);
        // upper_bound finds the first edge past position; the edge before it is the last one at or
        // before. A position ahead of every edge maps to 0.
        return after == edges.begin() ? 0 : int(after - edges.begin()) - 1;
    };
    std::vector<int> pictureRows;
    for (const SheetPagePicture& picture : pictures) {
        // The row is clamped to the last grid row and then moved up past dropped rows to the
        // nearest kept row above.
        int row = std::min(lastEdgeAtOrBefore(rows.positions(), picture.bounds.top()), rowCount - 1);
        while (row > 0 && !used[std::size_t(row)])
            --row;
        pictureRows.push_back(row);
    }

    // Merges are tracked only within this page, since open is local to the call.
    std::vector<OpenMerge> open;
    std::vector<SheetCell> rowCells;
    // next walks placements, which come sorted by row then column, in step with row.
    std::size_t next = 0;
    for (int row = 0; row < rowCount; ++row) {
        if (!used[std::size_t(row)]) {
            // Skipped rows still use up their placements, so next stays aligned. No open merge
            // spans a skipped row, because every row a placement covers is marked used.
            while (next < placements.size() && placements[next].row == row)
                ++next;
            continue;
        }
        // A full sheet opens the next one before the row is written, so a page longer than a sheet
        // is cut between rows.
        if (state.sheetRow >= m_layout.maximumRows)
            beginSheet();
        const int rowsLeftOnSheet = m_layout.maximumRows - state.sheetRow;
        rowCells.clear();
        // Merges from rows above: covered cells, or plain blanks of their
        // look where the merge was cut by the end of a sheet.
        for (OpenMerge& merge : open) {
            // Once mergedLeft reaches zero, or beginSheet has changed sheetNumber, the rest of a
            // merge cut by the sheet end is written as plain blanks of its style.
            const bool merged = merge.mergedLeft > 0 && merge.sheetNumber == state.sheetNumber;
            for (int column = merge.firstColumn; column < merge.firstColumn + merge.columnSpan; ++column) {
                SheetCell cell;
                cell.column = column;
                cell.style = merge.style;
                cell.covered = merged;
                rowCells.push_back(cell);
            }
        }
        for (; next < placements.size() && placements[next].row == row; ++next) {
            const GridPlacement& placement = placements[next];
            if (placement.column >= m_layout.maximumColumns)
                continue;
            const SheetPageCell& source = cells[std::size_t(placement.item)];
            SheetCell cell;
            cell.column = placement.column;
            cell.columnSpan = std::min(placement.columnSpan, m_layout.maximumColumns - placement.column);
            // Take a 5-row span at sheetRow 98 with maximumRows 100: it merges only 2 rows here,
            // and its other 3 rows come out as blanks of its style on the next sheet.
            cell.rowSpan = std::min(placement.rowSpan, rowsLeftOnSheet);
            cell.style = source.style;
            // value and url point into cells, which lives until this call returns, longer than
            // writeRow needs them.
            cell.value = &source.value;
            cell.url = &source.url;
            rowCells.push_back(cell);
            // The columns of the merge's first row, after its top left cell, go out as covered
            // cells.
            for (int column = cell.column + 1; column < cell.column + cell.columnSpan; ++column) {
                SheetCell covered;
                covered.column = column;
                covered.style = cell.style;
                covered.covered = true;
                rowCells.push_back(covered);
            }
            // The merge is added after this row's cells so that the decrement below counts this
            // row as its first.
            if (placement.rowSpan > 1)
                open.push_back({cell.column, cell.columnSpan, cell.style, placement.rowSpan, cell.rowSpan,
                                state.sheetNumber});
        }
        // Cells carried down from merges above come first in rowCells, so sorting restores the
        // column order writers expect.
        std::sort(rowCells.begin(), rowCells.end(),
                  [](const SheetCell& a, const SheetCell& b) { return a.column < b.column; });
        // Row height is the gap between the row's edges, so edges 10 and 28 give 18. With fewer
        // than two edges the tolerance is used instead.
        const double height = rows.count() >= 2 ? rows.positions()[std::size_t(row) + 1] - rows.positions()[std::size_t(row)]
                                                : m_layout.tolerance;
        writer.writeRow(state.sheetRow, height, rowCells);
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            if (pictureRows[i] != row)
                continue;
            const QRectF& bounds = pictures[i].bounds;
            // The anchor column is clamped to the columns the sheet actually has, which may be
            // fewer than the edges after the maximumColumns cap.
            const int column = std::min(lastEdgeAtOrBefore(columns.positions(), bounds.left()), int(state.widths.size()) - 1);
            const double rowTop = rows.count() > 0 ? rows.positions()[std::size_t(row)] : 0;
            const double columnLeft = columns.count() > 0 ? columns.positions()[std::size_t(column)] : 0;
            // The offset is measured from the top left of the anchor cell, as addPicture expects.
            writer.addPicture(state.sheetRow, column, QPointF(bounds.left() - columnLeft, bounds.top() - rowTop), bounds.size(),
                              pictures[i].png);
        }
        ++state.sheetRow;
        // The merges that started on this row count it too.
        for (OpenMerge& merge : open) {
            // Every open merge counts this row, including the ones that started on it.
            --merge.rowsLeft;
            --merge.mergedLeft;
        }
        // A merge is dropped once its full span on the page is done, whichever sheet its rows went
        // to.
        open.erase(std::remove_if(open.begin(), open.end(), [](const OpenMerge& merge) { return merge.rowsLeft <= 0; }),
                   open.end());
    }
}
