#pragma once

#include <QHash>
#include <QString>

#include <vector>

class BiffStream;

// The workbook's table of shared strings (SST): each distinct cell text
// once, cells refer to it by index. Texts are written as two-byte
// characters; a text that does not fit the rest of a record goes on in a
// CONTINUE record, which begins with the flags byte again, as readers
// expect.
class BiffSharedStrings
{
public:
    // The index of text, added when it is new. Texts longer than a cell
    // holds (32,767 characters) are cut there.
    int add(const QString& text);
    int count() const { return int(m_strings.size()); }
    // The SST record with its CONTINUE records; total is how many cells
    // refer to a string.
    void write(BiffStream& stream, quint32 total) const;

private:
    std::vector<QString> m_strings;
    QHash<QString, int> m_indices;
};
