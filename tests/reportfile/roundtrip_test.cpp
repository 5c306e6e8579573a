/*
 * Checks that loading and saving keep report files stable. A report built in code with an object
 * of each model class must equal a stored reference file and load back to the same bytes. Bundled
 * examples and corpus files must load and save to the same bytes twice. Elements and attributes
 * the model does not read must come back unchanged and in their place. roundTripFile loads, saves,
 * loads those saved bytes and saves again, so comparing the two saves shows whether a load and
 * save adds or loses anything. Setting LARKSPUR_WRITE_REFERENCES rewrites the reference file
 * before it is compared.
 */
#include "reporthelpers.h"

#include "reportfile/bands.h"
#include "reportfile/dbdatasets.h"
#include "reportfile/memoview.h"
#include "reportfile/reportpage.h"
#include "reportfile/views.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

// An unreadable file gives empty bytes.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Load, save, load, save: the two saves must be the same bytes.
struct RoundTrip
{
    QByteArray first;
    QByteArray second;
    QStringList errors;
};

// Errors are taken from the first load only. The second load shares the reporter but is not
// checked. SetFileName gives the second report the same file name the first one loaded from.
RoundTrip roundTripFile(const QString& path)
{
    RoundTrip result;
    RecordingReporter reporter;
    TfrxReport report;
    report.SetErrorReporter(&reporter);
    report.LoadFromFile(path);
    result.errors = report.Errors();
    result.first = saveBytes(report);
    TfrxReport again;
    again.SetErrorReporter(&reporter);
    again.SetFileName(path);
    loadBytes(again, result.first);
    result.second = saveBytes(again);
    return result;
}

// A report with an object of every class of the model, in fixed values.
void buildEveryClass(TfrxReport& report)
{
    // Dates are day numbers with fractions; fixed values keep the saved bytes the same on every
    // run.
    report.ReportOptions.CreateDate = 45000.5;
    report.ReportOptions.LastChange = 45001.25;
    report.ReportOptions.Name = QStringLiteral("Every class");
    report.ReportOptions.Password = QStringLiteral("pw");
    report.ReportOptions.HiddenPassword = QStringLiteral("pw");
    report.Variables.SetVariable(QStringLiteral(" Veltra"), QString());
    report.Variables.SetVariable(QStringLiteral("VeltraCountry"), QStringLiteral("'RU'"));
    TfrxStyleItem* style = report.Styles.Add();
    style->Name = QStringLiteral("Header");
    style->Font.Style = 1;

    auto* data = report.CreateChild<TfrxDataPage>();
    auto* user = data->CreateChild<TfrxUserDataSet>();
    user->SetUserName(QStringLiteral("Users"));
    user->Fields.SetLines({QStringLiteral("Id"), QStringLiteral("Name")});
    auto* fdDatabase = data->CreateChild<TfrxFDDatabase>();
    fdDatabase->DriverName = QStringLiteral("SQLite");
    auto* fdQuery = data->CreateChild<TfrxFDQuery>();
    fdQuery->SetUserName(QStringLiteral("FDQ"));
    fdQuery->Database = fdDatabase;
    fdQuery->SQL.SetLines({QStringLiteral("select * from t where id = :id")});
    TfrxParamItem* param = fdQuery->Params.Add();
    param->Name = QStringLiteral("id");
    param->DataType = 3;
    auto* fdTable = data->CreateChild<TfrxFDTable>();
    fdTable->SetUserName(QStringLiteral("FDT"));
    fdTable->Database = fdDatabase;
    fdTable->TableName = QStringLiteral("t");
    auto* adoDatabase = data->CreateChild<TfrxADODatabase>();
    auto* adoQuery = data->CreateChild<TfrxADOQuery>();
    adoQuery->SetUserName(QStringLiteral("ADOQ"));
    adoQuery->Database = adoDatabase;
    auto* adoTable = data->CreateChild<TfrxADOTable>();
    adoTable->SetUserName(QStringLiteral("ADOT"));
    adoTable->Database = adoDatabase;
    adoTable->Master = adoQuery;
    auto* dbDataSet = data->CreateChild<TfrxDBDataset>();
    dbDataSet->SetUserName(QStringLiteral("Host"));
    // Places the data page's components in a row at left 60, 124, 188 and so on, all at top 20.
    // The static_cast relies on each of them being a TfrxReportComponent.
    double left = 60;
    for (TfrxComponent* object : data->AllObjects()) {
        static_cast<TfrxReportComponent*>(object)->Left = left;
        static_cast<TfrxReportComponent*>(object)->Top = 20;
        left += 64;
    }
    // Only these three datasets are listed in the report's DataSets.
    report.DataSets.Add(user);
    report.DataSets.Add(adoQuery);
    report.DataSets.Add(adoTable);

    auto* page = report.CreateChild<TfrxReportPage>();
    page->SetDefaults();
    page->SetDataSet(user);
    auto* title = page->CreateChild<TfrxReportTitle>();
    auto* pageHeader = page->CreateChild<TfrxPageHeader>();
    auto* columnHeader = page->CreateChild<TfrxColumnHeader>();
    auto* header = page->CreateChild<TfrxHeader>();
    auto* group = page->CreateChild<TfrxGroupHeader>();
    group->Condition = QStringLiteral("<Users.\"Name\">");
    auto* master = page->CreateChild<TfrxMasterData>();
    master->SetDataSet(user);
    auto* child = page->CreateChild<TfrxChild>();
    master->Child = child;
    page->CreateChild<TfrxDetailData>()->SetDataSet(adoQuery);
    page->CreateChild<TfrxSubdetailData>();
    page->CreateChild<TfrxDataBand4>();
    page->CreateChild<TfrxDataBand5>();
    page->CreateChild<TfrxDataBand6>();
    page->CreateChild<TfrxGroupFooter>();
    page->CreateChild<TfrxFooter>();
    page->CreateChild<TfrxColumnFooter>();
    page->CreateChild<TfrxReportSummary>();
    page->CreateChild<TfrxPageFooter>();
    page->CreateChild<TfrxOverlay>();
    // Stacks the bands at top 0, 24, 48 and so on, each 20 high. The cast is valid because the
    // page holds only bands so far; views are created inside bands afterwards.
    double top = 0;
    for (const auto& object : page->Objects()) {
        auto* band = static_cast<TfrxBand*>(object.get());
        band->SetBounds(0, top, 718.1107, 20);
        top += 24;
    }

    // This memo changes many attributes at once: data binding, a full frame with its own left line
    // width, a highlight, a Veltra format and its own bold font. Font() is written through
    // directly, after ParentFont is turned off.
    auto* memo = master->CreateChild<TfrxMemoView>();
    memo->SetBounds(0, 0, 100, 20);
    memo->SetDataSet(user);
    memo->DataField = QStringLiteral("Name");
    memo->SetText(QStringLiteral("[Users.\"Name\"]"));
    memo->Frame.Typ = 15;
    memo->Frame.LeftLine.Width = 2;
    memo->Highlight.edit().Condition = QStringLiteral("Value < 0");
    memo->DisplayFormat.edit().SetVeltraFormatStr(QStringLiteral("N2"));
    memo->SetParentFont(false);
    memo->Font().Style = 1;
    auto* sysMemo = title->CreateChild<TfrxSysMemoView>();
    sysMemo->SetBounds(0, 0, 200, 20);
    sysMemo->SetText(QStringLiteral("[DATE]"));
    auto* picture = pageHeader->CreateChild<TfrxPictureView>();
    picture->SetBounds(0, 0, 50, 50);
    auto* barCode = columnHeader->CreateChild<TfrxBarCodeView>();
    barCode->SetBounds(0, 0, 100, 40);
    barCode->BarType = 15;
    barCode->Expression = QStringLiteral("<Users.\"Id\">");
    auto* check = header->CreateChild<TfrxCheckBoxView>();
    check->SetBounds(0, 0, 16, 16);
    check->Expression = QStringLiteral("True");
    auto* line = group->CreateChild<TfrxLineView>();
    line->SetBounds(0, 0, 100, 0);
    auto* shape = child->CreateChild<TfrxShapeView>();
    shape->SetBounds(0, 0, 20, 20);
    auto* subreport = child->CreateChild<TfrxSubreport>();
    subreport->SetBounds(30, 0, 20, 20);

    // The DMP page is created after the report page and serves as the subreport's page, so a
    // reference to a later page is written and read back.
    auto* dmp = report.CreateChild<TfrxDMPPage>();
    dmp->FontStyle = 3;
    subreport->Page = dmp;
    auto* dialog = report.CreateChild<TfrxDialogPage>();
    dialog->Caption = QStringLiteral("Ask");
    dialog->Width = 300;
    dialog->Height = 200;
}

TEST(RoundTripTest, EveryClassMatchesTheReferenceAndReadsBackIdentically)
{
    TfrxReport report;
    buildEveryClass(report);
    const QByteArray saved = saveBytes(report);
    const QString referencePath = QStringLiteral(LARKSPUR_TEST_DATA "/reportfile/data/everyclass.fr3");
    // When the variable is set, the reference is overwritten with this run's output, and the
    // comparison below then passes trivially.
    if (qEnvironmentVariableIsSet("LARKSPUR_WRITE_REFERENCES")) {
        QFile file(referencePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(saved);
    }
    EXPECT_EQ(saved, readFile(referencePath));

    TfrxReport copy;
    // The copy gets the same hidden password as the saved report before it loads.
    copy.ReportOptions.HiddenPassword = QStringLiteral("pw");
    RecordingReporter reporter;
    copy.SetErrorReporter(&reporter);
    loadBytes(copy, saved);
    EXPECT_TRUE(copy.Errors().isEmpty()) << copy.Errors().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(saveBytes(copy), saved);
    // Equal object counts show that no object was dropped or duplicated on the way back.
    EXPECT_EQ(copy.AllObjects().size(), report.AllObjects().size());
}

// At least 7 examples are required. Each must load without messages and give identical bytes on
// both saves. All except old-report.fr3 must also equal their file, meaning they are already
// stored in the form the model saves.
TEST(RoundTripTest, ExamplesAreInTheCurrentFormAndRoundTrip)
{
    const QDir examples(QStringLiteral(LARKSPUR_SOURCE_DIR "/examples"));
    const QStringList files = examples.entryList({QStringLiteral("*.fr3")}, QDir::Files);
    ASSERT_GE(files.size(), 7);
    for (const QString& name : files) {
        const QString path = examples.filePath(name);
        const RoundTrip trip = roundTripFile(path);
        EXPECT_TRUE(trip.errors.isEmpty()) << name.toStdString();
        EXPECT_EQ(trip.second, trip.first) << name.toStdString();
        if (name != QLatin1String("old-report.fr3")) {
            EXPECT_EQ(trip.first, readFile(path)) << name.toStdString();
        }
    }
}

// What no class here reads is kept verbatim, in its place among its
// siblings, and written back; it is still reported. The same whether the
// load builds objects straight from the bytes or through a document (an
// element name beyond ASCII takes the second way).
TEST(RoundTripTest, UnknownElementsAreKeptInTheirPlace)
{
    // A band with a memo carrying attributes no property reads, an unknown TfrxFutureView with
    // nested children, and a second memo after it, so the unknown element's place between siblings
    // can be checked.
    const QString band = QStringLiteral(
        "<TfrxReportPage Name=\"Page1\"><TfrxMasterData Name=\"MasterData1\" Height=\"20\">"
        "<TfrxMemoView Name=\"Memo1\" Text=\"a\" Processing.ProcessAt=\"paDefault\" Zukunft=\"&#60;1&#62;\" DataSet=\"frxDBDataset9\"/>"
        "<TfrxFutureView Name=\"Future1\" Left=\"2\" RichEdit=\"{\\rtf1 x}\"><Extra a=\"&#38;1\"><Deeper/></Extra></TfrxFutureView>"
        "<TfrxMemoView Name=\"Memo2\" Text=\"b\"/>"
        "</TfrxMasterData></TfrxReportPage>");
    const QString collections = QStringLiteral("<Datasets><item DataSet=\"frxDBDataset1\" DataSetName=\"Q\"/></Datasets>");
    // With an empty trailer the load can build straight from the bytes. The element with a
    // non-ASCII name forces the load through the document, so both ways are tested.
    for (const QString& trailer : {QString(), QStringLiteral("<Zusätzlich/>")}) {
        SCOPED_TRACE(trailer.toStdString());
        RecordingReporter reporter;
        TfrxReport report;
        report.SetErrorReporter(&reporter);
        loadBytes(report, templateText(collections + band + trailer));
        // The unknown class is still reported, with the missing-class message that names
        // TfrxFutureView.
        EXPECT_TRUE(report.Errors().contains(QStringLiteral("Не удалось найти класс TfrxFutureView")));
        // Collections that newer versions write as elements are read, not reported.
        EXPECT_FALSE(report.Errors().join(u' ').contains(QStringLiteral("Datasets")));
        ASSERT_EQ(report.DataSets.Count(), 1);
        EXPECT_EQ(report.DataSets.Items(0)->DataSetName(), QStringLiteral("Q"));
        const QString saved = QString::fromUtf8(saveBytes(report));
        // indexOf gives -1 for a missing text, so the chain of comparisons fails when any piece is
        // missing or out of order.
        const qsizetype memo1 = saved.indexOf(QStringLiteral("Name=\"Memo1\""));
        const qsizetype rich = saved.indexOf(QStringLiteral("<TfrxFutureView Name=\"Future1\" Left=\"2\" RichEdit=\"{\\rtf1 x}\">"));
        const qsizetype extra = saved.indexOf(QStringLiteral("<Extra a=\"&#38;1\">"));
        const qsizetype deeper = saved.indexOf(QStringLiteral("<Deeper/>"));
        const qsizetype memo2 = saved.indexOf(QStringLiteral("Name=\"Memo2\""));
        EXPECT_TRUE(memo1 > 0 && memo1 < rich && rich < extra && extra < deeper && deeper < memo2) << saved.toStdString();
        const qsizetype datasets = saved.indexOf(QStringLiteral("<Datasets>"));
        // The collection stays before the first page, where it was read.
        EXPECT_TRUE(datasets > 0 && datasets < saved.indexOf(QStringLiteral("<TfrxReportPage")));
        EXPECT_TRUE(saved.contains(QStringLiteral("<item DataSet=\"frxDBDataset1\" DataSetName=\"Q\"/>")));
        // Attributes no property reads, and references to the host's
        // components, go back as they came; the collection is not written twice.
        EXPECT_TRUE(saved.contains(QStringLiteral("Processing.ProcessAt=\"paDefault\" Zukunft=\"&#60;1&#62;\"")))
            << saved.toStdString();
        EXPECT_TRUE(saved.contains(QStringLiteral("DataSet=\"frxDBDataset9\"")));
        EXPECT_FALSE(saved.contains(QStringLiteral("PropData=\"0844617461")));
        if (!trailer.isEmpty()) {
            EXPECT_TRUE(saved.contains(trailer)) << saved.toStdString();
        }
        // A second load and save gives the same bytes: nothing grows or goes.
        TfrxReport again;
        again.SetErrorReporter(&reporter);
        loadBytes(again, saved.toUtf8());
        EXPECT_EQ(QString::fromUtf8(saveBytes(again)), saved);
        // A new load forgets what the last one kept.
        loadBytes(again, templateText(QString()));
        EXPECT_FALSE(QString::fromUtf8(saveBytes(again)).contains(QStringLiteral("Datasets")));
    }
}

// Major and minor of the file's version, or none.
std::optional<std::pair<int, int>> fileVersion(const QByteArray& bytes)
{
    // Only the first 4096 bytes are searched, read as Latin-1. The lazy [^>]*? keeps the match
    // inside the root start tag. Version="4.15.10" gives (4, 15), and a version without a dot
    // gives none.
    static const QRegularExpression version(QStringLiteral("<TfrxReport[^>]*? Version=\"(\\d+)\\.(\\d+)"));
    const auto match = version.match(QString::fromLatin1(bytes.left(4096)));
    if (!match.hasMatch())
        return std::nullopt;
    return std::make_pair(match.captured(1).toInt(), match.captured(2).toInt());
}

TEST(RoundTripTest, CorpusFilesLoadAndVersionFourRoundTrips)
{
    const QDir corpus(QStringLiteral(LARKSPUR_CORPUS_DIR));
    const QStringList files = corpus.entryList({QStringLiteral("*.fr3")}, QDir::Files);
    // With no corpus the test is skipped rather than passing with nothing checked.
    if (files.isEmpty())
        GTEST_SKIP() << "no corpus at " LARKSPUR_CORPUS_DIR;
    for (const QString& name : files) {
        const QString path = corpus.filePath(name);
        const auto version = fileVersion(readFile(path));
        const RoundTrip trip = roundTripFile(path);
        // A file without a readable version is still loaded, but nothing about it is checked.
        if (!version)
            continue;
        // Examples: 3.5 and 4.15 count as up to 4.15; 4.16 and 5.0 do not.
        const bool upTo415 = version->first < 4 || (version->first == 4 && version->second <= 15);
        // Classes outside the model (dialog controls, other query components)
        // are the only thing files of these versions may be told off for.
        for (const QString& error : trip.errors) {
            if (upTo415) {
                EXPECT_TRUE(error.startsWith(QStringLiteral("Не удалось найти класс Tfrx"))) << name.toStdString() << ": " << error.toStdString();
            }
        }
        // Only version 4 files must give the same bytes on both saves.
        if (version->first == 4) {
            EXPECT_EQ(trip.second, trip.first) << name.toStdString();
        }
    }
}

} // namespace
