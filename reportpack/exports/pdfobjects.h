#pragma once

#include "platform/larkspurerror.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

#include <stdexcept>
#include <utility>
#include <vector>

class QDateTime;
class QString;

// A PDF whose structure cannot be read well enough to extend it. The message
// gives the byte offset and what was wrong there:
// "Invalid PDF at byte 120: expected \"obj\"".
class PdfFormatError : public LarkspurError {
public:
    PdfFormatError(qint64 offset, const QString& reason);
    qint64 offset() const { return m_offset; }

private:
    qint64 m_offset;
};

struct PdfDictionaryEntry;

// One parsed PDF object. Every value keeps its source bytes (raw), so that an
// object can be written again with one entry changed and the rest unchanged,
// whatever its other entries hold.
struct PdfObject {
    enum class Type { Null, Boolean, Number, Name, String, Array, Dictionary, Reference };

    Type type = Type::Null;
    double number = 0;        // Number; Boolean as 0 or 1
    QByteArray name;          // Name, without the slash and undecoded
    int objectNumber = 0;     // Reference
    int generation = 0;       // Reference
    std::vector<PdfObject> items;                             // Array
    std::vector<PdfDictionaryEntry> entries;                  // Dictionary, in file order
    QByteArray raw;           // the object's bytes as they stand in the file

    bool isDictionary() const { return type == Type::Dictionary; }
    bool isReference() const { return type == Type::Reference; }
    bool isName(QByteArrayView expected) const { return type == Type::Name && name == expected; }
    // The entry of a dictionary, or nullptr when it has none (or is no dictionary).
    const PdfObject* value(QByteArrayView key) const;
};

// A pair type would need PdfObject complete where it is declared; a struct of
// its own may hold the enclosing type.
struct PdfDictionaryEntry {
    QByteArray key;
    PdfObject value;
};

// An object as it stands in the body of the file: "12 0 obj ... endobj".
struct PdfIndirectObject {
    int number = 0;
    int generation = 0;
    PdfObject value;
};

// Reads the structure of a PDF with classic cross-reference tables, as
// QPdfWriter writes it: the chain of xref sections with their trailers, and
// objects on demand. Nesting, section chains and page trees are bounded, so
// that no input can exhaust the stack or loop. Every failure is a
// PdfFormatError; the bytes must outlive the reader.
class PdfReader {
public:
    // Reads startxref, the xref sections and the trailers.
    explicit PdfReader(QByteArrayView pdf);

    // The newest trailer dictionary.
    const PdfObject& trailer() const { return m_trailer; }
    // Where the newest xref section starts, for the /Prev of an update.
    qint64 startXref() const { return m_startXref; }
    // The trailer's /Size: one more than the highest object number.
    int size() const { return m_size; }

    // The object with that number in use; throws when it is free or missing.
    PdfIndirectObject object(int number) const;
    // The dictionary behind a reference (or the value itself when it is a
    // direct dictionary); throws when it is anything else.
    PdfIndirectObject dictionary(const PdfObject& referenceOrDictionary, const char* what) const;
    // The object numbers of the pages, in order, from the catalog's page tree.
    std::vector<int> pageObjectNumbers() const;
    // The catalog's object number (the trailer's /Root).
    int catalogNumber() const;

private:
    struct Entry {
        qint64 offset = 0;
        int generation = 0;
        bool inUse = false;
    };

    qint64 readSection(qint64 offset);

    QByteArrayView m_pdf;
    QHash<int, Entry> m_entries;
    PdfObject m_trailer;
    qint64 m_startXref = 0;
    int m_size = 0;
};

// A PDF text string: plain ASCII as a literal string, anything else as
// UTF-16BE with a byte order mark, written in hex, so Cyrillic survives.
QByteArray pdfTextString(const QString& text);
// A literal string of bytes, with the characters that need it escaped.
QByteArray pdfLiteralString(QByteArrayView bytes);
// A real number the short way: "12.5", "0", "-3.25" (at most four decimals).
QByteArray pdfNumber(double value);
// A date as "D:YYYYMMDDHHmmSS+HH'mm'" in its own offset from UTC.
QByteArray pdfDate(const QDateTime& time);
