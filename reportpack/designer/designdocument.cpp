/*
 * Holds the state the designer's views share: the report, the current page, the selection and the
 * undo stack. It turns changes into signals. Modified combines a flag set by hand with the stack's
 * clean state. notifyChanged, which commands call, drops selected objects that have lost their
 * parent and then emits reportChanged.
 */
#include "reportpack/designer/designdocument.h"

#include "reportfile/component.h"

#include <QUndoStack>

DesignDocument::DesignDocument(TfrxReport* report, QObject* parent)
    : QObject(parent), m_report(report), m_undoStack(new QUndoStack(this))
{
    // The value sent includes the hand-set flag, so a clean stack with the flag set still reports
    // modified.
    connect(m_undoStack, &QUndoStack::cleanChanged, this, [this] { emit modifiedChanged(isModified()); });
}

DesignDocument::~DesignDocument()
{
    // The commands own removed objects that may point into the report.
    m_undoStack->clear();
}

void DesignDocument::setCurrentPage(TfrxPage* page)
{
    // Choosing the same page emits nothing and keeps the selection.
    if (page == m_currentPage)
        return;
    m_currentPage = page;
    // The selection belongs to a page, so switching pages clears it.
    m_selection.clear();
    emit currentPageChanged();
    emit selectionChanged();
}

void DesignDocument::setSelection(const QList<TfrxComponent*>& objects)
{
    if (objects == m_selection)
        return;
    m_selection = objects;
    emit selectionChanged();
}

bool DesignDocument::isModified() const
{
    return m_markedModified || !m_undoStack->isClean();
}

void DesignDocument::setModified(bool modified)
{
    const bool before = isModified();
    // The flag is set before setClean, so a cleanChanged emitted there already reports the new
    // state; the final check covers the case where only the flag changed.
    m_markedModified = modified;
    if (!modified)
        m_undoStack->setClean();
    if (before != isModified())
        emit modifiedChanged(isModified());
}

void DesignDocument::notifyChanged()
{
    // A removed object leaves the selection.
    QList<TfrxComponent*> kept;
    for (TfrxComponent* object : std::as_const(m_selection)) {
        // An object without a parent is treated as taken out of the report.
        if (object->Parent())
            kept.append(object);
    }
    if (kept != m_selection) {
        m_selection = kept;
        emit selectionChanged();
    }
    emit reportChanged();
}

void DesignDocument::forgetObjects()
{
    // The commands point at objects of the old pages, so the stack is emptied; with no undo left,
    // the report is marked modified by hand.
    m_undoStack->clear();
    m_currentPage = nullptr;
    m_selection.clear();
    m_markedModified = true;
    emit selectionChanged();
    emit reportChanged();
}
