#pragma once

#include <QByteArray>

class QIODevice;
class QString;
class TfrxXMLItem;

// Buffered writer of report-file XML onto a stream (not owned). Lines collect in a
// byte buffer that goes to the stream whenever it exceeds 4096 bytes. Items parked
// in TempStream are read back from it, written and parked again on the way.
class TfrxXMLWriter
{
public:
    explicit TfrxXMLWriter(QIODevice* Stream);
    // Writes out what is still buffered.
    ~TfrxXMLWriter();
    TfrxXMLWriter(const TfrxXMLWriter&) = delete;
    TfrxXMLWriter& operator=(const TfrxXMLWriter&) = delete;

    // The XML declaration (UTF-8, standalone="no"); CR LF after it with AutoIndent.
    void WriteHeader();
    // Writes RootItem with its subtree as the top element and flushes the buffer.
    // Throws TfrxFileError when the stream refuses the bytes.
    void WriteRootItem(TfrxXMLItem* RootItem);

    // Stream from which parked items are re-read (not owned); none by default.
    QIODevice* TempStream() const { return m_tempStream; }
    void SetTempStream(QIODevice* stream) { m_tempStream = stream; }
    // Two blanks of indentation per level and CR LF after each line; off by default.
    bool AutoIndent() const { return m_autoIndent; }
    void SetAutoIndent(bool autoIndent) { m_autoIndent = autoIndent; }

private:
    void writeItem(TfrxXMLItem* item, int level);
    void appendName(const QString& name);
    void appendIndent(int level);
    void appendLineEnd();
    void flushIfFull();
    void flush();

    bool m_autoIndent = false;
    QByteArray m_buffer;
    QIODevice* m_stream;
    QIODevice* m_tempStream = nullptr;
};
