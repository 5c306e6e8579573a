#pragma once

#include "datarefs/datareferencescanner.h"

#include <QString>

class QIODevice;
class ScannedDataSets;

// How a template is read for its scan.
enum class TemplateReader {
    // Its bytes straight, each element scanned as it is read; whatever that
    // reading cannot prove the same as the document's goes to Document.
    Streaming,
    // As a TfrxXMLDocument, walked when loaded: the reference.
    Document,
};

// Reads a template and collects every data set and field it refers to into
// Sets (cleared first). The template is the file FileName when such a file
// exists (links followed), else Stream from its current position, else
// nothing. True exactly when the root element is named TfrxReport; any other
// root, a missing file without stream and an empty stream give false with
// Sets empty. Throws TfrxInvalidXMLException for text that is not XML,
// TfrxFileError when the file cannot be read and EConvertError for a bad
// character reference in an attribute that the scan reads.
// ParserRuns, when given, receives the number of texts parsed as script;
// ReaderUsed, when given, the reader that decided the result.
bool scanTemplateDataReferences(ScannedDataSets& Sets, const QString& FileName, QIODevice* Stream,
                                ScriptTreeWalk Walk = ScriptTreeWalk::SyntaxTree,
                                int* ParserRuns = nullptr, TemplateReader Reader = TemplateReader::Streaming,
                                TemplateReader* ReaderUsed = nullptr);
