#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The name of the first element of an XML text, after a byte order mark, the
// declaration, comments, processing instructions and a document type; empty
// when the text holds no element. Reads only as far as that name, so it
// tells a template ("TfrxReport") from other files before anything is loaded.
QByteArray rootElementName(QByteArrayView bytes);

// True when the text's first element is a report template's.
bool isTemplateText(QByteArrayView bytes);

// Why the file fileName cannot be a report template, for the user ("Not a
// regular file", "The file is no report template: its root element is
// TfrxPreviewPages"); empty when it may be one. Reads the file only up to its
// first element.
QString templateFileProblem(const QString& fileName);

// How many elements an XML text holds (start and empty-element tags; not the
// declaration, comments or end tags). Markup in attribute values is always
// escaped, so every other "<" starts a tag.
qsizetype elementCount(QByteArrayView bytes);
