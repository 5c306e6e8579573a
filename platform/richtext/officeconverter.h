#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Converts word-processor documents that are not RTF (.doc, .docx, .odt,
// ...) to RTF with LibreOffice run headless, in a private temporary folder
// with a profile of its own, so that a LibreOffice the user has open is
// neither used nor disturbed.
class OfficeConverter
{
public:
    // One entry of the import filter: a name and its file masks.
    struct Filter
    {
        QString name;
        QStringList masks;
    };

    // The document kinds the converter reads, in filter order.
    static QList<Filter> importFilters();
    // The LibreOffice program (soffice) found on the path, or empty.
    static QString program();

    // Converts fileName to RTF; false, with a message for the user in
    // error, when LibreOffice is missing, fails or gives no file. Waits at
    // most timeoutMs.
    static bool convertToRtf(const QString& fileName, QByteArray& rtf, QString* error = nullptr,
        int timeoutMs = 120000);
};
