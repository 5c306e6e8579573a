/*
 * Keeps a report's outline as nested `item` elements under the `outline` child of the document
 * root, and remembers the current level as a pointer to an element. AddItem appends at the current
 * level. LevelDown enters the children of one entry, and LevelUp climbs back but never above the
 * `outline` element. LevelRoot and Reset clear the pointer, so the next call looks the element up
 * again. Reads never create the element, so a document without an outline shows zero entries.
 */
#include "reportfile/previewoutline.h"

#include "reportfile/xmlitem.h"
#include "reportfile/xmltext.h"

#include <cmath>

#include "reportfile/reportfileerrors.h"

namespace {
const QString kOutline = QStringLiteral("outline");

// An attribute of a loaded entry; a damaged character reference reads as empty.
QString entryProp(const TfrxXMLItem* entry, const char* name)
{
    try {
        return entry->Prop(QLatin1String(name));
    } catch (const EConvertError&) {
        return QString();
    }
}
} // namespace

TfrxPreviewOutline::TfrxPreviewOutline(TfrxXMLItem* DocumentRoot, std::function<int()> CurrentPage)
    : m_root(DocumentRoot), m_currentPage(std::move(CurrentPage))
{
}

TfrxXMLItem* TfrxPreviewOutline::current(bool create) const
{
    if (m_current)
        return m_current;
    const int index = m_root->Find(kOutline);
    // Caching the found element lets later LevelDown and LevelUp calls move from it without
    // searching the root again.
    if (index >= 0)
        return m_current = m_root->Items(index);
    // Only AddItem passes create; GetItem, Count and the Level calls return nothing on an
    // outline-less document.
    return create ? (m_current = m_root->FindItem(kOutline)) : nullptr;
}

void TfrxPreviewOutline::AddItem(const QString& Text, double Top)
{
    TfrxXMLItem* item = current(true)->Add(QStringLiteral("item"));
    // Top is rounded half away from zero, so 12.5 is stored as top="13", and the page is asked for
    // at the moment of adding.
    item->SetText(QLatin1String("text=\"") + frxStrToXML(Text) + QLatin1String("\" page=\"")
        + QString::number(m_currentPage()) + QLatin1String("\" top=\"")
        + QString::number(static_cast<qint64>(std::llround(Top))) + QLatin1Char('"'));
}

void TfrxPreviewOutline::LevelDown(int Index)
{
    TfrxXMLItem* level = current(false);
    if (level && Index >= 0 && Index < level->Count())
        m_current = level->Items(Index);
}

void TfrxPreviewOutline::LevelUp()
{
    TfrxXMLItem* level = current(false);
    // At the top level the parent is the document root, so LevelUp leaves the outline element
    // current.
    if (level && level->Parent() && level->Parent() != m_root)
        m_current = level->Parent();
}

void TfrxPreviewOutline::LevelRoot()
{
    m_current = nullptr;
}

TfrxCustomOutline::Item TfrxPreviewOutline::GetItem(int Index) const
{
    TfrxXMLItem* level = current(false);
    if (!level || Index < 0 || Index >= level->Count())
        return {};
    const TfrxXMLItem* entry = level->Items(Index);
    // An index outside the level gives a default Item, and unreadable page or top values read as
    // 0.
    return {entryProp(entry, "text"), entryProp(entry, "page").toInt(), entryProp(entry, "top").toInt()};
}

int TfrxPreviewOutline::Count() const
{
    const TfrxXMLItem* level = current(false);
    return level ? level->Count() : 0;
}
