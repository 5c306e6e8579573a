/*
 * Keeps an owner's components in one open-addressed table with linear probing, keyed by the
 * case-folded hash of each name. Table sizes are powers of two, so a slot is hash & (size - 1). A
 * removal leaves a mark rather than an empty slot, so probes for later entries still run past it;
 * only a rebuild drops the marks. insert keeps the table at most half full, marks included, so
 * every probe loop is sure to reach an empty slot and stop.
 */
#include "reportfile/componentnameindex.h"

#include "reportfile/casefoldedhash.h"
#include "reportfile/component.h"

#include <cstdint>

namespace {

// Marks a slot whose entry was removed.
TComponent* removedMark()
{
    // Address 1 is never a real component, and because it is non-null it keeps probes going past
    // the slot.
    return reinterpret_cast<TComponent*>(std::uintptr_t(1));
}

} // namespace

void ComponentNameIndex::reserve(std::size_t count)
{
    // Growing frees the old table; big frees make the C library sweep all its
    // small free blocks, so a table sized once beats one grown many times.
    if ((m_used + count) * 2 <= m_slots.size())
        return;
    // For reserve(100) on an empty table, 16, 32, 64 and 128 are all below 202, so the table gets
    // 256 slots.
    std::size_t size = 16;
    while (size < (m_live + count) * 2 + 2)
        size *= 2;
    rebuild(size);
}

void ComponentNameIndex::rebuild(std::size_t size)
{
    // A new empty table is built and swapped in, which leaves the previous slots in old to be
    // entered again.
    std::vector<Slot> old(size);
    old.swap(m_slots);
    const std::size_t mask = size - 1;
    for (const Slot& slot : old) {
        if (!slot.component || slot.component == removedMark())
            continue;
        std::size_t i = slot.hash & mask;
        while (m_slots[i].component)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
    // Marks are not copied, so the used count falls back to the live entries.
    m_used = m_live;
}

void ComponentNameIndex::clear()
{
    m_slots = std::vector<Slot>();
    m_live = 0;
    m_used = 0;
}

void ComponentNameIndex::insert(TComponent* component)
{
    if (component->Name().isEmpty())
        return;
    // At most half full, counting removal marks, so probes stay short.
    if ((m_used + 1) * 2 > m_slots.size()) {
        std::size_t size = 16;
        while (size < (m_live + 1) * 4)
            size *= 2;
        rebuild(size);
    }
    const std::size_t hash = CaseFoldedHash()(component->Name());
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = hash & mask;
    while (m_slots[i].component && m_slots[i].component != removedMark())
        i = (i + 1) & mask;
    // A reused removal mark is already counted in m_used; only a slot that was never used adds to
    // it.
    if (!m_slots[i].component)
        ++m_used;
    m_slots[i] = Slot{hash, component};
    ++m_live;
}

void ComponentNameIndex::remove(TComponent* component)
{
    if (component->Name().isEmpty() || m_slots.empty())
        return;
    const std::size_t hash = CaseFoldedHash()(component->Name());
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = hash & mask; m_slots[i].component; i = (i + 1) & mask) {
        if (m_slots[i].component == component) {
            m_slots[i].component = removedMark();
            --m_live;
            return;
        }
    }
}

TComponent* ComponentNameIndex::findSingle(QStringView name, bool* several) const
{
    *several = false;
    if (name.isEmpty() || m_slots.empty())
        return nullptr;
    const std::size_t hash = CaseFoldedHash()(name);
    const std::size_t mask = m_slots.size() - 1;
    TComponent* found = nullptr;
    for (std::size_t i = hash & mask; m_slots[i].component; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        // The stored hash is checked first, so most unrelated entries are skipped without
        // comparing names.
        if (slot.hash != hash || slot.component == removedMark() || !CaseFoldedEqual()(name, slot.component->Name()))
            continue;
        // The probe runs on to the end of the cluster so that a second component with the same
        // name is noticed.
        if (found) {
            *several = true;
            return nullptr;
        }
        found = slot.component;
    }
    return found;
}
