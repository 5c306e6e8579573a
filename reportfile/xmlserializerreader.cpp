/*
 * Reads report objects back from attribute texts and element trees. XMLToObj walks an attribute
 * text, applies each value through the attribute cache or by resolving dotted names, collects bad
 * values in Errors, keeps unknown attributes on the object and only queues references as fixups.
 * Elements become components through readElement, fed either by a TfrxXMLItem tree (readItem) or
 * by a flat list of elements with depths; elements of unknown classes are kept on their parent.
 * finishReading then reads kept collection elements, resolves the fixups, and only after that
 * takes each object out of loading and calls Loaded.
 */
#include "reportfile/xmlserializer.h"

#include "reportfile/ansicodepage.h"
#include "reportfile/attributecache_p.h"
#include "reportfile/charactersearch.h"
#include "reportfile/classregistry.h"
#include "reportfile/collection.h"
#include "reportfile/component.h"
#include "reportfile/filer.h"
#include "reportfile/globalcomponents.h"
#include "reportfile/propertystream.h"
#include "reportfile/reportfileerrors.h"
#include "reportfile/stringlist.h"
#include "reportfile/unitcompare.h"
#include "reportfile/unitcopy.h"
#include "reportfile/utf8.h"
#include "reportfile/valuetext.h"
#include "reportfile/xmldocument.h"
#include "reportfile/xmlelementindex.h"
#include "reportfile/xmlitem.h"
#include "reportfile/xmlreader.h"
#include "reportfile/xmlserializer_p.h"
#include "reportfile/xmltext.h"

#include <QIODevice>
#include <QMutexLocker>
#include <QRecursiveMutex>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <iterator>
#include <limits>
#include <optional>

namespace {

// Prefix of the error for an element whose class is not registered or is no component; the class
// name follows after a blank.
const QString kClassNotFound = QStringLiteral("Не удалось найти класс");

// Counts the element and all its descendants: a root with two children, one of which has a child,
// gives 4.
std::size_t elementCount(const TfrxXMLItem* item)
{
    std::size_t count = 1;
    for (int i = 0; i < item->Count(); ++i)
        count += elementCount(item->Items(i));
    return count;
}

// The unescaped text of an attribute value; most values hold no reference
// and are copied once.
QString xmlValueText(QStringView value)
{
    if (findCharacter(value, u'&') >= 0)
        return frxXMLToStr(value);
    QString text(value.size(), Qt::Uninitialized);
    copyUnits(reinterpret_cast<char16_t*>(text.data()), value.utf16(), value.size());
    return text;
}

// Value of one hex digit in either case, -1 for anything else.
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// The ordinal a value gives a property of an ordinal kind; bad values throw.
qint64 ordinalValue(const TfrxPropertyInfo& property, QStringView value)
{
    switch (property.Kind) {
    case TfrxPropertyKind::Int64:
        return frxStrToInt64(value);
    // Bits beyond the enumeration's names are cleared: with 3 names the mask is ANDed with 7; with
    // 63 or more names, or no enumeration, it is kept whole.
    case TfrxPropertyKind::Set: {
        qint64 mask = frxStrToInt(value);
        if (property.Enum && property.Enum->Names().size() < 63)
            mask &= (qint64(1) << property.Enum->Names().size()) - 1;
        return mask;
    }
    case TfrxPropertyKind::Enumeration: {
        const qsizetype count = property.Enum ? property.Enum->Names().size() : 0;
        bool isNumber = false;
        // A number is the ordinal itself; any other text is looked up as a name of the
        // enumeration, -1 when it is not one.
        qint64 ordinal = frxTryStrToInt64(value, &isNumber);
        if (!isNumber)
            ordinal = property.Enum ? property.Enum->IndexOf(value) : -1;
        // Out-of-range ordinals are refused: enum-typed setters must never see them.
        if (ordinal < 0 || ordinal >= count)
            throw EPropertyError(QStringLiteral("Invalid property element: %1").arg(value).toStdString());
        return ordinal;
    }
    default:
        return frxStrToInt(value);
    }
}

} // namespace

// A filer that only records what DefineProperties declares, each name with its read function, so
// readPropData can find the reader of a named value; the write functions are ignored.
class TfrxXMLSerializer::ReadingFiler : public TfrxFiler
{
public:
    explicit ReadingFiler(TfrxXMLSerializer* serializer) : m_serializer(serializer) {}
    const TPersistent* Ancestor() const override { return nullptr; }
    TfrxComponent* Root() const override { return m_serializer->m_owner; }
    void DefineProperty(const QString& Name, const std::function<void(TfrxPropertyReader&)>& Read,
        const std::function<void(TfrxPropertyWriter&)>&, bool) override
    {
        m_entries.push_back({Name, Read});
    }
    void DefineBinaryProperty(const QString& Name, const std::function<void(const QByteArray&)>& Read,
        const std::function<QByteArray()>&, bool) override
    {
        m_entries.push_back({Name, [Read](TfrxPropertyReader& reader) { Read(reader.ReadBinary()); }});
    }
    void DefineCollection(const QString& Name, TfrxCollection* Collection, bool) override
    {
        TfrxXMLSerializer* serializer = m_serializer;
        m_entries.push_back({Name, [serializer, Collection](TfrxPropertyReader& reader) {
            // Only the nested item-list form; the generic form is refused.
            if (reader.NextValue() != TfrxValueType::List)
                throw EReadError();
            reader.ReadListBegin();
            auto& fixups = serializer->m_fixups;
            // Fixups queued by the collection's previous items are dropped along with them, and
            // those queued while each new item is read are tagged with the collection, so a later
            // read of it drops them too.
            fixups.erase(std::remove_if(fixups.begin(), fixups.end(),
                             [Collection](const TfrxFixupItem& f) { return f.Holder == Collection; }),
                fixups.end());
            Collection->Clear();
            while (!reader.EndOfList()) {
                reader.ReadListBegin();
                TfrxCollectionItem* item = Collection->Add();
                const QString text = reader.ReadString();
                const size_t first = fixups.size();
                serializer->XMLToObj(text, item);
                for (size_t i = first; i < fixups.size(); ++i)
                    fixups[i].Holder = Collection;
                reader.ReadListEnd();
            }
        }});
    }
    // The first entry whose name matches without case, or none.
    const std::function<void(TfrxPropertyReader&)>* find(const QString& name) const
    {
        for (const Entry& entry : m_entries)
            if (entry.name.compare(name, Qt::CaseInsensitive) == 0)
                return &entry.read;
        return nullptr;
    }

private:
    struct Entry
    {
        QString name;
        std::function<void(TfrxPropertyReader&)> read;
    };
    TfrxXMLSerializer* m_serializer;
    std::vector<Entry> m_entries;
};

// Takes effect only in old format; the text comes back unchanged unless it maps fully to the code
// page, holds some byte of 0x80 or above, and those bytes are valid UTF-8, in which case they are
// decoded as UTF-8.
QString TfrxXMLSerializer::decodeOldFormat(const QString& text) const
{
    if (!m_oldFormat)
        return text;
    // Old files kept UTF-8 bytes in single-byte text. The reader already decodes
    // values that are valid UTF-8, so this only changes text that is still the
    // code-page form of UTF-8 bytes.
    bool lossless = false;
    const QByteArray bytes = unicodeToAnsi(text, &lossless);
    if (!lossless)
        return text;
    bool high = false;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            high = true;
            break;
        }
    if (!high || !isValidUtf8(bytes.constData(), bytes.size()))
        return text;
    return QString::fromUtf8(bytes);
}

// Decodes hex pairs into a property stream and applies its named values: registered properties
// with setters first, then those the object declares through DefineProperties. Decoding stops at
// the first non-hex pair and an odd last digit is ignored, so "4A7" gives the single byte 0x4A.
// Reading stops at the first name neither knows, an empty reader, or a kind it cannot set.
void TfrxXMLSerializer::readPropData(TPersistent* obj, const QString& hex)
{
    QByteArray bytes;
    bytes.reserve(hex.size() / 2);
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
        const int high = hexDigit(hex[i]);
        const int low = hexDigit(hex[i + 1]);
        if (high < 0 || low < 0)
            break;
        bytes.append(static_cast<char>(high * 16 + low));
    }
    ReadingFiler filer(this);
    obj->DefineProperties(filer);
    TfrxPropertyReader reader(bytes);
    try {
        while (!reader.AtEnd()) {
            const QString name = reader.ReadName();
            const TfrxPropertyInfo* property = obj->classInfo().FindProperty(name);
            if (property && property->HasSetter()) {
                // Float properties are read as integers and converted.
                if (property->IsOrdinal())
                    property->SetOrdinal(*obj, reader.ReadInteger());
                else if (property->Kind == TfrxPropertyKind::Float)
                    property->SetFloat(*obj, static_cast<double>(reader.ReadInteger()));
                else if (property->Kind == TfrxPropertyKind::String)
                    property->SetString(*obj, reader.ReadString());
                else if (property->Kind == TfrxPropertyKind::Variant)
                    property->SetVariant(*obj, reader.ReadString());
                else
                    break;
                continue;
            }
            const auto* read = filer.find(name);
            if (!read || !*read)
                break;
            (*read)(reader);
        }
    } catch (const std::runtime_error&) {
        // A damaged PropData keeps what was read before it.
    }
}

// Ordinal kinds go through ordinalValue, which throws on bad text; references are not set here but
// queued with their raw text for FixupReferences; other kinds are ignored.
void TfrxXMLSerializer::applyProperty(TPersistent* obj, const TfrxPropertyInfo& property, QStringView value)
{
    if (property.IsOrdinal()) {
        property.SetOrdinal(*obj, ordinalValue(property, value));
        return;
    }
    switch (property.Kind) {
    case TfrxPropertyKind::Float:
        property.SetFloat(*obj, frxStrToFloat(value));
        break;
    case TfrxPropertyKind::String:
        property.SetString(*obj, xmlValueText(value));
        break;
    case TfrxPropertyKind::Variant:
        property.SetVariant(*obj, QVariant(xmlValueText(value)));
        break;
    case TfrxPropertyKind::Reference:
        m_fixups.push_back({obj, &property, value.toString(), nullptr});
        break;
    default:
        break;
    }
}

namespace {

// The '=' after the attribute name that starts at from (-1: none), and in
// dot the first '.' before it (-1: none), found in one pass eight
// characters at a time.
qsizetype findNameEnd(QStringView text, qsizetype from, qsizetype& dot)
{
    const char16_t* data = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = from;
    dot = -1;
#if defined(__SSE2__) || defined(_M_X64)
    // Each 16-bit compare sets two mask bits per matching character, so a bit index shifted right
    // by one is the character's offset in the block; dots are counted only before the '='.
    // Example: "Font.Size=..." from 0 finds the dot at 4 in the first block and returns the '=' at
    // 9.
    const __m128i equalSigns = _mm_set1_epi16(u'=');
    const __m128i dots = _mm_set1_epi16(u'.');
    for (; i + 8 <= size; i += 8) {
        const __m128i characters = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const unsigned equalMask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(characters, equalSigns)));
        unsigned dotMask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(characters, dots)));
        if (equalMask) {
            const int at = std::countr_zero(equalMask);
            dotMask &= (1u << at) - 1;
            if (dot < 0 && dotMask)
                dot = i + (std::countr_zero(dotMask) >> 1);
            return i + (at >> 1);
        }
        if (dot < 0 && dotMask)
            dot = i + (std::countr_zero(dotMask) >> 1);
    }
#endif
    // The tail shorter than eight characters, or the whole text without SSE2, is scanned one by
    // one.
    for (; i < size; ++i) {
        if (data[i] == u'=')
            return i;
        if (data[i] == u'.' && dot < 0)
            dot = i;
    }
    return -1;
}

} // namespace

// Returns whether the name is known, that is, whether the value was used or dropped on purpose;
// false makes XMLToObj keep the attribute. Example: "Font.Size" looks up Font, follows it to its
// object and resolves Size there. A trailing dot is unknown; a non-object property before a dot,
// or an object property that is empty, counts as known and the value is dropped.
bool TfrxXMLSerializer::applyAttribute(TPersistent* obj, QStringView name, qsizetype dot, QStringView value)
{
    TPersistent* current = obj;
    // Each part before a dot names a nested object (a name that still holds
    // a dot afterwards matches no property).
    while (dot >= 0) {
        if (dot == name.size() - 1)
            return false;
        const TfrxPropertyInfo* property = current->classInfo().FindProperty(name.left(dot));
        if (!leadsToObject(property))
            return property != nullptr;
        TPersistent* next = property->GetObject(*current);
        if (!next)
            return true;
        current = next;
        name = name.sliced(dot + 1);
        dot = findCharacter(name, u'.');
    }
    const TfrxClassInfo& info = current->classInfo();
    const AttributeMeaning meaning = resolveAttribute(current, info, name);
    applyMeaning(current, info, meaning, value);
    return isKnown(meaning);
}

// Follows the cached path of nested properties, checking each object's class against the one the
// entry was built with.
bool TfrxXMLSerializer::applyEntry(TPersistent* obj, AttributeCacheEntry& entry, QStringView name, QStringView value)
{
    TPersistent* current = obj;
    for (int step = 0; step < entry.pathLength; ++step) {
        TPersistent* next = entry.path[step].property->GetObject(*current);
        if (!next)
            return true;
        // A nested object of another class than the one the name was
        // resolved with: its names mean what its own class says.
        if (&next->classInfo() != entry.path[step].info)
            return applyAttribute(obj, name, entry.dot, value);
        current = next;
    }
    const AttributeMeaning& meaning = entry.meaning;
    const bool number = meaning.kind == AttributeKind::Geometry
        || (meaning.kind == AttributeKind::Property && meaning.property->Kind == TfrxPropertyKind::Float);
    const bool ordinal = meaning.kind == AttributeKind::Property && meaning.property->IsOrdinal();
    if (!number && !ordinal) {
        applyMeaning(current, entry.lastInfo(), meaning, value);
        return isKnown(meaning);
    }
    // Numbers and ordinals keep their converted value together with the text it came from, up to
    // kRememberedValueLength characters, so a repeated value is not parsed again; longer text
    // leaves valueLength at -1 and is converted every time.
    if (!entry.holdsValue(value)) {
        // Converted first: a bad value throws and leaves nothing remembered.
        if (number)
            entry.number = frxStrToFloat(value);
        else
            entry.ordinal = ordinalValue(*meaning.property, value);
        const qsizetype size = value.size();
        entry.valueLength = -1;
        if (size <= kRememberedValueLength) {
            copyUnits(entry.value, value.utf16(), size);
            entry.valueLength = size;
        }
    }
    if (number)
        meaning.property->SetFloat(*current, entry.number);
    else
        meaning.property->SetOrdinal(*current, entry.ordinal);
    return true;
}

void TfrxXMLSerializer::applyMeaning(TPersistent* current, const TfrxClassInfo& info, const AttributeMeaning& meaning,
    QStringView value)
{
    switch (meaning.kind) {
    case AttributeKind::Skip:
        return;
    case AttributeKind::Name:
        // When the meaning is flagged as a component's and the object is a report, the name is not
        // applied.
        if (meaning.component && static_cast<TfrxComponent*>(current)->IsReport())
            return;
        [[fallthrough]];
    case AttributeKind::Property:
        applyProperty(current, *meaning.property, value);
        return;
    case AttributeKind::Geometry:
        meaning.property->SetFloat(*current, frxStrToFloat(value));
        return;
    case AttributeKind::ObjectText:
        info.SetObjectText(*current, xmlValueText(value));
        return;
    case AttributeKind::OldObjectText: {
        QString text = xmlValueText(value);
        if (m_oldFormat)
            text = decodeOldFormat(text);
        info.SetObjectText(*current, std::move(text));
        return;
    }
    case AttributeKind::ListText:
        static_cast<TfrxStrings*>(current)->SetText(xmlValueText(value));
        return;
    case AttributeKind::PropData:
        readPropData(current, value.toString());
        return;
    }
}

// Parses name="value" pairs in order; each value lies between the first '"' after the '=' and the
// next '"', and its unescaping is left to the kind of attribute. A missing closing quote takes the
// rest of the text except its last character. A value that throws only adds its message through
// AddError, and the next attribute is still read. A null object reads nothing.
void TfrxXMLSerializer::XMLToObj(const QString& s, TPersistent* Obj)
{
    if (!Obj)
        return;
    if (!m_attributes)
        m_attributes = std::make_unique<AttributeCache>();
    AttributeCache& attributes = *m_attributes;
    const TfrxClassInfo& info = Obj->classInfo();
    const QStringView text(s);
    const char16_t* data = text.utf16();
    const qsizetype length = text.size();
    qsizetype i = 0;
    while (i < length - 1) {
        while (i < length && data[i] == u' ')
            ++i;
        // Elements of a class mostly repeat their attributes in one order:
        // the attributes that followed the last one lately are tried first.
        AttributeCacheEntry* entry = attributes.predicted(info, data, length, i);
        QStringView name;
        qsizetype dot;
        qsizetype open;
        if (entry) {
            name = text.sliced(i, entry->length);
            dot = entry->dot;
            open = i + entry->length + 1;
        } else {
            // Without a prediction the name runs up to the '=', trailing blanks removed; no '=' or
            // an empty name ends the text.
            const qsizetype equals = findNameEnd(text, i, dot);
            if (equals < 0)
                break;
            qsizetype nameEnd = equals;
            while (nameEnd > i && data[nameEnd - 1] == u' ')
                --nameEnd;
            if (nameEnd == i)
                break;
            name = text.sliced(i, nameEnd - i);
            // No dot stands among the blanks after the name.
            if (dot >= 0)
                dot -= i;
            // The quote usually stands right after '='; otherwise the first '"' after it is taken.
            open = equals + 1 < length && data[equals + 1] == u'"' ? equals + 1 : findCharacter(text, u'"', equals);
            if (open < 0)
                break;
            entry = attributes.find(Obj, info, name, dot);
        }
        // Recorded as the last attribute, from which the next one is predicted.
        attributes.setLast(entry);
        const qsizetype close = findCharacter(text, u'"', open + 1);
        QStringView value;
        if (close < 0) {
            value = text.sliced(open + 1, std::max<qsizetype>(0, length - 1 - (open + 1)));
            i = length;
        } else {
            value = text.sliced(open + 1, close - open - 1);
            i = close + 1;
        }
        try {
            const bool known = entry ? applyEntry(Obj, *entry, name, value) : applyAttribute(Obj, name, dot, value);
            // What no property reads goes back into the file as it came.
            if (!known) [[unlikely]]
                if (auto* keeper = keptAttributesOf(Obj))
                    keeper->KeepAttribute({name.toString(), value.toString(), false});
        } catch (const std::runtime_error& error) {
            AddError(QString::fromUtf8(error.what()));
        }
    }
}

// Looks a name up in order: any object of the owner, then a dotted name of at most three parts
// among global components and the components inside them, then the owner's components and those of
// the owner's owner. A dotted name never reaches the last two steps, and an empty name finds
// nothing.
TPersistent* TfrxXMLSerializer::findReference(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    if (m_owner)
        if (TfrxComponent* found = m_owner->FindObject(name))
            return found;
    if (name.contains(QLatin1Char('.'))) {
        const QStringList parts = name.split(QLatin1Char('.'));
        if (parts.size() > 3)
            return nullptr;
        TComponent* found = TfrxGlobalComponents::Find(parts[0]);
        for (qsizetype i = 1; found && i < parts.size(); ++i)
            found = found->FindComponent(parts[i]);
        return found;
    }
    if (!m_owner)
        return nullptr;
    if (TComponent* found = m_owner->FindComponent(name))
        return found;
    return m_owner->Owner() ? m_owner->Owner()->FindComponent(name) : nullptr;
}

void TfrxXMLSerializer::FixupReferences()
{
    // Setters may queue nothing new, but take the list first so that it is empty
    // whatever happens.
    std::vector<TfrxFixupItem> fixups;
    fixups.swap(m_fixups);
    // Each fixup is applied once; a found object whose property has no SetObject is skipped, and a
    // setter that throws only adds its message to Errors.
    for (const TfrxFixupItem& fixup : fixups) {
        TPersistent* found = findReference(fixup.Value);
        if (!found) {
            // A component of the host program (its data sets): the name
            // stays for the save, where the host resolves it.
            if (auto* component = keptAttributesOf(fixup.Obj); component && !fixup.Value.isEmpty())
                component->KeepAttribute({fixup.PropInfo->Name, frxStrToXML(fixup.Value), true});
            continue;
        }
        if (!fixup.PropInfo->SetObject)
            continue;
        try {
            fixup.PropInfo->SetObject(*fixup.Obj, found);
        } catch (const std::runtime_error& error) {
            AddError(QString::fromUtf8(error.what()));
        }
    }
}

void TfrxXMLSerializer::CopyFixupList(std::vector<TfrxFixupItem>& FixList) const
{
    FixList.insert(FixList.end(), m_fixups.begin(), m_fixups.end());
}

// Hands ownership of component to parent and uses the pointer parent gives back; the report, or
// without one the owner, also lists it unless it is that object itself.
TfrxComponent* TfrxXMLSerializer::adopt(TfrxComponent* parent, TfrxComponent* component)
{
    // Children belong to their parent; for name lookups they belong to the report.
    TfrxComponent* obj = parent->AddObject(std::unique_ptr<TfrxComponent>(component));
    TfrxComponent* owner = parent->Report();
    if (!owner)
        owner = m_owner;
    if (owner && owner != obj)
        owner->InsertComponent(obj);
    return obj;
}

namespace {

// The Name attribute as Prop gives it; a name without references (every name
// of a well-formed file) is not copied out of the element's text.
QString nameAttribute(const QString& text)
{
    // Returns the Name attribute of an element's text, or an empty string. The value runs from
    // just after Name=" to the next '"'; a '&' in it means entities, decoded by frxXMLPropAt.
    // Otherwise the result is a raw view of text's characters and must not outlive text.
    static const QString name = QStringLiteral("Name");
    // Files write the name first; elsewhere it is searched for.
    static constexpr char16_t first[] = u"Name=\"";
    constexpr qsizetype firstLength = std::size(first) - 1;
    qsizetype at = text.size() >= firstLength && std::equal(first, first + firstLength, text.utf16()) ? 0 : -1;
    if (at < 0)
        frxFindXMLProps(text, &name, &at, 1);
    if (at < 0)
        return QString();
    // Skips "Name" and the two characters =" after it, so a name at 0 starts at 6.
    const qsizetype start = at + name.size() + 2;
    qsizetype end = start;
    while (end < text.size() && text[end] != u'"' && text[end] != u'&')
        ++end;
    if (end < text.size() && text[end] == u'&')
        return frxXMLPropAt(text, at, name.size());
    return QString::fromRawData(text.constData() + start, end - start);
}

// Element names as text, each made once for a run of elements of one name
// (findClass knows a name again by its storage).
class XMLNameCache
{
public:
    // Bytes are views into the index's storage, so the cache must not outlive it; a slot keeps its
    // QString while the same bytes come again, and a colliding name replaces it.
    const QString& name(QByteArrayView bytes)
    {
        // Elements of one name mostly come in runs.
        if (m_last && m_last->bytes.size() == bytes.size() && sameBytes(m_last->bytes.data(), bytes.data(), bytes.size()))
            return m_last->name;
        quint32 hash = 2166136261u;
        for (const char c : bytes)
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        Slot& slot = m_slots[hash % kSlots];
        if (slot.name.isNull() || slot.bytes != bytes) {
            slot.bytes = bytes;
            // The index holds ASCII names only, which every code page reads alike.
            slot.name = QString::fromLatin1(bytes);
        }
        m_last = &slot;
        return slot.name;
    }

private:
    static constexpr quint32 kSlots = 64;
    struct Slot
    {
        QByteArrayView bytes;
        QString name;
    };
    Slot m_slots[kSlots];
    const Slot* m_last = nullptr;
};

} // namespace

// Knows a name by its storage and length, not its characters, so a name text shared by a run of
// elements costs one registry lookup; a separate text with the same characters is looked up again.
// Returns false for "inherited" in any case, with *info set to none.
bool TfrxXMLSerializer::findClass(const QString& name, const TfrxClassInfo** info)
{
    if (name.constData() != m_lastClassName.constData() || name.size() != m_lastClassName.size()) {
        m_lastInherited = name.compare(QLatin1String("inherited"), Qt::CaseInsensitive) == 0;
        m_lastClass = m_lastInherited ? nullptr : TfrxClassRegistry::instance().FindClass(name);
        m_lastClassName = name;
    }
    *info = m_lastClass;
    return !m_lastInherited;
}

// With no parent the object is root itself. Below it a component the owner already has under the
// element's Name is reused, so an element that only sets an inherited object's attributes creates
// nothing; otherwise a new object of the class is created and adopted. An "inherited" element
// without such a component gives none. m_unknownElement tells callers to keep the element as it
// is.
TfrxComponent* TfrxXMLSerializer::readElement(const QString& name, const QString& text, TfrxComponent* parent,
    TfrxComponent* root, std::vector<TfrxComponent*>& read)
{
    const TfrxClassInfo* info = nullptr;
    const bool inherited = !findClass(name, &info);
    m_unknownElement = false;
    if (!inherited) {
        if (!info) {
            // Child elements that newer versions write for collections are
            // kept and read, not reported as classes.
            if (!parent || (!parent->CollectionElement(name) && !parent->IsKnownKeptElement(name)))
                AddError(kClassNotFound + QLatin1Char(' ') + name);
            m_unknownElement = true;
            return nullptr;
        }
    }
    TfrxComponent* obj = root;
    if (parent) {
        TComponent* existing = m_owner ? m_owner->FindComponent(nameAttribute(text)) : nullptr;
        obj = dynamic_cast<TfrxComponent*>(existing);
        if (!obj) {
            if (inherited)
                return nullptr;
            std::unique_ptr<TPersistent> created = info->Create();
            auto* component = castByClass<TfrxComponent>(created.get());
            if (!component) {
                // Abstract classes and non-report classes cannot stand as elements.
                AddError(kClassNotFound + QLatin1Char(' ') + name);
                m_unknownElement = true;
                return nullptr;
            }
            created.release();
            obj = adopt(parent, component);
        }
    }
    // Objects stay marked loading until finishReading, after every reference is resolved.
    obj->SetIsLoading(true);
    read.push_back(obj);
    XMLToObj(text, obj);
    return obj;
}

// Depth-first: an element that gives no object takes its subtree with it, and when its class was
// unknown a copy of the whole element goes to the parent's kept elements.
void TfrxXMLSerializer::readItem(TfrxXMLItem* item, TfrxComponent* parent, TfrxComponent* root,
    std::vector<TfrxComponent*>& read)
{
    TfrxComponent* obj = readElement(item->Name(), item->Text(), parent, root, read);
    if (!obj) {
        if (m_unknownElement && parent) {
            auto copy = std::make_shared<TfrxXMLItem>();
            copyXMLItem(*item, *copy);
            parent->KeepElement(std::move(copy));
        }
        return;
    }
    for (int i = 0; i < item->Count(); ++i)
        readItem(item->Items(i), obj, root, read);
}

// The lock, when taken, covers the whole read including finishReading. A loaded document supplies
// the old-format flag; an element passed in leaves the flag as it was.
void TfrxXMLSerializer::ReadRootComponent(TfrxComponent* Root, TfrxXMLItem* XMLItem)
{
    if (!m_owner)
        m_owner = Root;
    std::optional<QMutexLocker<QRecursiveMutex>> lock;
    if (m_owner && m_owner->IsThreadSafeLoading())
        lock.emplace(&GlobalLock());
    std::unique_ptr<TfrxXMLDocument> document;
    if (!XMLItem) {
        document = std::make_unique<TfrxXMLDocument>();
        document->LoadFromStream(m_stream);
        m_oldFormat = document->OldVersion();
        XMLItem = document->Root();
    }
    // Every element becomes at most one object: size the lists that collect
    // them once. (Recursive like readItem, so no deeper than it goes.)
    const std::size_t elements = elementCount(XMLItem);
    std::vector<TfrxComponent*> read;
    read.reserve(elements);
    if (m_owner)
        m_owner->ReserveComponents(elements);
    readItem(XMLItem, nullptr, Root, read);
    finishReading(read);
}

void TfrxXMLSerializer::ReadRootComponent(TfrxComponent* Root, const XMLElementIndex& Elements)
{
    if (!m_owner)
        m_owner = Root;
    std::optional<QMutexLocker<QRecursiveMutex>> lock;
    if (m_owner && m_owner->IsThreadSafeLoading())
        lock.emplace(&GlobalLock());
    const std::vector<XMLElementIndex::Element>& elements = Elements.Elements();
    std::vector<TfrxComponent*> read;
    read.reserve(elements.size());
    if (m_owner)
        m_owner->ReserveComponents(elements.size());
    // The object of each open element, by depth; an element that gives no
    // object takes its subtree with it, as readItem does.
    std::vector<TfrxComponent*> open;
    int skipBelow = std::numeric_limits<int>::max();
    XMLNameCache names;
    QString text;
    // The subtree of an element no class reads, built as it comes for its
    // parent to keep: its open elements by depth below it.
    std::vector<TfrxXMLItem*> kept;
    // Elements come in document order with their depths. Example: an unknown element at depth 2
    // sets skipBelow to 2; a child at depth 3 cuts kept to 1 and goes under the kept copy, a
    // grandchild at depth 4 cuts it to 2 and goes under that child, and the next element at depth
    // 2 or less ends the skip.
    for (const XMLElementIndex::Element& element : elements) {
        if (element.depth > skipBelow) {
            if (!kept.empty()) {
                kept.resize(static_cast<std::size_t>(element.depth - skipBelow));
                TfrxXMLItem* child = kept.back()->Add(names.name(element.name));
                child->SetText(decodeAttributeText(element.text.data(), element.text.size()));
                kept.push_back(child);
            }
            continue;
        }
        skipBelow = std::numeric_limits<int>::max();
        kept.clear();
        // Cutting the open list to the element's depth leaves its parent last, or none at depth 0.
        open.resize(static_cast<std::size_t>(element.depth));
        // The decoded text reuses one buffer across elements.
        decodeAttributeText(element.text.data(), element.text.size(), text);
        TfrxComponent* parent = open.empty() ? nullptr : open.back();
        TfrxComponent* obj = readElement(names.name(element.name), text, parent, Root, read);
        if (!obj) {
            skipBelow = element.depth;
            if (m_unknownElement && parent) {
                auto item = std::make_shared<TfrxXMLItem>(names.name(element.name));
                item->SetText(text);
                kept.push_back(item.get());
                parent->KeepElement(std::move(item));
            }
            continue;
        }
        open.push_back(obj);
    }
    finishReading(read);
}

// Each kept element that names one of obj's collections and is not bound yet replaces the
// collection's items with one item per child element, read from the child's attribute text, and is
// then bound to it so it is read once.
void TfrxXMLSerializer::readCollectionElements(TfrxComponent* obj)
{
    const std::vector<TfrxKeptElement>& kept = obj->KeptElements();
    for (size_t i = 0; i < kept.size(); ++i) {
        TfrxCollection* collection = obj->CollectionElement(kept[i].element->Name());
        if (!collection || kept[i].collection)
            continue;
        collection->Clear();
        const TfrxXMLItem& element = *kept[i].element;
        for (int k = 0; k < element.Count(); ++k)
            XMLToObj(element.Items(k)->Text(), collection->Add());
        obj->SetKeptCollection(i, collection);
    }
}

// Order matters: collection elements are read first so references in their items are queued, then
// every fixup is resolved, and only then do objects leave the loading state and get Loaded, the
// report excepted.
void TfrxXMLSerializer::finishReading(const std::vector<TfrxComponent*>& read)
{
    for (TfrxComponent* obj : read)
        if (!obj->KeptElements().empty()) [[unlikely]]
            readCollectionElements(obj);
    FixupReferences();
    for (TfrxComponent* obj : read) {
        obj->SetIsLoading(false);
        if (!obj->IsReport())
            obj->Loaded();
    }
}

// The text before the first blank is the class, the rest the attributes. The owner becomes Root
// when none is set. DontFixup clears every pending fixup, including any queued before this call.
TfrxComponent* TfrxXMLSerializer::ReadComponentStr(TfrxComponent* Root, const QString& s, bool DontFixup)
{
    Q_ASSERT(Root);
    const QString text = s.trimmed();
    if (text.isEmpty())
        return nullptr;
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    const QString className = blank < 0 ? text : text.left(blank);
    const QString attributes = blank < 0 ? QString() : text.mid(blank + 1);
    const TfrxClassInfo* info = TfrxClassRegistry::instance().FindClass(className);
    std::unique_ptr<TPersistent> created = info ? info->Create() : nullptr;
    auto* component = dynamic_cast<TfrxComponent*>(created.get());
    if (!component)
        throw EClassNotFound(QStringLiteral("Class %1 not found").arg(className).toStdString());
    created.release();
    if (!m_owner)
        m_owner = Root;
    TfrxComponent* obj = adopt(Root, component);
    obj->SetIsLoading(true);
    XMLToObj(attributes, obj);
    if (DontFixup)
        m_fixups.clear();
    else
        FixupReferences();
    obj->SetIsLoading(false);
    if (!obj->IsReport())
        obj->Loaded();
    return obj;
}

// The reader lives in its own scope so that its destructor seeks the stream back to just after
// this one element. Children are then dropped, and the object is made from the element's name and
// attribute text alone.
TfrxComponent* TfrxXMLSerializer::ReadComponent(TfrxComponent* Root)
{
    TfrxXMLItem item;
    {
        TfrxXMLReader reader(m_stream);
        reader.ReadRootItem(&item, false);
    }
    item.Clear();
    return ReadComponentStr(Root, item.Name() + QLatin1Char(' ') + item.Text());
}

// The owner defaults to Root; references in s are resolved at once.
void TfrxXMLSerializer::ReadPersistentStr(TfrxComponent* Root, TPersistent* Obj, const QString& s)
{
    if (!m_owner)
        m_owner = Root;
    XMLToObj(s, Obj);
    FixupReferences();
}
