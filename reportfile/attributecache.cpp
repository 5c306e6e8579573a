/*
 * Works out what an attribute name of a report element does to an object and keeps the answer per
 * class in a two-way set-associative table. resolveAttribute checks the one-letter geometry and
 * text names and the special names Text and PropData before ordinary properties. resolveEntry
 * walks a dotted name through nested objects and records each step. find hashes class and name to
 * a set, reuses a matching entry or resolves and stores one, then links it as a successor of the
 * entry used last so that predicted() can guess the next attribute.
 */
#include "reportfile/attributecache_p.h"

#include "reportfile/charactersearch.h"
#include "reportfile/classregistry.h"
#include "reportfile/component.h"
#include "reportfile/stringlist.h"
#include "reportfile/xmlserializer_p.h"

#include <algorithm>
#include <cstdint>

bool leadsToObject(const TfrxPropertyInfo* property)
{
    // Object, string-list and reference properties are the only kinds a dotted name may pass
    // through.
    return property
        && (property->Kind == TfrxPropertyKind::Object || property->Kind == TfrxPropertyKind::StringList
            || property->Kind == TfrxPropertyKind::Reference);
}

AttributeMeaning resolveAttribute(TPersistent* object, const TfrxClassInfo& info, QStringView name)
{
    AttributeMeaning meaning;
    // found is filled for every name, so a property without a setter still counts as known to
    // isKnown.
    meaning.found = info.FindProperty(name);
    if (name.size() == 1) {
        const char16_t letter = name[0].unicode();
        // l, t, w and h return here even when the class has no settable float property of that
        // name, and then stay Skip.
        const char16_t* geometry = letter == 'l' ? u"Left" : letter == 't' ? u"Top" : letter == 'w' ? u"Width" : letter == 'h' ? u"Height" : nullptr;
        if (geometry) {
            const TfrxPropertyInfo* property = info.FindProperty(QStringView(geometry));
            if (property && property->Kind == TfrxPropertyKind::Float && property->SetFloat) {
                meaning.kind = AttributeKind::Geometry;
                meaning.property = property;
            }
            return meaning;
        }
        // x and u only mean something on text objects. Other classes get Skip.
        if (letter == 'x' || letter == 'u') {
            if (info.IsTextObject())
                meaning.kind = letter == 'u' ? AttributeKind::OldObjectText : AttributeKind::ObjectText;
            return meaning;
        }
    }
    if (name == QLatin1String("Text")) {
        // On a string list, Text is the list's text, even if the class were also a text object.
        if (castByClass<TfrxStrings>(object)) {
            meaning.kind = AttributeKind::ListText;
            return meaning;
        }
        if (info.IsTextObject()) {
            meaning.kind = AttributeKind::OldObjectText;
            return meaning;
        }
    }
    if (name == QLatin1String("PropData")) {
        meaning.kind = AttributeKind::PropData;
        return meaning;
    }
    if (!meaning.found || !meaning.found->HasSetter())
        return meaning;
    meaning.property = meaning.found;
    meaning.kind = AttributeKind::Property;
    // Name is matched without regard to case, and only once the property has a setter.
    if (name.size() == 4 && name.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0) {
        meaning.kind = AttributeKind::Name;
        meaning.component = castByClass<TfrxComponent>(object) != nullptr;
    }
    return meaning;
}

namespace {

// Fills entry with what name means for object; false where the meaning
// depends on the object at hand.
bool resolveEntry(TPersistent* object, const TfrxClassInfo& info, QStringView name, qsizetype dot,
    AttributeCacheEntry& entry)
{
    entry.info = &info;
    entry.length = name.size();
    // The name is stored with its following '="' so that standsAt matches both in one comparison.
    // find only calls this for names of at most kCachedNameLength units, so the array has room.
    std::copy_n(name.utf16(), name.size(), entry.name);
    entry.name[name.size()] = u'=';
    entry.name[name.size() + 1] = u'"';
    entry.dot = dot;
    entry.pathLength = 0;
    entry.next[0] = entry.next[1] = nullptr;
    TPersistent* current = object;
    const TfrxClassInfo* currentInfo = &info;
    // Each part before a dot names a nested object (a name that still holds
    // a dot afterwards matches no property).
    while (dot >= 0) {
        // A trailing dot ends the walk with meaning left at Skip; that answer does not depend on
        // the object, so it is still cached.
        if (dot == name.size() - 1)
            return true;
        const TfrxPropertyInfo* property = currentInfo->FindProperty(name.left(dot));
        if (!leadsToObject(property))
            return true;
        // Where the way goes on depends on the object at hand: not kept.
        TPersistent* next = property->GetObject(*current);
        // A null nested object, or a path deeper than kCachedPathLength, makes the result
        // object-specific, so it is not cached.
        if (!next || entry.pathLength == kCachedPathLength)
            return false;
        current = next;
        currentInfo = &next->classInfo();
        entry.path[entry.pathLength++] = {property, currentInfo};
        name = name.sliced(dot + 1);
        // For "Font.Name", the walk follows the Font property into its object, and "Name" is then
        // resolved against that object's class with dot -1.
        dot = findCharacter(name, u'.');
    }
    entry.meaning = resolveAttribute(current, *currentInfo, name);
    return true;
}

} // namespace

AttributeCache::AttributeCache() : m_entries(new AttributeCacheEntry[kSize]) {}

AttributeCache::~AttributeCache() = default;

AttributeCacheEntry* AttributeCache::find(TPersistent* object, const TfrxClassInfo& info, QStringView name, qsizetype dot)
{
    AttributeCacheEntry* entry = nullptr;
    if (name.size() <= kCachedNameLength) {
        // A set of two entries per class and name, picked by the length and
        // three letters of the name: the few dozen names of a class rarely meet.
        const std::uint32_t size = static_cast<std::uint32_t>(name.size());
        const char16_t* text = name.utf16();
        // The hash mixes the class address with the name's length and its first, last and middle
        // units.
        std::uint32_t hash = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&info) >> 4) * 0x9E3779B1u;
        hash ^= size * 0x85EBCA77u;
        if (size > 0)
            hash ^= text[0] * 0xC2B2AE3Du ^ text[size - 1] * 0x27D4EB2Fu ^ text[size / 2] * 0x165667B1u;
        hash ^= hash >> 15;
        // Masking with kSize - 2 clears the low bit, so the index is even and both ways of the set
        // stay inside the table: 255 becomes 254, using slots 254 and 255.
        AttributeCacheEntry* set = &m_entries[(hash * 0x2C1B3C6Du >> 16) & (kSize - 2)];
        for (int way = 0; way < 2 && !entry; ++way)
            if (set[way].info == &info && set[way].length == name.size() && sameUnits(set[way].name, text, name.size()))
                entry = &set[way];
        if (!entry) {
            AttributeCacheEntry resolved;
            if (resolveEntry(object, info, name, dot, resolved)) {
                // The entry used last stays first.
                set[1] = set[0];
                set[0] = resolved;
                entry = &set[0];
            }
        }
    }
    // The newest successor goes into next[0] and the older one moves to next[1]. m_last itself
    // changes only through setLast. A name with no entry leaves the links alone.
    if (m_last && entry) {
        m_last->next[1] = m_last->next[0];
        m_last->next[0] = entry;
    }
    return entry;
}
