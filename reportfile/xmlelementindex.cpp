#include "reportfile/xmlelementindex.h"

#include "reportfile/ansicodepage.h"
#include "reportfile/xmlreader.h"
#include "reportfile/xmltagscanner.h"

#include <algorithm>
#include <cstring>

namespace {

// Whether two names are the same ignoring the case of ASCII letters, as the
// reader compares an end tag with its element's name (names beyond ASCII
// are compared after decoding, which bytes cannot stand for).
bool sameAsciiNoCase(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; };
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// Whether an element's attribute text holds the marker " ld=\"0\"" by
// which the reader parks an element (it searches the decoded text without
// regard to case; the marker's characters are all ASCII, so they stand
// alike in the bytes).
bool holdsParkingMarker(QByteArrayView text)
{
    static constexpr char marker[] = " ld=\"0\"";
    constexpr qsizetype length = sizeof(marker) - 1;
    const char* data = text.data();
    for (qsizetype from = 0; from < text.size();) {
        const void* found = std::memchr(data + from, '=', static_cast<size_t>(text.size() - from));
        if (!found)
            return false;
        const qsizetype equal = static_cast<const char*>(found) - data;
        if (equal >= 3 && equal + 3 < text.size() && sameAsciiNoCase(text.sliced(equal - 3, length), marker))
            return true;
        from = equal + 1;
    }
    return false;
}

bool oldFormatHeader(const XMLTag& header)
{
    const QByteArrayView text(header.data + header.textStart, header.size - header.textStart);
    const qsizetype at = text.indexOf("version=");
    // The three characters after version=" (fewer at the end).
    if (at < 0 || at + 9 > text.size())
        return false;
    const QByteArrayView version = text.sliced(at + 9).first(std::min<qsizetype>(3, text.size() - at - 9));
    return version == "1.0" && text.indexOf("standalone=") < 0;
}

} // namespace

bool XMLElementIndex::Read(QByteArrayView bytes)
{
    m_elements.clear();
    if (read(bytes))
        return true;
    m_elements.clear();
    m_consumed = 0;
    return false;
}

bool XMLElementIndex::read(QByteArrayView bytes)
{
    XMLTagScanner tags(bytes);
    XMLTag tag;
    if (!tags.next(tag) || tag.nameLength < 4 || std::memcmp(tag.data, "?xml", 4) != 0)
        return false;
    m_oldFormat = oldFormatHeader(tag);
    // The names of the open elements; the reader reads one child list per
    // level, each ended by an end tag, an empty tag or the end of the bytes.
    std::vector<QByteArrayView> open;
    for (;;) {
        if (open.size() > static_cast<size_t>(TfrxXMLReader::MaxDepth))
            return false;
        if (!tags.next(tag))
            return false;
        const QByteArrayView name = tag.name();
        if (!isAscii(name.data(), name.size()))
            return false;
        if (name.isEmpty() || name[0] == '/') {
            if (open.empty())
                return false;
            if (!name.isEmpty() && !sameAsciiNoCase(name.sliced(1), open.back()))
                return false;
            open.pop_back();
            if (open.empty())
                break;
            continue;
        }
        bool empty = false;
        QByteArrayView elementName = name;
        if (elementName.back() == '/') {
            elementName.chop(1);
            empty = true;
        }
        QByteArrayView text(tag.data + tag.textStart, tag.size - tag.textStart);
        if (!text.isEmpty() && !empty && text.back() == '/') {
            text.chop(1);
            empty = true;
        }
        m_elements.push_back({elementName, text, static_cast<int>(open.size())});
        if (empty) {
            if (open.empty())
                break;
            continue;
        }
        if (holdsParkingMarker(text))
            return false;
        open.push_back(elementName);
    }
    m_consumed = tags.position();
    return true;
}
