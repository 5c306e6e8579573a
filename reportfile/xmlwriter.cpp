/*
 * Serialises a TfrxXMLItem tree as XML into a byte buffer that goes to the stream in chunks. A
 * caller writes the header first, then the root. writeItem recurses through the tree, emitting
 * each element's opening line, its children and its closing line. After each complete line the
 * buffer is flushed once it passes 4096 bytes. Items parked out of memory are re-read from the
 * temporary stream just before they are written and cleared again afterwards. The destructor
 * flushes whatever is still buffered.
 */
#include "reportfile/xmlwriter.h"

#include "reportfile/ansicodepage.h"
#include "reportfile/fileerror.h"
#include "reportfile/utf8.h"
#include "reportfile/xmlitem.h"
#include "reportfile/xmlreader.h"

#include <QIODevice>

namespace {
constexpr qsizetype kFlushSize = 4096;
}

TfrxXMLWriter::TfrxXMLWriter(QIODevice* Stream) : m_stream(Stream)
{
    // Flushing happens only after a whole line, so the buffer can run past 4096 bytes. Twice the
    // limit leaves room for that overshoot.
    m_buffer.reserve(2 * kFlushSize);
}

TfrxXMLWriter::~TfrxXMLWriter()
{
    // An exception must not leave a destructor, so a failure here is dropped.
    try {
        flush();
    } catch (...) {
        // A failed final flush was already reported by WriteRootItem when it mattered.
    }
}

void TfrxXMLWriter::flush()
{
    if (m_buffer.isEmpty())
        return;
    const qint64 size = m_buffer.size();
    const qint64 written = m_stream->write(m_buffer.constData(), size);
    // The buffer is emptied before the check, so a failed write discards these bytes instead of
    // retrying them in a later flush.
    m_buffer.resize(0);  // keeps the capacity
    if (written != size)
        throw TfrxFileError(TfrxFileError::writeMessage(m_stream));
}

void TfrxXMLWriter::flushIfFull()
{
    if (m_buffer.size() > kFlushSize)
        flush();
}

void TfrxXMLWriter::appendLineEnd()
{
    if (m_autoIndent)
        m_buffer.append("\r\n", 2);
}

void TfrxXMLWriter::appendIndent(int level)
{
    if (m_autoIndent)
        m_buffer.append(qsizetype(level) * 2, ' ');
}

void TfrxXMLWriter::appendName(const QString& name)
{
    const char16_t* data = reinterpret_cast<const char16_t*>(name.constData());
    const qsizetype size = name.size();
    qsizetype i = 0;
    // An all-ASCII name is narrowed unit by unit. A single unit at or above 0x80 sends the whole
    // name through unicodeToAnsi.
    while (i < size && data[i] < 0x80)
        ++i;
    if (i == size) {
        const qsizetype start = m_buffer.size();
        m_buffer.resize(start + size);
        char* out = m_buffer.data() + start;
        for (qsizetype k = 0; k < size; ++k)
            out[k] = static_cast<char>(data[k]);
        return;
    }
    const QByteArray bytes = unicodeToAnsi(name);
    m_buffer.append(bytes);
}

void TfrxXMLWriter::WriteHeader()
{
    m_buffer.append(R"(<?xml version="1.0" encoding="utf-8" standalone="no"?>)");
    appendLineEnd();
}

void TfrxXMLWriter::WriteRootItem(TfrxXMLItem* RootItem)
{
    writeItem(RootItem, 0);
    flush();
}

void TfrxXMLWriter::writeItem(TfrxXMLItem* item, int level)
{
    // Only an unloadable item that is not loaded is re-read, and only when a temporary stream is
    // set. Any other item is written from memory as it stands.
    const bool reloaded = m_tempStream && item->Unloadable() && !item->Loaded();
    // A re-read item is parked again however writing ends, so that a failed save
    // does not leave half a subtree to be read a second time.
    struct Repark
    {
        TfrxXMLItem* item;
        ~Repark()
        {
            if (item)
                item->Clear();
        }
    } repark{reloaded ? item : nullptr};
    // The reader starts at the item's stored offset and fills the item in place before its fields
    // are written.
    if (reloaded) {
        TfrxXMLReader reader(m_tempStream);
        reader.SetPosition(item->Offset());
        reader.ReadRootItem(item, true);
    }

    appendIndent(level);
    m_buffer.push_back('<');
    appendName(item->Name());
    const QString& text = item->Text();
    if (!text.isEmpty() || item->Unloadable()) {
        // A blank separates name and text unless the text starts with one. An empty text on an
        // unloadable item gives '<page ld="0"' with just one blank.
        if (text.isEmpty() || text.front() != QLatin1Char(' '))
            m_buffer.push_back(' ');
        appendUtf8(m_buffer, text);
        if (item->Unloadable()) {
            // The marker is only recognised after a blank; without one a saved
            // page would no longer be parked when the file is loaded again.
            if (!m_buffer.endsWith(' '))
                m_buffer.push_back(' ');
            m_buffer.append(R"(ld="0")");
        }
    }
    const int count = item->Count();
    // Children take precedence: an item with children writes no Value, and a childless item with
    // an empty Value closes with "/>".
    if (count > 0) {
        m_buffer.push_back('>');
    } else if (!item->Value().isEmpty()) {
        m_buffer.push_back('>');
        appendUtf8(m_buffer, item->Value());
        m_buffer.append("</", 2);
        appendName(item->Name());
        m_buffer.push_back('>');
    } else {
        m_buffer.append("/>", 2);
    }
    appendLineEnd();
    flushIfFull();

    if (count > 0) {
        // Children go one level deeper, and the closing tag returns to this item's indent.
        for (int i = 0; i < count; ++i)
            writeItem(item->Items(i), level + 1);
        appendIndent(level);
        m_buffer.append("</", 2);
        appendName(item->Name());
        m_buffer.push_back('>');
        appendLineEnd();
        flushIfFull();
    }
}
