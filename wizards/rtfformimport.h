#pragma once

#include <functional>

class RichTextBodyLayout;
class TfrxReport;
class TfrxReportPage;
class TfrxView;
struct RichTextDocument;
struct RichTextDrawItem;
struct RichTextTable;

// Turns a laid-out document into report pages, line by line: each paragraph
// a text object on the box of its lines (in its first run's font, aligned
// and coloured as the paragraph), each list marker a small text object, each
// picture a picture object, each table cell a framed text object (nested
// tables too). A page break in the document starts a new report page; each
// page's paper grows until its objects fit. Positions are the layout's
// pixels, unchanged.
class RtfFormImport
{
public:
    // Called with the draw items taken so far and their number, so that a
    // dialog can move its progress bar and let window messages run.
    using Progress = std::function<void(int done, int total)>;

    // document and layout must stay as they are while the import runs.
    RtfFormImport(TfrxReport& report, const RichTextDocument& document, const RichTextBodyLayout& layout);
    void setImportPictures(bool import) { m_importPictures = import; }
    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // The whole conversion (ImportDocument after the directives are gone).
    void run();
    // The pages made or filled, the first one included.
    int pagesUsed() const { return m_pagesUsed; }

private:
    void CreateNewPage();
    void EnlargeCurPage();
    void NextDrawNo();
    void importOneParagraph();
    void importOneMarker();
    void importOneGraphic();
    void ImportTable(const RichTextTable& table, const RichTextBodyLayout& owner, int itemNo,
        const RichTextDrawItem& outermost, bool nested, double leftOffset, double topOffset);
    void SetMaxMemoBounds(const TfrxView& view);

    TfrxReport& m_report;
    const RichTextDocument& m_document;
    const RichTextBodyLayout& m_layout;
    bool m_importPictures = true;
    Progress m_progress;

    TfrxReportPage* m_page = nullptr;
    int m_drawNo = 0;
    double m_pageTop = 0;
    double m_rightExtent = 0;
    double m_bottomExtent = 0;
    int m_pagesUsed = 0;
};
