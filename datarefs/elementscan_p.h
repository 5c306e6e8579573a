#pragma once

// Not API: the scan's step for one element, shared by the walk over a loaded
// document and the reader that scans a template's bytes as it reads them.

#include "datarefs/datareferencescanner.h"
#include "datarefs/scanneddatasets.h"

#include <QLatin1String>
#include <exception>
#include <QString>

// The attributes the step asks of an element.
enum class ScannedAttribute {
    DataField, DataSet, DataSetName, TagStr, AllowExpressions, Text, Condition, Expression, UserName,
};
inline constexpr int scannedAttributeCount = 9;

// Their names, indexed by ScannedAttribute.
const QString* scannedAttributeNames();

// The places of one element looked at, in their order; Element answers
// isNamed(QLatin1String) (exact, with case) and value(ScannedAttribute) (the
// decoded value as a text or a view that stays valid for the step, empty
// when absent). Values are read only where needed, so that a bad character
// reference throws exactly where the walk reads it.
template <class Element>
void scanElementReferences(TScanContext& Context, const Element& element)
{
    using A = ScannedAttribute;
    if (Context.Sets.collectsAliases()) [[unlikely]] {
        // A damaged value here is the load's to report, not the scan's.
        try {
            const auto dataSet = element.value(A::DataSet);
            if (!dataSet.isEmpty())
                Context.Sets.addAlias(dataSet, element.value(A::DataSetName));
        } catch (const std::exception&) {
        }
    }
    bool found = false;
    const auto dataField = element.value(A::DataField);
    if (!dataField.isEmpty()) {
        const auto dataSet = element.value(A::DataSet);
        if (!dataSet.isEmpty())
            found = TryAppendDatasetAndField(Context, dataField, dataSet);
        else
            found = TryAppendDatasetAndField(Context, dataField, element.value(A::DataSetName));
    }
    if (!found)
        found = ScanBrackedExpression(Context, element.value(A::TagStr));
    if (found)
        return;
    if (element.isNamed(QLatin1String("TfrxMemoView")) || element.isNamed(QLatin1String("TfrxSysMemoView"))) {
        if (element.value(A::AllowExpressions) != u"False")
            ScanBrackedExpression(Context, element.value(A::Text));
    } else if (element.isNamed(QLatin1String("TfrxGroupHeader"))) {
        ScanOneFieldOrExpression(Context, element.value(A::Condition), true);
    } else if (element.isNamed(QLatin1String("TfrxBarCodeView")) || element.isNamed(QLatin1String("TfrxCheckBoxView"))) {
        if (!ScanExpression(Context, element.value(A::Expression)))
            ScanBrackedExpression(Context, element.value(A::Text));
    } else if (element.isNamed(QLatin1String("TfrxFDQuery")) || element.isNamed(QLatin1String("TfrxFDTable"))
               || element.isNamed(QLatin1String("TfrxADOQuery")) || element.isNamed(QLatin1String("TfrxADOTable"))) {
        // Query and table components shield the references after them.
        Context.RealDataSetNames.append(QStringView(element.value(A::UserName)).toString());
    }
}
