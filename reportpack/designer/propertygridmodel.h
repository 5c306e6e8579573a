#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class DesignDocument;
class TPersistent;
class TfrxPropertyInfo;

// The property grid: every published property of the selected objects (the
// page, or the report, when nothing is selected) that all of them share,
// sorted by name, nested objects as expandable rows; the text of text
// objects as the row "Text". Read and set through the property registry
// alone, so a class registered tomorrow shows up without code here. Edits
// become commands on the document's undo stack.
class PropertyGridModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    // The entries of the grid's list editors: members of an enumeration or
    // a set, colour names, the script's procedures for events.
    static constexpr int ChoicesRole = Qt::UserRole + 1;
    // The PropertyEditorKind of the row, as an int.
    static constexpr int EditorRole = Qt::UserRole + 2;
    // The value the row's dialog starts from, shared by all shown objects
    // (invalid when they differ): a set's or colour's number, the lines of
    // a text with LF, a font as a map of Name, Size, Style and Color.
    static constexpr int ValueRole = Qt::UserRole + 3;

    explicit PropertyGridModel(DesignDocument* document, QObject* parent = nullptr);
    ~PropertyGridModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Sets the row for every shown object in one undoable step: text as typed
    // (a colour by name or $BBGGRR, a set as [a, b] or a number, lines with
    // LF or CR LF), or, on a font row, a map of its nested values.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The row of a top-level property by name (ignoring case), for tests and
    // for the designer's shortcuts; invalid when not shown.
    QModelIndex findProperty(const QString& name, int column = 1) const;
    // The objects whose properties are shown.
    const QList<TPersistent*>& shownObjects() const { return m_roots; }

private:
    struct Node;
    void rebuild();
    void fill(Node& node, const QList<const TPersistent*>& holders);
    void announceValues(const QModelIndex& parent);
    Node* nodeOf(const QModelIndex& index) const;
    // The object holding node's property for one shown object (the object
    // itself at the top, a nested object below); when editing, nested
    // objects are made.
    const TPersistent* holderFor(const Node& node, const TPersistent* root) const;
    TPersistent* editableHolderFor(const Node& node, TPersistent* root) const;
    QString valueText(const Node& node) const;
    // The row's property for the first shown object, or none (text rows).
    const TfrxPropertyInfo* propertyOf(const Node& node) const;
    int editorKind(const Node& node) const;
    QVariant sharedValue(const Node& node) const;
    bool setNestedValues(Node& node, const QVariantMap& values);

    DesignDocument* m_document;
    QList<TPersistent*> m_roots;
    std::unique_ptr<Node> m_top;
};
