/*
 * Keeps the data sets and fields a scan finds, each name once, with lookups through
 * NamePositionIndex: an open-addressed table of positions into the caller's own list, probed
 * linearly, so that no name is stored twice. Data set names are matched with ASCII-only folding
 * (sameTextAscii and its hash), and field names with case folding for every script (sameText and
 * the case-folded hash). A name's hash and its equality test must come from the same pair, or
 * equal names land in different probe chains. Aliases are a short list that is searched linearly.
 */
#include "datarefs/scanneddatasets.h"

#include "reportfile/casefoldedhash.h"

#include <algorithm>

namespace {

// Ends every entry of fieldListText, the last one included.
constexpr char16_t fieldSeparator = u'\u2605';

char16_t foldAscii(char16_t c)
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
}

// One step of the hash per code unit: the unit is xored in, then multiplied, so the order of units
// changes the result.
std::size_t mix(std::size_t hash, char32_t c)
{
    return (hash ^ c) * 1099511628211u;
}

constexpr std::size_t hashSeed = 14695981039346656037u;

} // namespace

void NamePositionIndex::insert(std::size_t hash, int position)
{
    // m_hashes is indexed by position, so the table can be rebuilt on growth without access to the
    // names.
    if (static_cast<std::size_t>(position) >= m_hashes.size())
        m_hashes.resize(static_cast<std::size_t>(position) + 1);
    m_hashes[static_cast<std::size_t>(position)] = hash;
    ++m_count;
    // At most half full, so that probes stay short.
    if (static_cast<std::size_t>(m_count) * 2 > m_slots.size()) {
        std::vector<int> old = std::move(m_slots);
        // Sizes stay powers of two, so & mask stands in for a modulo. For example, the first
        // insert grows 0 slots to 16, and the ninth (9 * 2 > 16) grows them to 32.
        m_slots.assign(std::max<std::size_t>(16, old.size() * 2), -1);
        const std::size_t mask = m_slots.size() - 1;
        for (const int stored : old) {
            if (stored < 0)
                continue;
            std::size_t slot = m_hashes[static_cast<std::size_t>(stored)] & mask;
            // Linear probing: a slot holding -1 ends a chain, which is why find stops at the first
            // free slot.
            while (m_slots[slot] >= 0)
                slot = (slot + 1) & mask;
            m_slots[slot] = stored;
        }
    }
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = hash & mask;
    while (m_slots[slot] >= 0)
        slot = (slot + 1) & mask;
    m_slots[slot] = position;
}

void NamePositionIndex::clear()
{
    m_slots.clear();
    m_hashes.clear();
    m_count = 0;
}

bool sameTextAscii(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (foldAscii(a[i].unicode()) != foldAscii(b[i].unicode()))
            return false;
    }
    return true;
}

std::size_t sameTextAsciiHash(QStringView name)
{
    std::size_t hash = hashSeed;
    for (const QChar c : name)
        hash = mix(hash, foldAscii(c.unicode()));
    return hash;
}

bool sameText(QStringView a, QStringView b)
{
    // Field names are nearly always ASCII: decide those here, and leave the
    // rest to the full comparison (folding keeps the number of code units).
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        // From the first non-ASCII unit on, Qt's case-insensitive comparison decides the rest; the
        // ASCII prefix before it has already matched.
        if (x >= 0x80 || y >= 0x80)
            return a.sliced(i).compare(b.sliced(i), Qt::CaseInsensitive) == 0;
        // Units that differ only in bit 0x20 are either one letter in two cases or a non-letter
        // pair such as '@' (0x40) and '`' (0x60); the following check keeps only the a-z case.
        if (x != y && (x | 0x20) != (y | 0x20))
            return false;
        if (x != y && !((x | 0x20) >= u'a' && (x | 0x20) <= u'z'))
            return false;
    }
    return true;
}

std::size_t sameTextHash(QStringView name)
{
    // sameText compares as Qt's case-insensitive comparison does, which is
    // what the case-folded hash agrees with.
    return CaseFoldedHash{}(name);
}

ScannedDataSet* ScannedDataSets::find(QStringView name)
{
    // Because of ASCII folding, "Orders" and "ORDERS" find the same data set, while names whose
    // non-ASCII letters differ only in case stay separate data sets.
    const int position = m_nameIndex.find(sameTextAsciiHash(name), [&](int at) {
        return sameTextAscii(m_items[static_cast<std::size_t>(at)].name, name);
    });
    return position >= 0 ? &m_items[static_cast<std::size_t>(position)] : nullptr;
}

const ScannedDataSet* ScannedDataSets::find(QStringView name) const
{
    return const_cast<ScannedDataSets*>(this)->find(name);
}

ScannedDataSet& ScannedDataSets::append(const QString& name)
{
    // The new item's position is its index before emplace_back; no check for an existing name is
    // made here.
    m_nameIndex.insert(sameTextAsciiHash(name), static_cast<int>(m_items.size()));
    return m_items.emplace_back(ScannedDataSet{name, {}, {}});
}

void ScannedDataSets::clear()
{
    m_items.clear();
    m_nameIndex.clear();
    m_aliases.clear();
}

void ScannedDataSets::addAlias(QStringView component, QStringView userName)
{
    // For example, "Form1.frxDBDataset1" is noted as "frxDBDataset1"; a pair with an empty side is
    // dropped.
    const qsizetype dot = component.lastIndexOf(u'.');
    if (dot >= 0)
        component = component.sliced(dot + 1);
    if (component.isEmpty() || userName.isEmpty())
        return;
    // Templates repeat the same pair on every bound object, but hold few pairs.
    for (const auto& [knownComponent, knownUserName] : m_aliases)
        if (sameText(knownComponent, component) && sameText(knownUserName, userName))
            return;
    m_aliases.emplace_back(component.toString(), userName.toString());
}

bool ScannedDataSets::appendField(ScannedDataSet& dataSet, QStringView field)
{
    NamePositionIndex& index = dataSet.fieldIndex;
    // Indexes any fields appended to the list directly since the last call, so the duplicate test
    // sees every field.
    for (int at = index.size(); at < dataSet.fields.size(); ++at)
        index.insert(sameTextHash(dataSet.fields[at]), at);
    const std::size_t hash = sameTextHash(field);
    if (index.find(hash, [&](int at) { return sameText(dataSet.fields[at], field); }) >= 0)
        return false;
    index.insert(hash, static_cast<int>(dataSet.fields.size()));
    dataSet.fields.append(field.toString());
    return true;
}

QString ScannedDataSets::fieldListText() const
{
    QString text;
    // Fields of one data set stay together, e.g. "Orders.Id★Orders.Date★Items.Qty★"; a data set
    // without fields adds nothing.
    for (const ScannedDataSet& item : m_items) {
        for (const QString& field : item.fields) {
            text += item.name;
            text += u'.';
            text += field;
            text += QChar(fieldSeparator);
        }
    }
    return text;
}

QStringList ScannedDataSets::fieldList() const
{
    QStringList list;
    for (const ScannedDataSet& item : m_items) {
        for (const QString& field : item.fields)
            list.append(item.name + u'.' + field);
    }
    return list;
}
