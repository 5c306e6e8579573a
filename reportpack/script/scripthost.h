#pragma once

#include "reportpack/script/scriptvalue.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

// What a script reaches beyond its own declarations and the pure functions
// of the library: the objects of the report being prepared. The report
// engine implements it; a script without a host reaches nothing else. Every
// call may throw ExpressionError with the message the script reports (a
// property the object does not have, a value it does not take).
class ScriptHost
{
public:
    virtual ~ScriptHost() = default;

    // The value of a name the script itself does not declare: a component of
    // the report (Memo1, MasterData1, Page1), Report, Engine, a data set by
    // its user name, a member of an enumeration (haCenter, fsBold). None for
    // an unknown name.
    virtual std::optional<QVariant> global(const QString& name) = 0;
    // Whether the value of global(name) stays the same for the whole run, so
    // that a script may keep it (objects do; a value read from the engine
    // does not).
    virtual bool isLasting(const QString& name) const { Q_UNUSED(name); return true; }
    // Whether object has a property or method name (for names inside with).
    virtual bool hasMember(const ScriptObject& object, const QString& name) = 0;
    // Object.name: a property, or a method called without arguments
    // (DataSet.Next, DataSet.Eof).
    virtual QVariant member(const ScriptObject& object, const QString& name) = 0;
    virtual void setMember(const ScriptObject& object, const QString& name, const QVariant& value) = 0;
    // Object.name(arguments).
    virtual QVariant callMethod(const ScriptObject& object, const QString& name, const QVariantList& arguments) = 0;
    // Object[indexes] (Report.Variables['x'], Memo1.Lines[0]).
    virtual QVariant item(const ScriptObject& object, const QVariantList& indexes) = 0;
    virtual void setItem(const ScriptObject& object, const QVariantList& indexes, const QVariant& value) = 0;
    // A function the host offers to scripts by name (none by default).
    virtual std::optional<QVariant> callFunction(const QString& name, const QVariantList& arguments)
    {
        Q_UNUSED(name);
        Q_UNUSED(arguments);
        return std::nullopt;
    }
    // ShowMessage: shown in a window run, ignored otherwise.
    virtual void showMessage(const QString& text) { Q_UNUSED(text); }
};
