#pragma once

#include <QList>
#include <QMainWindow>

#include <functional>
#include <vector>

class DataTreeModel;
class DesignCanvas;
class DesignDocument;
class PropertyGridModel;
class QAction;
class QMenu;
class ScriptEditor;
class QScrollArea;
class QStackedWidget;
class QTabBar;
class QToolBar;
class QTreeView;
class QUndoStack;
class ReportTreeModel;
class TfrxComponent;
class TfrxPage;
class TfrxReport;

// The report designer window: page tabs (the script, the data page, every
// report and dialog page), the page canvas, the property grid, the report
// and data trees, the object palette and the "Extra Tools" toolbar of the
// registered wizards. Every change goes through one undo stack.
class TfrxDesignerForm : public QMainWindow
{
    Q_OBJECT
public:
    // report is not owned and must outlive the window.
    explicit TfrxDesignerForm(TfrxReport* report, QWidget* parent = nullptr);
    ~TfrxDesignerForm() override;

    TfrxReport* Report() const { return m_report; }
    DesignDocument* document() const { return m_document; }
    QUndoStack* undoStack() const;
    DesignCanvas* canvas() const { return m_canvas; }
    PropertyGridModel* propertyModel() const { return m_propertyModel; }

    bool Modified() const;
    void SetModified(bool modified);

    // The page shown; none on the script tab before any page.
    TfrxPage* Page() const;
    // The page shown and every object on it, the page first.
    std::vector<TfrxComponent*> Objects() const;
    QList<TfrxComponent*> SelectedObjects() const;
    void SetSelectedObjects(const QList<TfrxComponent*>& objects);

    // Lets go of the objects shown, so that the report's pages may change
    // underneath; ReloadPages rebuilds the tabs and shows the page at index
    // (counted over the report's pages, the data page included).
    void Lock();
    void ReloadPages(int index);
    // Shows the page at index of the report's pages.
    void SetPageIndex(int index);

    void CutCmd();
    void CopyCmd();
    void PasteCmd();
    void DeleteCmd();
    void SelectAllCmd();
    // Inserts objects as children of parent in one undoable step and selects them.
    void InsertObjects(TfrxComponent* parent, std::vector<std::unique_ptr<TfrxComponent>> objects, const QString& text);

    // Saves under the report's file name (Save As when it has none); false
    // when the file could not be written or the user cancelled.
    bool Save();
    bool SaveAs(const QString& fileName);

    // Loads another template into the report (the session builds fake data
    // for it); false when it did not load. Without it the report loads
    // itself.
    std::function<bool(const QString& fileName)> OnLoadReport;
    // Opens the preview of the report; the action is off without it.
    std::function<void()> OnPreview;
    // Shows the about box; the Help menu's entry is off without it.
    std::function<void()> OnAbout;

    // The wizards' action, by position in the wizard list.
    QAction* wizardAction(int position) const;
    // Runs the wizard at position of the wizard list as its button does.
    void RunWizard(int position);
    // The "New Items" dialog.
    void ShowNewItems();

    // Aligns or sizes the selected views as one undoable step (see
    // AlignOperation; an int here keeps the header light).
    void AlignSelection(int operation);
    // The variables editor; OK changes the report's variables in one step.
    void EditVariables();
    // The text editor of a text object, with expression insertion.
    void EditObjectText(TfrxComponent* object);
    // Checks the script through the script parser: an error puts the
    // cursor at its line and column and is shown; false then.
    bool CheckScript();
    ScriptEditor* scriptEditor() const { return m_script; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildActions();
    void buildMenus();
    void buildToolBars();
    void buildDocks();
    void buildPalette(QToolBar* bar);
    void buildWizardBar();
    void buildAlignBar();
    QWidget* buildPageView();
    void rebuildTabs();
    void showTab(int tab);
    void commitScript();
    void updateTitle();
    void updateActions();
    void newReport();
    void openReport();
    void openFile(const QString& fileName);
    void rememberRecent(const QString& fileName);
    void fillRecentMenu();
    // Asks about unsaved changes; false when the user cancels.
    bool maybeSave();
    void restoreSettings();
    void saveSettings() const;

    TfrxReport* m_report;
    DesignDocument* m_document;
    DesignCanvas* m_canvas = nullptr;
    QScrollArea* m_scroll = nullptr;
    ScriptEditor* m_script = nullptr;
    QStackedWidget* m_stack = nullptr;
    QTabBar* m_tabs = nullptr;
    PropertyGridModel* m_propertyModel = nullptr;
    ReportTreeModel* m_treeModel = nullptr;
    DataTreeModel* m_dataModel = nullptr;
    QTreeView* m_propertyView = nullptr;
    QTreeView* m_treeView = nullptr;
    QTreeView* m_dataView = nullptr;
    QMenu* m_recentMenu = nullptr;
    QToolBar* m_wizardBar = nullptr;
    QList<QAction*> m_wizardActions;
    QList<QAction*> m_alignActions;
    bool m_locked = false;
    bool m_scriptTab = false;

    QAction* m_newAction = nullptr;
    QAction* m_openAction = nullptr;
    QAction* m_saveAction = nullptr;
    QAction* m_saveAsAction = nullptr;
    QAction* m_previewAction = nullptr;
    QAction* m_exitAction = nullptr;
    QAction* m_undoAction = nullptr;
    QAction* m_redoAction = nullptr;
    QAction* m_cutAction = nullptr;
    QAction* m_copyAction = nullptr;
    QAction* m_pasteAction = nullptr;
    QAction* m_deleteAction = nullptr;
    QAction* m_selectAllAction = nullptr;
    QAction* m_newItemsAction = nullptr;
    QAction* m_zoomInAction = nullptr;
    QAction* m_zoomOutAction = nullptr;
    QAction* m_variablesAction = nullptr;
    QAction* m_checkScriptAction = nullptr;
    QAction* m_aboutAction = nullptr;
};
