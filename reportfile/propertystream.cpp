/*
 * Encodes and decodes the binary property stream. TfrxPropertyWriter appends names and values to a
 * growing byte array, and each value starts with one type byte. TfrxPropertyReader walks its own
 * copy of such bytes with one cursor. Every read that consumes bytes goes through take, which
 * checks the length before it returns a pointer, so a short or damaged stream ends in EReadError
 * instead of a read past the end. The writer picks the most compact encoding for each value. The
 * reader accepts every encoding the writer can produce, and also single-byte strings in the ANSI
 * code page.
 */
#include "reportfile/propertystream.h"

#include "reportfile/ansicodepage.h"

#include <QtEndian>

#include <limits>

// Writes four bytes, least significant first; every 32-bit count and Int32 value uses this.
void TfrxPropertyWriter::writeInt32(qint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    m_data.append(bytes, 4);
}

// The length of a name is one byte, so a name longer than 255 UTF-8 bytes is cut to its first 255
// bytes.
void TfrxPropertyWriter::WriteName(const QString& name)
{
    QByteArray bytes = name.toUtf8();
    if (bytes.size() > 255)
        bytes.truncate(255);
    m_data.append(static_cast<char>(bytes.size()));
    m_data.append(bytes);
}

void TfrxPropertyWriter::WriteInteger(qint64 value)
{
    // For example, 100 takes Int8 (2 bytes in all), 1000 takes Int16 (3 bytes), 70000 takes Int32
    // (5 bytes) and 2^40 takes Int64 (9 bytes).
    if (value >= -128 && value <= 127) {
        writeType(TfrxValueType::Int8);
        m_data.append(static_cast<char>(value));
    } else if (value >= -32768 && value <= 32767) {
        writeType(TfrxValueType::Int16);
        char bytes[2];
        qToLittleEndian(static_cast<qint16>(value), bytes);
        m_data.append(bytes, 2);
    } else if (value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max()) {
        writeType(TfrxValueType::Int32);
        writeInt32(static_cast<qint32>(value));
    } else {
        writeType(TfrxValueType::Int64);
        char bytes[8];
        qToLittleEndian(value, bytes);
        m_data.append(bytes, 8);
    }
}

void TfrxPropertyWriter::WriteString(const QString& value)
{
    const QByteArray utf8 = value.toUtf8();
    // UTF-8 is kept only when it is shorter than UTF-16. "abc" is 3 bytes against 6 and stays
    // UTF-8, while two CJK characters are 6 bytes against 4 and become WString. An empty string
    // gives 0 < 0, so it is written as a WString with count 0.
    if (utf8.size() < 2 * value.size()) {
        // A byte of 128 or more means non-ASCII text, which must be typed Utf8String; the reader
        // would take an untyped String of such bytes as the ANSI code page when they are not valid
        // UTF-8.
        bool high = false;
        for (char c : utf8)
            if (static_cast<unsigned char>(c) >= 128) {
                high = true;
                break;
            }
        if (high) {
            writeType(TfrxValueType::Utf8String);
            writeInt32(static_cast<qint32>(utf8.size()));
        } else if (utf8.size() > 255) {
            writeType(TfrxValueType::LString);
            writeInt32(static_cast<qint32>(utf8.size()));
        } else {
            writeType(TfrxValueType::String);
            m_data.append(static_cast<char>(utf8.size()));
        }
        m_data.append(utf8);
        return;
    }
    writeType(TfrxValueType::WString);
    writeInt32(static_cast<qint32>(value.size()));
    // Each UTF-16 unit becomes two little-endian bytes, so a surrogate pair is written as two
    // units and the count is in units, not characters.
    for (QChar c : value) {
        char bytes[2];
        qToLittleEndian(c.unicode(), bytes);
        m_data.append(bytes, 2);
    }
}

void TfrxPropertyWriter::WriteBinary(const QByteArray& value)
{
    writeType(TfrxValueType::Binary);
    writeInt32(static_cast<qint32>(value.size()));
    m_data.append(value);
}

namespace {
// Streams of old versions hold single-byte strings in the ANSI code page.
QString singleByteText(const char* data, qsizetype size)
{
    return isValidUtf8(data, size) ? QString::fromUtf8(data, size) : ansiToUnicode(data, size);
}
} // namespace

// The check compares count with the bytes left, so position plus count is never computed and
// cannot overflow; a negative count, such as a negative 32-bit length, also throws.
const char* TfrxPropertyReader::take(qint64 count)
{
    if (count < 0 || count > m_data.size() - m_position)
        throw EReadError();
    const char* at = m_data.constData() + m_position;
    m_position += static_cast<qsizetype>(count);
    return at;
}

qint32 TfrxPropertyReader::readInt32()
{
    return qFromLittleEndian<qint32>(take(4));
}

QString TfrxPropertyReader::ReadName()
{
    // The length byte is read as unsigned, so names of 128 to 255 bytes keep their length.
    const auto length = static_cast<unsigned char>(*take(1));
    return QString::fromUtf8(take(length), length);
}

TfrxValueType TfrxPropertyReader::NextValue() const
{
    if (AtEnd())
        throw EReadError();
    return static_cast<TfrxValueType>(m_data[m_position]);
}

void TfrxPropertyReader::expect(TfrxValueType type)
{
    if (static_cast<TfrxValueType>(*take(1)) != type)
        throw EReadError();
}

bool TfrxPropertyReader::EndOfList()
{
    if (NextValue() != TfrxValueType::Null)
        return false;
    // Only the Null byte is consumed; any other value stays for the caller to read.
    ++m_position;
    return true;
}

qint64 TfrxPropertyReader::ReadInteger()
{
    switch (static_cast<TfrxValueType>(*take(1))) {
    case TfrxValueType::Int8:
        // Int8 is sign-extended, so byte 0xFF reads as -1.
        return static_cast<qint8>(*take(1));
    case TfrxValueType::Int16:
        return qFromLittleEndian<qint16>(take(2));
    case TfrxValueType::Int32:
        return readInt32();
    case TfrxValueType::Int64:
        return qFromLittleEndian<qint64>(take(8));
    default:
        throw EReadError();
    }
}

QString TfrxPropertyReader::ReadString()
{
    switch (static_cast<TfrxValueType>(*take(1))) {
    case TfrxValueType::String: {
        const auto length = static_cast<unsigned char>(*take(1));
        return singleByteText(take(length), length);
    }
    case TfrxValueType::LString: {
        const qint32 length = readInt32();
        return singleByteText(take(length), length);
    }
    case TfrxValueType::Utf8String: {
        const qint32 length = readInt32();
        return QString::fromUtf8(take(length), length);
    }
    case TfrxValueType::WString: {
        const qint32 count = readInt32();
        // The upper limit keeps count times two within 32 bits, and a negative count throws before
        // anything is allocated.
        if (count < 0 || count > std::numeric_limits<qint32>::max() / 2)
            throw EReadError();
        const char* bytes = take(qint64(count) * 2);
        // The string is sized first and then filled unit by unit from the little-endian pairs.
        QString text(count, Qt::Uninitialized);
        for (qint32 i = 0; i < count; ++i)
            text[i] = QChar(qFromLittleEndian<quint16>(bytes + 2 * i));
        return text;
    }
    default:
        throw EReadError();
    }
}

QByteArray TfrxPropertyReader::ReadBinary()
{
    expect(TfrxValueType::Binary);
    const qint32 length = readInt32();
    return QByteArray(take(length), length);
}
