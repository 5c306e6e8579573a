#pragma once

#include <QByteArrayView>

// One tag as TfrxXMLReader keeps it: the bytes between '<' and '>' without
// one trailing blank; the name runs up to the first blank, the attribute
// text starts after it.
struct XMLTag
{
    const char* data = nullptr;
    qsizetype size = 0;
    qsizetype nameLength = 0;
    qsizetype textStart = 0;

    QByteArrayView name() const { return QByteArrayView(data, nameLength); }
};

// The tags of a document held in memory, found by the reader's rules:
// text between tags is skipped, comments end at "-->" as the reader counts
// dashes, and where the bytes run out between tags (or inside a comment) an
// empty tag stands for the end.
class XMLTagScanner
{
public:
    explicit XMLTagScanner(QByteArrayView bytes) : m_data(bytes.data()), m_size(bytes.size()) {}

    // Reads the next tag into tag; false where the reader throws (the bytes
    // end inside a tag, or a '<' stands in one).
    bool next(XMLTag& tag);
    // Bytes consumed so far: up to the '>' of the last tag, or all of them.
    qsizetype position() const { return m_position; }

private:
    const char* m_data;
    qsizetype m_size;
    qsizetype m_position = 0;
};
