#pragma once

#include <QString>

#include <memory>

class TfrxBand;
class TfrxComponent;
class TfrxPictureView;
class TfrxReportPage;

// The outline tree of a prepared report as the engine fills it. The current
// level starts at the root; AddItem appends an entry under the current level
// that points at the current page.
class TfrxCustomOutline
{
public:
    virtual ~TfrxCustomOutline() = default;

    // Appends an entry with Text at Top (report units, rounded) of the current
    // page under the current level.
    virtual void AddItem(const QString& Text, double Top) = 0;
    // Makes the Index-th entry of the current level the current level.
    virtual void LevelDown(int Index) = 0;
    virtual void LevelUp() = 0;
    virtual void LevelRoot() = 0;
    // The Index-th entry of the current level.
    struct Item
    {
        QString Text;
        int Page = 0;
        int Top = 0;
    };
    virtual Item GetItem(int Index) const = 0;
    // Entries of the current level.
    virtual int Count() const = 0;
};

// What a report engine needs of the prepared-pages container while it prepares
// a report. Pages are appended one at a time: AddPage starts a page printed
// from a report page, AddObject then places bands (with their views) on it at
// their own positions (see AddObject). A report page is entered as a source page the
// first time it is printed, so that the objects printed from it are stored as
// differences from it.
class TfrxCustomPreviewPages
{
public:
    virtual ~TfrxCustomPreviewPages() = default;

    // Drops every page, source page, alias, picture, anchor, outline entry and
    // logical page number; the current page becomes -1.
    virtual void Clear() = 0;
    // Starts a pass of the engine. In the second pass of a two-pass report the
    // pages of the first pass are replaced one by one (CurPage restarts at the
    // first page) and logical page numbers are not appended again.
    virtual void BeginPass() = 0;
    // Removes the pages made by the first pass of a two-pass report.
    virtual void ClearFirstPassPages() = 0;
    // Ends preparing: removes the cut-objects holder and updates counts.
    virtual void Finish() = 0;

    // Starts a new prepared page printed from Page (entered as a source page
    // first if it is not one yet), or, in the second pass, makes the next
    // existing page current and empties it.
    virtual void AddPage(TfrxReportPage* Page) = 0;
    // Places Obj (a band with its views, or a single view) on the current page.
    // Obj must come from a source page (it is matched to its source object by
    // name). A band's Left and Top are pixels from the top-left corner of the
    // page's printable area (inside the margins); its views are relative to it.
    virtual void AddObject(TfrxComponent* Obj) = 0;
    // Enters Page and all its objects as a source page (copied) and gives every
    // object an alias. Does nothing when Page already is a source page.
    virtual void AddSourcePage(TfrxReportPage* Page) = 0;
    // Enters Obj, made after its page became a source page (a band created by
    // the engine, a split part), into the source page of its page.
    virtual void AddToSourcePage(TfrxComponent* Obj) = 0;
    // Stores the graphic of Picture in the picture cache unless it is stored
    // already, and sets its ImageIndex.
    virtual void AddPicture(TfrxPictureView* Picture) = 0;
    // A named position on the current page.
    virtual void AddAnchor(const QString& Text, double Top) = 0;

    // Moves the objects of the current page from the Position-th object on into
    // a holder (keeping bands together across a page break).
    virtual void CutObjects(int Position) = 0;
    // Puts the held objects on the current page, shifted so that the first of
    // them starts at (X, Y).
    virtual void PasteObjects(double X, double Y) = 0;
    // The number of objects on the current page (for CutObjects).
    virtual int GetCurPosition() const = 0;
    // The bottom of the lowest object on the current page, optionally only of
    // those starting at the column position X.
    virtual double GetLastY(double ColumnX = 0) const = 0;

    // Inserts an empty page before Index, printed from the same source page.
    virtual void AddEmptyPage(int Index) = 0;
    virtual void DeletePage(int Index) = 0;
    // Replaces page Index by Page, stored in full from now on.
    virtual void ModifyPage(int Index, TfrxReportPage* Page) = 0;

    // Sets the paper size of the current page, in millimetres, where it
    // differs from its source page's: an endless page is as long as what was
    // printed on it. The default keeps the source page's size.
    virtual void UpdatePageDimensions(TfrxReportPage* Page, double Width, double Height)
    {
        static_cast<void>(Page);
        static_cast<void>(Width);
        static_cast<void>(Height);
    }

    virtual TfrxCustomOutline& Outline() = 0;

    // Appends (first pass) the logical number of a new page.
    virtual void IncLogicalPageNumber() = 0;
    // Ends the current numbering run: its pages get their total.
    virtual void ResetLogicalPageNumber() = 0;
    virtual int GetLogicalPageNo() const = 0;
    virtual int GetLogicalTotalPages() const = 0;

    virtual int Count() const = 0;
    // The page being filled, -1 before the first.
    virtual int CurPage() const = 0;
    virtual void SetCurPage(int Index) = 0;
};
