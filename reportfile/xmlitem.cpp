/*
 * Each element node keeps its rarely used parts (children, value, user data) in a Rare block,
 * which is allocated on first use and dropped once it is empty again. A node's name points either
 * to a copy shared through frxSharedXMLName or to a copy the node owns. Children are held by
 * unique_ptr in the parent's list, and each child points back through m_parent. AddItem,
 * InsertItem and detach move that ownership and keep the back pointer in step. Attributes stay as
 * one escaped text, searched by name only at the start of the text and after each blank.
 */
#include "reportfile/xmlitem.h"

#include "reportfile/xmlnames.h"
#include "reportfile/xmltext.h"

#include <algorithm>

namespace {

// Never destroyed, like the shared names: static trees may outlive it.
const QString* emptyName()
{
    static const QString* const name = new QString;
    return name;
}

const QString& emptyValue()
{
    static const QString value;
    return value;
}

} // namespace

// The name starts as the never-freed empty string, which is not owned, so releaseName leaves it
// alone.
TfrxXMLItem::TfrxXMLItem() : m_name(emptyName()) {}

TfrxXMLItem::TfrxXMLItem(const QString& name) : m_name(emptyName())
{
    SetName(name);
}

TfrxXMLItem::~TfrxXMLItem()
{
    Clear();
    releaseName();
}

void TfrxXMLItem::releaseName()
{
    // Only an owned copy is freed; shared names and the empty name live on.
    if (m_ownsName)
        delete m_name;
    m_ownsName = false;
}

void TfrxXMLItem::SetName(const QString& name)
{
    if (*m_name == name)
        return;
    const QString* shared = frxSharedXMLName(name);
    // frxSharedXMLName gives null once the table holds kMaxSharedXMLNames names; the item then
    // owns a private copy.
    const QString* own = shared ? nullptr : new QString(name);
    // The old name is released only after the new one exists, so a failing allocation leaves the
    // item with its old name.
    releaseName();
    m_name = shared ? shared : own;
    m_ownsName = own != nullptr;
}

const QString& TfrxXMLItem::Value() const
{
    return m_rare ? m_rare->value : emptyValue();
}

void TfrxXMLItem::SetValue(const QString& value)
{
    if (!m_rare) {
        // An empty value on an item with no Rare block allocates nothing.
        if (value.isEmpty())
            return;
        m_rare = std::make_unique<Rare>();
    }
    m_rare->value = value;
    dropEmptyRare();
}

void TfrxXMLItem::SetData(void* data)
{
    if (!m_rare) {
        if (!data)
            return;
        m_rare = std::make_unique<Rare>();
    }
    m_rare->data = data;
    dropEmptyRare();
}

void TfrxXMLItem::dropEmptyRare()
{
    if (m_rare && m_rare->items.empty() && m_rare->value.isEmpty() && !m_rare->data)
        m_rare.reset();
}

void TfrxXMLItem::Clear()
{
    if (m_rare) {
        // Children are freed one by one so that a very long list does not need a
        // second copy; each child frees its own subtree.
        for (auto& child : m_rare->items) {
            // The parent pointer is cleared first because an item's destructor expects to be out
            // of its parent's list.
            child->m_parent = nullptr;
            child.reset();
        }
        // Swapping with an empty vector also releases the list's capacity, which clear would keep.
        std::vector<std::unique_ptr<TfrxXMLItem>>().swap(m_rare->items);
        dropEmptyRare();
    }
    // A cleared Unloadable item counts as not loaded, so LoadItem will read it again.
    if (m_unloadable)
        m_loaded = false;
}

std::vector<std::unique_ptr<TfrxXMLItem>>& TfrxXMLItem::items()
{
    if (!m_rare)
        m_rare = std::make_unique<Rare>();
    return m_rare->items;
}

TfrxXMLItem* TfrxXMLItem::Add()
{
    auto item = std::make_unique<TfrxXMLItem>();
    // The pointer is taken before ownership moves into the list.
    TfrxXMLItem* raw = item.get();
    AddItem(std::move(item));
    return raw;
}

TfrxXMLItem* TfrxXMLItem::Add(const QString& Name)
{
    TfrxXMLItem* item = Add();
    item->SetName(Name);
    return item;
}

void TfrxXMLItem::AddItem(std::unique_ptr<TfrxXMLItem> Item)
{
    Q_ASSERT(Item && !Item->m_parent);
    Item->m_parent = this;
    items().push_back(std::move(Item));
}

std::unique_ptr<TfrxXMLItem> TfrxXMLItem::detach()
{
    Q_ASSERT(m_parent);
    TfrxXMLItem* parent = m_parent;
    // The parent's Rare block exists because it lists this item.
    auto& list = parent->m_rare->items;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
    std::unique_ptr<TfrxXMLItem> self = std::move(*it);
    list.erase(it);
    m_parent = nullptr;
    // If this was the parent's last child and it has no value or data, the parent's Rare block
    // goes.
    parent->dropEmptyRare();
    return self;
}

void TfrxXMLItem::AddItem(TfrxXMLItem* Item)
{
    // An item without a parent is taken over as a raw pointer, and the caller must no longer free
    // it. An item in this same list is detached and appended, so it moves to the end.
    if (Item->m_parent)
        AddItem(Item->detach());
    else
        AddItem(std::unique_ptr<TfrxXMLItem>(Item));
}

void TfrxXMLItem::InsertItem(int Index, std::unique_ptr<TfrxXMLItem> Item)
{
    Q_ASSERT(Item && !Item->m_parent);
    Item->m_parent = this;
    auto& list = items();
    // Example: with four children, Index -3 inserts at 0 and Index 10 appends at 4.
    const auto position = std::clamp<qsizetype>(Index, 0, static_cast<qsizetype>(list.size()));
    list.insert(list.begin() + position, std::move(Item));
}

void TfrxXMLItem::InsertItem(int Index, TfrxXMLItem* Item)
{
    // Detaching first means an item from this same list is placed by Index in the shortened list.
    // Example: moving child 0 of three to Index 2 puts it at the end.
    if (Item->m_parent)
        InsertItem(Index, Item->detach());
    else
        InsertItem(Index, std::unique_ptr<TfrxXMLItem>(Item));
}

std::unique_ptr<TfrxXMLItem> TfrxXMLItem::TakeItem(int Index)
{
    return Items(Index)->detach();
}

void TfrxXMLItem::Delete(int Index)
{
    // The returned owner is dropped at once, which frees the child and its subtree.
    TakeItem(Index);
}

int TfrxXMLItem::Find(const QString& Name) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Name().compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TfrxXMLItem* TfrxXMLItem::FindItem(const QString& Name)
{
    const int index = Find(Name);
    // When no child matches, FindItem appends one and never returns null.
    return index >= 0 ? Items(index) : Add(Name);
}

int TfrxXMLItem::IndexOf(const TfrxXMLItem* Item) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i) == Item)
            return i;
    return -1;
}

TfrxXMLItem* TfrxXMLItem::Root()
{
    TfrxXMLItem* item = this;
    while (item->m_parent)
        item = item->m_parent;
    return item;
}

void TfrxXMLItem::SetOffset(qint64 offset)
{
    // Only 40 bits are kept. Example: offset 0x100000005 stores LoOffset 5 and HiOffset 1.
    m_loOffset = static_cast<quint32>(offset & 0xFFFFFFFF);
    m_hiOffset = static_cast<quint8>((offset >> 32) & 0xFF);
}

namespace {

// Case folding as a case-insensitive string search folds, with the ASCII
// letters (nearly every character of an attribute name) decided inline.
char16_t foldedCase(char16_t c)
{
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
    return QChar(c).toCaseFolded().unicode();
}

bool nameAt(const QString& text, qsizetype at, const QString& name)
{
    for (qsizetype i = 0; i < name.size(); ++i) {
        // The callers' loop bounds keep at plus the name's length within the text.
        if (foldedCase(text[at + i].unicode()) != foldedCase(name[i].unicode()))
            return false;
    }
    return true;
}

} // namespace

qsizetype TfrxXMLItem::findProp(const QString& Name) const
{
    // A name matches only at the start of the text or after a blank, and
    // only when ="  follows it, so a name never matches inside a longer one.
    // Trying just those places, rather than searching the whole text without
    // regard to case, keeps lookups on long attribute texts cheap.
    const qsizetype nameLength = Name.size();
    if (nameLength == 0)
        return -1;
    qsizetype at = 0;
    // There must be room for the name followed by =". Example: for the text a="1" (5 characters)
    // and the name a, 0+1+1 < 5, so characters 1 and 2 are checked and position 0 is returned.
    while (at + nameLength + 1 < m_text.size()) {
        if (nameAt(m_text, at, Name) && m_text[at + nameLength] == QLatin1Char('=')
            && m_text[at + nameLength + 1] == QLatin1Char('"'))
            return at;
        const qsizetype blank = m_text.indexOf(QLatin1Char(' '), at);
        if (blank < 0)
            return -1;
        at = blank + 1;
    }
    return -1;
}

void TfrxXMLItem::FindProps(const QString* Names, qsizetype* Positions, int Count) const
{
    frxFindXMLProps(m_text, Names, Positions, Count);
}

void frxFindXMLProps(const QString& attributes, const QString* Names, qsizetype* Positions, int Count)
{
    int missing = 0;
    // Most places start with a letter no name starts with: the names' first
    // letters, folded, rule them out at once.
    quint64 asciiFirsts[2] = {0, 0};
    bool otherFirsts = false;
    for (int k = 0; k < Count; ++k) {
        Positions[k] = -1;
        // Empty names stay at -1 and are not counted as missing, so the search can end without
        // them.
        if (Names[k].isEmpty())
            continue;
        ++missing;
        const char16_t first = foldedCase(Names[k][0].unicode());
        // The two words cover characters 0 to 127: first >> 6 picks the word and first & 63 picks
        // the bit. Example: l (108) sets bit 44 of word 1.
        if (first < 128)
            asciiFirsts[first >> 6] |= quint64(1) << (first & 63);
        else
            otherFirsts = true;
    }
    const char16_t* text = reinterpret_cast<const char16_t*>(attributes.constData());
    const qsizetype size = attributes.size();
    // The same candidate places as findProp, each tried for every name still missing.
    qsizetype at = 0;
    while (missing > 0) {
        const char16_t first = at < size ? foldedCase(text[at]) : 0;
        const bool possible = first < 128 ? (asciiFirsts[first >> 6] >> (first & 63)) & 1 : otherFirsts;
        for (int k = 0; possible && k < Count; ++k) {
            const qsizetype nameLength = Names[k].size();
            // A name that is already found, or that would not fit with =" before the end, is
            // skipped.
            if (Positions[k] >= 0 || nameLength == 0 || at + nameLength + 1 >= size)
                continue;
            if (nameAt(attributes, at, Names[k]) && text[at + nameLength] == u'=' && text[at + nameLength + 1] == u'"') {
                Positions[k] = at;
                --missing;
            }
        }
        // Values are long next to names: the library's vectorised search
        // finds the next blank faster than a loop over the value.
        const qsizetype blank = QStringView(attributes).indexOf(u' ', at);
        // With no further blank, the names still missing keep -1.
        if (blank < 0)
            return;
        at = blank + 1;
    }
}

QString TfrxXMLItem::Prop(const QString& Name) const
{
    return PropAt(findProp(Name), Name.size());
}

QString TfrxXMLItem::PropAt(qsizetype at, qsizetype nameLength) const
{
    return frxXMLPropAt(m_text, at, nameLength);
}

QString frxXMLPropAt(const QString& attributes, qsizetype at, qsizetype nameLength)
{
    if (at < 0)
        return QString();
    const char16_t* text = reinterpret_cast<const char16_t*>(attributes.constData());
    const qsizetype size = attributes.size();
    // Skips the name, the = and the opening quote. Example: a name of length 2 found at 3 has its
    // value start at 7.
    const qsizetype start = at + nameLength + 2;
    qsizetype end = start;
    bool reference = false;
    // The value ends at the next quote, or at the end of the text when no quote follows.
    for (; end < size && text[end] != u'"'; ++end)
        reference = reference || text[end] == u'&';
    // Most values hold no character reference and need no decoding pass.
    const QString value = attributes.mid(start, end - start);
    return reference ? frxXMLToStr(value) : value;
}

bool TfrxXMLItem::PropExists(const QString& Name) const
{
    return findProp(Name) >= 0;
}

void TfrxXMLItem::SetProp(const QString& Name, const QString& Value)
{
    const QString pair = Name + QLatin1String("=\"") + frxStrToXML(Value) + QLatin1Char('"');
    qsizetype at = findProp(Name);
    if (at >= 0) {
        const qsizetype start = at + Name.size() + 2;
        // The pair is removed up to and including its closing quote, or to the end of the text if
        // that quote is missing.
        qsizetype end = m_text.indexOf(QLatin1Char('"'), start);
        end = end < 0 ? m_text.size() : end + 1;
        m_text.remove(at, end - at);
    } else {
        at = m_text.size();
    }
    // A blank separates the pair from the one before it. Example: a="1" followed by SetProp("b",
    // "2") gives a="1" b="2".
    if (at > 0 && m_text[at - 1] != QLatin1Char(' ')) {
        m_text.insert(at, QLatin1Char(' '));
        ++at;
    }
    m_text.insert(at, pair);
}

void TfrxXMLItem::DeleteProp(const QString& Name)
{
    if (findProp(Name) < 0)
        return;
    // Emptying the value first makes the pair exactly Name="", Name.size() + 3 characters long. It
    // is searched again because SetProp may have inserted a blank before it. Example: deleting a
    // from a="1" b="2" leaves b="2".
    SetProp(Name, QString());
    const qsizetype at = findProp(Name);
    m_text.remove(at, Name.size() + 4);
}

void copyXMLItem(const TfrxXMLItem& from, TfrxXMLItem& to)
{
    to.SetName(from.Name());
    to.SetText(from.Text());
    // Offsets, flags and Data are not copied, and an empty value leaves the Rare block of to
    // untouched.
    if (!from.Value().isEmpty())
        to.SetValue(from.Value());
    for (int i = 0; i < from.Count(); ++i)
        copyXMLItem(*from.Items(i), *to.Add());
}
