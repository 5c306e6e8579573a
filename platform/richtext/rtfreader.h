#pragma once

#include "platform/richtext/richtextdocument.h"

#include <QByteArray>
#include <QString>

#include <vector>

// Where one character of an RTF document's visible text came from: the
// bytes [begin, end) of the source (a plain byte, an escape such as \'e9 or
// \u1234? with its fallback, or a control word such as \tab), and the
// Unicode skip count in force there.
struct RtfTextSpan
{
    qsizetype begin = 0;
    qsizetype end = 0;
    int unicodeSkip = 1;
};

// The visible text of an RTF document in source order, one span per UTF-16
// unit (a character of a surrogate pair repeats its span).
struct RtfVisibleText
{
    QString text;
    std::vector<RtfTextSpan> spans;
};

// Reads RTF into the item model: groups and destinations (unknown ones are
// skipped by the RTF rules), \ansicpg and font code pages, \uN with \ucN,
// \'hh, the font and colour tables, character and paragraph formatting,
// list markers (their shown text), tables with merged cells, pictures
// (PNG, JPEG, EMF, WMF, device-independent bitmaps), page breaks, paper and
// margins. Never throws on bad content: what cannot be read is left out.
class RtfReader
{
public:
    // Replaces document with the RTF of bytes; false (document empty) when
    // bytes do not start as an RTF document ("{\rtf", blanks allowed before).
    static bool read(const QByteArray& bytes, RichTextDocument& document);
    // The visible text of the document with its sources, for edits that
    // replace text in place; empty when bytes are not RTF.
    static RtfVisibleText visibleText(const QByteArray& bytes);
    // True when bytes start as an RTF document.
    static bool isRtf(const QByteArray& bytes);
};
