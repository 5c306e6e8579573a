#pragma once

#include "reportfile/collection.h"
#include "reportfile/dataset.h"

// Base of data sets over a database data source.
class TfrxCustomDBDataSet : public TfrxDataSet
{
    LARKSPUR_PERSISTENT(TfrxCustomDBDataSet)
public:
    bool CloseDataSource = false;
    TfrxStrings FieldAliases;
};

// A data set bound to a data source of the host program (never in a template's
// attributes beyond BCDToCurrency).
class TfrxDBDataset : public TfrxCustomDBDataSet
{
    LARKSPUR_PERSISTENT(TfrxDBDataset)
public:
    bool BCDToCurrency = false;
};

// Base of tables and queries created inside the report.
class TfrxCustomDataset : public TfrxDBDataset
{
    LARKSPUR_PERSISTENT(TfrxCustomDataset)
public:
    QString Filter;
    bool Filtered = false;
    TfrxDBDataset* Master = nullptr;
};

// A query parameter.
class TfrxParamItem : public TfrxCollectionItem
{
    LARKSPUR_PERSISTENT(TfrxParamItem)
public:
    QString Name;
    int DataType = 0;
    QString Expression;
};

// Query parameters (PropData entry Parameters).
class TfrxParams : public TfrxCollection
{
public:
    explicit TfrxParams(TPersistent* owner) : TfrxCollection(&TfrxParamItem::staticClassInfo, owner) {}
    TfrxParamItem* Items(int index) const { return static_cast<TfrxParamItem*>(TfrxCollection::Items(index)); }
    TfrxParamItem* Add() { return static_cast<TfrxParamItem*>(TfrxCollection::Add()); }
    // The first parameter named name (ignoring case), or none.
    TfrxParamItem* Find(const QString& name) const;
};

// Base of SQL queries.
class TfrxCustomQuery : public TfrxCustomDataset
{
    LARKSPUR_PERSISTENT(TfrxCustomQuery)
public:
    bool IgnoreDupParams = false;
    TfrxParams Params{this};
    TfrxStrings SQL;
    QString SQLSchema;
    void DefineProperties(TfrxFiler& Filer) override;
};

// Base of tables.
class TfrxCustomTable : public TfrxCustomDataset
{
    LARKSPUR_PERSISTENT(TfrxCustomTable)
public:
    QString MasterFields;
    QString TableName;
    QString IndexName;
    QString IndexFieldNames;
};

// Base of database connections.
class TfrxCustomDatabase : public TfrxDialogComponent
{
    LARKSPUR_PERSISTENT(TfrxCustomDatabase)
public:
    QString DatabaseName;
    bool LoginPrompt = true;
    bool Connected = false;
};

class TfrxFDDatabase : public TfrxCustomDatabase
{
    LARKSPUR_PERSISTENT(TfrxFDDatabase)
public:
    QString ConnectionDefName;
    QString DriverName;
    TfrxStrings Params;
};

class TfrxADODatabase : public TfrxCustomDatabase
{
    LARKSPUR_PERSISTENT(TfrxADODatabase)
};

class TfrxFDQuery : public TfrxCustomQuery
{
    LARKSPUR_PERSISTENT(TfrxFDQuery)
public:
    TfrxFDDatabase* Database = nullptr;
    bool UniDirectional = false;
    QString MasterFields;
};

class TfrxADOQuery : public TfrxCustomQuery
{
    LARKSPUR_PERSISTENT(TfrxADOQuery)
public:
    int CommandTimeout = 30;
    TfrxADODatabase* Database = nullptr;
    int LockType = 0;
};

class TfrxFDTable : public TfrxCustomTable
{
    LARKSPUR_PERSISTENT(TfrxFDTable)
public:
    TfrxFDDatabase* Database = nullptr;
    QString CatalogName;
    QString SchemaName;
};

class TfrxADOTable : public TfrxCustomTable
{
    LARKSPUR_PERSISTENT(TfrxADOTable)
public:
    TfrxADODatabase* Database = nullptr;
};
