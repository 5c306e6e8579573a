/*
 * Parses the classic structure of a PDF. The Lexer turns bytes into PdfObject trees that keep each
 * value's raw source text. PdfReader uses it to follow startxref through the chain of xref tables
 * and trailers linked by /Prev, then to load objects by number and list pages by walking the page
 * tree. Newer sections are read first and their entries win, and only the newest trailer is kept.
 * Helpers format literal strings, text strings, numbers and dates for newly built objects, and
 * every reading failure throws PdfFormatError with the byte offset where reading stopped.
 */
#include "reportpack/exports/pdfobjects.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QTimeZone>

#include <cctype>
#include <cmath>
#include <limits>

namespace {

// Arrays and dictionaries nest at most this deep; QPdfWriter's objects nest
// three levels, a hostile file could nest until the stack runs out.
constexpr int maximumNesting = 64;
// Updates chained by /Prev, and levels of page tree, accepted at most.
constexpr int maximumSections = 256;
// Limits the depth of the page-tree walk in pageObjectNumbers.
constexpr int maximumTreeDepth = 64;

// PDF whitespace, which also counts NUL and form feed.
bool isWhitespace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isDelimiter(char c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/'
        || c == '%';
}

// Words end at any delimiter, so "12/Name" reads as the word "12" followed by a name.
bool isRegular(char c)
{
    return !isWhitespace(c) && !isDelimiter(c);
}

// [[noreturn]] lets callers use fail in branches that must not fall through to a return.
[[noreturn]] void fail(qint64 offset, const QString& reason)
{
    throw PdfFormatError(offset, reason);
}

// Reads a borrowed byte view from a moving position, so the view must outlive it; every read skips
// whitespace and comments first.
class Lexer {
public:
    Lexer(QByteArrayView data, qsizetype position)
        : m_data(data), m_position(position)
    {
    }

    qsizetype position() const { return m_position; }
    bool atEnd() const { return m_position >= m_data.size(); }

    void skipSpace()
    {
        while (m_position < m_data.size()) {
            const char c = m_data[m_position];
            if (isWhitespace(c)) {
                ++m_position;
            } else if (c == '%') {
                // A comment runs to the end of its line; the line break itself is consumed as
                // whitespace on the next pass.
                while (m_position < m_data.size() && m_data[m_position] != '\n' && m_data[m_position] != '\r')
                    ++m_position;
            } else {
                break;
            }
        }
    }

    // A run of regular characters, such as a keyword or a number.
    QByteArrayView word()
    {
        skipSpace();
        const qsizetype start = m_position;
        while (m_position < m_data.size() && isRegular(m_data[m_position]))
            ++m_position;
        // Returns an empty view when the next byte is a delimiter or the end, and callers treat
        // that as a missing word.
        return m_data.sliced(start, m_position - start);
    }

    void expectKeyword(QByteArrayView keyword)
    {
        skipSpace();
        const qsizetype start = m_position;
        // start is taken after skipping space, so the error points at the word itself.
        if (word() != keyword)
            fail(start, QStringLiteral("expected \"%1\"").arg(QString::fromLatin1(keyword)));
    }

    // A non-negative integer (offsets).
    qint64 offsetNumber(const char* what)
    {
        skipSpace();
        const qsizetype start = m_position;
        const QByteArrayView text = word();
        bool ok = false;
        // An empty word maps to -1 and fails the same check as a negative or unparsable one;
        // "1234" gives 1234, while "12a" is one word and fails.
        const qlonglong value = text.isEmpty() ? -1 : QByteArray(text.data(), text.size()).toLongLong(&ok);
        if (!ok || value < 0)
            fail(start, QStringLiteral("expected %1").arg(QLatin1StringView(what)));
        return value;
    }

    // A non-negative integer that fits an int (object numbers, counts).
    int integer(const char* what)
    {
        skipSpace();
        const qsizetype start = m_position;
        const qint64 value = offsetNumber(what);
        // A value that fits qint64 but not int, such as 3000000000, is rejected.
        if (value > std::numeric_limits<int>::max())
            fail(start, QStringLiteral("expected %1").arg(QLatin1StringView(what)));
        return int(value);
    }

    // Parses one complete value and stores its exact source bytes in raw, which the writers copy
    // back unchanged.
    PdfObject object(int depth = 0)
    {
        skipSpace();
        if (atEnd())
            fail(m_position, QStringLiteral("unexpected end of file"));
        // Depth is checked before parsing, so nesting past maximumNesting fails instead of
        // recursing further.
        if (depth > maximumNesting)
            fail(m_position, QStringLiteral("objects nested too deep"));
        const qsizetype start = m_position;
        PdfObject result = parse(depth);
        // raw runs from the value's first byte to the current position; after a number that is not
        // a reference, the position was reset, so raw excludes the lookahead.
        result.raw = m_data.sliced(start, m_position - start).toByteArray();
        return result;
    }

private:
    PdfObject parse(int depth)
    {
        const qsizetype start = m_position;
        const char c = m_data[m_position];
        PdfObject result;
        // "<<" must be tested before a lone '<', which starts a hex string.
        if (c == '<' && peek(1) == '<') {
            m_position += 2;
            result.type = PdfObject::Type::Dictionary;
            for (;;) {
                skipSpace();
                if (atEnd())
                    fail(start, QStringLiteral("dictionary not closed"));
                if (m_data[m_position] == '>') {
                    if (peek(1) != '>')
                        fail(m_position, QStringLiteral("expected \">>\""));
                    m_position += 2;
                    break;
                }
                const qsizetype keyStart = m_position;
                if (m_data[m_position] != '/')
                    fail(keyStart, QStringLiteral("expected a name as dictionary key"));
                // The key is read by parse directly; its name bytes are kept as they stand in the
                // file, with # escapes not decoded.
                PdfObject key = parse(depth + 1);
                PdfObject value = object(depth + 1);
                // Entries stay in file order and duplicate keys are all kept; value() returns the
                // first.
                result.entries.push_back(PdfDictionaryEntry{std::move(key.name), std::move(value)});
            }
        } else if (c == '<') {
            ++m_position;
            // A hex string's contents are only checked, not decoded; its type and raw text are all
            // that is kept.
            while (!atEnd() && m_data[m_position] != '>') {
                const char h = m_data[m_position];
                if (!isWhitespace(h) && !std::isxdigit(static_cast<unsigned char>(h)))
                    fail(m_position, QStringLiteral("invalid character in hex string"));
                ++m_position;
            }
            if (atEnd())
                fail(start, QStringLiteral("hex string not closed"));
            ++m_position;
            result.type = PdfObject::Type::String;
        } else if (c == '(') {
            // Parentheses must balance, and a backslash skips the next byte, so "(a\)b)" ends at
            // the last ')' and "(a(b)c)" at the outer one.
            ++m_position;
            int open = 1;
            while (!atEnd() && open > 0) {
                const char s = m_data[m_position++];
                if (s == '\\')
                    ++m_position;
                else if (s == '(')
                    ++open;
                else if (s == ')')
                    --open;
            }
            if (open > 0)
                fail(start, QStringLiteral("string not closed"));
            result.type = PdfObject::Type::String;
        } else if (c == '[') {
            ++m_position;
            result.type = PdfObject::Type::Array;
            for (;;) {
                skipSpace();
                if (atEnd())
                    fail(start, QStringLiteral("array not closed"));
                if (m_data[m_position] == ']') {
                    ++m_position;
                    break;
                }
                result.items.push_back(object(depth + 1));
            }
        } else if (c == '/') {
            ++m_position;
            const qsizetype nameStart = m_position;
            while (!atEnd() && isRegular(m_data[m_position]))
                ++m_position;
            result.type = PdfObject::Type::Name;
            result.name = m_data.sliced(nameStart, m_position - nameStart).toByteArray();
        } else if (c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9')) {
            const QByteArrayView text = word();
            bool ok = false;
            result.number = QByteArray(text.data(), text.size()).toDouble(&ok);
            if (!ok || !std::isfinite(result.number))
                fail(start, QStringLiteral("invalid number"));
            result.type = PdfObject::Type::Number;
            // Only a plain run of at most nine digits can begin a reference such as "12 0 R".
            if (isObjectNumber(text))
                takeReference(result);
        } else if (isRegular(c)) {
            const QByteArrayView text = word();
            if (text == "true" || text == "false") {
                result.type = PdfObject::Type::Boolean;
                // "null" leaves the result with its default type and no value.
                result.number = text == "true" ? 1 : 0;
            } else if (text != "null") {
                fail(start, QStringLiteral("unexpected \"%1\"").arg(QString::fromLatin1(text.first(std::min<qsizetype>(text.size(), 20)))));
            }
        } else {
            fail(start, QStringLiteral("unexpected character '%1'").arg(QLatin1Char(c)));
        }
        return result;
    }

    static bool isObjectNumber(QByteArrayView text)
    {
        // Nine digits keep the value below INT_MAX, so the int conversions of the number and the
        // generation cannot overflow.
        if (text.isEmpty() || text.size() > 9)
            return false;
        for (const char d : text) {
            if (d < '0' || d > '9')
                return false;
        }
        return true;
    }

    // "12 0 R": the number just read becomes a reference when a generation
    // and R follow; otherwise nothing is consumed.
    void takeReference(PdfObject& result)
    {
        const qsizetype after = m_position;
        const QByteArrayView generation = word();
        if (isObjectNumber(generation)) {
            const QByteArrayView keyword = word();
            if (keyword == "R") {
                result.type = PdfObject::Type::Reference;
                result.objectNumber = int(result.number);
                result.generation = QByteArray(generation.data(), generation.size()).toInt();
                return;
            }
        }
        // Restoring the position keeps "3 4" inside an array as two numbers.
        m_position = after;
    }

    char peek(qsizetype ahead) const
    {
        // Past the end it returns NUL, which never matches '<' or '>'.
        return m_position + ahead < m_data.size() ? m_data[m_position + ahead] : '\0';
    }

    QByteArrayView m_data;
    qsizetype m_position;
};

} // namespace

PdfFormatError::PdfFormatError(qint64 offset, const QString& reason)
    : LarkspurError(QStringLiteral("Invalid PDF at byte %1: %2").arg(offset).arg(reason).toStdString())
    , m_offset(offset)
{
}

// A linear search; with duplicate keys the first entry wins.
const PdfObject* PdfObject::value(QByteArrayView key) const
{
    for (const auto& [entryKey, entryValue] : entries) {
        if (entryKey == key)
            return &entryValue;
    }
    return nullptr;
}

PdfReader::PdfReader(QByteArrayView pdf)
    : m_pdf(pdf)
{
    if (!pdf.startsWith("%PDF-"))
        fail(0, QStringLiteral("no \"%PDF-\" header"));
    // startxref stands in the last kilobyte, followed by its offset and %%EOF.
    const qsizetype tail = std::max<qsizetype>(0, pdf.size() - 1024);
    // Only the last 1024 bytes are searched, and lastIndexOf picks the final startxref when
    // earlier updates also wrote one.
    const qsizetype keyword = QByteArrayView(pdf).sliced(tail).lastIndexOf(QByteArrayView("startxref"));
    if (keyword < 0)
        fail(pdf.size(), QStringLiteral("no \"startxref\" at the end"));
    // Adding 9 steps past the keyword "startxref" to the offset that follows it.
    Lexer lexer(pdf, tail + keyword + 9);
    m_startXref = lexer.offsetNumber("the offset of the xref section");

    QSet<qint64> seen;
    qint64 next = m_startXref;
    bool newest = true;
    while (next >= 0) {
        // A repeated offset or more than maximumSections sections ends the walk with an error
        // instead of looping.
        if (seen.contains(next) || seen.size() >= maximumSections)
            fail(next, QStringLiteral("xref sections refer to each other in a loop"));
        seen.insert(next);
        const qint64 previous = readSection(next);
        // Only the newest trailer's /Size is used, because new objects must be numbered from it.
        if (newest) {
            const PdfObject* size = m_trailer.value("Size");
            if (!size || size->type != PdfObject::Type::Number || size->number < 1
                || size->number > std::numeric_limits<int>::max())
                fail(next, QStringLiteral("trailer without a valid /Size"));
            m_size = int(size->number);
            newest = false;
        }
        next = previous;
    }
}

// Reads one xref table and its trailer; entries of newer sections, read
// first, win. Returns the /Prev offset or -1.
qint64 PdfReader::readSection(qint64 offset)
{
    if (offset >= m_pdf.size())
        fail(offset, QStringLiteral("xref offset beyond the end of the file"));
    Lexer lexer(m_pdf, qsizetype(offset));
    lexer.skipSpace();
    const qsizetype start = lexer.position();
    const QByteArrayView keyword = lexer.word();
    if (keyword != "xref") {
        // A digit where "xref" should stand means an "N G obj" cross-reference stream, which this
        // reader rejects.
        if (!keyword.isEmpty() && keyword.front() >= '0' && keyword.front() <= '9')
            fail(start, QStringLiteral("cross-reference streams are not supported"));
        fail(start, QStringLiteral("expected \"xref\""));
    }
    for (;;) {
        lexer.skipSpace();
        const qsizetype here = lexer.position();
        if (lexer.atEnd())
            fail(here, QStringLiteral("expected \"trailer\""));
        // The trailer keyword is checked by prefix before any subsection numbers are parsed.
        if (m_pdf.sliced(here).startsWith("trailer"))
            break;
        const int first = lexer.integer("the first object number of an xref subsection");
        const int count = lexer.integer("the entry count of an xref subsection");
        // Each entry takes 20 bytes; a count the file cannot hold is garbage.
        if (count > (m_pdf.size() - lexer.position()) / 20 + 1 || qint64(first) + count > std::numeric_limits<int>::max())
            fail(here, QStringLiteral("xref subsection larger than the file"));
        for (int index = 0; index < count; ++index) {
            const qint64 entryOffset = lexer.offsetNumber("an xref entry");
            const int generation = lexer.integer("the generation of an xref entry");
            lexer.skipSpace();
            const qsizetype typeAt = lexer.position();
            const QByteArrayView type = lexer.word();
            if (type != "n" && type != "f")
                fail(typeAt, QStringLiteral("xref entry neither \"n\" nor \"f\""));
            const int number = first + index;
            // Newer sections are read first, so an entry already present is never replaced by an
            // older one.
            if (!m_entries.contains(number))
                m_entries.insert(number, Entry{entryOffset, generation, type == "n"});
        }
    }
    lexer.expectKeyword("trailer");
    const qsizetype trailerAt = lexer.position();
    PdfObject trailer = lexer.object();
    if (!trailer.isDictionary())
        fail(trailerAt, QStringLiteral("trailer is not a dictionary"));
    qint64 previous = -1;
    if (const PdfObject* prev = trailer.value("Prev")) {
        if (prev->type != PdfObject::Type::Number || prev->number < 0 || prev->number >= double(m_pdf.size()))
            fail(trailerAt, QStringLiteral("invalid /Prev in the trailer"));
        previous = qint64(prev->number);
    }
    // Only the first, newest trailer is kept; older ones contribute their /Prev only.
    if (m_trailer.entries.empty())
        m_trailer = std::move(trailer);
    return previous;
}

// Looks up the xref entry, parses "N G obj" at its offset and returns the value that follows.
PdfIndirectObject PdfReader::object(int number) const
{
    const auto entry = m_entries.constFind(number);
    if (entry == m_entries.cend() || !entry->inUse)
        fail(m_startXref, QStringLiteral("object %1 is not in the xref table").arg(number));
    if (entry->offset >= m_pdf.size())
        fail(entry->offset, QStringLiteral("object %1 lies beyond the end of the file").arg(number));
    Lexer lexer(m_pdf, qsizetype(entry->offset));
    lexer.skipSpace();
    const qsizetype start = lexer.position();
    PdfIndirectObject result;
    result.number = lexer.integer("an object number");
    result.generation = lexer.integer("a generation number");
    // Rejects an xref offset that lands on a different object or generation.
    if (result.number != number || result.generation != entry->generation)
        fail(start, QStringLiteral("expected object %1 %2").arg(number).arg(entry->generation));
    lexer.expectKeyword("obj");
    result.value = lexer.object();
    return result;
}

// Resolves one level of reference, or takes a direct value as it is, and requires the result to be
// a dictionary.
PdfIndirectObject PdfReader::dictionary(const PdfObject& referenceOrDictionary, const char* what) const
{
    PdfIndirectObject result;
    if (referenceOrDictionary.isReference())
        result = object(referenceOrDictionary.objectNumber);
    else
        result.value = referenceOrDictionary;
    if (!result.value.isDictionary())
        fail(m_startXref, QStringLiteral("%1 is not a dictionary").arg(QLatin1StringView(what)));
    return result;
}

int PdfReader::catalogNumber() const
{
    const PdfObject* root = m_trailer.value("Root");
    if (!root || !root->isReference())
        fail(m_startXref, QStringLiteral("trailer without /Root"));
    return root->objectNumber;
}

// Walks the tree depth first with an explicit stack; a direct catalog or /Pages value is rejected
// because both must be references.
std::vector<int> PdfReader::pageObjectNumbers() const
{
    const PdfIndirectObject catalog = object(catalogNumber());
    if (!catalog.value.isDictionary())
        fail(m_startXref, QStringLiteral("the catalog is not a dictionary"));
    const PdfObject* pages = catalog.value.value("Pages");
    if (!pages || !pages->isReference())
        fail(m_startXref, QStringLiteral("catalog without /Pages"));

    struct Node {
        int number;
        int depth;
    };
    std::vector<int> result;
    std::vector<Node> pending{{pages->objectNumber, 0}};
    QSet<int> visited;
    while (!pending.empty()) {
        const Node node = pending.back();
        pending.pop_back();
        // A node reached twice, whether shared or in a cycle, fails instead of being listed again.
        if (visited.contains(node.number))
            fail(m_startXref, QStringLiteral("page tree object %1 appears twice").arg(node.number));
        if (node.depth > maximumTreeDepth)
            fail(m_startXref, QStringLiteral("page tree nested too deep"));
        visited.insert(node.number);
        const PdfIndirectObject object = this->object(node.number);
        const PdfObject* type = object.value.value("Type");
        if (!object.value.isDictionary() || !type)
            fail(m_startXref, QStringLiteral("page tree object %1 has no /Type").arg(node.number));
        if (type->isName("Page")) {
            result.push_back(node.number);
        } else if (type->isName("Pages")) {
            const PdfObject* kids = object.value.value("Kids");
            if (!kids || kids->type != PdfObject::Type::Array)
                fail(m_startXref, QStringLiteral("page tree node %1 without /Kids").arg(node.number));
            // Kids are pushed in reverse so they pop in order, which gives the pages in document
            // order.
            for (auto kid = kids->items.rbegin(); kid != kids->items.rend(); ++kid) {
                if (!kid->isReference())
                    fail(m_startXref, QStringLiteral("page tree node %1 has a kid that is no reference").arg(node.number));
                pending.push_back({kid->objectNumber, node.depth + 1});
            }
        } else {
            fail(m_startXref, QStringLiteral("page tree object %1 is neither /Page nor /Pages").arg(node.number));
        }
    }
    return result;
}

// Wraps bytes as a literal string, escaping parentheses, backslashes and every non-printable byte.
QByteArray pdfLiteralString(QByteArrayView bytes)
{
    QByteArray result;
    result.reserve(bytes.size() + 2);
    result += '(';
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '(' || c == ')' || c == '\\') {
            result += '\\';
            result += c;
        } else if (u < 0x20 || u >= 0x7F) {
            // Always three octal digits, so a digit that follows cannot be read as part of the
            // escape; byte 0xE9 becomes \351.
            char octal[5] = {'\\', char('0' + (u >> 6)), char('0' + ((u >> 3) & 7)), char('0' + (u & 7)), 0};
            result += octal;
        } else {
            result += c;
        }
    }
    result += ')';
    return result;
}

// Printable ASCII goes out as a literal string; anything else becomes UTF-16BE with a byte order
// mark in hex, so "é" gives <FEFF00E9>, and characters outside the BMP, already surrogate pairs in
// QString, come out as two units.
QByteArray pdfTextString(const QString& text)
{
    bool ascii = true;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() >= 0x7F) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return pdfLiteralString(text.toLatin1());
    QByteArray utf16("\xFE\xFF", 2);
    utf16.reserve(2 + text.size() * 2);
    for (const QChar c : text) {
        utf16 += char(c.unicode() >> 8);
        utf16 += char(c.unicode() & 0xFF);
    }
    return '<' + utf16.toHex().toUpper() + '>';
}

// Four decimals with trailing zeros and any bare point removed: 72.5 gives "72.5" and 720 gives
// "720", while -0.00001 goes through "-0.0000" and "-0" to "0"; a non-finite value gives "0".
QByteArray pdfNumber(double value)
{
    if (!std::isfinite(value))
        return "0";
    QByteArray text = QByteArray::number(value, 'f', 4);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    if (text == "-0")
        return "0";
    return text;
}

// Local time plus the UTC offset in hours and minutes; an offset of -5:30 gives "-05'30'", and UTC
// gives "+00'00'".
QByteArray pdfDate(const QDateTime& time)
{
    const int offset = time.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    QByteArray text = "D:" + time.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    text += offset < 0 ? '-' : '+';
    text += QByteArray::number(minutes / 60).rightJustified(2, '0') + '\'' + QByteArray::number(minutes % 60).rightJustified(2, '0') + '\'';
    return text;
}
