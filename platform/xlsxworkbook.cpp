/*
 * Opens an xlsx package and reads the workbook's structure up front: package relationships lead to
 * the workbook part, whose own relationships map each sheet's relationship id to its part and give
 * the styles, theme and shared-strings parts by type. The constructor reads the sheet list, the
 * date system, the styles with their default font's digit width, and the shared strings, and
 * throws WorkbookError when no usable worksheet remains. Worksheets are parsed only when sheet()
 * first asks for one. Each parsed sheet is owned by its entry and gets raw pointers to the
 * workbook's styles, shared strings and symbols.
 */
#include "platform/xlsxworkbook_p.h"

#include "platform/xlsxpackage_p.h"
#include "platform/xlsxsheet_p.h"
#include "platform/xlsxstyles_p.h"
#include "platform/xlsxxml_p.h"

#include <QDir>
#include <QHash>

#include <cmath>

namespace {

// parse_ws_pcdata keeps text nodes made only of whitespace, so a shared string or cell text of
// spaces is not lost; parse_escapes turns entity references into their characters.
constexpr unsigned kParseFlags = pugi::parse_minimal | pugi::parse_escapes | pugi::parse_ws_pcdata;

QString notAWorkbook(const QString& fileName)
{
    return QStringLiteral("Файл «%1» не является книгой Excel (xlsx): в нем нет листов.").arg(QDir::toNativeSeparators(fileName));
}

// Target of each relationship of part, by id, and the first target of each type.
struct Relationships
{
    // External targets are left out, so every value is a part path resolved against the part that
    // owns the relationships.
    QHash<QString, QString> byId;
    QHash<QString, QString> byType; // the last segment of the type: "styles", "sharedStrings"
};

// A missing or unparsable relationships part gives empty maps, so callers see every relationship
// as absent. An empty part name reads the package-level relationships.
Relationships readRelationships(const XlsxPackage& package, const QString& part)
{
    Relationships relationships;
    QByteArray xml = package.read(xlsxRelationshipsPart(part));
    pugi::xml_document document;
    // load_buffer_inplace parses inside xml's own bytes and the nodes point into them, so xml must
    // live as long as document; both are locals of this scope.
    if (xml.isEmpty() || !document.load_buffer_inplace(xml.data(), size_t(xml.size()), kParseFlags))
        return relationships;
    for (pugi::xml_node node = xlsxChild(document, "Relationships").first_child(); node; node = node.next_sibling()) {
        if (!xlsxIs(node, "Relationship") || std::strcmp(node.attribute("TargetMode").value(), "External") == 0)
            continue;
        const QString target = xlsxResolvePart(part, xlsxText(node.attribute("Target").value()));
        relationships.byId.insert(xlsxText(node.attribute("Id").value()), target);
        // Only the segment after the last slash is kept: a type ending in "/styles" is stored
        // under "styles".
        const QString type = xlsxText(node.attribute("Type").value()).section(QLatin1Char('/'), -1);
        // When a type occurs more than once, the first relationship is kept and later ones are
        // ignored.
        if (!relationships.byType.contains(type))
            relationships.byType.insert(type, target);
    }
    return relationships;
}

} // namespace

int xlsxMaximumDigitWidth(const QString& fontName, double points)
{
    // Advance of the digits as a share of the em, for the fonts workbooks use
    // as their default; the digits of a font all have the same advance.
    static const struct { const char* name; double share; } kFonts[] = {
        {"calibri", 0.5068}, {"arial", 0.5562}, {"liberation sans", 0.5562}, {"helvetica", 0.5562},
        {"times new roman", 0.5}, {"liberation serif", 0.5}, {"cambria", 0.5547}, {"courier new", 0.6001},
        {"liberation mono", 0.6001}, {"verdana", 0.6362}, {"tahoma", 0.5459}, {"segoe ui", 0.5591},
        {"aptos", 0.5459}, {"carlito", 0.5068}, {"dejavu sans", 0.6362}};
    // The name must match a table entry exactly after trimming and lowering; any other font gets
    // the share 0.55.
    const QString name = fontName.trimmed().toLower();
    double share = 0.55;
    for (const auto& font : kFonts) {
        if (name == QLatin1String(font.name))
            share = font.share;
    }
    // Points are clamped to 1..409 and converted at 96 dpi. For Calibri at 11 pt: 11 × 96 / 72 =
    // 14.667 px, × 0.5068 = 7.43, which rounds to 7.
    const double pixels = std::clamp(points, 1.0, 409.0) * 96.0 / 72.0;
    // Very small sizes or shares never give less than one pixel.
    return std::max(1, int(std::lround(pixels * share)));
}

XlsxWorkbook::XlsxWorkbook(const QString& fileName, const NumberFormatSymbols& symbols)
    : m_package(std::make_unique<XlsxPackage>(fileName)), m_styles(std::make_unique<XlsxStyles>()), m_symbols(symbols)
{
    // A package without an officeDocument relationship falls back to the usual workbook path.
    QString workbookPart = readRelationships(*m_package, QString()).byType.value(QStringLiteral("officeDocument"));
    if (workbookPart.isEmpty())
        workbookPart = QStringLiteral("xl/workbook.xml");
    QByteArray workbookXml = m_package->read(workbookPart);
    pugi::xml_document workbook;
    // An empty read, a parse failure or a document with no workbook element all leave root null,
    // so they all end in the same error.
    const pugi::xml_node root = workbookXml.isEmpty() || !workbook.load_buffer_inplace(workbookXml.data(), size_t(workbookXml.size()), kParseFlags)
                                    ? pugi::xml_node()
                                    : xlsxChild(workbook, "workbook");
    if (!root)
        throw WorkbookError(notAWorkbook(fileName));
    // A missing workbookPr element or date1904 attribute means the 1900 date system.
    m_date1904 = xlsxFlag(xlsxChild(root, "workbookPr"), "date1904", false);

    const Relationships relationships = readRelationships(*m_package, workbookPart);
    for (pugi::xml_node node = xlsxChild(root, "sheets").first_child(); node; node = node.next_sibling()) {
        if (!xlsxIs(node, "sheet"))
            continue;
        QString id;
        // The relationship id is taken from any prefixed attribute whose local name is "id",
        // whatever the prefix. An unprefixed "id" is not matched, and the last match wins.
        for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute()) {
            const char* name = attribute.name();
            const char* colon = std::strchr(name, ':');
            if (colon && std::strcmp(colon + 1, "id") == 0)
                id = xlsxText(attribute.value());
        }
        SheetEntry entry;
        entry.name = xlsxText(node.attribute("name").value());
        // An id that names no relationship gives an empty part, and the entry is dropped below.
        entry.part = relationships.byId.value(id);
        // Any state other than hidden or veryHidden, including no state at all, counts as visible.
        entry.visible = std::strcmp(node.attribute("state").value(), "hidden") != 0
                        && std::strcmp(node.attribute("state").value(), "veryHidden") != 0;
        // Chart sheets and dialog sheets have no cells; they are no worksheets here.
        if (!entry.part.isEmpty() && !entry.part.contains(QLatin1String("chartsheets"))
            && !entry.part.contains(QLatin1String("dialogsheets")))
            m_sheets.push_back(std::move(entry));
    }
    // A workbook whose every sheet was dropped (unresolved id, chart or dialog sheet) fails like
    // one with no workbook part.
    if (m_sheets.empty())
        throw WorkbookError(notAWorkbook(fileName));

    QString stylesPart = relationships.byType.value(QStringLiteral("styles"));
    QString themePart = relationships.byType.value(QStringLiteral("theme"));
    // A missing styles or theme part reaches load as an empty array.
    m_styles->load(stylesPart.isEmpty() ? QByteArray() : m_package->read(stylesPart),
                   themePart.isEmpty() ? QByteArray() : m_package->read(themePart), m_symbols);
    // The digit width depends on the default font, so it can only be computed once the styles are
    // loaded.
    const XlsxFont& font = m_styles->defaultFont();
    m_digitWidth = xlsxMaximumDigitWidth(font.name, font.size);

    const QString stringsPart = relationships.byType.value(QStringLiteral("sharedStrings"));
    if (!stringsPart.isEmpty()) {
        QByteArray xml = m_package->read(stringsPart);
        pugi::xml_document strings;
        if (!xml.isEmpty() && strings.load_buffer_inplace(xml.data(), size_t(xml.size()), kParseFlags)) {
            const pugi::xml_node table = xlsxChild(strings, "sst");
            // A missing or negative uniqueCount reserves nothing, and a huge one reserves at most
            // 1 << 20 entries. The vector still grows if more items follow.
            m_sharedStrings.reserve(size_t(std::clamp(table.attribute("uniqueCount").as_int(0), 0, 1 << 20)));
            for (pugi::xml_node item = table.first_child(); item; item = item.next_sibling()) {
                if (!xlsxIs(item, "si"))
                    continue;
                // Cells refer to shared strings by their position among the si items. Skipping
                // other children keeps those positions in step.
                m_sharedStrings.push_back(xlsxStringItemText(item));
            }
        }
    }
}

XlsxWorkbook::~XlsxWorkbook() = default;

const WorkbookSheet& XlsxWorkbook::sheet(int position) const
{
    // at() throws std::out_of_range for a position outside 0..sheetCount() - 1.
    const SheetEntry& entry = m_sheets.at(size_t(position));
    if (!entry.sheet) {
        XlsxSheetContext context;
        context.styles = m_styles.get();
        context.sharedStrings = &m_sharedStrings;
        context.symbols = &m_symbols;
        context.date1904 = m_date1904;
        context.digitWidth = m_digitWidth;
        QByteArray xml = m_package->read(entry.part);
        // A sheet part that is missing or empty throws an error naming the workbook file, the
        // sheet and the part.
        if (xml.isEmpty())
            throw WorkbookError(QStringLiteral("Книга «%1» повреждена: нет листа «%2» (%3).")
                                    .arg(QDir::toNativeSeparators(m_package->fileName()), entry.name, entry.part));
        // The sheet is built once and kept in the mutable member; later calls return the same
        // object.
        entry.sheet = std::make_unique<XlsxSheet>(entry.name, entry.visible, context, std::move(xml), m_package->fileName(), entry.part);
    }
    return *entry.sheet;
}
