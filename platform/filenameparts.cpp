/*
 * Scans backward from the name's end: the first dot found is the extension start, and a delimiter
 * reached first means no extension.
 */
#include "platform/filenameparts.h"

qsizetype fileNameExtensionStart(const QString& fileName)
{
    for (qsizetype i = fileName.size() - 1; i >= 0; --i) {
        const QChar c = fileName.at(i);
        if (c == QLatin1Char('.'))
            return i;
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            break;
    }
    return fileName.size();
}
