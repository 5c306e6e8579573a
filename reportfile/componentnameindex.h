#pragma once

#include <QStringView>

#include <cstddef>
#include <vector>

class TComponent;

// The components an owner owns, by name ignoring case; several may share a
// name. One flat open-addressed table: a load inserts, looks up and (when the
// report goes) removes every object once, and a node per entry would cost an
// allocation and a cache miss each time. Entries hold the components
// themselves; a component must leave under the name it was entered with.
class ComponentNameIndex
{
public:
    // Room for count entries without growing (a load knows how many objects come).
    void reserve(std::size_t count);
    // Unnamed components are not entered.
    void insert(TComponent* component);
    void remove(TComponent* component);
    // Forgets every entry.
    void clear();
    // The component named name when exactly one is; *several tells whether
    // more than one is (the result is then none).
    TComponent* findSingle(QStringView name, bool* several) const;

private:
    struct Slot
    {
        std::size_t hash = 0;
        TComponent* component = nullptr;
    };
    void rebuild(std::size_t size);

    std::vector<Slot> m_slots;
    std::size_t m_live = 0;
    // Live entries and the marks left by removed ones: probes stop only at
    // never-used slots.
    std::size_t m_used = 0;
};
