// Documents of another word processor: LibreOffice writes their RTF, and the
// reader and the import meet another program's RTF.

#include "platform/richtext/officeconverter.h"
#include "platform/richtext/rtfreader.h"
#include "reportfile/memoview.h"
#include "reportfile/report.h"
#include "reportfile/reportpage.h"
#include "wizards/rtfimportdialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The data folder comes from the build as a string literal joined to the path.
const QString kFixture = QStringLiteral(LARKSPUR_TEST_DATA "/wizards/data/form.fodt");

// Collects the texts of all views in the report, trimmed so that a view's final line break does
// not matter.
QStringList memoTexts(TfrxReport& report)
{
    QStringList texts;
    for (TfrxComponent* object : report.AllObjects())
        if (auto* memo = dynamic_cast<TfrxMemoView*>(object))
            texts.append(memo->Text().trimmed());
    return texts;
}

} // namespace

TEST(OfficeImportTest, OpenDocumentTextBecomesRtfThatReadsWithItsTable)
{
    // An empty program path means no converter was found, and the test is skipped rather than
    // failed.
    if (OfficeConverter::program().isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed (Debian package libreoffice-writer-nogui)";
    QByteArray rtf;
    QString error;
    ASSERT_TRUE(OfficeConverter::convertToRtf(kFixture, rtf, &error)) << error.toStdString();
    RichTextDocument document;
    ASSERT_TRUE(RtfReader::read(rtf, document));
    QString all;
    const RichTextTable* table = nullptr;
    // Every body item's text is gathered, and the last table item is kept for the checks below.
    for (int i = 0; i < static_cast<int>(document.body.items.size()); ++i) {
        all += document.body.itemText(i);
        if (document.body.items[static_cast<size_t>(i)].kind == RichTextItem::Kind::Table)
            table = document.body.items[static_cast<size_t>(i)].table.get();
    }
    EXPECT_TRUE(all.contains(QStringLiteral("Акт приёмки"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Поставщик: ООО «Ромашка»"))) << all.toStdString();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 2);
    ASSERT_EQ(table->columnCount(), 2);
    EXPECT_EQ(table->Cells(1, 0)->body.itemText(0), QStringLiteral("Болт"));
    // A non-zero VisibleBorders shows that the cell's borders survived the conversion.
    EXPECT_NE(table->Cells(0, 1)->VisibleBorders, 0);
}

TEST(OfficeImportTest, DialogImportsADocumentThroughTheConverter)
{
    if (OfficeConverter::program().isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed (Debian package libreoffice-writer-nogui)";
    TfrxReport report;
    report.CreateChild<TfrxReportPage>()->SetDefaults();
    TRTFImportForm form;
    form.SetReport(&report);
    // The OpenDocument filter is the converter's second entry.
    ASSERT_TRUE(form.LoadDocument(kFixture, 3));
    form.ImportDocument();
    const QStringList texts = memoTexts(report);
    // The heading, the supplier line and each table cell must each match some view's trimmed text.
    for (const char* expected : {"Акт приёмки", "Поставщик: ООО «Ромашка»", "Товар", "Количество", "Болт", "12"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected << ": " << texts.join(u'|').toStdString();
    // The text "Hidden field list" must not reach any view.
    EXPECT_FALSE(texts.contains(QStringLiteral("Hidden field list")));
    int reportPages = 0;
    // Only report pages count, and pages of other kinds are skipped by the cast.
    for (TfrxPage* page : report.Pages())
        reportPages += dynamic_cast<TfrxReportPage*>(page) != nullptr;
    // The blank page is filled rather than a new one added.
    EXPECT_EQ(reportPages, 1);
}

TEST(OfficeImportTest, WithoutLibreOfficeTheUserIsTold)
{
    // PATH is pointed at a missing folder so no converter can be found. It is restored before the
    // checks, so later tests see it again.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "/nonexistent");
    QByteArray rtf;
    QString error;
    const bool converted = OfficeConverter::convertToRtf(kFixture, rtf, &error);
    qputenv("PATH", path);
    EXPECT_FALSE(converted);
    // The error names LibreOffice, so the user knows which program is wanted.
    EXPECT_TRUE(error.contains(QStringLiteral("LibreOffice"))) << error.toStdString();
}
