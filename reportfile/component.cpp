#include "reportfile/component.h"

#include "reportfile/classregistry.h"
#include "reportfile/filer.h"
#include "reportfile/propertystream.h"

#include <algorithm>

TComponent::TComponent() = default;

TComponent::~TComponent()
{
    if (m_owner)
        m_owner->RemoveComponent(this);
    for (TComponent* component : m_components)
        component->m_owner = nullptr;
}

void TComponent::InsertComponent(TComponent* component)
{
    if (component->m_owner == this)
        return;
    if (component->m_owner)
        component->m_owner->RemoveComponent(component);
    component->m_owner = this;
    m_components.push_back(component);
}

void TComponent::RemoveComponent(TComponent* component)
{
    const auto it = std::find(m_components.begin(), m_components.end(), component);
    if (it != m_components.end()) {
        m_components.erase(it);
        component->m_owner = nullptr;
    }
}

TComponent* TComponent::FindComponent(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    for (TComponent* component : m_components)
        if (component->m_name.compare(name, Qt::CaseInsensitive) == 0)
            return component;
    return nullptr;
}

void TComponent::DefineProperties(TfrxFiler& Filer)
{
    const auto* ancestor = dynamic_cast<const TComponent*>(Filer.Ancestor());
    const quint32 base = ancestor ? ancestor->m_designInfo : 0;
    Filer.DefineProperty(
        QStringLiteral("Left"),
        [this](TfrxPropertyReader& reader) {
            m_designInfo = (m_designInfo & 0xFFFF0000u) | (static_cast<quint32>(reader.ReadInteger()) & 0xFFFFu);
        },
        [this](TfrxPropertyWriter& writer) { writer.WriteInteger(m_designInfo & 0xFFFFu); },
        (m_designInfo & 0xFFFFu) != (base & 0xFFFFu));
    Filer.DefineProperty(
        QStringLiteral("Top"),
        [this](TfrxPropertyReader& reader) {
            m_designInfo = (m_designInfo & 0xFFFFu) | (static_cast<quint32>(reader.ReadInteger()) << 16);
        },
        [this](TfrxPropertyWriter& writer) { writer.WriteInteger(m_designInfo >> 16); },
        (m_designInfo >> 16) != (base >> 16));
}

const TfrxClassInfo& TComponent::staticClassInfo()
{
    static const TfrxClassInfo& info = TfrxClassDeclaration<TComponent>("TComponent")
        .String("Name", &TComponent::Name, &TComponent::SetName).NotStored()
        .Integer("Tag", &TComponent::Tag, &TComponent::SetTag, 0)
        .Register();
    return info;
}
LARKSPUR_REGISTER_CLASS(TComponent);

TfrxComponent::TfrxComponent() = default;

TfrxComponent::~TfrxComponent()
{
    // Children go first, while this object is still whole for their owner lists.
    while (!m_objects.empty())
        m_objects.pop_back();
}

TfrxComponent* TfrxComponent::AddObject(std::unique_ptr<TfrxComponent> child)
{
    TfrxComponent* raw = child.get();
    raw->m_parent = this;
    m_objects.push_back(std::move(child));
    return raw;
}

std::unique_ptr<TfrxComponent> TfrxComponent::RemoveObject(TfrxComponent* child)
{
    const auto it = std::find_if(m_objects.begin(), m_objects.end(), [child](const auto& p) { return p.get() == child; });
    if (it == m_objects.end())
        return nullptr;
    std::unique_ptr<TfrxComponent> taken = std::move(*it);
    m_objects.erase(it);
    taken->m_parent = nullptr;
    return taken;
}

void TfrxComponent::SetParent(TfrxComponent* parent)
{
    if (!parent || parent == m_parent || !m_parent)
        return;
    parent->AddObject(m_parent->RemoveObject(this));
}

TfrxComponent* TfrxComponent::Report()
{
    TfrxComponent* top = this;
    while (top->m_parent)
        top = top->m_parent;
    return top->IsReport() ? top : nullptr;
}

TfrxComponent* TfrxComponent::FindObject(const QString& name) const
{
    for (const auto& child : m_objects) {
        if (child->Name().compare(name, Qt::CaseInsensitive) == 0)
            return child.get();
        if (TfrxComponent* found = child->FindObject(name))
            return found;
    }
    return nullptr;
}

const TfrxClassInfo& TfrxComponent::staticClassInfo()
{
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxComponent, TComponent>("TfrxComponent").Register();
    return info;
}
LARKSPUR_REGISTER_CLASS(TfrxComponent);
