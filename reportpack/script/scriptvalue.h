#pragma once

#include <QMetaType>
#include <QVariant>
#include <QVariantList>

// Values a script handles beyond Delphi's plain variants. They travel inside
// QVariant like every other value, so that the evaluator's conversions and
// the host see one kind of value.

// An object of the report that a script reaches (a text object, a band, the
// report, the engine, a data set): a handle that only the host that made it
// interprets. The interpreter never looks inside.
struct ScriptObject {
    void* object = nullptr;
    // Host-defined: what object points to.
    int kind = 0;
    // Host-defined: the object that handed this one out (a text object for
    // its font), or none.
    void* owner = nullptr;

    bool operator==(const ScriptObject& other) const
    {
        return object == other.object && kind == other.kind;
    }
};
Q_DECLARE_METATYPE(ScriptObject)

// An array of a script: Pascal "array[1..5] of Integer", a dynamic array, a
// JScript array literal. Elements are indexed from low.
struct ScriptArray {
    qint64 low = 0;
    QVariantList items;

    bool operator==(const ScriptArray& other) const { return low == other.low && items == other.items; }
};
Q_DECLARE_METATYPE(ScriptArray)

// The exception object of a handler ("on E: Exception do", "catch (e)").
struct ScriptExceptionValue {
    QString className;
    QString message;

    bool operator==(const ScriptExceptionValue& other) const
    {
        return className == other.className && message == other.message;
    }
};
Q_DECLARE_METATYPE(ScriptExceptionValue)

inline bool isScriptObject(const QVariant& value)
{
    return value.typeId() == qMetaTypeId<ScriptObject>();
}
inline bool isScriptArray(const QVariant& value)
{
    return value.typeId() == qMetaTypeId<ScriptArray>();
}
