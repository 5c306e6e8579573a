/*
 * Holds the parts of the script library that the expression function table cannot hold: a table of
 * named constants, functions that write back into some of their arguments, and a list of names a
 * script may not call. Each table is a static array searched through a hash that is built on the
 * first lookup and keyed by the lower-case names the arrays hold, so callers may pass a name in
 * any case. Place functions receive their arguments as unevaluated codes. They evaluate and assign
 * them through the evaluator machine and frame they are given, and each returns an empty value.
 */
#include "reportpack/script/scriptlibrary_p.h"

#include "reportpack/script/expressionevaluator_p.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace {

using Machine = ExpressionEvaluatorPrivate;

// Names are stored in lower case because every lookup lowers the requested name first. Integer
// constants are qint64, so they arrive as 64-bit integer variants. The set-member values count
// members from 0, and varEmpty and null both hold an invalid QVariant.
const ScriptConstant kConstants[] = {
    // Colours, 0x00BBGGRR.
    {u"clblack", qint64(0x000000)}, {u"clmaroon", qint64(0x000080)}, {u"clgreen", qint64(0x008000)},
    {u"clolive", qint64(0x008080)}, {u"clnavy", qint64(0x800000)}, {u"clpurple", qint64(0x800080)},
    {u"clteal", qint64(0x808000)}, {u"clgray", qint64(0x808080)}, {u"clsilver", qint64(0xC0C0C0)},
    {u"clred", qint64(0x0000FF)}, {u"cllime", qint64(0x00FF00)}, {u"clyellow", qint64(0x00FFFF)},
    {u"clblue", qint64(0xFF0000)}, {u"clfuchsia", qint64(0xFF00FF)}, {u"claqua", qint64(0xFFFF00)},
    {u"clwhite", qint64(0xFFFFFF)}, {u"clnone", qint64(0x1FFFFFFF)}, {u"cltransparent", qint64(0x1FFFFFFF)},
    // Font styles, as members of a set.
    {u"fsbold", qint64(0)}, {u"fsitalic", qint64(1)}, {u"fsunderline", qint64(2)}, {u"fsstrikeout", qint64(3)},
    // StringReplace's flags, as members of a set.
    {u"rfreplaceall", qint64(0)}, {u"rfignorecase", qint64(1)},
    {u"crlf", u"\r\n"_s}, {u"pi", 3.14159265358979323846},
    {u"varempty", QVariant()}, {u"null", QVariant()},
};

// Shared body of Inc and Dec. It takes the variable and an optional step that defaults to 1,
// applies op through the machine's binary operator and writes the result back into the first
// argument. The step is evaluated before the variable is read, so Inc(x, f()) sees any change that
// f makes to x. Example: x = 5 and Dec(x, 2) computes 5 - 2 and assigns 3.
QVariant incrementBy(Machine& machine, ScriptFrame& frame, const ScriptCodes& arguments, const ScriptNode* node,
                     ScriptOperator op)
{
    // No arguments, or more than two, fail with the same messages that requireCount uses.
    if (arguments.empty() || arguments.size() > 2)
        throw ExpressionError(arguments.empty() ? u"Not enough actual parameters"_s : u"Too many actual parameters"_s);
    const QVariant by = arguments.size() == 2 ? arguments[1]->evaluate(machine, frame) : QVariant(qint64(1));
    const QVariant value = machine.binary(op, arguments[0]->evaluate(machine, frame), by, node);
    arguments[0]->assign(machine, frame, value);
    return {};
}

// Demands exactly count arguments; too few and too many give different messages, so the error
// tells which way the call is off.
void requireCount(const ScriptCodes& arguments, std::size_t count)
{
    if (arguments.size() < count)
        throw ExpressionError(u"Not enough actual parameters"_s);
    if (arguments.size() > count)
        throw ExpressionError(u"Too many actual parameters"_s);
}

// After each name come the indexes of the arguments that must be assignable, and each handler
// assigns only to those indexes. For example, Insert writes back only its second argument, the
// target text.
const ScriptPlaceFunction kPlaceFunctions[] = {
    {u"inc", {0}, [](Machine& m, ScriptFrame& f, const ScriptCodes& a, const ScriptNode* n) {
         return incrementBy(m, f, a, n, ScriptOperator::Add);
     }},
    {u"dec", {0}, [](Machine& m, ScriptFrame& f, const ScriptCodes& a, const ScriptNode* n) {
         return incrementBy(m, f, a, n, ScriptOperator::Subtract);
     }},
    {u"setlength", {0}, [](Machine& m, ScriptFrame& f, const ScriptCodes& a, const ScriptNode*) -> QVariant {
         requireCount(a, 2);
         const QVariant current = a[0]->evaluate(m, f);
         const qint64 length = m.toInteger(a[1]->evaluate(m, f));
         // Lengths outside 0 to 1,000,000 stop the script instead of allocating.
         if (length < 0 || length > 1'000'000)
             throw ExpressionError(u"Range check error"_s);
         if (current.typeId() == QMetaType::QString) {
             QString text = current.toString();
             text.resize(static_cast<qsizetype>(length), u' ');
             a[0]->assign(m, f, text);
             return {};
         }
         ScriptArray array = isScriptArray(current) ? current.value<ScriptArray>() : ScriptArray();
         array.items.resize(static_cast<qsizetype>(length));
         a[0]->assign(m, f, QVariant::fromValue(array));
         return {};
     }},
    {u"delete", {0}, [](Machine& m, ScriptFrame& f, const ScriptCodes& a, const ScriptNode*) -> QVariant {
         requireCount(a, 3);
         QString text = m.toString(a[0]->evaluate(m, f));
         const qint64 index = m.toInteger(a[1]->evaluate(m, f));
         const qint64 count = m.toInteger(a[2]->evaluate(m, f));
         if (index >= 1 && index <= text.size() && count > 0)
             text.remove(static_cast<qsizetype>(index - 1), static_cast<qsizetype>(qMin<qint64>(count, text.size())));
         a[0]->assign(m, f, text);
         return {};
     }},
    {u"insert", {1}, [](Machine& m, ScriptFrame& f, const ScriptCodes& a, const ScriptNode*) -> QVariant {
         requireCount(a, 3);
         const QString part = m.toString(a[0]->evaluate(m, f));
         QString text = m.toString(a[1]->evaluate(m, f));
         const qint64 index = qBound<qint64>(1, m.toInteger(a[2]->evaluate(m, f)), text.size() + 1);
         text.insert(static_cast<qsizetype>(index - 1), part);
         a[1]->assign(m, f, text);
         return {};
     }},
    {u"decodedate", {1, 2, 3}, [](Machine& m, ScriptFrame& f, const ScriptCodes& a, const ScriptNode*) -> QVariant {
         requireCount(a, 4);
         const QDate date = m.toDateTime(a[0]->evaluate(m, f)).date();
         a[1]->assign(m, f, qint64(date.year()));
         a[2]->assign(m, f, qint64(date.month()));
         a[3]->assign(m, f, qint64(date.day()));
         return {};
     }},
    {u"decodetime", {1, 2, 3, 4}, [](Machine& m, ScriptFrame& f, const ScriptCodes& a, const ScriptNode*) -> QVariant {
         requireCount(a, 5);
         const QTime time = m.toDateTime(a[0]->evaluate(m, f)).time();
         a[1]->assign(m, f, qint64(time.hour()));
         a[2]->assign(m, f, qint64(time.minute()));
         a[3]->assign(m, f, qint64(time.second()));
         a[4]->assign(m, f, qint64(time.msec()));
         return {};
     }},
};

// What reaches outside the report: files, programs and libraries, the
// network, the registry, the clipboard, the environment, windows.
const char* const kRefusedNames[] = {
    "createoleobject", "getactiveoleobject", "createcomobject", "olevariant",
    "loadlibrary", "getprocaddress", "freelibrary", "loadpackage",
    "shellexecute", "shellexecuteex", "winexec", "createprocess", "execprocess",
    "assignfile", "rewrite", "closefile", "blockread", "blockwrite",
    "deletefile", "renamefile", "copyfile", "movefile", "createdir", "forcedirectories", "removedir",
    "mkdir", "rmdir", "chdir", "fileopen", "filecreate", "fileread", "filewrite", "fileseek", "fileclose",
    "savetofile", "savetostream", "tfilestream", "tregistry", "tinifile", "tmeminifile", "tclipboard",
    "clipboard", "getenvironmentvariable", "setenvironmentvariable", "getenv", "putenv",
    "halt", "terminateprocess", "exitprocess", "sleep", "postmessage", "sendmessage", "findwindow",
    "regopenkey", "regcreatekey", "regsetvalue", "regqueryvalue", "tidhttp", "tidsmtp", "tidftp",
    "tclientsocket", "tserversocket", "thttpclient", "urldownloadtofile", "activexobject",
};

} // namespace

// The hash is built once, on the first call, and points into the static table, so the returned
// pointers stay valid for the life of the program. The name is lowered before lookup, and an
// unknown name gives a null pointer.
const ScriptConstant* findScriptConstant(const QString& name)
{
    static const QHash<QString, const ScriptConstant*> byName = [] {
        QHash<QString, const ScriptConstant*> names;
        for (const ScriptConstant& constant : kConstants)
            names.insert(constant.name.toString(), &constant);
        return names;
    }();
    return byName.value(name.toLower());
}

// Same scheme as findScriptConstant, over the place functions.
const ScriptPlaceFunction* findScriptPlaceFunction(const QString& name)
{
    static const QHash<QString, const ScriptPlaceFunction*> byName = [] {
        QHash<QString, const ScriptPlaceFunction*> names;
        for (const ScriptPlaceFunction& function : kPlaceFunctions)
            names.insert(function.name.toString(), &function);
        return names;
    }();
    return byName.value(name.toLower());
}

// Matching ignores case, so 'ShellExecute' and 'SHELLEXECUTE' are both refused. The set is built
// once from the table on the first call.
bool isRefusedName(const QString& name)
{
    static const QSet<QString> names = [] {
        QSet<QString> set;
        for (const char* refused : kRefusedNames)
            set.insert(QString::fromLatin1(refused));
        return set;
    }();
    return names.contains(name.toLower());
}

// The name appears in the message as the caller passed it.
QString refusedCallMessage(const QString& name)
{
    return u"The script called '%1', which reaches outside the report; a report script may use only the report, "
           "its data and the functions of the script library"_s.arg(name);
}
