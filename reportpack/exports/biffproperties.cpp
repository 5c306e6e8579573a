/*
 * Builds the two property set streams of the compound file from BiffDocumentProperties. Each
 * stream is a fixed header, then one section holding the code page property followed by one
 * property per non-empty text, in the order given.
 */
#include "reportpack/exports/biffproperties.h"

#include "reportpack/exports/biffrecords.h"

#include <utility>
#include <vector>

namespace {

constexpr int codePageProperty = 1;
constexpr int VT_I2 = 2;
constexpr int VT_LPSTR = 30;

const unsigned char summaryFormat[16] = {0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10,
                                         0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9};
const unsigned char documentSummaryFormat[16] = {0x02, 0xD5, 0xCD, 0xD5, 0x9C, 0x2E, 0x1B, 0x10,
                                                 0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE};

// A property set stream with one section of the given format.
QByteArray propertySet(const unsigned char (&format)[16], const std::vector<std::pair<int, QString>>& texts)
{
    std::vector<std::pair<int, QByteArray>> values;
    // The code page comes first: type, the 16-bit value and 2 bytes of padding, 8 bytes in all.
    values.push_back({codePageProperty, BiffPayload().add32(VT_I2).add16(1200).add16(0).bytes()});
    for (const auto& [id, text] : texts) {
        if (text.isEmpty())
            continue;
        // Under code page 1200 the length counts bytes, the terminator included.
        BiffPayload value;
        // Example: "Ab" gives the type and the length 6, then 4 bytes of characters and 2 of
        // terminator, 14 bytes padded to 16.
        value.add32(VT_LPSTR).add32(quint32((text.size() + 1) * 2));
        for (const QChar c : text)
            value.add16(c.unicode());
        value.add16(0);
        while (value.size() % 4)
            value.add8(0);
        values.push_back({id, value.bytes()});
    }
    BiffPayload section;
    // Each property has an id and an offset from the section start; with the code page and one
    // 16-byte text the header is 24 bytes, the offsets 24 and 32 and the size 48.
    const int headerSize = 8 + 8 * int(values.size());
    int offset = headerSize;
    int size = headerSize;
    for (const auto& value : values)
        size += int(value.second.size());
    section.add32(quint32(size)).add32(quint32(values.size()));
    for (const auto& [id, bytes] : values) {
        section.add32(quint32(id)).add32(quint32(offset));
        offset += int(bytes.size());
    }
    for (const auto& value : values)
        section.addBytes(value.second);

    BiffPayload stream;
    // 2 + 2 + 4 + 16 + 4 bytes, then the 16-byte format id and its 4-byte offset make 48, so the
    // section starts at byte 48, as the offset says.
    stream.add16(0xFFFE).add16(0).add32(0x00020006).addBytes(QByteArray(16, '\0')).add32(1);
    stream.addBytes(QByteArray(reinterpret_cast<const char*>(format), 16)).add32(48);
    stream.addBytes(section.bytes());
    return stream.bytes();
}

} // namespace

QByteArray summaryInformation(const BiffDocumentProperties& properties)
{
    return propertySet(summaryFormat, {{2, properties.Title},
                                       {3, properties.Subject},
                                       {4, properties.Author},
                                       {5, properties.Keywords},
                                       {6, properties.Comment},
                                       {9, properties.Revision},
                                       {18, properties.AppName}});
}

QByteArray documentSummaryInformation(const BiffDocumentProperties& properties)
{
    return propertySet(documentSummaryFormat, {{2, properties.Category}, {14, properties.Manager}, {15, properties.Company}});
}
