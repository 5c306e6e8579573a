#include "reportfile/classregistry.h"

#include <QMutex>
#include <QMutexLocker>

TfrxEnumInfo::TfrxEnumInfo(QString typeName, QStringList names)
    : m_typeName(std::move(typeName)), m_names(std::move(names))
{
}

int TfrxEnumInfo::IndexOf(QStringView name) const
{
    for (int i = 0; i < m_names.size(); ++i)
        if (name.compare(m_names[i], Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const TfrxEnumInfo& frxBooleanEnum()
{
    static const TfrxEnumInfo info(QStringLiteral("Boolean"), {QStringLiteral("False"), QStringLiteral("True")});
    return info;
}

bool TfrxPropertyInfo::IsOrdinal() const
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

bool TfrxPropertyInfo::HasSetter() const
{
    switch (Kind) {
    case TfrxPropertyKind::Float:
        return static_cast<bool>(SetFloat);
    case TfrxPropertyKind::String:
        return static_cast<bool>(SetString);
    case TfrxPropertyKind::Variant:
        return static_cast<bool>(SetVariant);
    case TfrxPropertyKind::Reference:
        return static_cast<bool>(SetObject);
    case TfrxPropertyKind::StringList:
    case TfrxPropertyKind::Object:
    case TfrxPropertyKind::Method:
        return false;
    default:
        return static_cast<bool>(SetOrdinal);
    }
}

bool TfrxClassInfo::InheritsFrom(const TfrxClassInfo& other) const
{
    for (const TfrxClassInfo* info = this; info; info = info->m_base)
        if (info == &other)
            return true;
    return false;
}

const TfrxPropertyInfo* TfrxClassInfo::FindProperty(QStringView name) const
{
    // Attribute names arrive per element: lower-case them into a reused buffer
    // instead of a new string each time.
    thread_local QString key;
    key.resize(name.size());
    QChar* out = key.data();
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        out[i] = c < 0x80 ? QChar(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c) : QChar(c).toLower();
    }
    const auto it = m_index.constFind(key);
    return it == m_index.constEnd() ? nullptr : m_properties[static_cast<size_t>(*it)];
}

void TfrxClassInfo::finish()
{
    if (m_base)
        m_properties = m_base->m_properties;
    m_index = m_base ? m_base->m_index : QHash<QString, int>();
    for (const TfrxPropertyInfo& property : m_own) {
        const QString key = property.Name.toLower();
        const auto it = m_index.constFind(key);
        if (it != m_index.constEnd()) {
            // Republished: the new declaration takes the place of the first one.
            m_properties[static_cast<size_t>(*it)] = &property;
        } else {
            m_index.insert(key, static_cast<int>(m_properties.size()));
            m_properties.push_back(&property);
        }
    }
}

struct TfrxClassRegistry::Private
{
    mutable QMutex mutex;
    std::vector<std::unique_ptr<TfrxClassInfo>> classes;
    QHash<QString, const TfrxClassInfo*> byName;
};

TfrxClassRegistry::TfrxClassRegistry() : d(std::make_unique<Private>()) {}

TfrxClassRegistry& TfrxClassRegistry::instance()
{
    static TfrxClassRegistry registry;
    return registry;
}

const TfrxClassInfo& TfrxClassRegistry::Register(std::unique_ptr<TfrxClassInfo> info)
{
    info->finish();
    QMutexLocker lock(&d->mutex);
    const TfrxClassInfo* entry = info.get();
    d->byName.insert(info->ClassName().toLower(), entry);
    d->classes.push_back(std::move(info));
    return *entry;
}

const TfrxClassInfo* TfrxClassRegistry::FindClass(QStringView name) const
{
    const QString key = name.toString().toLower();
    QMutexLocker lock(&d->mutex);
    return d->byName.value(key, nullptr);
}
