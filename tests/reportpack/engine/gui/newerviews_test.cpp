// Templates of newer versions prepared and drawn: fills, rounded corners, a
// QR code, CJK text, AutoWidth (measured when drawn), objects outside every
// band and a dot-matrix page, compared with reference pictures beside the fixtures.

#include "../../render/gui/ink.h"

#include "reportfile/memoview.h"
#include "reportfile/previewpages.h"
#include "reportfile/report.h"
#include "reportfile/reportpage.h"
#include "reportpack/engine/reportengine.h"
#include "reportpack/render/glyphcoverage.h"
#include "reportpack/render/pagerenderer.h"
#include "reportpack/render/qttextmeasurer.h"

#include <gtest/gtest.h>

namespace {

// Builds the path of a fixture or reference picture in the engine's GUI test data folder; the name
// is read as Latin-1.
QString dataPath(const char* name)
{
    return QStringLiteral(LARKSPUR_TEST_DATA "/reportpack/engine/gui/data/") + QString::fromLatin1(name);
}

// Keeps the report by value, so the preview pages that PrepareReport fills inside it live as long
// as this struct; result stays false when loading fails.
struct Prepared {
    TfrxReport report;
    bool result = false;
};

// If loading fails, result stays false and preparing is skipped. The page objects are prepared
// into the report's own preview pages rather than a recording container, so they can be drawn and
// searched.
std::unique_ptr<Prepared> prepareFile(const char* name)
{
    // Static, so one measurer serves every call and outlives each services value that points at
    // it.
    static const QtTextMeasurer measurer;
    auto prepared = std::make_unique<Prepared>();
    if (!prepared->report.LoadFromFile(dataPath(name), false))
        return prepared;
    EngineServices services;
    services.measurer = &measurer;
    prepared->result = PrepareReport(prepared->report, prepared->report.PreviewPages(), services);
    return prepared;
}

// Searches every object under the parent and returns the first with that name, or nullptr when
// none has it.
const TfrxComponent* findObject(const TfrxComponent& parent, const QString& name)
{
    for (TfrxComponent* object : parent.AllObjects()) {
        if (object->Name() == name)
            return object;
    }
    return nullptr;
}

} // namespace

// LARKSPUR_WRITE_REFERENCE=1 writes the reference pictures anew.
TEST(NewerViewsRenderTest, PagesMatchTheirReferencePictures)
{
    struct Case {
        const char* fixture;
        const char* reference;
    };
    for (const Case& c : {Case{"newer_views.fr3", "newer_views.png"}, Case{"dot_matrix.fr3", "dot_matrix.png"}}) {
        // Both fixtures run in one loop, so each failure is tagged with its fixture; an ASSERT
        // failure returns from the whole test and skips the remaining case.
        SCOPED_TRACE(c.fixture);
        const auto prepared = prepareFile(c.fixture);
        ASSERT_TRUE(prepared->result) << prepared->report.Errors().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(prepared->report.Errors().isEmpty()) << prepared->report.Errors().join(QLatin1Char('\n')).toStdString();
        const TfrxReportPage* page = prepared->report.PreviewPages().Page(0);
        ASSERT_NE(page, nullptr);
        // Only the first page is drawn and compared with the picture.
        EXPECT_TRUE(matchesReference(renderPageImage(*page, 72), dataPath(c.reference)));
    }
}

TEST(NewerViewsRenderTest, ObjectsOutsideBandsArePrinted)
{
    const auto prepared = prepareFile("newer_views.fr3");
    ASSERT_TRUE(prepared->result);
    const TfrxReportPage* page = prepared->report.PreviewPages().Page(0);
    ASSERT_NE(page, nullptr);
    // The cast gives nullptr both when no object has the name and when it is not a text object, so
    // one ASSERT covers both.
    const auto* outside = dynamic_cast<const TfrxCustomMemoView*>(findObject(*page, QStringLiteral("OnEveryPage")));
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(outside->Text().trimmed(), QStringLiteral("Вне всех бэндов"));
}

TEST(GlyphCoverageTest, ACharacterNoFontHasIsReportedOncePerRun)
{
    // Clears what earlier runs noted, so no character counts as already reported.
    resetDrawnCharacters();
    // Cyrillic, Latin and CJK letters, two copies of U+10FFFD, a combining acute and a zero-width
    // space; only U+10FFFD is expected back, and only once.
    const QString text = QStringLiteral("Жёлтый Arial 中文 ") + QString::fromUcs4(U"\U0010FFFD\U0010FFFD \u0301\u200B");
    noteDrawnCharacters(text);
    const QList<char32_t> missing = takeNewMissingCharacters();
    EXPECT_EQ(missing, QList<char32_t>{0x10FFFD});
    // Noting the same text again yields nothing new: a character is reported once per run.
    noteDrawnCharacters(text);
    EXPECT_TRUE(takeNewMissingCharacters().isEmpty());
    const QStringList messages = missingCharacterMessages(missing);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("U+10FFFD"))) << messages.first().toStdString();
}
