#pragma once

#include <QByteArrayView>

#include <vector>

// The elements of a whole document held in memory, found as TfrxXMLReader
// reads a document (header, then the root element with all its children),
// without building the document: readers that turn each element into
// something else take them from here while the bytes are still in cache.
class XMLElementIndex
{
public:
    struct Element
    {
        QByteArrayView name;
        // The attribute text, still escaped and undecoded, without the '/'
        // of an empty element.
        QByteArrayView text;
        // 0 for the root.
        int depth;
    };

    // Indexes bytes; false where the document reader would throw or read
    // anything this index cannot give the same way: malformed tags, end tags
    // that do not match, nesting deeper than the reader allows, no root
    // element, element or end tag names beyond ASCII (those are decoded in
    // the ANSI code page) and elements with children that are marked for
    // parking (the reader edits their text). The index is empty then.
    bool Read(QByteArrayView bytes);

    // In document order.
    const std::vector<Element>& Elements() const { return m_elements; }
    // The header marks the old format of single-byte texts.
    bool OldFormat() const { return m_oldFormat; }
    // How many bytes the document reader consumes.
    qsizetype Consumed() const { return m_consumed; }

private:
    bool read(QByteArrayView bytes);

    std::vector<Element> m_elements;
    bool m_oldFormat = false;
    qsizetype m_consumed = 0;
};
