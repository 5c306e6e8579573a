#pragma once

#include <QString>

#include <memory>
#include <vector>

// One element of a report file: its name, its attribute text kept raw and escaped
// (attributes are read and written one at a time by text search, see Prop), an
// optional character-data Value and the children it owns. Offset, Loaded and
// Unloadable serve the parking of subtrees in the document's temporary stream.
class TfrxXMLItem
{
public:
    TfrxXMLItem();
    explicit TfrxXMLItem(const QString& name);
    // Frees the children. The item must already be out of its parent's list
    // (parents free their children themselves).
    ~TfrxXMLItem();
    TfrxXMLItem(const TfrxXMLItem&) = delete;
    TfrxXMLItem& operator=(const TfrxXMLItem&) = delete;

    // Frees all children and drops the child list; a Unloadable item becomes not Loaded.
    void Clear();

    // Appends a new child (owned by this item) and returns it.
    TfrxXMLItem* Add();
    TfrxXMLItem* Add(const QString& Name);
    // Appends an item that has no parent; this item takes ownership.
    void AddItem(std::unique_ptr<TfrxXMLItem> Item);
    // Moves an item that belongs to another parent (or to this one) to the end.
    void AddItem(TfrxXMLItem* Item);
    // As AddItem, then moves the item to position Index (clamped to the list).
    void InsertItem(int Index, std::unique_ptr<TfrxXMLItem> Item);
    void InsertItem(int Index, TfrxXMLItem* Item);
    // Removes the child at Index from the list and hands it to the caller.
    std::unique_ptr<TfrxXMLItem> TakeItem(int Index);
    // Frees the child at Index.
    void Delete(int Index);

    // Index of the first child named Name (ignoring case), or -1.
    int Find(const QString& Name) const;
    // That child, or a new child with that name appended when there is none.
    TfrxXMLItem* FindItem(const QString& Name);
    int IndexOf(const TfrxXMLItem* Item) const;
    // The topmost ancestor (this item for a root).
    TfrxXMLItem* Root();

    int Count() const { return m_rare ? static_cast<int>(m_rare->items.size()) : 0; }
    // The child at Index; Index must be within 0..Count()-1.
    TfrxXMLItem* Items(int Index) const { return m_rare->items[static_cast<size_t>(Index)].get(); }
    TfrxXMLItem* Parent() const { return m_parent; }

    // The unescaped value of the attribute Name (case-insensitive, whole names only),
    // or an empty text when it is missing.
    QString Prop(const QString& Name) const;
    // Replaces the attribute in place, or appends it (with a separating blank).
    void SetProp(const QString& Name, const QString& Value);
    bool PropExists(const QString& Name) const;
    // Where each of Count attributes stands, found in one pass over the text as
    // Prop finds each of them (-1 when missing); for readers that ask an
    // element for many attributes.
    void FindProps(const QString* Names, qsizetype* Positions, int Count) const;
    // The value Prop gives for the attribute found at Position (-1: empty) whose
    // name is NameLength characters long.
    QString PropAt(qsizetype Position, qsizetype NameLength) const;
    // Removes the pair and the one character after it (normally the separating blank).
    void DeleteProp(const QString& Name);

    const QString& Name() const { return *m_name; }
    void SetName(const QString& name);
    // Raw attribute text, escaped, without the element name.
    const QString& Text() const { return m_text; }
    void SetText(const QString& text) { m_text = text; }
    void SetText(QString&& text) { m_text = std::move(text); }
    // Character data written between start and end tag of an element without children.
    const QString& Value() const;
    void SetValue(const QString& value);

    // Byte position in the backing stream; 40 bits (HiOffset * 2^32 + LoOffset).
    qint64 Offset() const { return (qint64(m_hiOffset) << 32) | qint64(m_loOffset); }
    void SetOffset(qint64 offset);
    bool Loaded() const { return m_loaded; }
    void SetLoaded(bool loaded) { m_loaded = loaded; }
    bool Unloadable() const { return m_unloadable; }
    void SetUnloadable(bool unloadable) { m_unloadable = unloadable; }
    // Flag for the user of the tree; never set or read by the tree itself.
    bool Modified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }
    // Free slot for the user of the tree; never owned or freed by the item.
    void* Data() const { return m_rare ? m_rare->data : nullptr; }
    void SetData(void* data);

private:
    // Position of the attribute's name in Text, or -1.
    qsizetype findProp(const QString& Name) const;
    std::vector<std::unique_ptr<TfrxXMLItem>>& items();
    std::unique_ptr<TfrxXMLItem> detach();
    // Drops the rare part once nothing is left in it.
    void dropEmptyRare();
    void releaseName();

    // What most elements lack: a prepared report has tens of thousands of
    // elements without children, value or data, and each costs only the
    // fields below.
    struct Rare
    {
        std::vector<std::unique_ptr<TfrxXMLItem>> items;
        QString value;
        void* data = nullptr;
    };
    std::unique_ptr<Rare> m_rare;
    TfrxXMLItem* m_parent = nullptr;
    // The shared copy of the name (see frxSharedXMLName), or a copy of the
    // item's own when OwnsName.
    const QString* m_name;
    QString m_text;
    quint32 m_loOffset = 0;
    quint8 m_hiOffset = 0;
    bool m_loaded : 1 = true;
    bool m_modified : 1 = false;
    bool m_unloadable : 1 = false;
    bool m_ownsName : 1 = false;
};

// FindProps and PropAt on an attribute text that no item holds.
void frxFindXMLProps(const QString& Text, const QString* Names, qsizetype* Positions, int Count);
QString frxXMLPropAt(const QString& Text, qsizetype Position, qsizetype NameLength);

// Makes to a copy of from: name, attribute text, value and a copy of every
// child, appended to the children to has.
void copyXMLItem(const TfrxXMLItem& from, TfrxXMLItem& to);
