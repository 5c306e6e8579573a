/*
 * Exposes the report's component tree as a one-column Qt model, each index carrying its
 * TfrxComponent as the internal pointer. The invalid index stands for the report itself, so
 * ObjectCount and Object on the report give the top-level rows; parent and indexOf walk up through
 * Parent and IndexOfObject. Every reportChanged signal resets the whole model, so no index is kept
 * across a change.
 */
#include "reportpack/designer/reporttreemodel.h"

#include "reportfile/report.h"
#include "reportpack/designer/designdocument.h"

ReportTreeModel::ReportTreeModel(DesignDocument* document, QObject* parent)
    : QAbstractItemModel(parent), m_document(document)
{
    // An empty reset is enough because every answer is read live from the report; views drop their
    // indexes and ask again.
    connect(document, &DesignDocument::reportChanged, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

TfrxComponent* ReportTreeModel::objectAt(const QModelIndex& index) const
{
    // An invalid index means the report root, which may be null; index and rowCount check for a
    // null holder.
    return index.isValid() ? static_cast<TfrxComponent*>(index.internalPointer()) : m_document->report();
}

QModelIndex ReportTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const TfrxComponent* holder = objectAt(parent);
    if (!holder || column != 0 || row < 0 || row >= holder->ObjectCount())
        return QModelIndex();
    return createIndex(row, 0, holder->Object(row));
}

QModelIndex ReportTreeModel::parent(const QModelIndex& child) const
{
    const TfrxComponent* object = objectAt(child);
    // Children of the report have the invisible root as their parent.
    if (!child.isValid() || !object->Parent() || object->Parent() == m_document->report())
        return QModelIndex();
    return indexOf(object->Parent());
}

QModelIndex ReportTreeModel::indexOf(TfrxComponent* object) const
{
    // The report and parentless objects have no row, and neither has an object its parent does not
    // list.
    if (!object || !object->Parent() || object == m_document->report())
        return QModelIndex();
    const int row = object->Parent()->IndexOfObject(object);
    return row < 0 ? QModelIndex() : createIndex(row, 0, object);
}

int ReportTreeModel::rowCount(const QModelIndex& parent) const
{
    const TfrxComponent* holder = objectAt(parent);
    return holder ? holder->ObjectCount() : 0;
}

int ReportTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant ReportTreeModel::data(const QModelIndex& index, int role) const
{
    const TfrxComponent* object = index.isValid() ? objectAt(index) : nullptr;
    if (!object)
        return QVariant();
    if (role == Qt::DisplayRole)
        return object->Name().isEmpty() ? QString::fromLatin1(object->ClassName()) : object->Name();
    if (role == Qt::ToolTipRole)
        return QString::fromLatin1(object->ClassName());
    return QVariant();
}
