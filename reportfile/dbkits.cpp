/*
 * Defines the class information for the kit templates declared in the header and registers a
 * database, a query and a table class for each of eight kits. Each data set class adds only the
 * Database link to what its base query or table class declares, so a kit's data set loads like a
 * generic one. Each class info and the chain of declarations that builds it are function-local
 * statics, so they are built once, on the first call.
 */
#include "reportfile/dbkits.h"

#include "reportfile/classregistry.h"
#include "reportfile/fileonlyclasses_p.h"

template <TfrxKitClassName KitName>
const TfrxClassInfo& TfrxKitDatabase<KitName>::staticClassInfo()
{
    using C = TfrxKitDatabase<KitName>;
    // Each distinct literal is a distinct template instantiation, so each kit gets its own static
    // info. KitName.text holds the literal with its terminating null: for "TfrxFIBDatabase" Size
    // is 16, and the 15 letters plus the null are copied.
    static const TfrxClassInfo& info = TfrxClassDeclaration<C, TfrxCustomDatabase>(KitName.text)
        .String("DatabaseName", &C::DatabaseName)
        .Boolean("LoginPrompt", &C::LoginPrompt, true)
        .Boolean("Connected", &C::Connected, false)
        .Register();
    return info;
}

template <TfrxKitClassName KitName, class Base>
const TfrxClassInfo& TfrxKitDataSet<KitName, Base>::staticClassInfo()
{
    using C = TfrxKitDataSet<KitName, Base>;
    // Base supplies the query or table properties. Only the Database reference is added, and it is
    // typed as the generic TfrxCustomDatabase, so it can hold a link to any kit's database class.
    static const TfrxClassInfo& info = TfrxClassDeclaration<C, Base>(KitName.text)
        .Reference("Database", &C::Database)
        .Register();
    return info;
}

using TfrxFIBDatabase = TfrxKitDatabase<"TfrxFIBDatabase">;
// The alias is only a C++ name. The class name that a report file uses is the string literal,
// which in each line here is spelled the same as its alias.
LARKSPUR_REGISTER_CLASS(TfrxFIBDatabase);
using TfrxFIBQuery = TfrxKitDataSet<"TfrxFIBQuery", TfrxCustomQuery>;
LARKSPUR_REGISTER_CLASS(TfrxFIBQuery);
using TfrxFIBTable = TfrxKitDataSet<"TfrxFIBTable", TfrxCustomTable>;
LARKSPUR_REGISTER_CLASS(TfrxFIBTable);
using TfrxIBXDatabase = TfrxKitDatabase<"TfrxIBXDatabase">;
LARKSPUR_REGISTER_CLASS(TfrxIBXDatabase);
using TfrxIBXQuery = TfrxKitDataSet<"TfrxIBXQuery", TfrxCustomQuery>;
LARKSPUR_REGISTER_CLASS(TfrxIBXQuery);
using TfrxIBXTable = TfrxKitDataSet<"TfrxIBXTable", TfrxCustomTable>;
LARKSPUR_REGISTER_CLASS(TfrxIBXTable);
using TfrxZEOSDatabase = TfrxKitDatabase<"TfrxZEOSDatabase">;
LARKSPUR_REGISTER_CLASS(TfrxZEOSDatabase);
using TfrxZEOSQuery = TfrxKitDataSet<"TfrxZEOSQuery", TfrxCustomQuery>;
LARKSPUR_REGISTER_CLASS(TfrxZEOSQuery);
using TfrxZEOSTable = TfrxKitDataSet<"TfrxZEOSTable", TfrxCustomTable>;
LARKSPUR_REGISTER_CLASS(TfrxZEOSTable);
using TfrxUniDACDatabase = TfrxKitDatabase<"TfrxUniDACDatabase">;
LARKSPUR_REGISTER_CLASS(TfrxUniDACDatabase);
using TfrxUniDACQuery = TfrxKitDataSet<"TfrxUniDACQuery", TfrxCustomQuery>;
LARKSPUR_REGISTER_CLASS(TfrxUniDACQuery);
using TfrxUniDACTable = TfrxKitDataSet<"TfrxUniDACTable", TfrxCustomTable>;
LARKSPUR_REGISTER_CLASS(TfrxUniDACTable);
using TfrxDBXDatabase = TfrxKitDatabase<"TfrxDBXDatabase">;
LARKSPUR_REGISTER_CLASS(TfrxDBXDatabase);
using TfrxDBXQuery = TfrxKitDataSet<"TfrxDBXQuery", TfrxCustomQuery>;
LARKSPUR_REGISTER_CLASS(TfrxDBXQuery);
using TfrxDBXTable = TfrxKitDataSet<"TfrxDBXTable", TfrxCustomTable>;
LARKSPUR_REGISTER_CLASS(TfrxDBXTable);
using TfrxBDEDatabase = TfrxKitDatabase<"TfrxBDEDatabase">;
LARKSPUR_REGISTER_CLASS(TfrxBDEDatabase);
using TfrxBDEQuery = TfrxKitDataSet<"TfrxBDEQuery", TfrxCustomQuery>;
LARKSPUR_REGISTER_CLASS(TfrxBDEQuery);
using TfrxBDETable = TfrxKitDataSet<"TfrxBDETable", TfrxCustomTable>;
LARKSPUR_REGISTER_CLASS(TfrxBDETable);
using TfrxIBODatabase = TfrxKitDatabase<"TfrxIBODatabase">;
LARKSPUR_REGISTER_CLASS(TfrxIBODatabase);
using TfrxIBOQuery = TfrxKitDataSet<"TfrxIBOQuery", TfrxCustomQuery>;
LARKSPUR_REGISTER_CLASS(TfrxIBOQuery);
using TfrxIBOTable = TfrxKitDataSet<"TfrxIBOTable", TfrxCustomTable>;
LARKSPUR_REGISTER_CLASS(TfrxIBOTable);
using TfrxODACDatabase = TfrxKitDatabase<"TfrxODACDatabase">;
LARKSPUR_REGISTER_CLASS(TfrxODACDatabase);
using TfrxODACQuery = TfrxKitDataSet<"TfrxODACQuery", TfrxCustomQuery>;
LARKSPUR_REGISTER_CLASS(TfrxODACQuery);
using TfrxODACTable = TfrxKitDataSet<"TfrxODACTable", TfrxCustomTable>;
LARKSPUR_REGISTER_CLASS(TfrxODACTable);

// Does nothing. A call to it from elsewhere makes a static link keep this object file, and with it
// the registrations above.
void linkDatabaseKits() {}
