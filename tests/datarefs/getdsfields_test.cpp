/*
 * Tests GetDSFields, the C entry point that takes a template's address and byte length and writes
 * a string into a LarkspurBSTR variable. The string lists the template's data references as
 * DataSet.Field entries, each ended by U+2605, or the variable is set to null when there are none
 * or the input is bad. callGetDSFields wraps one call, copies the result into a QString and frees
 * it. Further tests check the string helpers' layout and scan a template corpus when one is
 * present.
 */
#include "datarefs/getdsfields.h"

#include "corpustemplates.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include <cstdint>
#include <cstring>

namespace {

QString callGetDSFields(const void* data, int32_t size)
{
    // Null to start with, so the call does not free an uninitialised pointer.
    LarkspurBSTR result = nullptr;
    GetDSFields(data, size, &result);
    // A null result becomes a null QString, which compares equal to QString(); so an empty list
    // and a failure look the same here. The length is taken from LarkspurSysStringLen and not from
    // the terminator.
    const QString text = result ? QString::fromUtf16(result, LarkspurSysStringLen(result)) : QString();
    LarkspurSysFreeString(result);
    return text;
}

QString callGetDSFields(const QByteArray& bytes)
{
    return callGetDSFields(bytes.constData(), static_cast<int32_t>(bytes.size()));
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Expected lists are written with '|' in place of U+2605, so "A.x|" stands for "A.x★".
QString star(const char* entries)
{
    return QString::fromUtf8(entries).replace(u'|', QChar(0x2605));
}

TEST(GetDSFieldsTest, ListsWhatEachExampleTemplateRefersTo)
{
    const struct {
        const char* file;
        const char* expected;
    } cases[] = {
        {"invoice.fr3", "Invoice.Number|Invoice.Date|Invoice.Customer|Lines.Item|Lines.Quantity|Lines.Price|"},
        {"grouped-list.fr3", "Customers.City|Customers.Name|Customers.Balance|"},
        {"labels.fr3", "Products.Name|Products.Price|Products.EAN|"},
        {"old-report.fr3", "Clients.Name|Clients.Phone|"},
        {"inherited-letter.fr3", "Letters.Recipient|Letters.Body|"},
        {"letterhead.fr3", ""},
        // The views name the query by its component name in DataSet, which
        // goes before DataSetName; only the query's UserName (Orders) shields.
        {"query.fr3", "ADOQuery1.Id|ADOQuery1.Customer|ADOQuery1.Total|"},
    };
    for (const auto& c : cases) {
        const QByteArray bytes = fileBytes(QStringLiteral(LARKSPUR_SOURCE_DIR "/examples/") + QString::fromUtf8(c.file));
        // Empty bytes mean the example file could not be read, so the test stops rather than
        // comparing against a missing input.
        ASSERT_FALSE(bytes.isEmpty()) << c.file;
        EXPECT_EQ(callGetDSFields(bytes), star(c.expected)) << c.file;
    }
}

TEST(GetDSFieldsTest, MemoPrintingOneFieldGivesOneEntry)
{
    const QByteArray bytes(R"(<?xml version="1.0" encoding="utf-8" standalone="no"?>)"
                           R"(<TfrxReport ScriptLanguage="PascalScript"><TfrxMemoView Text="[Goods.&#34;Name&#34;]"/></TfrxReport>)");
    EXPECT_EQ(callGetDSFields(bytes), star("Goods.Name|"));
}

TEST(GetDSFieldsTest, BadInputGivesTheEmptyString)
{
    const QByteArray prepared(R"(<?xml version="1.0" encoding="utf-8" standalone="no"?>)"
                              R"(<preparedreport><previewpages><page0><b1><m1 u="[Goods.&#34;Name&#34;]"/></b1></page0></previewpages></preparedreport>)");
    const QByteArray garbage("\x01\xff<<<>>>&#;\"", 13);
    const QByteArray truncated(R"(<?xml version="1.0" encoding="utf-8" standalone="no"?><TfrxReport><TfrxMemoView Text="[A.&#34;x)");
    const QByteArray badReference(R"(<?xml version="1.0" encoding="utf-8" standalone="no"?><TfrxReport><TfrxMemoView Text="[A.&#34;x&#34;] &#12x;"/></TfrxReport>)");
    // A prepared report, junk bytes, a cut-off template and a bad character reference (&#12x;) all
    // give an empty result. So do a null pointer with a positive size, a zero size and a negative
    // size.
    EXPECT_EQ(callGetDSFields(prepared), QString());
    EXPECT_EQ(callGetDSFields(garbage), QString());
    EXPECT_EQ(callGetDSFields(truncated), QString());
    EXPECT_EQ(callGetDSFields(badReference), QString());
    EXPECT_EQ(callGetDSFields(nullptr, 100), QString());
    EXPECT_EQ(callGetDSFields(prepared.constData(), 0), QString());
    EXPECT_EQ(callGetDSFields(prepared.constData(), -5), QString());
}

TEST(GetDSFieldsTest, ZeroLengthReadsNothing)
{
    // An address that must not be read: zero length never touches it.
    EXPECT_EQ(callGetDSFields(reinterpret_cast<const void*>(std::uintptr_t(16)), 0), QString());
}

TEST(GetDSFieldsTest, FreesTheStringTheVariableHeldAndSetsTheNew)
{
    const QByteArray bytes = fileBytes(QStringLiteral(LARKSPUR_SOURCE_DIR "/examples/labels.fr3"));
    // The variable already holds a string, which GetDSFields must free before it stores the new
    // list.
    LarkspurBSTR result = LarkspurSysAllocStringLen(u"old", 3);
    GetDSFields(bytes.constData(), static_cast<int32_t>(bytes.size()), &result);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(QString::fromUtf16(result, LarkspurSysStringLen(result)), star("Products.Name|Products.Price|Products.EAN|"));
    // An empty result frees the old string and clears the variable (a leak
    // or a double free here shows under ASan).
    GetDSFields(nullptr, 0, &result);
    EXPECT_EQ(result, nullptr);
    // A null variable pointer must be accepted without a crash.
    GetDSFields(bytes.constData(), static_cast<int32_t>(bytes.size()), nullptr);
}

TEST(BstrTest, HasTheOleLayout)
{
    // The 4-byte prefix before the text counts bytes and not characters: six UTF-16 units give 12.
    // A zero unit follows the text.
    LarkspurBSTR text = LarkspurSysAllocStringLen(u"Заказ★", 6);
    ASSERT_NE(text, nullptr);
    uint32_t prefix = 0;
    std::memcpy(&prefix, reinterpret_cast<const char*>(text) - 4, 4);
    EXPECT_EQ(prefix, 12u);
    EXPECT_EQ(text[6], u'\0');
    EXPECT_EQ(LarkspurSysStringLen(text), 6u);
    EXPECT_EQ(QString::fromUtf16(text, 6), QStringLiteral("Заказ★"));
    LarkspurSysFreeString(text);

    // A null source with a length of 2 gives two zero units, and the length is still reported as
    // 2.
    LarkspurBSTR zeros = LarkspurSysAllocStringLen(nullptr, 2);
    ASSERT_NE(zeros, nullptr);
    EXPECT_EQ(zeros[0], u'\0');
    EXPECT_EQ(LarkspurSysStringLen(zeros), 2u);
    LarkspurSysFreeString(zeros);
    // Freeing null and measuring null are both accepted; the length of null is 0.
    LarkspurSysFreeString(nullptr);
    EXPECT_EQ(LarkspurSysStringLen(nullptr), 0u);
    // 0x80000000 units would need 0x100000000 bytes, which does not fit the 32-bit prefix, so the
    // allocation is refused with null.
    EXPECT_EQ(LarkspurSysAllocStringLen(nullptr, 0x80000000u), nullptr);
}

// Every corpus template is expected to scan, and every list that is not empty is checked. It must
// end with U+2605, each entry needs a dot that is neither its first nor its last character, and no
// entry may repeat.
TEST(GetDSFieldsCorpusTest, EveryTemplateScansAndReferencesLookLikeNames)
{
    const QString corpus = corpusFolder();
    if (corpus.isEmpty())
        GTEST_SKIP() << "no corpus";
    int templates = 0;
    int withReferences = 0;
    for (const QString& path : corpusTemplates(corpus)) {
        const QByteArray bytes = fileBytes(path);
        const QString list = callGetDSFields(bytes);
        ++templates;
        if (list.isEmpty())
            continue;
        ++withReferences;
        EXPECT_TRUE(list.endsWith(QChar(0x2605))) << path.toStdString();
        QStringList entries = list.split(QChar(0x2605), Qt::SkipEmptyParts);
        for (const QString& entry : entries) {
            // For "A.x" the dot sits at 1, which passes; ".x" or "A." would fail one of the two
            // checks.
            const qsizetype dot = entry.indexOf(u'.');
            EXPECT_GT(dot, 0) << path.toStdString() << ": " << entry.toStdString();
            EXPECT_LT(dot, entry.size() - 1) << path.toStdString() << ": " << entry.toStdString();
        }
        // removeDuplicates returns how many entries it removed, so any repeated entry makes this
        // nonzero.
        EXPECT_EQ(entries.removeDuplicates(), 0) << path.toStdString();
    }
    // The counts go into the test report as properties.
    RecordProperty("templates", templates);
    RecordProperty("withReferences", withReferences);
}

} // namespace
