#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QStringList>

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
    // The members of an enumeration, for the grid's list editor.
    static constexpr int ChoicesRole = Qt::UserRole + 1;

    explicit PropertyGridModel(DesignDocument* document, QObject* parent = nullptr);
    ~PropertyGridModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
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

    DesignDocument* m_document;
    QList<TPersistent*> m_roots;
    std::unique_ptr<Node> m_top;
};
