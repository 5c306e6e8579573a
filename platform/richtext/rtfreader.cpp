/*
 * Parses RTF bytes into a RichTextDocument and, when asked, into a visible-text string whose
 * characters map back to the source bytes that produced them. Reader::run splits the input into
 * braces, control words, control symbols, hex escapes and plain bytes. Each '{' pushes a copy of
 * GroupState, so formatting and destination revert when the group closes. Plain bytes wait in a
 * buffer until flushBytes decodes them with the current font's code page and appends them as text
 * runs through cursor(), which opens or closes nested tables as the paragraph's table level
 * changes. Cell and row words fill RowDefinitions, and finishTable lays each table's cells onto
 * one shared column grid.
 */
#include "platform/richtext/rtfreader.h"

#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace {

// Twips (1/1440 inch) to pixels at 96 per inch.
constexpr double kTwipsPerPixel = 15.0;
// Deeper groups than this are read as if skipped: no real document nests
// so far, and a hostile one must not grow the state stack without end.
constexpr int kMaxGroupDepth = 1000;
// Table levels from \itap and the nest words are clamped to 1..16, and m_rowDefinitions is sized
// so that each of these levels has a slot.
constexpr int kMaxTableDepth = 16;

// Converts twips to pixels, for example 1440 twips (one inch) gives 96.
double twips(int value)
{
    return value / kTwipsPerPixel;
}

// Decides where a group's text goes. Normal text reaches the body, Skip drops everything, the two
// font kinds build font names, ColorTable reads colour entries, Picture reads hex data and
// ListText gathers a list marker.
enum class Destination {
    Normal,
    Skip,
    FontTable,
    FontEntry,
    ColorTable,
    Picture,
    ListText,
};

struct CharFormat
{
    // -1 while no \f has been seen, in which case currentTextStyle falls back to the \deff font.
    int font = -1;
    // Font size in half points, so the default 24 is 12 points.
    int halfPoints = 24;
    // Bit set of RichTextStyle flags such as Bold and Underline, switched by the flag lambda in
    // controlWord.
    int style = 0;
    int color = 0;      // index into the colour table, 0 automatic
    int backColor = -1; // index, -1 none
    RichTextStyle::VerticalShift shift = RichTextStyle::VerticalShift::None;
};

// Which border the next \brdrw, \brdrcf or \brdrnone changes: the one named by the last paragraph
// or cell side word.
enum class BorderTarget { None, Paragraph, Cell };

// Paragraph formatting as set by words since the last \pard. It is copied into each group and
// resolved to a style index only when items are made or a paragraph ends.
struct ParaFormat
{
    RichParagraphStyle style;
    int backColorIndex = -1;
    int borderColorIndex = -1;
    bool inTable = false;
    int nesting = 0; // \itap
    bool pageBreakBefore = false;
    // The kind given to the next \tx or \tb, after which it returns to Left.
    RichTextTab::Kind nextTabKind = RichTextTab::Kind::Left;
};

// Collects one \pict group. Hex digits or \bin bytes build data, and the size words are combined
// in finishPicture.
struct PictureState
{
    RichTextItem::PictureFormat format = RichTextItem::PictureFormat::None;
    QByteArray data;
    // -1 while no half byte is waiting. Two hex digits make one byte, and an odd last digit is
    // never stored.
    int nibble = -1;
    // picw/pich give the source size, and goalw/goalh give the wanted size in twips.
    int picw = 0, pich = 0, goalw = 0, goalh = 0;
    // Scale in percent from \picscalex and \picscaley.
    int scalex = 100, scaley = 100;
    bool metafileHimetric = false;
};

// Per-group state. openGroup pushes a copy of the enclosing one, so words inside a group stop
// having effect once the group closes.
struct GroupState
{
    Destination destination = Destination::Normal;
    CharFormat chars;
    ParaFormat para;
    int unicodeSkip = 1;
    // Set by \* : the group's first control word decides whether it is known.
    bool optionalDestination = false;
    // True until the group's first token. Only that first control word, or one after \*, can make
    // the group a destination.
    bool firstToken = true;
    // Inside \nesttableprops: row words describe the nested table's row.
    bool nestedRowProperties = false;
};

struct FontEntry
{
    QString name;
    int codePage = 0; // 0: the document's
};

// A cell's definition in a row (\cellx and the words before it).
struct CellDefinition
{
    // Right edge in pixels, from \cellx.
    double right = 0;
    // Side bits gathered from \clbrdrt, \clbrdrb, \clbrdrl and \clbrdrr.
    int borders = 0;
    int borderColorIndex = -1;
    double borderWidth = 1;
    int colorIndex = -1;
    RichTextTableCell::VerticalAlignment valign = RichTextTableCell::VerticalAlignment::Default;
    bool mergeFirst = false, mergeNext = false, vmergeFirst = false, vmergeNext = false;
};

// The row words of one table level since the last \trowd. Cell words fill pending until \cellx
// pushes it onto cells.
struct RowDefinition
{
    std::vector<CellDefinition> cells;
    CellDefinition pending;
    double left = 0;
    double gap = 0;
    double height = 0;
};

// The paragraph being built in a body.
struct BodyCursor
{
    // Where items go: the document body or the body of an open table cell.
    RichTextBody* body = nullptr;
    int paragraphFirst = -1; // first item of the open paragraph, -1 none
    // Set by \line, so the next item made in this paragraph gets BR.
    bool pendingBreak = false;
    // Set by \page or \sect, and taken by the first item or table of the next paragraph.
    bool pendingPageBreak = false;
    bool openRun = false; // the last item is a text run that may grow
};

struct RowUnderConstruction
{
    std::vector<std::unique_ptr<RichTextTableCell>> cells;
};

// A table being read at one nesting level. Its Table item is already in the parent body and shares
// table.
struct TableUnderConstruction
{
    std::shared_ptr<RichTextTable> table;
    // Row definitions, kept in step with rawRows, one per finished row.
    std::vector<RowDefinition> definitions; // one per finished row
    std::vector<std::vector<std::unique_ptr<RichTextTableCell>>> rawRows;
    // Cells finished by \cell in the row that is still open.
    std::vector<std::unique_ptr<RichTextTableCell>> rowCells;
    // The open cell. cursor.body points into it on the heap, so that pointer stays valid when
    // m_tables grows.
    std::unique_ptr<RichTextTableCell> cell;
    BodyCursor cursor;
};

// Gives the decoder name for a code page, for example 1251 becomes "windows-1251". Page 0 gives an
// empty name, and decoderFor falls back when a name cannot be decoded.
QString codePageName(int codePage)
{
    switch (codePage) {
    case 0: return {};
    case 932: return QStringLiteral("Shift_JIS");
    case 936: return QStringLiteral("GBK");
    case 949: return QStringLiteral("windows-949");
    case 950: return QStringLiteral("Big5");
    case 10000: return QStringLiteral("macintosh");
    case 65001: return QStringLiteral("UTF-8");
    default: return QStringLiteral("windows-%1").arg(codePage);
    }
}

// Maps an \fcharset value to a code page. 0 means there is no mapping, and the font then keeps the
// document's page.
int charsetCodePage(int charset)
{
    switch (charset) {
    case 0: return 1252;
    case 2: return 42; // symbol: bytes stand for themselves
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return 0;
    }
}

// Returns true for control words that start a group whose whole content is dropped when they come
// first or after \*.
bool isDestinationWord(const QByteArray& word)
{
    static const char* const skipped[] = {"stylesheet", "info", "header", "headerl", "headerr", "headerf", "footer",
        "footerl", "footerr", "footerf", "footnote", "annotation", "nonshppict", "fldinst", "xe", "tc", "txe", "rxe",
        "pn", "template", "listtable", "listoverridetable", "do", "revtbl", "rsidtbl", "generator", "filetbl",
        "themedata", "colorschememapping", "latentstyles", "datastore", "xmlnstbl", "objdata", "pgdsctbl", "ftnsep",
        "ftnsepc", "aftnsep", "aftnsepc", "private", "userprops", "mmathPr", "bkmkstart", "bkmkend", "atnid",
        "atnauthor", "atrfstart", "atrfend", "objclass", "objname", "shpinst", "sp", "sn", "sv", "pict-pattern"};
    for (const char* name : skipped)
        if (word == name)
            return true;
    return false;
}

// Reads one document in one pass. run() should be called once per instance, since fonts, colours
// and tables stay in its members. m_document is checked for null before items are written, and
// m_visible is checked before visible text is recorded.
class Reader
{
public:
    Reader(const QByteArray& bytes, RichTextDocument* document, RtfVisibleText* visible)
        : m_bytes(bytes), m_document(document), m_visible(visible)
    {
    }

    bool run();

private:
    // Tokens
    void controlWord(const QByteArray& word, bool hasParameter, int parameter, qsizetype begin, qsizetype end);
    void controlSymbol(char symbol, qsizetype begin);
    void textByte(unsigned char byte, qsizetype begin, qsizetype end);
    void openGroup();
    void closeGroup();

    // Text
    void flushBytes();
    void appendText(const QString& text, qsizetype begin, qsizetype end);
    void appendChar(char16_t c, qsizetype begin, qsizetype end);
    void appendSpecial(RichTextItem::Kind kind, const QString& text, qsizetype begin, qsizetype end);
    RichTextItem& newItem(RichTextItem::Kind kind);
    int currentTextStyle();
    int currentParagraphStyle() const;
    quint32 colorAt(int index, quint32 fallback) const;
    QStringDecoder& decoderFor(int codePage);
    int currentCodePage() const;

    // Structure
    // The body that text goes to now, opening or closing tables as the
    // paragraph's table level asks.
    BodyCursor& cursor();
    int tableLevel() const;
    void endParagraph(BodyCursor& c, bool keepEmpty);
    RichTextItem& newItem(BodyCursor& c, RichTextItem::Kind kind);
    void enterTableLevel(int level);
    void closeTablesAbove(int level);
    void endCell(int level);
    void endRow(int level);
    RowDefinition& rowDefinition();
    void finishTable(TableUnderConstruction& table);
    void finishPicture();
    void finishListText();

    // The innermost group's state. run() stops before the stack can be empty, and adds a state
    // back before its final steps.
    GroupState& state() { return m_states.back(); }
    const GroupState& state() const { return m_states.back(); }

    // A reference, so the bytes must outlive the Reader.
    const QByteArray& m_bytes;
    RichTextDocument* m_document;
    RtfVisibleText* m_visible;
    std::vector<GroupState> m_states;
    int m_skippedDepth = 0; // groups past kMaxGroupDepth

    // Fonts keyed by their \f number.
    std::map<int, FontEntry> m_fonts;
    FontEntry m_fontEntry;
    // Number of the font-table entry being read, -1 between entries.
    int m_fontEntryNumber = -1;
    // Packed colours in table order. An entry without colour words is RichTextNoColor.
    std::vector<quint32> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    // True once the current entry has had a \red, \green or \blue word.
    bool m_colorSet = false;
    int m_defaultFont = -1;
    int m_documentCodePage = 1252;
    // One cached decoder per code page.
    std::map<int, QStringDecoder> m_decoders;
    // Whether \sect also breaks the page. It is set by \sbkpage, \sbkodd, \sbkeven and \sectd, and
    // cleared by \sbknone and \sbkcol.
    bool m_sectionBreakPage = true;

    // Plain bytes not yet decoded. m_pendingBegin and m_pendingEnd cover the whole run in the
    // source.
    QByteArray m_pendingBytes;
    qsizetype m_pendingBegin = 0, m_pendingEnd = 0;
    // The source of each pending byte, kept for the visible text only.
    std::vector<std::pair<qsizetype, qsizetype>> m_pendingSpans;
    int m_skipCount = 0; // fallback characters of \uN still to skip

    // Cursor of the document body itself.
    BodyCursor m_top;
    std::vector<TableUnderConstruction> m_tables; // by nesting level - 1
    // Words since the last \trowd of each table level (0 unused).
    std::vector<RowDefinition> m_rowDefinitions = std::vector<RowDefinition>(kMaxTableDepth + 2);
    // Which border the next border width, colour or none word applies to.
    BorderTarget m_borderTarget = BorderTarget::None;
    // RichParagraphStyle side bits last named, cleared by \brdrnone.
    int m_borderSide = 0;

    PictureState m_picture;
    // Marker text gathered inside a \listtext or \pntext group.
    QString m_listText;
    int m_listTextStyle = 0;
    // Text style index for the current character format, -1 when it must be computed again.
    int m_cachedStyle = -1;
};

// Tokenises the whole input in one loop and always returns true. Bytes are taken as read;
// malformed parts are cut short or ignored rather than rejected.
bool Reader::run()
{
    // The root state. The document's own '{' pushes a copy of it.
    m_states.emplace_back();
    m_top.body = &m_document->body;
    const char* data = m_bytes.constData();
    const qsizetype size = m_bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (c == '{') {
            // Buffered text is decoded before the group changes, so it uses the font it was
            // written in.
            flushBytes();
            openGroup();
            ++i;
        } else if (c == '}') {
            flushBytes();
            closeGroup();
            ++i;
            // The root state is popped only by a surplus '}'. Reading stops there, which keeps
            // state() off an empty stack.
            if (m_states.empty())
                break;
        } else if (c == '\\') {
            const qsizetype begin = i;
            ++i;
            // A backslash as the last byte ends the input.
            if (i >= size)
                break;
            const char next = data[i];
            if ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z')) {
                const qsizetype wordStart = i;
                // A control word holds at most 32 letters. Any letters beyond that are read again
                // as plain text.
                while (i < size && i - wordStart < 32
                       && ((data[i] >= 'a' && data[i] <= 'z') || (data[i] >= 'A' && data[i] <= 'Z')))
                    ++i;
                const QByteArray word(data + wordStart, i - wordStart);
                bool hasParameter = false;
                bool negative = false;
                long long parameter = 0;
                // A '-' is a sign only when a digit follows it.
                if (i < size && data[i] == '-' && i + 1 < size && data[i + 1] >= '0' && data[i + 1] <= '9') {
                    negative = true;
                    ++i;
                }
                const qsizetype digitsStart = i;
                // At most 10 digits are read, into a long long, so 9999999999 cannot overflow. Any
                // further digits become text.
                while (i < size && data[i] >= '0' && data[i] <= '9' && i - digitsStart < 10) {
                    parameter = parameter * 10 + (data[i] - '0');
                    hasParameter = true;
                    ++i;
                }
                // One space after a control word is its delimiter and is consumed with it.
                if (i < size && data[i] == ' ')
                    ++i;
                // Clamping keeps the static_cast<int> below exact.
                parameter = std::clamp(negative ? -parameter : parameter, -2147483647LL, 2147483647LL);
                // The count of raw bytes is clamped to what remains, and a negative count becomes
                // 0. The bytes are kept only inside a picture; otherwise they are stepped over, so
                // braces and backslashes among them do not count as syntax.
                if (word == "bin") {
                    // Raw bytes follow; they may hold braces and backslashes.
                    flushBytes();
                    const qsizetype count = std::clamp<qsizetype>(parameter, 0, size - i);
                    if (state().destination == Destination::Picture && m_skippedDepth == 0)
                        m_picture.data.append(data + i, count);
                    i += count;
                    continue;
                }
                controlWord(word, hasParameter, static_cast<int>(parameter), begin, i);
            } else if (next == '\'') {
                // Reads up to two hex digits. For example \'4 followed by a non-hex byte gives
                // byte 4, and \' with no digit gives no byte at all.
                ++i;
                int value = 0;
                int digits = 0;
                while (digits < 2 && i < size) {
                    const char h = data[i];
                    int v;
                    if (h >= '0' && h <= '9') v = h - '0';
                    else if (h >= 'a' && h <= 'f') v = h - 'a' + 10;
                    else if (h >= 'A' && h <= 'F') v = h - 'A' + 10;
                    else break;
                    value = value * 16 + v;
                    ++digits;
                    ++i;
                }
                if (digits > 0)
                    textByte(static_cast<unsigned char>(value), begin, i);
            } else {
                ++i;
                controlSymbol(next, begin);
            }
        } else if (c == '\r' || c == '\n' || c == 0) {
            ++i;
        } else {
            textByte(c, i, i + 1);
            ++i;
        }
    }
    flushBytes();
    // An unclosed document still gives what it held.
    if (m_states.empty())
        m_states.emplace_back();
    // Closes any tables still open with their last cell and row, then ends the last paragraph
    // without adding an empty one.
    closeTablesAbove(0);
    endParagraph(m_top, false);
    return true;
}

// Past the depth limit a group only raises m_skippedDepth, and every token is dropped until the
// matching '}' lowers it again. A group inside the font table becomes a single font entry.
void Reader::openGroup()
{
    if (m_skippedDepth > 0 || m_states.size() >= kMaxGroupDepth) {
        ++m_skippedDepth;
        return;
    }
    GroupState copy = state();
    copy.optionalDestination = false;
    copy.firstToken = true;
    if (copy.destination == Destination::FontTable)
        copy.destination = Destination::FontEntry;
    m_states.push_back(copy);
    m_skipCount = 0;
}

// A picture or list marker is finished only when the outermost group of that destination closes,
// because inner groups inherit the destination.
void Reader::closeGroup()
{
    if (m_skippedDepth > 0) {
        --m_skippedDepth;
        return;
    }
    const Destination ending = state().destination;
    // The destination of the enclosing group, or Normal when the root itself closes.
    const Destination outer = m_states.size() > 1 ? m_states[m_states.size() - 2].destination : Destination::Normal;
    if (ending == Destination::Picture && outer != Destination::Picture)
        finishPicture();
    else if (ending == Destination::ListText && outer != Destination::ListText)
        finishListText();
    else if (ending == Destination::FontEntry && outer == Destination::FontTable && m_fontEntryNumber >= 0) {
        // An entry without its closing semicolon still names its font.
        if (!m_fonts.count(m_fontEntryNumber) || m_fonts[m_fontEntryNumber].name.isEmpty()) {
            // The name is stored only if no ';' inside the entry already stored one.
            m_fontEntry.name = m_fontEntry.name.trimmed();
            m_fonts[m_fontEntryNumber] = m_fontEntry;
        }
        m_fontEntryNumber = -1;
        m_fontEntry = {};
    }
    m_states.pop_back();
    m_skipCount = 0;
    // The restored character format may differ, so the cached style is dropped.
    m_cachedStyle = -1;
}

// Picks the size in order of preference. The goal size in twips comes first. For a \wmetafile
// picture picw/pich are taken as hundredths of a millimetre. Otherwise they are taken as pixels.
// The scale is then applied, for example \picwgoal2880 gives 192 px and \picscalex50 halves that
// to 96.
void Reader::finishPicture()
{
    PictureState picture = std::move(m_picture);
    m_picture = {};
    // A picture with no data, or with no recognised format word, adds nothing.
    if (picture.data.isEmpty() || picture.format == RichTextItem::PictureFormat::None)
        return;
    double width = 0, height = 0;
    if (picture.goalw > 0 && picture.goalh > 0) {
        width = twips(picture.goalw);
        height = twips(picture.goalh);
    } else if (picture.metafileHimetric) {
        width = picture.picw * 96.0 / 2540.0;
        height = picture.pich * 96.0 / 2540.0;
    } else {
        width = picture.picw;
        height = picture.pich;
    }
    width *= std::clamp(picture.scalex, 1, 10000) / 100.0;
    height *= std::clamp(picture.scaley, 1, 10000) / 100.0;
    QByteArray bytes = std::move(picture.data);
    // Prepends a 22-byte header of eleven little-endian 16-bit words, unless the data already
    // starts with its four key bytes. The sixth and seventh words are picw and pich clamped to
    // 1..32767. The eighth is 2540 for \wmetafile and 96 otherwise. The last word is the XOR of
    // the first ten.
    if (picture.format == RichTextItem::PictureFormat::Wmf && !bytes.startsWith("\xD7\xCD\xC6\x9A")) {
        // RTF keeps the bare metafile; the picture code reads the placeable
        // form, whose header gives the size.
        const qint16 right = static_cast<qint16>(std::clamp(picture.picw, 1, 32767));
        const qint16 bottom = static_cast<qint16>(std::clamp(picture.pich, 1, 32767));
        quint16 words[11] = {0xCDD7, 0x9AC6, 0, 0, 0, static_cast<quint16>(right), static_cast<quint16>(bottom),
            static_cast<quint16>(picture.metafileHimetric ? 2540 : 96), 0, 0, 0};
        quint16 checksum = 0;
        for (int k = 0; k < 10; ++k)
            checksum ^= words[k];
        words[10] = checksum;
        QByteArray header(22, '\0');
        for (int k = 0; k < 11; ++k) {
            header[2 * k] = static_cast<char>(words[k] & 0xFF);
            header[2 * k + 1] = static_cast<char>(words[k] >> 8);
        }
        bytes.prepend(header);
    } else if (picture.format == RichTextItem::PictureFormat::Bitmap && bytes.size() >= 40) {
        // A device-independent bitmap becomes a BMP file.
        quint32 headerSize, colorsUsed;
        quint16 bitCount;
        std::memcpy(&headerSize, bytes.constData(), 4);
        std::memcpy(&bitCount, bytes.constData() + 14, 2);
        std::memcpy(&colorsUsed, bytes.constData() + 32, 4);
        quint32 paletteEntries = colorsUsed ? colorsUsed : (bitCount <= 8 ? (1u << bitCount) : 0);
        const quint32 offset = 14 + std::min<quint32>(headerSize, 1024) + std::min<quint32>(paletteEntries, 256) * 4;
        const quint32 fileSize = 14 + static_cast<quint32>(bytes.size());
        QByteArray header(14, '\0');
        header[0] = 'B';
        header[1] = 'M';
        std::memcpy(header.data() + 2, &fileSize, 4);
        std::memcpy(header.data() + 10, &offset, 4);
        bytes.prepend(header);
    }
    // A picture whose size comes out zero or negative is shown at 32 by 32.
    if (width <= 0 || height <= 0) {
        width = 32;
        height = 32;
    }
    RichTextItem& item = newItem(RichTextItem::Kind::Picture);
    item.picture = std::move(bytes);
    item.pictureFormat = picture.format;
    item.width = std::min(width, 100000.0);
    item.height = std::min(height, 100000.0);
    // Text after the picture must start a new run rather than join one before it.
    cursor().openRun = false;
}

// Turns gathered list text into a Marker item without trailing tabs and spaces, so "1.\t" becomes
// "1.". The style is the one in force at the marker's last character.
void Reader::finishListText()
{
    QString text = m_listText;
    m_listText.clear();
    while (!text.isEmpty() && (text.back() == u'\t' || text.back() == u' '))
        text.chop(1);
    if (text.isEmpty())
        return;
    RichTextItem& item = newItem(RichTextItem::Kind::Marker);
    item.text = text;
    item.textStyle = m_listTextStyle;
    cursor().openRun = false;
}

void Reader::controlSymbol(char symbol, qsizetype begin)
{
    switch (symbol) {
    case '\\':
    case '{':
    case '}':
        // Escaped braces and backslashes are buffered like other bytes, with a two-byte source
        // span.
        textByte(static_cast<unsigned char>(symbol), begin, begin + 2);
        return;
    case '~':
        flushBytes();
        appendChar(0x00A0, begin, begin + 2);
        return;
    case '_':
        flushBytes();
        appendChar(0x2011, begin, begin + 2);
        return;
    case '*':
        // The group's next control word is then read as a destination even if it is not first.
        state().optionalDestination = true;
        return;
    case '\r':
    case '\n':
        controlWord("par", false, 0, begin, begin + 2);
        return;
    case '\t':
        controlWord("tab", false, 0, begin, begin + 2);
        return;
    default:
        // \- (optional hyphen), \| and \: and anything else shows nothing.
        if (m_skipCount > 0)
            --m_skipCount;
        return;
    }
}

// Sends one decoded byte by the group's destination. Normal and ListText bytes are buffered for
// flushBytes, while the table and picture destinations use the byte at once.
void Reader::textByte(unsigned char byte, qsizetype begin, qsizetype end)
{
    if (m_skippedDepth > 0)
        return;
    GroupState& s = state();
    // Text counts as a token, so a control word after it can no longer start a destination.
    s.firstToken = false;
    if (m_skipCount > 0) {
        --m_skipCount;
        return;
    }
    switch (s.destination) {
    case Destination::Skip:
        return;
    case Destination::Picture: {
        int v = -1;
        if (byte >= '0' && byte <= '9') v = byte - '0';
        else if (byte >= 'a' && byte <= 'f') v = byte - 'a' + 10;
        else if (byte >= 'A' && byte <= 'F') v = byte - 'A' + 10;
        if (v < 0)
            return;
        if (m_picture.nibble < 0) {
            m_picture.nibble = v;
        } else {
            m_picture.data.append(static_cast<char>(m_picture.nibble * 16 + v));
            m_picture.nibble = -1;
        }
        return;
    }
    case Destination::ColorTable:
        // Each ';' closes an entry. The usual bare leading ';' gives RichTextNoColor, which
        // colorAt turns into the fallback. Red sits in the low byte, so \red255\green0\blue0;
        // stores 0x0000FF.
        if (byte == ';') {
            m_colors.push_back(m_colorSet ? static_cast<quint32>(m_red | (m_green << 8) | (m_blue << 16))
                                          : RichTextNoColor);
            m_red = m_green = m_blue = 0;
            m_colorSet = false;
        }
        return;
    case Destination::FontTable:
    case Destination::FontEntry:
        // ';' stores the entry under its \f number. In a bare font table the number and entry are
        // reset as well. In an entry group the number stays, so closeGroup sees the font as
        // already named.
        if (byte == ';') {
            if (m_fontEntryNumber >= 0) {
                m_fontEntry.name = m_fontEntry.name.trimmed();
                m_fonts[m_fontEntryNumber] = m_fontEntry;
            }
            m_fontEntry.name.clear();
            m_fontEntryNumber = s.destination == Destination::FontTable ? -1 : m_fontEntryNumber;
            if (s.destination == Destination::FontTable)
                m_fontEntry = {};
        } else {
            m_fontEntry.name += QChar::fromLatin1(static_cast<char>(byte));
        }
        return;
    default:
        break;
    }
    // The run's source starts at its first byte and ends at its latest byte.
    if (m_pendingBytes.isEmpty())
        m_pendingBegin = begin;
    m_pendingBytes.append(static_cast<char>(byte));
    m_pendingEnd = end;
    if (m_visible)
        m_pendingSpans.emplace_back(begin, end);
}

// Uses the current font's code page from \fcharset or \cpg, else the page from \ansicpg.
int Reader::currentCodePage() const
{
    const auto it = m_fonts.find(state().chars.font);
    if (it != m_fonts.end() && it->second.codePage != 0)
        return it->second.codePage;
    return m_documentCodePage;
}

// Decoders are made once per page and are stateless, so each flush decodes on its own. A page
// whose name Qt cannot decode uses windows-1252.
QStringDecoder& Reader::decoderFor(int codePage)
{
    auto it = m_decoders.find(codePage);
    if (it == m_decoders.end()) {
        QStringDecoder decoder(codePageName(codePage).toLatin1().constData(), QStringConverter::Flag::Stateless);
        if (!decoder.isValid())
            decoder = QStringDecoder("windows-1252", QStringConverter::Flag::Stateless);
        it = m_decoders.emplace(codePage, std::move(decoder)).first;
    }
    return it->second;
}

// Decodes the buffered run with the current code page and appends it. Callers flush before
// anything that changes the font, the destination or where text lands, so each run decodes and
// lands with the state it was written under.
void Reader::flushBytes()
{
    if (m_pendingBytes.isEmpty())
        return;
    const QByteArray bytes = std::move(m_pendingBytes);
    m_pendingBytes.clear();
    const std::vector<std::pair<qsizetype, qsizetype>> spans = std::move(m_pendingSpans);
    m_pendingSpans.clear();
    const int codePage = currentCodePage();
    QString text;
    if (codePage == 42) {
        // Symbol fonts map their bytes into the private use area where
        // their glyphs are found.
        for (const char b : bytes) {
            const auto u = static_cast<unsigned char>(b);
            // Bytes below 0x20 are kept, and all others move up by 0xF000, so 0x41 becomes U+F041.
            text += QChar(u < 0x20 ? char16_t(u) : char16_t(0xF000 + u));
        }
    } else {
        bool ascii = true;
        for (const char b : bytes)
            ascii = ascii && static_cast<unsigned char>(b) < 0x80;
        // Pure ASCII skips the decoder, since Latin-1 gives the same characters.
        text = ascii ? QString::fromLatin1(bytes) : decoderFor(codePage).decode(bytes);
    }
    // One character per byte lets each character keep the span of the byte that made it.
    if (m_visible && text.size() == static_cast<qsizetype>(spans.size())) {
        for (qsizetype k = 0; k < text.size(); ++k)
            appendChar(text[k].unicode(), spans[static_cast<size_t>(k)].first, spans[static_cast<size_t>(k)].second);
        return;
    }
    // A multi-byte code page: the characters share the run's source.
    appendText(text, m_pendingBegin, m_pendingEnd);
}

// 0 outside tables; otherwise \itap clamped to 1..16.
int Reader::tableLevel() const
{
    const ParaFormat& pa = state().para;
    return pa.inTable ? std::clamp(pa.nesting, 1, kMaxTableDepth) : 0;
}

// Getting the cursor has side effects. A paragraph with \intbl opens any missing table levels, and
// text outside tables closes every open table.
BodyCursor& Reader::cursor()
{
    const int level = tableLevel();
    if (level == 0) {
        closeTablesAbove(0);
        return m_top;
    }
    enterTableLevel(level);
    return m_tables[static_cast<size_t>(level - 1)].cursor;
}

// Row words inside \nesttableprops go to the level given by \itap, clamped to 2..16, so \itap must
// come before them. All other row words go to level 1.
RowDefinition& Reader::rowDefinition()
{
    const int level = state().nestedRowProperties ? std::clamp(state().para.nesting, 2, kMaxTableDepth) : 1;
    return m_rowDefinitions[static_cast<size_t>(level)];
}

// Closes deeper tables, then opens the missing levels one at a time. Each new level puts a Table
// item in its parent body and gets an empty first cell.
void Reader::enterTableLevel(int level)
{
    closeTablesAbove(level);
    while (static_cast<int>(m_tables.size()) < level) {
        BodyCursor& parent = m_tables.empty() ? m_top : m_tables.back().cursor;
        // The table stands as one item of its own where it starts.
        if (parent.paragraphFirst >= 0)
            endParagraph(parent, false);
        TableUnderConstruction table;
        table.table = std::make_shared<RichTextTable>();
        table.cell = std::make_unique<RichTextTableCell>();
        RichTextItem item;
        item.kind = RichTextItem::Kind::Table;
        item.table = table.table;
        // A page break waiting in the parent moves to the table item.
        item.PageBreakBefore = parent.pendingPageBreak;
        parent.pendingPageBreak = false;
        parent.pendingBreak = false;
        parent.body->items.push_back(std::move(item));
        parent.openRun = false;
        m_tables.push_back(std::move(table));
        m_tables.back().cursor.body = &m_tables.back().cell->body;
    }
}

// Closes tables from the innermost out, each with its open cell and row.
void Reader::closeTablesAbove(int level)
{
    while (static_cast<int>(m_tables.size()) > level) {
        const int top = static_cast<int>(m_tables.size());
        TableUnderConstruction& table = m_tables.back();
        // A row without its \row still shows its cells.
        if (table.cursor.paragraphFirst >= 0 || !table.cell->body.items.empty())
            endCell(top);
        if (!table.rowCells.empty())
            endRow(top);
        finishTable(table);
        m_tables.pop_back();
    }
}

// Ends the open paragraph. With keepEmpty an empty paragraph still gets an empty text item. The
// paragraph format in force at its end is applied to all its items, so a \qc given just before
// \par centres the whole paragraph.
void Reader::endParagraph(BodyCursor& c, bool keepEmpty)
{
    if (c.paragraphFirst < 0) {
        if (!keepEmpty)
            return;
        newItem(c, RichTextItem::Kind::Text);
    }
    const int style = currentParagraphStyle();
    auto& items = c.body->items;
    for (size_t k = static_cast<size_t>(c.paragraphFirst); k < items.size(); ++k)
        items[k].paragraphStyle = style;
    // The check skips an index past the end.
    if (state().para.pageBreakBefore && c.paragraphFirst < static_cast<int>(items.size()))
        items[static_cast<size_t>(c.paragraphFirst)].PageBreakBefore = true;
    c.paragraphFirst = -1;
    c.pendingBreak = false;
    c.openRun = false;
}

RichTextItem& Reader::newItem(RichTextItem::Kind kind)
{
    return newItem(cursor(), kind);
}

// The first item of a paragraph records where the paragraph starts and takes any pending page
// break. A later item gets BR after \line, and otherwise SameAsPrev.
RichTextItem& Reader::newItem(BodyCursor& c, RichTextItem::Kind kind)
{
    RichTextItem item;
    item.kind = kind;
    item.textStyle = currentTextStyle();
    item.paragraphStyle = currentParagraphStyle();
    if (c.paragraphFirst < 0) {
        c.paragraphFirst = static_cast<int>(c.body->items.size());
        item.PageBreakBefore = c.pendingPageBreak;
        c.pendingPageBreak = false;
    } else if (c.pendingBreak) {
        item.BR = true;
    } else {
        item.SameAsPrev = true;
    }
    c.pendingBreak = false;
    c.body->items.push_back(std::move(item));
    return c.body->items.back();
}

void Reader::appendText(const QString& text, qsizetype begin, qsizetype end)
{
    for (const QChar ch : text)
        appendChar(ch.unicode(), begin, end);
}

void Reader::appendChar(char16_t c, qsizetype begin, qsizetype end)
{
    if (m_skippedDepth > 0)
        return;
    const Destination destination = state().destination;
    if (destination == Destination::ListText) {
        m_listText += QChar(c);
        m_listTextStyle = currentTextStyle();
        return;
    }
    if (destination != Destination::Normal)
        return;
    if (m_visible) {
        m_visible->text += QChar(c);
        m_visible->spans.push_back({begin, end, state().unicodeSkip});
    }
    if (!m_document)
        return;
    BodyCursor& cur = cursor();
    const int style = currentTextStyle();
    auto& items = cur.body->items;
    if (!cur.openRun || cur.pendingBreak || items.empty() || items.back().kind != RichTextItem::Kind::Text
        || items.back().textStyle != style) {
        newItem(RichTextItem::Kind::Text);
        cur.openRun = true;
    }
    items.back().text += QChar(c);
}

// Adds an item of its own, such as a tab, that never joins a text run. Text after it starts a new
// run.
void Reader::appendSpecial(RichTextItem::Kind kind, const QString& text, qsizetype begin, qsizetype end)
{
    if (m_skippedDepth > 0)
        return;
    flushBytes();
    const Destination destination = state().destination;
    if (destination == Destination::ListText) {
        m_listText += text;
        return;
    }
    if (destination != Destination::Normal)
        return;
    if (m_visible) {
        for (const QChar ch : text) {
            m_visible->text += ch;
            m_visible->spans.push_back({begin, end, state().unicodeSkip});
        }
    }
    if (!m_document)
        return;
    RichTextItem& item = newItem(kind);
    item.text = text;
    cursor().openRun = false;
}

// Returns fallback for an index outside the table or for an empty entry. For example, \cf0 with a
// table starting ';' gives 0.
quint32 Reader::colorAt(int index, quint32 fallback) const
{
    if (index < 0 || index >= static_cast<int>(m_colors.size()))
        return fallback;
    const quint32 color = m_colors[static_cast<size_t>(index)];
    return color == RichTextNoColor ? fallback : color;
}

// Builds the style of the current character format once and caches its index until a formatting
// word or a group close clears the cache. A font number not in the table falls back to the \deff
// font. The size is halfPoints clamped to 1..3276 and halved, so \fs24 gives 12.
int Reader::currentTextStyle()
{
    if (m_cachedStyle >= 0)
        return m_cachedStyle;
    const CharFormat& f = state().chars;
    RichTextStyle style;
    auto font = m_fonts.find(f.font);
    if (font == m_fonts.end())
        font = m_fonts.find(m_defaultFont);
    if (font != m_fonts.end() && !font->second.name.isEmpty())
        style.fontName = font->second.name;
    style.size = std::clamp(f.halfPoints, 1, 3276) / 2.0;
    style.style = f.style;
    style.color = colorAt(f.color, 0);
    style.backColor = colorAt(f.backColor, RichTextNoColor);
    style.shift = f.shift;
    // Without a document there are no styles to add, and 0 is used.
    m_cachedStyle = m_document ? m_document->styles.addTextStyle(style) : 0;
    return m_cachedStyle;
}

// Not cached: it is resolved again on each call from the current paragraph format.
int Reader::currentParagraphStyle() const
{
    if (!m_document)
        return 0;
    const ParaFormat& f = state().para;
    RichParagraphStyle style = f.style;
    style.background = colorAt(f.backColorIndex, RichTextNoColor);
    style.borderColor = colorAt(f.borderColorIndex, 0);
    return m_document->styles.addParagraphStyle(style);
}

// Closes the open cell at a level, opening the table first if it is not there yet, and starts a
// fresh cell whose body the reset cursor writes into.
void Reader::endCell(int level)
{
    enterTableLevel(level);
    TableUnderConstruction& table = m_tables[static_cast<size_t>(level - 1)];
    endParagraph(table.cursor, false);
    table.rowCells.push_back(std::move(table.cell));
    table.cell = std::make_unique<RichTextTableCell>();
    table.cursor = {};
    table.cursor.body = &table.cell->body;
}

// A \row for a level that is not open is ignored. A cell with content but no \cell is closed
// first. The row takes a copy of the level's current definition, so the words since the last
// \trowd describe it.
void Reader::endRow(int level)
{
    if (static_cast<int>(m_tables.size()) < level)
        return;
    TableUnderConstruction& table = m_tables[static_cast<size_t>(level - 1)];
    if (table.cursor.paragraphFirst >= 0 || !table.cell->body.items.empty())
        endCell(level);
    table.definitions.push_back(m_rowDefinitions[static_cast<size_t>(level)]);
    table.rawRows.push_back(std::move(table.rowCells));
    table.rowCells.clear();
}

// Every row's left edge and cell right edges are gathered, sorted, and merged when within 0.5 px
// of each other, giving the column grid. A cell with no definition is 100 px wide, and an edge not
// past the previous one moves 1 px right of it. For example, rows with edges 100,200 and 200, both
// starting at 0, give the grid 0,100,200: two columns, with the second row's cell spanning both.
void Reader::finishTable(TableUnderConstruction& build)
{
    RichTextTable& table = *build.table;
    // The column grid: every right edge any row names.
    std::vector<double> edges;
    for (size_t r = 0; r < build.rawRows.size(); ++r) {
        const RowDefinition& def = build.definitions[r];
        double previous = def.left;
        const size_t cellCount = build.rawRows[r].size();
        for (size_t c = 0; c < cellCount; ++c) {
            double right = c < def.cells.size() ? def.cells[c].right : previous + 100;
            if (right <= previous)
                right = previous + 1;
            edges.push_back(right);
            previous = right;
        }
        edges.push_back(def.left);
    }
    std::sort(edges.begin(), edges.end());
    std::vector<double> grid;
    for (const double e : edges)
        if (grid.empty() || e - grid.back() > 0.5)
            grid.push_back(e);
    // Returns the nearest grid index. On a tie the lower index wins.
    const auto columnOf = [&grid](double x) {
        size_t best = 0;
        for (size_t k = 0; k < grid.size(); ++k)
            if (std::abs(grid[k] - x) < std::abs(grid[best] - x))
                best = k;
        return static_cast<int>(best);
    };
    const int columns = std::max(1, static_cast<int>(grid.size()) - 1);
    table.columnEdges = grid;
    // A table with no rows still gets one column, 100 px wide.
    if (table.columnEdges.size() < 2)
        table.columnEdges = {0, 100};
    for (size_t r = 0; r < build.rawRows.size(); ++r) {
        const RowDefinition& def = build.definitions[r];
        RichTextTableRow row;
        row.cells.resize(static_cast<size_t>(columns));
        row.left = def.left;
        row.minHeight = def.height;
        row.cellPadding = def.gap;
        auto& raw = build.rawRows[r];
        double previous = def.left;
        RichTextTableCell* lastPlaced = nullptr;
        for (size_t c = 0; c < raw.size(); ++c) {
            CellDefinition cd = c < def.cells.size() ? def.cells[c] : CellDefinition{previous + 100};
            if (cd.right <= previous)
                cd.right = previous + 1;
            // The cell starts at its left edge's column and spans at least one column, within the
            // grid.
            const int first = std::clamp(columnOf(previous), 0, columns - 1);
            const int last = std::clamp(columnOf(cd.right), first + 1, columns);
            std::unique_ptr<RichTextTableCell> cell = std::move(raw[c]);
            const double left = previous;
            previous = cd.right;
            // A horizontally merged cell's content is dropped, and the last placed cell in the row
            // widens by its span and width.
            if (cd.mergeNext && lastPlaced) {
                lastPlaced->columnSpan += last - first;
                lastPlaced->width += cd.right - left;
                continue;
            }
            // The cell's content is dropped. The search goes up to the nearest row with a cell at
            // the same column. Rows in between hold no cell there, because their covered cells
            // were skipped. So with rows 0 to 2, row 0's cell gets rowSpan 3.
            if (cd.vmergeNext && r > 0) {
                // Covered from above: the chain's first cell grows.
                for (size_t up = r; up-- > 0;) {
                    auto& above = table.rows[up].cells;
                    if (static_cast<size_t>(first) < above.size() && above[static_cast<size_t>(first)]) {
                        above[static_cast<size_t>(first)]->rowSpan = static_cast<int>(r - up) + 1;
                        break;
                    }
                }
                continue;
            }
            cell->columnSpan = last - first;
            cell->width = cd.right - left;
            cell->verticalAlignment = cd.valign;
            cell->VisibleBorders = cd.borders;
            cell->Color = colorAt(cd.colorIndex, RichTextNoColor);
            cell->BorderColor = colorAt(cd.borderColorIndex, 0);
            cell->borderWidth = cd.borderWidth;
            lastPlaced = cell.get();
            // Each cell sits at its first column, and the slots it spans stay empty.
            row.cells[static_cast<size_t>(first)] = std::move(cell);
        }
        table.rows.push_back(std::move(row));
    }
}

void Reader::controlWord(const QByteArray& word, bool hasParameter, int parameter, qsizetype begin, qsizetype end)
{
    if (m_skippedDepth > 0)
        return;
    GroupState& s = state();
    const bool first = s.firstToken;
    s.firstToken = false;
    // Toggles with no parameter mean on, so \b sets bold and \b0 clears it.
    const int value = hasParameter ? parameter : 1;

    if (m_skipCount > 0 && word != "u" && word != "par" && word != "cell" && word != "row") {
        --m_skipCount;
        return;
    }
    // Nothing inside a skipped group counts, not even what would start a
    // destination of its own ({\nonshppict{\pict ...}}).
    if (s.destination == Destination::Skip)
        return;

    // Destinations first: they decide what the group's text is.
    if (first || s.optionalDestination) {
        if (word == "fonttbl") { s.destination = Destination::FontTable; return; }
        if (word == "colortbl") { s.destination = Destination::ColorTable; m_colors.clear(); return; }
        // Buffered text is flushed first, so it is not read as picture data.
        if (word == "pict") { flushBytes(); s.destination = Destination::Picture; m_picture = {}; return; }
        if (word == "listtext" || word == "pntext") {
            flushBytes();
            s.destination = Destination::ListText;
            m_listText.clear();
            return;
        }
        // These groups hold the text or picture that is shown, so the \* in front of them must not
        // skip the group.
        if (word == "shppict" || word == "fldrslt" || word == "result" || word == "shprslt") {
            s.optionalDestination = false;
            return;
        }
        if (word == "nesttableprops") {
            s.optionalDestination = false;
            s.nestedRowProperties = true;
            return;
        }
        // Inside the font table only \*-marked groups are skipped. Other first words, such as \f,
        // still describe the entry.
        if (s.destination == Destination::FontEntry || s.destination == Destination::FontTable) {
            // Inside a font entry, {\*\fname} and {\*\panose} are not its name.
            if (s.optionalDestination) {
                s.destination = Destination::Skip;
                return;
            }
        } else if (isDestinationWord(word) || (s.optionalDestination && word != "pn")) {
            flushBytes();
            s.destination = Destination::Skip;
            return;
        } else if (word == "pn") {
            s.destination = Destination::Skip;
            return;
        }
        // Any other first word is ordinary formatting, and \* no longer applies to it.
        s.optionalDestination = false;
    }
    if (s.destination == Destination::Skip)
        return;

    if (s.destination == Destination::FontTable || s.destination == Destination::FontEntry) {
        if (word == "f") {
            m_fontEntryNumber = parameter;
            m_fontEntry = {};
        } else if (word == "fcharset") {
            // Charset 1 (the default) leaves the document's code page.
            if (const int cp = charsetCodePage(parameter); cp != 0)
                m_fontEntry.codePage = cp;
        } else if (word == "cpg") {
            m_fontEntry.codePage = parameter;
        }
        return;
    }
    if (s.destination == Destination::ColorTable) {
        if (word == "red") { m_red = std::clamp(parameter, 0, 255); m_colorSet = true; }
        else if (word == "green") { m_green = std::clamp(parameter, 0, 255); m_colorSet = true; }
        else if (word == "blue") { m_blue = std::clamp(parameter, 0, 255); m_colorSet = true; }
        return;
    }
    if (s.destination == Destination::Picture) {
        if (word == "pngblip") m_picture.format = RichTextItem::PictureFormat::Png;
        else if (word == "jpegblip") m_picture.format = RichTextItem::PictureFormat::Jpeg;
        else if (word == "emfblip") m_picture.format = RichTextItem::PictureFormat::Emf;
        else if (word == "wmetafile") {
            m_picture.format = RichTextItem::PictureFormat::Wmf;
            m_picture.metafileHimetric = true;
        } else if (word == "dibitmap") m_picture.format = RichTextItem::PictureFormat::Bitmap;
        else if (word == "picw") m_picture.picw = parameter;
        else if (word == "pich") m_picture.pich = parameter;
        else if (word == "picwgoal") m_picture.goalw = parameter;
        else if (word == "pichgoal") m_picture.goalh = parameter;
        else if (word == "picscalex") m_picture.scalex = parameter;
        else if (word == "picscaley") m_picture.scaley = parameter;
        return;
    }

    CharFormat& ch = s.chars;
    ParaFormat& pa = s.para;
    const auto charChange = [this] {
        flushBytes();
        m_cachedStyle = -1;
    };

    // Document
    if (word == "rtf" || word == "ansi") return;
    // A zero or negative \ansicpg leaves the default page 1252.
    if (word == "ansicpg") { m_documentCodePage = parameter > 0 ? parameter : 1252; return; }
    // The default font also becomes the current one while no \f has been seen.
    if (word == "deff") { m_defaultFont = parameter; if (ch.font < 0) { charChange(); ch.font = parameter; } return; }
    if (word == "uc") { s.unicodeSkip = std::clamp(parameter, 0, 16); return; }
    if (word == "u") {
        flushBytes();
        const auto code = static_cast<char16_t>(parameter < 0 ? parameter + 65536 : parameter);
        // The fallback characters follow; their sources belong to this one.
        qsizetype spanEnd = begin;
        {
            // Find the end of \uN and its delimiter, then of the fallbacks.
            const char* data = m_bytes.constData();
            const qsizetype size = m_bytes.size();
            qsizetype p = begin + 2;
            if (p < size && data[p] == '-') ++p;
            while (p < size && data[p] >= '0' && data[p] <= '9') ++p;
            if (p < size && data[p] == ' ') ++p;
            int skip = s.unicodeSkip;
            while (skip > 0 && p < size && data[p] != '{' && data[p] != '}') {
                if (data[p] == '\\' && p + 1 < size && data[p + 1] == '\'') p += 4;
                else if (data[p] == '\\' && p + 1 < size
                         && ((data[p + 1] >= 'a' && data[p + 1] <= 'z') || (data[p + 1] >= 'A' && data[p + 1] <= 'Z'))) {
                    p += 2;
                    while (p < size && ((data[p] >= 'a' && data[p] <= 'z') || (data[p] >= 'A' && data[p] <= 'Z'))) ++p;
                    if (p < size && data[p] == '-') ++p;
                    while (p < size && data[p] >= '0' && data[p] <= '9') ++p;
                    if (p < size && data[p] == ' ') ++p;
                } else if (data[p] == '\\') p += 2;
                else if (data[p] == '\r' || data[p] == '\n') { ++p; continue; }
                else ++p;
                --skip;
            }
            spanEnd = std::min(p, size);
        }
        appendChar(code, begin, spanEnd);
        // Makes the tokens that follow be dropped as this character's fallback.
        m_skipCount = s.unicodeSkip;
        return;
    }

    // Special characters
    const auto symbol = [&](char16_t c) {
        flushBytes();
        appendChar(c, begin, end);
    };
    if (word == "tab") { appendSpecial(RichTextItem::Kind::Tab, QStringLiteral("\t"), begin, end); return; }
    if (word == "emdash") { symbol(0x2014); return; }
    if (word == "endash") { symbol(0x2013); return; }
    // Em, en and quarter-em spaces all become plain spaces.
    if (word == "emspace" || word == "enspace" || word == "qmspace") { symbol(0x0020); return; }
    if (word == "bullet") { symbol(0x2022); return; }
    if (word == "lquote") { symbol(0x2018); return; }
    if (word == "rquote") { symbol(0x2019); return; }
    if (word == "ldblquote") { symbol(0x201C); return; }
    if (word == "rdblquote") { symbol(0x201D); return; }

    // Structure
    if (word == "par") {
        flushBytes();
        // Any other destination left here is ListText, where \par adds nothing.
        if (s.destination != Destination::Normal) return;
        if (m_visible) {
            m_visible->text += QLatin1Char('\n');
            // The newline has an empty span at the word's start.
            m_visible->spans.push_back({begin, begin, s.unicodeSkip});
        }
        if (m_document) {
            BodyCursor& c = cursor();
            if (c.pendingBreak) {
                // A line break at the end still shows as an empty line.
                newItem(c, RichTextItem::Kind::Text);
            }
            endParagraph(c, true);
        }
        return;
    }
    // Marks a break inside the paragraph. When the paragraph has not started or a break is already
    // pending, an empty run is added first so the empty line is kept. So \line\line at a
    // paragraph's start gives two empty runs, the second with BR.
    if (word == "line") {
        flushBytes();
        if (s.destination != Destination::Normal || !m_document) return;
        BodyCursor& c = cursor();
        // Consecutive breaks keep their empty lines as empty runs.
        if (c.paragraphFirst < 0 || c.pendingBreak)
            newItem(c, RichTextItem::Kind::Text);
        c.pendingBreak = true;
        c.openRun = false;
        return;
    }
    if (word == "page" || word == "sect") {
        flushBytes();
        if (s.destination == Destination::Normal) {
            BodyCursor& c = cursor();
            endParagraph(c, false);
            // \page always breaks the page, while \sect breaks it only when the section break kind
            // asks for a new page.
            if (word == "page" || m_sectionBreakPage)
                c.pendingPageBreak = true;
        }
        return;
    }
    if (word == "sbknone" || word == "sbkcol") { m_sectionBreakPage = false; return; }
    if (word == "sbkpage" || word == "sbkodd" || word == "sbkeven") { m_sectionBreakPage = true; return; }
    if (word == "sectd") { m_sectionBreakPage = true; return; }
    // Visible text shows each cell end as a tab. A \cell without \intbl makes the paragraph a
    // level 1 table paragraph. \nestcell ends a cell at the \itap level, clamped to 2..16.
    if (word == "cell" || word == "nestcell") {
        flushBytes();
        if (m_visible) {
            m_visible->text += QLatin1Char('\t');
            m_visible->spans.push_back({begin, begin, s.unicodeSkip});
        }
        if (s.destination == Destination::Normal) {
            if (word == "cell" && !pa.inTable) {
                pa.inTable = true;
                pa.nesting = std::max(pa.nesting, 1);
            }
            endCell(word == "cell" ? 1 : std::clamp(pa.nesting, 2, kMaxTableDepth));
        }
        return;
    }
    if (word == "row" || word == "nestrow") {
        flushBytes();
        if (s.destination == Destination::Normal)
            endRow(word == "row" ? 1 : std::clamp(pa.nesting, 2, kMaxTableDepth));
        return;
    }

    // Character formatting
    if (word == "plain") {
        charChange();
        const int font = ch.font;
        ch = CharFormat();
        ch.font = m_defaultFont >= 0 ? m_defaultFont : font;
        return;
    }
    const auto flag = [&](int bit) {
        charChange();
        if (value != 0) ch.style |= bit;
        else ch.style &= ~bit;
    };
    if (word == "b") { flag(RichTextStyle::Bold); return; }
    if (word == "i") { flag(RichTextStyle::Italic); return; }
    if (word == "strike" || word == "striked") { flag(RichTextStyle::StrikeOut); return; }
    if (word == "ul" || word == "uld" || word == "uldash" || word == "uldashd" || word == "uldashdd"
        || word == "uldb" || word == "ulhwave" || word == "ulth" || word == "ulw" || word == "ulwave") {
        flag(RichTextStyle::Underline);
        return;
    }
    if (word == "ulnone") { charChange(); ch.style &= ~RichTextStyle::Underline; return; }
    if (word == "f") { charChange(); ch.font = parameter; return; }
    // \fs with no parameter goes back to 12 points.
    if (word == "fs") { charChange(); ch.halfPoints = hasParameter ? parameter : 24; return; }
    if (word == "cf") { charChange(); ch.color = parameter; return; }
    // Index 0 means no background.
    if (word == "cb" || word == "highlight" || word == "chcbpat") { charChange(); ch.backColor = parameter == 0 ? -1 : parameter; return; }
    if (word == "super" || word == "up") { charChange(); ch.shift = value ? RichTextStyle::VerticalShift::Superscript : RichTextStyle::VerticalShift::None; return; }
    if (word == "sub" || word == "dn") { charChange(); ch.shift = value ? RichTextStyle::VerticalShift::Subscript : RichTextStyle::VerticalShift::None; return; }
    if (word == "nosupersub") { charChange(); ch.shift = RichTextStyle::VerticalShift::None; return; }

    // Paragraph formatting
    if (word == "pard") {
        flushBytes();
        pa = ParaFormat();
        m_borderTarget = BorderTarget::None;
        return;
    }
    if (word == "ql") { pa.style.alignment = RichParagraphStyle::Alignment::Left; return; }
    if (word == "qr") { pa.style.alignment = RichParagraphStyle::Alignment::Right; return; }
    if (word == "qc") { pa.style.alignment = RichParagraphStyle::Alignment::Center; return; }
    if (word == "qj" || word == "qd") { pa.style.alignment = RichParagraphStyle::Alignment::Justify; return; }
    // Indents may be negative. Spacing before and after is kept at 0 or more.
    if (word == "li") { pa.style.leftIndent = twips(parameter); return; }
    if (word == "ri") { pa.style.rightIndent = twips(parameter); return; }
    if (word == "fi") { pa.style.firstIndent = twips(parameter); return; }
    if (word == "sb") { pa.style.spaceBefore = std::max(0.0, twips(parameter)); return; }
    if (word == "sa") { pa.style.spaceAfter = std::max(0.0, twips(parameter)); return; }
    if (word == "sl") { pa.style.lineHeight = twips(parameter); return; }
    // Turns the \sl height into a multiple of single spacing (240 twips). For example,
    // \sl360\slmult1 gives 24 px, then 1.5. This needs \sl first and a positive height.
    if (word == "slmult") {
        if (parameter && pa.style.lineHeight > 0) {
            pa.style.lineMultiple = pa.style.lineHeight * kTwipsPerPixel / 240.0;
            pa.style.lineHeight = 0;
        }
        return;
    }
    if (word == "tqr") { pa.nextTabKind = RichTextTab::Kind::Right; return; }
    if (word == "tqc") { pa.nextTabKind = RichTextTab::Kind::Center; return; }
    if (word == "tqdec") { pa.nextTabKind = RichTextTab::Kind::Decimal; return; }
    // At most 64 tab stops are kept per paragraph. The kind comes from the \tq word just before.
    if (word == "tx" || word == "tb") {
        if (pa.style.tabs.size() < 64)
            pa.style.tabs.append({twips(parameter), pa.nextTabKind});
        pa.nextTabKind = RichTextTab::Kind::Left;
        return;
    }
    if (word == "cbpat") { pa.backColorIndex = parameter; return; }
    if (word == "pagebb") { pa.pageBreakBefore = value != 0; return; }
    if (word == "intbl") { pa.inTable = true; if (pa.nesting == 0) pa.nesting = 1; return; }
    // \itap0 takes the paragraph out of all tables.
    if (word == "itap") {
        pa.nesting = std::max(0, parameter);
        pa.inTable = pa.nesting > 0;
        return;
    }

    // Borders of paragraphs and cells
    const auto borderSide = [&](BorderTarget target, int side) {
        m_borderTarget = target;
        m_borderSide = side;
        if (target == BorderTarget::Paragraph)
            pa.style.borderSides |= side;
        else
            rowDefinition().pending.borders |= side;
    };
    if (word == "brdrt") { borderSide(BorderTarget::Paragraph, RichParagraphStyle::TopSide); return; }
    if (word == "brdrb") { borderSide(BorderTarget::Paragraph, RichParagraphStyle::BottomSide); return; }
    if (word == "brdrl") { borderSide(BorderTarget::Paragraph, RichParagraphStyle::LeftSide); return; }
    if (word == "brdrr") { borderSide(BorderTarget::Paragraph, RichParagraphStyle::RightSide); return; }
    if (word == "box") {
        borderSide(BorderTarget::Paragraph, RichParagraphStyle::LeftSide | RichParagraphStyle::TopSide
                                                | RichParagraphStyle::RightSide | RichParagraphStyle::BottomSide);
        return;
    }
    if (word == "clbrdrt") { borderSide(BorderTarget::Cell, RichParagraphStyle::TopSide); return; }
    if (word == "clbrdrb") { borderSide(BorderTarget::Cell, RichParagraphStyle::BottomSide); return; }
    if (word == "clbrdrl") { borderSide(BorderTarget::Cell, RichParagraphStyle::LeftSide); return; }
    if (word == "clbrdrr") { borderSide(BorderTarget::Cell, RichParagraphStyle::RightSide); return; }
    // Row borders are not kept. The target is cleared so that their width and colour words change
    // nothing.
    if (word == "trbrdrt" || word == "trbrdrb" || word == "trbrdrl" || word == "trbrdrr" || word == "trbrdrh"
        || word == "trbrdrv") {
        m_borderTarget = BorderTarget::None;
        return;
    }
    // \brdrnone or \brdrw0 removes the last side named.
    if (word == "brdrnone" || (word == "brdrw" && parameter == 0 && hasParameter)) {
        if (m_borderTarget == BorderTarget::Paragraph)
            pa.style.borderSides &= ~m_borderSide;
        else if (m_borderTarget == BorderTarget::Cell)
            rowDefinition().pending.borders &= ~m_borderSide;
        return;
    }
    if (word == "brdrw") {
        // The width is kept to 0.5..20 px, so \brdrw15 gives 1 px.
        const double width = std::clamp(twips(parameter), 0.5, 20.0);
        if (m_borderTarget == BorderTarget::Paragraph) pa.style.borderWidth = width;
        else if (m_borderTarget == BorderTarget::Cell) rowDefinition().pending.borderWidth = width;
        return;
    }
    if (word == "brdrcf") {
        if (m_borderTarget == BorderTarget::Paragraph) pa.borderColorIndex = parameter;
        else if (m_borderTarget == BorderTarget::Cell) rowDefinition().pending.borderColorIndex = parameter;
        return;
    }

    // Rows and cells
    if (word == "trowd") {
        rowDefinition() = RowDefinition();
        m_borderTarget = BorderTarget::None;
        return;
    }
    if (word == "trleft") { rowDefinition().left = twips(parameter); return; }
    if (word == "trgaph") { rowDefinition().gap = std::max(0.0, twips(parameter)); return; }
    if (word == "trrh") { rowDefinition().height = twips(parameter); return; }
    if (word == "clcbpat") { rowDefinition().pending.colorIndex = parameter; return; }
    if (word == "clvertalt") { rowDefinition().pending.valign = RichTextTableCell::VerticalAlignment::Top; return; }
    if (word == "clvertalc") { rowDefinition().pending.valign = RichTextTableCell::VerticalAlignment::Middle; return; }
    if (word == "clvertalb") { rowDefinition().pending.valign = RichTextTableCell::VerticalAlignment::Bottom; return; }
    if (word == "clmgf") { rowDefinition().pending.mergeFirst = true; return; }
    if (word == "clmrg") { rowDefinition().pending.mergeNext = true; return; }
    if (word == "clvmgf") { rowDefinition().pending.vmergeFirst = true; return; }
    if (word == "clvmrg") { rowDefinition().pending.vmergeNext = true; return; }
    // Completes a cell definition from the pending words. At most 1000 cells are kept per row, and
    // the pending state is reset for the next cell.
    if (word == "cellx") {
        CellDefinition cell = rowDefinition().pending;
        cell.right = twips(parameter);
        if (rowDefinition().cells.size() < 1000)
            rowDefinition().cells.push_back(cell);
        rowDefinition().pending = CellDefinition();
        m_borderTarget = BorderTarget::None;
        return;
    }

    // Page
    if (word == "paperw") { m_document->page.paperWidth = std::max(0.0, twips(parameter)); return; }
    if (word == "paperh") { m_document->page.paperHeight = std::max(0.0, twips(parameter)); return; }
    if (word == "margl") { m_document->page.leftMargin = std::max(0.0, twips(parameter)); return; }
    if (word == "margr") { m_document->page.rightMargin = std::max(0.0, twips(parameter)); return; }
    if (word == "margt") { m_document->page.topMargin = std::max(0.0, twips(parameter)); return; }
    if (word == "margb") { m_document->page.bottomMargin = std::max(0.0, twips(parameter)); return; }
}

} // namespace

// True when, after leading spaces, tabs and line ends, the bytes start with "{\rtf".
bool RtfReader::isRtf(const QByteArray& bytes)
{
    qsizetype i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    return bytes.mid(i, 5) == "{\\rtf";
}

// The document is always cleared first, so input that is not RTF leaves it empty with a false
// result. Otherwise the document is parsed into a scratch document, moved into place, and true is
// returned.
bool RtfReader::read(const QByteArray& bytes, RichTextDocument& document)
{
    document.clear();
    if (!isRtf(bytes))
        return false;
    RichTextDocument scratch;
    Reader reader(bytes, &scratch, nullptr);
    reader.run();
    document = std::move(scratch);
    return true;
}

// Returns an empty result for input that is not RTF. The document built alongside the visible text
// is thrown away.
RtfVisibleText RtfReader::visibleText(const QByteArray& bytes)
{
    RtfVisibleText visible;
    if (!isRtf(bytes))
        return visible;
    RichTextDocument scratch;
    Reader reader(bytes, &scratch, &visible);
    reader.run();
    return visible;
}
