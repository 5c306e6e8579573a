#pragma once

// Workbooks that the tests write themselves: with libxlsxwriter as a
// spreadsheet program would, or part by part where a test needs XML that
// libxlsxwriter does not write (theme colours, damaged parts).

#include <QByteArray>
#include <QFile>
#include <QString>

#include <xlsxwriter.h>
#include <zip.h>

#include <map>
#include <string>

// A libxlsxwriter workbook written to fileName when it goes out of scope
// (or at close()).
class XlsxWriter
{
public:
    explicit XlsxWriter(const QString& fileName) : m_workbook(workbook_new(QFile::encodeName(fileName).constData())) {}
    ~XlsxWriter() { close(); }
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    lxw_workbook* workbook() const { return m_workbook; }
    lxw_worksheet* addSheet(const char* name) { return workbook_add_worksheet(m_workbook, name); }
    lxw_format* addFormat() { return workbook_add_format(m_workbook); }
    bool close()
    {
        if (!m_workbook)
            return true;
        const lxw_error error = workbook_close(m_workbook);
        m_workbook = nullptr;
        return error == LXW_NO_ERROR;
    }

private:
    lxw_workbook* m_workbook;
};

// A file of the given bytes.
inline bool writeFileBytes(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A zip archive of the given parts (name -> bytes), stored as they are.
inline bool writeZipParts(const QString& fileName, const std::map<std::string, QByteArray>& parts)
{
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(fileName).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    for (const auto& [name, bytes] : parts) {
        zip_source_t* source = zip_source_buffer(zip, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        if (!source || zip_file_add(zip, name.c_str(), source, ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(source);
            zip_discard(zip);
            return false;
        }
    }
    return zip_close(zip) == 0;
}

// The parts of a minimal workbook of one sheet whose sheetData is rows,
// with the given styles part; more parts may be added before writing.
inline std::map<std::string, QByteArray> minimalWorkbookParts(const QByteArray& rows, const QByteArray& styles = QByteArray(),
                                                              const QByteArray& sheetExtra = QByteArray())
{
    std::map<std::string, QByteArray> parts;
    parts["_rels/.rels"] =
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"xl/workbook.xml\"/></Relationships>";
    parts["xl/workbook.xml"] =
        "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    QByteArray rels =
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/>";
    if (!styles.isEmpty()) {
        rels += "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
                "Target=\"styles.xml\"/>";
        parts["xl/styles.xml"] = styles;
    }
    rels += "</Relationships>";
    parts["xl/_rels/workbook.xml.rels"] = rels;
    parts["xl/worksheets/sheet1.xml"] =
        "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
        + rows + "</sheetData>" + sheetExtra + "</worksheet>";
    return parts;
}
