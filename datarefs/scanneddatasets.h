#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// Open hashing of positions into a list of names, for lookups that would
// otherwise compare a name with every entry. It holds no names itself: the
// caller's list does, and the caller's equality decides among equal hashes.
class NamePositionIndex
{
public:
    // The position of the first entry for which equal(position) holds among
    // those stored under hash, or -1.
    template <class Equal>
    int find(std::size_t hash, Equal equal) const
    {
        if (m_slots.empty())
            return -1;
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const int stored = m_slots[slot];
            if (stored < 0)
                return -1;
            if (equal(stored))
                return stored;
        }
    }
    void insert(std::size_t hash, int position);
    int size() const { return m_count; }
    void clear();

private:
    std::vector<int> m_slots; // -1: free; a power of two in size
    int m_count = 0;
    std::vector<std::size_t> m_hashes; // by position, for growing
};

// One data set a template refers to: its name as first met and its fields in
// the order first met, each once.
struct ScannedDataSet {
    QString name;
    QStringList fields;
    // Fields of the list indexed so far (entries appended to fields directly
    // are indexed on the next appendField).
    NamePositionIndex fieldIndex;
};

// The data sets a scan collects, in the order the scan met them. It stands
// where the report pack's data-set collection of fake TfrxUserDataSet objects
// goes; each entry becomes one fake data set (ten records, every field the
// same fixed text).
class ScannedDataSets
{
public:
    // The data set whose name equals name without regard to ASCII letter
    // case (other letters must match exactly), or null.
    ScannedDataSet* find(QStringView name);
    const ScannedDataSet* find(QStringView name) const;
    // Appends a data set without fields; the caller has checked find().
    ScannedDataSet& append(const QString& name);
    // Appends field to dataSet unless it has a field of that name without
    // regard to case (all scripts' letters); true when appended.
    static bool appendField(ScannedDataSet& dataSet, QStringView field);

    const std::vector<ScannedDataSet>& items() const { return m_items; }
    bool isEmpty() const { return m_items.empty(); }
    void clear();

    // Whether the scan also notes the pairs of names that one data set goes
    // by (off by default: the field lists have no use for them). Kept by clear().
    void setCollectAliases(bool collect) { m_collectAliases = collect; }
    bool collectsAliases() const { return m_collectAliases; }
    // Notes that the component named component (a global "Form.Name" is cut
    // to its last part) has the user name userName; each pair once.
    void addAlias(QStringView component, QStringView userName);
    // The pairs noted, in the order first met: component name, user name.
    const std::vector<std::pair<QString, QString>>& aliases() const { return m_aliases; }

    // "Name.Field★" for every field of every data set, in order; each entry,
    // the last one included, ends with U+2605.
    QString fieldListText() const;
    // "Name.Field" entries, one per field, in the same order.
    QStringList fieldList() const;

private:
    std::vector<ScannedDataSet> m_items;
    NamePositionIndex m_nameIndex;
    bool m_collectAliases = false;
    std::vector<std::pair<QString, QString>> m_aliases;
};

// Equality of two names without regard to the case of ASCII letters A-Z;
// every other character must be equal.
bool sameTextAscii(QStringView a, QStringView b);
// Equality without regard to case for the letters of every script.
bool sameText(QStringView a, QStringView b);
// Hashes under which names equal by sameTextAscii, or by sameText, meet.
std::size_t sameTextAsciiHash(QStringView name);
std::size_t sameTextHash(QStringView name);
