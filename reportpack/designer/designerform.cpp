/*
 * The designer's main window. A script editor and a ruled page canvas share a stacked widget that
 * is switched by tabs below it: tab 0 is the script, tab n is page n-1. Property grid, report tree
 * and data tree docks sit around them. Every edit becomes a command on the document's undo stack,
 * and the document's signals drive the title, action states, status bar and tree. Editor text
 * reaches the report only through commitScript, which runs before preview, check, wizards, saves
 * and page switches. New, open and wizards surround their rebuilding of pages with Lock and
 * ReloadPages.
 */
#include "reportpack/designer/designerform.h"

#include "reportfile/classregistry.h"
#include "reportfile/report.h"
#include "reportfile/reportpage.h"
#include "reportpack/designer/alignicons.h"
#include "reportpack/designer/alignment.h"
#include "reportpack/designer/datatreemodel.h"
#include "reportpack/designer/designcanvas.h"
#include "reportpack/designer/designcommands.h"
#include "reportpack/designer/designdocument.h"
#include "reportpack/designer/designgeometry.h"
#include "reportpack/designer/designruler.h"
#include "reportpack/designer/newitemsdialog.h"
#include "reportpack/designer/objectclipboard.h"
#include "reportpack/designer/propertydelegate.h"
#include "reportpack/designer/propertygridmodel.h"
#include "reportpack/designer/reporttreemodel.h"
#include "reportpack/designer/scripteditor.h"
#include "reportpack/designer/scriptoutline.h"
#include "reportpack/designer/texteditordialog.h"
#include "reportpack/designer/variableseditor.h"
#include "reportpack/designer/wizardcollection.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QTreeView>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {

// A report that has never been saved is called so until it is.
const QString kUntitledReport = QStringLiteral("Безымянный");
const QString kTemplateFilter = QStringLiteral("Отчет (*.fr3)");
// The most entries the recent-files list keeps.
constexpr int kRecentFiles = 8;
// Index of the script tab; page i has tab i + 1.
constexpr int kScriptTab = 0;

// Each call returns a new settings object on the user-scope native store.
QSettings designerSettings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Larkspur"));
}

// The objects of the palette: class and caption.
struct PaletteEntry {
    const char* className;
    const char* caption;
};
// Class names are looked up in the registry when the palette is built; a class that is missing or
// not creatable gets a disabled button.
constexpr PaletteEntry kPaletteObjects[] = {
    {"TfrxMemoView", "Текст"},
    {"TfrxPictureView", "Рисунок"},
    {"TfrxLineView", "Линия"},
    {"TfrxShapeView", "Фигура"},
    {"TfrxBarCodeView", "Штрихкод"},
    {"TfrxCheckBoxView", "Флажок"},
    {"TfrxSubreport", "Вложенный отчет"},
};
// Bands are offered through a drop-down menu on the palette rather than as buttons.
constexpr PaletteEntry kPaletteBands[] = {
    {"TfrxReportTitle", "Заголовок отчета"},
    {"TfrxReportSummary", "Подвал отчета"},
    {"TfrxPageHeader", "Заголовок страницы"},
    {"TfrxPageFooter", "Подвал страницы"},
    {"TfrxHeader", "Заголовок данных"},
    {"TfrxFooter", "Подвал данных"},
    {"TfrxMasterData", "Данные 1 уровня"},
    {"TfrxDetailData", "Данные 2 уровня"},
    {"TfrxSubdetailData", "Данные 3 уровня"},
    {"TfrxDataBand4", "Данные 4 уровня"},
    {"TfrxDataBand5", "Данные 5 уровня"},
    {"TfrxDataBand6", "Данные 6 уровня"},
    {"TfrxGroupHeader", "Заголовок группы"},
    {"TfrxGroupFooter", "Подвал группы"},
    {"TfrxChild", "Дочерний бэнд"},
    {"TfrxColumnHeader", "Заголовок колонки"},
    {"TfrxColumnFooter", "Подвал колонки"},
    {"TfrxOverlay", "Фон"},
};

// The editor keeps lines with LF and no end after the last; the report
// keeps them as the file does.
bool sameScript(const QString& report, const QString& editor)
{
    // E.g. report "a\r\nb\r\n" becomes "a\nb\n", and its final LF is chopped because the editor
    // text "a\nb" has none, so the two compare equal.
    QString lines = QString(report).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (lines.endsWith(QLatin1Char('\n')) && !editor.endsWith(QLatin1Char('\n')))
        lines.chop(1);
    return lines == editor;
}

QString pageCaption(const TfrxPage& page)
{
    // A data page gets a fixed caption whatever its name.
    if (dynamic_cast<const TfrxDataPage*>(&page))
        return QStringLiteral("Данные");
    // An unnamed page falls back to its class name.
    return page.Name().isEmpty() ? QString::fromLatin1(page.ClassName()) : page.Name();
}

} // namespace

TfrxDesignerForm::TfrxDesignerForm(TfrxReport* report, QWidget* parent)
    : QMainWindow(parent), m_report(report), m_document(new DesignDocument(report, this))
{
    setObjectName(QStringLiteral("TfrxDesignerForm"));
    // Closing the window does not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The canvas and the scroll area exist before buildPageView, which hands the canvas to the
    // rulers and places the scroll area.
    m_canvas = new DesignCanvas(m_document);
    m_scroll = new QScrollArea;
    m_scroll->setWidget(m_canvas);
    // The canvas keeps its own size, the zoomed page, and the area scrolls it.
    m_scroll->setWidgetResizable(false);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_script = new ScriptEditor;
    m_stack = new QStackedWidget;
    m_stack->addWidget(m_script);
    // The stack holds the script editor and the page view; showTab switches between them by
    // widget.
    m_stack->addWidget(buildPageView());
    m_tabs = new QTabBar;
    m_tabs->setObjectName(QStringLiteral("PageTabs"));
    m_tabs->setShape(QTabBar::RoundedSouth);
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_stack, 1);
    layout->addWidget(m_tabs);
    setCentralWidget(central);

    // Actions come before the menus and toolbars that use them; buildDocks creates the data model
    // and views that rebuildTabs and the selection handler use.
    buildActions();
    buildMenus();
    buildToolBars();
    buildDocks();
    // statusBar() creates the bar now.
    statusBar();

    connect(m_tabs, &QTabBar::currentChanged, this, &TfrxDesignerForm::showTab);
    connect(m_document, &DesignDocument::modifiedChanged, this, &TfrxDesignerForm::updateTitle);
    connect(m_document, &DesignDocument::selectionChanged, this, &TfrxDesignerForm::updateActions);
    connect(m_document, &DesignDocument::selectionChanged, this, [this] {
        const QList<TfrxComponent*> selected = m_document->selection();
        // One selected object shows its name, several show a count, and none clears the message.
        statusBar()->showMessage(selected.size() == 1 ? selected.first()->Name()
                : selected.isEmpty() ? QString() : QStringLiteral("Выделено объектов: %1").arg(selected.size()));
        // The report tree follows the selection only when a single object is selected.
        if (selected.size() == 1)
            m_treeView->setCurrentIndex(m_treeModel->indexOf(selected.first()));
    });
    connect(m_canvas, &DesignCanvas::objectActivated, this, &TfrxDesignerForm::EditObjectText);
    // The script changed elsewhere (undo, the property grid) shows in the
    // editor, unless the editor holds typing not yet taken into the report.
    connect(m_document, &DesignDocument::reportChanged, this, [this] {
        // Skipped while locked, while the editor holds uncommitted edits, or when the texts
        // already match, so the editor is not reset needlessly.
        if (m_locked || m_script->document()->isModified()
            || sameScript(m_report->ScriptText.Text(), m_script->toPlainText()))
            return;
        // The reloaded text counts as unmodified, because it is the report's own.
        m_script->setPlainText(m_report->ScriptText.Text());
    m_script->document()->setModified(false);
        m_script->document()->setModified(false);
    });
    // rebuildTabs blocks the tab bar's signals, so the script tab is current and the script is
    // shown without a call to showTab.
    rebuildTabs();
    updateTitle();
    updateActions();
    // Restored last, so the saved dock and toolbar state finds objects with the names it refers
    // to.
    restoreSettings();
}

TfrxDesignerForm::~TfrxDesignerForm() = default;

QUndoStack* TfrxDesignerForm::undoStack() const
{
    return m_document->undoStack();
}

bool TfrxDesignerForm::Modified() const
{
    return m_document->isModified();
}

void TfrxDesignerForm::SetModified(bool modified)
{
    m_document->setModified(modified);
    updateTitle();
}

TfrxPage* TfrxDesignerForm::Page() const
{
    return m_document->currentPage();
}

std::vector<TfrxComponent*> TfrxDesignerForm::Objects() const
{
    std::vector<TfrxComponent*> objects;
    // Without a current page, such as on the script tab, the list is empty; otherwise the page
    // comes first, then all its objects.
    if (TfrxPage* page = Page()) {
        objects.push_back(page);
        for (TfrxComponent* object : page->AllObjects())
            objects.push_back(object);
    }
    return objects;
}

QList<TfrxComponent*> TfrxDesignerForm::SelectedObjects() const
{
    return m_document->selection();
}

void TfrxDesignerForm::SetSelectedObjects(const QList<TfrxComponent*>& objects)
{
    m_document->setSelection(objects);
}

void TfrxDesignerForm::buildActions()
{
    // An empty key sequence leaves the action without a shortcut.
    const auto make = [this](const QString& text, const char* name, QKeySequence key, auto slot) {
        auto* action = new QAction(text, this);
        action->setObjectName(QLatin1String(name));
        if (!key.isEmpty())
            action->setShortcut(key);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
        return action;
    };
    m_newAction = make(QStringLiteral("Новый"), "NewCmd", QKeySequence::New, [this] { newReport(); });
    m_openAction = make(QStringLiteral("Открыть..."), "OpenCmd", QKeySequence::Open, [this] { openReport(); });
    m_saveAction = make(QStringLiteral("Сохранить"), "SaveCmd", QKeySequence::Save, [this] { Save(); });
    m_saveAsAction = make(QStringLiteral("Сохранить как..."), "SaveAsCmd", QKeySequence::SaveAs, [this] {
        QFileDialog dialog(this, QStringLiteral("Сохранить как"));
        dialog.setObjectName(QStringLiteral("SaveDialog"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(kTemplateFilter);
        dialog.setDefaultSuffix(QStringLiteral("fr3"));
        const QString current = m_report->FileName();
        // The untitled name counts as no file; otherwise the dialog opens on the current file's
        // folder and name.
        if (!current.isEmpty() && current != kUntitledReport) {
            dialog.setDirectory(QFileInfo(current).absolutePath());
            dialog.selectFile(QFileInfo(current).fileName());
        }
        // SaveAs runs only when a file was chosen; cancelling leaves the modified state, which
        // Save reads as its result.
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            SaveAs(dialog.selectedFiles().first());
    });
    m_previewAction = make(QStringLiteral("Предварительный просмотр"), "PreviewCmd", QKeySequence(Qt::CTRL | Qt::Key_P),
        [this] {
            // The editor's text is committed first, so the preview runs the script as typed.
            commitScript();
            if (OnPreview)
                OnPreview();
        });
    m_exitAction = make(QStringLiteral("Выход"), "ExitCmd", QKeySequence(), [this] { close(); });
    // The stack's own undo and redo actions enable, disable and relabel themselves as the stack
    // changes.
    m_undoAction = m_document->undoStack()->createUndoAction(this, QStringLiteral("Отменить"));
    m_undoAction->setObjectName(QStringLiteral("UndoCmd"));
    m_undoAction->setShortcut(QKeySequence::Undo);
    m_redoAction = m_document->undoStack()->createRedoAction(this, QStringLiteral("Повторить"));
    m_redoAction->setObjectName(QStringLiteral("RedoCmd"));
    m_redoAction->setShortcut(QKeySequence::Redo);
    m_cutAction = make(QStringLiteral("Вырезать"), "CutCmd", QKeySequence::Cut, [this] { CutCmd(); });
    m_copyAction = make(QStringLiteral("Копировать"), "CopyCmd", QKeySequence::Copy, [this] { CopyCmd(); });
    m_pasteAction = make(QStringLiteral("Вставить"), "PasteCmd", QKeySequence::Paste, [this] { PasteCmd(); });
    m_deleteAction = make(QStringLiteral("Удалить"), "DeleteCmd", QKeySequence::Delete, [this] { DeleteCmd(); });
    m_selectAllAction = make(QStringLiteral("Выделить все"), "SelectAllCmd", QKeySequence::SelectAll, [this] { SelectAllCmd(); });
    m_newItemsAction = make(QStringLiteral("Новые элементы..."), "NewItemsCmd", QKeySequence(), [this] { ShowNewItems(); });
    // Each step multiplies the zoom by 1.25: 1.0 becomes 1.25, then 1.5625; zooming out divides it
    // back.
    m_zoomInAction = make(QStringLiteral("Увеличить"), "ZoomInCmd", QKeySequence::ZoomIn,
        [this] { m_canvas->setZoom(m_canvas->zoom() * 1.25); });
    m_zoomOutAction = make(QStringLiteral("Уменьшить"), "ZoomOutCmd", QKeySequence::ZoomOut,
        [this] { m_canvas->setZoom(m_canvas->zoom() / 1.25); });
    m_variablesAction = make(QStringLiteral("Переменные..."), "VariablesCmd", QKeySequence(), [this] { EditVariables(); });
    m_checkScriptAction = make(QStringLiteral("Проверить сценарий"), "CheckScriptCmd", QKeySequence(Qt::CTRL | Qt::Key_F9),
        [this] { CheckScript(); });
    m_aboutAction = make(QStringLiteral("О FastReport..."), "AboutCmd", QKeySequence(), [this] {
        if (OnAbout)
            OnAbout();
    });
    // Text editors keep their own copy, paste and delete keys.
    for (QAction* action : {m_cutAction, m_copyAction, m_pasteAction, m_deleteAction, m_selectAllAction})
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Moved from the window to the scroll area, these shortcuts fire only while focus is in the
    // page view, so the script editor and property grid keep their own keys; menus and toolbars
    // still trigger the actions.
    for (QAction* action : {m_cutAction, m_copyAction, m_pasteAction, m_deleteAction, m_selectAllAction}) {
        removeAction(action);
        m_scroll->addAction(action);
    }
}

void TfrxDesignerForm::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Файл"));
    file->addAction(m_newAction);
    file->addAction(m_openAction);
    m_recentMenu = file->addMenu(QStringLiteral("Последние файлы"));
    // The recent list is read from settings again each time the menu opens.
    connect(m_recentMenu, &QMenu::aboutToShow, this, &TfrxDesignerForm::fillRecentMenu);
    file->addAction(m_saveAction);
    file->addAction(m_saveAsAction);
    file->addSeparator();
    file->addAction(m_previewAction);
    file->addSeparator();
    file->addAction(m_exitAction);
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Правка"));
    edit->addAction(m_undoAction);
    edit->addAction(m_redoAction);
    edit->addSeparator();
    edit->addActions({m_cutAction, m_copyAction, m_pasteAction, m_deleteAction});
    edit->addSeparator();
    edit->addAction(m_selectAllAction);
    QMenu* view = menuBar()->addMenu(QStringLiteral("&Вид"));
    view->addActions({m_zoomInAction, m_zoomOutAction});
    QMenu* reportMenu = menuBar()->addMenu(QStringLiteral("&Отчет"));
    reportMenu->addAction(m_newItemsAction);
    reportMenu->addAction(m_variablesAction);
    reportMenu->addAction(m_checkScriptAction);
}

void TfrxDesignerForm::buildToolBars()
{
    QToolBar* standard = addToolBar(QStringLiteral("Стандартная"));
    standard->setObjectName(QStringLiteral("StandardTB"));
    standard->addActions({m_newAction, m_openAction, m_saveAction, m_previewAction});
    standard->addSeparator();
    standard->addActions({m_undoAction, m_redoAction, m_cutAction, m_copyAction, m_pasteAction, m_deleteAction});
    standard->addSeparator();
    standard->addActions({m_zoomInAction, m_zoomOutAction});
    // The palette takes a row of its own above the page rather than a
    // column beside it, so that the page keeps the window's width.
    addToolBarBreak();
    QToolBar* palette = new QToolBar(QStringLiteral("Объекты"), this);
    palette->setObjectName(QStringLiteral("ObjectsTB"));
    addToolBar(Qt::TopToolBarArea, palette);
    buildPalette(palette);
    buildAlignBar();
    buildWizardBar();
    // Help stays the last menu, after the align tools' own.
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Справка"));
    help->addAction(m_aboutAction);
}

QWidget* TfrxDesignerForm::buildPageView()
{
    // The rulers sit outside the scrolled area, so that they stay in view.
    auto* view = new QWidget;
    auto* grid = new QGridLayout(view);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    auto* corner = new QWidget;
    // The corner takes the size of a temporary vertical ruler, so the horizontal ruler lines up
    // with the canvas.
    corner->setFixedSize(DesignRuler(Qt::Vertical, m_canvas).sizeHint());
    grid->addWidget(corner, 0, 0);
    grid->addWidget(new DesignRuler(Qt::Horizontal, m_canvas), 0, 1);
    grid->addWidget(new DesignRuler(Qt::Vertical, m_canvas), 1, 0);
    grid->addWidget(m_scroll, 1, 1);
    return view;
}

void TfrxDesignerForm::buildAlignBar()
{
    struct AlignEntry {
        AlignOperation operation;
        const char* name;
        const char* text;
    };
    static constexpr AlignEntry entries[] = {
        {AlignOperation::Left, "AlignLeftCmd", "Выровнять по левому краю"},
        {AlignOperation::HorizontalCentres, "AlignCenterCmd", "Выровнять центры по горизонтали"},
        {AlignOperation::Right, "AlignRightCmd", "Выровнять по правому краю"},
        {AlignOperation::Top, "AlignTopCmd", "Выровнять по верхнему краю"},
        {AlignOperation::VerticalCentres, "AlignMiddleCmd", "Выровнять центры по вертикали"},
        {AlignOperation::Bottom, "AlignBottomCmd", "Выровнять по нижнему краю"},
        {AlignOperation::SpaceHorizontally, "SpaceHorzCmd", "Распределить по горизонтали"},
        {AlignOperation::SpaceVertically, "SpaceVertCmd", "Распределить по вертикали"},
        {AlignOperation::SameWidth, "SameWidthCmd", "Одинаковая ширина"},
        {AlignOperation::SameHeight, "SameHeightCmd", "Одинаковая высота"},
    };
    QToolBar* bar = addToolBar(QStringLiteral("Выравнивание"));
    bar->setObjectName(QStringLiteral("AlignTB"));
    bar->setIconSize(QSize(16, 16));
    QMenu* menu = menuBar()->addMenu(QStringLiteral("В&ыравнивание"));
    for (const AlignEntry& entry : entries) {
        auto* action = new QAction(alignIcon(entry.operation), QString::fromUtf8(entry.text), this);
        action->setObjectName(QLatin1String(entry.name));
        // The operation is stored in the action, so updateActions can tell spacing from the other
        // operations.
        action->setData(int(entry.operation));
        connect(action, &QAction::triggered, this, [this, operation = entry.operation] { AlignSelection(int(operation)); });
        bar->addAction(action);
        menu->addAction(action);
        m_alignActions.append(action);
    }
}

void TfrxDesignerForm::AlignSelection(int operation)
{
    QList<TfrxReportComponent*> objects;
    // Only report components take part; any other selected object is left out.
    for (TfrxComponent* object : m_document->selection()) {
        if (auto* component = dynamic_cast<TfrxReportComponent*>(object))
            objects.append(component);
    }
    const auto align = static_cast<AlignOperation>(operation);
    QList<SetBoundsCommand::Change> changes = alignChanges(align, objects);
    // No changes means nothing would move; no command is pushed, so no empty step reaches the undo
    // stack.
    if (changes.isEmpty())
        return;
    const bool sizing = align == AlignOperation::SameWidth || align == AlignOperation::SameHeight;
    undoStack()->push(new SetBoundsCommand(m_document,
        sizing ? QStringLiteral("Изменение размера") : QStringLiteral("Выравнивание"), changes));
}

void TfrxDesignerForm::EditVariables()
{
    // A snapshot taken before the editor opens; an unchanged result pushes no command.
    const VariableEntries before = variableEntries(m_report->Variables);
    VariablesEditor editor(before, this);
    if (editor.exec() != QDialog::Accepted)
        return;
    const VariableEntries after = editor.entries();
    if (after == before)
        return;
    const auto toVariant = [](const VariableEntries& entries) { return QVariant::fromValue(entries); };
    // The only target is the report, which is what lets the setter cast the TPersistent back to
    // TfrxReport.
    undoStack()->push(new ChangeValueCommand(m_document, QStringLiteral("Переменные"), {{m_report, toVariant(before)}},
        toVariant(after), [](TPersistent& target, const QVariant& value) {
            setVariableEntries(static_cast<TfrxReport&>(target).Variables, value.value<VariableEntries>());
        }));
    // The data tree is rebuilt so it shows the new variables.
    m_dataModel->setReport(m_report);
    m_dataView->expandToDepth(0);
}

bool TfrxDesignerForm::CheckScript()
{
    // The check reads the committed text, the same script the report holds.
    commitScript();
    const std::optional<ScriptProblem> problem = checkScript(m_report->ScriptText.Text(), m_report->ScriptLanguage);
    if (!problem) {
        // Success shows in the status bar for 5000 ms.
        statusBar()->showMessage(QStringLiteral("Сценарий без ошибок"), 5000);
        return true;
    }
    // On an error, the script tab opens with the cursor at the reported place; the message stays
    // in the status bar and also appears in a dialog.
    m_tabs->setCurrentIndex(kScriptTab);
    m_script->goTo(problem->line, problem->column);
    const QString text = QStringLiteral("Ошибка в строке %1, позиция %2: %3").arg(problem->line).arg(problem->column)
                             .arg(problem->message);
    statusBar()->showMessage(text);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Проверка сценария"), text, QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("ScriptErrorMessage"));
    box.exec();
    return false;
}

void TfrxDesignerForm::buildPalette(QToolBar* bar)
{
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const auto entry = [this](QWidget* holder, const PaletteEntry& item) {
        const TfrxClassInfo* info = TfrxClassRegistry::instance().FindClass(QString::fromLatin1(item.className));
        auto* action = new QAction(QString::fromUtf8(item.caption), holder);
        action->setObjectName(QStringLiteral("Insert") + QLatin1String(item.className));
        // Disabled when the class is not registered or cannot be created.
        action->setEnabled(info && info->IsCreatable());
        connect(action, &QAction::triggered, this, [this, info] {
            // The canvas enters insert mode with this class; insertFinished clears the hint below.
            m_canvas->setInsertClass(info);
            statusBar()->showMessage(QStringLiteral("Щелкните на странице, чтобы поместить объект"));
        });
        return action;
    };
    for (const PaletteEntry& item : kPaletteObjects)
        bar->addAction(entry(bar, item));
    auto* bands = new QMenu(QStringLiteral("Бэнды"), bar);
    for (const PaletteEntry& item : kPaletteBands)
        bands->addAction(entry(bands, item));
    QAction* bandsAction = bands->menuAction();
    bandsAction->setObjectName(QStringLiteral("InsertBand"));
    bar->addAction(bandsAction);
    connect(m_canvas, &DesignCanvas::insertFinished, this, [this] { statusBar()->clearMessage(); });
}

void TfrxDesignerForm::buildWizardBar()
{
    m_wizardBar = addToolBar(QStringLiteral("Extra Tools"));
    m_wizardBar->setObjectName(QStringLiteral("ExtraToolsTB"));
    m_wizardBar->setIconSize(QSize(16, 16));
    TfrxWizardCollection& wizards = frxWizards();
    // m_wizardActions runs parallel to the collection, with nullptr for wizards not on the
    // toolbar, so position i is wizard i for wizardAction.
    for (int i = 0; i < wizards.Count(); ++i) {
        TfrxWizardItem& item = wizards.Items(i);
        if (!item.IsToolbarWizard) {
            m_wizardActions.append(nullptr);
            continue;
        }
        auto* action = new QAction(QIcon(item.ButtonBmp), item.ClassRef->description(), this);
        action->setObjectName(QStringLiteral("Wizard") + item.ClassRef->name);
        action->setToolTip(item.ClassRef->description());
        action->setData(i);
        if (item.ButtonImageIndex < 0)
            item.ButtonImageIndex = i;
        connect(action, &QAction::triggered, this, [this, i] { RunWizard(i); });
        m_wizardBar->addAction(action);
        m_wizardActions.append(action);
    }
}

QAction* TfrxDesignerForm::wizardAction(int position) const
{
    // Out of range, or a wizard not on the toolbar, gives nullptr.
    return position >= 0 && position < m_wizardActions.size() ? m_wizardActions.at(position) : nullptr;
}

void TfrxDesignerForm::RunWizard(int position)
{
    TfrxWizardCollection& wizards = frxWizards();
    // Positions outside the collection do nothing.
    if (position < 0 || position >= wizards.Count())
        return;
    // The editor's script is committed first, so the wizard works on the current text.
    commitScript();
    std::unique_ptr<TfrxCustomWizard> wizard = wizards.Items(position).ClassRef->create(this);
    // A wizard's changes bypass the undo stack, so success marks the report modified by hand; the
    // wizard object is destroyed when the method returns.
    if (wizard->Execute())
        SetModified(true);
}

void TfrxDesignerForm::ShowNewItems()
{
    NewItemsDialog dialog(this);
    if (dialog.exec() == QDialog::Accepted)
        RunWizard(dialog.chosenWizard());
}

void TfrxDesignerForm::buildDocks()
{
    m_propertyModel = new PropertyGridModel(m_document, this);
    m_propertyView = new QTreeView;
    m_propertyView->setObjectName(QStringLiteral("PropertyGrid"));
    m_propertyView->setModel(m_propertyModel);
    m_propertyView->setItemDelegate(new PropertyDelegate(m_propertyView));
    m_propertyView->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_propertyView->setAlternatingRowColors(true);
    m_propertyView->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    // The name column starts 140 pixels wide and can be dragged.
    m_propertyView->header()->resizeSection(0, 140);
    auto* properties = new QDockWidget(QStringLiteral("Инспектор объектов"), this);
    properties->setObjectName(QStringLiteral("ObjectInspector"));
    properties->setWidget(m_propertyView);
    addDockWidget(Qt::LeftDockWidgetArea, properties);

    m_treeModel = new ReportTreeModel(m_document, this);
    m_treeView = new QTreeView;
    m_treeView->setObjectName(QStringLiteral("ReportTree"));
    m_treeView->setHeaderHidden(true);
    m_treeView->setModel(m_treeModel);
    connect(m_treeView, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        TfrxComponent* object = m_treeModel->objectAt(index);
        if (!object)
            return;
        // An object on another page switches to that page first; the switch clears the selection,
        // so the object is selected after it.
        if (TfrxPage* page = pageOf(object)) {
            const std::vector<TfrxPage*> pages = m_report->Pages();
            const auto it = std::find(pages.begin(), pages.end(), page);
            if (it != pages.end())
                SetPageIndex(static_cast<int>(it - pages.begin()));
        }
        // The page itself is shown, not selected.
        if (object != Page())
            m_document->setSelection({object});
    });
    auto* tree = new QDockWidget(QStringLiteral("Дерево отчета"), this);
    tree->setObjectName(QStringLiteral("ReportTreeDock"));
    tree->setWidget(m_treeView);
    addDockWidget(Qt::RightDockWidgetArea, tree);

    m_dataModel = new DataTreeModel(this);
    m_dataModel->setReport(m_report);
    m_dataView = new QTreeView;
    m_dataView->setObjectName(QStringLiteral("DataTree"));
    m_dataView->setHeaderHidden(true);
    m_dataView->setModel(m_dataModel);
    m_dataView->setDragEnabled(true);
    m_dataView->setDragDropMode(QAbstractItemView::DragOnly);
    m_dataView->expandToDepth(0);
    auto* dataDock = new QDockWidget(QStringLiteral("Данные"), this);
    dataDock->setObjectName(QStringLiteral("DataTreeDock"));
    dataDock->setWidget(m_dataView);
    addDockWidget(Qt::RightDockWidgetArea, dataDock);
    // The two trees share one column as tabs, and the docks start narrow:
    // the page is what the window is for.
    tabifyDockWidget(tree, dataDock);
    tree->raise();
    // Starting widths in pixels for the left and right dock columns.
    resizeDocks({properties, tree}, {250, 200}, Qt::Horizontal);
}

void TfrxDesignerForm::rebuildTabs()
{
    // Blocking signals keeps each removal and addition from firing showTab, which would switch
    // pages and commit the script in mid-rebuild.
    const QSignalBlocker blocker(m_tabs);
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    m_tabs->addTab(QStringLiteral("Код"));
    for (TfrxPage* page : m_report->Pages())
        m_tabs->addTab(pageCaption(*page));
    // The editor is reloaded from the report and counts as unmodified; text not yet committed is
    // dropped, which is why Lock commits first.
    m_script->setPlainText(m_report->ScriptText.Text());
    m_script->document()->setModified(false);
    m_dataModel->setReport(m_report);
    m_dataView->expandToDepth(0);
}

void TfrxDesignerForm::SetPageIndex(int index)
{
    const std::vector<TfrxPage*> pages = m_report->Pages();
    if (pages.empty()) {
        m_tabs->setCurrentIndex(kScriptTab);
        showTab(kScriptTab);
        return;
    }
    // The index is clamped to the pages present: with 3 pages, 7 becomes 2 (tab 3) and -1 becomes
    // 0 (tab 1).
    index = qBound(0, index, static_cast<int>(pages.size()) - 1);
    // When the tab is already current, setCurrentIndex emits nothing, so showTab is called
    // directly to show the page again after a reload.
    if (m_tabs->currentIndex() == index + 1)
        showTab(index + 1);
    else
        m_tabs->setCurrentIndex(index + 1);
}

void TfrxDesignerForm::showTab(int tab)
{
    // Tab changes are ignored while pages are being rebuilt.
    if (m_locked)
        return;
    if (tab == kScriptTab) {
        m_scriptTab = true;
        m_stack->setCurrentWidget(m_script);
        // The script tab has no page; a null current page also clears the selection.
        m_document->setCurrentPage(nullptr);
        return;
    }
    // Runs on every page tab change; it pushes nothing when the script is unchanged.
    commitScript();
    m_scriptTab = false;
    const std::vector<TfrxPage*> pages = m_report->Pages();
    // A tab beyond the page list gives no page.
    TfrxPage* page = tab - 1 < static_cast<int>(pages.size()) ? pages[static_cast<size_t>(tab - 1)] : nullptr;
    // The page view is the scroll area's parent, the widget built by buildPageView.
    m_stack->setCurrentWidget(m_scroll->parentWidget());
    m_document->setCurrentPage(page);
    // Focus moves to the canvas, so the edit shortcuts attached to the scroll area are active.
    m_canvas->setFocus();
}

void TfrxDesignerForm::commitScript()
{
    const QString text = m_script->toPlainText();
    const QString before = m_report->ScriptText.Text();
    // The editor is marked unmodified even when nothing changed, so the reportChanged handler can
    // sync it again.
    m_script->document()->setModified(false);
    if (sameScript(before, text))
        return;
    QList<ChangeValueCommand::Change> changes{{m_report, before}};
    undoStack()->push(new ChangeValueCommand(m_document, QStringLiteral("Изменение кода"), changes,
        QString(text).replace(QLatin1Char('\n'), QStringLiteral("\r\n")), [](TPersistent& target, const QVariant& value) {
            static_cast<TfrxReport&>(target).ScriptText.SetText(value.toString());
        }));
}

void TfrxDesignerForm::Lock()
{
    commitScript();
    // The script is committed while the report is intact; then the lock stops tab handling, and
    // forgetObjects empties the stack and marks the report modified.
    m_locked = true;
    m_document->forgetObjects();
}

void TfrxDesignerForm::ReloadPages(int index)
{
    // Unlocked first, so the showTab reached through SetPageIndex takes effect.
    m_locked = false;
    // A wizard changed the pages without a command: the trees learn it here.
    m_document->notifyChanged();
    rebuildTabs();
    SetPageIndex(index);
    updateTitle();
}

void TfrxDesignerForm::updateTitle()
{
    const QString name = m_report->FileName().isEmpty() ? kUntitledReport : m_report->FileName();
    // An asterisk after the name marks unsaved changes.
    setWindowTitle(QStringLiteral("%1%2 - Larkspur").arg(name, Modified() ? QStringLiteral("*") : QString()));
}

void TfrxDesignerForm::updateActions()
{
    const bool hasSelection = !m_document->selection().isEmpty();
    int views = 0;
    for (const TfrxComponent* object : m_document->selection())
        views += dynamic_cast<const TfrxReportComponent*>(object) && !isBand(object) ? 1 : 0;
    for (QAction* action : std::as_const(m_alignActions)) {
        const auto operation = static_cast<AlignOperation>(action->data().toInt());
        const bool spacing = operation == AlignOperation::SpaceHorizontally || operation == AlignOperation::SpaceVertically;
        // Aligning and sizing need two such objects, spacing needs three; e.g. two memos enable
        // left align but not horizontal spacing.
        action->setEnabled(views >= (spacing ? 3 : 2));
    }
    m_cutAction->setEnabled(hasSelection);
    m_copyAction->setEnabled(hasSelection);
    m_deleteAction->setEnabled(hasSelection);
    // Preview stays enabled whatever the selection.
    m_previewAction->setEnabled(true);
}

void TfrxDesignerForm::CopyCmd()
{
    const QList<TfrxComponent*> selected = m_document->selection();
    if (selected.isEmpty())
        return;
    auto* mime = new QMimeData;
    // The XML goes both under the report-objects type and as plain text; PasteCmd accepts either.
    const QByteArray xml = objectsToXml(selected);
    mime->setData(reportObjectsMimeType(), xml);
    mime->setText(QString::fromUtf8(xml));
    // The clipboard takes ownership of the mime data.
    QApplication::clipboard()->setMimeData(mime);
}

void TfrxDesignerForm::CutCmd()
{
    if (m_document->selection().isEmpty())
        return;
    CopyCmd();
    // Copied first, while the objects are still in the report; release hands the command to the
    // undo stack.
    undoStack()->push(ObjectsCommand::remove(m_document, QStringLiteral("Вырезать"), m_document->selection()).release());
}

void TfrxDesignerForm::DeleteCmd()
{
    // The page itself is no object to delete.
    QList<TfrxComponent*> selected = m_document->selection();
    // The page is dropped from the list; any other selected objects are deleted.
    selected.removeAll(Page());
    if (selected.isEmpty())
        return;
    undoStack()->push(ObjectsCommand::remove(m_document, QStringLiteral("Удаление"), selected).release());
}

void TfrxDesignerForm::PasteCmd()
{
    TfrxPage* page = Page();
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!page || !mime)
        return;
    QByteArray xml = mime->data(reportObjectsMimeType());
    // Falls back to the plain text when the report-objects type is absent.
    if (xml.isEmpty())
        xml = mime->text().toUtf8();
    std::vector<std::unique_ptr<TfrxComponent>> objects = objectsFromXml(xml);
    if (objects.empty())
        return;
    // Views go into the band selected (or holding the selection), else onto
    // the page; bands onto the page.
    TfrxComponent* band = nullptr;
    if (!m_document->selection().isEmpty()) {
        TfrxComponent* first = m_document->selection().first();
        // The band comes from the first selected object only: that object if it is a band, else
        // its parent if that is a band.
        band = isBand(first) ? first : (first->Parent() && isBand(first->Parent()) ? first->Parent() : nullptr);
    }
    std::vector<std::unique_ptr<TfrxComponent>> onPage;
    std::vector<std::unique_ptr<TfrxComponent>> inBand;
    // One FreeNames instance renames every pasted object before any of them is inserted.
    FreeNames names(*m_report);
    for (auto& object : objects) {
        names.rename(*object);
        if (band && !isBand(object.get()))
            inBand.push_back(std::move(object));
        else
            onPage.push_back(std::move(object));
    }
    // The macro makes both inserts a single undo step.
    undoStack()->beginMacro(QStringLiteral("Вставить"));
    QList<TfrxComponent*> pasted;
    if (!onPage.empty()) {
        undoStack()->push(ObjectsCommand::insert(m_document, QString(), page, std::move(onPage)).release());
        // push runs redo, which selects that command's objects; the selection is collected after
        // each push because the second push replaces it.
        pasted += m_document->selection();
    }
    if (!inBand.empty()) {
        undoStack()->push(ObjectsCommand::insert(m_document, QString(), band, std::move(inBand)).release());
        pasted += m_document->selection();
    }
    undoStack()->endMacro();
    // Both groups end up selected together.
    m_document->setSelection(pasted);
}

void TfrxDesignerForm::SelectAllCmd()
{
    TfrxPage* page = Page();
    if (!page)
        return;
    QList<TfrxComponent*> all;
    for (TfrxReportComponent* object : designObjects(*page)) {
        // Bands are left out of select-all.
        if (!isBand(object))
            all.append(object);
    }
    m_document->setSelection(all);
}

void TfrxDesignerForm::InsertObjects(TfrxComponent* parent, std::vector<std::unique_ptr<TfrxComponent>> objects,
    const QString& text)
{
    if (!parent || objects.empty())
        return;
    undoStack()->push(ObjectsCommand::insert(m_document, text, parent, std::move(objects)).release());
}

void TfrxDesignerForm::EditObjectText(TfrxComponent* object)
{
    // Only objects whose class reports text can be edited here.
    if (!object || !object->classInfo().IsTextObject())
        return;
    const QString before = object->classInfo().ObjectText(*object);
    // The same normalisation as the script: "x\r\n" is shown as "x".
    QString shown = QString(before).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (shown.endsWith(QLatin1Char('\n')))
        shown.chop(1);
    TextEditorDialog dialog(*m_report, shown, this);
    dialog.setWindowTitle(QStringLiteral("Текст объекта %1").arg(object->Name()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    QString text = dialog.text();
    // An unchanged text pushes no command.
    if (text == shown)
        return;
    // Stored with CRLF; the before value is the raw text, so undo restores it exactly.
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    undoStack()->push(new ChangeValueCommand(m_document, QStringLiteral("Текст"), {{object, before}}, text,
        [](TPersistent& target, const QVariant& value) { target.classInfo().SetObjectText(target, value.toString()); }));
}

bool TfrxDesignerForm::Save()
{
    const QString fileName = m_report->FileName();
    if (fileName.isEmpty() || fileName == kUntitledReport) {
        // For an untitled report, the result comes from the modified state: a cancelled dialog
        // leaves it set (false), and a successful SaveAs clears it (true).
        m_saveAsAction->trigger();
        return !Modified();
    }
    return SaveAs(fileName);
}

bool TfrxDesignerForm::SaveAs(const QString& fileName)
{
    // The editor's script is committed, so the file holds what is shown.
    commitScript();
    try {
        m_report->SaveToFile(fileName);
    } catch (const std::exception& error) {
        // On failure, the file name and the modified state stay as they were.
        QMessageBox::critical(this, QStringLiteral("Ошибка"),
            QStringLiteral("Не удалось сохранить «%1»: %2").arg(fileName, QString::fromUtf8(error.what())));
        return false;
    }
    m_report->SetFileName(fileName);
    SetModified(false);
    rememberRecent(fileName);
    statusBar()->showMessage(QStringLiteral("Сохранено: %1").arg(fileName), 5000);
    return true;
}

void TfrxDesignerForm::newReport()
{
    if (!maybeSave())
        return;
    // Lock commits and empties the undo stack before Clear destroys the objects its commands point
    // to.
    Lock();
    m_report->Clear();
    auto* page = m_report->CreateChild<TfrxReportPage>();
    page->SetDefaults();
    m_report->SetFileName(kUntitledReport);
    // Shows the last page, the one just created.
    ReloadPages(static_cast<int>(m_report->Pages().size()) - 1);
    // Runs after ReloadPages, since forgetObjects had marked the report modified.
    SetModified(false);
}

void TfrxDesignerForm::openReport()
{
    if (!maybeSave())
        return;
    QFileDialog dialog(this, QStringLiteral("Открыть"));
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(kTemplateFilter);
    const QString current = m_report->FileName();
    if (!current.isEmpty() && current != kUntitledReport)
        dialog.setDirectory(QFileInfo(current).absolutePath());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        openFile(dialog.selectedFiles().first());
}

void TfrxDesignerForm::openFile(const QString& fileName)
{
    // Locked before loading, so no command or selection refers to the old objects.
    Lock();
    bool loaded = false;
    try {
        // An OnLoadReport callback, when set, replaces the built-in load.
        loaded = OnLoadReport ? OnLoadReport(fileName) : m_report->LoadFromFile(fileName);
    } catch (const std::exception& error) {
        QMessageBox::critical(this, QStringLiteral("Ошибка"),
            QStringLiteral("Не удалось открыть «%1»: %2").arg(fileName, QString::fromUtf8(error.what())));
    }
    // A failed load keeps the old file name; whatever the report now holds is shown anyway.
    if (loaded) {
        m_report->SetFileName(fileName);
        rememberRecent(fileName);
    }
    // What was read stays shown, as the report holds it now.
    const std::vector<TfrxPage*> pages = m_report->Pages();
    int first = 0;
    // Opens on the first report page, skipping a data page; with none found, on index 0.
    for (size_t i = 0; i < pages.size(); ++i) {
        if (dynamic_cast<TfrxReportPage*>(pages[i])) {
            first = static_cast<int>(i);
            break;
        }
    }
    ReloadPages(first);
    // A failed load leaves the report marked modified, so leaving asks to save; a successful one
    // starts unmodified.
    SetModified(!loaded);
}

void TfrxDesignerForm::rememberRecent(const QString& fileName)
{
    QSettings settings = designerSettings();
    QStringList recent = settings.value(QStringLiteral("Designer/RecentFiles")).toStringList();
    // Paths are stored absolute, and an existing copy is removed so a reopened file moves to the
    // top; the list is cut to kRecentFiles.
    const QString absolute = QFileInfo(fileName).absoluteFilePath();
    recent.removeAll(absolute);
    recent.prepend(absolute);
    while (recent.size() > kRecentFiles)
        recent.removeLast();
    settings.setValue(QStringLiteral("Designer/RecentFiles"), recent);
}

void TfrxDesignerForm::fillRecentMenu()
{
    m_recentMenu->clear();
    const QStringList recent = designerSettings().value(QStringLiteral("Designer/RecentFiles")).toStringList();
    for (const QString& fileName : recent) {
        m_recentMenu->addAction(fileName, this, [this, fileName] {
            // Unsaved changes are offered for saving before the chosen file is opened.
            if (maybeSave())
                openFile(fileName);
        });
    }
    m_recentMenu->setEnabled(!recent.isEmpty());
}

bool TfrxDesignerForm::maybeSave()
{
    // Committing first makes typed script changes count as modifications.
    commitScript();
    if (!Modified())
        return true;
    const QString name = m_report->FileName().isEmpty() ? kUntitledReport : QFileInfo(m_report->FileName()).fileName();
    QMessageBox box(QMessageBox::Question, QStringLiteral("Конструктор отчетов"),
        QStringLiteral("Сохранить изменения в отчете «%1»?").arg(name), QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("SaveChangesQuestion"));
    QPushButton* yes = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
    box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    box.exec();
    // Cancel, or closing the box with Escape, stops the caller.
    if (box.clickedButton() == cancel)
        return false;
    // Yes returns Save's result, so a cancelled Save As also stops the caller; No discards the
    // changes and goes on.
    if (box.clickedButton() == yes)
        return Save();
    return true;
}

void TfrxDesignerForm::closeEvent(QCloseEvent* event)
{
    if (!maybeSave()) {
        // Ignoring the event keeps the window open.
        event->ignore();
        return;
    }
    saveSettings();
    event->accept();
}

void TfrxDesignerForm::keyPressEvent(QKeyEvent* event)
{
    // Escape first cancels insert mode, then clears the selection, and only then closes the
    // window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (m_canvas->insertClass()) {
            m_canvas->setInsertClass(nullptr);
            statusBar()->clearMessage();
        } else if (!m_document->selection().isEmpty()) {
            m_document->setSelection({});
        } else {
            close();
        }
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TfrxDesignerForm::restoreSettings()
{
    const QSettings settings = designerSettings();
    const QString section = QStringLiteral("Form4.TfrxDesignerForm/");
    // With no saved geometry, the window starts at 1100 by 760.
    if (!restoreGeometry(settings.value(section + QStringLiteral("Geometry")).toByteArray()))
        resize(1100, 760);
    restoreState(settings.value(section + QStringLiteral("State")).toByteArray());
}

void TfrxDesignerForm::saveSettings() const
{
    QSettings settings = designerSettings();
    // The same keys that restoreSettings reads.
    const QString section = QStringLiteral("Form4.TfrxDesignerForm/");
    settings.setValue(section + QStringLiteral("Geometry"), saveGeometry());
    settings.setValue(section + QStringLiteral("State"), saveState());
}
