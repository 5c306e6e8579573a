#pragma once

#include <QtGlobal>

#include <vector>

struct RichTextDocument;

// One stretch of a document to delete: items SkipBegin to SkipEnd (both
// included); with PageBreak the item after it starts a new page.
struct TSkipBlock
{
    qint32 SkipBegin = 0;
    qint32 SkipEnd = 0;
    bool PageBreak = false;
};

// Removes the statements of the VIRK form language from a document: blocks
// from .FIELDS, .BEGIN, .VAR, #DOC, #IFDEF, #IFNDEF or /* to their end
// (.ENDFIELDS, .ENDVAR, #END..., END. or */), form separators (.FORM,
// .LINKFORM; every one after the first starts a new page) and single lines
// that start with ".", "!", "//" or #INCLUDE. Paragraphs are told by their
// text upper-cased and trimmed; tables by the text of each row's first
// cell. A block that never ends is kept.
void RemoveDirectives(RichTextDocument& document);
