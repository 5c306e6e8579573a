#pragma once

#include "reportfile/custompreviewpages.h"
#include "reportfile/picturecache.h"
#include "reportfile/previewoutline.h"
#include "reportfile/xmldocument.h"

#include <QHash>
#include <QSize>
#include <QString>
#include <QStringList>

#include <list>
#include <map>
#include <memory>
#include <vector>

class QIODevice;
class TfrxReport;
class TfrxXMLItem;

// The prepared pages of a report and their file form (.fp3): one XML document
// with root `preparedreport`. Each object printed from a report page is kept as
// its difference from a copy of that object (its source object), named by a
// short alias; the source pages, the alias dictionary and the pictures are
// stored once. Pages are rebuilt from that on demand and a few are cached.
//
// Coordinates on prepared pages: bands are children of the page, with Left and
// Top in pixels from the top-left corner of the printable area; views are
// children of bands, relative to their band.
class TfrxPreviewPages : public TfrxCustomPreviewPages
{
public:
    // Report (not owned, may be none) gives the options (page cache, file cache,
    // temporary folder) and the `report` element; it must outlive the pages.
    explicit TfrxPreviewPages(TfrxReport* Report = nullptr);
    ~TfrxPreviewPages() override;
    TfrxPreviewPages(const TfrxPreviewPages&) = delete;
    TfrxPreviewPages& operator=(const TfrxPreviewPages&) = delete;

    // Building (see TfrxCustomPreviewPages).
    void Clear() override;
    void BeginPass() override;
    void ClearFirstPassPages() override;
    void Finish() override;
    void AddPage(TfrxReportPage* Page) override;
    void AddObject(TfrxComponent* Obj) override;
    void AddSourcePage(TfrxReportPage* Page) override;
    void AddToSourcePage(TfrxComponent* Obj) override;
    void AddPicture(TfrxPictureView* Picture) override;
    void AddAnchor(const QString& Text, double Top) override;
    void CutObjects(int Position) override;
    void PasteObjects(double X, double Y) override;
    int GetCurPosition() const override;
    double GetLastY(double ColumnX = 0) const override;
    void AddEmptyPage(int Index) override;
    void DeletePage(int Index) override;
    void ModifyPage(int Index, TfrxReportPage* Page) override;
    TfrxCustomOutline& Outline() override { return m_outline; }
    void IncLogicalPageNumber() override;
    void ResetLogicalPageNumber() override;
    int GetLogicalPageNo() const override;
    int GetLogicalTotalPages() const override;
    int Count() const override;
    int CurPage() const override { return m_curPage; }
    void SetCurPage(int Index) override { m_curPage = Index; }

    // The logical number and run length of page Index (the current page above).
    int LogicalPageNo(int Index) const;
    int LogicalTotalPages(int Index) const;

    // Page Index rebuilt from the file (or taken from the page cache); owned by
    // the cache and valid until the cache drops it (PagesInCache later pages).
    // None outside 0..Count-1. Throws EClassNotFound for an element that names
    // no alias and no class.
    TfrxReportPage* Page(int Index);
    // Width and height of page Index in pixels, rounded; (0, 0) outside the
    // range and for a page that cannot be rebuilt.
    QSize PageSize(int Index);

    // Clears, then loads the file without partial loading. A missing file
    // throws TfrxFileError when ExceptionIfNotFound is set and is otherwise
    // left alone. Returns whether the file existed.
    bool LoadFromFile(const QString& FileName, bool ExceptionIfNotFound = false);
    // Clears, then loads. With AllowPartialLoading (and a random-access stream)
    // pages marked ld="0" stay in the stream, which the pages then keep.
    // Throws TfrxInvalidXMLException ("Invalid file format") for a malformed
    // document or one whose root is not `preparedreport`.
    void LoadFromStream(std::unique_ptr<QIODevice> Stream, bool AllowPartialLoading = false);
    // Loads from a stream that stays the caller's, without partial loading.
    void LoadFromStream(QIODevice* Stream);
    // Writes the file atomically; the old file stays on any failure
    // (TfrxFileError).
    void SaveToFile(const QString& FileName);
    // Header, then the document on one line. Throws TfrxFileError.
    void SaveToStream(QIODevice* Stream);

    // Messages of reading the source pages of the last load.
    const QStringList& Errors() const { return m_errors; }
    TfrxPictureCache& PictureCache() { return m_pictures; }
    int SourcePageCount() const { return static_cast<int>(m_sourcePages.size()); }
    TfrxReportPage* SourcePage(int Index) const;
    // The document; its `previewpages` children are the pages as stored.
    TfrxXMLDocument& Document() { return m_document; }

private:
    struct SourceEntry
    {
        std::unique_ptr<TfrxReportPage> page;
        // The report page it was copied from while preparing; none after a load.
        const TfrxReportPage* original = nullptr;
        // Attribute text of the page itself, given to every page rebuilt from it.
        QString attributes;
        // Object name (lower case) to alias.
        QHash<QString, QString> aliases;
    };
    struct DictionaryEntry
    {
        QString sourceName;
        TfrxComponent* object = nullptr;
    };
    struct CaseInsensitiveLess
    {
        bool operator()(const QString& a, const QString& b) const
        {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        }
    };
    struct CachedPage
    {
        int index;
        std::unique_ptr<TfrxReportPage> page;
    };

    TfrxXMLItem* child(const char* name) const;
    TfrxXMLItem* childOrNew(const char* name);
    TfrxXMLItem* pageItem(int index) const;
    int sourceIndexOf(const TfrxComponent* Obj) const;
    void enterSourceObject(int sourceIndex, TfrxComponent* copy, bool giveAlias);
    QString newAlias(const TfrxComponent& obj);
    void writeObject(TfrxXMLItem* parent, TfrxComponent* obj, int sourceIndex);
    void parkPagesIfNeeded();
    void storePicture(TfrxPictureView* view);
    std::unique_ptr<TfrxReportPage> rebuild(TfrxXMLItem* item);
    void rebuildObject(class TfrxXMLSerializer& serializer, TfrxComponent* parent, TfrxXMLItem* item);
    const TfrxComponent* sourceObjectOf(const TfrxXMLItem* item) const;
    double geometry(const TfrxXMLItem* item, const char* shortName, const char* longName) const;
    void setGeometry(TfrxXMLItem* item, const char* shortName, const char* longName, double value);
    void dropCachedPages();
    void readDocument();
    int pagesInCache() const;
    bool useFileCache() const;

    TfrxReport* m_report;
    TfrxXMLDocument m_document;
    TfrxPreviewOutline m_outline;
    TfrxPictureCache m_pictures;
    std::vector<SourceEntry> m_sourcePages;
    std::map<QString, DictionaryEntry, CaseInsensitiveLess> m_dictionary;
    // Base text of every source object: `ClassName attributes`, or just the
    // class name for views described in full.
    QHash<const TfrxComponent*, QString> m_baseTexts;
    QHash<QChar, int> m_aliasNumbers;
    // Picture bytes (by digest) already in the cache, so each is stored once.
    QHash<QByteArray, int> m_storedPictures;
    std::list<CachedPage> m_pageCache;
    QStringList m_errors;
    int m_curPage = -1;
    int m_passes = 0;
    bool m_secondPass = false;
    int m_logicalPageNumber = 0;
    qint64 m_preparedBytes = 0;
};
