#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QRectF>
#include <QString>

#include <vector>

// A place in the document: a page (counted from 0) and a distance from its
// top in report units (pixels at 96 per inch).
struct PdfDestination {
    int page = 0;
    qreal top = 0;
};

// A clickable area of a page: to an external URI when uri is set, otherwise
// to destination inside the document (the report's anchors).
struct PdfLink {
    int page = 0;    // the page the area is on, counted from 0
    QRectF area;     // in report units from the page's top left corner
    QString uri;
    PdfDestination destination;
};

// An entry of the document outline (bookmarks); children are shown below it,
// in order.
struct PdfOutlineItem {
    QString title;
    PdfDestination destination;
    std::vector<PdfOutlineItem> children;
};

// The document information dictionary. Empty texts are left out.
struct PdfMetadata {
    QString title;
    QString author;
    QString subject;
    QString keywords;
    QString creator = QStringLiteral("Larkspur");
    QDateTime creationTime; // the time finish() ran when invalid
};

// What an incremental update adds to a finished PDF.
struct PdfNavigation {
    PdfMetadata metadata;
    std::vector<PdfLink> links;
    std::vector<PdfOutlineItem> outline;
};

// The bytes to append to pdf so that it gains the navigation: a new document
// information dictionary; /Link annotations with /URI or /GoTo actions, added
// to the /Annots of their pages by writing those page objects anew; the
// outline with a new catalog that opens it (/PageMode /UseOutlines); the
// subset tag of embedded fonts copied into their /BaseFont names, which
// QPdfWriter leaves plain; a new xref section and a trailer whose /Prev
// points at the old one. The original
// bytes stay untouched, so their offsets stay valid.
//
// Throws PdfFormatError when pdf's structure cannot be read, and
// std::invalid_argument when a link or outline entry names a page the
// document does not have or the outline nests deeper than 1000 levels.
QByteArray pdfIncrementalUpdate(QByteArrayView pdf, const PdfNavigation& navigation);
