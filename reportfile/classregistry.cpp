/*
 * Holds the type information used to read report files: enumeration members by name, properties
 * per class by name ignoring case, and the process-wide registry of classes. When a class is
 * registered, finish merges its properties with its base's and builds an open-addressing table
 * that FindProperty probes. FindClass first runs the link functions once, then looks up a
 * lower-cased key under the registry's mutex.
 */
#include "reportfile/classregistry.h"

#include "reportfile/fileonlyclasses_p.h"

#include <QMutex>
#include <QMutexLocker>

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

// m_asciiNames is cleared as soon as any member holds a character at or above 0x80, which decides
// whether IndexOf may fold case itself.
TfrxEnumInfo::TfrxEnumInfo(QString typeName, QStringList names)
    : m_typeName(std::move(typeName)), m_names(std::move(names))
{
    for (const QString& member : m_names)
        for (const QChar c : member)
            m_asciiNames = m_asciiNames && c.unicode() < 0x80;
}

namespace {

char16_t lowerAscii(char16_t c)
{
    // Only A..Z change: 'Q' (0x51) becomes 'q' (0x71); every other character stays as it is.
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

// Whether an ASCII name equals an ASCII enumeration member ignoring case.
bool sameAsciiMember(const char16_t* name, qsizetype size, const QString& member)
{
    // A different length can never match, so this test comes before any character is compared.
    if (member.size() != size)
        return false;
    const char16_t* text = reinterpret_cast<const char16_t*>(member.constData());
    for (qsizetype k = 0; k < size; ++k)
        if (lowerAscii(name[k]) != lowerAscii(text[k]))
            return false;
    return true;
}

} // namespace

// Returns the first member in declaration order that matches, or -1. For frxBooleanEnum and
// "true", the exact pass fails against "True"; in the ASCII pass "False" has the wrong length and
// "True" matches, giving 1.
int TfrxEnumInfo::IndexOf(QStringView name) const
{
    // Files write members as declared: the same characters first.
    const char16_t* text = name.utf16();
    for (int i = 0; i < m_names.size(); ++i) {
        const QString& member = m_names[i];
        if (member.size() == name.size()
            && std::memcmp(member.constData(), text, static_cast<size_t>(name.size()) * sizeof(char16_t)) == 0)
            return i;
    }
    // An ASCII name against ASCII members: ignoring case is folding A..Z,
    // without a library call per member.
    bool ascii = m_asciiNames;
    // A single non-ASCII character in the name sends every comparison to QString's
    // case-insensitive compare.
    for (qsizetype k = 0; ascii && k < name.size(); ++k)
        ascii = text[k] < 0x80;
    for (int i = 0; i < m_names.size(); ++i) {
        if (ascii ? sameAsciiMember(text, name.size(), m_names[i]) : name.compare(m_names[i], Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Member indices give False = 0 and True = 1.
const TfrxEnumInfo& frxBooleanEnum()
{
    static const TfrxEnumInfo info(QStringLiteral("Boolean"), {QStringLiteral("False"), QStringLiteral("True")});
    return info;
}

// Ordinal kinds (the default branch) share SetOrdinal. String lists, objects and methods never
// report a setter, whatever is stored.
bool TfrxPropertyInfo::HasSetter() const
{
    switch (Kind) {
    case TfrxPropertyKind::Float:
        return static_cast<bool>(SetFloat);
    case TfrxPropertyKind::String:
        return static_cast<bool>(SetString);
    case TfrxPropertyKind::Variant:
        return static_cast<bool>(SetVariant);
    case TfrxPropertyKind::Reference:
        return static_cast<bool>(SetObject);
    case TfrxPropertyKind::StringList:
    case TfrxPropertyKind::Object:
    case TfrxPropertyKind::Method:
        return false;
    default:
        return static_cast<bool>(SetOrdinal);
    }
}

// Walks the base chain starting at this class, so a class also inherits from itself.
bool TfrxClassInfo::InheritsFrom(const TfrxClassInfo& other) const
{
    for (const TfrxClassInfo* info = this; info; info = info->m_base)
        if (info == &other)
            return true;
    return false;
}

namespace {

// Lower case as FindProperty has always matched names: ASCII inline, any other
// character by its own simple mapping.
char16_t lowerPropertyChar(char16_t c)
{
    // Unlike the enumeration lookup, this also maps non-ASCII characters, using QChar's
    // single-character lower case.
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    return QChar(c).toLower().unicode();
}

quint32 propertyNameHash(QStringView name)
{
    // 32-bit FNV-1a over the lower-cased characters, so names differing only in case hash alike.
    quint32 hash = 2166136261u;
    for (const QChar c : name)
        hash = (hash ^ lowerPropertyChar(c.unicode())) * 16777619u;
    return hash;
}

bool samePropertyName(QStringView name, QStringView declared)
{
    if (name.size() != declared.size())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i)
        if (lowerPropertyChar(name[i].unicode()) != lowerPropertyChar(declared[i].unicode()))
            return false;
    return true;
}

} // namespace

// Probes linearly from the hash until it reaches an empty slot. Because finish keeps the table at
// most half full, every probe for an unknown name ends.
const TfrxPropertyInfo* TfrxClassInfo::FindProperty(QStringView name) const
{
    // m_slots is empty only before finish has run, since finish always allocates at least eight
    // slots.
    if (m_slots.empty())
        return nullptr;
    const quint32 hash = propertyNameHash(name);
    // The slot count is a power of two, so masking is the modulo.
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const PropertySlot& slot = m_slots[i];
        // Names are compared only when the stored hash agrees, which skips most colliding slots.
        if (slot.property < 0)
            return nullptr;
        const TfrxPropertyInfo* property = m_properties[static_cast<size_t>(slot.property)];
        if (slot.hash == hash && samePropertyName(name, property->Name))
            return property;
    }
}

// Takes the base's properties and index first, so this relies on the base having been finished
// already.
void TfrxClassInfo::finish()
{
    if (m_base)
        m_properties = m_base->m_properties;
    m_index = m_base ? m_base->m_index : QHash<QString, int>();
    for (const TfrxPropertyInfo& property : m_own) {
        const QString key = property.Name.toLower();
        const auto it = m_index.constFind(key);
        // A republished property keeps its base position. For example, with three base properties,
        // a republished "Visible" replaces its entry in place, while a new property becomes index
        // 3.
        if (it != m_index.constEnd()) {
            // Republished: the new declaration takes the place of the first one.
            m_properties[static_cast<size_t>(*it)] = &property;
        } else {
            m_index.insert(key, static_cast<int>(m_properties.size()));
            m_properties.push_back(&property);
        }
    }
    // At most half full, so that probes stay short and always end at an empty slot.
    size_t size = 8;
    while (size < m_properties.size() * 2)
        size *= 2;
    m_slots.assign(size, PropertySlot());
    // Each distinct name is placed once, through the index, so a replaced property occupies one
    // slot only.
    for (auto it = m_index.constBegin(); it != m_index.constEnd(); ++it) {
        const quint32 hash = propertyNameHash(it.key());
        size_t i = hash & (size - 1);
        while (m_slots[i].property >= 0)
            i = (i + 1) & (size - 1);
        m_slots[i] = PropertySlot{hash, it.value()};
    }
}

// The mutex guards both the owned classes and the name map.
struct TfrxClassRegistry::Private
{
    mutable QMutex mutex;
    // Infos are owned through unique_ptr, so the references Register returns stay valid as the
    // vector grows.
    std::vector<std::unique_ptr<TfrxClassInfo>> classes;
    // Keyed by the lower-cased class name in UTF-8, so that an ASCII name (every
    // element of a report) is looked up from a lower-cased copy on the stack.
    struct NameHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>()(name); }
    };
    // The transparent hash and std::equal_to<> let FindClass look up a string_view without
    // building a std::string.
    std::unordered_map<std::string, const TfrxClassInfo*, NameHash, std::equal_to<>> byName;
};

TfrxClassRegistry::TfrxClassRegistry() : d(std::make_unique<Private>()) {}

TfrxClassRegistry& TfrxClassRegistry::instance()
{
    static TfrxClassRegistry registry;
    return registry;
}

const TfrxClassInfo& TfrxClassRegistry::Register(std::unique_ptr<TfrxClassInfo> info)
{
    // finish runs outside the lock and before the info is visible to lookups.
    info->finish();
    QMutexLocker lock(&d->mutex);
    const TfrxClassInfo* entry = info.get();
    // A second class with the same name, ignoring case, takes over the lookup. The earlier one
    // stays owned, so references to it remain valid.
    d->byName.insert_or_assign(info->ClassName().toLower().toStdString(), entry);
    d->classes.push_back(std::move(info));
    return *entry;
}

const TfrxClassInfo* TfrxClassRegistry::FindClass(QStringView name) const
{
    // The static initializer runs the link functions once, before the first lookup.
    [[maybe_unused]] static const bool linked = (linkDialogControls(), linkDatabaseKits(), linkBarcode2D(), linkRichView(), true);
    char buffer[64];
    std::string slowKey;
    std::string_view key;
    // Names longer than the 64-byte buffer, or with any non-ASCII character, take the slow path.
    // For example, "TfrxMasterData" becomes "tfrxmasterdata" in the buffer.
    bool ascii = name.size() <= qsizetype(sizeof buffer);
    for (qsizetype i = 0; ascii && i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        ascii = c < 0x80;
        buffer[i] = static_cast<char>(c >= u'A' && c <= u'Z' ? c + 32 : c);
    }
    if (ascii) {
        key = std::string_view(buffer, static_cast<size_t>(name.size()));
    } else {
        // Uses the same toLower as Register, so a non-ASCII name meets the key it was stored
        // under.
        slowKey = name.toString().toLower().toStdString();
        key = slowKey;
    }
    QMutexLocker lock(&d->mutex);
    const auto it = d->byName.find(key);
    return it == d->byName.end() ? nullptr : it->second;
}
