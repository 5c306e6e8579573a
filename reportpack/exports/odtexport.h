#pragma once

#include "reportpack/exports/documentexport.h"

#include <QHash>

#include <utility>
#include <vector>

class DocumentTable;
struct DocumentTableItem;

// Export to an OpenDocument text (.odt), packed by libzip with its
// "mimetype" entry first and stored: each page one table (see
// DocumentTable) with fixed row heights, starting a new page in a page
// style of the page's paper size and margins. Texts are paragraphs in the
// cells with their fonts, colours, alignment, frames (as cell borders) and
// fills; empty lines inside a text stay empty paragraphs. Pictures, bar
// codes and shapes are PNG images in the package, each distinct image once.
// A URL becomes a link ("@3" to a bookmark at page 3).
class TfrxODTExport final : public TfrxDocumentExport
{
public:
    TfrxODTExport();
    ~TfrxODTExport() override;

    QString ClassName() const override { return QStringLiteral("TfrxODTExport"); }
    QString GetDescription() const override;

    void StartPage(const TfrxReportPage& page, int index) override;
    void FinishPage(const TfrxReportPage& page, int index) override;
    // Writes the package; with no page exported nothing is written.
    void Finish() override;

private:
    void ResetDocument() override;
    QString styleName(const QString& family, const QString& prefix, const QString& properties);
    QString fontName(const QString& name);
    QString cellXml(const DocumentTable& table, int row, int column);
    QString contentOf(const DocumentTableItem& item);
    QString pictureName(const QByteArray& png);

    QString m_masterPage;
    QString m_bookmark;
    QHash<QString, QString> m_styles; // family and properties -> name
    QString m_automaticStyles;
    QHash<QString, QString> m_pageStyles; // page layout properties -> master page name
    QString m_pageLayouts;
    QString m_masterPages;
    QStringList m_fonts;
    QHash<QByteArray, QString> m_pictureNames;
    std::vector<std::pair<QString, QByteArray>> m_pictures;
};
