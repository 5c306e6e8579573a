#pragma once

#include "reportfile/keptattributes.h"
#include "reportfile/persistent.h"

#include <memory>
#include <vector>

class TPersistent;
class TfrxCollection;

// An item of a collection; its published properties are its file form.
class TfrxCollectionItem : public TPersistent, public TfrxKeptAttributes
{
    LARKSPUR_PERSISTENT(TfrxCollectionItem)
public:
    TfrxCollection* Collection() const { return m_collection; }

private:
    friend class TfrxCollection;
    TfrxCollection* m_collection = nullptr;
};

// An ordered list of items of one registered class (data set list, variables,
// styles, query parameters). Declared in DefineProperties with
// TfrxFiler::DefineCollection, it travels in PropData.
class TfrxCollection : public TPersistent
{
    LARKSPUR_PERSISTENT(TfrxCollection)
public:
    // itemClass must name a creatable class derived from TfrxCollectionItem.
    TfrxCollection(const TfrxClassInfo& (*itemClass)(), TPersistent* owner = nullptr);
    ~TfrxCollection() override;

    int Count() const { return static_cast<int>(m_items.size()); }
    TfrxCollectionItem* Items(int index) const { return m_items[static_cast<size_t>(index)].get(); }
    // Appends a new item of the item class.
    TfrxCollectionItem* Add();
    // Inserts a new item at index (clamped).
    TfrxCollectionItem* Insert(int index);
    void Delete(int index);
    void Clear();
    int IndexOf(const TfrxCollectionItem* item) const;
    const TfrxClassInfo& ItemClass() const { return m_itemClass(); }
    // The object that holds the collection (the report for its lists).
    TPersistent* Owner() const { return m_owner; }

private:
    const TfrxClassInfo& (*m_itemClass)();
    TPersistent* m_owner;
    std::vector<std::unique_ptr<TfrxCollectionItem>> m_items;
};
