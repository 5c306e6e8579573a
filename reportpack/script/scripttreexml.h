#pragma once

#include "reportpack/script/scriptlanguage.h"
#include "reportpack/script/scriptparser.h"

#include <QByteArray>

class ScriptTree;

// Writes a syntax tree as UTF-8 XML text, the form the data reference scanner
// walks. The root element is "program"; every node is one element named after
// its kind with attributes pos="line:column", text, op and its flags. A call
// is written as element "dsgn" holding its callee (a plain name as element
// "node" with attribute text) and one element "expr" per argument, so that
// Get('Orders."Total"') and the reference <Orders."Total"> both come out as
//   <dsgn><node text="Get"/><expr><string text="'Orders.&quot;Total&quot;'"/></expr></dsgn>
// String literals carry their value between apostrophes in text.
QByteArray writeScriptTreeXml(const ScriptTree& tree);

// Parses and writes in one step; empty when the text does not parse.
QByteArray scriptSyntaxXml(const QString& text, ScriptLanguage language, ScriptParseMode mode);
