#pragma once

#include "reportfile/componentnameindex.h"
#include "reportfile/font.h"
#include "reportfile/keptattributes.h"
#include "reportfile/persistent.h"

#include <QString>

#include <memory>
#include <vector>

class TfrxCollection;
class TfrxXMLItem;

// An element of a report file that no class here reads (an object of a
// newer version, a collection stored as child elements), kept verbatim with
// its subtree so that a save writes back all that the load read. It stood
// before the child object at position among its parent's children.
struct TfrxKeptElement
{
    int position = 0;
    std::shared_ptr<const TfrxXMLItem> element;
    // A collection that newer versions write as child elements, read into
    // the object's own collection: the element is written anew from it, so
    // that edits reach the file in the form it came in. Not owned.
    TfrxCollection* collection = nullptr;
};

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
    // Renames the component (its owner's name index follows).
    virtual void SetName(const QString& name);
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    TComponent* Owner() const { return m_owner; }
    // Makes this component the owner of component (it leaves its previous owner).
    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);
    const std::vector<TComponent*>& Components() const;
    // Makes room for count more owned components (a load that knows how many
    // objects it reads sizes the lists once).
    void ReserveComponents(std::size_t count);
    // The owned component named name (ignoring case), or none.
    TComponent* FindComponent(const QString& name) const;

    // Design position on a form: low 16 bits left, high 16 bits top. Written in
    // PropData as Left and Top when they differ from the ancestor's (or from 0).
    quint32 DesignInfo() const { return m_designInfo; }
    void SetDesignInfo(quint32 designInfo) { m_designInfo = designInfo; }
    // Frames qualify the names of their components with their own name.
    virtual bool IsFrame() const { return false; }

    void DefineProperties(TfrxFiler& Filer) override;

protected:
    // Lets go of every owned component at once, for an owner on its way out:
    // components that go afterwards need not leave its lists one by one.
    void releaseComponents();

private:
    // What an owner keeps of the components it owns. Few components own any:
    // the rest carry a null pointer instead of empty lists.
    struct Owned
    {
        std::vector<TComponent*> components;
        // Owned components by name, so that lookups during a load of many
        // objects stay constant-time.
        ComponentNameIndex nameIndex;
    };
    Owned& owned();

    QString m_name;
    int m_tag = 0;
    quint32 m_designInfo = 0;
    TComponent* m_owner = nullptr;
    std::unique_ptr<Owned> m_owned;
};

// Whether a new object gets a generated unique name.
enum class TfrxNaming { Unnamed, UniqueName };

// Common base of the objects of a report tree. A parent owns its children
// (Objects, in file order); every object read under a parent is owned, for name
// lookups, by the report at the top. IsLoading, IsWriting and IsAncestor are the
// serializer's markers.
class TfrxComponent : public TComponent, public TfrxKeptAttributes
{
    LARKSPUR_PERSISTENT(TfrxComponent)
public:
    TfrxComponent();
    ~TfrxComponent() override;

    using ObjectList = std::vector<std::unique_ptr<TfrxComponent>>;
    const ObjectList& Objects() const { return m_objects ? *m_objects : noObjects(); }
    int ObjectCount() const { return m_objects ? static_cast<int>(m_objects->size()) : 0; }
    TfrxComponent* Object(int index) const { return (*m_objects)[static_cast<size_t>(index)].get(); }
    TfrxComponent* Parent() const { return m_parent; }
    // Elements among the children that were kept unread, in file order.
    const std::vector<TfrxKeptElement>& KeptElements() const;
    // Keeps element unread before the next child to come.
    void KeepElement(std::shared_ptr<const TfrxXMLItem> element);
    void ClearKeptElements();
    // Binds the kept element at index to the collection it was read into.
    void SetKeptCollection(size_t index, TfrxCollection* collection);
    // The collection of this object that newer versions write as child
    // elements of the given name (<Datasets><item …/></Datasets>), or none.
    virtual TfrxCollection* CollectionElement(QStringView name) { Q_UNUSED(name); return nullptr; }
    // Whether a child element of this name is one that newer versions write
    // and that is kept as it came without a message, though nothing reads it.
    virtual bool IsKnownKeptElement(QStringView name) const { Q_UNUSED(name); return false; }
    // Whether collection came as child elements (and is written so).
    bool KeepsAsElement(const TfrxCollection* collection) const;
    // Appends child to Objects; the object takes ownership.
    TfrxComponent* AddObject(std::unique_ptr<TfrxComponent> child);
    // Creates an object of class T as the last child; the report at the top owns
    // it for name lookups, and with TfrxNaming::UniqueName it gets a generated name.
    template <class T>
    T* CreateChild(TfrxNaming naming = TfrxNaming::UniqueName)
    {
        T* object = static_cast<T*>(AddObject(std::make_unique<T>()));
        if (TfrxComponent* report = object->Report())
            report->InsertComponent(object);
        if (naming == TfrxNaming::UniqueName)
            object->CreateUniqueName();
        return object;
    }
    // Inserts child at index of Objects (clamped to the list); the object
    // takes ownership. Kept elements stay before the children they preceded.
    TfrxComponent* InsertObject(int index, std::unique_ptr<TfrxComponent> child);
    // The position of child in Objects, or -1.
    int IndexOfObject(const TfrxComponent* child) const;
    // Takes child out of Objects and hands it to the caller.
    std::unique_ptr<TfrxComponent> RemoveObject(TfrxComponent* child);
    // Moves the object from its parent's Objects to the end of parent's (both must
    // exist; RemoveObject takes an object out of the tree).
    void SetParent(TfrxComponent* parent);
    // The report at the top of the tree, or none when the top is not a report.
    TfrxComponent* Report();
    // The object named name (ignoring case) anywhere below this one, or none.
    TfrxComponent* FindObject(const QString& name) const;
    // Every object below this one in tree order (parent before its children).
    std::vector<TfrxComponent*> AllObjects() const;

    // The font; while ParentFont is True it follows the parent's font (a new
    // object gets it when added, later changes of the parent reach it).
    const TFont& Font() const { return m_font; }
    TFont& Font() { return m_font; }
    // Sets the font and passes it on to the children that follow it.
    void SetFont(const TFont& font);
    bool ParentFont() const { return m_parentFont; }
    // Turning it on takes the parent's font at once.
    void SetParentFont(bool value);

    // Stem of generated names: the class name without "Tfrx" and "View".
    virtual QString BaseName() const;
    // BaseName followed by the smallest n >= 1 that no object of the report
    // (or of this tree when there is no report) has, ignoring case.
    QString UniqueName() const;
    // Gives the object a generated unique name.
    void CreateUniqueName() { SetName(UniqueName()); }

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
    // Only objects that have children keep a list: most are leaves.
    // The children, and the elements among them that were kept unread.
    struct ChildList : ObjectList
    {
        std::vector<TfrxKeptElement> kept;
    };
    std::unique_ptr<ChildList> m_objects;
    static const ObjectList& noObjects();
    TfrxComponent* m_parent = nullptr;
    TFont m_font;
    // Last, where the first small members of derived classes fill the gap.
    bool m_isLoading = false;
    bool m_isWriting = false;
    bool m_isAncestor = false;
    bool m_parentFont = true;
};
