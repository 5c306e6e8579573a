#pragma once

// Not API: what the serializer's writer, reader and attribute cache share.

#include "reportfile/collection.h"
#include "reportfile/component.h"
#include "reportfile/persistent.h"

#include <cstdint>

// dynamic_cast<T*> with its answer kept per registered class: a load asks it
// of every element and attribute, and across the library's boundary each
// cast compares type names. Objects of one registry class are all of one
// family of C++ classes, so the answer of the first object holds for all.
template <class T>
T* castByClass(TPersistent* object)
{
    struct Entry
    {
        const TfrxClassInfo* info = nullptr;
        bool is = false;
    };
    thread_local Entry cache[64];
    if (!object)
        return nullptr;
    const TfrxClassInfo* info = &object->classInfo();
    Entry& entry = cache[(reinterpret_cast<std::uintptr_t>(info) >> 4) & 63];
    if (entry.info != info) [[unlikely]]
        entry = Entry{info, dynamic_cast<T*>(object) != nullptr};
    return entry.is ? static_cast<T*>(object) : nullptr;
}

// The attributes object keeps unread, where its class keeps any.
inline TfrxKeptAttributes* keptAttributesOf(TPersistent* object)
{
    if (auto* component = castByClass<TfrxComponent>(object))
        return component;
    return castByClass<TfrxCollectionItem>(object);
}
