#pragma once

#include <QStandardItemModel>

class TfrxReport;

// The data tree: the report's data sets with their fields, and its
// variables by category. A field dragged onto a band becomes a text object
// showing [DataSet."Field"].
class DataTreeModel : public QStandardItemModel
{
    Q_OBJECT
public:
    static QString fieldMimeType();
    // The text an entry puts into a text object, as "[Invoice.\"Number\"]".
    static constexpr int InsertTextRole = Qt::UserRole + 1;

    explicit DataTreeModel(QObject* parent = nullptr);
    void setReport(const TfrxReport* report);

    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
};
