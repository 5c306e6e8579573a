/*
 * Checks barcode encoding and drawing by painting symbols onto white RGB32 images and reading the
 * pixels back. barcodeOf builds a Barcode with a fixed text font, and render paints it with
 * drawBarcode and reports whether a symbol was drawn. Row helpers reduce an image to dark-pixel
 * counts, light-dark transitions or a string of sampled modules. The tests compare these against
 * hand-built Code 39 and EAN-13 patterns and against BarcodeSymbol's texts, widths and error
 * strings, and also cover rotation, module width, alignment, colours and inputs the encoder must
 * refuse.
 */
#include "reportpack/render/barcode.h"
#include "reportpack/render/barcodetype.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

// A type paired with data that the draw test expects to encode without error; the check-sum test
// reuses it for its own cases.
struct TypeCase {
    BarcodeType type;
    const char* data;
};

// Data each type can carry.
const TypeCase everyType[] = {
    {BarcodeType::bcCode_2_5_interleaved, "1234567890"},
    {BarcodeType::bcCode_2_5_industrial, "123456"},
    {BarcodeType::bcCode_2_5_matrix, "123456"},
    {BarcodeType::bcCode39, "CODE 39"},
    {BarcodeType::bcCode39Extended, "Code 39 ext"},
    {BarcodeType::bcCode128, "Code128 abc"},
    {BarcodeType::bcCode128A, "CODE128A"},
    {BarcodeType::bcCode128B, "Code128b"},
    {BarcodeType::bcCode128C, "12345678"},
    {BarcodeType::bcCode93, "CODE93"},
    {BarcodeType::bcCode93Extended, "Code93 ext"},
    {BarcodeType::bcCodeMSI, "123456"},
    {BarcodeType::bcCodePostNet, "12345"},
    {BarcodeType::bcCodeCodabar, "123456"},
    {BarcodeType::bcCodeEAN8, "1234567"},
    {BarcodeType::bcCodeEAN13, "590123412345"},
    {BarcodeType::bcCodeUPC_A, "01234567890"},
    {BarcodeType::bcCodeUPC_E0, "123456"},
    {BarcodeType::bcCodeUPC_E1, "123456"},
    {BarcodeType::bcCodeUPC_Supp2, "12"},
    {BarcodeType::bcCodeUPC_Supp5, "12345"},
    {BarcodeType::bcCodeEAN128, "(01)12345678901231"},
    {BarcodeType::bcCodeEAN128A, "[10]ABC123"},
    {BarcodeType::bcCodeEAN128B, "(21)abc"},
    {BarcodeType::bcCodeEAN128C, "(01)12345678901231(10)1234"},
};

// Shared by barcodeOf and by the expected error picture in
// InvalidDataGivesAnErrorTextDrawnInstead, so both draw text in the same font and the images can
// be compared pixel for pixel. A pixel size, not a point size, keeps glyph height independent of
// screen resolution.
QFont textFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(12);
    return font;
}

// Only type, data and font are set; options, module width, rotation, alignment and colours keep
// Barcode's defaults. Tests that want bars alone clear options themselves.
Barcode barcodeOf(BarcodeType type, const char* data)
{
    Barcode barcode;
    barcode.type = type;
    barcode.data = QString::fromUtf8(data);
    barcode.font = textFont();
    return barcode;
}

// The image is filled white first, so anything drawBarcode leaves untouched counts as light. drawn
// is optional: with null, drawBarcode's result is dropped.
QImage render(const Barcode& barcode, QSize size, bool* drawn = nullptr)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const bool result = drawBarcode(painter, QRectF(QPointF(0, 0), size), barcode);
    if (drawn)
        *drawn = result;
    return image;
}

// Anti-aliased edge pixels count as dark or light depending on which side of mid-grey they fall.
bool isDark(QRgb rgb)
{
    return qGray(rgb) < 128;
}

// Both bounds are inclusive, because QRect's bottom() and right() are the last row and column. For
// example, QRect(0, 68, 400, 12) scans rows 68 to 79. The area must lie inside the image.
int darkPixels(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += isDark(image.pixel(x, y));
    }
    return count;
}

// Light and dark alternations along row y.
int transitions(const QImage& image, int y)
{
    // Starts at x = 1 so that each pixel is compared with its left neighbour; a single bar on
    // white gives 2.
    int count = 0;
    for (int x = 1; x < image.width(); ++x)
        count += isDark(image.pixel(x, y)) != isDark(image.pixel(x - 1, y));
    return count;
}

// The modules of the row as "1" (bar) and "0" (space), from the first bar on,
// sampled at the middle of each module.
std::string modules(const QImage& image, int y, int moduleWidth, int count)
{
    // If the row has no dark pixel, first ends at the image width, every sample falls outside it
    // and the string is all '0'.
    int first = 0;
    while (first < image.width() && !isDark(image.pixel(first, y)))
        ++first;
    std::string bits;
    for (int module = 0; module < count; ++module) {
        // With moduleWidth 2, module 3 is sampled at first + 7, the middle of its two pixels.
        // Samples past the right edge count as spaces.
        const int x = first + module * moduleWidth + moduleWidth / 2;
        bits += x < image.width() && isDark(image.pixel(x, y)) ? '1' : '0';
    }
    return bits;
}

// EAN-13 from its tables: left digits in code sets A or B as the first digit
// says, right digits in set C.
std::string ean13Modules(const std::string& digits)
{
    // setA holds the left-hand odd-parity codes. setC is their bitwise complement, and the
    // even-parity codes used on the left are setC reversed. The first digit has no bars; it only
    // picks the A/B pattern from parity.
    static const char* const setA[] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                       "0110001", "0101111", "0111011", "0110111", "0001011"};
    static const char* const parity[] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                         "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};
    const auto setC = [](int digit) {
        std::string code = setA[digit];
        for (char& bit : code)
            bit = bit == '0' ? '1' : '0';
        return code;
    };
    // Layout: start guard 101, six 7-module digits, centre guard 01010, six more, end guard 101,
    // which is 3 + 42 + 5 + 42 + 3 = 95 modules. digits must hold 13 digit characters.
    std::string bits = "101";
    for (int i = 1; i <= 6; ++i) {
        const int digit = digits[std::size_t(i)] - '0';
        const std::string c = setC(digit);
        // For "5901234123457" the parity row is "ABBAAB", so the digit 9 in position 1 takes
        // setA[9] and the digit 0 in position 2 takes reversed setC[0].
        bits += parity[digits[0] - '0'][i - 1] == 'A' ? std::string(setA[digit]) : std::string(c.rbegin(), c.rend());
    }
    bits += "01010";
    for (int i = 7; i <= 12; ++i)
        bits += setC(digits[std::size_t(i)] - '0');
    return bits + "101";
}

} // namespace

// Every type's name must map back to the same type, in upper case as well as in its own case. An
// unknown name and an empty name both give no type.
TEST(BarcodeTypeTest, NamesRoundTripWithoutRegardToCase)
{
    for (int index = 0; index < barcodeTypeCount; ++index) {
        const auto type = BarcodeType(index);
        const QString name = barcodeTypeName(type);
        EXPECT_EQ(barcodeTypeFromName(name), type) << name.toStdString();
        EXPECT_EQ(barcodeTypeFromName(name.toUpper()), type) << name.toStdString();
    }
    EXPECT_EQ(barcodeTypeName(BarcodeType::bcCode_2_5_interleaved), QStringLiteral("bcCode_2_5_interleaved"));
    EXPECT_EQ(barcodeTypeName(BarcodeType::bcCodeEAN128C), QStringLiteral("bcCodeEAN128C"));
    EXPECT_EQ(barcodeTypeFromName(u"bcCodeQR"), std::nullopt);
    EXPECT_EQ(barcodeTypeFromName(u""), std::nullopt);
}

TEST(BarcodeDrawTest, EveryTypeDrawsBarsAndText)
{
    // The table must have one entry per type, so adding a type without adding data here fails at
    // once.
    ASSERT_EQ(std::size(everyType), std::size_t(barcodeTypeCount));
    for (const TypeCase& c : everyType) {
        const std::string name = barcodeTypeName(c.type).toStdString();
        const BarcodeSymbol symbol = BarcodeSymbol::encode(c.type, QString::fromUtf8(c.data));
        ASSERT_TRUE(symbol.isValid()) << name << ": " << symbol.errorString().toStdString();
        EXPECT_FALSE(symbol.texts().isEmpty()) << name;

        bool drawn = false;
        const QImage image = render(barcodeOf(c.type, c.data), QSize(400, 80), &drawn);
        EXPECT_TRUE(drawn) << name;
        // Row 20 lies within the bars of an 80-pixel-high image; ten transitions means at least
        // five bars.
        EXPECT_GE(transitions(image, 20), 10) << name;
        // The text band below the bars holds glyphs.
        EXPECT_GT(darkPixels(image, QRect(0, 68, 400, 12)), 10) << name;
    }
}

// Runs the same pattern at module widths 1, 2 and 3 to show that each module scales to exactly
// that many pixels. Options are cleared so only bars are drawn.
TEST(BarcodeDrawTest, Code39MatchesItsPattern)
{
    // "*A*": each character five bars and four spaces, two of them wide,
    // narrow gaps between the characters.
    const std::string expected = "100101101101"
                                 "0"
                                 "110101001011"
                                 "0"
                                 "100101101101";
    for (const int moduleWidth : {1, 2, 3}) {
        Barcode barcode = barcodeOf(BarcodeType::bcCode39, "A");
        barcode.moduleWidth = moduleWidth;
        barcode.options = {};
        const QImage image = render(barcode, QSize(200, 40));
        // The expected pattern is 12 + 1 + 12 + 1 + 12 = 38 modules. Two more modules are sampled
        // and must be spaces, so nothing is drawn after the stop character.
        EXPECT_EQ(modules(image, 20, moduleWidth, int(expected.size()) + 2), expected + "00") << moduleWidth;
    }
}

TEST(BarcodeDrawTest, Ean13MatchesItsTables)
{
    // The symbol is encoded from 12 digits; 7 is the check digit the encoder is expected to
    // append, so the reference pattern is built from all 13.
    const std::string data = "5901234123457";
    for (const int moduleWidth : {1, 2}) {
        Barcode barcode = barcodeOf(BarcodeType::bcCodeEAN13, "590123412345");
        barcode.moduleWidth = moduleWidth;
        const QImage image = render(barcode, QSize(300, 80));
        EXPECT_EQ(modules(image, 20, moduleWidth, 95), ean13Modules(data)) << moduleWidth;
    }
    const BarcodeSymbol symbol = BarcodeSymbol::encode(BarcodeType::bcCodeEAN13, QStringLiteral("590123412345"));
    QStringList texts;
    for (const BarcodeText& text : symbol.texts())
        texts << text.text;
    // The first digit stands alone, left of the bars, and each half of six digits forms its own
    // text.
    EXPECT_EQ(texts.join(u' '), QStringLiteral("5 901234 123457"));
    // A positive guardDescent means the guard bars reach below the digit bars.
    EXPECT_GT(symbol.guardDescent(), 0);
}

TEST(BarcodeDrawTest, TextIsTheDataWithoutAddedFrames)
{
    struct Case {
        BarcodeType type;
        const char* data;
        const char* text;
    };
    // Codabar data with or without its A/D start and stop letters is shown as given. EAN-128 data
    // written with square brackets is shown with parentheses.
    const Case cases[] = {
        {BarcodeType::bcCode39, "ABC", "ABC"},
        {BarcodeType::bcCode39Extended, "Abc", "Abc"},
        {BarcodeType::bcCodeCodabar, "123", "123"},
        {BarcodeType::bcCodeCodabar, "A123D", "A123D"},
        {BarcodeType::bcCode128, "Abc 12", "Abc 12"},
        {BarcodeType::bcCodePostNet, "12345", "12345"},
        {BarcodeType::bcCodeEAN128, "[01]12345678901231", "(01)12345678901231"},
    };
    for (const Case& c : cases) {
        const BarcodeSymbol symbol = BarcodeSymbol::encode(c.type, QString::fromUtf8(c.data));
        ASSERT_EQ(symbol.texts().size(), 1) << c.data;
        EXPECT_EQ(symbol.texts().first().text.toStdString(), c.text);
    }
}

// Only options differ between the two renders; everything else keeps barcodeOf's defaults.
TEST(BarcodeDrawTest, TextCanBeSwitchedOff)
{
    Barcode barcode = barcodeOf(BarcodeType::bcCode128, "Larkspur");
    const QImage withText = render(barcode, QSize(300, 80));
    barcode.options = {};
    const QImage withoutText = render(barcode, QSize(300, 80));
    // Without text the bars reach the bottom; with text the bottom rows hold
    // glyphs, far fewer dark pixels than bars.
    EXPECT_EQ(transitions(withoutText, 78), transitions(withoutText, 20));
    // Row 72 falls in the text band of the default render, so glyphs give fewer transitions there
    // than the bars in row 20.
    EXPECT_LT(transitions(withText, 72), transitions(withText, 20));
    // With empty options encode yields no texts, while the two-argument calls in the other tests
    // do.
    EXPECT_TRUE(BarcodeSymbol::encode(BarcodeType::bcCode128, QStringLiteral("x"), {}).texts().isEmpty());
}

// The upright image is the reference. A square canvas keeps the size the same after each quarter
// turn, so the images can be compared whole.
TEST(BarcodeDrawTest, RotationTurnsTheSymbolCounterClockwise)
{
    Barcode barcode = barcodeOf(BarcodeType::bcCode39, "AB");
    barcode.options = {};
    barcode.moduleWidth = 2;
    const QSize square(160, 160);
    const QImage upright = render(barcode, square);
    struct Case {
        int rotation;
        int turnsClockwise; // of the upright picture
    };
    // 90 degrees equals three clockwise quarter turns of the upright image, that is, one
    // counter-clockwise. -90 equals 270 and 360 equals 0. 95 is drawn exactly like 90.
    const Case cases[] = {{90, 3}, {180, 2}, {270, 1}, {-90, 1}, {360, 0}, {95, 3}};
    for (const Case& c : cases) {
        barcode.rotation = c.rotation;
        const QImage expected = upright.transformed(QTransform().rotate(90.0 * c.turnsClockwise));
        EXPECT_EQ(render(barcode, square), expected) << c.rotation;
    }

    // Turned half round, the text is above the bars.
    barcode.options = BarcodeOption::ShowText;
    barcode.rotation = 180;
    const QImage turned = render(barcode, QSize(200, 80));
    EXPECT_GT(darkPixels(turned, QRect(0, 0, 200, 10)), 10);
    // At 180 degrees the text band is at the top, so row 10 crosses glyphs and row 60 crosses
    // bars.
    EXPECT_LT(transitions(turned, 10), transitions(turned, 60));
}

TEST(BarcodeDrawTest, ModuleWidthScalesTheSymbol)
{
    // Each character is five bars and four spaces, three of them narrow (one module) and two wide
    // (two modules), giving 12 modules, plus a one-module gap between characters.
    const BarcodeSymbol symbol = BarcodeSymbol::encode(BarcodeType::bcCode39, QStringLiteral("AB"), {});
    // "*AB*": four characters of twelve modules, three gaps.
    EXPECT_EQ(symbol.width(), 4 * 12 + 3);
    // The index of the rightmost dark pixel in row 20, plus one. The symbol ends in a bar, so this
    // is its pixel width when it starts at x = 0.
    const auto darkWidth = [](const QImage& image) {
        int last = 0;
        for (int x = 0; x < image.width(); ++x) {
            if (isDark(image.pixel(x, 20)))
                last = x;
        }
        return last + 1;
    };
    Barcode barcode = barcodeOf(BarcodeType::bcCode39, "AB");
    barcode.options = {};
    // At the default module width one module is one pixel: 51 modules give 51 pixels. At width 3
    // they give 153.
    EXPECT_EQ(darkWidth(render(barcode, QSize(300, 40))), 51);
    barcode.moduleWidth = 3;
    EXPECT_EQ(darkWidth(render(barcode, QSize(300, 40))), 153);
    barcode.alignment = Qt::AlignRight;
    const QImage right = render(barcode, QSize(300, 40));
    // Right-aligned in 300 pixels, the 153-pixel symbol covers x = 147 to 299, so x = 146 is still
    // background.
    EXPECT_TRUE(isDark(right.pixel(299, 20)));
    EXPECT_TRUE(isDark(right.pixel(300 - 153, 20)));
    EXPECT_FALSE(isDark(right.pixel(300 - 154, 20)));
    barcode.alignment = Qt::AlignHCenter;
    // Centred in 303 pixels, the spare 150 pixels split 75 and 75, so the first bar is at x = 75.
    const QImage centred = render(barcode, QSize(303, 40));
    EXPECT_TRUE(isDark(centred.pixel(75, 20)));
    EXPECT_FALSE(isDark(centred.pixel(74, 20)));
}

TEST(BarcodeDrawTest, ColoursOfBarsTextAndBackground)
{
    Barcode barcode = barcodeOf(BarcodeType::bcCode39, "A");
    barcode.barColor = Qt::blue;
    barcode.backgroundColor = Qt::yellow;
    barcode.options = {};
    const QImage image = render(barcode, QSize(100, 40));
    // "*A*" starts 1 then 0, so x = 0 is a bar and x = 1 a space. x = 95 is past the 38-module
    // symbol, showing that the background colour fills the whole rect, not only the symbol.
    EXPECT_EQ(image.pixel(0, 20), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(1, 20), qRgb(255, 255, 0));
    EXPECT_EQ(image.pixel(95, 20), qRgb(255, 255, 0));
}

TEST(BarcodeDrawTest, CalcCheckSumAddsTheOptionalCheckCharacter)
{
    // The types here make the check character optional; each must get wider when CalcCheckSum is
    // given.
    const TypeCase cases[] = {
        {BarcodeType::bcCode39, "ABC"},
        {BarcodeType::bcCode_2_5_industrial, "1234"},
        {BarcodeType::bcCode_2_5_matrix, "1234"},
        {BarcodeType::bcCodeMSI, "1234"},
        {BarcodeType::bcCodeCodabar, "1234"},
    };
    for (const TypeCase& c : cases) {
        const QString data = QString::fromUtf8(c.data);
        const BarcodeSymbol plain = BarcodeSymbol::encode(c.type, data, {});
        const BarcodeSymbol checked = BarcodeSymbol::encode(c.type, data, BarcodeOption::CalcCheckSum);
        ASSERT_TRUE(plain.isValid() && checked.isValid()) << c.data;
        EXPECT_GT(checked.width(), plain.width()) << barcodeTypeName(c.type).toStdString();
    }
}

TEST(BarcodeErrorTest, InvalidDataGivesAnErrorTextDrawnInstead)
{
    struct Case {
        BarcodeType type;
        const char* data;
        const char* error;
    };
    // An empty string gives different messages for UPC supplement 5 and for Code 128. The last
    // case has a well-formed EAN-13 whose check digit is wrong.
    const Case cases[] = {
        {BarcodeType::bcCodeEAN13, "12345abc", "EAN-13 needs digits only"},
        {BarcodeType::bcCodeEAN13, "12345678901234", "EAN-13 takes at most 13 digits"},
        {BarcodeType::bcCodeEAN8, "123456789", "EAN-8 takes at most 8 digits"},
        {BarcodeType::bcCodeUPC_Supp2, "123", "UPC supplement 2 takes at most 2 digits"},
        {BarcodeType::bcCodeUPC_Supp5, "", "UPC supplement 5 needs digits only"},
        {BarcodeType::bcCode39, "a~b", "Invalid character in data (alphanumerics, space and \"-.$/+%\" only)"},
        {BarcodeType::bcCode_2_5_interleaved, "12a", "Invalid character in data (digits only)"},
        {BarcodeType::bcCode128, "", "No input data"},
        {BarcodeType::bcCodeEAN128, "12345", "Data does not start with an AI"},
        {BarcodeType::bcCodeEAN13, "5901234123450", "Invalid check digit '0', expecting '7'"},
    };
    for (const Case& c : cases) {
        const BarcodeSymbol symbol = BarcodeSymbol::encode(c.type, QString::fromUtf8(c.data));
        EXPECT_FALSE(symbol.isValid()) << c.data;
        EXPECT_EQ(symbol.errorString().toStdString(), c.error) << barcodeTypeName(c.type).toStdString();

        // drawn starts true, so the test sees drawBarcode actually report false.
        bool drawn = true;
        const QImage image = render(barcodeOf(c.type, c.data), QSize(400, 60), &drawn);
        EXPECT_FALSE(drawn) << c.data;
        // The expected picture is the error text centred with word wrap in textFont on white, in
        // the default pen. drawBarcode must draw exactly that instead of bars.
        QImage expected(image.size(), QImage::Format_RGB32);
        expected.fill(Qt::white);
        QPainter painter(&expected);
        painter.setFont(textFont());
        painter.drawText(QRectF(expected.rect()), Qt::AlignCenter | Qt::TextWordWrap, QString::fromUtf8(c.error));
        painter.end();
        EXPECT_EQ(image, expected) << c.data;
    }
}

TEST(BarcodeErrorTest, HostileInputNeverCrashes)
{
    // Very long digit runs, non-Latin letters, a NUL character, an unclosed AI, empty AI brackets
    // and letters where digits are needed. Every one goes to every type.
    const QString inputs[] = {
        QString(3000, u'9'),
        QString::fromUtf8("Привет"),
        QString(QChar(0)),
        QStringLiteral("(01"),
        QStringLiteral("[]"),
        QStringLiteral("AB"),
    };
    for (int index = 0; index < barcodeTypeCount; ++index) {
        for (const QString& input : inputs) {
            Barcode barcode = barcodeOf(BarcodeType(index), "");
            barcode.data = input;
            // Rotations run through multiples of 90 degrees that grow with the type index.
            barcode.rotation = 90 * index;
            render(barcode, QSize(100, 50));
        }
    }
    Barcode tiny = barcodeOf(BarcodeType::bcCode39, "A");
    // A 1x1 target and a zero module width must also paint without trouble. None of these results
    // is checked.
    render(tiny, QSize(1, 1));
    tiny.moduleWidth = 0;
    render(tiny, QSize(50, 50));
}
