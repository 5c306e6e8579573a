#pragma once

#include <QByteArray>
#include <QString>

// The document properties of a workbook, as its options dialog names them.
struct BiffDocumentProperties {
    QString title;
    QString author;
    QString keywords;
    QString revision;
    QString appName;
    QString subject;
    QString category;
    QString company;
    QString manager;
    QString comment;
};

// The "\005SummaryInformation" stream (title, subject, author, keywords,
// comment, revision, application) and the "\005DocumentSummaryInformation"
// stream (category, manager, company) of a compound file. Both declare code
// page 1200, so every text is stored as UTF-16 and any script survives;
// empty properties are left out.
QByteArray summaryInformation(const BiffDocumentProperties& properties);
QByteArray documentSummaryInformation(const BiffDocumentProperties& properties);
