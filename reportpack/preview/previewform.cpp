/*
 * Builds the preview window around TfrxPreview: two toolbar rows, a hidden find bar, and outline
 * and thumbnail docks that share the left side as tabs. setReport or setPreviewPages passes one
 * page set to the preview and both dock models. Init must follow setExportFilters and setReport,
 * because it builds the export and mail menus from the filters and the report's button set.
 * Exports and mails run through the OnExport and OnMail callbacks under m_busy, and the menu
 * position of the last success is kept in settings until the window closes. An application-wide
 * event filter turns keys in any of the window's widgets into page, zoom and search commands.
 */
#include "reportpack/preview/previewform.h"

#include "reportfile/memoview.h"
#include "reportfile/previewpages.h"
#include "reportfile/report.h"
#include "reportfile/views.h"
#include "reportpack/exports/exportfilter.h"
#include "reportpack/exports/pagelist.h"
#include "reportpack/preview/aboutbox.h"
#include "reportpack/preview/exportprogress.h"
#include "reportpack/preview/outlinemodel.h"
#include "reportpack/preview/pageprinter.h"
#include "reportpack/preview/textsearch.h"
#include "reportpack/preview/thumbnailmodel.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cmath>

namespace {

// The eight export classes whose files can be mailed.
bool isMailClass(const QString& className)
{
    // The list is built once and matched by exact class name.
    static const QStringList classes = {
        QStringLiteral("TfrxBIFFExport"), QStringLiteral("TfrxXMLExport"), QStringLiteral("TfrxRTFExport"),
        QStringLiteral("TfrxPDFExport"), QStringLiteral("TfrxODTExport"), QStringLiteral("TfrxODSExport"),
        QStringLiteral("TfrxHTMLExport"), QStringLiteral("TfrxXLSXExport")};
    return classes.contains(className);
}

// The report pack's filter for printing dot-matrix reports; it prints, so
// no menu offers it.
const QString kDotMatrixPrintingClass = QStringLiteral("TfrxDotMatrixExport");
const QString kExportHint = QStringLiteral("Экспорт в файл");
const QString kExportItemHint = QStringLiteral("Экспорт в файл - %1");
const QString kMailHint = QStringLiteral("Отослать по E-mail");
const QString kMailItemHint = QStringLiteral("Отослать по E-mail - %1");

// Per-user native settings shared by readLastIndices and writeLastIndices, so both reach the same
// store.
QSettings packSettings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Fast Reports"));
}

// One integer holds both remembered positions: export in the high byte, mail in the low byte.
const QString kLastIndexKey = QStringLiteral("VeltraParams/Preview/LastIndex");

// One entry of the zoom box. A mode other than zmDefault marks a fitting entry, whose zoom of 0 is
// not used.
struct ZoomChoice {
    const char* text;
    double zoom;
    TfrxPreview::TfrxZoomMode mode;
};
const ZoomChoice kZoomChoices[] = {
    {"25%", 0.25, TfrxPreview::zmDefault}, {"50%", 0.5, TfrxPreview::zmDefault},
    {"75%", 0.75, TfrxPreview::zmDefault}, {"100%", 1, TfrxPreview::zmDefault},
    {"150%", 1.5, TfrxPreview::zmDefault}, {"200%", 2, TfrxPreview::zmDefault},
    {"400%", 4, TfrxPreview::zmDefault},
    {"По ширине страницы", 0, TfrxPreview::zmPageWidth}, {"Страница целиком", 0, TfrxPreview::zmWholePage},
    {"Две страницы", 0, TfrxPreview::zmManyPages},
};

} // namespace

// The menus exist before buildToolBar, which attaches them to the Export and E-mail buttons, and
// the preview exists before the connects aimed at it. Closing does not delete the window. The
// application filter lets keys typed into any child reach eventFilter, and it is removed again in
// the destructor.
TfrxPreviewForm::TfrxPreviewForm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TfrxPreviewForm"));
    setWindowTitle(QStringLiteral("Предварительный просмотр"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_preview = new TfrxPreview(this);
    setCentralWidget(m_preview);
    m_exportMenu = new QMenu(this);
    m_exportMenu->setObjectName(QStringLiteral("ExportPopup"));
    m_mailMenu = new QMenu(this);
    m_mailMenu->setObjectName(QStringLiteral("MailPopup"));
    buildToolBar();
    buildFindBar();
    buildDocks();
    m_statusPage = new QLabel(this);
    statusBar()->addWidget(m_statusPage);
    connect(m_preview, &TfrxPreview::pageChanged, this, &TfrxPreviewForm::updatePageControls);
    connect(m_preview, &TfrxPreview::zoomChanged, this, &TfrxPreviewForm::updateZoomBox);
    connect(m_preview, &TfrxPreview::contextMenuRequestedAt, this, &TfrxPreviewForm::showContextMenu);
    // The remembered positions are read here, before Init runs, so markDefaultItem in Init can
    // apply them.
    readLastIndices();
    qApp->installEventFilter(this);
    resize(1180, 820);
    updatePageControls();
    updateZoomBox();
}

TfrxPreviewForm::~TfrxPreviewForm()
{
    qApp->removeEventFilter(this);
}

// A button goes onto m_viewBar once that exists and onto the main toolbar before then, so the
// order of calls in buildToolBar decides each button's row. A theme icon is preferred, then the
// style's picture. SP_CustomBase means there is none, and then the button shows its text instead.
QToolButton* TfrxPreviewForm::addButton(const QString& name, const QString& text, const QString& hint, const QString& icon,
    QStyle::StandardPixmap standardIcon)
{
    QToolBar* bar = m_viewBar ? m_viewBar : m_toolBar;
    auto* button = new QToolButton(bar);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    QIcon themed = icon.isEmpty() ? QIcon() : QIcon::fromTheme(icon);
    // Without an icon theme the style's own pictures do, where it has one.
    if (themed.isNull() && standardIcon != QStyle::SP_CustomBase)
        themed = style()->standardIcon(standardIcon);
    if (!themed.isNull()) {
        button->setIcon(themed);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    } else {
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    bar->addWidget(button);
    return button;
}

void TfrxPreviewForm::buildToolBar()
{
    m_toolBar = new QToolBar(QStringLiteral("Панель инструментов"), this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    m_toolBar->setMovable(false);
    addToolBar(Qt::TopToolBarArea, m_toolBar);

    addButton(QStringLiteral("OpenB"), QStringLiteral("Открыть"), QStringLiteral("Открыть"), QStringLiteral("document-open"), QStyle::SP_DialogOpenButton);
    addButton(QStringLiteral("SaveB"), QStringLiteral("Сохранить"), QStringLiteral("Сохранить"), QStringLiteral("document-save"), QStyle::SP_DialogSaveButton);
    connect(addButton(QStringLiteral("PrintB"), QStringLiteral("Печать"), QStringLiteral("Печать"),
                QStringLiteral("document-print")),
        &QToolButton::clicked, this, &TfrxPreviewForm::PrintBClick);
    QToolButton* exportButton = addButton(QStringLiteral("ExportB"), QStringLiteral("Экспорт"), kExportHint,
        QStringLiteral("document-export"));
    exportButton->setMenu(m_exportMenu);
    exportButton->setPopupMode(QToolButton::MenuButtonPopup);
    connect(exportButton, &QToolButton::clicked, this, &TfrxPreviewForm::exportButtonClick);
    // The PDF button starts hidden; Init shows it only when a PDF filter is present and the button
    // set allows it.
    QToolButton* pdfButton = addButton(QStringLiteral("PdfB"), QStringLiteral("PDF"), QStringLiteral("Сохранить в PDF"),
        QString());
    pdfButton->setVisible(false);
    connect(pdfButton, &QToolButton::clicked, this, &TfrxPreviewForm::pdfButtonClick);
    QToolButton* mailButton = addButton(QStringLiteral("EmailB"), QStringLiteral("E-mail"), kMailHint,
        QStringLiteral("mail-send"));
    mailButton->setMenu(m_mailMenu);
    mailButton->setPopupMode(QToolButton::MenuButtonPopup);
    connect(mailButton, &QToolButton::clicked, this, &TfrxPreviewForm::emailButtonClick);
    connect(addButton(QStringLiteral("FindB"), QStringLiteral("Найти"), QStringLiteral("Найти (Ctrl+F)"),
                QStringLiteral("edit-find")),
        &QToolButton::clicked, this, &TfrxPreviewForm::FindBClick);
    m_toolBar->addSeparator();

    connect(addButton(QStringLiteral("FullScreenBtn"), QStringLiteral("Во весь экран"), QStringLiteral("Во весь экран (F11)"),
                QStringLiteral("view-fullscreen"), QStyle::SP_TitleBarMaxButton),
        &QToolButton::clicked, this, &TfrxPreviewForm::SwitchToFullScreen);
    connect(addButton(QStringLiteral("AboutB"), QStringLiteral("?"), QStringLiteral("О программе"), QStringLiteral("help-about"), QStyle::SP_MessageBoxQuestion),
        &QToolButton::clicked, this, &TfrxPreviewForm::ShowAbout);
    connect(addButton(QStringLiteral("CancelB"), QStringLiteral("Закрыть"), QStringLiteral("Закрыть"), QStringLiteral("window-close"), QStyle::SP_DialogCloseButton),
        &QToolButton::clicked, this, &TfrxPreviewForm::CancelBClick);

    // Zoom, views and pages on a second row, so that neither row overflows.
    addToolBarBreak(Qt::TopToolBarArea);
    m_viewBar = new QToolBar(QStringLiteral("Вид"), this);
    m_viewBar->setObjectName(QStringLiteral("ViewBar"));
    m_viewBar->setMovable(false);
    addToolBar(Qt::TopToolBarArea, m_viewBar);
    connect(addButton(QStringLiteral("ZoomWholePageB"), QStringLiteral("Страница"), QStringLiteral("Страница целиком"),
                QStringLiteral("zoom-fit-best")),
        &QToolButton::clicked, this, [this] { m_preview->SetZoomMode(TfrxPreview::zmWholePage); });
    connect(addButton(QStringLiteral("ZoomPageWidthB"), QStringLiteral("Ширина"), QStringLiteral("По ширине страницы"),
                QStringLiteral("zoom-fit-width")),
        &QToolButton::clicked, this, [this] { m_preview->SetZoomMode(TfrxPreview::zmPageWidth); });
    connect(addButton(QStringLiteral("Zoom100B"), QStringLiteral("100%"), QStringLiteral("Масштаб 100%"),
                QStringLiteral("zoom-original")),
        &QToolButton::clicked, this, [this] { m_preview->SetZoom(1); });
    // The box is just wide enough for "0000%", while its list is widened to fit the longest
    // fitting-mode entry. Typed text is not added to the list, and applyZoomText handles it.
    m_zoomBox = new QComboBox(m_viewBar);
    m_zoomBox->setObjectName(QStringLiteral("ZoomCB"));
    m_zoomBox->setEditable(true);
    m_zoomBox->setInsertPolicy(QComboBox::NoInsert);
    m_zoomBox->setFixedWidth(m_zoomBox->fontMetrics().horizontalAdvance(QStringLiteral("0000%")) + 40);
    m_zoomBox->view()->setMinimumWidth(m_zoomBox->fontMetrics().horizontalAdvance(QStringLiteral("По ширине страницы")) + 30);
    for (const ZoomChoice& choice : kZoomChoices)
        m_zoomBox->addItem(QString::fromUtf8(choice.text));
    connect(m_zoomBox, &QComboBox::textActivated, this, &TfrxPreviewForm::applyZoomText);
    m_viewBar->addWidget(m_zoomBox);
    m_viewBar->addSeparator();

    auto* outlineButton = addButton(QStringLiteral("OutlineB"), QStringLiteral("Структура"), QStringLiteral("Структура отчёта"),
        QString());
    outlineButton->setCheckable(true);
    connect(outlineButton, &QToolButton::toggled, this, [this](bool on) { m_outlineDock->setVisible(on); });
    auto* thumbButton = addButton(QStringLiteral("ThumbB"), QStringLiteral("Миниатюры"), QStringLiteral("Миниатюры страниц"),
        QString());
    thumbButton->setCheckable(true);
    connect(thumbButton, &QToolButton::toggled, this, [this](bool on) {
        m_thumbnailDock->setVisible(on);
        if (on) {
            m_thumbnailDock->raise();
            resizeDocks({m_thumbnailDock}, {PreviewThumbnailModel::kThumbnailWidth + 60}, Qt::Horizontal);
        }
    });
    m_viewBar->addSeparator();

    connect(addButton(QStringLiteral("FirstB"), QStringLiteral("|<"), QStringLiteral("Первая страница"), QStringLiteral("go-first"), QStyle::SP_MediaSkipBackward),
        &QToolButton::clicked, m_preview, &TfrxPreview::First);
    connect(addButton(QStringLiteral("PriorB"), QStringLiteral("<"), QStringLiteral("Предыдущая страница"),
                QStringLiteral("go-previous"), QStyle::SP_ArrowLeft),
        &QToolButton::clicked, m_preview, &TfrxPreview::Prior);
    // The range stays 0..0 until updatePageControls sets it. Without keyboard tracking,
    // valueChanged fires only on Enter or on leaving the field, so typing "12" does not jump to
    // page 1 first. The PageNo check drops the value the control echoes back.
    m_pageEdit = new QSpinBox(m_viewBar);
    m_pageEdit->setObjectName(QStringLiteral("PageE"));
    m_pageEdit->setRange(0, 0);
    m_pageEdit->setKeyboardTracking(false);
    m_pageEdit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_pageEdit->setMinimumWidth(60);
    connect(m_pageEdit, &QSpinBox::valueChanged, this, [this](int page) {
        if (page != m_preview->PageNo())
            m_preview->SetPageNo(page);
    });
    m_viewBar->addWidget(m_pageEdit);
    m_pageCountLabel = new QLabel(m_viewBar);
    m_viewBar->addWidget(m_pageCountLabel);
    connect(addButton(QStringLiteral("NextB"), QStringLiteral(">"), QStringLiteral("Следующая страница"), QStringLiteral("go-next"), QStyle::SP_ArrowRight),
        &QToolButton::clicked, m_preview, &TfrxPreview::Next);
    connect(addButton(QStringLiteral("LastB"), QStringLiteral(">|"), QStringLiteral("Последняя страница"), QStringLiteral("go-last"), QStyle::SP_MediaSkipForward),
        &QToolButton::clicked, m_preview, &TfrxPreview::Last);
    m_viewBar->addSeparator();
    auto* continuousButton = addButton(QStringLiteral("ContinuousB"), QStringLiteral("Подряд"),
        QStringLiteral("Страницы подряд или по одной"), QString());
    continuousButton->setCheckable(true);
    // Starts checked to match the preview, which scrolls continuously by default.
    continuousButton->setChecked(true);
    connect(continuousButton, &QToolButton::toggled, m_preview, &TfrxPreview::setContinuous);
}

void TfrxPreviewForm::buildFindBar()
{
    m_findBar = new QToolBar(QStringLiteral("Поиск"), this);
    m_findBar->setObjectName(QStringLiteral("FindBar"));
    m_findBar->setMovable(false);
    m_findBar->addWidget(new QLabel(QStringLiteral("Найти: "), m_findBar));
    m_findEdit = new QLineEdit(m_findBar);
    m_findEdit->setObjectName(QStringLiteral("FindE"));
    m_findEdit->setClearButtonEnabled(true);
    m_findBar->addWidget(m_findEdit);
    connect(m_findEdit, &QLineEdit::returnPressed, this, &TfrxPreviewForm::FindNext);
    // Editing the text by hand restarts the search from the current page instead of after the last
    // hit.
    connect(m_findEdit, &QLineEdit::textEdited, this, [this] {
        m_findPage = -1;
        m_findView = -1;
    });
    QAction* next = m_findBar->addAction(QStringLiteral("Найти далее"));
    next->setObjectName(QStringLiteral("FindNextA"));
    connect(next, &QAction::triggered, this, &TfrxPreviewForm::FindNext);
    QAction* hide = m_findBar->addAction(QStringLiteral("Закрыть поиск"));
    // Hiding the bar also clears the hit's highlight and gives the keys back to the pages.
    connect(hide, &QAction::triggered, this, [this] {
        m_findBar->hide();
        m_preview->setHighlight(-1, QRectF());
        m_preview->setFocus();
    });
    addToolBar(Qt::BottomToolBarArea, m_findBar);
    m_findBar->hide();
}

void TfrxPreviewForm::buildDocks()
{
    // A click on an outline row goes to its page, and so does activating a row from the keyboard.
    m_outlineModel = new PreviewOutlineModel(this);
    m_outlineView = new QTreeView(this);
    m_outlineView->setObjectName(QStringLiteral("OutlineTree"));
    m_outlineView->setHeaderHidden(true);
    m_outlineView->setModel(m_outlineModel);
    connect(m_outlineView, &QTreeView::clicked, this, &TfrxPreviewForm::outlineActivated);
    connect(m_outlineView, &QTreeView::activated, this, &TfrxPreviewForm::outlineActivated);
    m_outlineDock = new QDockWidget(QStringLiteral("Структура"), this);
    m_outlineDock->setObjectName(QStringLiteral("OutlineDock"));
    m_outlineDock->setWidget(m_outlineView);
    addDockWidget(Qt::LeftDockWidgetArea, m_outlineDock);
    m_outlineDock->hide();

    m_thumbnailModel = new PreviewThumbnailModel(this);
    m_thumbnailView = new QListView(this);
    m_thumbnailView->setObjectName(QStringLiteral("ThumbnailList"));
    m_thumbnailView->setViewMode(QListView::ListMode);
    m_thumbnailView->setUniformItemSizes(true);
    m_thumbnailView->setSpacing(4);
    m_thumbnailView->setMovement(QListView::Static);
    // The icon height is the thumbnail width × 1414 / 1000 in integer arithmetic.
    m_thumbnailView->setIconSize(QSize(PreviewThumbnailModel::kThumbnailWidth, PreviewThumbnailModel::kThumbnailWidth * 1414 / 1000));
    m_thumbnailView->setModel(m_thumbnailModel);
    connect(m_thumbnailView, &QListView::clicked, this,
        [this](const QModelIndex& index) { m_preview->SetPageNo(index.row() + 1); });
    m_thumbnailDock = new QDockWidget(QStringLiteral("Миниатюры"), this);
    m_thumbnailDock->setObjectName(QStringLiteral("ThumbnailDock"));
    m_thumbnailDock->setWidget(m_thumbnailView);
    addDockWidget(Qt::LeftDockWidgetArea, m_thumbnailDock);
    // Outline and thumbnails share the side as tabs.
    tabifyDockWidget(m_outlineDock, m_thumbnailDock);
    m_thumbnailDock->hide();

    // Keeps each dock's toolbar button checked exactly while the dock is visible, however it was
    // shown or hidden. The button is found by name when the signal fires. Changes while the window
    // is minimized are ignored, so the buttons keep their state for when it is restored.
    const auto syncButton = [this](QDockWidget* dock, const QString& name) {
        connect(dock, &QDockWidget::visibilityChanged, this, [this, dock, name] {
            if (auto* button = findChild<QToolButton*>(name); button && !isMinimized())
                button->setChecked(dock->isVisible());
        });
    };
    syncButton(m_outlineDock, QStringLiteral("OutlineB"));
    syncButton(m_thumbnailDock, QStringLiteral("ThumbB"));
}

// Without a report, the window shows no pages, and Init treats the button set as all buttons.
void TfrxPreviewForm::setReport(TfrxReport* report)
{
    m_report = report;
    setPreviewPages(report ? &report->PreviewPages() : nullptr);
}

// Clears the search position, since a hit's page and view indices belong to the old page set. The
// outline dock opens only if the report asks for it and the outline has rows. Its width is at
// least 80 pixels, so an OutlineWidth of 20 still gives 80.
void TfrxPreviewForm::setPreviewPages(TfrxPreviewPages* pages)
{
    m_preview->setPreviewPages(pages);
    m_outlineModel->setPreviewPages(pages);
    m_thumbnailModel->setPreviewPages(pages);
    m_findPage = -1;
    m_findView = -1;
    if (m_report && m_report->PreviewOptions.OutlineVisible && m_outlineModel->rowCount() > 0) {
        m_outlineDock->show();
        resizeDocks({m_outlineDock}, {std::max(m_report->PreviewOptions.OutlineWidth, 80)}, Qt::Horizontal);
        if (m_report->PreviewOptions.OutlineExpand)
            m_outlineView->expandAll();
    }
    updatePageControls();
}

void TfrxPreviewForm::setExportFilters(const std::vector<TfrxCustomExportFilter*>& filters)
{
    m_filters = filters;
}

// Each item keeps both its filter index, used to run the filter, and its menu position, which is
// what gets remembered after success.
void TfrxPreviewForm::buildMenuItems(QMenu* menu, const QList<int>& filterPositions, bool mail)
{
    for (int position = 0; position < filterPositions.size(); ++position) {
        const int filter = filterPositions[position];
        QAction* item = menu->addAction(m_filters[size_t(filter)]->GetDescription() + QStringLiteral("..."));
        item->setData(filter);
        connect(item, &QAction::triggered, this, [this, filter, position, mail] {
            if (mail)
                runMail(filter, position);
            else
                runExport(filter, position, PreviewExportKind::Menu);
        });
    }
}

// Menu positions and filter indices differ because the dot-matrix filter is skipped. For filters
// [PDF, dot-matrix, HTML], m_exportItems is [0, 2], m_mailItems is [0, 2] and m_pdfFilter is 0. A
// remembered export position past the new menu falls back to 0. A mail position past its menu only
// loses the default mark.
void TfrxPreviewForm::Init()
{
    m_exportMenu->clear();
    m_mailMenu->clear();
    m_exportItems.clear();
    m_mailItems.clear();
    m_pdfFilter = -1;
    for (int i = 0; i < int(m_filters.size()); ++i) {
        const QString className = m_filters[size_t(i)]->ClassName();
        if (className == kDotMatrixPrintingClass)
            continue;
        m_exportItems.append(i);
        if (isMailClass(className))
            m_mailItems.append(i);
        if (className == QLatin1String("TfrxPDFExport"))
            m_pdfFilter = i;
    }
    buildMenuItems(m_exportMenu, m_exportItems, false);
    buildMenuItems(m_mailMenu, m_mailItems, true);
    // 4095 has bits 0 through 11 set, so without a report both bit tests below pass.
    const qint64 buttons = m_report ? m_report->PreviewOptions.Buttons : 4095;
    // pbExport and pbExportQuick of the preview's button set (set elements
    // pbPrint, pbLoad, pbSave, pbExport, ... pbNavigator, pbExportQuick).
    constexpr qint64 pbExport = 1 << 3;
    constexpr qint64 pbExportQuick = 1 << 11;
    if (QToolButton* exportButton = GetToolPreviewButton(this, QStringLiteral("ExportB")))
        exportButton->setVisible((buttons & pbExport) && !m_exportItems.isEmpty());
    if (QToolButton* pdfButton = GetToolPreviewButton(this, QStringLiteral("PdfB")))
        pdfButton->setVisible(m_pdfFilter >= 0 && (buttons & pbExportQuick));
    if (QToolButton* mailButton = GetToolPreviewButton(this, QStringLiteral("EmailB")))
        mailButton->setVisible(!m_mailItems.isEmpty());
    if (m_lastExportIndex >= m_exportItems.size())
        m_lastExportIndex = 0;
    markDefaultItem(m_exportMenu, m_lastExportIndex);
    markDefaultItem(m_mailMenu, m_lastMailIndex);
}

// A position outside the menu, such as -1 or a stale one, leaves the previous default action in
// place and restores the button's generic hint.
void TfrxPreviewForm::markDefaultItem(QMenu* menu, int position)
{
    const QList<QAction*> items = menu->actions();
    const bool mail = menu == m_mailMenu;
    QToolButton* button = GetToolPreviewButton(this, mail ? QStringLiteral("EmailB") : QStringLiteral("ExportB"));
    if (position < 0 || position >= items.size()) {
        if (button)
            button->setToolTip(mail ? kMailHint : kExportHint);
        return;
    }
    menu->setDefaultAction(items[position]);
    if (button)
        button->setToolTip((mail ? kMailItemHint : kExportItemHint).arg(items[position]->text()));
}

// m_busy stops a second export, a mail or a print from starting while a callback runs. Only a
// successful export from the menu changes the remembered item. A quick export reuses the item
// already remembered, and the PDF button has no menu position to remember.
void TfrxPreviewForm::runExport(int filterPosition, int menuPosition, PreviewExportKind kind)
{
    if (m_busy || !OnExport || filterPosition < 0 || filterPosition >= int(m_filters.size()))
        return;
    m_busy = true;
    const bool done = OnExport(*m_filters[size_t(filterPosition)], kind);
    m_busy = false;
    if (done && kind == PreviewExportKind::Menu) {
        m_lastExportIndex = menuPosition;
        markDefaultItem(m_exportMenu, menuPosition);
    }
}

void TfrxPreviewForm::runMail(int filterPosition, int menuPosition)
{
    if (m_busy || !OnMail || filterPosition < 0 || filterPosition >= int(m_filters.size()))
        return;
    m_busy = true;
    const bool done = OnMail(*m_filters[size_t(filterPosition)]);
    m_busy = false;
    if (done) {
        m_lastMailIndex = menuPosition;
        markDefaultItem(m_mailMenu, menuPosition);
    }
}

// The button repeats the remembered menu item as a quick export; a remembered position past the
// menu does nothing.
void TfrxPreviewForm::exportButtonClick()
{
    // A remembered item past the menu exports nothing.
    if (m_lastExportIndex >= 0 && m_lastExportIndex < m_exportItems.size())
        runExport(m_exportItems[m_lastExportIndex], m_lastExportIndex, PreviewExportKind::Quick);
}

// Unlike the export position, a mail position past its menu stays as it is and is checked only
// here.
void TfrxPreviewForm::emailButtonClick()
{
    if (m_lastMailIndex >= 0 && m_lastMailIndex < m_mailItems.size())
        runMail(m_mailItems[m_lastMailIndex], m_lastMailIndex);
}

void TfrxPreviewForm::pdfButtonClick()
{
    if (m_pdfFilter >= 0)
        runExport(m_pdfFilter, -1, PreviewExportKind::Pdf);
}

// Missing or unreadable settings read as 0, meaning the first item of each menu. A stored 0x0302
// gives export position 3 and mail position 2. A mail position above 7 cannot name one of the
// eight mail classes and falls back to 0.
void TfrxPreviewForm::readLastIndices()
{
    bool ok = false;
    const int value = packSettings().value(kLastIndexKey).toInt(&ok);
    const int stored = ok ? value : 0;
    m_lastExportIndex = (stored >> 8) & 0xff;
    m_lastMailIndex = stored & 0xff;
    if (m_lastMailIndex > 7)
        m_lastMailIndex = 0;
}

void TfrxPreviewForm::writeLastIndices() const
{
    QSettings settings = packSettings();
    // The & 0xffff keeps the value inside the layout that readLastIndices unpacks.
    settings.setValue(kLastIndexKey, ((m_lastExportIndex * 256) + m_lastMailIndex) & 0xffff);
}

// The previous context menu is deleted only when a new one is made, so each menu stays alive while
// it is shown. The copied text is captured by value. The Export and mail submenus repeat the real
// menus' items and trigger the originals, so they run the same export path and mark the same
// defaults; an empty source menu gives a disabled submenu.
void TfrxPreviewForm::showContextMenu(const QPoint& globalPosition, const TfrxPreview::Hit& hit)
{
    delete m_contextMenu;
    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName(QStringLiteral("RightMenu"));
    QString text;
    // The lines as the reader sees them, without the file's last line break.
    if (const auto* memo = dynamic_cast<const TfrxCustomMemoView*>(hit.view))
        text = memo->Memo.Lines().join(QLatin1Char('\n'));
    else if (const auto* barcode = dynamic_cast<const TfrxBarCodeView*>(hit.view))
        text = barcode->Text;
    QAction* copy = m_contextMenu->addAction(QStringLiteral("Копировать"));
    copy->setObjectName(QStringLiteral("CopyA"));
    copy->setEnabled(!text.isEmpty());
    connect(copy, &QAction::triggered, this, [text] { QApplication::clipboard()->setText(text); });
    m_contextMenu->addSeparator();
    m_contextMenu->addAction(QStringLiteral("Печать"), this, &TfrxPreviewForm::PrintBClick);
    const auto addCopy = [this](const QString& caption, QMenu* source) {
        QMenu* copyMenu = m_contextMenu->addMenu(caption);
        for (QAction* item : source->actions()) {
            QAction* repeated = copyMenu->addAction(item->text(), item, &QAction::trigger);
            if (item == source->defaultAction())
                copyMenu->setDefaultAction(repeated);
        }
        copyMenu->setEnabled(!source->isEmpty());
    };
    addCopy(QStringLiteral("Экспорт"), m_exportMenu);
    addCopy(kMailHint, m_mailMenu);
    m_contextMenu->addAction(QStringLiteral("Найти"), this, &TfrxPreviewForm::FindBClick);
    m_contextMenu->addSeparator();
    m_contextMenu->addAction(QStringLiteral("Страница целиком"), this,
        [this] { m_preview->SetZoomMode(TfrxPreview::zmWholePage); });
    m_contextMenu->addAction(QStringLiteral("По ширине страницы"), this,
        [this] { m_preview->SetZoomMode(TfrxPreview::zmPageWidth); });
    m_contextMenu->addAction(QStringLiteral("Во весь экран"), this, &TfrxPreviewForm::SwitchToFullScreen);
    m_contextMenu->popup(globalPosition);
}

// The signal blocker keeps these updates from firing valueChanged, which would call SetPageNo
// again. With no pages, the range is 0..0 and the status reads as having none.
void TfrxPreviewForm::updatePageControls()
{
    const int count = m_preview->PageCount();
    const int page = m_preview->PageNo();
    const QSignalBlocker blocker(m_pageEdit);
    m_pageEdit->setRange(count > 0 ? 1 : 0, count);
    m_pageEdit->setValue(page);
    m_pageCountLabel->setText(QStringLiteral(" из %1 ").arg(count));
    m_statusPage->setText(count > 0 ? QStringLiteral("Страница %1 из %2").arg(page).arg(count) : QStringLiteral("Нет страниц"));
}

// Shows the zoom rounded to a whole percent: 0.8333 becomes "83%".
void TfrxPreviewForm::updateZoomBox()
{
    m_zoomBox->setEditText(QString::number(std::lround(m_preview->Zoom() * 100)) + QLatin1Char('%'));
}

// A fitting entry is matched by its exact text. Anything else, including the percent entries, is
// read as a number with any '%' removed, so "150%" and " 150 " both give 1.5. Text that is not a
// number, or is zero or negative, changes nothing, and the box then shows the current zoom again.
void TfrxPreviewForm::applyZoomText(const QString& text)
{
    for (const ZoomChoice& choice : kZoomChoices) {
        if (text == QString::fromUtf8(choice.text) && choice.mode != TfrxPreview::zmDefault) {
            m_preview->SetZoomMode(choice.mode);
            updateZoomBox();
            return;
        }
    }
    QString number = text;
    number.remove(QLatin1Char('%'));
    bool ok = false;
    const double percent = number.trimmed().toDouble(&ok);
    if (ok && percent > 0)
        m_preview->SetZoom(percent / 100);
    updateZoomBox();
}

void TfrxPreviewForm::outlineActivated(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // The outline model gives pages from 0, while SetPageNo counts from 1.
    m_preview->SetPageNo(index.data(PreviewOutlineModel::PageRole).toInt() + 1);
}

void TfrxPreviewForm::CancelBClick()
{
    close();
}

// The window state before full screen is stored without the full-screen flag, so leaving full
// screen restores a maximized or normal window. The toolbar and status bar are shown again on the
// way out.
void TfrxPreviewForm::SwitchToFullScreen()
{
    if (isFullScreen()) {
        setWindowState(m_stateBeforeFullScreen);
        m_toolBar->show();
        statusBar()->show();
    } else {
        m_stateBeforeFullScreen = windowState() & ~Qt::WindowFullScreen;
        showFullScreen();
    }
}

void TfrxPreviewForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
}

void TfrxPreviewForm::FindBClick()
{
    m_findBar->show();
    m_findEdit->setFocus();
    m_findEdit->selectAll();
}

// setText does not emit textEdited, so the search position is reset here directly.
void TfrxPreviewForm::setFindText(const QString& text)
{
    m_findEdit->setText(text);
    m_findPage = -1;
    m_findView = -1;
}

// A search continues after the last hit, or starts at the current page before its first view. With
// no pages or no text, it only opens the find bar. The first 49 pages are searched without a
// progress window; from the 50th on, a cancellable one appears, and a cancel ends the search as
// not found. A failed search clears the highlight and the search position stays where it was.
bool TfrxPreviewForm::FindNext()
{
    TfrxPreviewPages* pages = m_preview->previewPages();
    const QString text = m_findEdit->text();
    if (!pages || text.isEmpty()) {
        FindBClick();
        return false;
    }
    PreviewTextHit after;
    after.page = m_findPage >= 0 ? m_findPage : std::max(m_preview->PageNo() - 1, 0);
    after.view = m_findPage >= 0 ? m_findView : -1;
    // A long search shows where it is and can be stopped.
    std::unique_ptr<RunProgress> progress;
    int searched = 0;
    const auto pageSearched = [&](int) {
        if (++searched < 50)
            return true;
        if (!progress)
            progress = std::make_unique<RunProgress>(this, QStringLiteral("Поиск «%1»…").arg(text));
        return progress->step(searched, pages->Count());
    };
    const std::optional<PreviewTextHit> hit = findPreviewText(*pages, text, after, Qt::CaseInsensitive, true, pageSearched);
    if (!hit) {
        m_preview->setHighlight(-1, QRectF());
        statusBar()->showMessage(QStringLiteral("Текст «%1» не найден").arg(text), 5000);
        return false;
    }
    m_findPage = hit->page;
    m_findView = hit->view;
    m_preview->setHighlight(hit->page, hit->bounds);
    statusBar()->clearMessage();
    return true;
}

// The dialog's choice decides the pages. A range with fromPage above 0 becomes 0-based indices
// capped at the page count, so 3–99 of 10 pages gives 2..9. "Current page" means the shown page.
// Otherwise the report's page list is used, if it has one. An empty result, from a range starting
// past the end or a list that cannot be parsed, prints every page.
bool TfrxPreviewForm::Print(QPrinter& printer)
{
    TfrxPreviewPages* pages = m_preview->previewPages();
    if (!pages || pages->Count() == 0)
        return false;
    QList<int> selection;
    const int count = pages->Count();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        for (int page = printer.fromPage(); page <= std::min(printer.toPage(), count); ++page)
            selection.append(page - 1);
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        selection.append(m_preview->PageNo() - 1);
    } else if (m_report && !m_report->PrintOptions.PageNumbers.isEmpty()) {
        try {
            selection = parsePageList(m_report->PrintOptions.PageNumbers, count);
        } catch (const std::exception&) {
            selection.clear();
        }
    }
    if (selection.isEmpty())
        for (int page = 0; page < count; ++page)
            selection.append(page);
    // The print system repeats the pages itself when it can; otherwise the
    // order holds every copy.
    const int copies = printer.supportsMultipleCopies() ? 1 : printer.copyCount();
    // Suppose the print system cannot make copies: selection {0, 1} with 2 copies then gives
    // 0,1,0,1 collated or 0,0,1,1 uncollated.
    const QList<int> order = printOrder(selection, copies, printer.collateCopies());
    RunProgress progress(this, QStringLiteral("Печать…"));
    return printPreparedPages(*pages, printer, order, [&progress](int printed, int total) {
        return progress.step(printed, total);
    });
}

// The printer starts from the report's copies, collation and printer name; "Default" or an empty
// name keeps the system's own printer. The initial range covers every page. m_busy blocks exports
// and mails while the job runs.
void TfrxPreviewForm::PrintBClick()
{
    if (m_busy || !m_preview->previewPages() || m_preview->PageCount() == 0)
        return;
    QPrinter printer(QPrinter::HighResolution);
    if (m_report) {
        printer.setCopyCount(std::max(m_report->PrintOptions.Copies, 1));
        printer.setCollateCopies(m_report->PrintOptions.Collate);
        if (!m_report->PrintOptions.Printer.isEmpty() && m_report->PrintOptions.Printer != QLatin1String("Default"))
            printer.setPrinterName(m_report->PrintOptions.Printer);
    }
    printer.setFromTo(1, m_preview->PageCount());
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies);
    dialog.setMinMax(1, m_preview->PageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_busy = true;
    const bool printed = Print(printer);
    m_busy = false;
    if (!printed)
        statusBar()->showMessage(QStringLiteral("Печать не выполнена"), 5000);
}

void TfrxPreviewForm::ShowHelp()
{
    ShowAbout();
}

void TfrxPreviewForm::ShowAbout()
{
    const std::unique_ptr<QDialog> box = createAboutBox(this);
    box->exec();
}

// PageUp and PageDown always turn pages, even inside a text field, while Home and End are left to
// the field being edited. Ctrl+F, Ctrl++, Ctrl+= and Ctrl+- need Ctrl. Zoom keys multiply or
// divide by 1.25, so 100% becomes 125% or 80%. true means the key was used.
bool TfrxPreviewForm::ownKeyDown(int key, Qt::KeyboardModifiers shift)
{
    const bool control = shift & Qt::ControlModifier;
    QWidget* focus = QApplication::focusWidget();
    const bool editing = focus && (qobject_cast<QLineEdit*>(focus) || qobject_cast<QAbstractSpinBox*>(focus)
                                      || qobject_cast<QComboBox*>(focus));
    switch (key) {
    case Qt::Key_PageDown:
        m_preview->Next();
        return true;
    case Qt::Key_PageUp:
        m_preview->Prior();
        return true;
    case Qt::Key_Home:
        if (editing)
            return false;
        m_preview->First();
        return true;
    case Qt::Key_End:
        if (editing)
            return false;
        m_preview->Last();
        return true;
    case Qt::Key_F:
        if (!control)
            return false;
        FindBClick();
        return true;
    case Qt::Key_F3:
        FindNext();
        return true;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        if (!control)
            return false;
        m_preview->SetZoom(m_preview->Zoom() * 1.25);
        return true;
    case Qt::Key_Minus:
        if (!control)
            return false;
        m_preview->SetZoom(m_preview->Zoom() / 1.25);
        return true;
    default:
        return false;
    }
}

// Only key presses aimed at a widget inside this window are handled. A key event passed up from
// the widget that first got it arrives again at each ancestor. When the same event, with the same
// timestamp, reaches an ancestor of the first receiver, it is let through untouched. OnKeyDown
// sees every key first. A key of 0, or any key once the window has closed, is swallowed without
// the window's shortcuts.
bool TfrxPreviewForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()
        || static_cast<QWidget*>(watched)->window() != this)
        return QMainWindow::eventFilter(watched, event);
    // Application filters see a key again at each parent it is passed up
    // to; the window handles it once, at the first widget that gets it.
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    auto* receiver = static_cast<QWidget*>(watched);
    if (event == m_lastKey.event && keyEvent->timestamp() == m_lastKey.timestamp && m_lastKey.receiver
        && receiver != m_lastKey.receiver && receiver->isAncestorOf(m_lastKey.receiver))
        return false;
    m_lastKey = {event, keyEvent->timestamp(), receiver};
    int key = keyEvent->key();
    if (OnKeyDown)
        OnKeyDown(key, keyEvent->modifiers());
    if (key == 0 || m_closed)
        return true;
    return ownKeyDown(key, keyEvent->modifiers());
}

// m_closed makes the close callback and the settings write happen once, however often the window
// is closed again.
void TfrxPreviewForm::closeEvent(QCloseEvent* event)
{
    if (!m_closed) {
        m_closed = true;
        if (OnClosePreview)
            OnClosePreview(this);
        writeLastIndices();
    }
    QMainWindow::closeEvent(event);
}

// Looks only among direct children whose class is exactly QToolBar. The search stops at the first
// such toolbar, found or not, so it finds only buttons on that toolbar.
QToolButton* GetToolPreviewButton(QWidget* form, const QString& name)
{
    if (!form)
        return nullptr;
    for (QObject* child : form->children()) {
        if (qstrcmp(child->metaObject()->className(), "QToolBar") != 0)
            continue;
        for (QObject* candidate : child->children()) {
            if (auto* button = qobject_cast<QToolButton*>(candidate); button && button->objectName() == name)
                return button;
        }
        return nullptr;
    }
    return nullptr;
}
