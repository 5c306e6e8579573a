#pragma once

#include "reportpack/render/reportcolor.h"

#include <QFlags>
#include <QList>
#include <QString>

#include <optional>

// What the tags of a text with AllowHTMLTags set turn on for a stretch of it.
enum class TextAttribute {
    Bold = 0x1,
    Italic = 0x2,
    Underline = 0x4,
    StrikeOut = 0x8,
    Subscript = 0x10,
    Superscript = 0x20, // wins over Subscript where both are open
};
Q_DECLARE_FLAGS(TextAttributes, TextAttribute)
Q_DECLARE_OPERATORS_FOR_FLAGS(TextAttributes)

// A stretch of a paragraph's text with one look.
struct TextSpan {
    int start = 0;
    int length = 0;
    TextAttributes attributes;
    std::optional<ReportColor> color; // from <font color>; none: the font's colour
};

// One paragraph of a text object's text: the text between line breaks, with
// its tags removed.
struct MemoParagraph {
    QString text;
    QList<TextSpan> spans; // cover text in order; at least one, also when text is empty
    // For each character of text and one past the end, where it is in the
    // source text; this is how a split goes back to the source.
    QList<int> sourceOffsets;
};

// The paragraphs of a text. CR LF, LF and CR end a line, and so does <br>
// when tags are allowed; one line break at the very end is the end of the
// last line, not an empty line after it (the text of a string list).
//
// Tags, names without regard to case: <b>, <i>, <u>, <s>, <sub>, <sup>
// (each with its closing tag, nesting counted), <font color=...> with the
// colour quoted or not and named as reportColorFromName accepts, closed by
// </font>, and <br>, <br/>. A closing tag with nothing open is dropped; tags
// left open end with the text. Anything else between < and >, and a < with
// no >, is text. Entities are not decoded.
QList<MemoParagraph> splitMemoText(const QString& text, bool allowHTMLTags);

// The tags that open attributes and color, for a split text whose rest
// starts inside them.
QString openingTags(TextAttributes attributes, const std::optional<ReportColor>& color);
