#pragma once

// Not API: the serializer's memory of what attribute names mean.

#include "reportfile/unitcompare.h"

#include <QStringView>

#include <cstddef>
#include <memory>

class TPersistent;
class TfrxClassInfo;
class TfrxPropertyInfo;

// What an attribute name does to an object of a class.
enum class AttributeKind : quint8 {
    Skip,          // unknown name, property without setter, path that leads nowhere
    Property,      // a published property with a setter
    Name,          // the Name property, which the report itself ignores
    Geometry,      // l, t, w, h of prepared reports: a float property
    ObjectText,    // x: the text of a text object
    OldObjectText, // u, and Text of a text object: old single-byte files decode it once more
    ListText,      // Text of a string list
    PropData,      // the non-published properties
};

struct AttributeMeaning
{
    AttributeKind kind = AttributeKind::Skip;
    // The published property of the name itself, for the parts of dotted
    // names; none for unknown names.
    const TfrxPropertyInfo* found = nullptr;
    // The property the attribute sets (Property, Name, Geometry).
    const TfrxPropertyInfo* property = nullptr;
    // Objects of the class are report objects (for Name).
    bool component = false;
};

// What the last part of an attribute name (after any dots) does to object,
// an object of class info.
AttributeMeaning resolveAttribute(TPersistent* object, const TfrxClassInfo& info, QStringView name);

// Whether the attribute names something here: a property (settable or not)
// or one of the names the files use besides them. Unknown ones are kept.
inline bool isKnown(const AttributeMeaning& meaning)
{
    return meaning.kind != AttributeKind::Skip || meaning.found;
}

// The part of a dotted name before a dot must name a nested object.
bool leadsToObject(const TfrxPropertyInfo* property);

// Longer names are resolved anew each time; no published name comes close.
constexpr qsizetype kCachedNameLength = 24;
// Dotted names that lead through more nested objects are resolved anew each time.
constexpr int kCachedPathLength = 3;
// Longer numbers and names of members are converted anew each time.
constexpr qsizetype kRememberedValueLength = 12;

// What a whole attribute name, dots included, does to an object of one class.
struct AttributeCacheEntry
{
    const TfrxClassInfo* info = nullptr;
    qsizetype length = -1;
    // The name and the '="' after it.
    char16_t name[kCachedNameLength + 2] = {};
    // The first dot of the name, or -1.
    qsizetype dot = -1;
    // The nested objects the parts before the dots lead through: the
    // property that gives each and the class it had when the name was
    // resolved (an object of another class is resolved anew).
    struct Step
    {
        const TfrxPropertyInfo* property = nullptr;
        const TfrxClassInfo* info = nullptr;
    };
    Step path[kCachedPathLength];
    int pathLength = 0;
    // What the last part does to the last object.
    AttributeMeaning meaning;
    // The number or enumeration member read last, and what it gave:
    // objects of a class share most values (sizes, alignments, frames).
    qsizetype valueLength = -1;
    char16_t value[kRememberedValueLength] = {};
    qint64 ordinal = 0;
    double number = 0;
    // The entries asked for after this one the last two times: elements of
    // a class mostly repeat their attributes in one order, some of them
    // left out where they keep their defaults.
    AttributeCacheEntry* next[2] = {};

    const TfrxClassInfo& lastInfo() const { return pathLength ? *path[pathLength - 1].info : *info; }
    // The name stands at from, followed by '="'.
    bool standsAt(const char16_t* text, qsizetype size, qsizetype from) const
    {
        return from + length + 2 <= size && sameUnits(name, text + from, length + 2);
    }
    // The value is the one remembered.
    bool holdsValue(QStringView text) const
    {
        return text.size() == valueLength && sameUnits(value, text.utf16(), text.size());
    }
};

// The meanings of the attribute names met while reading, per class: elements
// of one class repeat a few dozen names, so most names are resolved by a
// comparison or two instead of a hashed lookup and a chain of special names.
// One per serializer; the entries live as long as the cache.
class AttributeCache
{
public:
    AttributeCache();
    ~AttributeCache();
    AttributeCache(const AttributeCache&) = delete;
    AttributeCache& operator=(const AttributeCache&) = delete;

    // The entry of the name that followed the entry used last, the last
    // times, for objects of info, when that name stands at from in text;
    // none otherwise.
    AttributeCacheEntry* predicted(const TfrxClassInfo& info, const char16_t* text, qsizetype size, qsizetype from) const
    {
        if (!m_last)
            return nullptr;
        for (AttributeCacheEntry* candidate : m_last->next)
            if (candidate && candidate->info == &info && candidate->standsAt(text, size, from))
                return candidate;
        return nullptr;
    }
    // The entry of name (whose first dot is at dot, or -1) for object, an
    // object of info, entered as a successor of the entry used last; none
    // where the meaning cannot be kept (long names, ways through nested
    // objects that depend on the object).
    AttributeCacheEntry* find(TPersistent* object, const TfrxClassInfo& info, QStringView name, qsizetype dot);
    // The entry used last (none after a name that has none).
    void setLast(AttributeCacheEntry* entry) { m_last = entry; }

private:
    static constexpr std::size_t kSize = 256;
    std::unique_ptr<AttributeCacheEntry[]> m_entries;
    AttributeCacheEntry* m_last = nullptr;
};
