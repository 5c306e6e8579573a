#pragma once

#include <QByteArrayView>

struct TScanContext;

// What reading a template's bytes straight (without building its document)
// came to.
enum class TemplateStreamResult {
    // The root is TfrxReport; the context holds the scan's result.
    Template,
    // Another root, or none; nothing was registered.
    NoTemplate,
    // The bytes hold something whose reading this reader does not prove the
    // same as the document reader's (a malformed document, a value that is
    // not UTF-8, an element name that is not ASCII, a parked element, a code
    // page other than windows-1251 ...) or a step threw. The context is then
    // partly filled: the caller clears it and reads the document instead.
    Undecided,
};

// Reads Bytes as TfrxXMLReader reads a whole document (header, then the root
// element with all its children) and runs the scan's element step on each
// element below the root as it is read, in document order, then scans the
// root's script. Consumed receives how many bytes the document reader would
// have consumed (Template and NoTemplate only). Never throws.
TemplateStreamResult scanTemplateStream(TScanContext& Context, QByteArrayView Bytes, qsizetype* Consumed);
