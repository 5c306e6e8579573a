#pragma once

#include "reportpack/script/scriptlanguage.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Every Get reference of a tree written as XML: the quoted text of each dsgn
// element holding node text="Get" and an expr with one string, in document
// order, apostrophes stripped as the data reference scanner strips them.
// Adds a failure when such a dsgn holds anything beyond that pair.
QStringList getReferencesOfXml(const QByteArray& xml);

// The references the data reference scanner's walk registers: at each
// level it takes the first node text="Get" whose next sibling is an expr
// holding one string, and stops looking at that level; it descends into
// every other element with children.
QStringList scannerWalkReferences(const QByteArray& xml);

// Parses in main program mode, writes XML and returns its Get references;
// adds a failure (with the parse error) when the text does not parse.
QStringList referencesOfScript(const QString& text, ScriptLanguage language);

// Whether the text parses in the mode; failure messages carry the error.
bool parses(const QString& text, ScriptLanguage language, bool unitMode = false);
QString parseErrorOf(const QString& text, ScriptLanguage language, bool unitMode = false);
