/*
 * Drives the preview window through its own widgets and through synthesized key, wheel, mouse and
 * context-menu events, and checks the page number, zoom, highlight, caches and saved settings that
 * follow. Each test first calls show(), which writes a fixture report to a temporary folder, loads
 * it into the report's preview pages and builds, initialises and shows a TfrxPreviewForm with the
 * export filters. Widgets are then found by object name, and events go mostly to the preview's
 * viewport. show() also points user-scope settings at the temporary folder, so indices and
 * positions the window saves stay out of the user's own settings.
 */
#include "previewtesting.h"
#include "reportpack/preview/preparedreportfixture.h"

#include "reportfile/previewpages.h"
#include "reportfile/report.h"
#include "reportpack/exports/exportfilter.h"
#include "reportpack/exports/exportfilters.h"
#include "reportpack/preview/formposition.h"
#include "reportpack/preview/previewform.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDockWidget>
#include <QFile>
#include <QListView>
#include <QMenu>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>

// Stands in for the desktop's browser.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Q_INVOKABLE lets QDesktopServices call open by name once the object is registered as a
    // scheme's URL handler; each call appends, so urls keeps the links in the order they were
    // opened.
    Q_INVOKABLE void open(const QUrl& url) { urls.append(url); }
    QList<QUrl> urls;
};

namespace {

// A prepared report of the fixture shown in a preview window; the
// window's settings live in a folder of the test's own.
class PreviewFormTest : public testing::Test
{
protected:
    // Meant to run once per test, before the other helpers. The fixture is saved as shown.fp3 and
    // loaded back, so the preview reads a real file; the window is then sized to 900 x 700, shown,
    // and given time for its posted work.
    void show(const PreparedReportFixture& fixture)
    {
        // Runs before the form or any QSettings object is made, so every user-scope setting the
        // window saves or reads during the test uses the temporary folder.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_folder.path());
        const QString fileName = m_folder.filePath(QStringLiteral("shown.fp3"));
        ASSERT_TRUE(fixture.save(fileName));
        report.EngineOptions.NewSilentMode = TfrxEngineOptions::simSilent;
        report.PreviewPages().LoadFromFile(fileName);
        form = std::make_unique<TfrxPreviewForm>();
        form->setReport(&report);
        // filterPointers only borrows from filters. Members are destroyed in reverse order, so
        // form, declared last, goes first and never outlives its filters or the report it points
        // at.
        for (const auto& filter : filters)
            filterPointers.push_back(filter.get());
        form->setExportFilters(filterPointers);
        form->Init();
        form->resize(900, 700);
        form->show();
        serveEvents();
    }
    // Finds a tool button by object name anywhere in the window, and returns null when there is
    // none; GetToolPreviewButton, checked below, searches less.
    QToolButton* button(const char* name) { return form->findChild<QToolButton*>(QLatin1String(name)); }
    TfrxPreview* preview() { return form->Preview(); }
    // The point of row (from 0) of the page shown, in the viewport.
    QPoint rowPoint(int page, int row)
    {
        const QRect rect = preview()->pageRectInViewport(page);
        // 37.8 is 10 mm at 96 pixels per inch. The point lies 20 units into the row and 10 down,
        // the middle of its 20-unit height. At zoom 1, row 1 lands at (57, 71) from the page's top
        // left: int(57.8) and int(37.8 + 24 + 10).
        const double zoom = preview()->Zoom();
        // 10 mm margins, rows 24 units apart, 300 x 20 units each.
        return rect.topLeft() + QPoint(int((37.8 + 20) * zoom), int((37.8 + row * 24 + 10) * zoom));
    }

    // Holds the fixture file, printed PDFs and the settings the window writes; it is removed along
    // with the test.
    QTemporaryDir m_folder;
    TfrxReport report;
    // Created by createExportFilters for each test; the export test expects the menus to follow
    // their order.
    std::vector<std::unique_ptr<TfrxCustomExportFilter>> filters = createExportFilters();
    std::vector<TfrxCustomExportFilter*> filterPointers;
    std::unique_ptr<TfrxPreviewForm> form;
};

} // namespace

TEST_F(PreviewFormTest, PageKeysAndButtonsTurnPages)
{
    show(numberedPages(5));
    ASSERT_EQ(preview()->PageCount(), 5);
    EXPECT_EQ(preview()->PageNo(), 1);
    // Each press starts from the page the previous one left. PageDown on page 5 and PageUp on page
    // 1 check that paging stops at both ends instead of wrapping, and Shift does not change the
    // size of PageDown's step.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        int page;
    } presses[] = {
        {Qt::Key_PageDown, Qt::NoModifier, 2}, {Qt::Key_PageDown, Qt::ShiftModifier, 3}, {Qt::Key_End, Qt::NoModifier, 5},
        {Qt::Key_PageDown, Qt::NoModifier, 5}, {Qt::Key_PageUp, Qt::NoModifier, 4}, {Qt::Key_Home, Qt::NoModifier, 1},
        {Qt::Key_PageUp, Qt::NoModifier, 1},
    };
    for (const auto& press : presses) {
        // Labels a failure with the key code, since the entries look alike otherwise.
        SCOPED_TRACE(press.key);
        pressKey(preview()->viewport(), press.key, press.modifiers);
        EXPECT_EQ(preview()->PageNo(), press.page);
    }
    button("NextB")->click();
    EXPECT_EQ(preview()->PageNo(), 2);
    button("LastB")->click();
    EXPECT_EQ(preview()->PageNo(), 5);
    // Setting the page box moves the preview, and the box keeps the value.
    form->findChild<QSpinBox*>(QStringLiteral("PageE"))->setValue(3);
    EXPECT_EQ(preview()->PageNo(), 3);
    EXPECT_EQ(form->findChild<QSpinBox*>(QStringLiteral("PageE"))->value(), 3);
    button("FirstB")->click();
    EXPECT_EQ(preview()->PageNo(), 1);
}

TEST_F(PreviewFormTest, KeyPreviewSeesEachKeyOnceBeforeTheWindow)
{
    show(numberedPages(3));
    QList<QPair<int, Qt::KeyboardModifiers>> seen;
    // The hook gets the key by reference and can set it to 0 to consume it. pressKey also sends a
    // release for each press, so three entries mean the hook sees only presses.
    form->OnKeyDown = [&seen](int& key, Qt::KeyboardModifiers shift) {
        seen.append({key, shift});
        if (key == Qt::Key_PageDown && (shift & Qt::AltModifier))
            key = 0; // dropped: the window does not turn the page
    };
    pressKey(preview()->viewport(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    // Sent to the window itself rather than the viewport: keys that reach the form directly pass
    // the hook too.
    pressKey(form.get(), Qt::Key_Escape, Qt::ShiftModifier);
    pressKey(preview()->viewport(), Qt::Key_PageDown, Qt::AltModifier);
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0].first, Qt::Key_E);
    EXPECT_EQ(seen[0].second, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(seen[1].first, Qt::Key_Escape);
    EXPECT_EQ(preview()->PageNo(), 1);
}

TEST_F(PreviewFormTest, ZoomButtonsBoxAndControlWheel)
{
    show(numberedPages(4));
    button("Zoom100B")->click();
    EXPECT_DOUBLE_EQ(preview()->Zoom(), 1);
    auto* zoomBox = form->findChild<QComboBox*>(QStringLiteral("ZoomCB"));
    zoomBox->setCurrentText(QStringLiteral("50%"));
    // setCurrentText does not emit textActivated, so the signal is emitted here the way a user's
    // choice would emit it.
    emit zoomBox->textActivated(QStringLiteral("50%"));
    EXPECT_DOUBLE_EQ(preview()->Zoom(), 0.5);
    EXPECT_EQ(zoomBox->currentText(), QStringLiteral("50%"));

    button("ZoomWholePageB")->click();
    EXPECT_EQ(preview()->ZoomMode(), TfrxPreview::zmWholePage);
    // Whole-page zoom: page 0 fits inside the viewport.
    EXPECT_TRUE(preview()->viewport()->rect().contains(preview()->pageRectInViewport(0)));
    button("ZoomPageWidthB")->click();
    const QRect wide = preview()->pageRectInViewport(0);
    // Page-width zoom: the page spans the viewport minus one kGap on each side, within 3 pixels of
    // rounding.
    EXPECT_NEAR(wide.width(), preview()->viewport()->width() - 2 * PreviewPageLayout::kGap, 3);

    // The box's many-pages entry; pages 0 and 1 then share a row, so their tops are equal.
    emit zoomBox->textActivated(QStringLiteral("Две страницы"));
    EXPECT_EQ(preview()->ZoomMode(), TfrxPreview::zmManyPages);
    EXPECT_EQ(preview()->pageRectInViewport(0).top(), preview()->pageRectInViewport(1).top());

    button("Zoom100B")->click();
    // One wheel notch (120 eighths of a degree) with Ctrl held zooms from 1 to 1.1 instead of
    // scrolling.
    QWheelEvent wheel(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(preview()->viewport(), &wheel);
    EXPECT_NEAR(preview()->Zoom(), 1.1, 1e-9);
}

TEST_F(PreviewFormTest, PagesAreRenderedWhenSeenAndTheCacheStaysBounded)
{
    show(numberedPages(40));
    button("Zoom100B")->click();
    QList<int> rendered;
    QObject::connect(preview(), &TfrxPreview::pageRendered, [&rendered](int index) { rendered.append(index); });
    // After 200 ms of events, the pages at the top have been drawn and the last page has not.
    serveEvents(200);
    EXPECT_TRUE(rendered.contains(0));
    EXPECT_FALSE(rendered.contains(39));
    // Average bytes per cached image; max(..., 1) avoids dividing by zero when nothing is cached
    // yet.
    const qint64 onePage = preview()->imageCache().bytes() / std::max(preview()->imageCache().count(), 1);
    preview()->imageCache().setByteLimit(onePage * 3);
    // Visits pages 1, 4, ..., 40, far more than three images, so the cache has to evict.
    for (int page = 1; page <= 40; page += 3) {
        preview()->SetPageNo(page);
        preview()->renderVisiblePages();
    }
    // SetPageNo counts from 1 and isPageRendered from 0, so page 40 is index 39; either it or
    // index 38 is expected to be drawn.
    EXPECT_TRUE(preview()->isPageRendered(39 - 1) || preview()->isPageRendered(39));
    EXPECT_LE(preview()->imageCache().count(), 3);
}

TEST_F(PreviewFormTest, OnePageAtATimeShowsOnlyTheCurrentPage)
{
    show(numberedPages(3));
    // Turns the continuous view off. From then on only the current page has a rect, so index 0 is
    // empty once page 2 is shown.
    button("ContinuousB")->click();
    EXPECT_FALSE(preview()->isContinuous());
    pressKey(preview()->viewport(), Qt::Key_PageDown);
    EXPECT_EQ(preview()->PageNo(), 2);
    EXPECT_FALSE(preview()->pageRectInViewport(1).isEmpty());
    EXPECT_TRUE(preview()->pageRectInViewport(0).isEmpty());
}

TEST_F(PreviewFormTest, FindMarksEachHitInTurnAndWraps)
{
    PreparedReportFixture fixture = numberedPages(4);
    // Page 2's third row and page 4's first row get texts that differ in case from the query
    // below, so both hits need a match that ignores case.
    fixture.pages[1][2] = QStringLiteral("Итого по разделу");
    fixture.pages[3][0] = QStringLiteral("итого за год");
    show(fixture);
    // Ctrl+F opens the find box.
    pressKey(preview()->viewport(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(form->findChild<QWidget*>(QStringLiteral("FindE"))->isVisible());
    form->setFindText(QStringLiteral("ИТОГО"));
    ASSERT_TRUE(form->FindNext());
    // highlightedPage counts from 0 and PageNo from 1, so a hit at index 1 shows page 2.
    EXPECT_EQ(preview()->highlightedPage(), 1);
    EXPECT_EQ(preview()->PageNo(), 2);
    pressKey(preview()->viewport(), Qt::Key_F3);
    EXPECT_EQ(preview()->highlightedPage(), 3);
    EXPECT_EQ(preview()->PageNo(), 4);
    pressKey(preview()->viewport(), Qt::Key_F3);
    EXPECT_EQ(preview()->highlightedPage(), 1) << "the search wraps to the first hit";

    // With no hit, FindNext returns false and the highlight is cleared to -1.
    form->setFindText(QStringLiteral("nowhere"));
    EXPECT_FALSE(form->FindNext());
    EXPECT_EQ(preview()->highlightedPage(), -1);
}

TEST_F(PreviewFormTest, OutlineShowsTheTreeAndGoesToItsPages)
{
    PreparedReportFixture fixture = numberedPages(5);
    // The child entry points at page index 3 and the second top entry at index 4; clicking them
    // shows pages 4 and 5.
    fixture.outline = {{QStringLiteral("Глава 1"), 0, {{QStringLiteral("Раздел 1.1"), 3}}},
        {QStringLiteral("Глава 2"), 4, {}}};
    fixture.outlineVisible = true;
    show(fixture);
    EXPECT_TRUE(form->outlineDock()->isVisible());
    QAbstractItemModel* model = form->outlineView()->model();
    ASSERT_EQ(model->rowCount(), 2);
    // Row 0 under top-level row 0, the only child entry.
    const QModelIndex section = model->index(0, 0, model->index(0, 0));
    EXPECT_EQ(section.data().toString(), QStringLiteral("Раздел 1.1"));
    emit form->outlineView()->clicked(section);
    EXPECT_EQ(preview()->PageNo(), 4);
    emit form->outlineView()->clicked(model->index(1, 0));
    EXPECT_EQ(preview()->PageNo(), 5);
    // OutlineB hides the dock that outlineVisible opened at the start.
    button("OutlineB")->click();
    EXPECT_FALSE(form->outlineDock()->isVisible());
}

TEST_F(PreviewFormTest, ThumbnailsListEveryPageAndGoToIt)
{
    show(numberedPages(6));
    button("ThumbB")->click();
    EXPECT_TRUE(form->thumbnailDock()->isVisible());
    QAbstractItemModel* model = form->thumbnailView()->model();
    ASSERT_EQ(model->rowCount(), 6);
    // Each thumbnail row carries a picture as its decoration; a click on row 4 goes to page 5.
    EXPECT_FALSE(model->index(2, 0).data(Qt::DecorationRole).value<QPixmap>().isNull());
    emit form->thumbnailView()->clicked(model->index(4, 0));
    EXPECT_EQ(preview()->PageNo(), 5);
}

TEST_F(PreviewFormTest, PrintsThroughTheRendererIntoAPdfFile)
{
    show(numberedPages(3));
    // AllPages prints all three pages, and PageRange from 2 to 3 prints two. setFromTo is set in
    // both passes, but only the range pass uses it. Each pass writes its own file, named by its
    // page count.
    for (const auto& [range, pages] : {std::pair{QPrinter::AllPages, 3}, std::pair{QPrinter::PageRange, 2}}) {
        QPrinter printer(QPrinter::HighResolution);
        const QString fileName = m_folder.filePath(QStringLiteral("printed%1.pdf").arg(pages));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(fileName);
        printer.setPrintRange(range);
        printer.setFromTo(2, 3);
        ASSERT_TRUE(form->Print(printer));
        QFile printed(fileName);
        ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
        const QByteArray bytes = printed.readAll();
        EXPECT_TRUE(bytes.startsWith("%PDF"));
        // Counts page objects: "/Type /Page" followed by anything but "s" skips the "/Type /Pages"
        // tree node, so the two-page range counts 2.
        EXPECT_EQ(QString::fromLatin1(bytes).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))), pages);
    }
}

TEST_F(PreviewFormTest, ExportAndMailMenusOfferTheFiltersAndRememberTheLastItems)
{
    show(numberedPages(2));
    // The test expects 16 export items and 8 mail items. Item 3's label is filter 3's description
    // plus "...", so menu order follows filter order.
    ASSERT_EQ(form->exportMenu()->actions().size(), 16);
    ASSERT_EQ(form->mailMenu()->actions().size(), 8);
    EXPECT_EQ(form->exportMenu()->actions()[3]->text(), filters[3]->GetDescription() + QStringLiteral("..."));
    EXPECT_TRUE(button("PdfB")->isVisible());
    QList<QPair<QString, PreviewExportKind>> exports;
    QStringList mails;
    bool succeed = true;
    // The hooks record each export or mail and return succeed, which lets the test make an export
    // fail on demand. The expected list below shows the hook is still called for the failing
    // export.
    form->OnExport = [&](TfrxCustomExportFilter& filter, PreviewExportKind kind) {
        exports.append({filter.ClassName(), kind});
        return succeed;
    };
    form->OnMail = [&](TfrxCustomExportFilter& filter) {
        mails.append(filter.ClassName());
        return succeed;
    };
    // Item 3, a PDF export, becomes the remembered item: the menu's default action and the ExportB
    // tooltip follow it. ExportB then repeats it as a Quick export, and PdfB exports as Pdf.
    form->exportMenu()->actions()[3]->trigger();
    EXPECT_EQ(form->lastExportIndex(), 3);
    EXPECT_EQ(form->exportMenu()->defaultAction(), form->exportMenu()->actions()[3]);
    EXPECT_EQ(button("ExportB")->toolTip(), QStringLiteral("Экспорт в файл - ") + form->exportMenu()->actions()[3]->text());
    button("ExportB")->click();
    button("PdfB")->click();
    succeed = false;
    // The failing export of item 0 shows up in the list as a Menu export of the BIFF filter, but
    // it does not replace index 3.
    form->exportMenu()->actions()[0]->trigger();
    EXPECT_EQ(form->lastExportIndex(), 3) << "a failed export is not remembered";
    succeed = true;
    // Mail item 2, the RTF filter, is remembered the same way, and EmailB sends it again.
    form->mailMenu()->actions()[2]->trigger();
    button("EmailB")->click();
    const QList<QPair<QString, PreviewExportKind>> expected = {
        {QStringLiteral("TfrxPDFExport"), PreviewExportKind::Menu},
        {QStringLiteral("TfrxPDFExport"), PreviewExportKind::Quick},
        {QStringLiteral("TfrxPDFExport"), PreviewExportKind::Pdf},
        {QStringLiteral("TfrxBIFFExport"), PreviewExportKind::Menu},
    };
    EXPECT_EQ(exports, expected);
    EXPECT_EQ(mails, (QStringList{QStringLiteral("TfrxRTFExport"), QStringLiteral("TfrxRTFExport")}));
    EXPECT_EQ(button("EmailB")->toolTip(), QStringLiteral("Отослать по E-mail - ") + form->mailMenu()->actions()[2]->text());

    // Closing the window saves both indices packed as export * 256 + mail: 3 * 256 + 2 = 770.
    // Because of the setPath in show, the value is written to the test's folder.
    form->close();
    const QSettings pack(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Fast Reports"));
    EXPECT_EQ(pack.value(QStringLiteral("VeltraParams/Preview/LastIndex")).toInt(), 3 * 256 + 2);

    // The indices come back with the next window; a mail index past the
    // eight mail items comes back as the first.
    TfrxPreviewForm again;
    again.setExportFilters(filterPointers);
    again.Init();
    EXPECT_EQ(again.lastExportIndex(), 3);
    EXPECT_EQ(again.lastMailIndex(), 2);
    // 5 * 256 + 9 = 1289 unpacks to export 5 and mail 9.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Fast Reports"))
        .setValue(QStringLiteral("VeltraParams/Preview/LastIndex"), 5 * 256 + 9);
    TfrxPreviewForm third;
    third.setExportFilters(filterPointers);
    third.Init();
    EXPECT_EQ(third.lastExportIndex(), 5);
    EXPECT_EQ(third.lastMailIndex(), 0);
}

TEST_F(PreviewFormTest, RightClickCopiesTheTextUnderTheMouseAndRepeatsTheMenus)
{
    show(numberedPages(2));
    button("Zoom100B")->click();
    // The second row (index 1) of the first page, whose text is "Page 1, row 2".
    const QPoint point = rowPoint(0, 1);
    QContextMenuEvent click(QContextMenuEvent::Mouse, point, preview()->viewport()->mapToGlobal(point));
    QApplication::sendEvent(preview()->viewport(), &click);
    QMenu* menu = form->contextMenu();
    ASSERT_NE(menu, nullptr);
    QAction* copy = menu->findChild<QAction*>(QStringLiteral("CopyA"));
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->isEnabled());
    copy->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Page 1, row 2"));
    QStringList submenus;
    // Lists each submenu with its number of items, so the context menu must repeat the export and
    // mail menus in full.
    for (QAction* action : menu->actions())
        if (action->menu())
            submenus.append(action->text() + QLatin1Char(' ') + QString::number(action->menu()->actions().size()));
    EXPECT_EQ(submenus, (QStringList{QStringLiteral("Экспорт 16"), QStringLiteral("Отослать по E-mail 8")}));
    // Closes the popup so it is not left open after the test.
    menu->close();
}

TEST_F(PreviewFormTest, HyperlinksGoToAnchorsOrToTheDesktop)
{
    PreparedReportFixture fixture = numberedPages(4);
    // Row 0 of page 0 links to the anchor part-3, which points at page index 2; row 1 links to an
    // https URL that contains a space.
    fixture.urls = {{QStringLiteral("0:0"), QStringLiteral("#part-3")}, {QStringLiteral("0:1"), QStringLiteral("https://example.org/a b")}};
    fixture.anchors = {{QStringLiteral("part-3"), 2, 0}};
    show(fixture);
    button("Zoom100B")->click();
    QStringList activated;
    QObject::connect(preview(), &TfrxPreview::hyperlinkActivated, [&activated](const QString& url) { activated.append(url); });
    const auto clickAt = [this](const QPoint& point) {
        QMouseEvent press(QEvent::MouseButtonPress, point, preview()->viewport()->mapToGlobal(point), Qt::LeftButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(preview()->viewport(), &press);
    };
    UrlRecorder desktop;
    // Sends https URLs opened through the desktop to desktop.open. It is unset right after the
    // click, so nothing later reaches the local recorder.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &desktop, "open");
    clickAt(rowPoint(0, 1));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    ASSERT_EQ(desktop.urls.size(), 1);
    EXPECT_EQ(desktop.urls.first().host(), QStringLiteral("example.org"));
    clickAt(rowPoint(0, 0));
    // The anchor link jumps to page index 2, which is PageNo 3, without going through the desktop.
    EXPECT_EQ(preview()->PageNo(), 3);
    ASSERT_EQ(activated.size(), 2);
    EXPECT_EQ(activated.last(), QStringLiteral("#part-3"));
    // Only the part before the space is compared, so the check does not depend on how the space is
    // written.
    EXPECT_TRUE(activated.first().startsWith(QStringLiteral("https://example.org/a")));
    EXPECT_FALSE(preview()->goToAnchor(QStringLiteral("missing")));
}

TEST_F(PreviewFormTest, ToolButtonsAreFoundByNameInTheFirstToolBarOnly)
{
    show(numberedPages(1));
    // Each of these buttons is found in the first tool bar, with exactly the name asked for.
    for (const char* name : {"OpenB", "SaveB", "PrintB", "ExportB", "PdfB", "EmailB", "FindB", "CancelB"}) {
        SCOPED_TRACE(name);
        QToolButton* found = GetToolPreviewButton(form.get(), QLatin1String(name));
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->objectName(), QLatin1String(name));
    }
    EXPECT_EQ(GetToolPreviewButton(form.get(), QStringLiteral("Missing")), nullptr);
    EXPECT_EQ(GetToolPreviewButton(form.get(), QStringLiteral("openb")), nullptr) << "names match exactly";
    // NextB exists in the window, since button() finds it, yet GetToolPreviewButton does not
    // return it.
    ASSERT_NE(button("NextB"), nullptr);
    EXPECT_EQ(GetToolPreviewButton(form.get(), QStringLiteral("NextB")), nullptr) << "the second tool bar is not searched";
    // A widget with no tool bars and a null widget both give null.
    QWidget plain;
    EXPECT_EQ(GetToolPreviewButton(&plain, QStringLiteral("OpenB")), nullptr);
    EXPECT_EQ(GetToolPreviewButton(nullptr, QStringLiteral("OpenB")), nullptr);
}

TEST_F(PreviewFormTest, FullScreenSwitchesOnAndBack)
{
    show(numberedPages(1));
    // Each call toggles: the first enters full screen and the second leaves it.
    form->SwitchToFullScreen();
    EXPECT_TRUE(form->windowState() & Qt::WindowFullScreen);
    form->SwitchToFullScreen();
    EXPECT_FALSE(form->windowState() & Qt::WindowFullScreen);
}

TEST_F(PreviewFormTest, WindowPlaceIsKeptInsideTheScreensOfToday)
{
    show(numberedPages(1));
    // Positions go to an INI file of their own, so they are read back from a known file.
    QSettings settings(m_folder.filePath(QStringLiteral("place.ini")), QSettings::IniFormat);
    form->setGeometry(60, 80, 640, 480);
    saveFormPosition(settings, *form);
    // Keys sit under the group Form4.TfrxPreviewForm; Width holds the 640 set above.
    EXPECT_EQ(settings.value(QStringLiteral("Form4.TfrxPreviewForm/Width")).toInt(), 640);
    TfrxPreviewForm again;
    ASSERT_TRUE(restoreFormPosition(settings, again));
    EXPECT_EQ(again.geometry(), QRect(60, 80, 640, 480));

    // A place on a screen that is gone comes back onto the primary screen.
    settings.setValue(QStringLiteral("Form4.TfrxPreviewForm/Left"), 50000);
    TfrxPreviewForm moved;
    ASSERT_TRUE(restoreFormPosition(settings, moved));
    // A Left of 50000 is moved so that the window overlaps the primary screen's available area.
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().intersects(moved.geometry()));
    QSettings empty(m_folder.filePath(QStringLiteral("empty.ini")), QSettings::IniFormat);
    // Settings with no saved keys make restore return false and leave the window as it is.
    EXPECT_FALSE(restoreFormPosition(empty, moved));
}

#include "previewform_test.moc"

TEST_F(PreviewFormTest, APageThatCannotBeRebuiltShowsANoteAndTheOthersStillWork)
{
    // The second page names an object that is no alias and no class.
    QByteArray xml = numberedPages(3).toXml();
    // The first <page0> starts page 1; searching again after it finds the start of page 2.
    const qsizetype second = xml.indexOf("<page0>", xml.indexOf("<page0>") + 1);
    // Renames that page's first text object from m1 to q9, four bytes including the space. The
    // file's dictionary maps only b1 and m1, so page 2 cannot be rebuilt.
    xml.replace(xml.indexOf("<m1 ", second), 4, "<q9 ");
    const QString fileName = m_folder.filePath(QStringLiteral("broken.fp3"));
    writeFileAtomically(fileName, [&xml](QIODevice* device) { device->write(xml); });
    // A one-page window is shown first; the three-page file is then loaded into the same report
    // and handed to the form.
    show(numberedPages(1));
    report.PreviewPages().LoadFromFile(fileName);
    form->setPreviewPages(&report.PreviewPages());
    ASSERT_EQ(preview()->PageCount(), 3);
    EXPECT_THROW(report.PreviewPages().Page(1), std::exception);
    // Makes each page current, draws it and repaints, so the page that cannot be built goes
    // through both rendering and painting.
    for (int page = 1; page <= 3; ++page) {
        preview()->SetPageNo(page);
        preview()->renderVisiblePages();
        preview()->viewport()->repaint();
    }
    // Index 1 has no image, yet index 2, drawn after it, does.
    EXPECT_FALSE(preview()->isPageRendered(1));
    EXPECT_TRUE(preview()->isPageRendered(2));
    // Find passes over the page that cannot be built and still reaches page index 2.
    form->setFindText(QStringLiteral("Page 3, row 1"));
    EXPECT_TRUE(form->FindNext());
    EXPECT_EQ(preview()->highlightedPage(), 2);
}
