#include "app/infodatamodule.h"
#include "platform/versioninfo.h"
#include "reportfile/memoview.h"
#include "reportfile/previewpages.h"
#include "reportfile/report.h"
#include "reportfile/reportpage.h"
#include "reportfile/views.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRegularExpression>

TEST(InfoReportTest, SessionGetsOnePreparedPageWithVersionDateAndLogos)
{
    TfrxReport session;
    ASSERT_TRUE(CreateInfoReport(session));
    TfrxPreviewPages& pages = session.PreviewPages();
    ASSERT_EQ(pages.Count(), 1);

    QHash<QString, QString> texts;
    int logos = 0;
    for (TfrxComponent* object : pages.Page(0)->AllObjects()) {
        if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(object))
            texts.insert(memo->Name(), memo->Memo.Lines().join(QLatin1Char('\n')));
        if (auto* picture = dynamic_cast<TfrxPictureView*>(object))
            logos += picture->Picture.IsEmpty() ? 0 : 1;
    }
    EXPECT_EQ(logos, 2);
    EXPECT_EQ(texts.value(QStringLiteral("PackVersion")), QStringLiteral("4.15.10"));
    // The test program stands in for the program: it carries no version note
    // of its own, so its version prints empty while its date still shows.
    const QString program = QCoreApplication::applicationFilePath();
    EXPECT_EQ(texts.value(QStringLiteral("FileVersion")),
        HasVersionResource(program) ? FileVersion(program) : QString());
    EXPECT_TRUE(texts.value(QStringLiteral("FileDate"))
                    .contains(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d$"))))
        << texts.value(QStringLiteral("FileDate")).toStdString();
    EXPECT_EQ(texts.value(QStringLiteral("Title")), QStringLiteral("Larkspur"));
}

TEST(InfoReportTest, SessionPagesKeepNoReferenceToTheFreedModule)
{
    // The module and its data set are gone once the pages are handed over,
    // so nothing on the session's pages may still point at them.
    TfrxReport session;
    ASSERT_TRUE(CreateInfoReport(session));
    TfrxPreviewPages& pages = session.PreviewPages();
    ASSERT_GT(pages.SourcePageCount(), 0);
    for (int i = 0; i < pages.SourcePageCount(); ++i) {
        for (TfrxComponent* object : pages.SourcePage(i)->AllObjects()) {
            if (auto* linked = dynamic_cast<TfrxDataLinked*>(object))
                EXPECT_EQ(linked->DataSet(), nullptr) << object->Name().toStdString();
        }
    }
}
