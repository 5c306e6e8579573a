#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Single-byte text of report files is read and written in the ANSI code page:
// windows-1251 unless the environment variable LARKSPUR_ANSI_CODEPAGE names
// another one that Qt knows (ICU names such as "windows-1252" or "GBK" included).
// An unknown name falls back to windows-1251.

// The code page name in force (read from the environment on every call).
QByteArray ansiCodePageName();
// Bytes in the ANSI code page to text.
QString ansiToUnicode(const char* data, qsizetype size);
inline QString ansiToUnicode(const QByteArray& bytes) { return ansiToUnicode(bytes.constData(), bytes.size()); }
// Text to the ANSI code page; *lossless becomes false when a character has no
// single-byte form (it is written as '?').
QByteArray unicodeToAnsi(QStringView text, bool* lossless = nullptr);

// True when data is well-formed UTF-8 (no overlong forms, no surrogates, nothing
// above U+10FFFF), exactly the bytes that QString::fromUtf8 decodes without loss.
bool isValidUtf8(const char* data, qsizetype size);

// Attribute text of a start tag to a string. Each double-quoted value, and each
// stretch between values, is decoded on its own: as UTF-8 when it is valid UTF-8,
// else in the ANSI code page, so that a file mixing both keeps every value intact.
QString decodeAttributeText(const char* data, qsizetype size);
