/*
 * Maps a published property to the editor the grid uses, deciding from its type kind, its name
 * and, for nested objects, the class of the object it holds.
 */
#include "reportpack/designer/propertyeditorkind.h"

#include "reportfile/classregistry.h"
#include "reportpack/designer/colortext.h"


namespace {

// Script events are strings named OnSomething.
bool isEventName(const QString& name)
{
    // OnClick qualifies; a bare On, or a name like Once, does not, because the third letter must
    // be upper case.
    return name.size() > 2 && name.startsWith(QLatin1String("On")) && name.at(2).isUpper();
}

} // namespace

PropertyEditorKind propertyEditorKind(const TfrxPropertyInfo& property, const TPersistent& holder)
{
    switch (property.Kind) {
    case TfrxPropertyKind::Enumeration:
        return PropertyEditorKind::Choice;
    case TfrxPropertyKind::Set:
        return PropertyEditorKind::Set;
    case TfrxPropertyKind::Integer:
    case TfrxPropertyKind::Int64:
        return isColorPropertyName(property.Name) ? PropertyEditorKind::Color : PropertyEditorKind::Line;
    case TfrxPropertyKind::StringList:
        return PropertyEditorKind::Lines;
    case TfrxPropertyKind::String:
        return isEventName(property.Name) ? PropertyEditorKind::Event : PropertyEditorKind::Line;
    case TfrxPropertyKind::Object: {
        const TPersistent* nested = property.ObjectToRead(holder);
        const TfrxClassInfo* font = TfrxClassRegistry::instance().FindClass(u"TFont");
        // Only a nested object whose class descends from the registered TFont gets the font
        // editor. Any other nested object, or a missing one, gets None.
        return nested && font && nested->classInfo().InheritsFrom(*font) ? PropertyEditorKind::Font
                                                                         : PropertyEditorKind::None;
    }
    case TfrxPropertyKind::Method:
        return PropertyEditorKind::None;
    default:
        return PropertyEditorKind::Line;
    }
}
