/*
 * Declares, for the class registry, the properties that the database-backed data set classes read
 * and write. It also looks query parameters up by name and adds a query's Parameters collection to
 * the filer. The classes form one chain: TfrxCustomDBDataSet extends TfrxDataSet, then
 * TfrxDBDataset and TfrxCustomDataset each add to it in turn. Queries and tables branch from
 * TfrxCustomDataset, each with FD and ADO variants, while the database classes derive from
 * TfrxDialogComponent. Each declaration names its base as the second template argument, so a
 * class's properties are its base's plus its own.
 */
#include "reportfile/dbdatasets.h"

#include "reportfile/classregistry.h"
#include "reportfile/filer.h"

TfrxParamItem* TfrxParams::Find(const QString& name) const
{
    // A linear, case-insensitive scan in which the first matching parameter wins, so later
    // duplicates are never returned. An empty name matches only a parameter whose name is empty.
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Name.compare(name, Qt::CaseInsensitive) == 0)
            return Items(i);
    return nullptr;
}

void TfrxCustomQuery::DefineProperties(TfrxFiler& Filer)
{
    // The base's properties are defined first; Params then goes to the filer as the Parameters
    // collection rather than as a published property.
    TfrxCustomDataset::DefineProperties(Filer);
    Filer.DefineCollection(QStringLiteral("Parameters"), &Params);
}

const TfrxClassInfo& TfrxCustomDBDataSet::staticClassInfo()
{
    // The function-local static runs the declaration once, on the first call, even when several
    // callers arrive at the same time.
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxCustomDBDataSet, TfrxDataSet>("TfrxCustomDBDataSet")
        .Boolean("CloseDataSource", &TfrxCustomDBDataSet::CloseDataSource)
        .StringList("FieldAliases", [](TfrxCustomDBDataSet& d) { return &d.FieldAliases; })
        .Boolean("OpenDataSource", &TfrxCustomDBDataSet::OpenDataSource, true)
        .Register();
    return info;
}

const TfrxClassInfo& TfrxDBDataset::staticClassInfo()
{
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxDBDataset, TfrxCustomDBDataSet>("TfrxDBDataset")
        .Boolean("BCDToCurrency", &TfrxDBDataset::BCDToCurrency)
        .Register();
    return info;
}

const TfrxClassInfo& TfrxCustomDataset::staticClassInfo()
{
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxCustomDataset, TfrxDBDataset>("TfrxCustomDataset")
        .String("Filter", &TfrxCustomDataset::Filter)
        .Boolean("Filtered", &TfrxCustomDataset::Filtered, false)
        .Reference("Master", &TfrxCustomDataset::Master)
        .Register();
    return info;
}

const TfrxClassInfo& TfrxParamItem::staticClassInfo()
{
    // The names are listed in the order of the field type values, so the stored DataType is a
    // position in this list and reordering it would change the meaning of saved files.
    static const TfrxEnumInfo types(QStringLiteral("TFieldType"),
        {"ftUnknown", "ftString", "ftSmallint", "ftInteger", "ftWord", "ftBoolean", "ftFloat", "ftCurrency", "ftBCD",
            "ftDate", "ftTime", "ftDateTime", "ftBytes", "ftVarBytes", "ftAutoInc", "ftBlob", "ftMemo", "ftGraphic",
            "ftFmtMemo", "ftParadoxOle", "ftDBaseOle", "ftTypedBinary", "ftCursor", "ftFixedChar", "ftWideString",
            "ftLargeint", "ftADT", "ftArray", "ftReference", "ftDataSet", "ftOraBlob", "ftOraClob", "ftVariant",
            "ftInterface", "ftIDispatch", "ftGuid", "ftTimeStamp", "ftFMTBcd", "ftFixedWideChar", "ftWideMemo",
            "ftOraTimeStamp", "ftOraInterval", "ftLongWord", "ftShortint", "ftByte", "ftExtended", "ftConnection",
            "ftParams", "ftStream", "ftTimeStampOffset", "ftObject", "ftSingle"});
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxParamItem, TfrxCollectionItem>("TfrxParamItem")
        .String("Name", &TfrxParamItem::Name)
        .Enumeration("DataType", types, &TfrxParamItem::DataType)
        .String("Expression", &TfrxParamItem::Expression)
        .Register();
    return info;
}

const TfrxClassInfo& TfrxCustomQuery::staticClassInfo()
{
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxCustomQuery, TfrxCustomDataset>("TfrxCustomQuery")
        .Boolean("IgnoreDupParams", &TfrxCustomQuery::IgnoreDupParams)
        .StringList("SQL", [](TfrxCustomQuery& q) { return &q.SQL; })
        .String("SQLSchema", &TfrxCustomQuery::SQLSchema)
        .Register();
    return info;
}

const TfrxClassInfo& TfrxCustomTable::staticClassInfo()
{
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxCustomTable, TfrxCustomDataset>("TfrxCustomTable")
        .String("MasterFields", &TfrxCustomTable::MasterFields)
        .String("TableName", &TfrxCustomTable::TableName)
        .String("IndexName", &TfrxCustomTable::IndexName)
        .String("IndexFieldNames", &TfrxCustomTable::IndexFieldNames)
        .Register();
    return info;
}

const TfrxClassInfo& TfrxCustomDatabase::staticClassInfo()
{
    // Adds no properties of its own; its registration gives the FD and ADO database classes a
    // named base.
    static const TfrxClassInfo& info =
        TfrxClassDeclaration<TfrxCustomDatabase, TfrxDialogComponent>("TfrxCustomDatabase").Register();
    return info;
}

const TfrxClassInfo& TfrxFDDatabase::staticClassInfo()
{
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxFDDatabase, TfrxCustomDatabase>("TfrxFDDatabase")
        .String("ConnectionDefName", &TfrxFDDatabase::ConnectionDefName)
        .String("DriverName", &TfrxFDDatabase::DriverName)
        .String("DatabaseName", &TfrxFDDatabase::DatabaseName)
        .StringList("Params", [](TfrxFDDatabase& d) { return &d.Params; })
        .Boolean("LoginPrompt", &TfrxFDDatabase::LoginPrompt, true)
        .Boolean("Connected", &TfrxFDDatabase::Connected, false)
        .Register();
    return info;
}

const TfrxClassInfo& TfrxADODatabase::staticClassInfo()
{
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxADODatabase, TfrxCustomDatabase>("TfrxADODatabase")
        .String("DatabaseName", &TfrxADODatabase::DatabaseName)
        .Boolean("LoginPrompt", &TfrxADODatabase::LoginPrompt, true)
        .Boolean("Connected", &TfrxADODatabase::Connected, false)
        .Register();
    return info;
}

const TfrxClassInfo& TfrxFDQuery::staticClassInfo()
{
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxFDQuery, TfrxCustomQuery>("TfrxFDQuery")
        .Reference("Database", &TfrxFDQuery::Database)
        .Boolean("UniDirectional", &TfrxFDQuery::UniDirectional, false)
        .String("MasterFields", &TfrxFDQuery::MasterFields)
        .Register();
    return info;
}

const TfrxClassInfo& TfrxADOQuery::staticClassInfo()
{
    // As with the field types, a lock type is stored as its position in this list.
    static const TfrxEnumInfo locks(QStringLiteral("TADOLockType"),
        {"ltUnspecified", "ltReadOnly", "ltPessimistic", "ltOptimistic", "ltBatchOptimistic"});
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxADOQuery, TfrxCustomQuery>("TfrxADOQuery")
        .Integer("CommandTimeout", &TfrxADOQuery::CommandTimeout)
        .Reference("Database", &TfrxADOQuery::Database)
        .Enumeration("LockType", locks, &TfrxADOQuery::LockType)
        .Register();
    return info;
}

const TfrxClassInfo& TfrxFDTable::staticClassInfo()
{
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxFDTable, TfrxCustomTable>("TfrxFDTable")
        .Reference("Database", &TfrxFDTable::Database)
        .String("CatalogName", &TfrxFDTable::CatalogName)
        .String("SchemaName", &TfrxFDTable::SchemaName)
        .Register();
    return info;
}

const TfrxClassInfo& TfrxADOTable::staticClassInfo()
{
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxADOTable, TfrxCustomTable>("TfrxADOTable")
        .Reference("Database", &TfrxADOTable::Database)
        .Register();
    return info;
}

// Registers each class declared above, with every base ahead of the classes derived from it.
LARKSPUR_REGISTER_CLASS(TfrxCustomDBDataSet);
LARKSPUR_REGISTER_CLASS(TfrxDBDataset);
LARKSPUR_REGISTER_CLASS(TfrxCustomDataset);
LARKSPUR_REGISTER_CLASS(TfrxParamItem);
LARKSPUR_REGISTER_CLASS(TfrxCustomQuery);
LARKSPUR_REGISTER_CLASS(TfrxCustomTable);
LARKSPUR_REGISTER_CLASS(TfrxCustomDatabase);
LARKSPUR_REGISTER_CLASS(TfrxFDDatabase);
LARKSPUR_REGISTER_CLASS(TfrxADODatabase);
LARKSPUR_REGISTER_CLASS(TfrxFDQuery);
LARKSPUR_REGISTER_CLASS(TfrxADOQuery);
LARKSPUR_REGISTER_CLASS(TfrxFDTable);
LARKSPUR_REGISTER_CLASS(TfrxADOTable);
