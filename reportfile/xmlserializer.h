#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class AttributeCache;
class QIODevice;
class QRecursiveMutex;
class TPersistent;
class TfrxClassInfo;
class TfrxComponent;
class TfrxPropertyInfo;
class TfrxXMLItem;
class XMLElementIndex;
struct AttributeCacheEntry;
struct AttributeMeaning;
struct TfrxKeptElement;

// A reference waiting to be resolved by name after the whole tree is read.
struct TfrxFixupItem
{
    TPersistent* Obj = nullptr;
    const TfrxPropertyInfo* PropInfo = nullptr;
    QString Value;
    // The collection whose item queued the fixup; when that collection is read
    // anew its items go, and so do their fixups. None otherwise.
    const void* Holder = nullptr;
};

// Turns report objects into elements of the XML tree and back, driven by the
// published properties of the property registry. Created for one load or save.
//
// Whole report: set Owner (and for saving OnGetAncestor, SerializeDefaultValues),
// call WriteRootComponent or ReadRootComponent, then copy Errors.
class TfrxXMLSerializer
{
public:
    // Stream (not owned) is the source or target of the whole-tree operations
    // without an element and of WriteComponent/ReadComponent; may be none.
    explicit TfrxXMLSerializer(QIODevice* Stream = nullptr);
    ~TfrxXMLSerializer();
    TfrxXMLSerializer(const TfrxXMLSerializer&) = delete;
    TfrxXMLSerializer& operator=(const TfrxXMLSerializer&) = delete;

    // Attribute text of Obj: each stored property that differs from its default
    // (or from Ancestor's value) as ` <Add><Name>="value"`, then for text objects
    // ` Text=`, then ` PropData=` for the extra properties.
    QString ObjToXML(TPersistent* Obj, const QString& Add = QString(), TPersistent* Ancestor = nullptr);
    // Applies an attribute text to Obj. Bad values go to Errors; unknown names are
    // skipped; references are queued as fixups.
    void XMLToObj(const QString& s, TPersistent* Obj);

    // Writes Root (and with SaveChildren its subtree) into XMLItem; without an
    // element, into a new indented document saved with its header to Stream.
    void WriteRootComponent(TfrxComponent* Root, bool SaveChildren = true, TfrxXMLItem* XMLItem = nullptr,
        bool Streaming = false);
    // Reads Root and its subtree from XMLItem; without an element, from a document
    // loaded from Stream (TfrxInvalidXMLException propagates). Unknown classes and
    // bad values end in Errors; references are resolved at the end.
    void ReadRootComponent(TfrxComponent* Root, TfrxXMLItem* XMLItem = nullptr);
    // The same from the elements of a document's bytes, without the document.
    void ReadRootComponent(TfrxComponent* Root, const XMLElementIndex& Elements);

    // "ClassName attr=... ..." of one object, without Name and children.
    QString WriteComponentStr(TPersistent* Obj);
    // Creates an object from such a string as the last child of Root (which owns
    // it; Root must not be none); none for an empty string. An unregistered class
    // throws EClassNotFound. With DontFixup all pending references are dropped
    // unresolved, else they are resolved.
    TfrxComponent* ReadComponentStr(TfrxComponent* Root, const QString& s, bool DontFixup = false);
    // Writes "<" + WriteComponentStr + "/>" to Stream.
    void WriteComponent(TPersistent* Obj);
    // Reads one element from Stream and creates its object with ReadComponentStr.
    TfrxComponent* ReadComponent(TfrxComponent* Root);
    // Applies an attribute text to any object and resolves its references.
    void ReadPersistentStr(TfrxComponent* Root, TPersistent* Obj, const QString& s);
    // Appends copies of the pending fixups to FixList.
    void CopyFixupList(std::vector<TfrxFixupItem>& FixList) const;

    // Messages collected while reading, sorted (ignoring case), each once.
    const QStringList& Errors() const { return m_errors; }
    const std::vector<TfrxFixupItem>& Fixups() const { return m_fixups; }
    // The report; names are resolved within it. Set to the root read or written when empty.
    TfrxComponent* Owner() const { return m_owner; }
    void SetOwner(TfrxComponent* owner) { m_owner = owner; }
    QIODevice* Stream() const { return m_stream; }
    void SetStream(QIODevice* stream) { m_stream = stream; }
    // Write every stored property, also those equal to their default. Off by default.
    bool SerializeDefaultValues() const { return m_serializeDefaultValues; }
    void SetSerializeDefaultValues(bool value) { m_serializeDefaultValues = value; }
    // The document had the old single-byte header: texts of text objects are
    // UTF-8 bytes to decode once more.
    bool OldFormat() const { return m_oldFormat; }
    void SetOldFormat(bool value) { m_oldFormat = value; }
    // Supplies the object of a parent report that an object (by name) inherits from.
    using GetAncestorEvent = std::function<TPersistent*(const QString& Name)>;
    void SetOnGetAncestor(GetAncestorEvent handler) { m_onGetAncestor = std::move(handler); }

    // Process-wide lock for loads of reports that ask for thread safety.
    static QRecursiveMutex& GlobalLock();

    // Resolves and empties the fixups (also used by callers that queue their own).
    void FixupReferences();
    // Adds a message to Errors (sorted, each once).
    void AddError(const QString& message);

private:
    class WritingFiler;
    class ReadingFiler;
    friend class WritingFiler;
    friend class ReadingFiler;

    // ObjToXML appending to out: nested objects and whole elements are written
    // into one growing text instead of texts of their own that are then copied.
    void appendObjectXML(TPersistent* obj, QStringView add, TPersistent* ancestor, QString& out);
    void writeProperties(TPersistent* obj, QStringView add, TPersistent* ancestor, QString& out);
    QString propData(TPersistent* obj, TPersistent* ancestor);
    void readPropData(TPersistent* obj, const QString& hex);
    void applyProperty(TPersistent* obj, const TfrxPropertyInfo& property, QStringView value);
    bool applyAttribute(TPersistent* obj, QStringView name, qsizetype dot, QStringView value);
    bool applyEntry(TPersistent* obj, AttributeCacheEntry& entry, QStringView name, QStringView value);
    void applyMeaning(TPersistent* current, const TfrxClassInfo& info, const AttributeMeaning& meaning, QStringView value);
    // Element names of one document share their text: the class of the
    // element read last is kept by the address of its name. False for
    // "inherited" elements, which name no class.
    bool findClass(const QString& name, const TfrxClassInfo** info);
    void writeItem(TfrxComponent* obj, TfrxXMLItem* item, bool saveChildren, bool streaming, bool isRoot);
    // The object of one element (the root itself at the top), its attributes
    // applied; none when the element and its subtree give nothing.
    TfrxComponent* readElement(const QString& name, const QString& text, TfrxComponent* parent, TfrxComponent* root,
        std::vector<TfrxComponent*>& read);
    void readItem(TfrxXMLItem* item, TfrxComponent* parent, TfrxComponent* root, std::vector<TfrxComponent*>& read);
    void readCollectionElements(TfrxComponent* obj);
    void writeKeptElement(const TfrxKeptElement& kept, TfrxXMLItem& item);
    void finishReading(const std::vector<TfrxComponent*>& read);
    TfrxComponent* adopt(TfrxComponent* parent, TfrxComponent* component);
    QString referenceName(const TPersistent* object) const;
    TPersistent* findReference(const QString& name) const;
    QString decodeOldFormat(const QString& text) const;

    QStringList m_errors;
    std::vector<TfrxFixupItem> m_fixups;
    TfrxComponent* m_owner = nullptr;
    bool m_serializeDefaultValues = false;
    QIODevice* m_stream;
    bool m_oldFormat = false;
    GetAncestorEvent m_onGetAncestor;

    // Made on the first attribute text read: serializers that only write
    // never need it.
    std::unique_ptr<AttributeCache> m_attributes;
    // Held, so that its text cannot go and another name take its address.
    QString m_lastClassName;
    const TfrxClassInfo* m_lastClass = nullptr;
    bool m_lastInherited = false;
    bool m_unknownElement = false; // the last element read was of no class here
};
