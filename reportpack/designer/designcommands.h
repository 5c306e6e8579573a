#pragma once

#include <QList>
#include <QRectF>
#include <QUndoCommand>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class DesignDocument;
class TPersistent;
class TfrxComponent;
class TfrxReportComponent;

// The designer's changes to a report, each undoable on the document's stack.
// Objects taken out of the report live on in the command that took them, so
// the pointers that other commands keep stay valid.

// One value of several objects: a property through the registry, a text
// object's text, the script.
class ChangeValueCommand : public QUndoCommand
{
public:
    using Setter = std::function<void(TPersistent& target, const QVariant& value)>;
    struct Change {
        TPersistent* target = nullptr;
        QVariant before;
    };
    ChangeValueCommand(DesignDocument* document, const QString& text, QList<Change> changes, QVariant after,
        Setter setter);
    void redo() override;
    void undo() override;

private:
    DesignDocument* m_document;
    QList<Change> m_changes;
    QVariant m_after;
    Setter m_setter;
};

// Positions and sizes of objects, in report units relative to their parents.
class SetBoundsCommand : public QUndoCommand
{
public:
    struct Change {
        TfrxReportComponent* object = nullptr;
        QRectF before;
        QRectF after;
    };
    SetBoundsCommand(DesignDocument* document, const QString& text, QList<Change> changes);
    void redo() override;
    void undo() override;

private:
    void apply(bool after);
    DesignDocument* m_document;
    QList<Change> m_changes;
};

// Objects put into the report or taken out of it, with their subtrees.
class ObjectsCommand : public QUndoCommand
{
public:
    enum class Direction { Insert, Remove };
    // Insert: the objects (owned by the command until redone) go to the end
    // of parent's children. The redo selects them.
    static std::unique_ptr<ObjectsCommand> insert(DesignDocument* document, const QString& text, TfrxComponent* parent,
        std::vector<std::unique_ptr<TfrxComponent>> objects);
    // Remove: the objects, which are in the report, leave it.
    static std::unique_ptr<ObjectsCommand> remove(DesignDocument* document, const QString& text,
        const QList<TfrxComponent*>& objects);
    ~ObjectsCommand() override;
    void redo() override;
    void undo() override;

private:
    struct Entry {
        TfrxComponent* parent = nullptr;
        int index = -1;
        TfrxComponent* object = nullptr;
        std::unique_ptr<TfrxComponent> held; // while out of the report
    };
    ObjectsCommand(DesignDocument* document, const QString& text, Direction direction);
    void putIn();
    void takeOut();
    DesignDocument* m_document;
    Direction m_direction;
    std::vector<Entry> m_entries;
};
