#pragma once

#include <QList>
#include <QObject>

class QUndoStack;
class TfrxComponent;
class TfrxPage;
class TfrxReport;

// The report being designed with what the designer's views share: the page
// shown, the selection and the one undo stack through which every change
// goes. Modified is the stack leaving its clean state, or a change marked
// by hand (a wizard's).
class DesignDocument : public QObject
{
    Q_OBJECT
public:
    // report is not owned and must outlive the document.
    explicit DesignDocument(TfrxReport* report, QObject* parent = nullptr);
    ~DesignDocument() override;

    TfrxReport* report() const { return m_report; }
    QUndoStack* undoStack() const { return m_undoStack; }

    // The page shown; none before the first is chosen.
    TfrxPage* currentPage() const { return m_currentPage; }
    void setCurrentPage(TfrxPage* page);

    const QList<TfrxComponent*>& selection() const { return m_selection; }
    void setSelection(const QList<TfrxComponent*>& objects);
    bool isSelected(const TfrxComponent* object) const { return m_selection.contains(object); }

    bool isModified() const;
    // False also makes the present state the clean one of the undo stack.
    void setModified(bool modified);

    // Told by commands after they changed the report.
    void notifyChanged();
    // Forgets the selection and page when the report's pages were rebuilt
    // underneath (a wizard), without a command to undo.
    void forgetObjects();

signals:
    void reportChanged();
    void selectionChanged();
    void currentPageChanged();
    void modifiedChanged(bool modified);

private:
    TfrxReport* m_report;
    QUndoStack* m_undoStack;
    TfrxPage* m_currentPage = nullptr;
    QList<TfrxComponent*> m_selection;
    bool m_markedModified = false;
};
