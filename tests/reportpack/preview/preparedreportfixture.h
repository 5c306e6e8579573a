/*
 * Builds a prepared report as XML in memory for the preview's tests. numberedPages fills each page
 * with numbered row texts, and a test then changes rows, links, anchors or the outline before
 * calling save. toXml writes one <page0> element per page with a <b1> band per row at row * 24,
 * each holding an <m1> memo with the row's text and any URL. It then writes logical page numbers,
 * the optional anchors and outline, the report and source page settings, and a dictionary that
 * maps b1 and m1 to the band and memo. save writes that text atomically and reports failure as
 * false.
 */
#pragma once

#include "platform/atomicfile.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <tuple>

// Prepared reports written for the preview's tests and benchmark: A4 pages
// (10 mm margins) whose rows are text objects 300 x 20 pixels, 24 pixels
// apart, the first at the printable area's top left corner.
struct PreparedReportFixture {
    // The texts of each page's rows.
    QList<QStringList> pages;
    // Hyperlinks of rows: "page:row" -> URL.
    QList<QPair<QString, QString>> urls;
    // Anchors: name, page (from 0), top.
    QList<std::tuple<QString, int, int>> anchors;
    // Outline: text, page, nested entries as "parent/child" texts.
    QList<std::tuple<QString, int, QList<std::tuple<QString, int>>>> outline;
    // Written as PreviewOptions.OutlineVisible, 1 or 0; the preview test expects the outline dock
    // to be open at start when it is set.
    bool outlineVisible = false;

    // Returns the whole file as bytes, which a test may edit before writing them itself.
    QByteArray toXml() const;
    // Writes the file; false when it cannot.
    bool save(const QString& fileName) const;
};

// A report of pageCount pages of rowsPerPage rows "Page P, row R".
PreparedReportFixture numberedPages(int pageCount, int rowsPerPage = 3);


namespace fixturedetail {

// Escapes for HTML, then writes CR and LF as character references, because XML turns literal line
// breaks inside attribute values into spaces.
inline QByteArray escaped(const QString& text)
{
    return text.toHtmlEscaped().replace(QLatin1String("\r"), QLatin1String("&#13;"))
        .replace(QLatin1String("\n"), QLatin1String("&#10;")).toUtf8();
}

} // namespace fixturedetail

inline QByteArray PreparedReportFixture::toXml() const
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?><preparedreport><previewpages>";
    for (int page = 0; page < pages.size(); ++page) {
        xml += "<page0>";
        for (int row = 0; row < pages[page].size(); ++row) {
            // Row 2's band gets t="48"; the row text goes in the memo's u attribute.
            xml += "<b1 t=\"" + QByteArray::number(row * 24) + "\"><m1 u=\"" + fixturedetail::escaped(pages[page][row]) + '"';
            for (const auto& [place, url] : urls) {
                // Places count from 0: "0:1" is the second row of the first page.
                if (place == QStringLiteral("%1:%2").arg(page).arg(row))
                    xml += " URL=\"" + fixturedetail::escaped(url) + '"';
            }
            xml += "/></b1>";
        }
        xml += "</page0>";
    }
    xml += "</previewpages><logicalpagenumbers>";
    // Each page gets its number from 1 and the total: for 3 pages, n=1..3 with t=3.
    for (int page = 0; page < pages.size(); ++page)
        xml += "<page n=\"" + QByteArray::number(page + 1) + "\" t=\"" + QByteArray::number(pages.size()) + "\"/>";
    xml += "</logicalpagenumbers>";
    if (!anchors.isEmpty()) {
        xml += "<anchors>";
        for (const auto& [name, page, top] : anchors)
            xml += "<item text=\"" + fixturedetail::escaped(name) + "\" page=\"" + QByteArray::number(page) + "\" top=\""
                + QByteArray::number(top) + "\"/>";
        xml += "</anchors>";
    }
    if (!outline.isEmpty()) {
        xml += "<outline>";
        // Only one level of children is written, and every entry's top is 0.
        for (const auto& [text, page, children] : outline) {
            xml += "<item text=\"" + fixturedetail::escaped(text) + "\" page=\"" + QByteArray::number(page) + "\" top=\"0\">";
            for (const auto& [childText, childPage] : children)
                xml += "<item text=\"" + fixturedetail::escaped(childText) + "\" page=\"" + QByteArray::number(childPage)
                    + "\" top=\"0\"/>";
            xml += "</item>";
        }
        xml += "</outline>";
    }
    // The source page is A4, 210 x 297 mm with 10 mm margins. The 718-unit band is the 190 mm
    // printable width at 96 per inch, its 24 height matches the row spacing, and the memo is 300 x
    // 20. The dictionary holds only b1 and m1, so any other tag in a page has nothing to name.
    xml += "<report><TfrxReport DotMatrixReport=\"0\" PreviewOptions.OutlineVisible=\""
        + QByteArray(outlineVisible ? "1" : "0")
        + "\" PreviewOptions.OutlineWidth=\"120\" ReportOptions.Name=\"Fixture\"/></report>"
          "<sourcepages><TfrxReportPage PaperWidth=\"210\" PaperHeight=\"297\" PaperSize=\"9\" LeftMargin=\"10\" "
          "RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\"><TfrxMasterData Name=\"MasterData1\" Height=\"24\" "
          "Left=\"0\" Top=\"0\" Width=\"718\"><TfrxMemoView Name=\"Memo1\" Left=\"0\" Top=\"0\" Width=\"300\" "
          "Height=\"20\" Text=\"\"/></TfrxMasterData></TfrxReportPage></sourcepages>"
          "<dictionary><b1 name=\"Page0.MasterData1\"/><m1 name=\"Page0.Memo1\"/></dictionary><picturecache/>"
          "</preparedreport>";
    return xml;
}

inline bool PreparedReportFixture::save(const QString& fileName) const
{
    try {
        // The lambda writes the whole XML; an exception from writeFileAtomically becomes false.
        writeFileAtomically(fileName, [this](QIODevice* device) { device->write(toXml()); });
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Texts count from 1: numberedPages(2) ends with "Page 2, row 3". With pageCount 0 the report has
// no pages.
inline PreparedReportFixture numberedPages(int pageCount, int rowsPerPage)
{
    PreparedReportFixture fixture;
    for (int page = 0; page < pageCount; ++page) {
        QStringList rows;
        for (int row = 0; row < rowsPerPage; ++row)
            rows.append(QStringLiteral("Page %1, row %2").arg(page + 1).arg(row + 1));
        fixture.pages.append(rows);
    }
    return fixture;
}
