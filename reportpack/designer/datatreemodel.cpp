/*
 * Fills a standard item model with a report's data sets and variables for the designer's data
 * tree, and packs a dragged entry as text. Leaf items carry their insertion text in
 * InsertTextRole, and mimeData reads only that role. Roots, data-set rows and variable categories
 * have no such text and produce no drag data.
 */
#include "reportpack/designer/datatreemodel.h"

#include "reportfile/dataset.h"
#include "reportfile/report.h"

#include <QMimeData>

QString DataTreeModel::fieldMimeType()
{
    return QStringLiteral("application/x-larkspur-field");
}

DataTreeModel::DataTreeModel(QObject* parent) : QStandardItemModel(parent) {}

void DataTreeModel::setReport(const TfrxReport* report)
{
    // Rebuilding starts from an empty model, and a null report leaves it empty.
    clear();
    if (!report)
        return;
    auto* dataSets = new QStandardItem(QStringLiteral("Источники данных"));
    dataSets->setFlags(Qt::ItemIsEnabled);
    for (int i = 0; i < report->DataSets.Count(); ++i) {
        const TfrxDataSet* dataSet = report->DataSets.Items(i)->DataSet();
        if (!dataSet)
            continue;
        auto* set = new QStandardItem(dataSet->UserName());
        set->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // Only user data sets list their fields; other data sets appear without children. Blank
        // field lines are skipped.
        if (const auto* user = dynamic_cast<const TfrxUserDataSet*>(dataSet)) {
            for (const QString& field : user->Fields.Lines()) {
                if (field.isEmpty())
                    continue;
                auto* item = new QStandardItem(field);
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
                // The inserted text names the data set and the quoted field, e.g.
                // [Customers."Name"].
                item->setData(QStringLiteral("[%1.\"%2\"]").arg(dataSet->UserName(), field), InsertTextRole);
                set->appendRow(item);
            }
        }
        dataSets->appendRow(set);
    }
    appendRow(dataSets);

    auto* variables = new QStandardItem(QStringLiteral("Переменные"));
    variables->setFlags(Qt::ItemIsEnabled);
    QStandardItem* category = variables;
    for (int i = 0; i < report->Variables.Count(); ++i) {
        const QString name = report->Variables.Items(i)->Name;
        auto* item = new QStandardItem(name.trimmed());
        // A name starting with a blank opens a category, shown trimmed. The variables after it go
        // under that category until the next one; those before any category go directly under the
        // root.
        if (name.startsWith(QLatin1Char(' '))) {
            item->setFlags(Qt::ItemIsEnabled);
            variables->appendRow(item);
            category = item;
        } else {
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
            item->setData(QStringLiteral("[%1]").arg(name), InsertTextRole);
            category->appendRow(item);
        }
    }
    appendRow(variables);
}

QStringList DataTreeModel::mimeTypes() const
{
    return {fieldMimeType(), QStringLiteral("text/plain")};
}

QMimeData* DataTreeModel::mimeData(const QModelIndexList& indexes) const
{
    // Only the first index that has insertion text is used. If none has any, no drag data is
    // produced.
    for (const QModelIndex& index : indexes) {
        const QString text = index.data(InsertTextRole).toString();
        if (text.isEmpty())
            continue;
        auto* mime = new QMimeData;
        // The same text is offered under the custom type and as plain text, so widgets that accept
        // plain text can take the drop as well.
        mime->setData(fieldMimeType(), text.toUtf8());
        mime->setText(text);
        return mime;
    }
    return nullptr;
}
