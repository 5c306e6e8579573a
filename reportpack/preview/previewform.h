#pragma once

#include "reportpack/preview/previewcontrol.h"

#include <QMainWindow>
#include <QPointer>
#include <QStyle>

#include <functional>
#include <vector>

class QComboBox;
class QDockWidget;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QSpinBox;
class QToolBar;
class QToolButton;
class QTreeView;
class PreviewOutlineModel;
class PreviewThumbnailModel;
class TfrxCustomExportFilter;
class TfrxPreviewPages;
class TfrxReport;

// How an export is started from the preview window.
enum class PreviewExportKind {
    Menu,  // an item of the export menu: the filter's dialogs, then the export
    Quick, // the export button: the last used format into the temporary folder, no dialog
    Pdf,   // the PDF button: the PDF filter under its own settings
};

// The report pack's preview window: the preview control over a report's
// prepared pages, with the first tool bar of named buttons (OpenB, SaveB,
// PrintB, ExportB, PdfB, EmailB, FindB, zoom and page buttons, CancelB),
// the export and mail menus, find, the outline, thumbnails and full screen.
// The window keeps the last used export and mail items in the report pack's
// settings ("VeltraParams/Preview", "LastIndex") from its creation to its
// close. What the Open, Save, export and mail commands do is the session's:
// it connects the buttons and sets the hooks below.
class TfrxPreviewForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrxPreviewForm(QWidget* parent = nullptr);
    ~TfrxPreviewForm() override;

    // The report whose options (print, preview) the window follows and
    // whose prepared pages it shows at first (not owned).
    void setReport(TfrxReport* report);
    TfrxReport* report() const { return m_report; }
    // Shows other prepared pages (not owned), such as a file opened anew.
    void setPreviewPages(TfrxPreviewPages* pages);
    TfrxPreviewPages* previewPages() const { return m_preview->previewPages(); }
    TfrxPreview* Preview() const { return m_preview; }

    // The registered export filters, in the session's order (not owned).
    void setExportFilters(const std::vector<TfrxCustomExportFilter*>& filters);
    // Builds the export and mail menus and the buttons' hints; call once the
    // filters are set.
    void Init();

    // Key preview: asked first with every key pressed in the window (the key
    // may be changed to 0 to drop it), then the window's own handling follows.
    std::function<void(int& key, Qt::KeyboardModifiers shift)> OnKeyDown;
    // Runs an export; true when it succeeded.
    std::function<bool(TfrxCustomExportFilter& filter, PreviewExportKind kind)> OnExport;
    // Runs the mail command with a filter; true when the export succeeded.
    std::function<bool(TfrxCustomExportFilter& filter)> OnMail;
    // Asked when the window closes, before the window saves its last indices.
    std::function<void(QWidget* form)> OnClosePreview;

    // The close command of the CancelB button and Esc.
    void CancelBClick();
    // Full screen and back.
    void SwitchToFullScreen();
    // Print through the print dialog (printer, range, copies, collation).
    void PrintBClick();
    // Prints without a dialog on a printer set up by the caller, the whole
    // report in the report's copies; false when printing failed or was stopped.
    bool Print(class QPrinter& printer);
    // The find bar; FindNext searches on from the last hit (F3).
    void FindBClick();
    bool FindNext();
    void setFindText(const QString& text);
    // The report pack's help for the window (F1): the about box.
    void ShowHelp();
    void ShowAbout();

    QMenu* exportMenu() const { return m_exportMenu; }
    QMenu* mailMenu() const { return m_mailMenu; }
    // The right-click menu, built anew for each click; kept to be driven.
    QMenu* contextMenu() const { return m_contextMenu; }
    int lastExportIndex() const { return m_lastExportIndex; }
    int lastMailIndex() const { return m_lastMailIndex; }
    QDockWidget* outlineDock() const { return m_outlineDock; }
    QTreeView* outlineView() const { return m_outlineView; }
    QDockWidget* thumbnailDock() const { return m_thumbnailDock; }
    QListView* thumbnailView() const { return m_thumbnailView; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QToolButton* addButton(const QString& name, const QString& text, const QString& hint, const QString& icon,
        QStyle::StandardPixmap standardIcon = QStyle::SP_CustomBase);
    void buildToolBar();
    void buildFindBar();
    void buildDocks();
    void buildMenuItems(QMenu* menu, const QList<int>& filterPositions, bool mail);
    void markDefaultItem(QMenu* menu, int position);
    void runExport(int filterPosition, int menuPosition, PreviewExportKind kind);
    void runMail(int filterPosition, int menuPosition);
    void exportButtonClick();
    void emailButtonClick();
    void pdfButtonClick();
    void showContextMenu(const QPoint& globalPosition, const TfrxPreview::Hit& hit);
    void updatePageControls();
    void updateZoomBox();
    void applyZoomText(const QString& text);
    void readLastIndices();
    void writeLastIndices() const;
    bool ownKeyDown(int key, Qt::KeyboardModifiers shift);
    void outlineActivated(const QModelIndex& index);

    TfrxReport* m_report = nullptr;
    TfrxPreview* m_preview = nullptr;
    QToolBar* m_toolBar = nullptr;
    // The second row (zoom, views, pages); buttons go there once it exists.
    QToolBar* m_viewBar = nullptr;
    QToolBar* m_findBar = nullptr;
    QLineEdit* m_findEdit = nullptr;
    QSpinBox* m_pageEdit = nullptr;
    QLabel* m_pageCountLabel = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QLabel* m_statusPage = nullptr;
    QMenu* m_exportMenu = nullptr;
    QMenu* m_mailMenu = nullptr;
    QMenu* m_contextMenu = nullptr;
    QDockWidget* m_outlineDock = nullptr;
    QTreeView* m_outlineView = nullptr;
    PreviewOutlineModel* m_outlineModel = nullptr;
    QDockWidget* m_thumbnailDock = nullptr;
    QListView* m_thumbnailView = nullptr;
    PreviewThumbnailModel* m_thumbnailModel = nullptr;
    std::vector<TfrxCustomExportFilter*> m_filters;
    // Filter positions of the export and mail menu items, in menu order.
    QList<int> m_exportItems;
    QList<int> m_mailItems;
    int m_lastExportIndex = 0;
    int m_lastMailIndex = 0;
    int m_pdfFilter = -1;
    bool m_closed = false;
    bool m_busy = false;
    Qt::WindowStates m_stateBeforeFullScreen;
    // The key event handled last, to know it again while it is passed up
    // to the parents of the widget that got it.
    struct {
        const QEvent* event = nullptr;
        ulong timestamp = 0;
        QPointer<QWidget> receiver;
    } m_lastKey;
    // The last hit of the find command; the next search starts after it.
    int m_findPage = -1;
    int m_findView = -1;
};

// The first tool bar of form (the first child whose class is exactly
// QToolBar) searched for a tool button whose object name is name; none when
// there is no such bar or button.
QToolButton* GetToolPreviewButton(QWidget* form, const QString& name);
