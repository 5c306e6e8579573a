#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// The zip container of an xlsx workbook: its parts by name. Not API.
class XlsxPackage
{
public:
    // Throws WorkbookError naming fileName when it is no zip archive.
    explicit XlsxPackage(const QString& fileName);
    ~XlsxPackage();
    XlsxPackage(const XlsxPackage&) = delete;
    XlsxPackage& operator=(const XlsxPackage&) = delete;

    bool contains(const QString& part) const;
    // The bytes of part ("xl/workbook.xml"); empty when it is missing.
    // Throws WorkbookError when the part is damaged or unpacks to more than
    // the limit, so that a crafted file cannot fill the memory.
    QByteArray read(const QString& part) const;
    const QString& fileName() const { return m_fileName; }

    // The largest part read, unpacked.
    static constexpr qint64 kMaxPartSize = qint64(1) << 30;

private:
    QString m_fileName;
    struct Archive;
    std::unique_ptr<Archive> m_archive;
};

// The part a relationship target names, resolved against the part that
// refers to it ("worksheets/sheet1.xml" from "xl/workbook.xml").
QString xlsxResolvePart(const QString& fromPart, const QString& target);
// The relationships part of a part ("xl/_rels/workbook.xml.rels").
QString xlsxRelationshipsPart(const QString& part);
