/*
 * Appends an incremental update to a finished PDF. PdfReader parses the existing file, and each
 * page's object and media box are gathered in page-tree order. New objects are then written into
 * one Update buffer whose offsets continue after the original bytes. NavigationWriter adds link
 * annotations, rewriting the pages they sit on, and the outline tree; nameSubsetFonts rewrites
 * font objects. The catalog, a fresh information dictionary, the xref section and a trailer
 * chained by /Prev come last, and the xref must follow every object because it lists their
 * offsets.
 */
#include "reportpack/exports/pdfnavigation.h"

#include "reportpack/exports/pdfobjects.h"

#include <QSet>

#include <algorithm>
#include <stdexcept>

namespace {

// Report units are pixels at 96 per inch, PDF units points at 72.
constexpr double pointsPerUnit = 72.0 / 96.0;
// Caps the recursion in writeLevel, so an outline nested too deep ends in std::invalid_argument
// instead of exhausting the stack.
constexpr int maximumOutlineDepth = 1000;
// Bounds the /Parent walk in mediaBoxOf, so a page tree whose parents loop ends with the "no
// /MediaBox" error rather than reading forever.
constexpr int maximumParentChain = 64;

// A media box in PDF points, normalized so left <= right and bottom <= top; report positions are
// measured from left and top.
struct PageBox {
    double left = 0;
    double bottom = 0;
    double right = 0;
    double top = 0;
};

// A page as read from the file plus its resolved media box; the vector of these is indexed by the
// report's page index.
struct Page {
    PdfIndirectObject object;
    PageBox box;
};

// Formats an indirect reference; reference(12) gives "12 0 R".
QByteArray reference(int number, int generation = 0)
{
    return QByteArray::number(number) + ' ' + QByteArray::number(generation) + " R";
}

// A page's /MediaBox, which may be inherited from the page tree.
PageBox mediaBoxOf(const PdfReader& reader, const PdfIndirectObject& page)
{
    // Walks from the page up through /Parent and takes the nearest /MediaBox, so a page's own
    // entry wins over one inherited from a Pages node.
    PdfObject node = page.value;
    for (int level = 0; level < maximumParentChain; ++level) {
        if (const PdfObject* box = node.value("MediaBox")) {
            if (box->type != PdfObject::Type::Array || box->items.size() != 4
                || !std::all_of(box->items.begin(), box->items.end(),
                                [](const PdfObject& item) { return item.type == PdfObject::Type::Number; }))
                throw PdfFormatError(reader.startXref(), QStringLiteral("page object %1 has an invalid /MediaBox").arg(page.number));
            // Corners may come in any order; min and max normalize them, so [612 792 0 0] gives
            // left 0, bottom 0, right 612, top 792.
            return {std::min(box->items[0].number, box->items[2].number), std::min(box->items[1].number, box->items[3].number),
                    std::max(box->items[0].number, box->items[2].number), std::max(box->items[1].number, box->items[3].number)};
        }
        const PdfObject* parent = node.value("Parent");
        if (!parent)
            break;
        // dictionary() resolves a reference and throws if the parent is not a dictionary.
        node = reader.dictionary(*parent, "a page's parent").value;
    }
    // Reached when the chain ends without a box or runs past maximumParentChain levels.
    throw PdfFormatError(reader.startXref(), QStringLiteral("page object %1 has no /MediaBox").arg(page.number));
}

// URIs are 7-bit ASCII in PDF; other bytes of the UTF-8 form are
// percent-encoded, as a browser would send them.
QByteArray uriBytes(const QString& uri)
{
    // Percent-encoding works on the UTF-8 bytes, not on characters.
    const QByteArray utf8 = uri.toUtf8();
    QByteArray result;
    result.reserve(utf8.size());
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        // Space, control bytes, DEL and every byte of a multi-byte sequence are escaped; 'é' is C3
        // A9 and becomes %C3%A9, a space becomes %20, a line feed %0A.
        if (u <= 0x20 || u >= 0x7F) {
            result += '%';
            result += QByteArray::number(u, 16).toUpper().rightJustified(2, '0');
        } else {
            result += c;
        }
    }
    return result;
}

// The pieces of an incremental update: objects with their offsets in the
// whole file, then the xref section that lists them.
class Update {
public:
    // base is the absolute file offset of the first appended byte, and firstFreeNumber the old
    // /Size, so new objects take numbers no existing object uses; startXref serves only as the
    // offset in error messages.
    Update(qint64 base, int firstFreeNumber, qint64 startXref)
        : m_base(base), m_next(firstFreeNumber), m_startXref(startXref)
    {
    }

    bool hasWritten(int number) const { return m_written.contains(number); }

    // Numbers are handed out consecutively; after the last allocation the counter is one past the
    // highest, which is what the trailer's /Size needs.
    int allocate() { return m_next++; }
    int size() const { return m_next; }
    QByteArray& bytes() { return m_bytes; }

    // An object written twice would stand twice in the xref section; only a
    // file whose objects play two parts (a page that is also the catalog)
    // can ask for that.
    void writeObject(int number, int generation, QByteArrayView body)
    {
        if (m_written.contains(number))
            throw PdfFormatError(m_startXref, QStringLiteral("object %1 is used in two roles").arg(number));
        m_written.insert(number);
        // The offset is taken before the header is appended, so the xref points at "N G obj" as a
        // reader expects.
        m_objects.push_back({number, generation, m_base + m_bytes.size()});
        m_bytes += QByteArray::number(number) + ' ' + QByteArray::number(generation) + " obj\n";
        m_bytes += body;
        m_bytes += "\nendobj\n";
    }

    // The xref section, one subsection per run of consecutive numbers.
    void writeXref()
    {
        // Objects are written in order of use, not of number (rewritten pages keep their low old
        // numbers while new ones are high), so sorting is needed before runs can be found.
        std::sort(m_objects.begin(), m_objects.end(), [](const Written& a, const Written& b) { return a.number < b.number; });
        m_bytes += "xref\n";
        for (std::size_t first = 0; first < m_objects.size();) {
            std::size_t last = first + 1;
            // Numbers 3, 7, 8, 9 give two subsections, "3 1" and "7 3".
            while (last < m_objects.size() && m_objects[last].number == m_objects[last - 1].number + 1)
                ++last;
            m_bytes += QByteArray::number(m_objects[first].number) + ' ' + QByteArray::number(qulonglong(last - first)) + '\n';
            for (std::size_t index = first; index < last; ++index) {
                // Each entry is exactly 20 bytes (ten-digit offset, space, five-digit generation,
                // space, "n", CR LF), so offset 1234 becomes "0000001234 00000 n\r\n".
                m_bytes += QByteArray::number(m_objects[index].offset).rightJustified(10, '0') + ' '
                    + QByteArray::number(m_objects[index].generation).rightJustified(5, '0') + " n\r\n";
            }
            first = last;
        }
    }

    // Absolute offset of the next byte to be appended; read just before writeXref, it becomes the
    // startxref value.
    qint64 offset() const { return m_base + m_bytes.size(); }

private:
    struct Written {
        int number;
        int generation;
        qint64 offset;
    };

    qint64 m_base;
    int m_next;
    qint64 m_startXref;
    QSet<int> m_written;
    QByteArray m_bytes;
    std::vector<Written> m_objects;
};

// The dictionary's entries except those named, in their original form.
QByteArray entriesExcept(const PdfObject& dictionary, std::initializer_list<QByteArrayView> skipped)
{
    // Each kept entry is copied with its value's raw source text, so references, strings and
    // nested objects keep their exact original form; callers append the replaced keys after it.
    QByteArray result;
    for (const auto& [key, value] : dictionary.entries) {
        if (std::find(skipped.begin(), skipped.end(), QByteArrayView(key)) != skipped.end())
            continue;
        result += '/' + key + ' ' + value.raw + '\n';
    }
    return result;
}

// Turns report page indices and report-unit positions into page references and PDF coordinates and
// writes the results into the shared Update. It holds references only, so the reader, update and
// pages must outlive it.
class NavigationWriter {
public:
    NavigationWriter(const PdfReader& reader, Update& update, const std::vector<Page>& pages)
        : m_reader(reader), m_update(update), m_pages(pages)
    {
    }

    QByteArray destination(const PdfDestination& target, const char* what) const
    {
        const Page& page = pageAt(target.page, what);
        // Report y grows downward from the page top and PDF y upward from the bottom; a box top of
        // 792 and a target top of 96 report units give 792 - 72 = 720 points.
        const double top = page.box.top - target.top * pointsPerUnit;
        // /XYZ with a null zoom keeps the viewer's current zoom; the left coordinate is the page's
        // left edge.
        return '[' + reference(page.object.number, page.object.generation) + " /XYZ " + pdfNumber(page.box.left) + ' '
            + pdfNumber(top) + " null]";
    }

    const Page& pageAt(int index, const char* what) const
    {
        // The message names the caller through what and shows the page counted from 1.
        if (index < 0 || std::size_t(index) >= m_pages.size()) {
            throw std::invalid_argument(QStringLiteral("PDF %1 names page %2, but the document has %3 pages")
                                            .arg(QLatin1StringView(what)).arg(index + 1).arg(m_pages.size())
                                            .toStdString());
        }
        return m_pages[std::size_t(index)];
    }

    void writeLinks(const std::vector<PdfLink>& links)
    {
        // Annotation numbers are collected per page so that each page is rewritten once, however
        // many links it has.
        std::vector<std::vector<int>> annotationsOfPage(m_pages.size());
        for (const PdfLink& link : links) {
            const Page& page = pageAt(link.page, "link");
            // Normalizing lets an area with negative width or height still give a lower-left
            // corner below and left of the upper-right one.
            const QRectF area = link.area.normalized();
            // Because y flips, the rectangle's bottom gives the lower /Rect value and its top the
            // upper one; box left 0 and top 792 with area (96,96)-(192,144) give [72 684 144 720].
            QByteArray body = "<<\n/Type /Annot\n/Subtype /Link\n/Rect [" + pdfNumber(page.box.left + area.left() * pointsPerUnit)
                + ' ' + pdfNumber(page.box.top - area.bottom() * pointsPerUnit) + ' '
                + pdfNumber(page.box.left + area.right() * pointsPerUnit) + ' '
                + pdfNumber(page.box.top - area.top() * pointsPerUnit) + "]\n/Border [0 0 0]\n/P "
                + reference(page.object.number, page.object.generation) + '\n';
            // A non-empty uri takes precedence, and destination is then not looked at.
            if (!link.uri.isEmpty())
                body += "/A << /S /URI /URI " + pdfLiteralString(uriBytes(link.uri)) + " >>\n>>";
            else
                body += "/A << /S /GoTo /D " + destination(link.destination, "link target") + " >>\n>>";
            const int number = m_update.allocate();
            m_update.writeObject(number, 0, body);
            // link.page has already passed pageAt, so this index is in range.
            annotationsOfPage[std::size_t(link.page)].push_back(number);
        }
        // Pages are rewritten only after every annotation is written, so each page gets one new
        // /Annots array holding all its links.
        for (std::size_t index = 0; index < m_pages.size(); ++index) {
            if (!annotationsOfPage[index].empty())
                rewritePage(m_pages[index].object, annotationsOfPage[index]);
        }
    }

    // Returns the outline dictionary's number.
    int writeOutline(const std::vector<PdfOutlineItem>& items)
    {
        // The root number is allocated first so the top-level items can name it as /Parent, but
        // the root is written after writeLevel returns its first, last and count.
        const int root = m_update.allocate();
        const Level level = writeLevel(items, root, 0);
        m_update.writeObject(root, 0,
                             "<<\n/Type /Outlines\n/First " + reference(level.first) + "\n/Last " + reference(level.last)
                                 + "\n/Count " + QByteArray::number(level.visible) + "\n>>");
        return root;
    }

private:
    // The page object anew, its /Annots pointing to an array that holds the
    // annotations it had and the new ones.
    void rewritePage(const PdfIndirectObject& page, const std::vector<int>& added)
    {
        QByteArray annotations = "[";
        // An existing /Annots may be an inline array or a reference to one; either way the items'
        // raw text is copied into the new array before the added references.
        if (const PdfObject* existing = page.value.value("Annots")) {
            PdfObject array = *existing;
            if (existing->isReference())
                array = m_reader.object(existing->objectNumber).value;
            if (array.type != PdfObject::Type::Array)
                throw PdfFormatError(m_reader.startXref(), QStringLiteral("/Annots of page object %1 is not an array").arg(page.number));
            for (const PdfObject& item : array.items)
                annotations += item.raw + ' ';
        }
        for (const int number : added)
            annotations += reference(number) + ' ';
        annotations += ']';
        // The combined array becomes an object of its own; an old referenced array object stays in
        // the file as it was.
        const int arrayNumber = m_update.allocate();
        m_update.writeObject(arrayNumber, 0, annotations);
        // The page is written under its old number and generation, so every existing reference to
        // it now reaches this version; all its other entries are copied raw.
        m_update.writeObject(page.number, page.generation,
                             "<<\n" + entriesExcept(page.value, {"Annots"}) + "/Annots " + reference(arrayNumber) + "\n>>");
    }

    // The first and last object numbers of a run of siblings and how many entries they show when
    // everything is open.
    struct Level {
        int first = 0;
        int last = 0;
        int visible = 0; // entries shown with every entry open
    };

    // All sibling numbers are allocated before anything is written so each item can name its /Prev
    // and /Next; children are written before their parent because the parent needs their /First,
    // /Last and /Count.
    Level writeLevel(const std::vector<PdfOutlineItem>& items, int parent, int depth)
    {
        if (depth >= maximumOutlineDepth)
            throw std::invalid_argument("PDF outline nested deeper than 1000 levels");
        std::vector<int> numbers(items.size());
        for (int& number : numbers)
            number = m_update.allocate();
        Level level;
        level.first = numbers.front();
        level.last = numbers.back();
        for (std::size_t index = 0; index < items.size(); ++index) {
            const PdfOutlineItem& item = items[index];
            QByteArray body = "<<\n/Title " + pdfTextString(item.title) + "\n/Parent " + reference(parent) + '\n';
            if (index > 0)
                body += "/Prev " + reference(numbers[index - 1]) + '\n';
            if (index + 1 < items.size())
                body += "/Next " + reference(numbers[index + 1]) + '\n';
            // Every entry counts once and its children add their own total: two items where the
            // first has three leaf children give the first a /Count of 3 and the level 5. A
            // positive /Count shows the entry open.
            ++level.visible;
            if (!item.children.empty()) {
                const Level children = writeLevel(item.children, numbers[index], depth + 1);
                body += "/First " + reference(children.first) + "\n/Last " + reference(children.last) + "\n/Count "
                    + QByteArray::number(children.visible) + '\n';
                level.visible += children.visible;
            }
            // destination() checks the page index and throws std::invalid_argument when it is out
            // of range.
            body += "/Dest " + destination(item.destination, "outline entry") + "\n>>";
            m_update.writeObject(numbers[index], 0, body);
        }
        return level;
    }

    const PdfReader& m_reader;
    Update& m_update;
    const std::vector<Page>& m_pages;
};

// A subset font's name starts with a tag of six capitals and a plus.
bool isSubsetName(QByteArrayView name)
{
    // Needs at least a six-letter tag, the plus and one more byte: "ABCDEF+Arial" passes, "Arial"
    // and "abcdef+Arial" do not.
    if (name.size() < 8 || name[6] != '+')
        return false;
    return std::all_of(name.begin(), name.begin() + 6, [](char c) { return c >= 'A' && c <= 'Z'; });
}

// QPdfWriter embeds only the glyphs used and tags the font descriptor's
// /FontName as a subset, but leaves the plain name in the /BaseFont of the
// Type0 font and of its CIDFont, where readers look to tell a subset. The
// fonts the pages use are written anew with the descriptor's name. Fonts
// built another way are left alone.
void nameSubsetFonts(const PdfReader& reader, Update& update, const std::vector<Page>& pages)
{
    // Several pages usually share a font object, so each font reference is handled only once.
    QSet<int> seen;
    // Returns the referenced object, a direct value wrapped with no number, or an empty object
    // when the value is absent, so a page without /Resources or /Font yields no entries.
    const auto resolve = [&reader](const PdfObject* value) -> PdfIndirectObject {
        if (!value)
            return {};
        if (value->isReference())
            return reader.object(value->objectNumber);
        PdfIndirectObject direct;
        direct.value = *value;
        return direct;
    };
    for (const Page& page : pages) {
        // Only the page's own /Resources is read; each of the two levels may be direct or
        // referenced.
        const PdfObject fonts = resolve(resolve(page.object.value.value("Resources")).value.value("Font")).value;
        for (const auto& [key, font] : fonts.entries) {
            if (!font.isReference() || seen.contains(font.objectNumber))
                continue;
            seen.insert(font.objectNumber);
            const PdfIndirectObject type0 = reader.object(font.objectNumber);
            const PdfObject* descendants = type0.value.value("DescendantFonts");
            // Only a Type0 font with exactly one referenced descendant font qualifies; anything
            // else is skipped.
            if (!type0.value.value("Subtype") || !type0.value.value("Subtype")->isName("Type0") || !descendants
                || descendants->type != PdfObject::Type::Array || descendants->items.size() != 1
                || !descendants->items[0].isReference())
                continue;
            const PdfIndirectObject cidFont = reader.object(descendants->items[0].objectNumber);
            const PdfObject descriptor = resolve(cidFont.value.value("FontDescriptor")).value;
            const PdfObject* fontName = descriptor.value("FontName");
            // The descriptor's /FontName must carry the subset tag, since that exact name is what
            // gets copied.
            if (!fontName || fontName->type != PdfObject::Type::Name || !isSubsetName(fontName->name))
                continue;
            // The Type0 font and its CIDFont both receive the tagged /BaseFont; one that already
            // carries a tag is left as it is.
            for (const PdfIndirectObject* object : {&type0, &cidFont}) {
                const PdfObject* baseFont = object->value.value("BaseFont");
                // A CIDFont shared by two Type0 fonts is written once.
                if (!baseFont || baseFont->type != PdfObject::Type::Name || isSubsetName(baseFont->name)
                    || update.hasWritten(object->number))
                    continue;
                // Rewritten under its own number, keeping every entry but /BaseFont.
                update.writeObject(object->number, object->generation,
                                   "<<\n" + entriesExcept(object->value, {"BaseFont"}) + "/BaseFont /" + fontName->name + "\n>>");
            }
        }
    }
}

// Old /Info entries come first, minus those this function sets; the non-empty metadata texts
// follow, then a /CreationDate that is always present.
QByteArray informationDictionary(const PdfReader& reader, const PdfMetadata& metadata)
{
    QByteArray body = "<<\n";
    // Entries Qt wrote that we do not set, such as /Producer, stay.
    if (const PdfObject* old = reader.trailer().value("Info"))
        body += entriesExcept(reader.dictionary(*old, "the document information").value,
                              {"Title", "Author", "Subject", "Keywords", "Creator", "CreationDate"});
    // An empty text is skipped, and since the old key was excluded above, an empty title also
    // removes any old /Title.
    const std::pair<const char*, const QString*> texts[] = {{"Title", &metadata.title},
                                                             {"Author", &metadata.author},
                                                             {"Subject", &metadata.subject},
                                                             {"Keywords", &metadata.keywords},
                                                             {"Creator", &metadata.creator}};
    for (const auto& [key, text] : texts) {
        if (!text->isEmpty())
            body += '/' + QByteArray(key) + ' ' + pdfTextString(*text) + '\n';
    }
    // An invalid creationTime falls back to the current local time.
    const QDateTime created = metadata.creationTime.isValid() ? metadata.creationTime : QDateTime::currentDateTime();
    body += "/CreationDate " + pdfLiteralString(pdfDate(created)) + "\n>>";
    return body;
}

} // namespace

QByteArray pdfIncrementalUpdate(QByteArrayView pdf, const PdfNavigation& navigation)
{
    const PdfReader reader(pdf);
    std::vector<Page> pages;
    // The pages come in page-tree order, so index 0 is the first page of the document.
    for (const int number : reader.pageObjectNumbers()) {
        Page page;
        page.object = reader.object(number);
        page.box = mediaBoxOf(reader, page.object);
        pages.push_back(std::move(page));
    }

    // If the file does not end in a line break, one byte is reserved for the '\n' added next; a
    // 1000-byte file ending in "%%EOF" gets base 1001, and its first new object starts at offset
    // 1001.
    Update update(pdf.size() + (pdf.endsWith('\n') || pdf.endsWith('\r') ? 0 : 1), reader.size(), reader.startXref());
    // The buffer is still empty here, so the offset exceeds the file size only in the case where a
    // byte was reserved.
    if (update.offset() > pdf.size())
        update.bytes() += '\n';
    NavigationWriter writer(reader, update, pages);
    // Links, fonts and the catalog all write through the same Update; an object claimed by two of
    // them makes writeObject throw.
    writer.writeLinks(navigation.links);
    nameSubsetFonts(reader, update, pages);

    // Called even without an outline, so a trailer without a /Root reference fails here, before
    // /Root is dereferenced for the trailer below.
    const int catalogNumber = reader.catalogNumber();
    if (!navigation.outline.empty()) {
        const int outline = writer.writeOutline(navigation.outline);
        const PdfIndirectObject catalog = reader.object(catalogNumber);
        if (!catalog.value.isDictionary())
            throw PdfFormatError(reader.startXref(), QStringLiteral("the catalog is not a dictionary"));
        // The catalog keeps its number and every other entry; /Outlines and /PageMode are replaced
        // so the outline opens with the document.
        update.writeObject(catalog.number, catalog.generation,
                           "<<\n" + entriesExcept(catalog.value, {"Outlines", "PageMode"}) + "/Outlines "
                               + reference(outline) + "\n/PageMode /UseOutlines\n>>");
    }

    // A new information dictionary is written on every update, even when all metadata texts are
    // empty.
    const int information = update.allocate();
    update.writeObject(information, 0, informationDictionary(reader, navigation.metadata));

    // Taken before writeXref appends, so startxref points at the "xref" keyword.
    const qint64 xref = update.offset();
    update.writeXref();
    // /Size is one past the highest number allocated and /Prev chains to the old xref; other old
    // trailer entries, such as /ID, are carried over raw, while /XRefStm is dropped.
    update.bytes() += "trailer\n<<\n/Size " + QByteArray::number(update.size()) + "\n/Root "
        + reader.trailer().value("Root")->raw + "\n/Info " + reference(information) + "\n/Prev "
        + QByteArray::number(reader.startXref()) + '\n' + entriesExcept(reader.trailer(), {"Size", "Root", "Info", "Prev", "XRefStm"})
        + ">>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    // Only the bytes to append are returned; the caller joins them to the original file.
    return update.bytes();
}
