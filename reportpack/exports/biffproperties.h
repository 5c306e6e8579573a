#pragma once

#include <QByteArray>
#include <QString>

// The document properties of a workbook, named as the export's settings are.
struct BiffDocumentProperties {
    QString Title;
    QString Author;
    QString Keywords;
    QString Revision;
    QString AppName;
    QString Subject;
    QString Category;
    QString Company;
    QString Manager;
    QString Comment;
};

// The "\005SummaryInformation" stream (title, subject, author, keywords,
// comment, revision, application) and the "\005DocumentSummaryInformation"
// stream (category, manager, company) of a compound file. Both declare code
// page 1200, so every text is stored as UTF-16 and any script survives;
// empty properties are left out.
QByteArray summaryInformation(const BiffDocumentProperties& properties);
QByteArray documentSummaryInformation(const BiffDocumentProperties& properties);
