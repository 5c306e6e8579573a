#pragma once

#include "reportfile/compactstring.h"
#include "reportfile/component.h"
#include "reportfile/fill.h"
#include "reportfile/frame.h"
#include "reportfile/lazypart.h"

#include <QString>

class TfrxDataSet;
class TfrxEnumInfo;

// Restrictions of bands and views: rfDontModify .. rfDontEdit.
const TfrxEnumInfo& frxRestrictionsEnum();
// Brush styles: bsSolid .. bsDiagCross.
const TfrxEnumInfo& frxBrushStyleEnum();
// Horizontal alignment: haLeft, haRight, haCenter, haBlock.
const TfrxEnumInfo& frxHAlignEnum();

// Colour value meaning "no colour".
inline constexpr int clNone = 536870911;

// The link of a view, band, page or report to a data set: the data set object
// and its user name. Setting the data set also sets the name; setting the name
// looks the data set up (keeping or dropping the link as the lookup rules say);
// reading the name gives the linked data set's user name, else the stored text.
class TfrxDataLink
{
public:
    explicit TfrxDataLink(TfrxComponent* owner) : m_owner(owner) {}
    TfrxDataLink(const TfrxDataLink&) = delete;
    TfrxDataLink& operator=(const TfrxDataLink&) = delete;

    TfrxDataSet* DataSet() const { return m_dataSet; }
    void SetDataSet(TfrxDataSet* dataSet);
    QString DataSetName() const;
    void SetDataSetName(const QString& name);
    // The name as stored, whatever is linked.
    const QString& StoredDataSetName() const { return m_name; }
    // Links the data set and leaves the stored name alone.
    void AttachDataSet(TfrxDataSet* dataSet) { m_dataSet = dataSet; }
    // Looks the stored name up when nothing is linked (after a whole file is read,
    // when the data components may come after the object).
    void Relink();

private:
    TfrxComponent* m_owner;
    TfrxDataSet* m_dataSet = nullptr;
    CompactString m_name;
};

// The DataSet and DataSetName accessors of a class that links to a data set.
class TfrxDataLinked
{
public:
    TfrxDataSet* DataSet() const { return m_dataLink.DataSet(); }
    void SetDataSet(TfrxDataSet* dataSet) { m_dataLink.SetDataSet(dataSet); }
    QString DataSetName() const { return m_dataLink.DataSetName(); }
    void SetDataSetName(const QString& name) { m_dataLink.SetDataSetName(name); }

protected:
    explicit TfrxDataLinked(TfrxComponent* owner) : m_dataLink(owner) {}
    ~TfrxDataLinked() = default;
    TfrxDataLink m_dataLink;
};

// Base of bands, views and data components; publishes Description.
class TfrxReportComponent : public TfrxComponent
{
    LARKSPUR_PERSISTENT(TfrxReportComponent)
public:
    bool Visible = true;
    CompactString Description;
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
    qint64 Restrictions = 0;

    // The data link of the object, or none when its class has no DataSet property.
    virtual TfrxDataLink* DataLink() { return nullptr; }
    void SetBounds(double left, double top, double width, double height);
};

// Base of printable objects: no colour, solid brush, shift always, printable.
class TfrxView : public TfrxReportComponent, public TfrxDataLinked
{
    LARKSPUR_PERSISTENT(TfrxView)
public:
    TfrxView() : TfrxDataLinked(this) {}
    CompactString OnAfterData;
    CompactString OnAfterPrint;
    CompactString OnBeforePrint;
    CompactString OnPreviewClick;
    CompactString OnPreviewDblClick;
    CompactString Hint;
    // Common state of the view classes (published by those that carry it).
    TfrxFrame Frame;
    CompactString DataField;
    CompactString TagStr;
    CompactString URL;
    // The small members together, so that no padding falls between them.
    int Align = 0;
    int ShiftMode = 1;
    int GroupIndex = 0;
    int Color = clNone;
    int BrushStyle = 0;
    int Cursor = 0;
    int FillType = 0;
    bool Printable = true;
    bool ShowHint = false;
    // The newer form of Color and BrushStyle (and gradients, glass); made
    // when a file or an edit sets it.
    LazyPart<TfrxFill> Fill;

    TfrxDataLink* DataLink() override { return &m_dataLink; }
    void Loaded() override { m_dataLink.Relink(); }
};

// A view that can grow with its content.
class TfrxStretcheable : public TfrxView
{
    LARKSPUR_PERSISTENT(TfrxStretcheable)
public:
    int StretchMode = 0;
};

// Base of the non-visual components of the data page; their position on the
// page travels in PropData as pLeft and pTop.
class TfrxDialogComponent : public TfrxReportComponent
{
    LARKSPUR_PERSISTENT(TfrxDialogComponent)
public:
    void DefineProperties(TfrxFiler& Filer) override;
};
