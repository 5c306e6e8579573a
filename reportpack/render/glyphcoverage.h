#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <QStringList>

// Characters that no installed font can draw print as empty boxes, which a
// user sees only on paper. Every text laid out is noted here; a character is
// looked up in the fonts the first time it turns up in the process, so noting
// a text costs a bit test per character after that. Thread-safe: exports lay
// out texts on several threads.

// Notes the characters of text that will be drawn.
void noteDrawnCharacters(QStringView text);

// The characters found missing since the last call, each returned once per
// process, in the order found.
QList<char32_t> takeNewMissingCharacters();

// One message per missing character, for the report's Errors.
QStringList missingCharacterMessages(const QList<char32_t>& characters);

// Noted and missing are forgotten, so that a test can start afresh.
void resetDrawnCharacters();
