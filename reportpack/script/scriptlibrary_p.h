#pragma once

// Not API: the parts of the script library that the function table of
// expressions cannot hold: constants, functions that change their
// arguments, and the calls a script may not make.

#include "reportpack/script/scriptcode_p.h"

#include <QString>
#include <QStringView>
#include <QVariant>

#include <vector>

class ExpressionEvaluatorPrivate;

// A named constant of the library (clRed, fsBold, crLf).
struct ScriptConstant {
    QStringView name; // lower case
    QVariant value;
};
// The constant spelled name (any case), or none.
const ScriptConstant* findScriptConstant(const QString& name);

// A function some of whose arguments are variables it changes (Inc, Delete).
struct ScriptPlaceFunction {
    QStringView name; // lower case
    std::vector<int> places; // indexes of the arguments that are variables
    QVariant (*handler)(ExpressionEvaluatorPrivate& machine, ScriptFrame& frame, const ScriptCodes& arguments,
                        const ScriptNode* node);
};
const ScriptPlaceFunction* findScriptPlaceFunction(const QString& name);

// Names of functions, classes and methods that reach files, programs, the
// network, the registry, the clipboard or the environment.
bool isRefusedName(const QString& name);
// The message that ends a script that calls name.
QString refusedCallMessage(const QString& name);
