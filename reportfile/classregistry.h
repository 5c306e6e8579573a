#pragma once

#include "reportfile/compactstring.h"
#include "reportfile/lazypart.h"
#include "reportfile/persistent.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

// The one property registry: every report class declares its published properties
// here once, in file order, and the serializer, the prepared-report diffs, the
// property grid and the data reference code all read them from here.

// Kinds of published properties; they decide how a value is written and read.
enum class TfrxPropertyKind {
    Integer,     // 32-bit integer, decimal
    Char,        // character, written as its code
    WideChar,    // wide character, written as its code
    Int64,       // 64-bit integer, decimal
    Set,         // bit mask over an enumeration (member n is bit n), decimal
    Enumeration, // member identifier (Booleans too: False, True)
    Float,       // general format of the locale; always written unless a condition says otherwise
    String,      // escaped text; omitted when empty (script events are strings too)
    Variant,     // text form; always written
    Reference,   // name of another component, resolved after the whole tree is read
    StringList,  // written as Name.Text
    Object,      // nested object, written as dotted attributes
    Method,      // event handler of the host program; never written
};

// Members of an enumeration type, in ordinal order.
class TfrxEnumInfo
{
public:
    TfrxEnumInfo(QString typeName, QStringList names);
    const QString& TypeName() const { return m_typeName; }
    const QStringList& Names() const { return m_names; }
    // Ordinal of the member named name (ignoring case), or -1.
    int IndexOf(QStringView name) const;

private:
    QString m_typeName;
    QStringList m_names;
    // Every member is ASCII: an ASCII name is then matched by folding A..Z alone.
    bool m_asciiNames = true;
};

// The enumeration of Boolean properties: False, True.
const TfrxEnumInfo& frxBooleanEnum();

class TfrxClassInfo;
using TfrxClassInfoFunction = const TfrxClassInfo& (*)();

// One published property: name, kind, declared default, stored condition and
// type-erased accessors. Only the accessors of its kind are set.
class TfrxPropertyInfo
{
public:
    QString Name;
    TfrxPropertyKind Kind = TfrxPropertyKind::Integer;
    // Members of an enumeration, or the element members of a set.
    const TfrxEnumInfo* Enum = nullptr;
    // Class a reference must have (a found object of another class is not stored).
    TfrxClassInfoFunction ReferenceClass = nullptr;
    // Declared default of ordinal kinds; none means "always written".
    std::optional<qint64> Default;
    // Stored condition; empty means always stored.
    std::function<bool(const TPersistent&)> Stored;

    std::function<qint64(const TPersistent&)> GetOrdinal;
    std::function<void(TPersistent&, qint64)> SetOrdinal;
    std::function<double(const TPersistent&)> GetFloat;
    std::function<void(TPersistent&, double)> SetFloat;
    std::function<QString(const TPersistent&)> GetString;
    std::function<void(TPersistent&, const QString&)> SetString;
    std::function<QVariant(const TPersistent&)> GetVariant;
    std::function<void(TPersistent&, const QVariant&)> SetVariant;
    // References, nested objects and string lists. GetObject gives an
    // object to change; a nested object that is made on its first change
    // (LazyPart) is read through ReadObject instead.
    std::function<TPersistent*(const TPersistent&)> GetObject;
    std::function<void(TPersistent&, TPersistent*)> SetObject;
    std::function<const TPersistent*(const TPersistent&)> ReadObject;
    // The object to read: nested objects not yet made read as their defaults.
    const TPersistent* ObjectToRead(const TPersistent& object) const
    {
        return ReadObject ? ReadObject(object) : GetObject(object);
    }

    bool IsStored(const TPersistent& object) const { return !Stored || Stored(object); }
    // Whether the value is an ordinal (GetOrdinal, SetOrdinal). Inline: a
    // load asks it once per attribute.
    bool IsOrdinal() const
    {
        switch (Kind) {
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
    // Whether the property can be set (read-only properties are skipped on reading).
    bool HasSetter() const;
};

// One registered class: name, base class, factory, published properties in
// declaration order (bases first, a republished property at its first place) and,
// for text objects, the accessors of their text.
class TfrxClassInfo
{
public:
    const char* Name() const { return m_name.constData(); }
    QString ClassName() const { return QString::fromLatin1(m_name); }
    const TfrxClassInfo* Base() const { return m_base; }
    bool InheritsFrom(const TfrxClassInfo& other) const;
    // A new object of the class; empty for abstract classes.
    std::unique_ptr<TPersistent> Create() const { return m_factory ? m_factory() : nullptr; }
    bool IsCreatable() const { return static_cast<bool>(m_factory); }

    // All published properties, in file order.
    const std::vector<const TfrxPropertyInfo*>& Properties() const { return m_properties; }
    // The published property named name (ignoring case), or none.
    const TfrxPropertyInfo* FindProperty(QStringView name) const;

    // Text objects keep their lines outside the published properties.
    bool IsTextObject() const { return static_cast<bool>(m_getText); }
    QString ObjectText(const TPersistent& object) const { return m_getText(object); }
    void SetObjectText(TPersistent& object, const QString& text) const { m_setText(object, QString(text)); }
    // Hands the text over: a text read from a file becomes the object's own.
    void SetObjectText(TPersistent& object, QString&& text) const { m_setText(object, std::move(text)); }

private:
    template <class C, class Base>
    friend class TfrxClassDeclaration;
    friend class TfrxClassRegistry;
    void finish();

    QByteArray m_name;
    const TfrxClassInfo* m_base = nullptr;
    std::function<std::unique_ptr<TPersistent>()> m_factory;
    std::vector<TfrxPropertyInfo> m_own;
    std::vector<const TfrxPropertyInfo*> m_properties;
    QHash<QString, int> m_index;
    // Open-addressed copy of m_index for FindProperty, which runs once per
    // attribute of a load: hashing the lower-cased name on the fly needs no
    // string of its own. An empty slot has property -1.
    struct PropertySlot
    {
        quint32 hash = 0;
        qint32 property = -1;
    };
    std::vector<PropertySlot> m_slots;
    std::function<QString(const TPersistent&)> m_getText;
    std::function<void(TPersistent&, QString&&)> m_setText;
};

// Process-wide map of class names (ignoring case) to classes. Thread-safe.
class TfrxClassRegistry
{
public:
    static TfrxClassRegistry& instance();
    // Takes the class and returns its lasting entry; a second class of the same
    // name replaces the first in name lookups.
    const TfrxClassInfo& Register(std::unique_ptr<TfrxClassInfo> info);
    // The class named name, or none.
    const TfrxClassInfo* FindClass(QStringView name) const;

private:
    TfrxClassRegistry();
    struct Private;
    std::unique_ptr<Private> d;
};

// A property that several classes derived from K publish, each at a place of
// its own in file order (TfrxClassDeclaration::Publish): its accessors are
// made once, for K, instead of once for each class. Made by
// TfrxClassDeclaration<K>::Share.
template <class K>
class TfrxSharedProperty
{
    template <class C, class Base>
    friend class TfrxClassDeclaration;
    explicit TfrxSharedProperty(TfrxPropertyInfo info) : m_info(std::move(info)) {}
    TfrxPropertyInfo m_info;
};

namespace larkspur::detail {
template <class T>
inline constexpr bool isNull = std::is_same_v<std::decay_t<T>, std::nullptr_t>;

// Accessor arguments: member pointers, callables, function pointers or nullptr
// (never a plain value, so that a default value picks the data-member overload).
template <class T>
concept Accessor = isNull<T> || std::is_member_pointer_v<T> || std::is_class_v<T> || std::is_pointer_v<T>;

// The value type a setter takes: member functions (C::*)(T), callables (C&, T).
template <class S, class C, class = void>
struct SetterArgument
{
    using type = typename SetterArgument<decltype(&S::operator()), C>::type;
};
template <class R, class K, class A, class C>
struct SetterArgument<R (K::*)(A), C>
{
    using type = std::decay_t<A>;
};
template <class R, class K, class X, class A, class C>
struct SetterArgument<R (K::*)(X, A) const, C>
{
    using type = std::decay_t<A>;
};
template <class R, class K, class X, class A, class C>
struct SetterArgument<R (K::*)(X, A), C>
{
    using type = std::decay_t<A>;
};
template <class R, class X, class A, class C>
struct SetterArgument<R (*)(X, A), C>
{
    using type = std::decay_t<A>;
};
} // namespace larkspur::detail

// Declares one class: its name, base (Base, or none when void) and published
// properties, in file order. Accessors are pointers to data members, or a getter
// (member function or callable taking const C&) and a setter (member function or
// callable taking C& and the value; nullptr for read-only).
//
//   const TfrxClassInfo& TfrxMemoView::staticClassInfo()
//   {
//       static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxMemoView, TfrxCustomMemoView>("TfrxMemoView")
//           .Boolean("AutoWidth", &TfrxMemoView::AutoWidth, false)
//           .Float("GapX", &TfrxMemoView::GapX).StoredWhen([](const TfrxMemoView& m) { return m.GapX != 2; })
//           .Register();
//       return info;
//   }
template <class C, class Base = void>
class TfrxClassDeclaration
{
public:
    explicit TfrxClassDeclaration(const char* name) : m_info(std::make_unique<TfrxClassInfo>())
    {
        m_info->m_name = name;
        if constexpr (!std::is_void_v<Base>) {
            static_assert(std::is_base_of_v<Base, C>);
            m_info->m_base = &Base::staticClassInfo();
            m_info->m_getText = m_info->m_base->m_getText;
            m_info->m_setText = m_info->m_base->m_setText;
        }
        if constexpr (std::is_default_constructible_v<C> && !std::is_abstract_v<C>)
            m_info->m_factory = [] { return std::unique_ptr<TPersistent>(new C()); };
    }

    // Integer-like properties: Integer, Char, WideChar, Int64.
    template <larkspur::detail::Accessor G, larkspur::detail::Accessor S>
    TfrxClassDeclaration& Integer(const QString& name, G get, S set, std::optional<qint64> def = {},
        TfrxPropertyKind kind = TfrxPropertyKind::Integer)
    {
        return ordinal(name, kind, nullptr, get, set, def);
    }
    template <class T, class K>
    TfrxClassDeclaration& Integer(const QString& name, T K::*member, std::optional<qint64> def = {},
        TfrxPropertyKind kind = TfrxPropertyKind::Integer)
    {
        return ordinal(name, kind, nullptr, member, member, def);
    }
    template <larkspur::detail::Accessor G, larkspur::detail::Accessor S>
    TfrxClassDeclaration& Enumeration(const QString& name, const TfrxEnumInfo& e, G get, S set, std::optional<qint64> def = {})
    {
        return ordinal(name, TfrxPropertyKind::Enumeration, &e, get, set, def);
    }
    template <class T, class K>
    TfrxClassDeclaration& Enumeration(const QString& name, const TfrxEnumInfo& e, T K::*member, std::optional<qint64> def = {})
    {
        return ordinal(name, TfrxPropertyKind::Enumeration, &e, member, member, def);
    }
    template <larkspur::detail::Accessor G, larkspur::detail::Accessor S>
    TfrxClassDeclaration& Boolean(const QString& name, G get, S set, std::optional<bool> def = {})
    {
        return ordinal(name, TfrxPropertyKind::Enumeration, &frxBooleanEnum(), get, set, toOrdinal(def));
    }
    template <class K>
    TfrxClassDeclaration& Boolean(const QString& name, bool K::*member, std::optional<bool> def = {})
    {
        return ordinal(name, TfrxPropertyKind::Enumeration, &frxBooleanEnum(), member, member, toOrdinal(def));
    }
    // A set over the members of e, held as a bit mask.
    template <larkspur::detail::Accessor G, larkspur::detail::Accessor S>
    TfrxClassDeclaration& Set(const QString& name, const TfrxEnumInfo& e, G get, S set, std::optional<qint64> def = {})
    {
        return ordinal(name, TfrxPropertyKind::Set, &e, get, set, def);
    }
    template <class T, class K>
    TfrxClassDeclaration& Set(const QString& name, const TfrxEnumInfo& e, T K::*member, std::optional<qint64> def = {})
    {
        return ordinal(name, TfrxPropertyKind::Set, &e, member, member, def);
    }
    template <larkspur::detail::Accessor G, larkspur::detail::Accessor S>
    TfrxClassDeclaration& Float(const QString& name, G get, S set)
    {
        TfrxPropertyInfo& p = add(name, TfrxPropertyKind::Float);
        p.GetFloat = [get](const TPersistent& o) { return static_cast<double>(std::invoke(get, static_cast<const C&>(o))); };
        if constexpr (!larkspur::detail::isNull<S>)
            p.SetFloat = makeSetter<double>(set);
        return *this;
    }
    template <class T, class K>
    TfrxClassDeclaration& Float(const QString& name, T K::*member)
    {
        return Float(name, member, member);
    }
    // Strings and script events; omitted when empty.
    template <larkspur::detail::Accessor G, larkspur::detail::Accessor S>
    TfrxClassDeclaration& String(const QString& name, G get, S set)
    {
        TfrxPropertyInfo& p = add(name, TfrxPropertyKind::String);
        p.GetString = [get](const TPersistent& o) { return QString(std::invoke(get, static_cast<const C&>(o))); };
        if constexpr (!larkspur::detail::isNull<S>)
            p.SetString = makeSetter<const QString&>(set);
        return *this;
    }
    template <class K>
    TfrxClassDeclaration& String(const QString& name, QString K::*member) { return String(name, member, member); }
    template <class K>
    TfrxClassDeclaration& String(const QString& name, CompactString K::*member) { return String(name, member, member); }
    template <larkspur::detail::Accessor G, larkspur::detail::Accessor S>
    TfrxClassDeclaration& Variant(const QString& name, G get, S set)
    {
        TfrxPropertyInfo& p = add(name, TfrxPropertyKind::Variant);
        p.GetVariant = [get](const TPersistent& o) { return QVariant(std::invoke(get, static_cast<const C&>(o))); };
        if constexpr (!larkspur::detail::isNull<S>)
            p.SetVariant = makeSetter<const QVariant&>(set);
        return *this;
    }
    template <class K>
    TfrxClassDeclaration& Variant(const QString& name, QVariant K::*member) { return Variant(name, member, member); }
    // A reference to another object of class T (or a descendant), written by name.
    template <class T, larkspur::detail::Accessor G, larkspur::detail::Accessor S>
    TfrxClassDeclaration& Reference(const QString& name, G get, S set)
    {
        TfrxPropertyInfo& p = add(name, TfrxPropertyKind::Reference);
        p.ReferenceClass = &T::staticClassInfo;
        p.GetObject = [get](const TPersistent& o) -> TPersistent* { return std::invoke(get, static_cast<const C&>(o)); };
        if constexpr (!larkspur::detail::isNull<S>)
            p.SetObject = [set](TPersistent& o, TPersistent* value) {
                T* typed = dynamic_cast<T*>(value);
                if (value && !typed)
                    return;
                invokeSet(set, static_cast<C&>(o), typed);
            };
        return *this;
    }
    template <class T, class K>
    TfrxClassDeclaration& Reference(const QString& name, T* K::*member)
    {
        return Reference<T>(name, member, member);
    }
    // A string list (TfrxStrings) owned by the object; get returns a pointer or reference to it.
    template <class G>
    TfrxClassDeclaration& StringList(const QString& name, G get)
    {
        TfrxPropertyInfo& p = add(name, TfrxPropertyKind::StringList);
        p.GetObject = objectGetter(get);
        return *this;
    }
    // A nested object owned by the object (frame, font, options, picture, collection).
    template <class G>
    TfrxClassDeclaration& Object(const QString& name, G get)
    {
        TfrxPropertyInfo& p = add(name, TfrxPropertyKind::Object);
        p.GetObject = objectGetter(get);
        return *this;
    }
    // A nested object made on its first change.
    template <class T, class K>
    TfrxClassDeclaration& Object(const QString& name, LazyPart<T> K::*member)
    {
        TfrxPropertyInfo& p = add(name, TfrxPropertyKind::Object);
        p.GetObject = [member](const TPersistent& o) -> TPersistent* {
            return &(const_cast<C&>(static_cast<const C&>(o)).*member).edit();
        };
        p.ReadObject = [member](const TPersistent& o) -> const TPersistent* {
            return &(static_cast<const C&>(o).*member).get();
        };
        return *this;
    }
    TfrxClassDeclaration& Method(const QString& name)
    {
        add(name, TfrxPropertyKind::Method);
        return *this;
    }

    // Stored condition of the property declared last.
    template <class F>
    TfrxClassDeclaration& StoredWhen(F condition)
    {
        m_info->m_own.back().Stored = [condition](const TPersistent& o) { return condition(static_cast<const C&>(o)); };
        return *this;
    }
    // The property declared last is never written (like Name).
    TfrxClassDeclaration& NotStored()
    {
        m_info->m_own.back().Stored = [](const TPersistent&) { return false; };
        return *this;
    }

    // Makes the class a text object: its text (lines joined and ended by CR LF)
    // is written as `Text` after the published properties and read from Text, x and u.
    template <larkspur::detail::Accessor G, larkspur::detail::Accessor S>
    TfrxClassDeclaration& ObjectText(G get, S set)
    {
        m_info->m_getText = [get](const TPersistent& o) { return QString(std::invoke(get, static_cast<const C&>(o))); };
        m_info->m_setText = makeSetter<QString&&>(set);
        return *this;
    }

    // Publishes, at this place in file order, a property declared once for a
    // base K of C.
    template <class K>
    TfrxClassDeclaration& Publish(const TfrxSharedProperty<K>& property)
    {
        static_assert(std::is_base_of_v<K, C>);
        m_info->m_own.push_back(property.m_info);
        return *this;
    }

    // Enters the class into the registry; the result lives as long as the process.
    const TfrxClassInfo& Register() { return TfrxClassRegistry::instance().Register(std::move(m_info)); }
    // Instead of Register: the properties declared so far, in order, for
    // classes derived from C to publish. The class itself is not entered.
    std::vector<TfrxSharedProperty<C>> Share() &&
    {
        std::vector<TfrxSharedProperty<C>> shared;
        shared.reserve(m_info->m_own.size());
        for (TfrxPropertyInfo& property : m_info->m_own)
            shared.push_back(TfrxSharedProperty<C>(std::move(property)));
        m_info->m_own.clear();
        return shared;
    }

private:
    static std::optional<qint64> toOrdinal(std::optional<bool> def)
    {
        return def ? std::optional<qint64>(*def ? 1 : 0) : std::nullopt;
    }

    TfrxPropertyInfo& add(const QString& name, TfrxPropertyKind kind)
    {
        TfrxPropertyInfo& p = m_info->m_own.emplace_back();
        p.Name = name;
        p.Kind = kind;
        return p;
    }

    template <class S, class V>
    static void invokeSet(S set, C& object, V&& value)
    {
        if constexpr (std::is_member_object_pointer_v<S>) {
            using T = std::remove_reference_t<decltype(object.*set)>;
            object.*set = static_cast<T>(value);
        } else if constexpr (std::is_member_function_pointer_v<S>) {
            (object.*set)(std::forward<V>(value));
        } else {
            set(object, std::forward<V>(value));
        }
    }

    template <class V, class S>
    static auto makeSetter(S set)
    {
        return [set](TPersistent& o, V value) { invokeSet(set, static_cast<C&>(o), std::forward<V>(value)); };
    }

    template <class G>
    static std::function<TPersistent*(const TPersistent&)> objectGetter(G get)
    {
        return [get](const TPersistent& o) -> TPersistent* {
            C& object = const_cast<C&>(static_cast<const C&>(o));
            decltype(auto) value = std::invoke(get, object);
            if constexpr (std::is_pointer_v<std::decay_t<decltype(value)>>)
                return value;
            else
                return &value;
        };
    }

    template <larkspur::detail::Accessor G, larkspur::detail::Accessor S>
    TfrxClassDeclaration& ordinal(const QString& name, TfrxPropertyKind kind, const TfrxEnumInfo* e, G get, S set,
        std::optional<qint64> def)
    {
        TfrxPropertyInfo& p = add(name, kind);
        p.Enum = e;
        p.Default = def;
        p.GetOrdinal = [get](const TPersistent& o) {
            return static_cast<qint64>(std::invoke(get, static_cast<const C&>(o)));
        };
        if constexpr (!larkspur::detail::isNull<S>) {
            p.SetOrdinal = [set](TPersistent& o, qint64 value) {
                if constexpr (std::is_member_object_pointer_v<S>) {
                    C& object = static_cast<C&>(o);
                    using T = std::remove_reference_t<decltype(object.*set)>;
                    object.*set = static_cast<T>(value);
                } else {
                    using Arg = typename larkspur::detail::SetterArgument<S, C>::type;
                    invokeSet(set, static_cast<C&>(o), static_cast<Arg>(value));
                }
            };
        }
        return *this;
    }

    std::unique_ptr<TfrxClassInfo> m_info;
};
