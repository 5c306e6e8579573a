/*
 * Converts report objects to and from a clipboard XML document and hands out unique names for
 * pasted objects. objectsToXml writes each object as one child of a fixed root element.
 * objectsFromXml reverses that: it creates each child by its element name through the class
 * registry and skips anything it cannot build or read. FreeNames is seeded with every name in the
 * report and then assigns numbered names per stem, so repeated pastes do not reuse a name.
 */
#include "reportpack/designer/objectclipboard.h"

#include "reportfile/classregistry.h"
#include "reportfile/component.h"
#include "reportfile/xmldocument.h"
#include "reportfile/xmlitem.h"
#include "reportfile/xmlserializer.h"

#include <QBuffer>

namespace {

const QString kClipboardRoot = QStringLiteral("TfrxClipboard");

} // namespace

QString reportObjectsMimeType()
{
    return QStringLiteral("application/x-larkspur-report-objects");
}

QByteArray objectsToXml(const QList<TfrxComponent*>& objects)
{
    TfrxXMLDocument document;
    document.SetAutoIndent(true);
    document.Root()->SetName(kClipboardRoot);
    for (TfrxComponent* object : objects) {
        TfrxXMLSerializer serializer;
        serializer.WriteRootComponent(object, true, document.Root()->Add());
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    document.SaveToStream(&buffer);
    return buffer.data();
}

std::vector<std::unique_ptr<TfrxComponent>> objectsFromXml(const QByteArray& xml)
{
    std::vector<std::unique_ptr<TfrxComponent>> objects;
    TfrxXMLDocument document;
    QByteArray bytes = xml;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        document.LoadFromStream(&buffer);
    } catch (const std::exception&) {
        return objects;
    }
    TfrxXMLItem* root = document.Root();
    // A readable document with another root, or none, is not clipboard data and yields an empty
    // list.
    if (!root || root->Name().compare(kClipboardRoot, Qt::CaseInsensitive) != 0)
        return objects;
    for (int i = 0; i < root->Count(); ++i) {
        TfrxXMLItem* item = root->Items(i);
        const TfrxClassInfo* info = TfrxClassRegistry::instance().FindClass(item->Name());
        if (!info || !info->IsCreatable())
            continue;
        std::unique_ptr<TPersistent> created = info->Create();
        auto* component = dynamic_cast<TfrxComponent*>(created.get());
        // Classes that are not components are skipped, and so are report elements.
        if (!component || component->IsReport())
            continue;
        // Ownership moves from the TPersistent pointer to the component pointer; an object that
        // then fails to read is freed when object goes out of scope on continue.
        created.release();
        std::unique_ptr<TfrxComponent> object(component);
        try {
            TfrxXMLSerializer serializer;
            serializer.ReadRootComponent(object.get(), item);
        } catch (const std::exception&) {
            continue;
        }
        objects.push_back(std::move(object));
    }
    return objects;
}

FreeNames::FreeNames(const TfrxComponent& report)
{
    for (const TfrxComponent* object : report.AllObjects())
        m_taken.insert(object->Name().toLower());
}

QString FreeNames::take(const QString& stem)
{
    int& next = m_next[stem.toLower()];
    // m_next remembers, per lower-case stem, where the last search ended. For example, with Memo1
    // and Memo2 taken, take("Memo") tries 1 and 2, returns Memo3 and leaves next at 4.
    for (next = qMax(next, 1);; ++next) {
        const QString name = stem + QString::number(next);
        if (!m_taken.contains(name.toLower())) {
            m_taken.insert(name.toLower());
            ++next;
            return name;
        }
    }
}

void FreeNames::rename(TfrxComponent& object)
{
    std::vector<TfrxComponent*> all{&object};
    for (TfrxComponent* child : object.AllObjects())
        all.push_back(child);
    for (TfrxComponent* each : all) {
        const QString name = each->Name();
        // Names are checked parent first, then descendants. A free name is reserved here, so a
        // later duplicate inside the same subtree is renamed instead.
        if (name.isEmpty() || m_taken.contains(name.toLower()))
            each->SetName(take(each->BaseName()));
        else
            m_taken.insert(name.toLower());
    }
}
