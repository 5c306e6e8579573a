/*
 * Reads a report file's tags forward from a stream and builds element trees from them. Position
 * always equals the stream offset of the next unconsumed byte, because the constructor, fill and
 * SetPosition move the buffer origin together with the stream. readTag cuts one tag into m_tag and
 * splits it into name and attribute text, readItem turns tags into a TfrxXMLItem tree recursively,
 * and skipChildren walks the subtree of an element marked ld="0" without building it. Malformed
 * input ends in RaiseException.
 */
#include "reportfile/xmlreader.h"

#include "reportfile/ansicodepage.h"
#include "reportfile/reportfileerrors.h"
#include "reportfile/xmlitem.h"

#include <QIODevice>

#include <cstring>
#include <vector>

namespace {

constexpr qint32 kBufferSize = 4096;
constexpr int kNameSlots = 256;

qsizetype markerIndex(const QString& text)
{
    return text.indexOf(QLatin1String(" ld=\"0\""), 0, Qt::CaseInsensitive);
}

} // namespace

// The stream must already be positioned at the first byte to read; its pos() becomes the logical
// origin, so Position starts there.
TfrxXMLReader::TfrxXMLReader(QIODevice* Stream)
    : m_stream(Stream)
    , m_buffer(new char[kBufferSize])
    , m_names(new NameSlot[kNameSlots])
{
    m_bufferStart = m_stream->pos();
    m_size = m_stream->size();
    m_tag.reserve(kBufferSize);
}

// Only consumed bytes count as read: seeking to Position gives back the rest of the last buffer,
// which a sequential device cannot do.
TfrxXMLReader::~TfrxXMLReader()
{
    if (!m_stream->isSequential())
        m_stream->seek(Position());
}

void TfrxXMLReader::RaiseException()
{
    throw TfrxInvalidXMLException();
}

void TfrxXMLReader::SetPosition(qint64 position)
{
    m_stream->seek(position);
    m_bufferStart = position;
    m_bufPos = 0;
    m_bufEnd = 0;
}

// The origin advances by the whole previous buffer, since all of it was consumed, before the next
// 4096 bytes are read; a read error counts as the end.
bool TfrxXMLReader::fill()
{
    m_bufferStart += m_bufEnd;
    m_bufPos = 0;
    const qint64 count = m_stream->read(m_buffer.get(), kBufferSize);
    m_bufEnd = count > 0 ? static_cast<qint32>(count) : 0;
    return m_bufEnd > 0;
}

// Cuts the next tag, without its angle brackets, into m_tag. Text between tags is skipped and
// comments are dropped: the first three bytes go one by one to spot "!--", the rest is copied in
// bulk up to '>'. Example: <Item Name="a"> gives m_tag Item Name="a", m_nameLength 4 and
// m_textStart 5.
void TfrxXMLReader::readTag()
{
    enum class State { Outside, Inside, Comment };
    State state = State::Outside;
    int dashes = 0;
    m_tag.clear();
    for (;;) {
        // Running out outside a tag or inside a comment is a normal end; running out inside a tag
        // is malformed.
        if (m_bufPos >= m_bufEnd && !fill()) {
            if (state == State::Inside)
                RaiseException();
            // The stream ended between tags (or in an unterminated comment): an empty tag.
            m_tag.clear();
            m_nameLength = 0;
            m_textStart = 0;
            m_endOfStream = true;
            return;
        }
        const char* data = m_buffer.get();
        if (state == State::Outside) {
            const void* open = std::memchr(data + m_bufPos, '<', static_cast<size_t>(m_bufEnd - m_bufPos));
            if (!open) {
                m_bufPos = m_bufEnd;
                continue;
            }
            m_bufPos = static_cast<qint32>(static_cast<const char*>(open) - data) + 1;
            state = State::Inside;
            continue;
        }
        // dashes counts the dashes just seen, so "-->" closes the comment.
        if (state == State::Comment) {
            const char c = data[m_bufPos++];
            if (c == '-') {
                dashes = dashes == 2 ? 0 : dashes + 1;
            } else if (c == '>' && dashes == 2) {
                state = State::Outside;
                dashes = 0;
            } else {
                dashes = 0;
            }
            continue;
        }
        if (m_tag.size() < 3) {
            const char c = data[m_bufPos++];
            if (c == '>')
                break;
            if (c == '<')
                RaiseException();
            m_tag.push_back(c);
            if (m_tag.size() == 3 && m_tag == "!--") {
                m_tag.clear();
                state = State::Comment;
                dashes = 0;
            }
            continue;
        }
        // A tag may span buffers: with no '>' in this buffer its rest is appended and the loop
        // refills.
        const char* begin = data + m_bufPos;
        const size_t available = static_cast<size_t>(m_bufEnd - m_bufPos);
        const void* close = std::memchr(begin, '>', available);
        const size_t length = close ? static_cast<size_t>(static_cast<const char*>(close) - begin) : available;
        if (std::memchr(begin, '<', length))
            RaiseException();
        m_tag.append(begin, length);
        if (close) {
            m_bufPos += static_cast<qint32>(length) + 1;
            break;
        }
        m_bufPos = m_bufEnd;
    }
    // One trailing blank is dropped, so "<a >" names a; the name ends at the first blank and the
    // attribute text starts just after it, or at the end when there is none.
    if (!m_tag.empty() && m_tag.back() == ' ')
        m_tag.pop_back();
    const size_t blank = m_tag.find(' ');
    if (blank == std::string::npos) {
        m_nameLength = static_cast<qsizetype>(m_tag.size());
        m_textStart = m_nameLength;
    } else {
        m_nameLength = static_cast<qsizetype>(blank);
        m_textStart = m_nameLength + 1;
    }
}

const QString& TfrxXMLReader::internName(const char* data, qsizetype size)
{
    // Element names repeat all over a report file; sharing one QString per name
    // saves an allocation per element.
    quint32 hash = 2166136261u;
    for (qsizetype i = 0; i < size; ++i)
        hash = (hash ^ static_cast<unsigned char>(data[i])) * 16777619u;
    // Each hash picks one of 256 slots; a different name landing there replaces it, so a returned
    // reference stays valid only until that slot is reused.
    NameSlot& slot = m_names[hash % kNameSlots];
    if (slot.bytes.size() == static_cast<size_t>(size) && std::memcmp(slot.bytes.data(), data, static_cast<size_t>(size)) == 0
        && !slot.name.isNull())
        return slot.name;
    slot.bytes.assign(data, static_cast<size_t>(size));
    slot.name = ansiToUnicode(data, size);
    return slot.name;
}

void TfrxXMLReader::ReadHeader()
{
    readTag();
    if (m_nameLength < 4 || std::memcmp(m_tag.data(), "?xml", 4) != 0)
        RaiseException();
    const std::string text = m_tag.substr(static_cast<size_t>(m_textStart));
    const size_t at = text.find("version=");
    // at + 9 skips version= and its opening quote; the next three characters are compared with
    // 1.0.
    const std::string version = at == std::string::npos || at + 9 > text.size() ? std::string() : text.substr(at + 9, 3);
    m_oldFormat = version == "1.0" && text.find("standalone=") == std::string::npos;
}

bool TfrxXMLReader::ReadRootItem(TfrxXMLItem* Item, bool ReadChildren)
{
    return readItem(Item, ReadChildren, 0);
}

// Reads one element and, recursively, its children into item; returns false for an end tag or the
// end of the stream, leaving that tag's name in m_lastName for the caller's end-tag check. depth
// counts nesting from the root, so more than MaxDepth levels raise instead of exhausting the
// stack.
bool TfrxXMLReader::readItem(TfrxXMLItem* item, bool readChildren, int depth)
{
    if (depth > MaxDepth)
        RaiseException();
    const qint64 start = Position();
    readTag();
    bool empty = false;
    if (item->Name().isEmpty()) {
        const char* tag = m_tag.data();
        qsizetype nameLength = m_nameLength;
        const qsizetype textLength = static_cast<qsizetype>(m_tag.size()) - m_textStart;
        // An empty name (end of stream) or one starting with '/' ends the parent's child list; at
        // the end of the stream m_lastName is empty and the parent skips its end-tag check.
        if (nameLength == 0 || tag[0] == '/') {
            m_lastName = internName(tag, nameLength);
            return false;
        }
        // Self-closing forms: "a/" as the name, or attribute text ending in '/', as in <a x="1"/>;
        // such an element takes no children.
        if (tag[nameLength - 1] == '/') {
            --nameLength;
            empty = true;
        }
        item->SetName(internName(tag, nameLength));
        if (textLength > 0) {
            qsizetype length = textLength;
            if (!empty && tag[m_textStart + length - 1] == '/') {
                --length;
                empty = true;
            }
            item->SetText(decodeAttributeText(tag + m_textStart, length));
        }
        // The last name seen only matters once a child has reported "end", which
        // sets it; a start tag need not.
    } else {
        // A named item keeps its own name and text (re-reading a parked item).
        m_lastName = item->Name();
        if (m_lastName.startsWith(QLatin1Char('/')))
            return false;
        if (m_lastName.endsWith(QLatin1Char('/'))) {
            QString name = item->Name();
            name.chop(1);
            item->SetName(name);
            empty = true;
        } else if (item->Text().endsWith(QLatin1Char('/'))) {
            QString text = item->Text();
            text.chop(1);
            item->SetText(text);
            empty = true;
        }
    }
    if (empty)
        return true;

    // The marker is the 7-character text ld="0" with its leading blank, case ignored; with
    // readChildren true the children are read anyway and only the marker is removed.
    const qsizetype marker = markerIndex(item->Text());
    if (!readChildren && marker >= 0) {
        skipChildren(depth);
    } else {
        for (;;) {
            auto child = std::make_unique<TfrxXMLItem>();
            if (!readItem(child.get(), readChildren, depth + 1))
                break;
            item->AddItem(std::move(child));
        }
    }
    // After the child loop m_lastName holds the tag that ended it, which must be '/' plus this
    // item's name, compared without case.
    if (!m_lastName.isEmpty()) {
        const bool matches = m_lastName.startsWith(QLatin1Char('/'))
            && QStringView(m_lastName).sliced(1).compare(item->Name(), Qt::CaseInsensitive) == 0;
        if (!matches)
            RaiseException();
    }
    // The marker leaves the text in both modes; a parked item also drops its children and records
    // the offset of its tag, so it can be read again from there.
    if (marker >= 0) {
        QString text = item->Text();
        text.remove(marker, 7);
        item->SetText(text);
        if (!readChildren) {
            item->Clear();
            item->SetOffset(start);
            item->SetUnloadable(true);
            item->SetLoaded(false);
        }
    }
    return true;
}

void TfrxXMLReader::skipChildren(int depth)
{
    // Reads the subtree of a parked element without building it, with the same
    // checks as a full read: '<' inside tags, the end tag of every element.
    std::vector<QString> open;
    for (;;) {
        readTag();
        const char* tag = m_tag.data();
        const qsizetype nameLength = m_nameLength;
        // The first end tag with no open child is the parked element's own end tag; it stays in
        // m_lastName for readItem to check.
        if (nameLength == 0 || tag[0] == '/') {
            m_lastName = internName(tag, nameLength);
            if (open.empty())
                return;
            if (!m_lastName.isEmpty()
                && QStringView(m_lastName).sliced(1).compare(open.back(), Qt::CaseInsensitive) != 0)
                RaiseException();
            open.pop_back();
            continue;
        }
        if (tag[nameLength - 1] == '/')
            continue;
        if (static_cast<qsizetype>(m_tag.size()) > m_textStart && m_tag.back() == '/')
            continue;
        // The depth counted is the parked element's level plus its open descendants, as readItem
        // would count it.
        if (depth + 1 + static_cast<int>(open.size()) > MaxDepth)
            RaiseException();
        open.push_back(internName(tag, nameLength));
    }
}
