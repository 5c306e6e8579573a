#pragma once

#include <QAbstractItemModel>

class DesignDocument;
class TfrxComponent;

// The report tree: pages, their bands and views, as the report holds them.
// Rebuilt from the report after every change; choosing a row selects the
// object in the designer.
class ReportTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit ReportTreeModel(DesignDocument* document, QObject* parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    TfrxComponent* objectAt(const QModelIndex& index) const;
    QModelIndex indexOf(TfrxComponent* object) const;

private:
    DesignDocument* m_document;
};
