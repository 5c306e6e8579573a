#include "reportfile/xmlserializer.h"

#include "reportfile/ansicodepage.h"
#include "reportfile/charactersearch.h"
#include "reportfile/classregistry.h"
#include "reportfile/collection.h"
#include "reportfile/component.h"
#include "reportfile/filer.h"
#include "reportfile/globalcomponents.h"
#include "reportfile/propertystream.h"
#include "reportfile/reportfileerrors.h"
#include "reportfile/unitcopy.h"
#include "reportfile/stringlist.h"
#include "reportfile/utf8.h"
#include "reportfile/valuetext.h"
#include "reportfile/xmlelementindex.h"
#include "reportfile/xmldocument.h"
#include "reportfile/xmlitem.h"
#include "reportfile/xmlreader.h"
#include "reportfile/xmltext.h"

#include <QIODevice>
#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QVarLengthArray>

#include <zlib.h>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>

namespace {

const QString kClassNotFound = QStringLiteral("Не удалось найти класс");

QString withoutTrailingLineBreak(QString text)
{
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    return text;
}

QString variantText(const QVariant& v)
{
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
    if (property.Kind == TfrxPropertyKind::Enumeration && property.Enum && value >= 0
        && value < property.Enum->Names().size())
        return property.Enum->Names()[static_cast<qsizetype>(value)];
    return QString::number(value);
}

quint32 crc(const QByteArray& data)
{
    return static_cast<quint32>(::crc32(0L, reinterpret_cast<const Bytef*>(data.constData()), static_cast<uInt>(data.size())));
}

// dynamic_cast<T*> with its answer kept per registered class: a load asks it
// of every element and attribute, and across the library's boundary each
// cast compares type names. Objects of one registry class are all of one
// family of C++ classes, so the answer of the first object holds for all.
template <class T>
T* castByClass(TPersistent* object)
{
    struct Entry
    {
        const TfrxClassInfo* info = nullptr;
        bool is = false;
    };
    thread_local Entry cache[64];
    if (!object)
        return nullptr;
    const TfrxClassInfo* info = &object->classInfo();
    Entry& entry = cache[(reinterpret_cast<std::uintptr_t>(info) >> 4) & 63];
    if (entry.info != info) [[unlikely]]
        entry = Entry{info, dynamic_cast<T*>(object) != nullptr};
    return entry.is ? static_cast<T*>(object) : nullptr;
}

std::size_t elementCount(const TfrxXMLItem* item)
{
    std::size_t count = 1;
    for (int i = 0; i < item->Count(); ++i)
        count += elementCount(item->Items(i));
    return count;
}

// The unescaped text of an attribute value; most values hold no reference
// and are copied once.
QString xmlValueText(QStringView value)
{
    if (findCharacter(value, u'&') >= 0)
        return frxXMLToStr(value);
    QString text(value.size(), Qt::Uninitialized);
    copyUnits(reinterpret_cast<char16_t*>(text.data()), value.utf16(), value.size());
    return text;
}

constexpr std::size_t kPropertyCacheSize = 256;

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// Clears IsWriting on the way out, also when writing fails.
class WritingMarks
{
public:
    void mark(TPersistent* object)
    {
        if (auto* component = castByClass<TfrxComponent>(object)) {
            component->SetIsWriting(true);
            m_marked[m_count++] = component;
        }
    }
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

class TfrxXMLSerializer::ReadingFiler : public TfrxFiler
{
public:
    explicit ReadingFiler(TfrxXMLSerializer* serializer) : m_serializer(serializer) {}
    const TPersistent* Ancestor() const override { return nullptr; }
    TfrxComponent* Root() const override { return m_serializer->m_owner; }
    void DefineProperty(const QString& Name, const std::function<void(TfrxPropertyReader&)>& Read,
        const std::function<void(TfrxPropertyWriter&)>&, bool) override
    {
        m_entries.push_back({Name, Read});
    }
    void DefineBinaryProperty(const QString& Name, const std::function<void(const QByteArray&)>& Read,
        const std::function<QByteArray()>&, bool) override
    {
        m_entries.push_back({Name, [Read](TfrxPropertyReader& reader) { Read(reader.ReadBinary()); }});
    }
    void DefineCollection(const QString& Name, TfrxCollection* Collection, bool) override
    {
        TfrxXMLSerializer* serializer = m_serializer;
        m_entries.push_back({Name, [serializer, Collection](TfrxPropertyReader& reader) {
            // Only the nested item-list form; the generic form is refused.
            if (reader.NextValue() != TfrxValueType::List)
                throw EReadError();
            reader.ReadListBegin();
            auto& fixups = serializer->m_fixups;
            fixups.erase(std::remove_if(fixups.begin(), fixups.end(),
                             [Collection](const TfrxFixupItem& f) { return f.Holder == Collection; }),
                fixups.end());
            Collection->Clear();
            while (!reader.EndOfList()) {
                reader.ReadListBegin();
                TfrxCollectionItem* item = Collection->Add();
                const QString text = reader.ReadString();
                const size_t first = fixups.size();
                serializer->XMLToObj(text, item);
                for (size_t i = first; i < fixups.size(); ++i)
                    fixups[i].Holder = Collection;
                reader.ReadListEnd();
            }
        }});
    }
    const std::function<void(TfrxPropertyReader&)>* find(const QString& name) const
    {
        for (const Entry& entry : m_entries)
            if (entry.name.compare(name, Qt::CaseInsensitive) == 0)
                return &entry.read;
        return nullptr;
    }

private:
    struct Entry
    {
        QString name;
        std::function<void(TfrxPropertyReader&)> read;
    };
    TfrxXMLSerializer* m_serializer;
    std::vector<Entry> m_entries;
};

TfrxXMLSerializer::TfrxXMLSerializer(QIODevice* Stream) : m_stream(Stream) {}

TfrxXMLSerializer::~TfrxXMLSerializer() = default;

QRecursiveMutex& TfrxXMLSerializer::GlobalLock()
{
    static QRecursiveMutex lock;
    return lock;
}

void TfrxXMLSerializer::AddError(const QString& message)
{
    const auto less = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; };
    const auto it = std::lower_bound(m_errors.begin(), m_errors.end(), message, less);
    if (it != m_errors.end() && it->compare(message, Qt::CaseInsensitive) == 0)
        return;
    m_errors.insert(it, message);
}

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
    const auto append = [&](const QString& name, const QString& text) {
        out += QLatin1Char(' ');
        out += add;
        out += name;
        out += QLatin1String("=\"");
        out += text;
        out += QLatin1Char('"');
    };
    for (const TfrxPropertyInfo* property : info.Properties()) {
        if (property->Kind == TfrxPropertyKind::Method || !property->IsStored(*obj))
            continue;
        const TfrxPropertyInfo* ancestorProperty =
            ancestor ? ancestor->classInfo().FindProperty(property->Name) : nullptr;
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
            const bool isDefault = withAncestor ? ancestorProperty->GetOrdinal(*ancestor) == value
                                                : property->Default && *property->Default == value;
            if (!isDefault || m_serializeDefaultValues)
                append(property->Name, ordinalText(*property, value));
            break;
        }
        case TfrxPropertyKind::Float: {
            const double value = property->GetFloat(*obj);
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
            const bool isDefault = withAncestor ? ancestorProperty->GetString(*ancestor) == value : value.isEmpty();
            if (!isDefault || m_serializeDefaultValues)
                append(property->Name, frxStrToXML(value));
            break;
        }
        case TfrxPropertyKind::Variant: {
            const QVariant value = property->GetVariant(*obj);
            const bool isDefault = withAncestor && ancestorProperty->GetVariant(*ancestor) == value;
            if (!isDefault || m_serializeDefaultValues)
                append(property->Name, frxStrToXML(variantText(value)));
            break;
        }
        case TfrxPropertyKind::Reference: {
            const TPersistent* target = property->ObjectToRead(*obj);
            const QString name = target ? referenceName(target) : QString();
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
            }
            break;
        }
        case TfrxPropertyKind::StringList: {
            const auto* list = dynamic_cast<const TfrxStrings*>(property->ObjectToRead(*obj));
            if (!list)
                break;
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
            if (!nested || nested->InheritsFrom<TfrxWideStrings>())
                break;
            const TPersistent* ancestorNested = withAncestor ? ancestorProperty->ObjectToRead(*ancestor) : nullptr;
            // The prefix of the nested names, on the stack: every object has a few nested ones.
            QVarLengthArray<QChar, 96> prefix;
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
    if (!Obj)
        return;
    WritingMarks marks;
    if (auto* component = castByClass<TfrxComponent>(Obj)) {
        marks.mark(component);
        if (!Ancestor && m_onGetAncestor)
            Ancestor = m_onGetAncestor(component->Name());
        if (Ancestor && Ancestor != Obj)
            marks.mark(Ancestor);
    }
    writeProperties(Obj, Add, Ancestor, out);

    const TfrxClassInfo& info = Obj->classInfo();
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
    const QString data = propData(Obj, Ancestor);
    if (!data.isEmpty()) {
        out += QLatin1Char(' ');
        out += Add;
        out += QLatin1String("PropData=\"");
        out += data;
        out += QLatin1Char('"');
    }
}

QString TfrxXMLSerializer::decodeOldFormat(const QString& text) const
{
    if (!m_oldFormat)
        return text;
    // Old files kept UTF-8 bytes in single-byte text. The reader already decodes
    // values that are valid UTF-8, so this only changes text that is still the
    // code-page form of UTF-8 bytes.
    bool lossless = false;
    const QByteArray bytes = unicodeToAnsi(text, &lossless);
    if (!lossless)
        return text;
    bool high = false;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            high = true;
            break;
        }
    if (!high || !isValidUtf8(bytes.constData(), bytes.size()))
        return text;
    return QString::fromUtf8(bytes);
}

void TfrxXMLSerializer::readPropData(TPersistent* obj, const QString& hex)
{
    QByteArray bytes;
    bytes.reserve(hex.size() / 2);
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
        const int high = hexDigit(hex[i]);
        const int low = hexDigit(hex[i + 1]);
        if (high < 0 || low < 0)
            break;
        bytes.append(static_cast<char>(high * 16 + low));
    }
    ReadingFiler filer(this);
    obj->DefineProperties(filer);
    TfrxPropertyReader reader(bytes);
    try {
        while (!reader.AtEnd()) {
            const QString name = reader.ReadName();
            const TfrxPropertyInfo* property = obj->classInfo().FindProperty(name);
            if (property && property->HasSetter()) {
                if (property->IsOrdinal())
                    property->SetOrdinal(*obj, reader.ReadInteger());
                else if (property->Kind == TfrxPropertyKind::Float)
                    property->SetFloat(*obj, static_cast<double>(reader.ReadInteger()));
                else if (property->Kind == TfrxPropertyKind::String)
                    property->SetString(*obj, reader.ReadString());
                else if (property->Kind == TfrxPropertyKind::Variant)
                    property->SetVariant(*obj, reader.ReadString());
                else
                    break;
                continue;
            }
            const auto* read = filer.find(name);
            if (!read || !*read)
                break;
            (*read)(reader);
        }
    } catch (const std::runtime_error&) {
        // A damaged PropData keeps what was read before it.
    }
}

namespace {

bool isOrdinalKind(TfrxPropertyKind kind)
{
    switch (kind) {
    case TfrxPropertyKind::Integer:
    case TfrxPropertyKind::Char:
    case TfrxPropertyKind::WideChar:
    case TfrxPropertyKind::Int64:
    case TfrxPropertyKind::Set:
    case TfrxPropertyKind::Enumeration:
        return true;
    default:
        return false;
    }
}

// The ordinal a value gives a property of an ordinal kind; bad values throw.
qint64 ordinalValue(const TfrxPropertyInfo& property, QStringView value)
{
    switch (property.Kind) {
    case TfrxPropertyKind::Int64:
        return frxStrToInt64(value);
    case TfrxPropertyKind::Set: {
        qint64 mask = frxStrToInt(value);
        if (property.Enum && property.Enum->Names().size() < 63)
            mask &= (qint64(1) << property.Enum->Names().size()) - 1;
        return mask;
    }
    case TfrxPropertyKind::Enumeration: {
        const qsizetype count = property.Enum ? property.Enum->Names().size() : 0;
        bool isNumber = false;
        qint64 ordinal = frxTryStrToInt64(value, &isNumber);
        if (!isNumber)
            ordinal = property.Enum ? property.Enum->IndexOf(value) : -1;
        // Out-of-range ordinals are refused: enum-typed setters must never see them.
        if (ordinal < 0 || ordinal >= count)
            throw EPropertyError(QStringLiteral("Invalid property element: %1").arg(value).toStdString());
        return ordinal;
    }
    default:
        return frxStrToInt(value);
    }
}

} // namespace

void TfrxXMLSerializer::applyProperty(TPersistent* obj, const TfrxPropertyInfo& property, QStringView value)
{
    if (isOrdinalKind(property.Kind)) {
        property.SetOrdinal(*obj, ordinalValue(property, value));
        return;
    }
    switch (property.Kind) {
    case TfrxPropertyKind::Float:
        property.SetFloat(*obj, frxStrToFloat(value));
        break;
    case TfrxPropertyKind::String:
        property.SetString(*obj, xmlValueText(value));
        break;
    case TfrxPropertyKind::Variant:
        property.SetVariant(*obj, QVariant(xmlValueText(value)));
        break;
    case TfrxPropertyKind::Reference:
        m_fixups.push_back({obj, &property, value.toString(), nullptr});
        break;
    default:
        break;
    }
}

namespace {

// What an attribute name does to an object of a class.
enum class AttributeKind : quint8 {
    Skip,          // unknown name, property without setter, path that leads nowhere
    Property,      // a published property with a setter
    Name,          // the Name property, which the report itself ignores
    Geometry,      // l, t, w, h of prepared reports: a float property
    ObjectText,    // x: the text of a text object
    OldObjectText, // u, and Text of a text object: old single-byte files decode it once more
    ListText,      // Text of a string list
    PropData,      // the non-published properties
};

// Longer names are resolved anew each time; no published name comes close.
constexpr qsizetype kCachedNameLength = 24;

template <class Word>
Q_ALWAYS_INLINE bool sameWord(const char* a, const char* b)
{
    Word x;
    Word y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    return x == y;
}

// Whether size bytes at a and b agree. Names are short: eight bytes a step,
// and the last step overlaps the one before instead of a loop per byte,
// whose end costs a mispredicted branch (and a library call costs more
// than the comparison).
Q_ALWAYS_INLINE bool sameBytes(const void* first, const void* second, qsizetype size)
{
    const char* a = static_cast<const char*>(first);
    const char* b = static_cast<const char*>(second);
    if (size >= 8) {
        for (qsizetype i = 0; i + 8 < size; i += 8)
            if (!sameWord<quint64>(a + i, b + i))
                return false;
        return sameWord<quint64>(a + size - 8, b + size - 8);
    }
    if (size >= 4)
        return sameWord<quint32>(a, b) && sameWord<quint32>(a + size - 4, b + size - 4);
    for (qsizetype i = 0; i < size; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

Q_ALWAYS_INLINE bool sameUnits(const char16_t* a, const char16_t* b, qsizetype size)
{
    return sameBytes(a, b, size * qsizetype(sizeof(char16_t)));
}

Q_ALWAYS_INLINE bool sameName(const char16_t* cached, QStringView name)
{
    return sameUnits(cached, name.utf16(), name.size());
}

// The '=' after the attribute name that starts at from (-1: none), and in
// dot the first '.' before it (-1: none), found in one pass eight
// characters at a time.
qsizetype findNameEnd(QStringView text, qsizetype from, qsizetype& dot)
{
    const char16_t* data = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = from;
    dot = -1;
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i equalSigns = _mm_set1_epi16(u'=');
    const __m128i dots = _mm_set1_epi16(u'.');
    for (; i + 8 <= size; i += 8) {
        const __m128i characters = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const unsigned equalMask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(characters, equalSigns)));
        unsigned dotMask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(characters, dots)));
        if (equalMask) {
            const int at = std::countr_zero(equalMask);
            dotMask &= (1u << at) - 1;
            if (dot < 0 && dotMask)
                dot = i + (std::countr_zero(dotMask) >> 1);
            return i + (at >> 1);
        }
        if (dot < 0 && dotMask)
            dot = i + (std::countr_zero(dotMask) >> 1);
    }
#endif
    for (; i < size; ++i) {
        if (data[i] == u'=')
            return i;
        if (data[i] == u'.' && dot < 0)
            dot = i;
    }
    return -1;
}

} // namespace

struct TfrxXMLSerializer::AttributeMeaning
{
    AttributeKind kind = AttributeKind::Skip;
    // The published property of the name itself, for the parts of dotted
    // names; none for unknown names.
    const TfrxPropertyInfo* found = nullptr;
    // The property the attribute sets (Property, Name, Geometry).
    const TfrxPropertyInfo* property = nullptr;
    // Objects of the class are report objects (for Name).
    bool component = false;
};

namespace {

// The part of a dotted name before a dot must name a nested object.
bool leadsToObject(const TfrxPropertyInfo* property)
{
    return property
        && (property->Kind == TfrxPropertyKind::Object || property->Kind == TfrxPropertyKind::StringList
            || property->Kind == TfrxPropertyKind::Reference);
}

// Dotted names that lead through more nested objects are resolved anew each time.
constexpr int kCachedPathLength = 3;
// Longer numbers and names of members are converted anew each time.
constexpr qsizetype kRememberedValueLength = 12;

} // namespace

// What a whole attribute name, dots included, does to an object of one class.
struct TfrxXMLSerializer::PropertyCacheEntry
{
    const TfrxClassInfo* info = nullptr;
    qsizetype length = -1;
    // The name and the '="' after it.
    char16_t name[kCachedNameLength + 2] = {};
    // The first dot of the name, or -1.
    qsizetype dot = -1;
    // The nested objects the parts before the dots lead through: the
    // property that gives each and the class it had when the name was
    // resolved (an object of another class is resolved anew).
    struct Step
    {
        const TfrxPropertyInfo* property = nullptr;
        const TfrxClassInfo* info = nullptr;
    };
    Step path[kCachedPathLength];
    int pathLength = 0;
    // What the last part does to the last object.
    AttributeMeaning meaning;
    // The number or enumeration member read last, and what it gave:
    // objects of a class share most values (sizes, alignments, frames).
    qsizetype valueLength = -1;
    char16_t value[kRememberedValueLength] = {};
    qint64 ordinal = 0;
    double number = 0;
    // The entries asked for after this one the last two times: elements of
    // a class mostly repeat their attributes in one order, some of them
    // left out where they keep their defaults.
    PropertyCacheEntry* next[2] = {};

    const TfrxClassInfo& lastInfo() const { return pathLength ? *path[pathLength - 1].info : *info; }
    // The name stands at from, followed by '="'.
    bool standsAt(const char16_t* text, qsizetype size, qsizetype from) const
    {
        return from + length + 2 <= size && sameUnits(name, text + from, length + 2);
    }
};

TfrxXMLSerializer::PropertyCacheEntry* TfrxXMLSerializer::findEntry(
    TPersistent* object, const TfrxClassInfo& info, QStringView name, qsizetype dot)
{
    if (name.size() > kCachedNameLength)
        return nullptr;
    if (!m_propertyCache)
        m_propertyCache.reset(new PropertyCacheEntry[kPropertyCacheSize]);
    // A set of two entries per class and name, picked by the length and three
    // letters of the name: the few dozen names of a class rarely meet.
    const std::uint32_t size = static_cast<std::uint32_t>(name.size());
    const char16_t* text = name.utf16();
    std::uint32_t hash = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&info) >> 4) * 0x9E3779B1u;
    hash ^= size * 0x85EBCA77u;
    if (size > 0)
        hash ^= text[0] * 0xC2B2AE3Du ^ text[size - 1] * 0x27D4EB2Fu ^ text[size / 2] * 0x165667B1u;
    hash ^= hash >> 15;
    PropertyCacheEntry* set = &m_propertyCache[(hash * 0x2C1B3C6Du >> 16) & (kPropertyCacheSize - 2)];
    for (int way = 0; way < 2; ++way)
        if (set[way].info == &info && set[way].length == name.size() && sameName(set[way].name, name))
            return &set[way];
    PropertyCacheEntry resolved;
    if (!resolveEntry(object, info, name, dot, resolved))
        return nullptr;
    // The entry used last stays first.
    set[1] = set[0];
    set[0] = resolved;
    return &set[0];
}

bool TfrxXMLSerializer::resolveEntry(
    TPersistent* object, const TfrxClassInfo& info, QStringView name, qsizetype dot, PropertyCacheEntry& entry)
{
    entry.info = &info;
    entry.length = name.size();
    std::copy_n(name.utf16(), name.size(), entry.name);
    entry.name[name.size()] = u'=';
    entry.name[name.size() + 1] = u'"';
    entry.dot = dot;
    entry.pathLength = 0;
    entry.next[0] = entry.next[1] = nullptr;
    TPersistent* current = object;
    const TfrxClassInfo* currentInfo = &info;
    // Each part before a dot names a nested object (a name that still holds
    // a dot afterwards matches no property).
    while (dot >= 0) {
        if (dot == name.size() - 1)
            return true;
        const TfrxPropertyInfo* property = currentInfo->FindProperty(name.left(dot));
        if (!leadsToObject(property))
            return true;
        // Where the way goes on depends on the object at hand: not kept.
        TPersistent* next = property->GetObject(*current);
        if (!next || entry.pathLength == kCachedPathLength)
            return false;
        current = next;
        currentInfo = &next->classInfo();
        entry.path[entry.pathLength++] = {property, currentInfo};
        name = name.sliced(dot + 1);
        dot = findCharacter(name, u'.');
    }
    entry.meaning = resolveAttribute(current, *currentInfo, name);
    return true;
}

TfrxXMLSerializer::AttributeMeaning TfrxXMLSerializer::resolveAttribute(
    TPersistent* object, const TfrxClassInfo& info, QStringView name)
{
    AttributeMeaning meaning;
    meaning.found = info.FindProperty(name);
    if (name.size() == 1) {
        const char16_t letter = name[0].unicode();
        const char16_t* geometry = letter == 'l' ? u"Left" : letter == 't' ? u"Top" : letter == 'w' ? u"Width" : letter == 'h' ? u"Height" : nullptr;
        if (geometry) {
            const TfrxPropertyInfo* property = info.FindProperty(QStringView(geometry));
            if (property && property->Kind == TfrxPropertyKind::Float && property->SetFloat) {
                meaning.kind = AttributeKind::Geometry;
                meaning.property = property;
            }
            return meaning;
        }
        if (letter == 'x' || letter == 'u') {
            if (info.IsTextObject())
                meaning.kind = letter == 'u' ? AttributeKind::OldObjectText : AttributeKind::ObjectText;
            return meaning;
        }
    }
    if (name == QLatin1String("Text")) {
        if (castByClass<TfrxStrings>(object)) {
            meaning.kind = AttributeKind::ListText;
            return meaning;
        }
        if (info.IsTextObject()) {
            meaning.kind = AttributeKind::OldObjectText;
            return meaning;
        }
    }
    if (name == QLatin1String("PropData")) {
        meaning.kind = AttributeKind::PropData;
        return meaning;
    }
    if (!meaning.found || !meaning.found->HasSetter())
        return meaning;
    meaning.property = meaning.found;
    meaning.kind = AttributeKind::Property;
    if (name.size() == 4 && name.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0) {
        meaning.kind = AttributeKind::Name;
        meaning.component = castByClass<TfrxComponent>(object) != nullptr;
    }
    return meaning;
}

void TfrxXMLSerializer::applyAttribute(TPersistent* obj, QStringView name, qsizetype dot, QStringView value)
{
    TPersistent* current = obj;
    // Each part before a dot names a nested object (a name that still holds
    // a dot afterwards matches no property).
    while (dot >= 0) {
        if (dot == name.size() - 1)
            return;
        const TfrxPropertyInfo* property = current->classInfo().FindProperty(name.left(dot));
        if (!leadsToObject(property))
            return;
        TPersistent* next = property->GetObject(*current);
        if (!next)
            return;
        current = next;
        name = name.sliced(dot + 1);
        dot = findCharacter(name, u'.');
    }
    const TfrxClassInfo& info = current->classInfo();
    applyMeaning(current, info, resolveAttribute(current, info, name), value);
}

void TfrxXMLSerializer::applyEntry(TPersistent* obj, PropertyCacheEntry& entry, QStringView name, QStringView value)
{
    TPersistent* current = obj;
    for (int step = 0; step < entry.pathLength; ++step) {
        TPersistent* next = entry.path[step].property->GetObject(*current);
        if (!next)
            return;
        // A nested object of another class than the one the name was
        // resolved with: its names mean what its own class says.
        if (&next->classInfo() != entry.path[step].info) {
            applyAttribute(obj, name, entry.dot, value);
            return;
        }
        current = next;
    }
    const AttributeMeaning& meaning = entry.meaning;
    const bool number = meaning.kind == AttributeKind::Geometry
        || (meaning.kind == AttributeKind::Property && meaning.property->Kind == TfrxPropertyKind::Float);
    const bool ordinal = meaning.kind == AttributeKind::Property && isOrdinalKind(meaning.property->Kind);
    if (!number && !ordinal) {
        applyMeaning(current, entry.lastInfo(), meaning, value);
        return;
    }
    if (value.size() != entry.valueLength || !sameName(entry.value, value)) {
        // Converted first: a bad value throws and leaves nothing remembered.
        if (number)
            entry.number = frxStrToFloat(value);
        else
            entry.ordinal = ordinalValue(*meaning.property, value);
        const qsizetype size = value.size();
        entry.valueLength = -1;
        if (size <= kRememberedValueLength) {
            copyUnits(entry.value, value.utf16(), size);
            entry.valueLength = size;
        }
    }
    if (number)
        meaning.property->SetFloat(*current, entry.number);
    else
        meaning.property->SetOrdinal(*current, entry.ordinal);
}

void TfrxXMLSerializer::applyMeaning(TPersistent* current, const TfrxClassInfo& info, const AttributeMeaning& meaning,
    QStringView value)
{
    switch (meaning.kind) {
    case AttributeKind::Skip:
        return;
    case AttributeKind::Name:
        if (meaning.component && static_cast<TfrxComponent*>(current)->IsReport())
            return;
        [[fallthrough]];
    case AttributeKind::Property:
        applyProperty(current, *meaning.property, value);
        return;
    case AttributeKind::Geometry:
        meaning.property->SetFloat(*current, frxStrToFloat(value));
        return;
    case AttributeKind::ObjectText:
        info.SetObjectText(*current, xmlValueText(value));
        return;
    case AttributeKind::OldObjectText: {
        QString text = xmlValueText(value);
        if (m_oldFormat)
            text = decodeOldFormat(text);
        info.SetObjectText(*current, std::move(text));
        return;
    }
    case AttributeKind::ListText:
        static_cast<TfrxStrings*>(current)->SetText(xmlValueText(value));
        return;
    case AttributeKind::PropData:
        readPropData(current, value.toString());
        return;
    }
}

void TfrxXMLSerializer::XMLToObj(const QString& s, TPersistent* Obj)
{
    if (!Obj)
        return;
    const TfrxClassInfo& info = Obj->classInfo();
    const QStringView text(s);
    const char16_t* data = text.utf16();
    const qsizetype length = text.size();
    qsizetype i = 0;
    while (i < length - 1) {
        while (i < length && data[i] == u' ')
            ++i;
        // Elements of a class mostly repeat their attributes in one order:
        // the attributes that followed the last one lately are tried first.
        PropertyCacheEntry* entry = nullptr;
        if (m_lastEntry) {
            for (PropertyCacheEntry* candidate : m_lastEntry->next) {
                if (candidate && candidate->info == &info && candidate->standsAt(data, length, i)) {
                    entry = candidate;
                    break;
                }
            }
        }
        QStringView name;
        qsizetype dot;
        qsizetype open;
        if (entry) {
            name = text.sliced(i, entry->length);
            dot = entry->dot;
            open = i + entry->length + 1;
        } else {
            const qsizetype equals = findNameEnd(text, i, dot);
            if (equals < 0)
                break;
            qsizetype nameEnd = equals;
            while (nameEnd > i && data[nameEnd - 1] == u' ')
                --nameEnd;
            if (nameEnd == i)
                break;
            name = text.sliced(i, nameEnd - i);
            // No dot stands among the blanks after the name.
            if (dot >= 0)
                dot -= i;
            open = equals + 1 < length && data[equals + 1] == u'"' ? equals + 1 : findCharacter(text, u'"', equals);
            if (open < 0)
                break;
            entry = findEntry(Obj, info, name, dot);
            if (m_lastEntry && entry) {
                m_lastEntry->next[1] = m_lastEntry->next[0];
                m_lastEntry->next[0] = entry;
            }
        }
        m_lastEntry = entry;
        const qsizetype close = findCharacter(text, u'"', open + 1);
        QStringView value;
        if (close < 0) {
            value = text.sliced(open + 1, std::max<qsizetype>(0, length - 1 - (open + 1)));
            i = length;
        } else {
            value = text.sliced(open + 1, close - open - 1);
            i = close + 1;
        }
        try {
            if (entry)
                applyEntry(Obj, *entry, name, value);
            else
                applyAttribute(Obj, name, dot, value);
        } catch (const std::runtime_error& error) {
            AddError(QString::fromUtf8(error.what()));
        }
    }
}

TPersistent* TfrxXMLSerializer::findReference(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    if (m_owner)
        if (TfrxComponent* found = m_owner->FindObject(name))
            return found;
    if (name.contains(QLatin1Char('.'))) {
        const QStringList parts = name.split(QLatin1Char('.'));
        if (parts.size() > 3)
            return nullptr;
        TComponent* found = TfrxGlobalComponents::Find(parts[0]);
        for (qsizetype i = 1; found && i < parts.size(); ++i)
            found = found->FindComponent(parts[i]);
        return found;
    }
    if (!m_owner)
        return nullptr;
    if (TComponent* found = m_owner->FindComponent(name))
        return found;
    return m_owner->Owner() ? m_owner->Owner()->FindComponent(name) : nullptr;
}

void TfrxXMLSerializer::FixupReferences()
{
    // Setters may queue nothing new, but take the list first so that it is empty
    // whatever happens.
    std::vector<TfrxFixupItem> fixups;
    fixups.swap(m_fixups);
    for (const TfrxFixupItem& fixup : fixups) {
        TPersistent* found = findReference(fixup.Value);
        if (!found || !fixup.PropInfo->SetObject)
            continue;
        try {
            fixup.PropInfo->SetObject(*fixup.Obj, found);
        } catch (const std::runtime_error& error) {
            AddError(QString::fromUtf8(error.what()));
        }
    }
}

void TfrxXMLSerializer::CopyFixupList(std::vector<TfrxFixupItem>& FixList) const
{
    FixList.insert(FixList.end(), m_fixups.begin(), m_fixups.end());
}

void TfrxXMLSerializer::writeItem(TfrxComponent* obj, TfrxXMLItem* item, bool saveChildren, bool streaming, bool isRoot)
{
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
    for (const auto& child : obj->Objects())
        writeItem(child.get(), item->Add(), saveChildren, streaming, false);
}

void TfrxXMLSerializer::WriteRootComponent(TfrxComponent* Root, bool SaveChildren, TfrxXMLItem* XMLItem, bool Streaming)
{
    if (!m_owner)
        m_owner = Root;
    if (XMLItem) {
        writeItem(Root, XMLItem, SaveChildren, Streaming, true);
        return;
    }
    TfrxXMLDocument document;
    document.SetAutoIndent(true);
    writeItem(Root, document.Root(), SaveChildren, Streaming, true);
    document.SaveToStream(m_stream);
}

TfrxComponent* TfrxXMLSerializer::adopt(TfrxComponent* parent, TfrxComponent* component)
{
    // Children belong to their parent; for name lookups they belong to the report.
    TfrxComponent* obj = parent->AddObject(std::unique_ptr<TfrxComponent>(component));
    TfrxComponent* owner = parent->Report();
    if (!owner)
        owner = m_owner;
    if (owner && owner != obj)
        owner->InsertComponent(obj);
    return obj;
}

namespace {

// The Name attribute as Prop gives it; a name without references (every name
// of a well-formed file) is not copied out of the element's text.
QString nameAttribute(const QString& text)
{
    static const QString name = QStringLiteral("Name");
    // Files write the name first; elsewhere it is searched for.
    static constexpr char16_t first[] = u"Name=\"";
    constexpr qsizetype firstLength = std::size(first) - 1;
    qsizetype at = text.size() >= firstLength && std::equal(first, first + firstLength, text.utf16()) ? 0 : -1;
    if (at < 0)
        frxFindXMLProps(text, &name, &at, 1);
    if (at < 0)
        return QString();
    const qsizetype start = at + name.size() + 2;
    qsizetype end = start;
    while (end < text.size() && text[end] != u'"' && text[end] != u'&')
        ++end;
    if (end < text.size() && text[end] == u'&')
        return frxXMLPropAt(text, at, name.size());
    return QString::fromRawData(text.constData() + start, end - start);
}

// Element names as text, each made once for a run of elements of one name
// (findClass knows a name again by its storage).
class XMLNameCache
{
public:
    const QString& name(QByteArrayView bytes)
    {
        // Elements of one name mostly come in runs.
        if (m_last && m_last->bytes.size() == bytes.size() && sameBytes(m_last->bytes.data(), bytes.data(), bytes.size()))
            return m_last->name;
        quint32 hash = 2166136261u;
        for (const char c : bytes)
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        Slot& slot = m_slots[hash % kSlots];
        if (slot.name.isNull() || slot.bytes != bytes) {
            slot.bytes = bytes;
            // The index holds ASCII names only, which every code page reads alike.
            slot.name = QString::fromLatin1(bytes);
        }
        m_last = &slot;
        return slot.name;
    }

private:
    static constexpr quint32 kSlots = 64;
    struct Slot
    {
        QByteArrayView bytes;
        QString name;
    };
    Slot m_slots[kSlots];
    const Slot* m_last = nullptr;
};

} // namespace

bool TfrxXMLSerializer::findClass(const QString& name, const TfrxClassInfo** info)
{
    if (name.constData() != m_lastClassName.constData() || name.size() != m_lastClassName.size()) {
        m_lastInherited = name.compare(QLatin1String("inherited"), Qt::CaseInsensitive) == 0;
        m_lastClass = m_lastInherited ? nullptr : TfrxClassRegistry::instance().FindClass(name);
        m_lastClassName = name;
    }
    *info = m_lastClass;
    return !m_lastInherited;
}

TfrxComponent* TfrxXMLSerializer::readElement(const QString& name, const QString& text, TfrxComponent* parent,
    TfrxComponent* root, std::vector<TfrxComponent*>& read)
{
    const TfrxClassInfo* info = nullptr;
    const bool inherited = !findClass(name, &info);
    if (!inherited) {
        if (!info) {
            AddError(kClassNotFound + QLatin1Char(' ') + name);
            return nullptr;
        }
    }
    TfrxComponent* obj = root;
    if (parent) {
        TComponent* existing = m_owner ? m_owner->FindComponent(nameAttribute(text)) : nullptr;
        obj = dynamic_cast<TfrxComponent*>(existing);
        if (!obj) {
            if (inherited)
                return nullptr;
            std::unique_ptr<TPersistent> created = info->Create();
            auto* component = castByClass<TfrxComponent>(created.get());
            if (!component) {
                // Abstract classes and non-report classes cannot stand as elements.
                AddError(kClassNotFound + QLatin1Char(' ') + name);
                return nullptr;
            }
            created.release();
            obj = adopt(parent, component);
        }
    }
    obj->SetIsLoading(true);
    read.push_back(obj);
    XMLToObj(text, obj);
    return obj;
}

void TfrxXMLSerializer::readItem(TfrxXMLItem* item, TfrxComponent* parent, TfrxComponent* root,
    std::vector<TfrxComponent*>& read)
{
    TfrxComponent* obj = readElement(item->Name(), item->Text(), parent, root, read);
    if (!obj)
        return;
    for (int i = 0; i < item->Count(); ++i)
        readItem(item->Items(i), obj, root, read);
}

void TfrxXMLSerializer::ReadRootComponent(TfrxComponent* Root, TfrxXMLItem* XMLItem)
{
    if (!m_owner)
        m_owner = Root;
    std::optional<QMutexLocker<QRecursiveMutex>> lock;
    if (m_owner && m_owner->IsThreadSafeLoading())
        lock.emplace(&GlobalLock());
    std::unique_ptr<TfrxXMLDocument> document;
    if (!XMLItem) {
        document = std::make_unique<TfrxXMLDocument>();
        document->LoadFromStream(m_stream);
        m_oldFormat = document->OldVersion();
        XMLItem = document->Root();
    }
    // Every element becomes at most one object: size the lists that collect
    // them once. (Recursive like readItem, so no deeper than it goes.)
    const std::size_t elements = elementCount(XMLItem);
    std::vector<TfrxComponent*> read;
    read.reserve(elements);
    if (m_owner)
        m_owner->ReserveComponents(elements);
    readItem(XMLItem, nullptr, Root, read);
    finishReading(read);
}

void TfrxXMLSerializer::ReadRootComponent(TfrxComponent* Root, const XMLElementIndex& Elements)
{
    if (!m_owner)
        m_owner = Root;
    std::optional<QMutexLocker<QRecursiveMutex>> lock;
    if (m_owner && m_owner->IsThreadSafeLoading())
        lock.emplace(&GlobalLock());
    const std::vector<XMLElementIndex::Element>& elements = Elements.Elements();
    std::vector<TfrxComponent*> read;
    read.reserve(elements.size());
    if (m_owner)
        m_owner->ReserveComponents(elements.size());
    // The object of each open element, by depth; an element that gives no
    // object takes its subtree with it, as readItem does.
    std::vector<TfrxComponent*> open;
    int skipBelow = std::numeric_limits<int>::max();
    XMLNameCache names;
    QString text;
    for (const XMLElementIndex::Element& element : elements) {
        if (element.depth > skipBelow)
            continue;
        skipBelow = std::numeric_limits<int>::max();
        open.resize(static_cast<std::size_t>(element.depth));
        decodeAttributeText(element.text.data(), element.text.size(), text);
        TfrxComponent* obj = readElement(names.name(element.name), text, open.empty() ? nullptr : open.back(), Root, read);
        if (!obj) {
            skipBelow = element.depth;
            continue;
        }
        open.push_back(obj);
    }
    finishReading(read);
}

void TfrxXMLSerializer::finishReading(const std::vector<TfrxComponent*>& read)
{
    FixupReferences();
    for (TfrxComponent* obj : read) {
        obj->SetIsLoading(false);
        if (!obj->IsReport())
            obj->Loaded();
    }
}

QString TfrxXMLSerializer::WriteComponentStr(TPersistent* Obj)
{
    return Obj->classInfo().ClassName() + ObjToXML(Obj);
}

TfrxComponent* TfrxXMLSerializer::ReadComponentStr(TfrxComponent* Root, const QString& s, bool DontFixup)
{
    Q_ASSERT(Root);
    const QString text = s.trimmed();
    if (text.isEmpty())
        return nullptr;
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    const QString className = blank < 0 ? text : text.left(blank);
    const QString attributes = blank < 0 ? QString() : text.mid(blank + 1);
    const TfrxClassInfo* info = TfrxClassRegistry::instance().FindClass(className);
    std::unique_ptr<TPersistent> created = info ? info->Create() : nullptr;
    auto* component = dynamic_cast<TfrxComponent*>(created.get());
    if (!component)
        throw EClassNotFound(QStringLiteral("Class %1 not found").arg(className).toStdString());
    created.release();
    if (!m_owner)
        m_owner = Root;
    TfrxComponent* obj = adopt(Root, component);
    obj->SetIsLoading(true);
    XMLToObj(attributes, obj);
    if (DontFixup)
        m_fixups.clear();
    else
        FixupReferences();
    obj->SetIsLoading(false);
    if (!obj->IsReport())
        obj->Loaded();
    return obj;
}

void TfrxXMLSerializer::WriteComponent(TPersistent* Obj)
{
    QByteArray bytes("<");
    appendUtf8(bytes, WriteComponentStr(Obj));
    bytes += "/>";
    m_stream->write(bytes);
}

TfrxComponent* TfrxXMLSerializer::ReadComponent(TfrxComponent* Root)
{
    TfrxXMLItem item;
    {
        TfrxXMLReader reader(m_stream);
        reader.ReadRootItem(&item, false);
    }
    item.Clear();
    return ReadComponentStr(Root, item.Name() + QLatin1Char(' ') + item.Text());
}

void TfrxXMLSerializer::ReadPersistentStr(TfrxComponent* Root, TPersistent* Obj, const QString& s)
{
    if (!m_owner)
        m_owner = Root;
    XMLToObj(s, Obj);
    FixupReferences();
}
