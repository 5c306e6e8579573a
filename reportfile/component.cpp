/*
 * Keeps two relations for report objects. TComponent has an ownership relation: an owner holds a
 * list of owned components and a case-insensitive name index, both made on first need.
 * InsertComponent, RemoveComponent and SetName keep the list and the index in step, and either
 * destructor side clears the other's back pointer. TfrxComponent adds a parent tree of owned
 * children, interleaved with kept XML elements whose positions are shifted on every insert and
 * remove. It passes fonts down to children that follow their parent's font and tells
 * GeneratedNames of joins, leaves, renames and destruction. Left and Top share one 32-bit design
 * word.
 */
#include "reportfile/component.h"

#include "reportfile/classregistry.h"
#include "reportfile/filer.h"
#include "reportfile/generatednames.h"
#include "reportfile/propertystream.h"

#include <algorithm>
#include <utility>

TComponent::TComponent() = default;

TComponent::~TComponent()
{
    if (m_owner)
        m_owner->RemoveComponent(this);
    // Owned components are not destroyed, only detached, so they never call back into this freed
    // owner.
    if (m_owned)
        for (TComponent* component : m_owned->components)
            component->m_owner = nullptr;
}

TComponent::Owned& TComponent::owned()
{
    // Components that own nothing carry only a null pointer.
    if (!m_owned)
        m_owned = std::make_unique<Owned>();
    return *m_owned;
}

const std::vector<TComponent*>& TComponent::Components() const
{
    static const std::vector<TComponent*> none;
    return m_owned ? m_owned->components : none;
}

void TComponent::SetName(const QString& name)
{
    // An owner always has its lists: the component is in them.
    ComponentNameIndex* index = m_owner ? &m_owner->m_owned->nameIndex : nullptr;
    if (index)
        index->remove(this);
    const QString previous = std::exchange(m_name, name);
    if (index)
        index->insert(this);
    GeneratedNames::renamed(this, previous);
}

void TComponent::InsertComponent(TComponent* component)
{
    // Moving a component from another owner first removes it there, so it sits in at most one
    // owner's lists.
    if (component->m_owner == this)
        return;
    if (component->m_owner)
        component->m_owner->RemoveComponent(component);
    component->m_owner = this;
    Owned& own = owned();
    own.components.push_back(component);
    own.nameIndex.insert(component);
}

void TComponent::releaseComponents()
{
    // Owned components are detached, not destroyed, and the lists are dropped.
    if (!m_owned)
        return;
    for (TComponent* component : m_owned->components)
        component->m_owner = nullptr;
    m_owned.reset();
}

void TComponent::ReserveComponents(std::size_t count)
{
    Owned& own = owned();
    own.components.reserve(own.components.size() + count);
    own.nameIndex.reserve(count);
}

void TComponent::RemoveComponent(TComponent* component)
{
    if (!m_owned)
        return;
    // Components usually leave in the reverse order of their arrival.
    std::vector<TComponent*>& components = m_owned->components;
    const auto it = std::find(components.rbegin(), components.rend(), component);
    if (it != components.rend()) {
        // std::next(it).base() turns the reverse iterator into the forward iterator of the same
        // element; an absent component changes nothing.
        components.erase(std::next(it).base());
        component->m_owner = nullptr;
        m_owned->nameIndex.remove(component);
    }
}

TComponent* TComponent::FindComponent(const QString& name) const
{
    if (name.isEmpty() || !m_owned)
        return nullptr;
    bool several = false;
    // findSingle reports whether several components share the name; with one or none its answer
    // stands.
    if (TComponent* single = m_owned->nameIndex.findSingle(name, &several); !several)
        return single;
    // Several components share the name: the first one in order wins.
    for (TComponent* component : m_owned->components)
        if (component->m_name.compare(name, Qt::CaseInsensitive) == 0)
            return component;
    return nullptr;
}

void TComponent::DefineProperties(TfrxFiler& Filer)
{
    const auto* ancestor = dynamic_cast<const TComponent*>(Filer.Ancestor());
    // Left and Top are written only where they differ from the ancestor's; without an ancestor
    // component the base is 0.
    const quint32 base = ancestor ? ancestor->m_designInfo : 0;
    Filer.DefineProperty(
        QStringLiteral("Left"),
        [this](TfrxPropertyReader& reader) {
            // Left replaces only the low 16 bits: with Top 40 and Left 16 (0x00280010), reading
            // Left 100 gives 0x00280064.
            m_designInfo = (m_designInfo & 0xFFFF0000u) | (static_cast<quint32>(reader.ReadInteger()) & 0xFFFFu);
        },
        [this](TfrxPropertyWriter& writer) { writer.WriteInteger(m_designInfo & 0xFFFFu); },
        (m_designInfo & 0xFFFFu) != (base & 0xFFFFu));
    Filer.DefineProperty(
        QStringLiteral("Top"),
        [this](TfrxPropertyReader& reader) {
            // Top fills the high 16 bits and keeps Left: Top 40 over Left 16 gives 0x00280010.
            m_designInfo = (m_designInfo & 0xFFFFu) | (static_cast<quint32>(reader.ReadInteger()) << 16);
        },
        [this](TfrxPropertyWriter& writer) { writer.WriteInteger(m_designInfo >> 16); },
        (m_designInfo >> 16) != (base >> 16));
}

const TfrxClassInfo& TComponent::staticClassInfo()
{
    // Name is never written as a published property; Tag declares 0 as its default.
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
    // GeneratedNames is told first, then owned components are detached, then children are
    // destroyed last to first.
    GeneratedNames::destroying(this);
    releaseComponents();
    // Children go first, while this object is still whole for their owner lists.
    while (m_objects && !m_objects->empty())
        m_objects->pop_back();
}

const TfrxComponent::ObjectList& TfrxComponent::noObjects()
{
    static const ObjectList none;
    return none;
}

const std::vector<TfrxKeptElement>& TfrxComponent::KeptElements() const
{
    static const std::vector<TfrxKeptElement> none;
    return m_objects ? m_objects->kept : none;
}

void TfrxComponent::KeepElement(std::shared_ptr<const TfrxXMLItem> element)
{
    if (!m_objects)
        m_objects = std::make_unique<ChildList>();
    // The position is the current child count, so with 2 children the element is kept at 2, before
    // whatever child is added next.
    m_objects->kept.push_back({static_cast<int>(m_objects->size()), std::move(element)});
}

void TfrxComponent::SetKeptCollection(size_t index, TfrxCollection* collection)
{
    // Valid only after KeepElement has made the list; at() throws on a bad index.
    m_objects->kept.at(index).collection = collection;
}

bool TfrxComponent::KeepsAsElement(const TfrxCollection* collection) const
{
    for (const TfrxKeptElement& kept : KeptElements())
        if (kept.collection == collection)
            return true;
    return false;
}

void TfrxComponent::ClearKeptElements()
{
    if (m_objects)
        m_objects->kept.clear();
}

TfrxComponent* TfrxComponent::AddObject(std::unique_ptr<TfrxComponent> child)
{
    TfrxComponent* raw = child.get();
    raw->m_parent = this;
    // A child that follows its parent's font takes it on joining.
    if (raw->m_parentFont)
        raw->SetFont(m_font);
    if (!m_objects)
        m_objects = std::make_unique<ChildList>();
    m_objects->push_back(std::move(child));
    GeneratedNames::joined(raw);
    return raw;
}

TfrxComponent* TfrxComponent::InsertObject(int index, std::unique_ptr<TfrxComponent> child)
{
    const int count = ObjectCount();
    // A negative or too large index appends; this also covers an empty list, so m_objects exists
    // below.
    if (index < 0 || index >= count)
        return AddObject(std::move(child));
    TfrxComponent* raw = child.get();
    raw->m_parent = this;
    if (raw->m_parentFont)
        raw->SetFont(m_font);
    for (TfrxKeptElement& kept : m_objects->kept) {
        // A kept element at exactly index stays there and so comes before the inserted child.
        if (kept.position > index)
            ++kept.position;
    }
    m_objects->insert(m_objects->begin() + index, std::move(child));
    GeneratedNames::joined(raw);
    return raw;
}

int TfrxComponent::IndexOfObject(const TfrxComponent* child) const
{
    const ObjectList& objects = Objects();
    for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i].get() == child)
            return static_cast<int>(i);
    }
    return -1;
}

std::unique_ptr<TfrxComponent> TfrxComponent::RemoveObject(TfrxComponent* child)
{
    if (!m_objects)
        return nullptr;
    const auto it = std::find_if(m_objects->begin(), m_objects->end(), [child](const auto& p) { return p.get() == child; });
    if (it == m_objects->end())
        return nullptr;
    GeneratedNames::leaving(child);
    // Kept elements stay before the child that followed them.
    const int index = static_cast<int>(it - m_objects->begin());
    for (TfrxKeptElement& kept : m_objects->kept) {
        // A kept element at 3 moves to 2 when child 1 leaves; one at 1 stays and now comes before
        // the former child 2.
        if (kept.position > index)
            --kept.position;
    }
    std::unique_ptr<TfrxComponent> taken = std::move(*it);
    m_objects->erase(it);
    taken->m_parent = nullptr;
    return taken;
}

void TfrxComponent::SetParent(TfrxComponent* parent)
{
    // A null or unchanged parent, or a component with no parent to take it from, leaves it where
    // it is; a moved child goes to the end of the new parent.
    if (!parent || parent == m_parent || !m_parent)
        return;
    parent->AddObject(m_parent->RemoveObject(this));
}

TfrxComponent* TfrxComponent::Report()
{
    TfrxComponent* top = this;
    while (top->m_parent)
        top = top->m_parent;
    // The root of the tree counts only if it is a report.
    return top->IsReport() ? top : nullptr;
}

TfrxComponent* TfrxComponent::FindObject(const QString& name) const
{
    // Depth first: each child is compared before its own subtree is searched.
    for (const auto& child : Objects()) {
        if (child->Name().compare(name, Qt::CaseInsensitive) == 0)
            return child.get();
        if (TfrxComponent* found = child->FindObject(name))
            return found;
    }
    return nullptr;
}

std::vector<TfrxComponent*> TfrxComponent::AllObjects() const
{
    std::vector<TfrxComponent*> result;
    // Depth first without recursion: deep trees from damaged files must not
    // exhaust the stack.
    std::vector<std::pair<const TfrxComponent*, size_t>> path{{this, 0}};
    while (!path.empty()) {
        auto& [node, next] = path.back();
        const ObjectList& objects = node->Objects();
        if (next == objects.size()) {
            path.pop_back();
            continue;
        }
        // next is advanced before emplace_back, which may move the stack and invalidate node and
        // next; this object itself is not in the result.
        TfrxComponent* child = objects[next++].get();
        result.push_back(child);
        path.emplace_back(child, 0);
    }
    return result;
}

void TfrxComponent::SetFont(const TFont& font)
{
    m_font = font;
    // The font passes recursively down every chain of children that follow their parent's font.
    for (const auto& child : Objects())
        if (child->m_parentFont)
            child->SetFont(font);
}

void TfrxComponent::SetParentFont(bool value)
{
    m_parentFont = value;
    // Only turning the flag on copies the parent's font; turning it off keeps the current one.
    if (value && m_parent)
        SetFont(m_parent->m_font);
}

QString TfrxComponent::BaseName() const
{
    // TfrxMemoView gives Memo: the Tfrx prefix and every View are removed.
    QString name = classInfo().ClassName();
    if (name.startsWith(QLatin1String("Tfrx")))
        name.remove(0, 4);
    name.remove(QLatin1String("View"));
    return name;
}

QString TfrxComponent::UniqueName() const
{
    const TfrxComponent* top = this;
    while (top->m_parent)
        top = top->m_parent;
    const QString stem = BaseName();
    // The number comes from the whole tree: if smallestFree answers 3 for Memo, the name is Memo3.
    return stem + QString::number(GeneratedNames::smallestFree(top, stem));
}

const TfrxClassInfo& TfrxComponent::staticClassInfo()
{
    // No published properties of its own; Name and Tag come from TComponent.
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxComponent, TComponent>("TfrxComponent").Register();
    return info;
}
LARKSPUR_REGISTER_CLASS(TfrxComponent);
