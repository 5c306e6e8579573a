#pragma once

#include "reportfile/dbdatasets.h"

#include <algorithm>
#include <cstddef>

// The connection, query and table components of the other database kits
// that report files name (FIBPlus, IBX, Zeos, UniDAC, dbExpress, BDE, IBO,
// ODAC). No connection is made here, so each reads as a generic database
// data set: its SQL, parameters, fields and user name are read, what is
// special to its kit is kept as it came.

template <std::size_t Size>
struct TfrxKitClassName
{
    constexpr TfrxKitClassName(const char (&name)[Size]) { std::copy_n(name, Size, text); }
    char text[Size];
};

template <TfrxKitClassName KitName>
class TfrxKitDatabase : public TfrxCustomDatabase
{
    LARKSPUR_PERSISTENT(TfrxKitDatabase)
};

// A query (Base TfrxCustomQuery) or table (Base TfrxCustomTable) of a kit.
template <TfrxKitClassName KitName, class Base>
class TfrxKitDataSet : public Base
{
    LARKSPUR_PERSISTENT(TfrxKitDataSet)
public:
    TfrxCustomDatabase* Database = nullptr;
};
