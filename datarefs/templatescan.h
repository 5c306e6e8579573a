#pragma once

#include "datarefs/datareferencescanner.h"

#include <QString>

class QIODevice;
class ScannedDataSets;

// Reads a template and collects every data set and field it refers to into
// Sets (cleared first). The template is the file FileName when such a file
// exists (links followed), else Stream from its current position, else
// nothing. True exactly when the root element is named TfrxReport; any other
// root, a missing file without stream and an empty stream give false with
// Sets empty. Throws TfrxInvalidXMLException for text that is not XML,
// TfrxFileError when the file cannot be read and EConvertError for a bad
// character reference in an attribute that the scan reads.
// ParserRuns, when given, receives the number of texts parsed as script.
bool scanTemplateDataReferences(ScannedDataSets& Sets, const QString& FileName, QIODevice* Stream,
                                ScriptTreeWalk Walk = ScriptTreeWalk::SyntaxTree,
                                int* ParserRuns = nullptr);
