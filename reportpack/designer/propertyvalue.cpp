/*
 * Converts one published property between the object, the grid's QVariant form and the text a user
 * types, using only the property info's kind, accessors and enumeration names. propertyValue and
 * setPropertyValue move values in and out of the object; propertyText and parsePropertyText render
 * and parse the grid's text, with enumeration members as names, sets as bracketed name lists and
 * string-list line breaks shown as ¶. isEditableProperty checks, for each kind, whether the
 * accessor needed to write it is present.
 */
#include "reportpack/designer/propertyvalue.h"

#include "reportfile/classregistry.h"
#include "reportfile/component.h"
#include "reportfile/stringlist.h"

#include <QLocale>

namespace {

// Walks bits 0 to 62 of the mask; each set bit takes the enumeration name at its index when one
// exists, else its number. Example: mask 5 with names A, B, C gives [A, C]; mask 8 with those
// three names gives [3].
QString setText(const TfrxEnumInfo* members, qint64 mask)
{
    QStringList names;
    for (int bit = 0; bit < 63; ++bit) {
        if (!(mask & (qint64(1) << bit)))
            continue;
        names.append(members && bit < members->Names().size() ? members->Names().at(bit) : QString::number(bit));
    }
    return QLatin1Char('[') + names.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Tries the C-locale form first, then the user's locale, then the text with commas turned into
// points, so "2.5" and "2,5" both read as 2.5 whatever the locale; nullopt when none of the three
// fits.
std::optional<double> parseNumber(const QString& text)
{
    bool ok = false;
    const QString trimmed = text.trimmed();
    double value = trimmed.toDouble(&ok);
    if (!ok)
        value = QLocale().toDouble(trimmed, &ok);
    if (!ok)
        value = QString(trimmed).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

QVariant propertyValue(const TPersistent& object, const TfrxPropertyInfo& property)
{
    // Every ordinal kind comes back as qint64, whatever its Kind, before the switch looks at the
    // others.
    if (property.IsOrdinal())
        return QVariant::fromValue(property.GetOrdinal(object));
    switch (property.Kind) {
    case TfrxPropertyKind::Float:
        return property.GetFloat(object);
    case TfrxPropertyKind::String:
        return property.GetString(object);
    case TfrxPropertyKind::Variant:
        return property.GetVariant(object);
    case TfrxPropertyKind::StringList: {
        // String lists are read through ObjectToRead and given as their whole text; a missing
        // object, or one that is not a TfrxStrings, gives an empty string.
        const auto* list = dynamic_cast<const TfrxStrings*>(property.ObjectToRead(object));
        return list ? list->Text() : QString();
    }
    case TfrxPropertyKind::Reference: {
        // A reference gives the target's Name, empty when nothing is set or the target is not a
        // TComponent.
        const auto* target = dynamic_cast<const TComponent*>(property.GetObject(object));
        return target ? target->Name() : QString();
    }
    default:
        return QVariant();
    }
}

void setPropertyValue(TPersistent& object, const TfrxPropertyInfo& property, const QVariant& value, TfrxComponent* root)
{
    // Ordinals are written through SetOrdinal as a 64-bit integer; a property without that setter
    // is left unchanged.
    if (property.IsOrdinal()) {
        if (property.SetOrdinal)
            property.SetOrdinal(object, value.toLongLong());
        return;
    }
    switch (property.Kind) {
    case TfrxPropertyKind::Float:
        if (property.SetFloat)
            property.SetFloat(object, value.toDouble());
        break;
    case TfrxPropertyKind::String:
        if (property.SetString)
            property.SetString(object, value.toString());
        break;
    case TfrxPropertyKind::Variant:
        if (property.SetVariant)
            property.SetVariant(object, value);
        break;
    case TfrxPropertyKind::StringList:
        // String lists are changed in place through the object GetObject returns, not through a
        // setter, which is why isEditableProperty checks GetObject for this kind.
        if (auto* list = dynamic_cast<TfrxStrings*>(property.GetObject(object)))
            list->SetText(value.toString());
        break;
    case TfrxPropertyKind::Reference:
        if (property.SetObject) {
            const QString name = value.toString();
            // An empty name or no root clears the reference; otherwise whatever root->FindObject
            // returns for the name is stored.
            property.SetObject(object, name.isEmpty() || !root ? nullptr : root->FindObject(name));
        }
        break;
    default:
        break;
    }
}

QString propertyText(const TPersistent& object, const TfrxPropertyInfo& property)
{
    switch (property.Kind) {
    case TfrxPropertyKind::Enumeration: {
        // The ordinal indexes Enum's names; with no Enum or a value outside them the plain number
        // is shown, so 7 with three names shows "7".
        const qint64 value = property.GetOrdinal(object);
        if (property.Enum && value >= 0 && value < property.Enum->Names().size())
            return property.Enum->Names().at(static_cast<int>(value));
        return QString::number(value);
    }
    case TfrxPropertyKind::Set:
        return setText(property.Enum, property.GetOrdinal(object));
    case TfrxPropertyKind::Float:
        // Ten significant digits in 'g' form, so 0.1 shows as "0.1" and very large or small values
        // switch to exponent form.
        return QString::number(property.GetFloat(object), 'g', 10);
    case TfrxPropertyKind::Object: {
        // Nested objects show only their class name in parentheses, or nothing when the object is
        // absent.
        const TPersistent* nested = property.ObjectToRead(object);
        return nested ? QStringLiteral("(%1)").arg(QString::fromLatin1(nested->ClassName())) : QString();
    }
    case TfrxPropertyKind::Method:
        return QString();
    case TfrxPropertyKind::StringList:
        // CR LF breaks show as " ¶ " so a list fits one row; parsePropertyText turns them back.
        return propertyValue(object, property).toString().replace(QStringLiteral("\r\n"), QStringLiteral(" ¶ "));
    default:
        return propertyValue(object, property).toString();
    }
}

QVariant parsePropertyText(const TfrxPropertyInfo& property, const QString& text)
{
    switch (property.Kind) {
    case TfrxPropertyKind::Enumeration: {
        if (property.Enum) {
            // A member name is tried first and gives its index; otherwise the text must be a whole
            // number, and anything else is invalid.
            const int index = property.Enum->IndexOf(text.trimmed());
            if (index >= 0)
                return QVariant::fromValue(qint64(index));
        }
        bool ok = false;
        const qint64 value = text.trimmed().toLongLong(&ok);
        return ok ? QVariant::fromValue(value) : QVariant();
    }
    case TfrxPropertyKind::Set: {
        QString inner = text.trimmed();
        bool ok = false;
        // A bare number is the mask itself; otherwise brackets are optional and each
        // comma-separated name sets the bit at its index. Example: "[A, C]" with names A, B, C
        // gives 1|4 = 5, "[]" gives 0, and one unknown name makes the whole text invalid.
        const qint64 number = inner.toLongLong(&ok);
        if (ok)
            return QVariant::fromValue(number);
        if (inner.startsWith(QLatin1Char('[')) && inner.endsWith(QLatin1Char(']')))
            inner = inner.mid(1, inner.size() - 2);
        qint64 mask = 0;
        for (const QString& part : inner.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const int bit = property.Enum ? property.Enum->IndexOf(part.trimmed()) : -1;
            if (bit < 0)
                return QVariant();
            mask |= qint64(1) << bit;
        }
        return QVariant::fromValue(mask);
    }
    case TfrxPropertyKind::Integer:
    case TfrxPropertyKind::Int64:
    case TfrxPropertyKind::Char:
    case TfrxPropertyKind::WideChar: {
        bool ok = false;
        // Char kinds are typed as their code number, not as the character.
        const qint64 value = text.trimmed().toLongLong(&ok);
        return ok ? QVariant::fromValue(value) : QVariant();
    }
    case TfrxPropertyKind::Float: {
        const std::optional<double> value = parseNumber(text);
        return value ? QVariant(*value) : QVariant();
    }
    case TfrxPropertyKind::StringList:
        // Reverses propertyText's ¶ marker back to CR LF.
        return QString(text).replace(QStringLiteral(" ¶ "), QStringLiteral("\r\n"));
    case TfrxPropertyKind::Object:
    case TfrxPropertyKind::Method:
        return QVariant();
    default:
        // Strings, variants and references take the text as typed.
        return text;
    }
}

bool isEditableProperty(const TfrxPropertyInfo& property)
{
    // For each kind it checks the accessor that setPropertyValue calls for that kind; nested
    // objects and events are never set from the grid.
    switch (property.Kind) {
    case TfrxPropertyKind::Object:
    case TfrxPropertyKind::Method:
        return false;
    case TfrxPropertyKind::StringList:
        return static_cast<bool>(property.GetObject);
    case TfrxPropertyKind::Float:
        return static_cast<bool>(property.SetFloat);
    case TfrxPropertyKind::String:
        return static_cast<bool>(property.SetString);
    case TfrxPropertyKind::Variant:
        return static_cast<bool>(property.SetVariant);
    case TfrxPropertyKind::Reference:
        return static_cast<bool>(property.SetObject);
    default:
        return static_cast<bool>(property.SetOrdinal);
    }
}
