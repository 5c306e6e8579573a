/*
 * Tests for writing, reading and building prepared report pages, and for the picture cache behind
 * them. Save tests parse the produced bytes into a TfrxXMLDocument through LoadedDocument and
 * check the raw attribute text of elements found by slash paths with elementAt. Load tests rebuild
 * pages and compare them line by line with describe, so two pages match when their objects'
 * classes, names, bounds, memo text and picture bytes agree. Build tests fill the pages through
 * SampleReport's startPage and printBand calls. Two parameter tables drive the per-object diff
 * cases and the damaged-file cases.
 */
#include "preparedsamples.h"

#include "platform/atomicfile.h"
#include "reportfile/fileerror.h"
#include "reportfile/reportfileerrors.h"
#include "reportfile/xmldocument.h"
#include "reportfile/xmlitem.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

namespace {

// The element of a saved document at a path of child names ("previewpages/page0/b1").
const TfrxXMLItem* elementAt(TfrxXMLDocument& document, const QString& path)
{
    // Walks down from the root one child name per path segment, taking the index Find returns. For
    // "previewpages/page0/b1" that is three steps. A negative index at any step ends the walk with
    // nullptr, so callers can tell an absent element from an empty one.
    const TfrxXMLItem* item = document.Root();
    for (const QString& name : path.split(QLatin1Char('/'))) {
        const int index = item->Find(name);
        if (index < 0)
            return nullptr;
        item = item->Items(index);
    }
    return item;
}

struct LoadedDocument
{
    // Owns the parsed document so that the items returned by elementAt stay valid as long as this
    // object lives.
    TfrxXMLDocument document;
    explicit LoadedDocument(const QByteArray& bytes)
    {
        // QBuffer needs a non-const QByteArray, so the const input is copied first.
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        document.LoadFromStream(&buffer);
    }
    // Text() is the element's attribute string as stored, e.g. t="0". A missing element gives
    // "<missing>", so a failed EXPECT_EQ prints a readable value instead of dereferencing null.
    QString text(const QString& path) { return elementAt(document, path) ? elementAt(document, path)->Text() : QStringLiteral("<missing>"); }
};

// What a rebuilt object shows: enough to tell pages apart after a round trip.
QStringList describe(TfrxReportPage* page)
{
    // One line per object, in the order AllObjects returns them, e.g. "TfrxMemoView Memo1 8,4
    // 300x20 Page 3, first row\r\n".
    QStringList lines;
    for (TfrxComponent* obj : page->AllObjects()) {
        // Bounds are read through TfrxReportComponent for every object, whatever its class.
        auto* component = static_cast<TfrxReportComponent*>(obj);
        QString line = QStringLiteral("%1 %2 %3,%4 %5x%6").arg(QLatin1String(obj->ClassName()), obj->Name())
                           .arg(component->Left).arg(component->Top).arg(component->Width).arg(component->Height);
        if (auto* memo = dynamic_cast<TfrxMemoView*>(obj))
            line += QLatin1Char(' ') + memo->Text();
        // Pictures add their graphic class and the lower-case hex of their bytes. An empty picture
        // therefore ends in "picture  ", with two empty fields.
        if (auto* picture = dynamic_cast<TfrxPictureView*>(obj))
            line += QStringLiteral(" picture %1 %2").arg(picture->Picture.GraphicClass(),
                QString::fromLatin1(picture->Picture.Image().toHex()));
        lines.append(line);
    }
    return lines;
}

// A single page with one band and one memo. Only what differs from the source copy is written (b1
// gets t="0", m1 gets its text u). The source page is stored without its Name, and the dictionary
// maps each short alias to "PageN.ObjectName".
TEST(PreparedReportSaveTest, OnePageWithOneTextStoresDiffSourcePageAndAlias)
{
    LoadedDocument saved(helloExample());
    EXPECT_EQ(saved.text(QStringLiteral("previewpages/page0/b1")), QStringLiteral("t=\"0\""));
    EXPECT_EQ(saved.text(QStringLiteral("previewpages/page0/b1/m1")), QStringLiteral("u=\"Hello, world\""));
    const TfrxXMLItem* sourcePages = elementAt(saved.document, QStringLiteral("sourcepages"));
    ASSERT_EQ(sourcePages->Count(), 1);
    EXPECT_EQ(sourcePages->Items(0)->Name(), QStringLiteral("TfrxReportPage"));
    EXPECT_FALSE(sourcePages->Items(0)->PropExists(QStringLiteral("Name")));
    EXPECT_EQ(sourcePages->Items(0)->Items(0)->Prop(QStringLiteral("Name")), QStringLiteral("MasterData1"));
    EXPECT_EQ(saved.text(QStringLiteral("dictionary/m1")), QStringLiteral("name=\"Page0.Memo1\""));
    EXPECT_EQ(saved.text(QStringLiteral("dictionary/b1")), QStringLiteral("name=\"Page0.MasterData1\""));
    EXPECT_EQ(saved.text(QStringLiteral("report/TfrxReport")),
        QStringLiteral("DotMatrixReport=\"0\" PreviewOptions.OutlineVisible=\"0\" PreviewOptions.OutlineWidth=\"120\" "
                       "ReportOptions.Name=\"Sample\""));
    EXPECT_EQ(saved.text(QStringLiteral("logicalpagenumbers/page")), QStringLiteral("n=\"1\" t=\"1\""));
}

TEST(PreparedReportSaveTest, ChildrenOfTheRootComeInPreparingOrder)
{
    // The root children must appear in this exact order. A reader that expects the sections in
    // sequence depends on it.
    LoadedDocument saved(picturesOutlineExample());
    QStringList names;
    for (int i = 0; i < saved.document.Root()->Count(); ++i)
        names.append(saved.document.Root()->Items(i)->Name());
    EXPECT_EQ(names, QStringList({"previewpages", "logicalpagenumbers", "anchors", "outline", "report", "sourcepages",
                         "dictionary", "picturecache"}));
}

// Everything after the XML declaration is one line. The check for headerEnd > 0 makes sure the
// declaration was found, and +2 skips the "?>" itself.
TEST(PreparedReportSaveTest, FileIsTheHeaderFollowedByOneLine)
{
    const QByteArray bytes = picturesOutlineExample();
    const qsizetype headerEnd = bytes.indexOf("?>");
    ASSERT_GT(headerEnd, 0);
    const QByteArray rest = bytes.mid(headerEnd + 2).trimmed();
    EXPECT_TRUE(rest.startsWith("<preparedreport>"));
    EXPECT_FALSE(rest.contains('\n'));
    EXPECT_FALSE(rest.contains('\r'));
}

// The cache has two entries and ImageIndex is 1-based. The pictures on pages 0 and 1 both refer to
// entry 1, and page 2 refers to entry 2. Items(1)->Items(0)->Items(1) means page 1, its first
// band, that band's second child.
TEST(PreparedReportSaveTest, PicturePrintedTwiceIsStoredOnce)
{
    LoadedDocument saved(picturesOutlineExample());
    EXPECT_EQ(elementAt(saved.document, QStringLiteral("picturecache"))->Count(), 2);
    const QString first = elementAt(saved.document, QStringLiteral("previewpages/page0/b1/p1"))->Prop(QStringLiteral("ImageIndex"));
    const QString second = elementAt(saved.document, QStringLiteral("previewpages"))->Items(1)->Items(0)->Items(1)->Prop(QStringLiteral("ImageIndex"));
    const QString third = elementAt(saved.document, QStringLiteral("previewpages"))->Items(2)->Items(0)->Items(1)->Prop(QStringLiteral("ImageIndex"));
    EXPECT_EQ(first, QStringLiteral("1"));
    EXPECT_EQ(second, QStringLiteral("1"));
    EXPECT_EQ(third, QStringLiteral("2"));
    // The cache stores image bytes as upper-case hex in the stream attribute.
    EXPECT_EQ(elementAt(saved.document, QStringLiteral("picturecache/item"))->Prop(QStringLiteral("stream")),
        QString::fromLatin1(sampleBitmap(200, 40, 40).toHex().toUpper()));
}

TEST(PreparedReportSaveTest, PagesAfterTheSecondAreMarkedForPartialLoading)
{
    const QByteArray bytes = picturesOutlineExample();
    // Exactly one ld="0" appears in the whole file, and it is on a page0 element written with two
    // spaces before the attribute.
    EXPECT_EQ(bytes.count("ld=\"0\""), 1);
    EXPECT_TRUE(bytes.contains("<page0  ld=\"0\">"));
}

// Each case changes the printed object after the source copy was made and
// expects exactly these diff attributes on its element.
struct DiffCase
{
    // Becomes the generated test name, so it must hold only letters, digits and underscores.
    const char* name;
    // Runs after AddPage has copied the source page and before AddObject writes the band, so every
    // change shows up as a diff against that copy.
    std::function<void(SampleReport&)> change;
    const char* element; // path below previewpages/page0
    const char* expected;
};

class ObjectDiffTest : public testing::TestWithParam<DiffCase>
{
};

// The order is Clear, BeginPass, AddPage, change, AddObject. Moving the change before AddPage
// would put it into the source copy, and the diff would then be empty.
TEST_P(ObjectDiffTest, WritesOnlyWhatDiffers)
{
    SampleReport sample;
    TfrxPreviewPages& pages = sample.pages();
    pages.Clear();
    pages.BeginPass();
    pages.AddPage(sample.page);
    GetParam().change(sample);
    pages.AddObject(sample.band);
    LoadedDocument saved(savedBytes(pages));
    EXPECT_EQ(saved.text(QStringLiteral("previewpages/page0/") + QLatin1String(GetParam().element)),
        QLatin1String(GetParam().expected));
}

// "band_keeps_its_top" shows that a band always writes its top. "rounding_noise_is_no_change"
// shows that a shift of 0.00005 in Left writes no l attribute.
const DiffCase kDiffCases[] = {
    {"unchanged", [](SampleReport&) {}, "b1/m1", "u=\"Hello\""},
    {"band_keeps_its_top", [](SampleReport&) {}, "b1", "t=\"20\""},
    {"moved_and_resized", [](SampleReport& s) { s.memo->SetBounds(10, 5.5, 200, 20); }, "b1/m1",
        "l=\"10\" t=\"5.5\" w=\"200\" u=\"Hello\""},
    {"rounding_noise_is_no_change", [](SampleReport& s) { s.memo->Left += 0.00005; }, "b1/m1", "u=\"Hello\""},
    {"auto_width_leaves_out_width",
        [](SampleReport& s) {
            // Width changes to 50, yet the expected text has only AutoWidth="1", because an
            // auto-width memo leaves its width out.
            s.memo->AutoWidth = true;
            s.memo->Width = 50;
        },
        "b1/m1", "AutoWidth=\"1\" u=\"Hello\""},
    {"font_of_its_own",
        [](SampleReport& s) {
            // With ParentFont off, the font differences are written together with ParentFont="0".
            s.memo->SetParentFont(false);
            s.memo->Font().SetSize(14);
            s.memo->Font().Style = 1;
        },
        "b1/m1", "Font.Size=\"14\" Font.Style=\"1\" ParentFont=\"0\" u=\"Hello\""},
    {"colour_alignment_and_hint",
        [](SampleReport& s) {
            // haCenter is written as 2, and the quotes in the hint come out as &#34; references.
            s.memo->Color = 255;
            s.memo->HAlign = TfrxCustomMemoView::haCenter;
            s.memo->Hint = QStringLiteral("a \"hint\"");
        },
        "b1/m1", "Color=\"255\" Hint=\"a &#34;hint&#34;\" HAlign=\"2\" u=\"Hello\""},
    {"frame_colour_with_lines_following",
        [](SampleReport& s) {
            // Setting the frame colour also sets the line colours, so only Frame.Color and
            // Frame.Typ appear and no per-line colours.
            s.memo->Frame.Typ = 15;
            s.memo->Frame.SetColor(255);
        },
        "b1/m1", "Frame.Color=\"255\" Frame.Typ=\"15\" u=\"Hello\""},
    {"line_colour_against_unchanged_frame", [](SampleReport& s) { s.memo->Frame.TopLine.Color = 65280; }, "b1/m1",
        "Frame.TopLine.Color=\"65280\" u=\"Hello\""},
    {"line_colour_against_changed_frame",
        [](SampleReport& s) {
            // BottomLine is set back to 0 after the frame became 255, so it now differs from its
            // frame and is written on its own.
            s.memo->Frame.SetColor(255);
            s.memo->Frame.BottomLine.Color = 0;
        },
        "b1/m1", "Frame.Color=\"255\" Frame.BottomLine.Color=\"0\" u=\"Hello\""},
    {"multi_line_text_without_final_break", [](SampleReport& s) { s.memo->SetText(QStringLiteral("a\r\nb\r\n")); },
        "b1/m1", "u=\"a&#13;&#10;b\""},
    {"empty_text", [](SampleReport& s) { s.memo->SetText(QString()); }, "b1/m1", "u=\"\""},
    {"paragraph_breaks",
        [](SampleReport& s) {
            // The paragraph-break flags are written after the text attribute u, not among the
            // sorted properties.
            s.memo->FirstParaBreak = true;
            s.memo->LastParaBreak = true;
        },
        "b1/m1", "u=\"Hello\" FirstParaBreak=\"1\" LastParaBreak=\"1\""},
    {"invisible_band_child_left_out",
        [](SampleReport& s) { s.memo->Visible = false; }, "b1", "t=\"20\""},
};

// Each case is named by its name field, e.g.
// Diffs/ObjectDiffTest.WritesOnlyWhatDiffers/empty_text.
INSTANTIATE_TEST_SUITE_P(Diffs, ObjectDiffTest, testing::ValuesIn(kDiffCases),
    [](const testing::TestParamInfo<DiffCase>& param) { return std::string(param.param.name); });

// After AddObject, a memo whose part ended in a paragraph break has that flag moved to
// FirstParaBreak, ready for the part that continues on the next page.
TEST(ObjectDiffTest, ParagraphBreakIsHandedOverToTheNextPart)
{
    SampleReport sample;
    TfrxPreviewPages& pages = sample.pages();
    pages.AddPage(sample.page);
    sample.memo->LastParaBreak = true;
    pages.AddObject(sample.band);
    EXPECT_TRUE(sample.memo->FirstParaBreak);
    EXPECT_FALSE(sample.memo->LastParaBreak);
}

// The band element exists but has no child items at all when its only memo is hidden.
TEST(ObjectDiffTest, InvisibleChildIsNotStored)
{
    SampleReport sample;
    TfrxPreviewPages& pages = sample.pages();
    pages.AddPage(sample.page);
    sample.memo->Visible = false;
    pages.AddObject(sample.band);
    LoadedDocument saved(savedBytes(pages));
    EXPECT_EQ(elementAt(saved.document, QStringLiteral("previewpages/page0/b1"))->Count(), 0);
}

// A line view has no diff form. Its element lists the full property set, with a trailing space,
// and it still gets a dictionary alias l1.
TEST(ObjectDiffTest, ViewsOtherThanTextAndPictureAreDescribedInFull)
{
    SampleReport sample;
    auto* line = sample.band->CreateChild<TfrxLineView>();
    line->SetBounds(0, 38, 718, 0);
    TfrxPreviewPages& pages = sample.pages();
    pages.AddPage(sample.page);
    pages.AddObject(sample.band);
    LoadedDocument saved(savedBytes(pages));
    EXPECT_EQ(saved.text(QStringLiteral("previewpages/page0/b1/l1")),
        QStringLiteral("Left=\"0\" Top=\"38\" Width=\"718\" Height=\"0\" ShowHint=\"False\" "));
    EXPECT_EQ(saved.text(QStringLiteral("dictionary/l1")), QStringLiteral("name=\"Page0.Line1\""));
}

// DrillName is set after AddPage, so it appears as a diff next to t. The header is b2 because b1
// is already taken by the sample band.
TEST(ObjectDiffTest, GroupHeaderWithDrillDownNamesItsDrill)
{
    SampleReport sample;
    auto* header = sample.page->CreateChild<TfrxGroupHeader>();
    header->SetBounds(0, 0, 718, 20);
    header->DrillDown = true;
    TfrxPreviewPages& pages = sample.pages();
    pages.AddPage(sample.page);
    header->DrillName = QStringLiteral("drill1");
    pages.AddObject(header);
    LoadedDocument saved(savedBytes(pages));
    EXPECT_EQ(saved.text(QStringLiteral("previewpages/page0/b2")), QStringLiteral("t=\"0\" DrillName=\"drill1\""));
}

// Each sample is loaded, saved, and loaded again into a second report. Both reports must have the
// same page count and equal describe output for every page, and saving the second report must give
// byte-identical output.
TEST(PreparedReportLoadTest, SaveLoadGivesTheSamePages)
{
    for (const auto& build : {helloExample, picturesOutlineExample, editedPageExample}) {
        TfrxReport first;
        loadBytes(first.PreviewPages(), build());
        const QByteArray saved = savedBytes(first.PreviewPages());
        TfrxReport second;
        loadBytes(second.PreviewPages(), saved, true);
        ASSERT_EQ(first.PreviewPages().Count(), second.PreviewPages().Count());
        for (int i = 0; i < first.PreviewPages().Count(); ++i)
            EXPECT_EQ(describe(first.PreviewPages().Page(i)), describe(second.PreviewPages().Page(i))) << i;
        EXPECT_EQ(savedBytes(second.PreviewPages()), saved);
    }
}

// Page 2 is rebuilt from its source page (LeftMargin 10), with the stored diffs and cached
// pictures applied. Both pictures on that page share the same bytes.
TEST(PreparedReportLoadTest, RebuiltPageHasSourcePropertiesDiffsAndPictures)
{
    TfrxReport report;
    loadBytes(report.PreviewPages(), picturesOutlineExample());
    EXPECT_EQ(report.ReportOptions.Name, QStringLiteral("Sample"));
    TfrxReportPage* page = report.PreviewPages().Page(2);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->LeftMargin, 10);
    EXPECT_EQ(describe(page), QStringList({
                                  "TfrxMasterData MasterData1 0,0 718x40",
                                  "TfrxMemoView Memo1 8,4 300x20 Page 3, first row\r\n",
                                  "TfrxPictureView Picture1 400,2 36x36 picture TBitmap "
                                      + QString::fromLatin1(sampleBitmap(40, 40, 200).toHex()),
                                  "TfrxMasterData MasterData1 0,60 718x40",
                                  "TfrxMemoView Memo1 8,4 300x20 Page 3, second row\r\nwith two lines\r\n",
                                  "TfrxPictureView Picture1 400,2 36x36 picture TBitmap "
                                      + QString::fromLatin1(sampleBitmap(40, 40, 200).toHex()),
                              }));
    EXPECT_EQ(report.PreviewPages().PageSize(2), QSize(794, 1123));
    // Index 3 lies past the last page of this three-page sample, so the size is zero.
    EXPECT_EQ(report.PreviewPages().PageSize(3), QSize(0, 0));
}

// The outline has two top-level items. LevelDown(0) descends into the children of item 0, where
// one item keeps its quoted text and its Top of 60.
TEST(PreparedReportLoadTest, OutlineAnchorsAndLogicalNumbersSurvive)
{
    TfrxPreviewPages pages;
    loadBytes(pages, picturesOutlineExample());
    TfrxCustomOutline& outline = pages.Outline();
    ASSERT_EQ(outline.Count(), 2);
    EXPECT_EQ(outline.GetItem(1).Text, QStringLiteral("Chapter 2"));
    EXPECT_EQ(outline.GetItem(1).Page, 2);
    outline.LevelDown(0);
    ASSERT_EQ(outline.Count(), 1);
    EXPECT_EQ(outline.GetItem(0).Text, QStringLiteral("Section 1.1 \"quoted\""));
    EXPECT_EQ(outline.GetItem(0).Top, 60);
    // Page index 1 is page 2 of 3 in its logical run. Index 7 is out of range and gives 0.
    EXPECT_EQ(pages.LogicalPageNo(1), 2);
    EXPECT_EQ(pages.LogicalTotalPages(1), 3);
    EXPECT_EQ(pages.LogicalTotalPages(7), 0);
}

// An edited page is stored under class-named elements, not as pageN with diffs. Its memo has an
// empty name, which shows as the double space in the describe line.
TEST(PreparedReportLoadTest, EditedPageIsStoredInFullAndReadWithoutDictionary)
{
    const QByteArray bytes = editedPageExample();
    LoadedDocument saved(bytes);
    const TfrxXMLItem* edited = elementAt(saved.document, QStringLiteral("previewpages"))->Items(0);
    EXPECT_EQ(edited->Name(), QStringLiteral("TfrxReportPage"));
    EXPECT_EQ(edited->Items(0)->Name(), QStringLiteral("TfrxMasterData"));
    EXPECT_EQ(edited->Items(0)->Items(0)->Name(), QStringLiteral("TfrxMemoView"));
    // Without the dictionary the edited page still reads.
    QByteArray withoutDictionary = bytes;
    // The pattern's dot does not match line breaks, but the saved text is a single line, so the
    // whole dictionary section is matched and removed.
    withoutDictionary.replace(QRegularExpression(QStringLiteral("<dictionary>.*</dictionary>")).match(QString::fromUtf8(bytes)).captured(0).toUtf8(), "");
    TfrxPreviewPages pages;
    loadBytes(pages, withoutDictionary);
    const QStringList page = describe(pages.Page(0));
    ASSERT_EQ(page.size(), 2);
    EXPECT_EQ(page[1], QStringLiteral("TfrxMemoView  20,4 300x20 Edited in the preview\r\n"));
}

// Six one-band pages are saved to a file and reopened with a cache of one page. Only pages the
// reader has not yet touched are parked unloaded, backed by the open file.
TEST(PreparedReportLoadTest, PartialLoadingParksPagesAndRereadsThem)
{
    SampleReport sample;
    TfrxPreviewPages& built = sample.pages();
    for (int i = 0; i < 6; ++i) {
        sample.startPage();
        sample.printBand(0, QStringLiteral("Page %1").arg(i + 1));
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("six.fp3"));
    built.SaveToFile(path);

    TfrxReport report;
    report.EngineOptions.UseFileCache = true;
    report.PreviewOptions.PagesInCache = 1;
    auto file = std::make_unique<QFile>(path);
    ASSERT_TRUE(file->open(QIODevice::ReadOnly));
    // Ownership of the open file passes to the pages, which read parked pages from it later.
    report.PreviewPages().LoadFromStream(std::move(file), true);
    TfrxXMLItem* pages = report.PreviewPages().Document().Root()->FindItem(QStringLiteral("previewpages"));
    ASSERT_EQ(pages->Count(), 6);
    EXPECT_TRUE(pages->Items(1)->Loaded());
    EXPECT_FALSE(pages->Items(4)->Loaded());
    // Asking for page 4 reads it from the file, and it is then marked loaded.
    EXPECT_EQ(describe(report.PreviewPages().Page(4)).value(1), QStringLiteral("TfrxMemoView Memo1 8,4 300x20 Page 5\r\n"));
    EXPECT_TRUE(pages->Items(4)->Loaded());
    // Asking for page 5 with a cache of one page pushes page 4 out again.
    report.PreviewPages().Page(5);
    EXPECT_FALSE(pages->Items(4)->Loaded()) << "dropped from the cache and parked again";
    EXPECT_EQ(describe(report.PreviewPages().Page(4)).value(1), QStringLiteral("TfrxMemoView Memo1 8,4 300x20 Page 5\r\n"));
    // The file can be saved over itself while it backs the parked pages.
    report.PreviewPages().SaveToFile(path);
    TfrxPreviewPages again;
    again.LoadFromFile(path);
    EXPECT_EQ(describe(again.Page(3)).value(1), QStringLiteral("TfrxMemoView Memo1 8,4 300x20 Page 4\r\n"));
}

// With MaxMemSize 0 and the file cache on, pages 2 and 3 end up parked while pages 1 and 4 stay
// loaded. Saving must still bring back the parked content.
TEST(PreparedReportBuildTest, MemoryLimitParksEarlierPagesWhilePreparing)
{
    SampleReport sample;
    sample.report.EngineOptions.UseFileCache = true;
    sample.report.EngineOptions.MaxMemSize = 0;
    TfrxPreviewPages& pages = sample.pages();
    for (int i = 0; i < 5; ++i) {
        sample.startPage();
        sample.printBand(0, QStringLiteral("Page %1").arg(i + 1));
    }
    TfrxXMLItem* items = pages.Document().Root()->FindItem(QStringLiteral("previewpages"));
    EXPECT_TRUE(items->Items(1)->Loaded());
    EXPECT_FALSE(items->Items(2)->Loaded());
    EXPECT_FALSE(items->Items(3)->Loaded());
    EXPECT_TRUE(items->Items(4)->Loaded());
    TfrxPreviewPages reloaded;
    loadBytes(reloaded, savedBytes(pages));
    EXPECT_EQ(describe(reloaded.Page(2)).value(1), QStringLiteral("TfrxMemoView Memo1 8,4 300x20 Page 3\r\n"));
}

// The reset after starting page 1 closes a run of pages 0 and 1, so page 0 is 1 of 2. The final
// reset closes a run holding page 2 alone, so it is 1 of 1.
TEST(PreparedReportBuildTest, LogicalNumbersRestartWithEachRun)
{
    SampleReport sample;
    TfrxPreviewPages& pages = sample.pages();
    for (int i = 0; i < 3; ++i) {
        sample.startPage();
        if (i == 1)
            pages.ResetLogicalPageNumber();
    }
    pages.ResetLogicalPageNumber();
    EXPECT_EQ(pages.LogicalPageNo(0), 1);
    EXPECT_EQ(pages.LogicalTotalPages(0), 2);
    EXPECT_EQ(pages.LogicalPageNo(2), 1);
    EXPECT_EQ(pages.LogicalTotalPages(2), 1);
    EXPECT_EQ(pages.GetLogicalPageNo(), 1);
}

// Two 40-high bands at 0 and 500 give LastY 540 and position 2. Cutting from position 1 removes
// the second band. Pasting on the new page at offset 30 puts it at 0,30, so LastY becomes 30 + 40
// = 70.
TEST(PreparedReportBuildTest, CutObjectsArePastedAtTheNewPlace)
{
    SampleReport sample;
    TfrxPreviewPages& pages = sample.pages();
    sample.startPage();
    sample.printBand(0, QStringLiteral("stays"));
    sample.printBand(500, QStringLiteral("moves"));
    EXPECT_EQ(pages.GetCurPosition(), 2);
    EXPECT_EQ(pages.GetLastY(), 540);
    pages.CutObjects(1);
    EXPECT_EQ(pages.GetCurPosition(), 1);
    sample.startPage();
    pages.PasteObjects(0, 30);
    pages.Finish();
    EXPECT_EQ(pages.GetLastY(), 70);
    // Finish removes the temporary "cutted" holder from the document.
    EXPECT_EQ(pages.Document().Root()->Find(QStringLiteral("cutted")), -1);
    EXPECT_EQ(describe(pages.Page(1)).value(0), QStringLiteral("TfrxMasterData MasterData1 0,30 718x40"));
}

// The second BeginPass replaces the first pass's pages instead of appending to them. The count
// stays 2, and the logical numbers are not doubled.
TEST(PreparedReportBuildTest, SecondPassReplacesPagesAndKeepsNumbers)
{
    SampleReport sample;
    TfrxPreviewPages& pages = sample.pages();
    pages.BeginPass();
    for (int i = 0; i < 2; ++i) {
        sample.startPage();
        sample.printBand(0, QStringLiteral("first pass"));
    }
    pages.BeginPass();
    for (int i = 0; i < 2; ++i) {
        sample.startPage();
        sample.printBand(0, QStringLiteral("second pass %1").arg(i));
    }
    EXPECT_EQ(pages.Count(), 2);
    EXPECT_EQ(pages.Document().Root()->FindItem(QStringLiteral("logicalpagenumbers"))->Count(), 2);
    EXPECT_EQ(describe(pages.Page(1)).value(1), QStringLiteral("TfrxMemoView Memo1 8,4 300x20 second pass 1\r\n"));
}

// AddEmptyPage(0) places an empty page of the full page size ahead of the printed one. Deleting
// index 0 brings the printed page, with its band and memo, back to the front.
TEST(PreparedReportBuildTest, EmptyAndDeletedPages)
{
    SampleReport sample;
    TfrxPreviewPages& pages = sample.pages();
    sample.startPage();
    sample.printBand(0, QStringLiteral("one"));
    pages.AddEmptyPage(0);
    EXPECT_EQ(pages.Count(), 2);
    EXPECT_EQ(describe(pages.Page(0)), QStringList());
    EXPECT_EQ(pages.PageSize(0), QSize(794, 1123));
    pages.DeletePage(0);
    EXPECT_EQ(pages.Count(), 1);
    EXPECT_EQ(describe(pages.Page(0)).size(), 2);
}

// Damaged files: each either fails with the given message or loads and shows
// what the check expects.
struct DamagedCase
{
    const char* name;
    const char* body; // after the header
    // Compared with what() of any exception thrown while loading or rebuilding page 0. An empty
    // value means nothing was thrown.
    const char* error; // message of the load or of rebuilding page 0; empty when none
};

class DamagedPreparedReportTest : public testing::TestWithParam<DamagedCase>
{
};

// The declaration is prepended here, so each body begins right at the root element.
TEST_P(DamagedPreparedReportTest, FailsWithTheExpectedMessage)
{
    const QByteArray bytes = QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>") + GetParam().body;
    TfrxReport report;
    std::string message;
    try {
        loadBytes(report.PreviewPages(), bytes);
        report.PreviewPages().Page(0);
    } catch (const std::exception& error) {
        message = error.what();
    }
    EXPECT_EQ(message, GetParam().error);
}

// Broken XML or a root other than preparedreport gives "Invalid file format". An alias that leads
// to no object gives "Class <alias> not found". A page with no source and an odd picture stream
// load without error.
const DamagedCase kDamagedCases[] = {
    {"mismatched_end", "<preparedreport><previewpages></pages></preparedreport>", "Invalid file format"},
    {"other_root", "<TfrxReport><previewpages/></TfrxReport>", "Invalid file format"},
    {"lt_inside_tag", "<preparedreport <previewpages/>", "Invalid file format"},
    {"alias_of_missing_page",
        "<preparedreport><previewpages><page0><m1 u=\"x\"/></page0></previewpages>"
        "<dictionary><m1 name=\"Page7.Memo1\"/></dictionary></preparedreport>",
        "Class m1 not found"},
    {"alias_of_missing_object",
        "<preparedreport><previewpages><page0><m1 u=\"x\"/></page0></previewpages>"
        "<sourcepages><TfrxReportPage/></sourcepages>"
        "<dictionary><m1 name=\"Page0.Memo9\"/></dictionary></preparedreport>",
        "Class m1 not found"},
    {"alias_without_name",
        "<preparedreport><previewpages><page0><m1/></page0></previewpages>"
        "<dictionary><m1/></dictionary></preparedreport>",
        "Class m1 not found"},
    {"page_of_missing_source", "<preparedreport><previewpages><page99999/></previewpages></preparedreport>", ""},
    {"odd_picture_stream",
        "<preparedreport><picturecache><item stream=\"ZZ1\"/><item/></picturecache></preparedreport>", ""},
    {"object_of_no_class", "<preparedreport><previewpages><page0><TfrxNothing/></page0></previewpages></preparedreport>",
        "Class TfrxNothing not found"},
};

INSTANTIATE_TEST_SUITE_P(Files, DamagedPreparedReportTest, testing::ValuesIn(kDamagedCases),
    [](const testing::TestParamInfo<DamagedCase>& param) { return std::string(param.param.name); });

// Only page 2 refers to cache entry 2. Pointing it at 9, outside the two-entry cache, leaves that
// picture empty, while page 0 keeps its bitmap.
TEST(DamagedPreparedReportTest, PictureNumberOutsideTheCacheShowsAnEmptyPicture)
{
    QByteArray bytes = picturesOutlineExample();
    bytes.replace("ImageIndex=\"2\"", "ImageIndex=\"9\"");
    TfrxPreviewPages pages;
    loadBytes(pages, bytes);
    EXPECT_TRUE(describe(pages.Page(2)).value(2).endsWith(QLatin1String("picture  ")));
    EXPECT_TRUE(describe(pages.Page(0)).value(2).contains(QLatin1String("TBitmap")));
}

TEST(PreparedReportFileTest, MissingFileIsReportedOnlyWhenAsked)
{
    TfrxPreviewPages pages;
    // By default a missing file only returns false. With the second argument true, it throws
    // std::runtime_error.
    EXPECT_FALSE(pages.LoadFromFile(QStringLiteral("/nonexistent/x.fp3")));
    EXPECT_THROW(pages.LoadFromFile(QStringLiteral("/nonexistent/x.fp3"), true), std::runtime_error);
}

// Saving onto a path taken by a folder throws FileWriteError. The folder stays, and no file is
// left beside it.
TEST(PreparedReportFileTest, SaveOverAFolderFailsAndLeavesItAlone)
{
    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("taken.fp3"));
    const QString path = folder.filePath(QStringLiteral("taken.fp3"));
    TfrxPreviewPages pages;
    EXPECT_THROW(pages.SaveToFile(path), FileWriteError);
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList());
}

TEST(PictureCacheTest, FileSegmentsHoldTheSameBytes)
{
    QTemporaryDir folder;
    // Both storage modes must behave the same way. AddImage returns 1-based indexes, and an index
    // past the end gives empty bytes.
    for (const bool inFile : {false, true}) {
        TfrxPictureCache cache;
        cache.SetUseFileCache(inFile);
        cache.SetTempDir(folder.path());
        EXPECT_EQ(cache.AddImage(sampleBitmap(1, 2, 3)), 1);
        EXPECT_EQ(cache.AddImage(QByteArray("\x89PNG\r\n\x1a\n....", 12)), 2);
        EXPECT_EQ(cache.Image(1), sampleBitmap(1, 2, 3));
        EXPECT_EQ(cache.Image(2).size(), 12);
        EXPECT_EQ(cache.Image(3), QByteArray());
        // The mode is switched while the cache holds images, and the test expects the switch to be
        // ignored.
        cache.SetUseFileCache(!inFile);
        EXPECT_EQ(cache.UseFileCache(), inFile) << "changed only while empty";
    }
}

struct SignatureCase
{
    QByteArray bytes;
    const char* graphicClass;
};

TEST(PictureCacheTest, GraphicClassIsToldByTheBytes)
{
    QByteArray emf(88, '\0');
    emf[0] = 1;
    emf.replace(40, 4, " EMF");
    // Each case pairs the leading bytes with the class name GraphicClassOf must give. "BM" alone
    // and empty bytes give an empty name.
    const SignatureCase cases[] = {
        {sampleBitmap(0, 0, 0), "TBitmap"},
        {QByteArray("\xff\xd8\xff\xe0", 4), "TJPEGImage"},
        {QByteArray("\x89PNG\r\n\x1a\n", 8), "TPngImage"},
        {QByteArray("GIF89a"), "TGIFImage"},
        {QByteArray("\0\0\1\0\1\0", 6) + QByteArray(16, '\0'), "TIcon"},
        {QByteArray("\xd7\xcd\xc6\x9a", 4) + QByteArray(36, '\0'), "TMetafile"},
        {emf, "TMetafile"},
        {QByteArray("BM"), ""},
        {QByteArray(), ""},
    };
    for (const SignatureCase& c : cases)
        EXPECT_EQ(TfrxPicture::GraphicClassOf(c.bytes), QLatin1String(c.graphicClass)) << c.bytes.toHex().toStdString();
}

} // namespace

namespace {

// The footer is made after the page was started, so AddToSourcePage has to add it to the source
// page. The footer and its memo then get aliases b2 and m2 and are stored as diffs like the other
// objects.
TEST(PreparedReportBuildTest, ObjectMadeLaterIsEnteredIntoItsSourcePage)
{
    SampleReport sample;
    TfrxPreviewPages& pages = sample.pages();
    sample.startPage();
    auto* footer = sample.page->CreateChild<TfrxPageFooter>();
    footer->SetBounds(0, 1000, 718, 30);
    auto* number = footer->CreateChild<TfrxMemoView>();
    number->SetBounds(600, 5, 100, 20);
    number->SetText(QStringLiteral("Page 1"));
    pages.AddToSourcePage(footer);
    pages.AddObject(footer);
    LoadedDocument saved(savedBytes(pages));
    EXPECT_EQ(saved.text(QStringLiteral("dictionary/b2")), QStringLiteral("name=\"Page0.PageFooter1\""));
    EXPECT_EQ(saved.text(QStringLiteral("dictionary/m2")), QStringLiteral("name=\"Page0.Memo2\""));
    EXPECT_EQ(saved.text(QStringLiteral("previewpages/page0/b2/m2")), QStringLiteral("u=\"Page 1\""));
}

// Each preview page element is named after its source page's index. The third page comes from the
// first report page again, so the names run page0, page1, page0. A reloaded page 1 is rebuilt from
// the second source page.
TEST(PreparedReportBuildTest, EachReportPageBecomesOneSourcePage)
{
    SampleReport sample;
    auto* second = sample.report.CreateChild<TfrxReportPage>();
    auto* title = second->CreateChild<TfrxReportTitle>();
    title->SetBounds(0, 0, 718, 50);
    TfrxPreviewPages& pages = sample.pages();
    sample.startPage();
    sample.printBand(0, QStringLiteral("first"));
    pages.AddPage(second);
    pages.AddObject(title);
    sample.startPage();
    EXPECT_EQ(pages.SourcePageCount(), 2);
    QStringList names;
    for (int i = 0; i < pages.Count(); ++i)
        names.append(pages.Document().Root()->FindItem(QStringLiteral("previewpages"))->Items(i)->Name());
    EXPECT_EQ(names, QStringList({"page0", "page1", "page0"}));
    LoadedDocument saved(savedBytes(pages));
    EXPECT_EQ(saved.text(QStringLiteral("dictionary/b2")), QStringLiteral("name=\"Page1.ReportTitle1\""));
    TfrxPreviewPages reloaded;
    loadBytes(reloaded, savedBytes(pages));
    EXPECT_EQ(describe(reloaded.Page(1)), QStringList({"TfrxReportTitle ReportTitle1 0,0 718x50"}));
}

} // namespace

namespace {

// Found by fuzzing: a broken character reference in an attribute that is read
// after the load.
TEST(DamagedPreparedReportTest, BrokenReferencesReadAsEmptyValues)
{
    // Numeric references without digits, or with non-digit characters, are read as empty values.
    // The text becomes empty, and Top and the logical page number read as 0.
    TfrxPreviewPages pages;
    loadBytes(pages, "<?xml version=\"1.0\"?><preparedreport><previewpages><page0/></previewpages>"
                     "<logicalpagenumbers><page n=\"&#s4;\"/></logicalpagenumbers>"
                     "<outline><item text=\"&#s4;\" page=\"0\" top=\"&#x;\"/></outline></preparedreport>");
    EXPECT_EQ(pages.Outline().GetItem(0).Text, QString());
    EXPECT_EQ(pages.Outline().GetItem(0).Top, 0);
    EXPECT_EQ(pages.LogicalPageNo(0), 0);
}

} // namespace
