/*
 * Undoable commands through which the designer changes a report. ChangeValueCommand sets one value
 * on several targets through a supplied setter. SetBoundsCommand moves and resizes objects.
 * ObjectsCommand inserts or removes whole subtrees. Every redo and undo ends with the document's
 * notifyChanged, so the selection drops removed objects and reportChanged fires after each step.
 * While objects are out of the tree, ObjectsCommand holds them in each entry's held pointer, and
 * the two helpers keep the report's component index in step with the tree as subtrees come and go.
 */
#include "reportpack/designer/designcommands.h"

#include "reportfile/report.h"
#include "reportfile/reportcomponent.h"
#include "reportpack/designer/designdocument.h"

#include <algorithm>

namespace {

// The report's name index follows objects into and out of the tree, so that
// generated names and references see exactly the objects in it.
void joinReport(TfrxComponent* report, TfrxComponent* object)
{
    // With no report there is nothing to register in; the object itself is still placed in the
    // tree by the caller.
    if (!report)
        return;
    std::vector<TfrxComponent*> all = object->AllObjects();
    // The root is put in front of its descendants, so the whole subtree is registered, root first.
    all.insert(all.begin(), object);
    for (TfrxComponent* each : all) {
        report->InsertComponent(each);
        // Links by data set name find their data sets in this report.
        if (auto* component = dynamic_cast<TfrxReportComponent*>(each); component && component->DataLink())
            component->DataLink()->Relink();
    }
}

// The reverse of joinReport: each descendant, and then the root, is removed from whatever owner
// holds it; objects with no owner are skipped.
void leaveReport(TfrxComponent* object)
{
    for (TfrxComponent* child : object->AllObjects()) {
        if (child->Owner())
            child->Owner()->RemoveComponent(child);
    }
    // The root leaves last, after every descendant has left.
    if (object->Owner())
        object->Owner()->RemoveComponent(object);
}

} // namespace

ChangeValueCommand::ChangeValueCommand(DesignDocument* document, const QString& text, QList<Change> changes,
    QVariant after, Setter setter)
    : QUndoCommand(text), m_document(document), m_changes(std::move(changes)), m_after(std::move(after)),
      m_setter(std::move(setter))
{
}

void ChangeValueCommand::redo()
{
    // Every target gets the same after value, while each keeps its own before value so that undo
    // can restore values that differed.
    for (const Change& change : std::as_const(m_changes))
        m_setter(*change.target, m_after);
    m_document->notifyChanged();
}

void ChangeValueCommand::undo()
{
    // Each target returns to its own before value, not a shared one.
    for (const Change& change : std::as_const(m_changes))
        m_setter(*change.target, change.before);
    m_document->notifyChanged();
}

SetBoundsCommand::SetBoundsCommand(DesignDocument* document, const QString& text, QList<Change> changes)
    : QUndoCommand(text), m_document(document), m_changes(std::move(changes))
{
}

void SetBoundsCommand::redo()
{
    apply(true);
}

void SetBoundsCommand::undo()
{
    apply(false);
}

void SetBoundsCommand::apply(bool after)
{
    for (const Change& change : std::as_const(m_changes)) {
        const QRectF& r = after ? change.after : change.before;
        // The rectangle is passed as left, top, width and height; e.g. QRectF(10, 20, 30, 40)
        // becomes SetBounds(10, 20, 30, 40), a width of 30 rather than a right edge.
        change.object->SetBounds(r.left(), r.top(), r.width(), r.height());
    }
    m_document->notifyChanged();
}

ObjectsCommand::ObjectsCommand(DesignDocument* document, const QString& text, Direction direction)
    : QUndoCommand(text), m_document(document), m_direction(direction)
{
}

ObjectsCommand::~ObjectsCommand() = default;

std::unique_ptr<ObjectsCommand> ObjectsCommand::insert(DesignDocument* document, const QString& text,
    TfrxComponent* parent, std::vector<std::unique_ptr<TfrxComponent>> objects)
{
    // The constructor is private, so the factory calls new itself instead of make_unique.
    std::unique_ptr<ObjectsCommand> command(new ObjectsCommand(document, text, Direction::Insert));
    for (auto& object : objects) {
        Entry entry;
        entry.parent = parent;
        entry.object = object.get();
        // The command owns the object until the first redo; index stays -1 until a takeOut records
        // a real position.
        entry.held = std::move(object);
        command->m_entries.push_back(std::move(entry));
    }
    return command;
}

std::unique_ptr<ObjectsCommand> ObjectsCommand::remove(DesignDocument* document, const QString& text,
    const QList<TfrxComponent*>& objects)
{
    std::unique_ptr<ObjectsCommand> command(new ObjectsCommand(document, text, Direction::Remove));
    // An object whose parent goes too goes with it.
    for (TfrxComponent* object : objects) {
        bool underAnother = false;
        // Walks up the ancestors; if any of them is in the list, the object is skipped because it
        // leaves with that ancestor. E.g. {band, memo in band} gives one entry, for the band.
        for (TfrxComponent* up = object->Parent(); up && !underAnother; up = up->Parent())
            underAnother = objects.contains(up);
        // An object with no parent cannot be taken out, so a list made only of such objects yields
        // a command with no entries.
        if (underAnother || !object->Parent())
            continue;
        Entry entry;
        entry.parent = object->Parent();
        entry.object = object;
        command->m_entries.push_back(std::move(entry));
    }
    return command;
}

void ObjectsCommand::redo()
{
    if (m_direction == Direction::Insert)
        putIn();
    else
        takeOut();
}

void ObjectsCommand::undo()
{
    if (m_direction == Direction::Insert)
        takeOut();
    else
        putIn();
}

void ObjectsCommand::putIn()
{
    QList<TfrxComponent*> inserted;
    // Back in their places in the order they were taken out of.
    for (Entry& entry : m_entries) {
        if (!entry.held)
            continue;
        // Entries are sorted by index, so each index counts the siblings already restored before
        // it. E.g. with children A B C D, removing B (1) and D (3) leaves A C; B back at 1 gives A
        // B C, then D at 3 gives A B C D.
        TfrxComponent* object = entry.parent->InsertObject(entry.index, std::move(entry.held));
        joinReport(entry.parent->Report(), object);
        inserted.append(object);
    }
    m_document->notifyChanged();
    // Only an insert's redo selects; undoing a remove puts objects back without touching the
    // selection.
    if (m_direction == Direction::Insert)
        m_document->setSelection(inserted);
}

void ObjectsCommand::takeOut()
{
    // Indexes are taken from the last to the first, so each is valid when
    // the entries are put back from the first to the last.
    for (Entry& entry : m_entries)
        entry.index = entry.parent->IndexOfObject(entry.object);
    // The stable sort keeps the original order among equal indexes, which entries under different
    // parents can share.
    std::stable_sort(m_entries.begin(), m_entries.end(),
        [](const Entry& a, const Entry& b) { return a.index < b.index; });
    // Going from the highest index down keeps the lower indexes valid while higher siblings leave.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (it->held)
            continue;
        // The subtree leaves the report's index before RemoveObject hands it back into held.
        leaveReport(it->object);
        it->held = it->parent->RemoveObject(it->object);
    }
    m_document->notifyChanged();
}
