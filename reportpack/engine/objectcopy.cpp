#include "reportpack/engine/objectcopy.h"

#include "reportfile/classregistry.h"
#include "reportfile/collection.h"
#include "reportfile/component.h"
#include "reportfile/font.h"
#include "reportfile/picture.h"
#include "reportfile/richview.h"
#include "reportfile/stringlist.h"
#include "reportfile/views.h"

#include <QHash>

#include <vector>

namespace {

// What is copied of a class: its properties that can be set, and the nested
// objects and string lists, which are copied in place. A font's Size follows
// from its Height; setting it again would round the height to whole points.
// The engine copies every printed object, so the list is made once per class
// (per thread, as the engine runs on one).
const std::vector<const TfrxPropertyInfo*>& copiedProperties(const TfrxClassInfo& info)
{
    thread_local QHash<const TfrxClassInfo*, std::vector<const TfrxPropertyInfo*>> cache;
    const auto found = cache.constFind(&info);
    if (found != cache.constEnd())
        return *found;
    const bool isFont = &info == &TFont::staticClassInfo();
    std::vector<const TfrxPropertyInfo*> properties;
    for (const TfrxPropertyInfo* property : info.Properties()) {
        if (property->Kind == TfrxPropertyKind::Method || (isFont && property->Name == u"Size"))
            continue;
        if (property->Kind == TfrxPropertyKind::Object || property->Kind == TfrxPropertyKind::StringList
            || property->HasSetter())
            properties.push_back(property);
    }
    return *cache.insert(&info, std::move(properties));
}

} // namespace

void copyPublishedProperties(const TPersistent& source, TPersistent& target)
{
    for (const TfrxPropertyInfo* property : copiedProperties(source.classInfo())) {
        if (property->IsOrdinal()) {
            property->SetOrdinal(target, property->GetOrdinal(source));
            continue;
        }
        switch (property->Kind) {
        case TfrxPropertyKind::Float:
            property->SetFloat(target, property->GetFloat(source));
            break;
        case TfrxPropertyKind::String:
            property->SetString(target, property->GetString(source));
            break;
        case TfrxPropertyKind::Variant:
            property->SetVariant(target, property->GetVariant(source));
            break;
        case TfrxPropertyKind::Reference:
            property->SetObject(target, property->GetObject(source));
            break;
        case TfrxPropertyKind::StringList: {
            const auto* from = static_cast<const TfrxStrings*>(property->ObjectToRead(source));
            auto* to = static_cast<TfrxStrings*>(property->GetObject(target));
            if (from && to)
                to->SetLines(from->Lines());
            break;
        }
        case TfrxPropertyKind::Object: {
            const TPersistent* from = property->ObjectToRead(source);
            // Parts made on their first change that neither object has made stay unmade.
            if (property->ReadObject && from == property->ObjectToRead(target))
                break;
            TPersistent* to = property->GetObject(target);
            const TfrxClassInfo* info = from ? &from->classInfo() : nullptr;
            if (!to || !info || info != &to->classInfo())
                break;
            // Pictures keep their graphic outside the published properties;
            // collections are no part of printable objects and stay as they are.
            if (info->InheritsFrom(TfrxPicture::staticClassInfo())) {
                const auto* picture = static_cast<const TfrxPicture*>(from);
                static_cast<TfrxPicture*>(to)->SetGraphic(picture->GraphicClass(), picture->Image());
            } else if (!info->InheritsFrom(TfrxCollection::staticClassInfo())) {
                copyPublishedProperties(*from, *to);
            }
            break;
        }
        case TfrxPropertyKind::Method:
            break;
        default:
            // The ordinal kinds, copied above.
            break;
        }
    }
}

std::unique_ptr<TfrxComponent> copyReportObject(const TfrxComponent& source)
{
    const TfrxClassInfo& info = source.classInfo();
    std::unique_ptr<TPersistent> created = info.Create();
    auto* copy = dynamic_cast<TfrxComponent*>(created.get());
    if (!copy)
        return nullptr;
    created.release();
    std::unique_ptr<TfrxComponent> result(copy);
    copyPublishedProperties(source, *copy);
    if (info.IsTextObject())
        info.SetObjectText(*copy, info.ObjectText(source));
    if (const auto* picture = dynamic_cast<const TfrxPictureView*>(&source)) {
        auto* target = static_cast<TfrxPictureView*>(copy);
        target->ImageIndex = picture->ImageIndex;
        target->IsPictureStored = picture->IsPictureStored;
    }
    // A rich text's document lies outside the published properties.
    if (const auto* rich = dynamic_cast<const TfrxRichView*>(&source))
        static_cast<TfrxRichView*>(copy)->RichEdit = rich->RichEdit;
    copy->SetName(source.Name());
    for (const auto& child : source.Objects()) {
        if (std::unique_ptr<TfrxComponent> childCopy = copyReportObject(*child))
            copy->AddObject(std::move(childCopy));
    }
    return result;
}
