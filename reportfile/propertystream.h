#pragma once

#include "platform/larkspurerror.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>

// The binary property stream inside PropData: entries of a name (one length byte,
// UTF-8, at most 255 bytes) and one typed, little-endian value.
enum class TfrxValueType : quint8 {
    Null = 0,       // end of a list
    List = 1,       // start of a list
    Int8 = 2,
    Int16 = 3,
    Int32 = 4,
    String = 6,     // length byte, bytes
    Binary = 10,    // 32-bit count, bytes
    LString = 12,   // 32-bit count, bytes
    Collection = 14, // generic collection form; not read
    WString = 18,   // 32-bit count of UTF-16 units, UTF-16LE
    Int64 = 19,
    Utf8String = 20, // 32-bit count, UTF-8
};

// A damaged property stream ("Stream read error").
class EReadError : public LarkspurError
{
public:
    EReadError() : LarkspurError("Stream read error") {}
};

class TfrxPropertyWriter
{
public:
    void WriteName(const QString& name);
    // The smallest of Int8, Int16, Int32 (Int64 beyond 32 bits).
    void WriteInteger(qint64 value);
    // UTF-8 as Utf8String when non-ASCII, LString when longer than 255 bytes, else
    // String; WString when UTF-8 would take twice the UTF-16 length or more.
    void WriteString(const QString& value);
    void WriteBinary(const QByteArray& value);
    void WriteListBegin() { writeType(TfrxValueType::List); }
    void WriteListEnd() { writeType(TfrxValueType::Null); }
    const QByteArray& Data() const { return m_data; }

private:
    void writeType(TfrxValueType type) { m_data.append(static_cast<char>(type)); }
    void writeInt32(qint32 value);
    QByteArray m_data;
};

// Reads values; every read throws EReadError on a wrong type or a short stream.
class TfrxPropertyReader
{
public:
    explicit TfrxPropertyReader(QByteArray data) : m_data(std::move(data)) {}
    bool AtEnd() const { return m_position >= m_data.size(); }
    QString ReadName();
    TfrxValueType NextValue() const;
    qint64 ReadInteger();
    QString ReadString();
    QByteArray ReadBinary();
    void ReadListBegin() { expect(TfrxValueType::List); }
    void ReadListEnd() { expect(TfrxValueType::Null); }
    // True (and consumed) when the next value is the end of a list.
    bool EndOfList();

private:
    void expect(TfrxValueType type);
    const char* take(qint64 count);
    qint32 readInt32();
    QByteArray m_data;
    qsizetype m_position = 0;
};
