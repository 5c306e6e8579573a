// Objects that newer versions and other database kits write: read without
// a message, their properties in the model, and written back as they came.

#include "reporthelpers.h"

#include "reportfile/dbdatasets.h"
#include "reportfile/dialogcontrols.h"
#include "reportfile/memoview.h"
#include "reportfile/previewpages.h"
#include "reportfile/report.h"
#include "reportfile/reportpage.h"

#include <gtest/gtest.h>

// Reads dialog controls and database-kit objects together, checks some of their properties in the
// model, then saves and reloads for a round trip.
TEST(NewerFormsTest, DialogControlsAndDatabaseKitsReadAndRoundTrip)
{
    // An element as written and the name it must be found under after the load.
    struct Case {
        const char* element;
        const char* name;
    };
    const Case cases[] = {
        {"<TfrxLabelControl Name=\"Label1\" Left=\"72\" Top=\"36\" Width=\"84\" Height=\"13\" ShowHint=\"True\" "
         "Caption=\"Вкажіть область\" Color=\"-16777201\"/>", "Label1"},
        {"<TfrxButtonControl Name=\"Button1\" Left=\"76\" Top=\"124\" Width=\"75\" Height=\"25\" Caption=\"OK\" "
         "ModalResult=\"1\" OnClick=\"Button1Click\"/>", "Button1"},
        {"<TfrxComboBoxControl Name=\"ComboBox1\" Left=\"40\" Top=\"76\" Width=\"145\" Height=\"21\" "
         "Color=\"-16777211\" Items.Text=\"a&#13;&#10;b\" Text=\"ComboBox1\" ItemIndex=\"-1\" Style=\"csDropDownList\"/>",
         "ComboBox1"},
        {"<TfrxDateEditControl Name=\"DateEdit1\" Left=\"8\" Top=\"28\" Width=\"97\" Height=\"21\" Color=\"-16777211\" "
         "Date=\"40326.8342829398\" Time=\"40326.8342829398\"/>", "DateEdit1"},
        {"<TfrxCheckBoxControl Name=\"CheckBox1\" Left=\"8\" Top=\"8\" Width=\"97\" Height=\"17\" Caption=\"x\" "
         "Checked=\"True\" State=\"cbChecked\"/>", "CheckBox1"},
        {"<TfrxFIBDatabase Name=\"Db1\" DatabaseName=\"srv:/db.fdb\" LoginPrompt=\"False\" SQLDialect=\"3\"/>", "Db1"},
        {"<TfrxFIBQuery Name=\"dsBody\" UserName=\"dsBody\" CloseDataSource=\"True\" SQL.Text=\"select 1\" "
         "Database=\"Db1\"/>", "dsBody"},
        {"<TfrxZEOSTable Name=\"T1\" UserName=\"Table\" TableName=\"GOODS\"/>", "T1"},
    };
    // All elements go into one dialog page, so a single load must read every kind without a
    // message.
    QString page = QStringLiteral("<TfrxDialogPage Name=\"Dialog1\" Caption=\"Параметры\">");
    for (const Case& c : cases)
        page += QString::fromUtf8(c.element);
    page += QStringLiteral("</TfrxDialogPage>");

    RecordingReporter reporter;
    TfrxReport report;
    report.SetErrorReporter(&reporter);
    loadBytes(report, templateText(page));
    EXPECT_TRUE(report.Errors().isEmpty()) << report.Errors().join(u'\n').toStdString();
    for (const Case& c : cases)
        EXPECT_NE(report.FindObject(QString::fromUtf8(c.name)), nullptr) << c.name;

    // dynamic_cast also checks the class the element was built as.
    auto* combo = dynamic_cast<TfrxComboBoxControl*>(report.FindObject(QStringLiteral("ComboBox1")));
    ASSERT_NE(combo, nullptr);
    // The character references &#13;&#10; split Items.Text into two lines, a and b.
    EXPECT_EQ(combo->Items.Count(), 2);
    // csDropDownList is read as the value 2.
    EXPECT_EQ(combo->Style, 2);
    auto* query = dynamic_cast<TfrxCustomQuery*>(report.FindObject(QStringLiteral("dsBody")));
    ASSERT_NE(query, nullptr);
    // The query keeps its user name and its SQL text.
    EXPECT_EQ(query->UserName(), QStringLiteral("dsBody"));
    EXPECT_EQ(query->SQL.Text().trimmed(), QStringLiteral("select 1"));

    const QByteArray saved = saveBytes(report);
    // Properties read from the kits' elements must be written back.
    EXPECT_TRUE(saved.contains("SQLDialect=\"3\"")) << saved.constData();
    EXPECT_TRUE(saved.contains("Database=\"Db1\""));
    TfrxReport again;
    again.SetErrorReporter(&reporter);
    loadBytes(again, saved);
    // Loading the saved bytes and saving again must give the same bytes.
    EXPECT_EQ(saveBytes(again), saved);
}

// Loads a prepared file with one page; rebuilding the page must give memos with the cross-tab
// text, and saving must keep the null band and the postprocessing element.
TEST(NewerFormsTest, PreparedCrossTabOfANewerVersionLoadsDrawsAndKeepsItsParts)
{
    // A cross-tab's cells sit in a band of no role (TfrxNullBand) with the
    // newer fill attributes; the file ends in a postprocessing element.
    const QString path = QStringLiteral(LARKSPUR_TEST_DATA "/reportfile/data/newer-crosstab.fp3");
    TfrxReport report;
    report.EngineOptions.NewSilentMode = TfrxEngineOptions::simSilent;
    TfrxPreviewPages& pages = report.PreviewPages();
    ASSERT_TRUE(pages.LoadFromFile(path, true));
    // Messages are read from the pages here, not from the report.
    EXPECT_TRUE(pages.Errors().isEmpty()) << pages.Errors().join(u'\n').toStdString();
    ASSERT_EQ(pages.Count(), 1);
    TfrxReportPage* page = pages.Page(0);
    ASSERT_NE(page, nullptr);
    QStringList texts;
    // Trimmed texts of all memo-like objects on the rebuilt page, for the cross-tab check.
    for (TfrxComponent* object : page->AllObjects())
        if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(object))
            texts.append(memo->Text().trimmed());
    EXPECT_TRUE(texts.contains(QStringLiteral("Cross 1"))) << texts.join(u'|').toStdString();
    const QByteArray saved = saveBytes(pages);
    EXPECT_TRUE(saved.contains("<postprocessing>")) << saved.constData();
    EXPECT_TRUE(saved.contains("TfrxNullBand"));
}
