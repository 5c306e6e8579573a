#include "reportfile/xmlnames.h"

#include <QHashFunctions>
#include <QMutex>
#include <QMutexLocker>

#include <unordered_set>

namespace {

struct NameHash
{
    std::size_t operator()(const QString& name) const noexcept { return qHash(name); }
};

struct NameTable
{
    QMutex lock;
    // Node-based: a name keeps its address while the table grows.
    std::unordered_set<QString, NameHash> names;
};

// Never destroyed: elements of static objects may outlive any static table.
NameTable& table()
{
    static NameTable* names = new NameTable;
    return *names;
}

// Readers and writers ask for the same few names over and over: the names a
// thread asked for last are answered without the lock.
struct RecentName
{
    const QString* name = nullptr;
};

std::size_t recentSlot(const QString& name)
{
    const qsizetype size = name.size();
    const std::size_t first = size > 0 ? name.front().unicode() : 0;
    const std::size_t last = size > 0 ? name.back().unicode() : 0;
    return (static_cast<std::size_t>(size) * 31 + first * 7 + last) & 63;
}

} // namespace

const QString* frxSharedXMLName(const QString& name)
{
    thread_local RecentName recent[64];
    RecentName& slot = recent[recentSlot(name)];
    if (slot.name && *slot.name == name)
        return slot.name;
    NameTable& names = table();
    QMutexLocker locker(&names.lock);
    auto found = names.names.find(name);
    if (found == names.names.end()) {
        if (names.names.size() >= static_cast<std::size_t>(kMaxSharedXMLNames))
            return nullptr;
        found = names.names.insert(name).first;
    }
    slot.name = &*found;
    return slot.name;
}
