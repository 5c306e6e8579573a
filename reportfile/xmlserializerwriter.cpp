/*
 * Turns report objects into XML attribute text and XML items. appendObjectXML builds the
 * attributes of one object in order: published properties that differ from an ancestor or default
 * (nested objects recurse with a dotted prefix), the object text, kept attributes, and a hex
 * PropData blob that WritingFiler collects from DefineProperties. writeItem wraps that text in an
 * element per component and recurses into children, putting kept elements back at their recorded
 * positions. WriteRootComponent fixes m_owner on first use, and referenceName depends on m_owner
 * to decide how far to qualify reference names. WriteComponent writes a single self-closing
 * element straight to the stream.
 */
#include "reportfile/xmlserializer.h"

#include "reportfile/classregistry.h"
#include "reportfile/collection.h"
#include "reportfile/component.h"
#include "reportfile/filer.h"
#include "reportfile/propertystream.h"
#include "reportfile/stringlist.h"
#include "reportfile/utf8.h"
#include "reportfile/valuetext.h"
#include "reportfile/xmldocument.h"
#include "reportfile/xmlitem.h"
#include "reportfile/xmlserializer_p.h"
#include "reportfile/xmltext.h"

#include <QIODevice>
#include <QVarLengthArray>

#include <zlib.h>

#include <cmath>
#include <optional>

namespace {

// Removes one trailing CRLF only; a lone LF or CR stays, so "a\r\nb\r\n" becomes "a\r\nb".
QString withoutTrailingLineBreak(QString text)
{
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    return text;
}

QString variantText(const QVariant& v)
{
    // Booleans become True or False, both floating types go through frxFloatToStr, a null variant
    // gives an empty string, and anything else uses QVariant::toString.
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return frxFloatToStr(v.toDouble());
    default:
        return v.isNull() ? QString() : v.toString();
    }
}

QString ordinalText(const TfrxPropertyInfo& property, qint64 value)
{
    // Enumerations with a names table write the name when the value is in range, so 2 with names
    // {a, b, c} gives "c"; sets, out-of-range values and other ordinals give the decimal number,
    // so 5 gives "5".
    if (property.Kind == TfrxPropertyKind::Enumeration && property.Enum && value >= 0
        && value < property.Enum->Names().size())
        return property.Enum->Names()[static_cast<qsizetype>(value)];
    return QString::number(value);
}

quint32 crc(const QByteArray& data)
{
    // zlib CRC-32 seeded with 0; propData compares two of these instead of the byte arrays
    // themselves.
    return static_cast<quint32>(::crc32(0L, reinterpret_cast<const Bytef*>(data.constData()), static_cast<uInt>(data.size())));
}

// Clears IsWriting on the way out, also when writing fails.
class WritingMarks
{
public:
    // Only TfrxComponent objects are counted; appendObjectXML calls this at most twice (object and
    // ancestor), which is what the two-slot array relies on.
    void mark(TPersistent* object)
    {
        if (auto* component = castByClass<TfrxComponent>(object)) {
            component->SetIsWriting(true);
            m_marked[m_count++] = component;
        }
    }
    // Resets the flag on each component marked, in the order marked.
    ~WritingMarks()
    {
        for (int i = 0; i < m_count; ++i)
            m_marked[i]->SetIsWriting(false);
    }

private:
    TfrxComponent* m_marked[2] = {};
    int m_count = 0;
};

} // namespace

// Filer passed to DefineProperties while writing: read callbacks are ignored, and each defined
// property is written as its name followed by the value from the write callback.
class TfrxXMLSerializer::WritingFiler : public TfrxFiler
{
public:
    WritingFiler(TfrxXMLSerializer* serializer, TfrxPropertyWriter* writer, const TPersistent* ancestor)
        : m_serializer(serializer), m_writer(writer), m_ancestor(ancestor)
    {
    }
    const TPersistent* Ancestor() const override { return m_ancestor; }
    TfrxComponent* Root() const override { return m_serializer->m_owner; }
    void DefineProperty(const QString& Name, const std::function<void(TfrxPropertyReader&)>&,
        const std::function<void(TfrxPropertyWriter&)>& Write, bool HasData) override
    {
        // Without data or a write callback not even the name is written, so the stream holds only
        // properties that have values.
        if (!HasData || !Write)
            return;
        m_writer->WriteName(Name);
        Write(*m_writer);
    }
    void DefineBinaryProperty(const QString& Name, const std::function<void(const QByteArray&)>&,
        const std::function<QByteArray()>& Write, bool HasData) override
    {
        if (!HasData || !Write)
            return;
        m_writer->WriteName(Name);
        m_writer->WriteBinary(Write());
    }
    void DefineCollection(const QString& Name, TfrxCollection* Collection, bool HasData) override
    {
        if (!HasData || !Collection)
            return;
        m_writer->WriteName(Name);
        // A collection becomes a list with one inner list per item, each holding that item's
        // attribute string from ObjToXML.
        m_writer->WriteListBegin();
        for (int i = 0; i < Collection->Count(); ++i) {
            m_writer->WriteListBegin();
            m_writer->WriteString(m_serializer->ObjToXML(Collection->Items(i)));
            m_writer->WriteListEnd();
        }
        m_writer->WriteListEnd();
    }

private:
    TfrxXMLSerializer* m_serializer;
    TfrxPropertyWriter* m_writer;
    const TPersistent* m_ancestor;
};

// Unqualified name when the target has no owner, or its owner is m_owner, m_owner's report or
// m_owner's owner; a frame-owned target gets the frame's owner prefixed when present, giving
// Outer.Frame.Name; any other owner gives Owner.Name. Non-components give an empty string.
QString TfrxXMLSerializer::referenceName(const TPersistent* object) const
{
    const auto* component = dynamic_cast<const TComponent*>(object);
    if (!component)
        return QString();
    const TComponent* owner = component->Owner();
    const TComponent* report = m_owner ? m_owner->Report() : nullptr;
    if (!owner || owner == m_owner || owner == report || (m_owner && owner == m_owner->Owner()))
        return component->Name();
    if (owner->IsFrame()) {
        if (owner->Owner())
            return owner->Owner()->Name() + QLatin1Char('.') + owner->Name() + QLatin1Char('.') + component->Name();
        return owner->Name() + QLatin1Char('.') + component->Name();
    }
    return owner->Name() + QLatin1Char('.') + component->Name();
}

void TfrxXMLSerializer::writeProperties(TPersistent* obj, QStringView add, TPersistent* ancestor, QString& out)
{
    const TfrxClassInfo& info = obj->classInfo();
    // The locale is asked once per object, not once per number.
    std::optional<QChar> decimalSeparator;
    // Writes a space, the prefix, the name and the quoted text; the text is appended unescaped, so
    // callers pass it through frxStrToXML first, except kept values, which are written as stored.
    const auto append = [&](const QString& name, const QString& text) {
        out += QLatin1Char(' ');
        out += add;
        out += name;
        out += QLatin1String("=\"");
        out += text;
        out += QLatin1Char('"');
    };
    for (const TfrxPropertyInfo* property : info.Properties()) {
        // Method properties and properties whose IsStored is false are never written.
        if (property->Kind == TfrxPropertyKind::Method || !property->IsStored(*obj))
            continue;
        const TfrxPropertyInfo* ancestorProperty =
            ancestor ? ancestor->classInfo().FindProperty(property->Name) : nullptr;
        // An ancestor property of another kind is ignored, and the no-ancestor default rules apply
        // instead.
        if (ancestorProperty && ancestorProperty->Kind != property->Kind)
            ancestorProperty = nullptr;
        const bool withAncestor = ancestorProperty != nullptr;
        switch (property->Kind) {
        case TfrxPropertyKind::Integer:
        case TfrxPropertyKind::Char:
        case TfrxPropertyKind::WideChar:
        case TfrxPropertyKind::Int64:
        case TfrxPropertyKind::Set:
        case TfrxPropertyKind::Enumeration: {
            const qint64 value = property->GetOrdinal(*obj);
            // Without an ancestor an ordinal counts as default only if a declared default exists
            // and matches, so one with no declared default is always written.
            const bool isDefault = withAncestor ? ancestorProperty->GetOrdinal(*ancestor) == value
                                                : property->Default && *property->Default == value;
            if (!isDefault || m_serializeDefaultValues)
                append(property->Name, ordinalText(*property, value));
            break;
        }
        case TfrxPropertyKind::Float: {
            const double value = property->GetFloat(*obj);
            // Without an ancestor a float is never default and is always written; with one, a
            // difference under 0.000001 counts as equal.
            const bool isDefault = withAncestor && std::fabs(ancestorProperty->GetFloat(*ancestor) - value) < 0.000001;
            if (!isDefault || m_serializeDefaultValues) {
                if (!decimalSeparator)
                    decimalSeparator = frxDecimalSeparator();
                append(property->Name, frxFloatToStr(value, *decimalSeparator));
            }
            break;
        }
        case TfrxPropertyKind::String: {
            const QString value = property->GetString(*obj);
            // Without an ancestor only the empty string counts as default.
            const bool isDefault = withAncestor ? ancestorProperty->GetString(*ancestor) == value : value.isEmpty();
            if (!isDefault || m_serializeDefaultValues)
                append(property->Name, frxStrToXML(value));
            break;
        }
        case TfrxPropertyKind::Variant: {
            const QVariant value = property->GetVariant(*obj);
            // Without an ancestor a variant is always written.
            const bool isDefault = withAncestor && ancestorProperty->GetVariant(*ancestor) == value;
            if (!isDefault || m_serializeDefaultValues)
                append(property->Name, frxStrToXML(variantText(value)));
            break;
        }
        case TfrxPropertyKind::Reference: {
            const TPersistent* target = property->ObjectToRead(*obj);
            const QString name = target ? referenceName(target) : QString();
            // With an ancestor: both unset means nothing is written even when defaults are
            // serialized; names equal ignoring case are skipped unless defaults are serialized;
            // clearing a reference the ancestor sets writes "nil".
            if (withAncestor) {
                const TPersistent* ancestorTarget = ancestorProperty->ObjectToRead(*ancestor);
                const QString ancestorName = ancestorTarget ? referenceName(ancestorTarget) : QString();
                if (!target && !ancestorTarget)
                    break;
                if (target && ancestorTarget && name.compare(ancestorName, Qt::CaseInsensitive) == 0
                    && !m_serializeDefaultValues)
                    break;
                append(property->Name, target ? name : QStringLiteral("nil"));
            } else if (target) {
                append(property->Name, name);
            } else if (const auto* keeper = keptAttributesOf(obj)) {
                if (const TfrxKeptAttribute* kept = keeper->KeptReference(property->Name))
                    append(property->Name, kept->value);
            }
            break;
        }
        case TfrxPropertyKind::StringList: {
            const auto* list = dynamic_cast<const TfrxStrings*>(property->ObjectToRead(*obj));
            if (!list)
                break;
            // Written as Name.Text; both sides drop the trailing CRLF before comparing, so a final
            // line break alone never makes the list differ from the ancestor.
            const QString text = withoutTrailingLineBreak(list->Text());
            if (withAncestor && !m_serializeDefaultValues) {
                const auto* ancestorList = dynamic_cast<const TfrxStrings*>(ancestorProperty->ObjectToRead(*ancestor));
                if (ancestorList && withoutTrailingLineBreak(ancestorList->Text()) == text)
                    break;
            }
            append(property->Name + QLatin1String(".Text"), frxStrToXML(text));
            break;
        }
        case TfrxPropertyKind::Object: {
            const TPersistent* nested = property->ObjectToRead(*obj);
            // Wide string lists are skipped here.
            if (!nested || nested->InheritsFrom<TfrxWideStrings>())
                break;
            const TPersistent* ancestorNested = withAncestor ? ancestorProperty->ObjectToRead(*ancestor) : nullptr;
            // The prefix of the nested names, on the stack: every object has a few nested ones.
            QVarLengthArray<QChar, 96> prefix;
            // The prefix is add, then the property name, then a dot; with add "A." and property
            // "Font", nested attributes come out as "A.Font.Size" and so on.
            prefix.append(add.data(), add.size());
            prefix.append(property->Name.constData(), property->Name.size());
            prefix.append(QLatin1Char('.'));
            // Writing only reads (DefineProperties serves readers as well, so
            // it takes the object as changeable).
            appendObjectXML(const_cast<TPersistent*>(nested), QStringView(prefix.constData(), prefix.size()),
                const_cast<TPersistent*>(ancestorNested), out);
            break;
        }
        case TfrxPropertyKind::Method:
            break;
        }
    }
}

// Returns the DefineProperties stream as uppercase hex, or an empty string when nothing was
// written or the ancestor produces a stream with the same CRC.
QString TfrxXMLSerializer::propData(TPersistent* obj, TPersistent* ancestor)
{
    TfrxPropertyWriter writer;
    WritingFiler filer(this, &writer, ancestor);
    obj->DefineProperties(filer);
    if (writer.Data().isEmpty())
        return QString();
    if (ancestor) {
        TfrxPropertyWriter ancestorWriter;
        WritingFiler ancestorFiler(this, &ancestorWriter, nullptr);
        ancestor->DefineProperties(ancestorFiler);
        // Equality is judged by CRC-32 alone; the ancestor filer has no ancestor of its own.
        if (crc(ancestorWriter.Data()) == crc(writer.Data()))
            return QString();
    }
    return QString::fromLatin1(writer.Data().toHex().toUpper());
}

QString TfrxXMLSerializer::ObjToXML(TPersistent* Obj, const QString& Add, TPersistent* Ancestor)
{
    QString out;
    appendObjectXML(Obj, QStringView(Add), Ancestor, out);
    return out;
}

void TfrxXMLSerializer::appendObjectXML(TPersistent* Obj, QStringView Add, TPersistent* Ancestor, QString& out)
{
    // A null object adds nothing.
    if (!Obj)
        return;
    WritingMarks marks;
    if (auto* component = castByClass<TfrxComponent>(Obj)) {
        marks.mark(component);
        // With no ancestor given, the callback is asked for one by the component's name.
        if (!Ancestor && m_onGetAncestor)
            Ancestor = m_onGetAncestor(component->Name());
        // The ancestor is marked only when it is a different object, so one component never takes
        // both slots.
        if (Ancestor && Ancestor != Obj)
            marks.mark(Ancestor);
    }
    writeProperties(Obj, Add, Ancestor, out);

    const TfrxClassInfo& info = Obj->classInfo();
    // Compared before the trailing CRLF is dropped; the attribute is left out only when the
    // ancestor is also a text object with identical text.
    if (info.IsTextObject()) {
        const QString text = info.ObjectText(*Obj);
        const bool sameAsAncestor = Ancestor && Ancestor->classInfo().IsTextObject()
            && Ancestor->classInfo().ObjectText(*Ancestor) == text;
        if (!sameAsAncestor) {
            out += QLatin1Char(' ');
            out += Add;
            out += QLatin1String("Text=\"");
            out += frxStrToXML(withoutTrailingLineBreak(text));
            out += QLatin1Char('"');
        }
    }
    if (auto* keeper = keptAttributesOf(Obj)) {
        for (const TfrxKeptAttribute& kept : keeper->KeptAttributes()) {
            // Reference attributes are skipped here because writeProperties emits them through
            // KeptReference.
            if (kept.reference)
                continue;
            out += QLatin1Char(' ');
            out += Add;
            out += kept.name;
            out += QLatin1String("=\"");
            out += kept.value;
            out += QLatin1Char('"');
        }
    }
    // Written last, after every other attribute of the object.
    const QString data = propData(Obj, Ancestor);
    if (!data.isEmpty()) {
        out += QLatin1Char(' ');
        out += Add;
        out += QLatin1String("PropData=\"");
        out += data;
        out += QLatin1Char('"');
    }
}

void TfrxXMLSerializer::writeItem(TfrxComponent* obj, TfrxXMLItem* item, bool saveChildren, bool streaming, bool isRoot)
{
    // Ancestor components are named "inherited" unless streaming; the root gets no Name attribute.
    item->SetName(obj->IsAncestor() && !streaming ? QStringLiteral("inherited") : obj->classInfo().ClassName());
    QString text;
    text.reserve(256);
    if (!isRoot) {
        text += QLatin1String("Name=\"");
        text += obj->Name();
        text += QLatin1Char('"');
    }
    appendObjectXML(obj, QStringView(), nullptr, text);
    item->SetText(std::move(text));
    if (!saveChildren)
        return;
    // Elements kept unread go back where they stood among the children.
    const std::vector<TfrxKeptElement>& kept = obj->KeptElements();
    std::size_t next = 0;
    int position = 0;
    for (const auto& child : obj->Objects()) {
        // A kept element with position p goes before child p, and positions past the last child go
        // at the end: kept positions {0, 2} with children A, B give kept0, A, B, kept2. This
        // relies on KeptElements being sorted by position.
        for (; next < kept.size() && kept[next].position <= position; ++next)
            writeKeptElement(kept[next], *item->Add());
        writeItem(child.get(), item->Add(), saveChildren, streaming, false);
        ++position;
    }
    for (; next < kept.size(); ++next)
        writeKeptElement(kept[next], *item->Add());
}

void TfrxXMLSerializer::writeKeptElement(const TfrxKeptElement& kept, TfrxXMLItem& item)
{
    // Without a collection the element is copied as read; with one it is rebuilt from the
    // collection's current items, each as an "item" element holding its trimmed attribute string.
    if (!kept.collection) {
        copyXMLItem(*kept.element, item);
        return;
    }
    item.SetName(kept.element->Name());
    for (int i = 0; i < kept.collection->Count(); ++i) {
        TfrxXMLItem* entry = item.Add();
        entry->SetName(QStringLiteral("item"));
        entry->SetText(ObjToXML(kept.collection->Items(i)).trimmed());
    }
}

void TfrxXMLSerializer::WriteRootComponent(TfrxComponent* Root, bool SaveChildren, TfrxXMLItem* XMLItem, bool Streaming)
{
    // The first root written becomes m_owner, and a later call keeps it.
    if (!m_owner)
        m_owner = Root;
    // With a target item the XML goes into it and nothing is written to the stream; otherwise an
    // auto-indented document is built and saved to m_stream.
    if (XMLItem) {
        writeItem(Root, XMLItem, SaveChildren, Streaming, true);
        return;
    }
    TfrxXMLDocument document;
    document.SetAutoIndent(true);
    writeItem(Root, document.Root(), SaveChildren, Streaming, true);
    document.SaveToStream(m_stream);
}

QString TfrxXMLSerializer::WriteComponentStr(TPersistent* Obj)
{
    // ObjToXML output starts with a space, so the class name is directly followed by the
    // attributes.
    return Obj->classInfo().ClassName() + ObjToXML(Obj);
}

void TfrxXMLSerializer::WriteComponent(TPersistent* Obj)
{
    // Encoded as UTF-8 and closed with "/>", so the element carries no children.
    QByteArray bytes("<");
    appendUtf8(bytes, WriteComponentStr(Obj));
    bytes += "/>";
    m_stream->write(bytes);
}

