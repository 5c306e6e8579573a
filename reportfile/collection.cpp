/*
 * Keeps an ordered list of items of one registered class. Insert builds each item through the item
 * class's factory, takes ownership in m_items and points the item back at this collection, which
 * is why items are only made here. Both classes are also registered without published properties
 * of their own.
 */
#include "reportfile/collection.h"

#include "reportfile/classregistry.h"

#include <algorithm>

TfrxCollection::TfrxCollection(const TfrxClassInfo& (*itemClass)(), TPersistent* owner)
    : m_itemClass(itemClass), m_owner(owner)
{
}

TfrxCollection::~TfrxCollection() = default;

TfrxCollectionItem* TfrxCollection::Add()
{
    return Insert(Count());
}

TfrxCollectionItem* TfrxCollection::Insert(int index)
{
    std::unique_ptr<TPersistent> object = m_itemClass().Create();
    auto* item = dynamic_cast<TfrxCollectionItem*>(object.get());
    Q_ASSERT(item);
    // The item is released and wrapped again because a unique_ptr<TPersistent> cannot be moved
    // into a unique_ptr<TfrxCollectionItem> directly.
    object.release();
    item->m_collection = this;
    // Out-of-range indices are clamped: with 2 items, Insert(-3) puts the new item first and
    // Insert(99) appends it at position 2.
    const auto position = std::clamp(index, 0, Count());
    m_items.insert(m_items.begin() + position, std::unique_ptr<TfrxCollectionItem>(item));
    return item;
}

void TfrxCollection::Delete(int index)
{
    // The index must lie in 0..Count()-1; erasing destroys the item.
    m_items.erase(m_items.begin() + index);
}

void TfrxCollection::Clear()
{
    m_items.clear();
}

int TfrxCollection::IndexOf(const TfrxCollectionItem* item) const
{
    // Matches by pointer identity; a foreign item gives -1.
    for (int i = 0; i < Count(); ++i)
        if (Items(i) == item)
            return i;
    return -1;
}

const TfrxClassInfo& TfrxCollectionItem::staticClassInfo()
{
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxCollectionItem>("TCollectionItem").Register();
    return info;
}

const TfrxClassInfo& TfrxCollection::staticClassInfo()
{
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxCollection>("TCollection").Register();
    return info;
}
