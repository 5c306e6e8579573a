#pragma once

#include <QByteArray>
#include <QtEndian>

// Tiny metafiles written record by record: a 100 x 50 pixel picture whose
// left half is a red rectangle and whose right half a white one, drawn
// without outlines.
namespace metafilefixtures {

class Bytes {
public:
    Bytes& u16(quint16 value)
    {
        char raw[2];
        qToLittleEndian(value, raw);
        m_bytes.append(raw, 2);
        return *this;
    }
    Bytes& u32(quint32 value)
    {
        char raw[4];
        qToLittleEndian(value, raw);
        m_bytes.append(raw, 4);
        return *this;
    }
    Bytes& i32(qint32 value) { return u32(quint32(value)); }
    Bytes& i16(qint16 value) { return u16(quint16(value)); }
    QByteArray& bytes() { return m_bytes; }

private:
    QByteArray m_bytes;
};

constexpr quint32 red = 0x000000FF;   // COLORREF 0x00BBGGRR
constexpr quint32 white = 0x00FFFFFF;

// Enhanced metafile: reference device 1000 x 1000 pixels on 264.58 mm, so
// one logical unit is one pixel at 96 per inch.
inline QByteArray emf()
{
    Bytes records;
    const auto brush = [&](quint32 handle, quint32 color) {
        records.u32(39).u32(24).u32(handle).u32(0).u32(color).u32(0); // EMR_CREATEBRUSHINDIRECT
    };
    const auto select = [&](quint32 handle) { records.u32(37).u32(12).u32(handle); }; // EMR_SELECTOBJECT
    const auto rectangle = [&](qint32 left, qint32 top, qint32 right, qint32 bottom) {
        records.u32(43).u32(24).i32(left).i32(top).i32(right).i32(bottom); // EMR_RECTANGLE
    };
    select(0x80000008); // NULL_PEN
    brush(1, red);
    select(1);
    rectangle(0, 0, 50, 50);
    brush(2, white);
    select(2);
    rectangle(50, 0, 100, 50);
    records.u32(14).u32(20).u32(0).u32(16).u32(20); // EMR_EOF

    Bytes header;
    header.u32(1).u32(108);                        // EMR_HEADER, size
    header.i32(0).i32(0).i32(99).i32(49);          // rclBounds
    header.i32(0).i32(0).i32(2646).i32(1323);      // rclFrame, 0.01 mm
    header.u32(0x464D4520).u32(0x10000);           // " EMF", version
    header.u32(quint32(108 + records.bytes().size())).u32(8); // bytes, records
    header.u16(3).u16(0).u32(0).u32(0).u32(0);     // handles, reserved, description, palette
    header.i32(1000).i32(1000).i32(265).i32(265);  // szlDevice, szlMillimeters
    header.u32(0).u32(0).u32(0);                   // pixel format, OpenGL
    header.i32(264583).i32(264583);                // szlMicrometers
    return header.bytes() + records.bytes();
}

// Placeable Windows metafile, 96 units per inch.
inline QByteArray wmf()
{
    Bytes records;
    const auto record = [&](quint32 words, quint16 function) -> Bytes& { return records.u32(words).u16(function); };
    record(5, 0x020B).i16(0).i16(0);    // META_SETWINDOWORG y, x
    record(5, 0x020C).i16(50).i16(100); // META_SETWINDOWEXT y, x
    record(8, 0x02FA).u16(5).i16(0).i16(0).u32(0); // META_CREATEPENINDIRECT PS_NULL
    record(4, 0x012D).u16(0);                      // META_SELECTOBJECT
    record(7, 0x02FC).u16(0).u32(red).u16(0);      // META_CREATEBRUSHINDIRECT
    record(4, 0x012D).u16(1);
    record(7, 0x041B).i16(50).i16(50).i16(0).i16(0); // META_RECTANGLE bottom, right, top, left
    record(4, 0x01F0).u16(1);                        // META_DELETEOBJECT
    record(7, 0x02FC).u16(0).u32(white).u16(0);
    record(4, 0x012D).u16(1);
    record(7, 0x041B).i16(50).i16(100).i16(0).i16(50);
    record(3, 0x0000);                               // META_EOF

    Bytes placeable;
    placeable.u32(0x9AC6CDD7).u16(0).i16(0).i16(0).i16(100).i16(50).u16(96).u32(0);
    quint16 checksum = 0;
    for (int i = 0; i < 20; i += 2)
        checksum ^= qFromLittleEndian<quint16>(placeable.bytes().constData() + i);
    placeable.u16(checksum);
    Bytes header;
    header.u16(1).u16(9).u16(0x0300).u32(quint32((18 + records.bytes().size()) / 2)).u16(2).u32(8).u16(0);
    return placeable.bytes() + header.bytes() + records.bytes();
}

} // namespace metafilefixtures
