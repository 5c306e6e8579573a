#pragma once

#include <QString>

#include <memory>
#include <string>

class QIODevice;
class TfrxXMLItem;

// Forward reader of the tags of a report file over a stream (not owned), through a
// 4096-byte buffer. On destruction it seeks the stream back to Position, giving
// back the bytes it read ahead. Malformed input raises TfrxInvalidXMLException.
class TfrxXMLReader
{
public:
    explicit TfrxXMLReader(QIODevice* Stream);
    ~TfrxXMLReader();
    TfrxXMLReader(const TfrxXMLReader&) = delete;
    TfrxXMLReader& operator=(const TfrxXMLReader&) = delete;

    // Throws TfrxInvalidXMLException ("Invalid file format").
    [[noreturn]] void RaiseException();
    // Reads the XML declaration and sets OldFormat (version 1.0 without
    // "standalone="). Throws when the first tag is not "<?xml...".
    void ReadHeader();
    // Reads one element into Item. Returns false for "end": the stream ended or an
    // end tag was read. With ReadChildren false, elements marked ld="0" keep no
    // children and become parked (Unloadable, not Loaded, Offset at their start).
    bool ReadRootItem(TfrxXMLItem* Item, bool ReadChildren = true);

    // Logical position of the next byte to consume; setting it seeks the stream.
    qint64 Position() const { return m_bufferStart + m_bufPos; }
    void SetPosition(qint64 position);
    qint64 Size() const { return m_size; }
    bool OldFormat() const { return m_oldFormat; }
    // Nesting deeper than this is treated as malformed input (keeps recursion bounded).
    static constexpr int MaxDepth = 4096;

private:
    struct Tag;
    bool fill();
    void readTag();
    bool readItem(TfrxXMLItem* item, bool readChildren, int depth);
    void skipChildren(int depth);
    const QString& internName(const char* data, qsizetype size);

    QIODevice* m_stream;
    std::unique_ptr<char[]> m_buffer;
    qint32 m_bufPos = 0;
    qint32 m_bufEnd = 0;
    qint64 m_bufferStart = 0;
    qint64 m_size = 0;
    bool m_oldFormat = false;

    // The tag just read: its bytes, where the name ends and the attributes begin.
    std::string m_tag;
    qsizetype m_nameLength = 0;
    qsizetype m_textStart = 0;
    bool m_endOfStream = false;
    QString m_lastName;

    struct NameSlot
    {
        std::string bytes;
        QString name;
    };
    std::unique_ptr<NameSlot[]> m_names;
};
