#pragma once

#include "reportfile/collection.h"
#include "reportfile/font.h"
#include "reportfile/frame.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class TfrxDataSet;

// An entry of the report's data set list: a data set and its user name.
class TfrxDataSetItem : public TfrxCollectionItem
{
    LARKSPUR_PERSISTENT(TfrxDataSetItem)
public:
    TfrxDataSet* DataSet() const { return m_dataSet; }
    // Links the data set; the name becomes its user name.
    void SetDataSet(TfrxDataSet* dataSet);
    // The linked data set's user name, or the stored text when none is linked.
    QString DataSetName() const;
    // Looks the data set up by name and links it; an empty name unlinks.
    void SetDataSetName(const QString& name);
    // The name as stored.
    const QString& StoredDataSetName() const { return m_name; }

private:
    TfrxDataSet* m_dataSet = nullptr;
    QString m_name;
};

// The data sets a report may use (PropData entry Datasets).
class TfrxReportDataSets : public TfrxCollection
{
public:
    explicit TfrxReportDataSets(TPersistent* owner) : TfrxCollection(&TfrxDataSetItem::staticClassInfo, owner) {}
    TfrxDataSetItem* Items(int index) const { return static_cast<TfrxDataSetItem*>(TfrxCollection::Items(index)); }
    // Appends the data set unless it is already in the list (same object).
    void Add(TfrxDataSet* dataSet);
    // The item of this data set (by identity), or none.
    TfrxDataSetItem* Find(const TfrxDataSet* dataSet) const;
    // The first item whose linked data set has this user name (ignoring case).
    TfrxDataSetItem* Find(const QString& name) const;
    // Removes the first item Find(name) gives.
    void Delete(const QString& name);
    using TfrxCollection::Delete;
};

// A report variable; a name beginning with a blank is a category header.
class TfrxVariable : public TfrxCollectionItem
{
    LARKSPUR_PERSISTENT(TfrxVariable)
public:
    QString Name;
    // The text of an expression of the report script (a string constant in quotes).
    QVariant Value;
};

// The report's variables in categories (PropData entry Variables).
class TfrxVariables : public TfrxCollection
{
public:
    explicit TfrxVariables(TPersistent* owner) : TfrxCollection(&TfrxVariable::staticClassInfo, owner) {}
    TfrxVariable* Items(int index) const { return static_cast<TfrxVariable*>(TfrxCollection::Items(index)); }
    TfrxVariable* Add() { return static_cast<TfrxVariable*>(TfrxCollection::Add()); }
    TfrxVariable* Insert(int index) { return static_cast<TfrxVariable*>(TfrxCollection::Insert(index)); }
    // Index of the first item named name (ignoring case), or -1.
    int IndexOf(const QString& name) const;
    // The value of the variable, or an empty value when there is none.
    QVariant Variable(const QString& name) const;
    // Replaces the value of the variable or appends a new one.
    void SetVariable(const QString& name, const QVariant& value);
    // Adds or updates a variable of an existing category (nothing for an unknown one).
    void AddVariable(const QString& category, const QString& name, const QVariant& value);
    // Category names, in order (the list is emptied first when clearList is set).
    void GetCategoriesList(QStringList& list, bool clearList = true) const;
    // Names of the variables of a category, appended to list.
    void GetVariablesList(const QString& category, QStringList& list) const;
    void DeleteCategory(const QString& name);
    void DeleteVariable(const QString& name);

private:
    int categoryIndex(const QString& category) const;
};

// A named style of text objects.
class TfrxStyleItem : public TfrxCollectionItem
{
    LARKSPUR_PERSISTENT(TfrxStyleItem)
public:
    QString Name;
    int Color = 536870911;
    TFont Font;
    TfrxFrame Frame;
};

// The report's styles (PropData entry Style).
class TfrxStyles : public TfrxCollection
{
public:
    explicit TfrxStyles(TPersistent* owner) : TfrxCollection(&TfrxStyleItem::staticClassInfo, owner) {}
    TfrxStyleItem* Items(int index) const { return static_cast<TfrxStyleItem*>(TfrxCollection::Items(index)); }
    TfrxStyleItem* Add() { return static_cast<TfrxStyleItem*>(TfrxCollection::Add()); }
    // The style named name (ignoring case), or none.
    TfrxStyleItem* Find(const QString& name) const;
};
