#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class TPersistent;
class TfrxComponent;
class TfrxPropertyInfo;

// Reading and setting one published property through the registry, the
// same for every class: the property grid and the undo commands use these.

// The value as the grid holds it: ordinals as qint64, floats as double,
// strings, variants, string lists as their text, references as the name of
// the object referred to. Nested objects give an invalid value.
QVariant propertyValue(const TPersistent& object, const TfrxPropertyInfo& property);
// Sets a value of propertyValue's form; references are looked up by name
// in root. Values that do not fit the kind are ignored.
void setPropertyValue(TPersistent& object, const TfrxPropertyInfo& property, const QVariant& value,
    TfrxComponent* root);
// The value as the grid shows it: enumeration members by name, sets as
// [member, ...], nested objects as (class name).
QString propertyText(const TPersistent& object, const TfrxPropertyInfo& property);
// The value typed as text turned into propertyValue's form; invalid when the
// text does not fit the kind (an unknown member, not a number).
QVariant parsePropertyText(const TfrxPropertyInfo& property, const QString& text);
// Whether the grid can set the property at all.
bool isEditableProperty(const TfrxPropertyInfo& property);
