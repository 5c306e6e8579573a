/*
 * Holds the report's three lists (data sets, variables in categories, styles) and registers their
 * item classes for reading and writing. Variables form one flat list in which a name starting with
 * a blank is a category header and the items after it, up to the next header, are that category's
 * variables. All name lookups ignore case and take the first match. A data set item keeps both a
 * pointer and a name, and a name alone is resolved through the data set registry.
 */
#include "reportfile/reportcollections.h"

#include "reportfile/classregistry.h"
#include "reportfile/dataset.h"

namespace {
bool isHeader(const TfrxVariable* item)
{
    return item->Name.startsWith(QLatin1Char(' '));
}

// Gives null when the item is in no collection or the collection's owner is not a component.
TfrxComponent* reportOf(const TfrxCollectionItem* item)
{
    const TfrxCollection* collection = item->Collection();
    return collection ? dynamic_cast<TfrxComponent*>(collection->Owner()) : nullptr;
}
} // namespace

void TfrxDataSetItem::SetDataSet(TfrxDataSet* dataSet)
{
    m_dataSet = dataSet;
    // The name is a snapshot; while a data set is linked, DataSetName reads its current user name
    // instead.
    m_name = dataSet ? dataSet->UserName() : QString();
}

QString TfrxDataSetItem::DataSetName() const
{
    return m_dataSet ? m_dataSet->UserName() : m_name;
}

void TfrxDataSetItem::SetDataSetName(const QString& name)
{
    m_name = name;
    // The list itself cannot answer for its own items: always the registry.
    m_dataSet = name.isEmpty() ? nullptr : TfrxDataSetRegistry::Find(name, reportOf(this));
}

void TfrxReportDataSets::Add(TfrxDataSet* dataSet)
{
    // Both a null data set and one already listed (same object) are ignored.
    if (!dataSet || Find(dataSet))
        return;
    static_cast<TfrxDataSetItem*>(TfrxCollection::Add())->SetDataSet(dataSet);
}

TfrxDataSetItem* TfrxReportDataSets::Find(const TfrxDataSet* dataSet) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->DataSet() == dataSet)
            return Items(i);
    return nullptr;
}

TfrxDataSetItem* TfrxReportDataSets::Find(const QString& name) const
{
    for (int i = 0; i < Count(); ++i) {
        const TfrxDataSet* dataSet = Items(i)->DataSet();
        // Items with no linked data set are skipped, even when their stored name matches.
        if (dataSet && dataSet->UserName().compare(name, Qt::CaseInsensitive) == 0)
            return Items(i);
    }
    return nullptr;
}

void TfrxReportDataSets::Delete(const QString& name)
{
    if (TfrxDataSetItem* item = Find(name))
        TfrxCollection::Delete(IndexOf(item));
}

// Headers are items too, so a name starting with a blank can match a category header.
int TfrxVariables::IndexOf(const QString& name) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant TfrxVariables::Variable(const QString& name) const
{
    const int index = IndexOf(name);
    return index < 0 ? QVariant() : Items(index)->Value;
}

void TfrxVariables::SetVariable(const QString& name, const QVariant& value)
{
    const int index = IndexOf(name);
    // A new variable goes to the end of the list, which places it in the last category when there
    // is one; an existing one also takes the spelling of name.
    TfrxVariable* item = index < 0 ? Add() : Items(index);
    item->Name = name;
    item->Value = value;
}

int TfrxVariables::categoryIndex(const QString& category) const
{
    // For category "Totals" the header sought is " Totals".
    const QString header = QLatin1Char(' ') + category;
    for (int i = 0; i < Count(); ++i)
        if (isHeader(Items(i)) && Items(i)->Name.compare(header, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TfrxVariables::AddVariable(const QString& category, const QString& name, const QVariant& value)
{
    const int header = categoryIndex(category);
    if (header < 0)
        return;
    // A variable that exists anywhere, even under another category, only gets its value and stays
    // where it is.
    if (const int existing = IndexOf(name); existing >= 0) {
        Items(existing)->Value = value;
        return;
    }
    // Inserts at the end of the category's run: for [" A", "x", " B"], adding "y" to "A" scans
    // past "x", stops at " B" (index 2) and gives [" A", "x", "y", " B"].
    int position = header + 1;
    while (position < Count() && !isHeader(Items(position)))
        ++position;
    TfrxVariable* item = Insert(position);
    item->Name = name;
    item->Value = value;
}

void TfrxVariables::GetCategoriesList(QStringList& list, bool clearList) const
{
    if (clearList)
        list.clear();
    for (int i = 0; i < Count(); ++i)
        if (isHeader(Items(i)))
            list.append(Items(i)->Name.mid(1, 255));
}

void TfrxVariables::GetVariablesList(const QString& category, QStringList& list) const
{
    const int header = categoryIndex(category);
    if (header < 0)
        return;
    // Appends without clearing list; an unknown category adds nothing.
    for (int i = header + 1; i < Count() && !isHeader(Items(i)); ++i)
        list.append(Items(i)->Name);
}

void TfrxVariables::DeleteCategory(const QString& name)
{
    const int header = categoryIndex(name);
    if (header < 0)
        return;
    int end = header + 1;
    while (end < Count() && !isHeader(Items(end)))
        ++end;
    // Removes the variables and then the header, last first, so the indexes still to delete stay
    // valid.
    for (int i = end - 1; i >= header; --i)
        Delete(i);
}

void TfrxVariables::DeleteVariable(const QString& name)
{
    const int index = IndexOf(name);
    if (index >= 0)
        Delete(index);
}

TfrxStyleItem* TfrxStyles::Find(const QString& name) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Name.compare(name, Qt::CaseInsensitive) == 0)
            return Items(i);
    return nullptr;
}

const TfrxClassInfo& TfrxDataSetItem::staticClassInfo()
{
    // Both properties go through the setters, so reading DataSetName looks the data set up in the
    // registry and links it.
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxDataSetItem, TfrxCollectionItem>("TfrxDataSetItem")
        .Reference<TfrxDataSet>("DataSet", &TfrxDataSetItem::DataSet, &TfrxDataSetItem::SetDataSet)
        .String("DataSetName", &TfrxDataSetItem::DataSetName, &TfrxDataSetItem::SetDataSetName)
        .Register();
    return info;
}

const TfrxClassInfo& TfrxVariable::staticClassInfo()
{
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxVariable, TfrxCollectionItem>("TfrxVariable")
        .String("Name", &TfrxVariable::Name)
        .Variant("Value", &TfrxVariable::Value)
        .Register();
    return info;
}

const TfrxClassInfo& TfrxStyleItem::staticClassInfo()
{
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxStyleItem, TfrxCollectionItem>("TfrxStyleItem")
        .String("Name", &TfrxStyleItem::Name)
        .Integer("Color", &TfrxStyleItem::Color)
        .Object("Font", [](TfrxStyleItem& s) { return &s.Font; })
        .Object("Frame", [](TfrxStyleItem& s) { return &s.Frame; })
        .Register();
    return info;
}

LARKSPUR_REGISTER_CLASS(TfrxDataSetItem);
LARKSPUR_REGISTER_CLASS(TfrxVariable);
LARKSPUR_REGISTER_CLASS(TfrxStyleItem);
