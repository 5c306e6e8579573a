/*
 * Holds a prepared report as one XML document under a `preparedreport` root: `previewpages` with
 * one element per page, plus `logicalpagenumbers`, `anchors`, the outline and, while a cut is
 * pending, `cutted`. Each design page met while preparing is copied once as a source page, and its
 * named objects get aliases in a dictionary. A prepared object whose alias names a source object
 * of the same class is stored under that alias, with only its differences from the source. Page()
 * rebuilds pages from these elements into a small most-recently-used cache, and with the file
 * cache on, pages after the second can be parked out of memory. AddPage must come before
 * AddObject, which writes to the current page.
 */
#include "reportfile/previewpages.h"

#include "platform/atomicfile.h"
#include "reportfile/bands.h"
#include "reportfile/classregistry.h"
#include "reportfile/fileerror.h"
#include "reportfile/memoview.h"
#include "reportfile/pagediff.h"
#include "reportfile/report.h"
#include "reportfile/reportfileerrors.h"
#include "reportfile/reportpage.h"
#include "reportfile/valuetext.h"
#include "reportfile/views.h"
#include "reportfile/xmlitem.h"
#include "reportfile/xmlserializer.h"
#include "reportfile/xmltext.h"
#include "platform/regularfile.h"

#include <QCryptographicHash>
#include <QFile>

#include <cmath>

namespace {

// Document::Clear drops the root's name, so Clear and the constructor both set it again.
const QString kRootName = QStringLiteral("preparedreport");
const QString kReportPage = QStringLiteral("TfrxReportPage");
const QString kDMPPage = QStringLiteral("TfrxDMPPage");
// The text of a page element that may be parked. The reader recognises the
// partial-loading marker only after a blank inside the attribute text, and the
// writer puts the marker right after the text; a page without attributes
// would be written `<page2 ld="0">` and read back in full. Two blanks make it
// `<page2  ld="0">`, which any reader of the format still reads as before.
const QString kParkablePageText = QStringLiteral("  ");
// About 3.78 pixels per millimetre at 96 dpi; an A4 width of 210 mm gives 793.7, rounded to 794.
constexpr double kPixelsPerMillimetre = 96 / 25.4;
// What the engine counts per element besides its texts while preparing.
constexpr qint64 kElementOverhead = qint64(sizeof(TfrxXMLItem)) + 16;

// Elements with these names hold a whole page written by ModifyPage, and rebuild reads them
// directly instead of through a source page.
bool isFullPageName(const QString& name)
{
    return name.compare(kReportPage, Qt::CaseInsensitive) == 0 || name.compare(kDMPPage, Qt::CaseInsensitive) == 0;
}

// Any other class name, an unknown one included, gives a plain report page.
std::unique_ptr<TfrxReportPage> newPageLike(const QString& className)
{
    if (className.compare(kDMPPage, Qt::CaseInsensitive) == 0)
        return std::make_unique<TfrxDMPPage>();
    return std::make_unique<TfrxReportPage>();
}

// The attribute text of an element, without the leading blank the serializer puts first.
QString elementText(QString text)
{
    // For example " Left=\"10\"" becomes "Left=\"10\""; only one leading blank is removed.
    if (text.startsWith(QLatin1Char(' ')))
        text.remove(0, 1);
    return text;
}

// Writes an object and its children in full, element names = class names, no Name.
void writeInFull(TfrxXMLSerializer& serializer, TfrxComponent* obj, TfrxXMLItem* item)
{
    // The class name as element name is what lets rebuild and rebuildObject create the object
    // again without a dictionary entry.
    item->SetName(obj->classInfo().ClassName());
    item->SetText(elementText(serializer.ObjToXML(obj)));
    for (const auto& child : obj->Objects())
        writeInFull(serializer, child.get(), item->Add());
}

// An attribute of a loaded element; a damaged character reference reads as empty.
QString safeProp(const TfrxXMLItem* item, const QString& name)
{
    try {
        return item->Prop(name);
    } catch (const EConvertError&) {
        return QString();
    }
}

// A conversion error and a non-finite value both give 0 with ok false, so geometry can move on to
// its next source of the value.
double parsedFloat(const QString& text, bool* ok)
{
    try {
        const double value = frxStrToFloat(text);
        *ok = std::isfinite(value);
        return *ok ? value : 0;
    } catch (const EConvertError&) {
        *ok = false;
        return 0;
    }
}

} // namespace

// The outline reads m_curPage through the lambda each time, so an entry points at the page that is
// current when it is added.
TfrxPreviewPages::TfrxPreviewPages(TfrxReport* Report)
    : m_report(Report), m_outline(m_document.Root(), [this] { return m_curPage; })
{
    m_document.Root()->SetName(kRootName);
}

TfrxPreviewPages::~TfrxPreviewPages()
{
    // Rebuilt pages may point at source objects (band Child links).
    m_pageCache.clear();
}

// Never creates the element; childOrNew is used where the element has to exist.
TfrxXMLItem* TfrxPreviewPages::child(const char* name) const
{
    TfrxXMLItem* root = m_document.Root();
    const int index = root->Find(QLatin1String(name));
    return index < 0 ? nullptr : root->Items(index);
}

TfrxXMLItem* TfrxPreviewPages::childOrNew(const char* name)
{
    return m_document.Root()->FindItem(QLatin1String(name));
}

// All page lookups by index go through here; a missing `previewpages` element or an index out of
// range gives null.
TfrxXMLItem* TfrxPreviewPages::pageItem(int index) const
{
    const TfrxXMLItem* pages = child("previewpages");
    if (!pages || index < 0 || index >= pages->Count())
        return nullptr;
    return pages->Items(index);
}

TfrxReportPage* TfrxPreviewPages::SourcePage(int Index) const
{
    if (Index < 0 || Index >= SourcePageCount())
        return nullptr;
    return m_sourcePages[static_cast<size_t>(Index)].page.get();
}

int TfrxPreviewPages::pagesInCache() const
{
    // Without a report, 20 rebuilt pages are kept.
    return m_report ? m_report->PreviewOptions.PagesInCache : 20;
}

bool TfrxPreviewPages::useFileCache() const
{
    return m_report && m_report->EngineOptions.UseFileCache;
}

void TfrxPreviewPages::dropCachedPages()
{
    m_pageCache.clear();
}

// Returns to an empty document with no source pages, aliases, pictures or errors; LoadFromStream
// calls it before reading.
void TfrxPreviewPages::Clear()
{
    dropCachedPages();
    m_document.Clear();
    m_document.Root()->SetName(kRootName);
    m_document.SetAutoIndent(false);
    m_outline.Reset();
    m_baseTexts.clear();
    m_dictionary.clear();
    m_sourcePages.clear();
    m_aliasNumbers.clear();
    m_storedPictures.clear();
    // The picture cache is emptied before its options are set, since it accepts them only while it
    // is empty.
    m_pictures.Clear();
    m_errors.clear();
    if (m_report) {
        m_document.SetTempDir(m_report->EngineOptions.TempDir);
        m_pictures.SetTempDir(m_report->EngineOptions.TempDir);
        m_pictures.SetUseFileCache(m_report->PreviewOptions.PictureCacheInFile);
    }
    // -1 means no current page; the first AddPage makes it 0.
    m_curPage = -1;
    m_passes = 0;
    m_secondPass = false;
    m_logicalPageNumber = 0;
    m_preparedBytes = 0;
}

void TfrxPreviewPages::BeginPass()
{
    // The first call counts the first pass; every later one starts a second pass, where AddPage
    // overwrites the existing pages in order instead of appending.
    ++m_passes;
    if (m_passes > 1) {
        m_secondPass = true;
        m_curPage = -1;
    }
}

void TfrxPreviewPages::ClearFirstPassPages()
{
    dropCachedPages();
    if (TfrxXMLItem* pages = child("previewpages"))
        pages->Clear();
    m_curPage = -1;
}

// Objects cut but never pasted are dropped here, so they are not saved.
void TfrxPreviewPages::Finish()
{
    TfrxXMLItem* root = m_document.Root();
    const int cut = root->Find(QStringLiteral("cutted"));
    if (cut >= 0)
        root->Delete(cut);
}

// Source pages and aliases

QString TfrxPreviewPages::newAlias(const TfrxComponent& obj)
{
    // Bands take the letter b and other objects the lower-cased first letter of their base name,
    // or o when it is empty.
    QChar letter = QLatin1Char('b');
    if (!obj.InheritsFrom<TfrxBand>()) {
        const QString base = obj.BaseName();
        letter = base.isEmpty() ? QLatin1Char('o') : base.front().toLower();
    }
    QString alias;
    // The counter of each letter only grows. Two memos with base name Memo get m1 and m2, and an
    // alias already in the dictionary is skipped, so after a loaded m3 the next is m4.
    do
        alias = letter + QString::number(++m_aliasNumbers[letter]);
    while (m_dictionary.count(alias));
    return alias;
}

void TfrxPreviewPages::enterSourceObject(int sourceIndex, TfrxComponent* copy, bool giveAlias)
{
    // Data bindings are cleared from the copy, so a rebuilt memo does not take data from a
    // dataset.
    if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(copy)) {
        memo->SetDataSet(nullptr);
        memo->SetDataSetName(QString());
        memo->DataField.clear();
    }
    if (auto* picture = dynamic_cast<TfrxPictureView*>(copy)) {
        // Pictures live in the picture cache; the source describes the rest.
        picture->IsPictureStored = false;
        picture->Picture.Clear();
    }
    TfrxXMLSerializer serializer;
    // The base text is what a rebuilt object starts from before its stored differences are
    // applied; for fully described classes it is the class name alone.
    m_baseTexts.insert(copy, frxUsesFullDescription(*copy) ? copy->classInfo().ClassName()
                                                           : serializer.WriteComponentStr(copy));
    // Source pages read from a file get their aliases from the dictionary instead.
    if (!giveAlias)
        return;
    const QString alias = newAlias(*copy);
    SourceEntry& source = m_sourcePages[static_cast<size_t>(sourceIndex)];
    // For object Memo1 on source page 0 this records alias m1 with name Page0.Memo1, and maps
    // memo1 to m1 for that page.
    m_dictionary[alias] = {QStringLiteral("Page%1.%2").arg(sourceIndex).arg(copy->Name()), copy};
    source.aliases.insert(copy->Name().toLower(), alias);
}

void TfrxPreviewPages::AddSourcePage(TfrxReportPage* Page)
{
    if (!Page)
        return;
    // Each design page is copied only once, however many prepared pages use it.
    for (const SourceEntry& source : m_sourcePages)
        if (source.original == Page)
            return;
    // Copies go through the serializer, so what would not be stored is not copied.
    TfrxXMLItem item;
    {
        TfrxXMLSerializer writer;
        writer.WriteRootComponent(Page, true, &item);
    }
    std::unique_ptr<TfrxReportPage> copy = newPageLike(Page->classInfo().ClassName());
    {
        TfrxXMLSerializer reader;
        reader.SetOwner(copy.get());
        reader.ReadRootComponent(copy.get(), &item);
    }
    copy->SetName(Page->Name());
    SourceEntry source;
    source.original = Page;
    // The page's own attributes, applied by rebuild to every prepared page made from this source.
    source.attributes = elementText(TfrxXMLSerializer().ObjToXML(copy.get()));
    TfrxReportPage* page = copy.get();
    source.page = std::move(copy);
    m_sourcePages.push_back(std::move(source));
    const int index = SourcePageCount() - 1;
    for (TfrxComponent* obj : page->AllObjects())
        enterSourceObject(index, obj, true);
}

int TfrxPreviewPages::sourceIndexOf(const TfrxComponent* Obj) const
{
    // Climbs to the first report page above the object; when that page is a known original, its
    // source index is the answer.
    for (const TfrxComponent* up = Obj; up; up = up->Parent()) {
        if (!up->InheritsFrom<TfrxReportPage>())
            continue;
        for (size_t i = 0; i < m_sourcePages.size(); ++i)
            if (m_sourcePages[i].original == up)
                return static_cast<int>(i);
        break;
    }
    // Otherwise the source index comes from the current page element's name: on a current element
    // named page2, with at least three source pages, the result is 2.
    const TfrxXMLItem* page = pageItem(m_curPage);
    if (!page || !page->Name().startsWith(QLatin1String("page"), Qt::CaseInsensitive))
        return -1;
    bool ok = false;
    const int index = QStringView(page->Name()).sliced(4).toInt(&ok);
    return ok && index >= 0 && index < SourcePageCount() ? index : -1;
}

void TfrxPreviewPages::AddToSourcePage(TfrxComponent* Obj)
{
    const int index = Obj ? sourceIndexOf(Obj) : -1;
    // Objects without a name can have no alias, so they are left to be written in full.
    if (index < 0 || Obj->Name().isEmpty())
        return;
    SourceEntry& source = m_sourcePages[static_cast<size_t>(index)];
    if (source.aliases.contains(Obj->Name().toLower()))
        return;
    TfrxComponent* parent = source.page.get();
    // The copy goes under the source object that has the parent's name, or onto the source page
    // itself when there is none.
    if (Obj->Parent() && !Obj->Parent()->InheritsFrom<TfrxPage>())
        if (TfrxComponent* found = source.page->FindObject(Obj->Parent()->Name()))
            parent = found;
    TfrxXMLSerializer serializer;
    serializer.SetOwner(source.page.get());
    TfrxComponent* copy = serializer.ReadComponentStr(parent, serializer.WriteComponentStr(Obj), true);
    if (!copy)
        return;
    copy->SetName(Obj->Name());
    enterSourceObject(index, copy, true);
    // Children are added too, each under its own parent copy.
    for (const auto& childObject : Obj->Objects())
        AddToSourcePage(childObject.get());
}

// Pages while preparing

void TfrxPreviewPages::AddPage(TfrxReportPage* Page)
{
    AddSourcePage(Page);
    int index = -1;
    for (size_t i = 0; i < m_sourcePages.size(); ++i)
        if (m_sourcePages[i].original == Page)
            index = static_cast<int>(i);
    // The element is named after the source index, e.g. page1; a page that is not a source page is
    // named page0.
    const QString name = QStringLiteral("page%1").arg(std::max(index, 0));
    TfrxXMLItem* pages = childOrNew("previewpages");
    auto item = std::make_unique<TfrxXMLItem>(name);
    // On the second pass the next existing element is replaced by an empty one that keeps its
    // parkable flag; pages beyond the first pass's count are appended as usual.
    if (m_secondPass && m_curPage + 1 < pages->Count()) {
        ++m_curPage;
        item->SetUnloadable(pages->Items(m_curPage)->Unloadable());
        if (item->Unloadable())
            item->SetText(kParkablePageText);
        pages->Delete(m_curPage);
        pages->InsertItem(m_curPage, std::move(item));
        // A rebuilt copy of the replaced page would show its old content.
        dropCachedPages();
        return;
    }
    // Pages after the second may be parked while preparing and stay parked
    // on the next load.
    if (pages->Count() >= 2) {
        item->SetUnloadable(true);
        item->SetText(kParkablePageText);
    }
    pages->AddItem(std::move(item));
    m_curPage = pages->Count() - 1;
}

void TfrxPreviewPages::storePicture(TfrxPictureView* view)
{
    if (view->Picture.IsEmpty()) {
        view->ImageIndex = 0;
        return;
    }
    // Pictures with identical bytes share one cache entry, found by their SHA-1 digest; an empty
    // picture gets index 0.
    const QByteArray digest = QCryptographicHash::hash(view->Picture.Image(), QCryptographicHash::Sha1);
    const auto stored = m_storedPictures.constFind(digest);
    if (stored != m_storedPictures.constEnd()) {
        view->ImageIndex = *stored;
        return;
    }
    m_pictures.AddPicture(view);
    m_storedPictures.insert(digest, view->ImageIndex);
}

void TfrxPreviewPages::AddPicture(TfrxPictureView* Picture)
{
    if (Picture)
        storePicture(Picture);
}

void TfrxPreviewPages::writeObject(TfrxXMLItem* parent, TfrxComponent* obj, int sourceIndex)
{
    // Hidden report components are not written, and neither are their children.
    if (const auto* component = dynamic_cast<const TfrxReportComponent*>(obj); component && !component->Visible)
        return;
    const TfrxComponent* source = nullptr;
    QString alias;
    if (sourceIndex >= 0) {
        alias = m_sourcePages[static_cast<size_t>(sourceIndex)].aliases.value(obj->Name().toLower());
        if (!alias.isEmpty()) {
            const auto entry = m_dictionary.find(alias);
            source = entry == m_dictionary.end() ? nullptr : entry->second.object;
        }
    }
    TfrxXMLItem* item = parent->Add();
    // The class check keeps an object whose name matches a source object of another class from
    // being written as a difference to it.
    if (source && &source->classInfo() == &obj->classInfo()) {
        if (auto* picture = dynamic_cast<TfrxPictureView*>(obj))
            storePicture(picture);
        item->SetName(alias);
        item->SetText(elementText(frxObjectDiff(*obj, *source)));
    } else {
        item->SetName(obj->classInfo().ClassName());
        item->SetText(elementText(TfrxXMLSerializer().ObjToXML(obj)));
    }
    // Counts characters of the name and text plus a fixed overhead; alias m1 with 30 characters of
    // text adds 32 plus the overhead.
    m_preparedBytes += item->Name().size() + item->Text().size() + kElementOverhead;
    for (const auto& childObject : obj->Objects())
        writeObject(item, childObject.get(), sourceIndex);
}

void TfrxPreviewPages::parkPagesIfNeeded()
{
    // Parking starts only with the file cache on and once the count passes MaxMemSize megabytes; a
    // setting of 10 allows 10485760.
    if (!useFileCache() || m_preparedBytes <= qint64(m_report->EngineOptions.MaxMemSize) * 1024 * 1024)
        return;
    TfrxXMLItem* pages = child("previewpages");
    // Starts at the second-to-last page, as the last one is still being written.
    for (int i = pages ? pages->Count() - 2 : -1; i >= 0; --i) {
        TfrxXMLItem* page = pages->Items(i);
        if (page->Unloadable() && !page->Loaded())
            break; // everything before was parked by an earlier round
        // Only pages marked parkable are unloaded, so the first two pages stay in memory.
        if (page->Unloadable())
            m_document.UnloadItem(page);
    }
    // The count restarts, so the next round begins after another MaxMemSize of new content.
    m_preparedBytes = 0;
}

void TfrxPreviewPages::AddObject(TfrxComponent* Obj)
{
    TfrxXMLItem* page = pageItem(m_curPage);
    if (!Obj || !page)
        return;
    // Without a current page the object is dropped.
    writeObject(page, Obj, sourceIndexOf(Obj));
    parkPagesIfNeeded();
}

void TfrxPreviewPages::AddAnchor(const QString& Text, double Top)
{
    // The page is stored 0-based and the top rounded half away from zero.
    childOrNew("anchors")->Add(QStringLiteral("item"))->SetText(QLatin1String("text=\"") + frxStrToXML(Text)
        + QLatin1String("\" page=\"") + QString::number(m_curPage) + QLatin1String("\" top=\"")
        + QString::number(static_cast<qint64>(std::llround(Top))) + QLatin1Char('"'));
}

// Cutting and pasting

const TfrxComponent* TfrxPreviewPages::sourceObjectOf(const TfrxXMLItem* item) const
{
    // Element names are looked up as aliases; elements written in full are named by class and find
    // no entry.
    const auto entry = m_dictionary.find(item->Name());
    return entry == m_dictionary.end() ? nullptr : entry->second.object;
}

double TfrxPreviewPages::geometry(const TfrxXMLItem* item, const char* shortName, const char* longName) const
{
    bool ok = false;
    // A written value wins, first under the short name and then under the long one; only after
    // that comes the source object's value, and 0 when nothing parses.
    for (const char* name : {shortName, longName}) {
        const QString attribute = QLatin1String(name);
        if (item->PropExists(attribute)) {
            const double value = parsedFloat(safeProp(item, attribute), &ok);
            if (ok)
                return value;
        }
    }
    if (const TfrxComponent* source = sourceObjectOf(item)) {
        // An aliased element without l takes, say, Left 10 from its source object.
        const double value = parsedFloat(frxPropertyDiffText(*source, QString::fromLatin1(longName)), &ok);
        if (ok)
            return value;
    }
    return 0;
}

void TfrxPreviewPages::setGeometry(TfrxXMLItem* item, const char* shortName, const char* longName, double value)
{
    // Aliased elements take the short name and others the long one, matching what geometry reads
    // first.
    const bool aliased = sourceObjectOf(item) != nullptr;
    item->SetProp(QLatin1String(aliased ? shortName : longName), frxFloatToStr(value));
}

void TfrxPreviewPages::CutObjects(int Position)
{
    TfrxXMLItem* page = pageItem(m_curPage);
    if (!page)
        return;
    TfrxXMLItem* holder = childOrNew("cutted");
    // Moves every element from Position to the end of the current page into `cutted`; a negative
    // Position counts as 0.
    while (page->Count() > std::max(Position, 0))
        holder->AddItem(page->Items(std::max(Position, 0)));
}

void TfrxPreviewPages::PasteObjects(double X, double Y)
{
    TfrxXMLItem* page = pageItem(m_curPage);
    TfrxXMLItem* holder = child("cutted");
    if (!page || !holder || holder->Count() == 0)
        return;
    // The first cut element lands at X, Y and the others keep their offsets to it: with the first
    // at Left 20, Top 50 and a paste at 100, 300, an element at 30, 60 goes to 110, 310.
    const double dx = X - geometry(holder->Items(0), "l", "Left");
    const double dy = Y - geometry(holder->Items(0), "t", "Top");
    while (holder->Count() > 0) {
        TfrxXMLItem* item = holder->Items(0);
        setGeometry(item, "l", "Left", geometry(item, "l", "Left") + dx);
        setGeometry(item, "t", "Top", geometry(item, "t", "Top") + dy);
        page->AddItem(item);
    }
}

int TfrxPreviewPages::GetCurPosition() const
{
    const TfrxXMLItem* page = pageItem(m_curPage);
    // The element count of the current page, which CutObjects can take later as its Position.
    return page ? page->Count() : 0;
}

double TfrxPreviewPages::GetLastY(double ColumnX) const
{
    const TfrxXMLItem* page = pageItem(m_curPage);
    double last = 0;
    for (int i = 0; page && i < page->Count(); ++i) {
        const TfrxXMLItem* item = page->Items(i);
        if (ColumnX != 0 && std::fabs(geometry(item, "l", "Left") - ColumnX) > 0.01)
            continue;
        // The lowest bottom edge on the page: Top 40 with Height 20 gives 60. A ColumnX of 0 takes
        // every element, any other value only elements within 0.01 of it.
        last = std::max(last, geometry(item, "t", "Top") + geometry(item, "h", "Height"));
    }
    return last;
}

// Editing pages

void TfrxPreviewPages::AddEmptyPage(int Index)
{
    TfrxXMLItem* pages = child("previewpages");
    const TfrxXMLItem* model = pageItem(Index);
    if (!pages || !model)
        return;
    // The empty page goes before Index with the model's source page, but a page saved in full
    // gives page0, since a full page's name would make rebuild expect its attributes.
    auto item = std::make_unique<TfrxXMLItem>(isFullPageName(model->Name()) ? QStringLiteral("page0") : model->Name());
    pages->InsertItem(Index, std::move(item));
    // The logical number list only gets a matching empty entry when it reaches Index.
    if (TfrxXMLItem* numbers = child("logicalpagenumbers"); numbers && Index <= numbers->Count())
        numbers->InsertItem(Index, std::make_unique<TfrxXMLItem>(QStringLiteral("page")));
    dropCachedPages();
}

void TfrxPreviewPages::DeletePage(int Index)
{
    TfrxXMLItem* pages = child("previewpages");
    if (!pages || Index < 0 || Index >= pages->Count())
        return;
    pages->Delete(Index);
    if (TfrxXMLItem* numbers = child("logicalpagenumbers"); numbers && Index < numbers->Count())
        numbers->Delete(Index);
    dropCachedPages();
    // The current page stays within the shortened list, becoming -1 when none is left.
    if (m_curPage >= pages->Count())
        m_curPage = pages->Count() - 1;
}

void TfrxPreviewPages::ModifyPage(int Index, TfrxReportPage* Page)
{
    TfrxXMLItem* pages = child("previewpages");
    if (!Page || !pages || Index < 0 || Index >= pages->Count())
        return;
    auto item = std::make_unique<TfrxXMLItem>();
    TfrxXMLSerializer serializer;
    // The whole page is written in full under its class name, so rebuild reads it back without a
    // source page.
    writeInFull(serializer, Page, item.get());
    item->SetUnloadable(pages->Items(Index)->Unloadable());
    // The page may be a cached page itself: it goes only after it is written.
    pages->Delete(Index);
    pages->InsertItem(Index, std::move(item));
    // A cached page that is the edited page itself stays; it shows the new content.
    m_pageCache.remove_if([Index, Page](const CachedPage& cached) { return cached.index == Index && cached.page.get() != Page; });
}

// Logical page numbers

void TfrxPreviewPages::IncLogicalPageNumber()
{
    // The numbers are set on the first pass, so the second pass does not add entries again.
    if (m_secondPass)
        return;
    ++m_logicalPageNumber;
    // Each page gets n="k", counting from 1 since the last ResetLogicalPageNumber.
    childOrNew("logicalpagenumbers")->Add(QStringLiteral("page"))->SetText(
        QStringLiteral("n=\"%1\"").arg(m_logicalPageNumber));
}

void TfrxPreviewPages::ResetLogicalPageNumber()
{
    m_logicalPageNumber = 0;
    TfrxXMLItem* numbers = child("logicalpagenumbers");
    if (!numbers || m_curPage < 0 || m_curPage >= numbers->Count())
        return;
    // With pages numbered 1, 2, 3 and the third current, all three get t="3"; the walk back stops
    // at the page numbered 1.
    const QString total = safeProp(numbers->Items(m_curPage), QStringLiteral("n"));
    for (int i = m_curPage; i >= 0; --i) {
        TfrxXMLItem* number = numbers->Items(i);
        number->SetProp(QStringLiteral("t"), total);
        if (safeProp(number, QStringLiteral("n")) == QLatin1String("1"))
            break;
    }
}

int TfrxPreviewPages::LogicalPageNo(int Index) const
{
    const TfrxXMLItem* numbers = child("logicalpagenumbers");
    // A page without a number entry falls back to its position, so page 0 is 1.
    if (!numbers || Index < 0 || Index >= numbers->Count())
        return Index + 1;
    return safeProp(numbers->Items(Index), QStringLiteral("n")).toInt();
}

int TfrxPreviewPages::LogicalTotalPages(int Index) const
{
    const TfrxXMLItem* numbers = child("logicalpagenumbers");
    if (!numbers || Index < 0 || Index >= numbers->Count())
        return 0;
    return safeProp(numbers->Items(Index), QStringLiteral("t")).toInt();
}

int TfrxPreviewPages::GetLogicalPageNo() const
{
    return LogicalPageNo(m_curPage);
}

int TfrxPreviewPages::GetLogicalTotalPages() const
{
    return LogicalTotalPages(m_curPage);
}

int TfrxPreviewPages::Count() const
{
    const TfrxXMLItem* pages = child("previewpages");
    return pages ? pages->Count() : 0;
}

// Rebuilding pages

void TfrxPreviewPages::rebuildObject(TfrxXMLSerializer& serializer, TfrxComponent* parent, TfrxXMLItem* item)
{
    TfrxComponent* obj = nullptr;
    const auto entry = m_dictionary.find(item->Name());
    // An aliased element starts from its source object's base text, followed by its own
    // differences.
    if (entry != m_dictionary.end() && entry->second.object) {
        const TfrxComponent* source = entry->second.object;
        // Later attributes win, so the diff overrides the source's values.
        obj = serializer.ReadComponentStr(parent, m_baseTexts.value(source) + QLatin1Char(' ') + item->Text(), true);
        if (!obj)
            return;
        obj->SetName(source->Name());
        // A picture left empty by the differences gets its image from the cache by ImageIndex.
        if (auto* picture = dynamic_cast<TfrxPictureView*>(obj); picture && picture->Picture.IsEmpty())
            m_pictures.GetPicture(picture);
        if (auto* band = dynamic_cast<TfrxBand*>(obj))
            band->Child = static_cast<const TfrxBand*>(source)->Child;
    } else {
        // Elements written in full carry their class as name, so name and text together make a
        // component string.
        obj = serializer.ReadComponentStr(parent, item->Name() + QLatin1Char(' ') + item->Text(), true);
        if (!obj)
            return;
    }
    // Children are rebuilt under the object just made, so the tree of the page returns as written.
    for (int i = 0; i < item->Count(); ++i)
        rebuildObject(serializer, obj, item->Items(i));
}

std::unique_ptr<TfrxReportPage> TfrxPreviewPages::rebuild(TfrxXMLItem* item)
{
    // A page saved whole by ModifyPage is read as is, without a source page.
    if (isFullPageName(item->Name())) {
        std::unique_ptr<TfrxReportPage> page = newPageLike(item->Name());
        TfrxXMLSerializer serializer;
        serializer.SetOwner(page.get());
        serializer.ReadRootComponent(page.get(), item);
        return page;
    }
    bool ok = false;
    // The digits after page, at most five of them, give the source index: page12 gives 12.
    const int index = item->Name().startsWith(QLatin1String("page"), Qt::CaseInsensitive)
        ? QStringView(item->Name()).sliced(4).left(5).toInt(&ok)
        : -1;
    const SourceEntry* source = ok && index >= 0 && index < SourcePageCount() ? &m_sourcePages[static_cast<size_t>(index)]
                                                                             : nullptr;
    // Without a known source the page is a plain report page with default attributes.
    std::unique_ptr<TfrxReportPage> page
        = newPageLike(source ? source->page->classInfo().ClassName() : kReportPage);
    TfrxXMLSerializer serializer;
    serializer.SetOwner(page.get());
    if (source) {
        serializer.XMLToObj(source->attributes, page.get());
        page->SetName(source->page->Name());
    }
    for (int i = 0; i < item->Count(); ++i)
        rebuildObject(serializer, page.get(), item->Items(i));
    return page;
}

TfrxReportPage* TfrxPreviewPages::Page(int Index)
{
    TfrxXMLItem* item = pageItem(Index);
    if (!item)
        return nullptr;
    // A page already rebuilt is moved to the front and returned, so the least recently used page
    // is the next to go.
    for (auto cached = m_pageCache.begin(); cached != m_pageCache.end(); ++cached) {
        if (cached->index == Index) {
            m_pageCache.splice(m_pageCache.begin(), m_pageCache, cached);
            return m_pageCache.front().page.get();
        }
    }
    // A parked page is read back from the document's storage before it is rebuilt.
    if (item->Unloadable() && !item->Loaded())
        m_document.LoadItem(item);
    m_pageCache.push_front({Index, rebuild(item)});
    // At least one page is always kept, whatever PagesInCache says.
    const auto limit = static_cast<size_t>(std::max(pagesInCache(), 1));
    while (m_pageCache.size() > limit) {
        // With the file cache on, a dropped parkable page is parked again, so memory follows the
        // cache size.
        if (TfrxXMLItem* dropped = pageItem(m_pageCache.back().index);
            dropped && useFileCache() && dropped->Unloadable() && dropped->Loaded())
            m_document.UnloadItem(dropped);
        m_pageCache.pop_back();
    }
    // The cache owns the page; a later Page call that drops it ends the page's life.
    return m_pageCache.front().page.get();
}

QSize TfrxPreviewPages::PageSize(int Index)
{
    const TfrxXMLItem* item = pageItem(Index);
    if (!item)
        return QSize(0, 0);
    const TfrxReportPage* page = nullptr;
    bool ok = false;
    const int index = item->Name().startsWith(QLatin1String("page"), Qt::CaseInsensitive)
        ? QStringView(item->Name()).sliced(4).left(5).toInt(&ok)
        : -1;
    // A page built from a source page has that page's size, so no rebuild is needed.
    if (ok && index >= 0 && index < SourcePageCount()) {
        page = m_sourcePages[static_cast<size_t>(index)].page.get();
    } else {
        try {
            page = Page(Index);
        } catch (const std::runtime_error&) {
            // A page that cannot be rebuilt has no size; Page() reports why.
        }
    }
    if (!page)
        return QSize(0, 0);
    const auto pixels = [](double millimetres) {
        const double value = millimetres * kPixelsPerMillimetre;
        // A non-finite size, or one of a billion pixels or more, gives 0.
        return std::isfinite(value) && std::fabs(value) < 1e9 ? static_cast<int>(std::lround(value)) : 0;
    };
    return QSize(pixels(page->PaperWidth), pixels(page->PaperHeight));
}

// Files

void TfrxPreviewPages::SaveToStream(QIODevice* Stream)
{
    if (m_report) {
        // Only four settings are written, each as the report's current value of that property
        // path.
        TfrxXMLItem* report = childOrNew("report");
        report->Clear();
        QString text;
        for (const char* path : {"DotMatrixReport", "PreviewOptions.OutlineVisible", "PreviewOptions.OutlineWidth",
                 "ReportOptions.Name"}) {
            text += QLatin1Char(' ');
            text += QLatin1String(path);
            text += QLatin1String("=\"");
            text += frxPropertyDiffText(*m_report, QString::fromLatin1(path));
            text += QLatin1Char('"');
        }
        report->Add(m_report->classInfo().ClassName())->SetText(elementText(text));
    }
    // Pages after the second stay parkable in the file, also when they were
    // read in full.
    if (TfrxXMLItem* pages = child("previewpages")) {
        // The first two pages stay as they are; later pages without attributes are marked
        // parkable, so a partial load can leave them on disk.
        for (int i = 2; i < pages->Count(); ++i) {
            TfrxXMLItem* page = pages->Items(i);
            if (isFullPageName(page->Name()) || !page->Text().trimmed().isEmpty())
                continue;
            page->SetUnloadable(true);
            page->SetText(kParkablePageText);
        }
    }
    // Source pages, dictionary and pictures are written into the document only for this save.
    TfrxXMLItem* sourcePages = childOrNew("sourcepages");
    sourcePages->Clear();
    for (const SourceEntry& source : m_sourcePages) {
        TfrxXMLSerializer serializer;
        serializer.WriteRootComponent(source.page.get(), true, sourcePages->Add());
    }
    TfrxXMLItem* dictionary = childOrNew("dictionary");
    dictionary->Clear();
    for (const auto& [alias, entry] : m_dictionary)
        dictionary->Add(alias)->SetText(QLatin1String("name=\"") + entry.sourceName + QLatin1Char('"'));
    TfrxXMLItem* pictures = childOrNew("picturecache");
    m_pictures.SaveToXML(pictures);

    m_document.SetAutoIndent(false);
    // The copies are made anew by every save; they need no memory in between.
    struct Release
    {
        TfrxXMLItem* items[3];
        // The destructor also runs when saving throws, so these elements are emptied either way.
        ~Release()
        {
            for (TfrxXMLItem* item : items)
                item->Clear();
        }
    } release{{sourcePages, dictionary, pictures}};
    m_document.SaveToStream(Stream);
}

void TfrxPreviewPages::SaveToFile(const QString& FileName)
{
    // The whole document goes to the file through writeFileAtomically.
    writeFileAtomically(FileName, [this](QIODevice* file) { SaveToStream(file); });
}

bool TfrxPreviewPages::LoadFromFile(const QString& FileName, bool ExceptionIfNotFound)
{
    const bool exists = QFile::exists(FileName);
    // A missing file is reported by returning false only when ExceptionIfNotFound is false;
    // otherwise opening it throws TfrxFileError with the reason.
    if (!exists && !ExceptionIfNotFound)
        return false;
    auto file = std::make_unique<QFile>(FileName);
    if (const QString reason = openRegularFileForReading(*file); !reason.isEmpty())
        throw TfrxFileError(TfrxFileError::openMessage(FileName, reason));
    // Files are read whole, without partial loading.
    LoadFromStream(std::move(file), false);
    return exists;
}

void TfrxPreviewPages::LoadFromStream(std::unique_ptr<QIODevice> Stream, bool AllowPartialLoading)
{
    Clear();
    // Parking on load needs a device that can seek back, so sequential devices are read whole.
    const bool partial = AllowPartialLoading && !Stream->isSequential();
    m_document.LoadFromStream(std::move(Stream), partial);
    readDocument();
}

void TfrxPreviewPages::LoadFromStream(QIODevice* Stream)
{
    Clear();
    m_document.LoadFromStream(Stream);
    readDocument();
}

void TfrxPreviewPages::readDocument()
{
    // Each setting is escaped again, since safeProp returns the unescaped text and XMLToObj reads
    // attribute text.
    if (TfrxXMLItem* report = child("report"); report && report->Count() > 0 && m_report) {
        // Only the four settings a prepared report carries are taken over.
        const TfrxXMLItem* settings = report->Items(0);
        QString text;
        for (const char* path : {"DotMatrixReport", "PreviewOptions.OutlineVisible", "PreviewOptions.OutlineWidth",
                 "ReportOptions.Name"}) {
            const QString name = QLatin1String(path);
            if (settings->PropExists(name))
                text += QLatin1Char(' ') + name + QLatin1String("=\"") + frxStrToXML(safeProp(settings, name))
                    + QLatin1Char('"');
        }
        TfrxXMLSerializer serializer;
        serializer.XMLToObj(text, m_report);
    }

    if (TfrxXMLItem* sourcePages = child("sourcepages")) {
        for (int i = 0; i < sourcePages->Count(); ++i) {
            TfrxXMLItem* item = sourcePages->Items(i);
            std::unique_ptr<TfrxReportPage> page = newPageLike(item->Name());
            TfrxXMLSerializer serializer;
            serializer.SetOwner(page.get());
            serializer.ReadRootComponent(page.get(), item);
            // Errors from reading each source page are collected instead of stopping the load.
            m_errors.append(serializer.Errors());
            SourceEntry source;
            source.attributes = elementText(TfrxXMLSerializer().ObjToXML(page.get()));
            TfrxReportPage* read = page.get();
            source.page = std::move(page);
            m_sourcePages.push_back(std::move(source));
            for (TfrxComponent* obj : read->AllObjects())
                enterSourceObject(i, obj, false);
        }
        // Once read, the elements are emptied, as SaveToStream writes them anew.
        sourcePages->Clear();
    }

    if (TfrxXMLItem* dictionary = child("dictionary")) {
        for (int i = 0; i < dictionary->Count(); ++i) {
            const TfrxXMLItem* item = dictionary->Items(i);
            const QString& text = item->Text();
            const qsizetype start = text.indexOf(QLatin1String("name=\""));
            // Takes the text between name=" and the last character: from name="Page0.Memo1" it
            // gives Page0.Memo1.
            const QString name
                = start < 0 ? QString() : text.mid(start + 6, std::max<qsizetype>(0, text.size() - 1 - (start + 6)));
            const qsizetype dot = name.indexOf(QLatin1Char('.'));
            DictionaryEntry entry{name, nullptr};
            bool ok = false;
            // The digits between Page and the dot give the source index, 0 in Page0.Memo1, and the
            // rest is the object name to look up.
            const int index = dot > 4 ? QStringView(name).sliced(4, dot - 4).toInt(&ok) : -1;
            if (ok && index >= 0 && index < SourcePageCount()) {
                SourceEntry& source = m_sourcePages[static_cast<size_t>(index)];
                const QString objectName = name.mid(dot + 1);
                entry.object = source.page->FindObject(objectName);
                // Only aliases whose object exists are mapped for writeObject; the dictionary
                // entry is kept either way.
                if (entry.object)
                    source.aliases.insert(objectName.toLower(), item->Name());
            }
            m_dictionary[item->Name()] = entry;
            bool numbered = false;
            // An alias such as m12 raises the counter of m to at least 12, so newAlias goes on
            // from m13.
            const int number = QStringView(item->Name()).sliced(std::min<qsizetype>(1, item->Name().size())).toInt(&numbered);
            if (numbered && !item->Name().isEmpty()) {
                int& last = m_aliasNumbers[item->Name().front()];
                last = std::max(last, number);
            }
        }
        dictionary->Clear();
    }

    if (TfrxXMLItem* pictures = child("picturecache")) {
        // Loaded pictures are appended in the order they were saved, so the saved ImageIndex
        // values still match.
        m_pictures.LoadFromXML(pictures);
        pictures->Clear();
    }
}
