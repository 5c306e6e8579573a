/*
 * Presents the outline element of the prepared pages' XML document as a one-column tree model.
 * Each index carries a pointer to its XML item, and the invalid index stands for the outline
 * element itself. The children of an item are its sub-items, in order. The display and tooltip
 * roles show the entry's text attribute, and two custom roles give its page and top as numbers.
 */
#include "reportpack/preview/outlinemodel.h"

#include "reportfile/previewpages.h"
#include "reportfile/xmlitem.h"

namespace {

QString entryProp(const TfrxXMLItem* entry, const QString& name)
{
    try {
        return entry->Prop(name);
    } catch (const std::exception&) {
        // A damaged character reference reads as empty.
        return QString();
    }
}

} // namespace

PreviewOutlineModel::PreviewOutlineModel(QObject* parent) : QAbstractItemModel(parent) {}

void PreviewOutlineModel::setPreviewPages(TfrxPreviewPages* pages)
{
    beginResetModel();
    m_root = nullptr;
    if (pages) {
        const TfrxXMLItem* root = pages->Document().Root();
        // With several outline elements the last one wins; with none, m_root stays null and every
        // row count is 0.
        for (int i = 0; i < root->Count(); ++i) {
            if (root->Items(i)->Name().compare(QLatin1String("outline"), Qt::CaseInsensitive) == 0)
                m_root = root->Items(i);
        }
    }
    endResetModel();
}

const TfrxXMLItem* PreviewOutlineModel::itemOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<const TfrxXMLItem*>(index.internalPointer()) : m_root;
}

QModelIndex PreviewOutlineModel::index(int row, int column, const QModelIndex& parent) const
{
    const TfrxXMLItem* item = itemOf(parent);
    if (!item || column != 0 || row < 0 || row >= item->Count())
        return {};
    return createIndex(row, column, item->Items(row));
}

QModelIndex PreviewOutlineModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    const TfrxXMLItem* parentItem = static_cast<const TfrxXMLItem*>(child.internalPointer())->Parent();
    // Entries directly under the outline element are top-level rows, so their parent is the
    // invalid index.
    if (!parentItem || parentItem == m_root)
        return {};
    const TfrxXMLItem* grandParent = parentItem->Parent();
    // The parent's row is found by scanning its own parent's items, one linear search per call.
    for (int row = 0; grandParent && row < grandParent->Count(); ++row) {
        if (grandParent->Items(row) == parentItem)
            return createIndex(row, 0, const_cast<TfrxXMLItem*>(parentItem));
    }
    return {};
}

int PreviewOutlineModel::rowCount(const QModelIndex& parent) const
{
    const TfrxXMLItem* item = itemOf(parent);
    return item ? item->Count() : 0;
}

int PreviewOutlineModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant PreviewOutlineModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const TfrxXMLItem* item = itemOf(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return entryProp(item, QStringLiteral("text"));
    case PageRole:
        // A missing or empty attribute converts to 0.
        return entryProp(item, QStringLiteral("page")).toInt();
    case TopRole:
        return entryProp(item, QStringLiteral("top")).toDouble();
    default:
        return {};
    }
}
