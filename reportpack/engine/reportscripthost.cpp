/*
 * Lets the report's script reach the report and the engine. The interpreter asks this host for
 * global names, members, method calls and indexed items, and the host answers through the class
 * registry's property descriptions. Every value handed to the script is a ScriptObject tagged with
 * a kind: a registry object, the engine, the report's variables, or a dataset's field values. Each
 * entry point first dispatches on that kind. Property reads and writes convert script values to
 * the property's kind, and a refused setter becomes an ExpressionError, so one statement fails
 * rather than the run. Engine members are forwarded to the ScriptEngineAccess the run supplies,
 * and datasets the script walks get their own cursors, kept per dataset in m_cursors.
 */
#include "reportpack/engine/reportscripthost.h"

#include "reportpack/engine/datacursor.h"
#include "reportpack/engine/reportexpressioncontext.h"

#include "reportfile/bands.h"
#include "reportfile/classregistry.h"
#include "reportfile/dataset.h"
#include "reportfile/report.h"
#include "reportfile/reportcollections.h"
#include "reportfile/stringlist.h"
#include "platform/larkspurerror.h"
#include "reportpack/script/delphiformat.h"
#include "reportpack/script/expressionerror.h"

using namespace Qt::StringLiterals;

namespace {

// What a ScriptObject of this host points to.
enum ObjectKind : int {
    // Kinds start at 1, so a zero-initialised kind never matches any of them.
    PersistentObject = 1, // any object with a registry entry: components, fonts, frames, string lists
    EngineObject,
    VariablesObject,
    FieldValuesObject, // DataSet.Value, indexed by field name
};

// A null object gives an invalid QVariant, so an unset reference or a missing Parent reads as an
// empty value rather than as an object. The owner records which object holds a nested object;
// setMember uses it for fonts.
QVariant persistentValue(TPersistent* object, TPersistent* owner = nullptr)
{
    if (!object)
        return {};
    return QVariant::fromValue(ScriptObject{object, PersistentObject, owner});
}

TPersistent* persistentOf(const ScriptObject& object)
{
    // Any other kind yields null, and the callers then report the name as undeclared.
    return object.kind == PersistentObject ? static_cast<TPersistent*>(object.object) : nullptr;
}

bool is(const QString& name, QStringView word)
{
    // Every name the script uses is matched without regard to case, so curY and CURY both reach
    // CurY.
    return name.compare(word, Qt::CaseInsensitive) == 0;
}

[[noreturn]] void undeclared(const QString& name)
{
    throw ExpressionError(u"Undeclared identifier: '%1'"_s.arg(name));
}

bool toBoolean(const QVariant& value)
{
    // The strings true and false in any case, and blank text, are read directly. Any other value
    // is true exactly when its numeric conversion is non-zero.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (is(text, u"true"))
            return true;
        if (is(text, u"false") || text.isEmpty())
            return false;
    }
    return delphiVariantToDouble(value, FormatSettings()) != 0;
}

qint64 toInteger(const QVariant& value)
{
    if (isIntegerVariant(value))
        return value.toLongLong();
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    // Values that are neither integers nor booleans are converted to a number and rounded with
    // delphiRound, so 2.6 becomes 3.
    return delphiRound(delphiVariantToDouble(value, FormatSettings()));
}

QString toText(const QVariant& value)
{
    return delphiVariantToString(value, FormatSettings());
}

// An ordinal of an enumeration from a member's name or its number.
qint64 enumerationOrdinal(const TfrxPropertyInfo& property, const QVariant& value)
{
    // A member name is looked up in the property's enumeration, and an unknown name is a script
    // error. A number is used as the ordinal as it stands, with no range check.
    if (value.typeId() == QMetaType::QString && property.Enum) {
        const int index = property.Enum->IndexOf(value.toString());
        if (index < 0)
            throw ExpressionError(u"Invalid property value: '%1'"_s.arg(value.toString()));
        return index;
    }
    return toInteger(value);
}

// A set from a list of members (ordinals or names) or a bit mask.
qint64 setMask(const TfrxPropertyInfo& property, const QVariant& value)
{
    // A set can come as a list, a script array or a plain number; a plain number is used as the
    // mask itself.
    QVariantList members;
    if (value.typeId() == QMetaType::QVariantList)
        members = value.toList();
    else if (isScriptArray(value))
        members = value.value<ScriptArray>().items;
    else
        return toInteger(value);
    qint64 mask = 0;
    for (const QVariant& member : std::as_const(members)) {
        const qint64 bit = enumerationOrdinal(property, member);
        // Each member's ordinal sets one bit, so members with ordinals 0 and 2 give mask 5.
        // Ordinals outside 0..63 are dropped without an error.
        if (bit >= 0 && bit < 64)
            mask |= qint64(1) << bit;
    }
    return mask;
}

QVariant readProperty(const TfrxPropertyInfo& property, TPersistent& object)
{
    switch (property.Kind) {
    case TfrxPropertyKind::Integer:
    case TfrxPropertyKind::Char:
    case TfrxPropertyKind::WideChar:
    case TfrxPropertyKind::Int64:
    case TfrxPropertyKind::Set:
        return property.GetOrdinal(object);
    case TfrxPropertyKind::Enumeration:
        // Properties using the boolean enumeration read as a script boolean instead of 0 or 1.
        if (property.Enum == &frxBooleanEnum())
            return property.GetOrdinal(object) != 0;
        return property.GetOrdinal(object);
    case TfrxPropertyKind::Float:
        return property.GetFloat(object);
    case TfrxPropertyKind::String:
        return property.GetString(object);
    case TfrxPropertyKind::Variant:
        return property.GetVariant(object);
    // A reference gives the referenced object with no owner, unlike the nested objects below.
    case TfrxPropertyKind::Reference:
        return persistentValue(property.GetObject(object));
    case TfrxPropertyKind::StringList:
    case TfrxPropertyKind::Object:
        // Nested objects are handed out to be changed in place.
        return persistentValue(property.GetObject ? property.GetObject(object)
                                                  : const_cast<TPersistent*>(property.ObjectToRead(object)),
                               &object);
    // A Method property has no readable value and yields an empty QVariant.
    case TfrxPropertyKind::Method:
        break;
    }
    return {};
}

// Declared ahead so that writeProperty can wrap it.
void writeValue(const TfrxPropertyInfo& property, TPersistent& object, const QVariant& value);

// A setter that refuses a value (an empty user name) fails the script's
// statement, not the run.
void writeProperty(const TfrxPropertyInfo& property, TPersistent& object, const QVariant& value)
{
    try {
        writeValue(property, object, value);
    } catch (const LarkspurError& e) {
        throw ExpressionError(e.message());
    }
}

void writeValue(const TfrxPropertyInfo& property, TPersistent& object, const QVariant& value)
{
    // The setter is checked before the kind, so any property without a setter gives the read-only
    // message, whatever its kind.
    if (!property.HasSetter())
        throw ExpressionError(u"Cannot assign to a read-only property '%1'"_s.arg(property.Name));
    switch (property.Kind) {
    case TfrxPropertyKind::Integer:
    case TfrxPropertyKind::Char:
    case TfrxPropertyKind::WideChar:
    case TfrxPropertyKind::Int64:
        // Integer-like kinds take a value converted by toInteger, so true stores 1 and 4.5 is
        // rounded by delphiRound.
        property.SetOrdinal(object, toInteger(value));
        return;
    case TfrxPropertyKind::Set:
        property.SetOrdinal(object, setMask(property, value));
        return;
    case TfrxPropertyKind::Enumeration:
        if (property.Enum == &frxBooleanEnum())
            property.SetOrdinal(object, toBoolean(value) ? 1 : 0);
        else
            property.SetOrdinal(object, enumerationOrdinal(property, value));
        return;
    case TfrxPropertyKind::Float:
        property.SetFloat(object, delphiVariantToDouble(value, FormatSettings()));
        return;
    case TfrxPropertyKind::String:
        property.SetString(object, toText(value));
        return;
    case TfrxPropertyKind::Variant:
        property.SetVariant(object, value);
        return;
    case TfrxPropertyKind::Reference: {
        // An empty or null value clears the reference. Any other value must be a registry object;
        // a number or text is refused.
        if (!value.isValid() || value.isNull()) {
            property.SetObject(object, nullptr);
            return;
        }
        if (!isScriptObject(value) || value.value<ScriptObject>().kind != PersistentObject)
            throw ExpressionError(u"Invalid property value for '%1'"_s.arg(property.Name));
        property.SetObject(object, static_cast<TPersistent*>(value.value<ScriptObject>().object));
        return;
    }
    case TfrxPropertyKind::StringList:
        // A string list is not replaced: the object the getter returns gets the new text. If that
        // getter does not return a TfrxStrings, the assignment is refused below.
        if (auto* strings = dynamic_cast<TfrxStrings*>(property.GetObject(object))) {
            strings->SetText(toText(value));
            return;
        }
        break;
    case TfrxPropertyKind::Object:
    case TfrxPropertyKind::Method:
        break;
    }
    throw ExpressionError(u"Cannot assign to property '%1'"_s.arg(property.Name));
}

// Members that are no published property: the name, a text object's text,
// the lines of a string list.
enum class SpecialMember { None, Name, Text, StringsText, StringsCount, Variables, Engine, Parent };

// String lists are checked first and know only Text and Count. Components know Name and Parent.
// Text is special only for classes the registry marks as text objects, and Variables and Engine
// exist only on the report itself.
SpecialMember specialMember(TPersistent& object, const QString& name)
{
    if (dynamic_cast<TfrxStrings*>(&object)) {
        if (is(name, u"Text"))
            return SpecialMember::StringsText;
        if (is(name, u"Count"))
            return SpecialMember::StringsCount;
        return SpecialMember::None;
    }
    auto* component = dynamic_cast<TfrxComponent*>(&object);
    if (!component)
        return SpecialMember::None;
    if (is(name, u"Name"))
        return SpecialMember::Name;
    if (is(name, u"Parent"))
        return SpecialMember::Parent;
    if (is(name, u"Text") && object.classInfo().IsTextObject())
        return SpecialMember::Text;
    if (component->IsReport() && is(name, u"Variables"))
        return SpecialMember::Variables;
    if (component->IsReport() && is(name, u"Engine"))
        return SpecialMember::Engine;
    return SpecialMember::None;
}

bool isDataSetMember(const QString& name)
{
    // These names on a dataset are answered by dataSetMember instead of by published properties.
    for (QStringView member : {u"First", u"Next", u"Eof", u"RecNo", u"Value", u"IsEmpty", u"Bof"}) {
        if (is(name, member))
            return true;
    }
    return false;
}

} // namespace

ReportScriptHost::ReportScriptHost(TfrxReport& report, ReportExpressionContext& context, ScriptEngineAccess& engine)
    : m_report(report), m_context(context), m_engine(engine)
{
}

ReportScriptHost::~ReportScriptHost() = default;

QVariant ReportScriptHost::objectValue(void* object)
{
    return persistentValue(static_cast<TPersistent*>(object));
}

const QHash<QString, qint64>& ReportScriptHost::enumerationMembers()
{
    // Built once, on first use, and cached for the rest of the script's life.
    if (m_enumerationsRead)
        return m_enumerationMembers;
    m_enumerationsRead = true;
    // The members of every enumeration that the report's classes and their
    // nested objects publish (haCenter, fsBold, ...).
    QSet<const TfrxClassInfo*> seen;
    // The report's class and the class of each report object go on the stack. The seen set makes
    // each class contribute once, even when many objects share it.
    std::vector<const TfrxClassInfo*> classes{&m_report.classInfo()};
    for (TfrxComponent* object : m_report.AllReportObjects())
        classes.push_back(&object->classInfo());
    while (!classes.empty()) {
        const TfrxClassInfo* info = classes.back();
        classes.pop_back();
        if (seen.contains(info))
            continue;
        seen.insert(info);
        for (const TfrxPropertyInfo* property : info->Properties()) {
            // Boolean enumerations are left out, so their member names never become globals.
            if (property->Enum && property->Enum != &frxBooleanEnum()) {
                const QStringList& names = property->Enum->Names();
                for (int i = 0; i < names.size(); ++i)
                    m_enumerationMembers.insert(names[i].toLower(), i);
            }
        }
    }
    return m_enumerationMembers;
}

std::optional<QVariant> ReportScriptHost::global(const QString& name)
{
    // Names resolve in a fixed order: Report, Engine, a report object by name, a dataset, then an
    // enumeration member. For example, an object named Report is reached only through Report's
    // members, never as a bare global. std::nullopt tells the caller the host does not know the
    // name.
    if (is(name, u"Report"))
        return persistentValue(&m_report);
    if (is(name, u"Engine"))
        return QVariant::fromValue(ScriptObject{this, EngineObject, nullptr});
    if (TfrxComponent* object = m_report.FindObject(name))
        return persistentValue(object);
    if (TfrxDataSet* dataSet = m_context.findDataSet(name))
        return persistentValue(dataSet);
    const auto member = enumerationMembers().constFind(name.toLower());
    if (member != enumerationMembers().constEnd())
        return *member;
    return std::nullopt;
}

bool ReportScriptHost::hasMember(const ScriptObject& object, const QString& name)
{
    // The engine's names form a fixed list holding both readable values and actions.
    if (object.kind == EngineObject) {
        for (QStringView member : {u"ShowBand", u"NewPage", u"NewColumn", u"StopReport", u"CurY", u"CurX",
                                   u"PageNo", u"TotalPages", u"FreeSpace", u"FinalPass"}) {
            if (is(name, member))
                return true;
        }
        return false;
    }
    TPersistent* persistent = persistentOf(object);
    if (!persistent)
        return false;
    // Special members are checked before published properties, so they win over a property of the
    // same name.
    if (specialMember(*persistent, name) != SpecialMember::None)
        return true;
    if (dynamic_cast<TfrxDataSet*>(persistent) && isDataSetMember(name))
        return true;
    return persistent->classInfo().FindProperty(name) != nullptr;
}

QVariant ReportScriptHost::member(const ScriptObject& object, const QString& name)
{
    if (object.kind == EngineObject)
        return engineMember(name);
    TPersistent* persistent = persistentOf(object);
    // Kinds without a persistent object, such as the variables object, have no named members.
    if (!persistent)
        undeclared(name);
    switch (specialMember(*persistent, name)) {
    case SpecialMember::Name:
        // These casts hold because specialMember returns each of these cases only after the
        // matching dynamic_cast or report check succeeded.
        return static_cast<TfrxComponent*>(persistent)->Name();
    case SpecialMember::Parent:
        return persistentValue(static_cast<TfrxComponent*>(persistent)->Parent());
    case SpecialMember::Text:
        return persistent->classInfo().ObjectText(*persistent);
    case SpecialMember::StringsText:
        return static_cast<TfrxStrings*>(persistent)->Text();
    case SpecialMember::StringsCount:
        return qint64(static_cast<TfrxStrings*>(persistent)->Count());
    case SpecialMember::Variables:
        // Variables is handed out as its own kind, so the script reaches it through item and
        // setItem with an index.
        return QVariant::fromValue(ScriptObject{&m_report.Variables, VariablesObject, nullptr});
    case SpecialMember::Engine:
        return QVariant::fromValue(ScriptObject{this, EngineObject, nullptr});
    case SpecialMember::None:
        break;
    }
    // Without arguments, First and Next move the script's cursor, and Value gives the field-values
    // object.
    if (auto* dataSet = dynamic_cast<TfrxDataSet*>(persistent); dataSet && isDataSetMember(name))
        return dataSetMember(*dataSet, name, {});
    if (const TfrxPropertyInfo* property = persistent->classInfo().FindProperty(name))
        return readProperty(*property, *persistent);
    undeclared(name);
}

void ReportScriptHost::setMember(const ScriptObject& object, const QString& name, const QVariant& value)
{
    if (object.kind == EngineObject) {
        setEngineMember(name, value);
        return;
    }
    TPersistent* persistent = persistentOf(object);
    if (!persistent)
        undeclared(name);
    // A font changed through its object no longer follows the parent's.
    if (object.owner && dynamic_cast<TFont*>(persistent)) {
        auto* owner = static_cast<TPersistent*>(object.owner);
        const TfrxPropertyInfo* parentFont = owner->classInfo().FindProperty(u"ParentFont");
        // ParentFont is switched off only when it is ordinal and on. Example: Memo1.Font.Size :=
        // 12 reads Font with owner Memo1, clears Memo1's ParentFont, then writes the size.
        if (parentFont && parentFont->IsOrdinal() && parentFont->GetOrdinal(*owner) != 0)
            writeProperty(*parentFont, *owner, false);
    }
    switch (specialMember(*persistent, name)) {
    case SpecialMember::Text:
        persistent->classInfo().SetObjectText(*persistent, toText(value));
        return;
    case SpecialMember::StringsText:
        static_cast<TfrxStrings*>(persistent)->SetText(toText(value));
        return;
    case SpecialMember::Name:
    case SpecialMember::Parent:
    case SpecialMember::StringsCount:
    case SpecialMember::Variables:
    case SpecialMember::Engine:
        // These members can only be read; assigning to them is a script error.
        throw ExpressionError(u"Cannot assign to a read-only property '%1'"_s.arg(name));
    case SpecialMember::None:
        break;
    }
    const TfrxPropertyInfo* property = persistent->classInfo().FindProperty(name);
    if (!property)
        undeclared(name);
    writeProperty(*property, *persistent, value);
}

QVariant ReportScriptHost::callMethod(const ScriptObject& object, const QString& name, const QVariantList& arguments)
{
    if (object.kind == EngineObject) {
        // ShowBand needs exactly one argument, and it must be a band object. Anything else is a
        // script error raised before the engine is touched.
        if (is(name, u"ShowBand")) {
            TPersistent* band = arguments.size() == 1 && isScriptObject(arguments[0])
                ? persistentOf(arguments[0].value<ScriptObject>()) : nullptr;
            if (!dynamic_cast<TfrxBand*>(band))
                throw ExpressionError(u"ShowBand needs a band"_s);
            m_engine.printBand(static_cast<TfrxBand*>(band));
            return {};
        }
        // Other engine names called with no arguments act as reads, so Engine.NewPage() and
        // Engine.NewPage do the same thing.
        if (arguments.isEmpty())
            return engineMember(name);
        undeclared(name);
    }
    // A call on the variables or field-values object is treated as indexing, with the call's
    // arguments as the indexes.
    if (object.kind == VariablesObject || object.kind == FieldValuesObject)
        return item(object, arguments);
    TPersistent* persistent = persistentOf(object);
    if (!persistent)
        undeclared(name);
    if (auto* dataSet = dynamic_cast<TfrxDataSet*>(persistent); dataSet && isDataSetMember(name))
        return dataSetMember(*dataSet, name, arguments);
    if (auto* strings = dynamic_cast<TfrxStrings*>(persistent)) {
        if (is(name, u"Add") && arguments.size() == 1) {
            strings->Add(toText(arguments[0]));
            // Add returns the index of the new line, so it gives 0 on an empty list.
            return qint64(strings->Count() - 1);
        }
        if (is(name, u"Clear") && arguments.isEmpty()) {
            strings->Clear();
            return {};
        }
    }
    // A picture taken from a file is the file the picture links to; the
    // engine reads it as it reads every linked picture.
    if (is(name, u"LoadFromFile") && arguments.size() == 1) {
        // Only a class that publishes FileLink accepts LoadFromFile; for others the name falls
        // through and is undeclared.
        if (const TfrxPropertyInfo* fileLink = persistent->classInfo().FindProperty(u"FileLink")) {
            writeProperty(*fileLink, *persistent, arguments[0]);
            return {};
        }
    }
    // A call with no arguments falls back to a member read, so Report.Name() equals Report.Name.
    if (arguments.isEmpty())
        return member(object, name);
    undeclared(name);
}

QVariant ReportScriptHost::item(const ScriptObject& object, const QVariantList& indexes)
{
    // Every kind accepts exactly one index.
    if (indexes.size() != 1)
        throw ExpressionError(u"One index expected"_s);
    if (object.kind == VariablesObject) {
        const QString name = toText(indexes[0]);
        // Reading a variable that does not exist is an error. setItem and Set make no such check.
        if (m_report.Variables.IndexOf(name) < 0)
            throw ExpressionError(u"Undeclared identifier: '%1'"_s.arg(name));
        return m_report.Variables.Variable(name);
    }
    if (object.kind == FieldValuesObject)
        return dataSetMember(*static_cast<TfrxDataSet*>(object.object), u"Value"_s, indexes);
    TPersistent* persistent = persistentOf(object);
    if (auto* strings = dynamic_cast<TfrxStrings*>(persistent)) {
        const QStringList lines = strings->Lines();
        const qint64 index = toInteger(indexes[0]);
        if (index < 0 || index >= lines.size())
            throw ExpressionError(u"List index out of bounds (%1)"_s.arg(index));
        return lines[static_cast<qsizetype>(index)];
    }
    if (auto* dataSet = dynamic_cast<TfrxDataSet*>(persistent))
        return dataSetMember(*dataSet, u"Value"_s, indexes);
    throw ExpressionError(u"Array type required"_s);
}

void ReportScriptHost::setItem(const ScriptObject& object, const QVariantList& indexes, const QVariant& value)
{
    if (indexes.size() != 1)
        throw ExpressionError(u"One index expected"_s);
    if (object.kind == VariablesObject) {
        m_report.Variables.SetVariable(toText(indexes[0]), value);
        return;
    }
    if (auto* strings = dynamic_cast<TfrxStrings*>(persistentOf(object))) {
        // The lines are copied, one is changed, and the whole list is written back through
        // SetLines.
        QStringList lines = strings->Lines();
        const qint64 index = toInteger(indexes[0]);
        if (index < 0 || index >= lines.size())
            throw ExpressionError(u"List index out of bounds (%1)"_s.arg(index));
        lines[static_cast<qsizetype>(index)] = toText(value);
        strings->SetLines(lines);
        return;
    }
    throw ExpressionError(u"Array type required"_s);
}

std::optional<QVariant> ReportScriptHost::callFunction(const QString& name, const QVariantList& arguments)
{
    // Set('Name', Value): a report variable; Get is the expression's own.
    if (is(name, u"Set") && arguments.size() == 2) {
        m_report.Variables.SetVariable(toText(arguments[0]), arguments[1]);
        // A valid but empty QVariant, unlike std::nullopt, tells the caller that Set was handled.
        return QVariant();
    }
    return std::nullopt;
}

void ReportScriptHost::showMessage(const QString& text)
{
    // With no message handler set, the message is dropped.
    if (m_showMessage)
        m_showMessage(text);
}

// Action names reached without a call, such as Engine.NewPage, perform the action and yield an
// empty value. Any name outside the list is undeclared.
QVariant ReportScriptHost::engineMember(const QString& name)
{
    if (is(name, u"CurY"))
        return m_engine.curY();
    if (is(name, u"CurX"))
        return m_engine.curX();
    if (is(name, u"PageNo"))
        return qint64(m_engine.pageNo());
    if (is(name, u"TotalPages"))
        return qint64(m_engine.totalPages());
    if (is(name, u"FreeSpace"))
        return m_engine.freeSpace();
    if (is(name, u"FinalPass"))
        return m_engine.finalPass();
    if (is(name, u"NewPage")) {
        m_engine.newPage();
        return {};
    }
    if (is(name, u"NewColumn")) {
        m_engine.newColumn();
        return {};
    }
    if (is(name, u"StopReport")) {
        m_engine.stopReport();
        return {};
    }
    undeclared(name);
}

void ReportScriptHost::setEngineMember(const QString& name, const QVariant& value)
{
    // The value is read as a number. Only CurY and CurX accept it; every other engine name is
    // read-only.
    const double position = delphiVariantToDouble(value, FormatSettings());
    if (is(name, u"CurY"))
        m_engine.setCurY(position);
    else if (is(name, u"CurX"))
        m_engine.setCurX(position);
    else
        throw ExpressionError(u"Cannot assign to a read-only property '%1'"_s.arg(name));
}

DataCursor& ReportScriptHost::cursorOf(TfrxDataSet& dataSet)
{
    // operator[] adds an empty slot for a dataset seen for the first time. The new cursor is then
    // moved to the first record, and later calls reuse it, so the script's position lasts across
    // handlers.
    std::shared_ptr<DataCursor>& cursor = m_cursors[&dataSet];
    if (!cursor) {
        cursor = std::make_shared<DataCursor>(&dataSet, 0);
        cursor->First();
    }
    return *cursor;
}

QVariant ReportScriptHost::dataSetMember(TfrxDataSet& dataSet, const QString& name, const QVariantList& arguments)
{
    if (is(name, u"Value")) {
        // Value['Field'] reads Value first, then indexes it.
        if (arguments.isEmpty())
            return QVariant::fromValue(ScriptObject{&dataSet, FieldValuesObject, nullptr});
        if (arguments.size() != 1)
            throw ExpressionError(u"Value needs a field name"_s);
        const QString field = toText(arguments[0]);
        // Once the script has touched this dataset's cursor, Value reads that cursor's record.
        // Before that, the context answers through fieldValue.
        if (const auto cursor = m_cursors.value(&dataSet))
            return cursor->Value(field);
        return m_context.fieldValue(&dataSet, field);
    }
    DataCursor& cursor = cursorOf(dataSet);
    if (is(name, u"First"))
        cursor.First();
    else if (is(name, u"Next"))
        cursor.Next();
    else if (is(name, u"Eof") || is(name, u"IsEmpty"))
        return cursor.Eof();
    else if (is(name, u"Bof"))
        return cursor.RecNo() == 0;
    else if (is(name, u"RecNo"))
        return qint64(cursor.RecNo());
    // First and Next yield an empty value once the cursor has moved.
    return {};
}
