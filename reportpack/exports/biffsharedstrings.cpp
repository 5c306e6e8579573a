/*
 * Keeps distinct cell texts in first-seen order and writes them as the SST record with its
 * CONTINUE records.
 */
#include "reportpack/exports/biffsharedstrings.h"

#include "reportpack/exports/biffrecords.h"

int BiffSharedStrings::add(const QString& text)
{
    // Texts equal after the cut share one index.
    const QString cut = text.left(32767);
    const auto found = m_indices.constFind(cut);
    if (found != m_indices.constEnd())
        return *found;
    const int index = count();
    m_strings.push_back(cut);
    m_indices.insert(cut, index);
    return index;
}

void BiffSharedStrings::write(BiffStream& stream, quint32 total) const
{
    BiffPayload record;
    record.add32(total).add32(quint32(count()));
    int type = biff::SST;
    const auto flush = [&] {
        stream.record(type, record);
        record = BiffPayload();
        type = biff::CONTINUE;
    };
    for (const QString& text : m_strings) {
        // The length and flags stay with the first character.
        if (record.size() + 5 > biff::MaximumBody)
            flush();
        record.add16(int(text.size())).add8(1);
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (record.size() + 2 > biff::MaximumBody) {
                flush();
                // A text cut here goes on after the flags byte.
                record.add8(1);
            }
            record.add16(text.at(i).unicode());
        }
    }
    flush();
}
