#include "reportfile/dbkits.h"

#include "reportfile/classregistry.h"
#include "reportfile/fileonlyclasses_p.h"

template <TfrxKitClassName KitName>
const TfrxClassInfo& TfrxKitDatabase<KitName>::staticClassInfo()
{
    using C = TfrxKitDatabase<KitName>;
    static const TfrxClassInfo& info = TfrxClassDeclaration<C, TfrxCustomDatabase>(KitName.text)
        .String("DatabaseName", &C::DatabaseName)
        .Boolean("LoginPrompt", &C::LoginPrompt, true)
        .Boolean("Connected", &C::Connected, false)
        .Register();
    return info;
}

template <TfrxKitClassName KitName>
const TfrxClassInfo& TfrxKitQuery<KitName>::staticClassInfo()
{
    using C = TfrxKitQuery<KitName>;
    static const TfrxClassInfo& info = TfrxClassDeclaration<C, TfrxCustomQuery>(KitName.text)
        .Reference("Database", &C::Database)
        .Register();
    return info;
}

template <TfrxKitClassName KitName>
const TfrxClassInfo& TfrxKitTable<KitName>::staticClassInfo()
{
    using C = TfrxKitTable<KitName>;
    static const TfrxClassInfo& info = TfrxClassDeclaration<C, TfrxCustomTable>(KitName.text)
        .Reference("Database", &C::Database)
        .Register();
    return info;
}

using TfrxFIBDatabase = TfrxKitDatabase<"TfrxFIBDatabase">;
LARKSPUR_REGISTER_CLASS(TfrxFIBDatabase);
using TfrxFIBQuery = TfrxKitQuery<"TfrxFIBQuery">;
LARKSPUR_REGISTER_CLASS(TfrxFIBQuery);
using TfrxFIBTable = TfrxKitTable<"TfrxFIBTable">;
LARKSPUR_REGISTER_CLASS(TfrxFIBTable);
using TfrxIBXDatabase = TfrxKitDatabase<"TfrxIBXDatabase">;
LARKSPUR_REGISTER_CLASS(TfrxIBXDatabase);
using TfrxIBXQuery = TfrxKitQuery<"TfrxIBXQuery">;
LARKSPUR_REGISTER_CLASS(TfrxIBXQuery);
using TfrxIBXTable = TfrxKitTable<"TfrxIBXTable">;
LARKSPUR_REGISTER_CLASS(TfrxIBXTable);
using TfrxZEOSDatabase = TfrxKitDatabase<"TfrxZEOSDatabase">;
LARKSPUR_REGISTER_CLASS(TfrxZEOSDatabase);
using TfrxZEOSQuery = TfrxKitQuery<"TfrxZEOSQuery">;
LARKSPUR_REGISTER_CLASS(TfrxZEOSQuery);
using TfrxZEOSTable = TfrxKitTable<"TfrxZEOSTable">;
LARKSPUR_REGISTER_CLASS(TfrxZEOSTable);
using TfrxUniDACDatabase = TfrxKitDatabase<"TfrxUniDACDatabase">;
LARKSPUR_REGISTER_CLASS(TfrxUniDACDatabase);
using TfrxUniDACQuery = TfrxKitQuery<"TfrxUniDACQuery">;
LARKSPUR_REGISTER_CLASS(TfrxUniDACQuery);
using TfrxUniDACTable = TfrxKitTable<"TfrxUniDACTable">;
LARKSPUR_REGISTER_CLASS(TfrxUniDACTable);
using TfrxDBXDatabase = TfrxKitDatabase<"TfrxDBXDatabase">;
LARKSPUR_REGISTER_CLASS(TfrxDBXDatabase);
using TfrxDBXQuery = TfrxKitQuery<"TfrxDBXQuery">;
LARKSPUR_REGISTER_CLASS(TfrxDBXQuery);
using TfrxDBXTable = TfrxKitTable<"TfrxDBXTable">;
LARKSPUR_REGISTER_CLASS(TfrxDBXTable);
using TfrxBDEDatabase = TfrxKitDatabase<"TfrxBDEDatabase">;
LARKSPUR_REGISTER_CLASS(TfrxBDEDatabase);
using TfrxBDEQuery = TfrxKitQuery<"TfrxBDEQuery">;
LARKSPUR_REGISTER_CLASS(TfrxBDEQuery);
using TfrxBDETable = TfrxKitTable<"TfrxBDETable">;
LARKSPUR_REGISTER_CLASS(TfrxBDETable);
using TfrxIBODatabase = TfrxKitDatabase<"TfrxIBODatabase">;
LARKSPUR_REGISTER_CLASS(TfrxIBODatabase);
using TfrxIBOQuery = TfrxKitQuery<"TfrxIBOQuery">;
LARKSPUR_REGISTER_CLASS(TfrxIBOQuery);
using TfrxIBOTable = TfrxKitTable<"TfrxIBOTable">;
LARKSPUR_REGISTER_CLASS(TfrxIBOTable);
using TfrxODACDatabase = TfrxKitDatabase<"TfrxODACDatabase">;
LARKSPUR_REGISTER_CLASS(TfrxODACDatabase);
using TfrxODACQuery = TfrxKitQuery<"TfrxODACQuery">;
LARKSPUR_REGISTER_CLASS(TfrxODACQuery);
using TfrxODACTable = TfrxKitTable<"TfrxODACTable">;
LARKSPUR_REGISTER_CLASS(TfrxODACTable);

void linkDatabaseKits() {}
