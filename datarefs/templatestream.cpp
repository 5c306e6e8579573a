#include "datarefs/templatestream.h"

#include "datarefs/datareferencescanner.h"
#include "datarefs/elementscan_p.h"
#include "reportfile/ansicodepage.h"
#include "reportfile/bytemasks.h"
#include "reportfile/xmlelementindex.h"
#include "reportfile/xmltext.h"
#include "reportpack/script/scriptlanguage.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>


// The elements are found as the document reader finds them (XMLElementIndex);
// the rules below mirror TfrxXMLItem: where an attribute name may stand and
// how its value is decoded.
// The attribute text is not decoded as a whole; that is the same only while
// every ASCII byte stays the same character at the same place and no other
// byte becomes one, which the checks that raise Undecided make sure of.

namespace {

// Thrown where this reader cannot vouch for the document reader's result.
struct Undecided {};

unsigned char asciiLower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// Attribute names looked up together, as TfrxXMLItem::FindProps does.
struct AttributeNames {
    const QString* names;
    int count;
    // Bytes that may start one of the names: both cases of each first letter;
    // bytes above ASCII when a name starts with a letter that one of them
    // folds to (s: U+017F, k: U+212A).
    std::array<bool, 256> firsts{};

    AttributeNames(const QString* nameList, int nameCount) : names(nameList), count(nameCount)
    {
        for (int k = 0; k < count; ++k) {
            const unsigned char first = asciiLower(static_cast<unsigned char>(names[k][0].unicode()));
            firsts[first] = true;
            if (first >= 'a' && first <= 'z')
                firsts[first - ('a' - 'A')] = true;
            if (first == 's' || first == 'k') {
                for (int b = 0x80; b < 0x100; ++b)
                    firsts[static_cast<std::size_t>(b)] = true;
            }
        }
    }
};

// Whether the attribute name stands at data, compared as Qt folds case.
bool nameAt(const char* data, const QString& name)
{
    for (qsizetype i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        const auto n = static_cast<unsigned char>(asciiLower(static_cast<unsigned char>(name[i].unicode())));
        if (c < 0x80) {
            if (asciiLower(c) != n)
                return false;
            continue;
        }
        // Two characters beyond ASCII fold to ASCII letters: U+017F to s and
        // U+212A to k.
        if ((n == 's' && c == 0xC5 && static_cast<unsigned char>(data[i + 1]) == 0xBF)
            || (n == 'k' && c == 0xE2 && static_cast<unsigned char>(data[i + 1]) == 0x84
                && static_cast<unsigned char>(data[i + 2]) == 0xAA)) [[unlikely]]
            throw Undecided();
        return false;
    }
    return true;
}

// Where each name stands in the attribute text (-1: absent): the first
// place at the start or after a blank where it is followed by ="
void findAttributes(QByteArrayView text, const AttributeNames& lookup, qsizetype* at)
{
    int missing = lookup.count;
    for (int k = 0; k < lookup.count; ++k)
        at[k] = -1;
    const char* data = text.data();
    const qsizetype size = text.size();
    const auto tryPlace = [&](qsizetype position) {
        if (position >= size || !lookup.firsts[static_cast<unsigned char>(data[position])])
            return;
        for (int k = 0; k < lookup.count; ++k) {
            const qsizetype length = lookup.names[k].size();
            if (at[k] >= 0 || position + length + 1 >= size)
                continue;
            if (nameAt(data + position, lookup.names[k]) && data[position + length] == '='
                && data[position + length + 1] == '"') {
                at[k] = position;
                --missing;
            }
        }
    };
    tryPlace(0);
    const ByteMasks bytes(data, size);
    for (qsizetype offset = 0; offset < size && missing > 0; offset += 16) {
        quint32 blanks = bytes.mask(offset, ' ');
        while (blanks && missing > 0) {
            tryPlace(offset + std::countr_zero(blanks) + 1);
            blanks &= blanks - 1;
        }
    }
}

// What decodeValue gives besides a length.
enum : qsizetype {
    NotUtf8 = -1,
    // A character reference of another form than those decoded here.
    OtherReference = -2,
};

// Decodes the character reference at data[i] (an '&' that is not the last
// byte) into out when it is a decimal one of at most nine digits or one of
// the four entities, as frxXMLToStr decodes it: the byte after it, or -1.
qsizetype decodeReference(const unsigned char* data, qsizetype size, qsizetype i, char16_t& out)
{
    if (data[i + 1] == '#') {
        qsizetype end = i + 2;
        quint32 code = 0;
        while (end < size && end - (i + 2) < 9 && data[end] >= '0' && data[end] <= '9')
            code = code * 10 + (data[end++] - '0');
        if (end == i + 2 || end >= size || data[end] != ';')
            return -1;
        out = static_cast<char16_t>(code & 0xFFFF);
        return end + 1;
    }
    static const struct {
        const char* name;
        qsizetype length;
        char16_t character;
    } entities[] = {{"quot;", 5, u'"'}, {"amp;", 4, u'&'}, {"lt;", 3, u'<'}, {"gt;", 3, u'>'}};
    for (const auto& entity : entities) {
        if (i + 1 + entity.length <= size && std::memcmp(data + i + 1, entity.name, static_cast<size_t>(entity.length)) == 0) {
            out = entity.character;
            return i + 1 + entity.length;
        }
    }
    return -1;
}

// Decodes well-formed UTF-8 (as isValidUtf8 judges it: no overlong forms, no
// surrogates, nothing above U+10FFFF) into out, which has room for one unit
// per byte, as Qt decodes it, and with references the character references
// as frxXMLToStr decodes them in the decoded text (their characters are all
// ASCII, so they stand alike in both). The number of units written, NotUtf8
// or OtherReference. One pass instead of a check, a decoding and a search.
qsizetype decodeValue(QByteArrayView bytes, char16_t* out, bool references)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype written = 0;
    qsizetype i = 0;
    while (i < size) {
        if (i + 8 <= size) {
            quint64 word;
            std::memcpy(&word, p + i, 8);
            // No byte above ASCII and (when references count) no '&'.
            const quint64 ampersands = word ^ 0x2626262626262626ULL;
            const quint64 hasAmpersand = (ampersands - 0x0101010101010101ULL) & ~ampersands & 0x8080808080808080ULL;
            if (!(word & 0x8080808080808080ULL) && !(references && hasAmpersand)) {
                for (int k = 0; k < 8; ++k)
                    out[written + k] = p[i + k];
                written += 8;
                i += 8;
                continue;
            }
        }
        const unsigned char c = p[i];
        if (c < 0x80) {
            // The last character is never taken as the start of a reference.
            if (c == '&' && references && i + 1 < size) {
                i = decodeReference(p, size, i, out[written++]);
                if (i < 0)
                    return OtherReference;
                continue;
            }
            out[written++] = c;
            ++i;
            continue;
        }
        const int length = appendUtf8Sequence(p, size, i, out, written);
        if (length == 0)
            return NotUtf8;
        i += length;
    }
    return written;
}

// The bytes of a value as text in buffer; Undecided when they are not UTF-8
// (a value in another code page is decoded as such).
void valueCharacters(QByteArrayView bytes, QString& buffer)
{
    buffer.resize(bytes.size());
    qsizetype written = decodeValue(bytes, reinterpret_cast<char16_t*>(buffer.data()), true);
    if (written == OtherReference) [[unlikely]] {
        written = decodeValue(bytes, reinterpret_cast<char16_t*>(buffer.data()), false);
        if (written >= 0) {
            buffer.truncate(written);
            buffer = frxXMLToStr(buffer);
            return;
        }
    }
    if (written < 0) [[unlikely]]
        throw Undecided();
    buffer.truncate(written);
}

// The value of the attribute whose name of nameLength characters stands at
// position, decoded as TfrxXMLItem::PropAt decodes it, in buffer (kept from
// element to element so that it seldom grows).
QStringView attributeValue(QByteArrayView text, qsizetype position, qsizetype nameLength, QString& buffer)
{
    if (position < 0)
        return QStringView();
    const qsizetype start = position + nameLength + 2;
    const char* data = text.data();
    const void* quote = std::memchr(data + start, '"', static_cast<size_t>(text.size() - start));
    const qsizetype end = quote ? static_cast<const char*>(quote) - data : text.size();
    const QByteArrayView bytes = text.sliced(start, end - start);
    // A byte order mark is dropped at the start of a text that is decoded on
    // its own but kept inside one.
    if (bytes.startsWith("\xEF\xBB\xBF")) [[unlikely]]
        throw Undecided();
    valueCharacters(bytes, buffer);
    return buffer;
}

// An element below the root as the element step reads it.
// Its values are views into buffers of the reader, one per attribute, valid
// until the next element.
class StreamElement
{
public:
    StreamElement(QByteArrayView name, QByteArrayView text, const AttributeNames& lookup, QString* buffers)
        : m_name(name), m_text(text), m_buffers(buffers)
    {
        findAttributes(text, lookup, m_at);
    }
    bool isNamed(QLatin1String name) const { return m_name == QByteArrayView(name.data(), name.size()); }
    QStringView value(ScannedAttribute attribute) const
    {
        const int k = static_cast<int>(attribute);
        return attributeValue(m_text, m_at[k], scannedAttributeNames()[k].size(), m_buffers[k]);
    }

private:
    QByteArrayView m_name;
    QByteArrayView m_text;
    QString* m_buffers;
    qsizetype m_at[scannedAttributeCount];
};

class TemplateStreamReader
{
public:
    TemplateStreamReader(TScanContext& context, QByteArrayView bytes)
        : m_context(context)
        , m_bytes(bytes)
        , m_elementNames(scannedAttributeNames(), scannedAttributeCount)
    {
    }

    TemplateStreamResult read(qsizetype* consumed)
    {
        XMLElementIndex elements;
        if (!elements.Read(m_bytes))
            throw Undecided();
        for (const XMLElementIndex::Element& element : elements.Elements()) {
            // The document decodes the attribute text as a whole, dropping a
            // byte order mark at its start; all places in it would shift.
            if (element.text.startsWith("\xEF\xBB\xBF")) [[unlikely]]
                throw Undecided();
            if (element.depth == 0)
                visitRoot(element.name, element.text);
            else if (m_template)
                scanElementReferences(m_context, StreamElement(element.name, element.text, m_elementNames, m_values));
        }
        *consumed = elements.Consumed();
        if (!m_template)
            return TemplateStreamResult::NoTemplate;
        ScanScript(m_context, m_script, true);
        return TemplateStreamResult::Template;
    }

private:
    void visitRoot(QByteArrayView name, QByteArrayView text);

    TScanContext& m_context;
    QByteArrayView m_bytes;
    AttributeNames m_elementNames;
    QString m_values[scannedAttributeCount];
    bool m_template = false;
    QString m_script;
};

void TemplateStreamReader::visitRoot(QByteArrayView name, QByteArrayView text)
{
    m_template = name == QByteArrayView("TfrxReport");
    if (!m_template)
        return;
    static const QString names[] = {QStringLiteral("ScriptLanguage"), QStringLiteral("ScriptText.Text")};
    static const AttributeNames lookup(names, 2);
    qsizetype at[2];
    findAttributes(text, lookup, at);
    m_context.ScriptLanguage = attributeValue(text, at[0], names[0].size(), m_values[0]).toString();
    m_context.LanguageIndex = scriptLanguageIndex(m_context.ScriptLanguage);
    // Scanned after every element, as the document walk does.
    m_script = attributeValue(text, at[1], names[1].size(), m_values[1]).toString();
}

} // namespace

TemplateStreamResult scanTemplateStream(TScanContext& Context, QByteArrayView Bytes, qsizetype* Consumed)
{
    // Attribute texts that are not UTF-8 are decoded value by value in the
    // ANSI code page; windows-1251 keeps every ASCII byte as it is.
    if (ansiCodePageName() != "windows-1251")
        return TemplateStreamResult::Undecided;
    try {
        TemplateStreamReader reader(Context, Bytes);
        return reader.read(Consumed);
    } catch (...) {
        return TemplateStreamResult::Undecided;
    }
}
