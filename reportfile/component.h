#pragma once

#include "reportfile/persistent.h"

#include <QString>

#include <memory>
#include <vector>

// A named object with an owner. The owner keeps a (non-owning) list of the
// components it owns, for lookups by name; the component leaves that list when it
// is destroyed. Publishes Name (never written as a property) and Tag (default 0).
class TComponent : public TPersistent
{
    LARKSPUR_PERSISTENT(TComponent)
public:
    TComponent();
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    const QString& Name() const { return m_name; }
    virtual void SetName(const QString& name) { m_name = name; }
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    TComponent* Owner() const { return m_owner; }
    // Makes this component the owner of component (it leaves its previous owner).
    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);
    const std::vector<TComponent*>& Components() const { return m_components; }
    // The owned component named name (ignoring case), or none.
    TComponent* FindComponent(const QString& name) const;

    // Design position on a form: low 16 bits left, high 16 bits top. Written in
    // PropData as Left and Top when they differ from the ancestor's (or from 0).
    quint32 DesignInfo() const { return m_designInfo; }
    void SetDesignInfo(quint32 designInfo) { m_designInfo = designInfo; }
    // Frames qualify the names of their components with their own name.
    virtual bool IsFrame() const { return false; }

    void DefineProperties(TfrxFiler& Filer) override;

private:
    QString m_name;
    int m_tag = 0;
    quint32 m_designInfo = 0;
    TComponent* m_owner = nullptr;
    std::vector<TComponent*> m_components;
};

// Common base of the objects of a report tree. A parent owns its children
// (Objects, in file order); every object read under a parent is owned, for name
// lookups, by the report at the top. IsLoading, IsWriting and IsAncestor are the
// serializer's markers.
class TfrxComponent : public TComponent
{
    LARKSPUR_PERSISTENT(TfrxComponent)
public:
    TfrxComponent();
    ~TfrxComponent() override;

    const std::vector<std::unique_ptr<TfrxComponent>>& Objects() const { return m_objects; }
    int ObjectCount() const { return static_cast<int>(m_objects.size()); }
    TfrxComponent* Object(int index) const { return m_objects[static_cast<size_t>(index)].get(); }
    TfrxComponent* Parent() const { return m_parent; }
    // Appends child to Objects; the object takes ownership.
    TfrxComponent* AddObject(std::unique_ptr<TfrxComponent> child);
    // Takes child out of Objects and hands it to the caller.
    std::unique_ptr<TfrxComponent> RemoveObject(TfrxComponent* child);
    // Moves the object from its parent's Objects to the end of parent's (both must
    // exist; RemoveObject takes an object out of the tree).
    void SetParent(TfrxComponent* parent);
    // The report at the top of the tree, or none when the top is not a report.
    TfrxComponent* Report();
    // The object named name (ignoring case) anywhere below this one, or none.
    TfrxComponent* FindObject(const QString& name) const;

    bool IsLoading() const { return m_isLoading; }
    void SetIsLoading(bool value) { m_isLoading = value; }
    bool IsWriting() const { return m_isWriting; }
    void SetIsWriting(bool value) { m_isWriting = value; }
    bool IsAncestor() const { return m_isAncestor; }
    void SetIsAncestor(bool value) { m_isAncestor = value; }

    // Called once after the object's attributes, its subtree and all references
    // of a load are in place (never for the report itself).
    virtual void Loaded() {}
    // True for the report class (the root of a template).
    virtual bool IsReport() const { return false; }
    // A report whose loads must run under the process-wide serializer lock.
    virtual bool IsThreadSafeLoading() const { return false; }

private:
    std::vector<std::unique_ptr<TfrxComponent>> m_objects;
    TfrxComponent* m_parent = nullptr;
    bool m_isLoading = false;
    bool m_isWriting = false;
    bool m_isAncestor = false;
};
