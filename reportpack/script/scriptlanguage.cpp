/*
 * Maps ScriptLanguage to the names templates write and back through one table indexed by the enum
 * value. It also wraps a bare expression into a one-function unit that the parser can read in each
 * language.
 */
#include "reportpack/script/scriptlanguage.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

// The order must match the enum values 0 to 3, because scriptLanguageName indexes this array by
// the enum.
constexpr std::array<QStringView, 4> languageNames = {
    u"PascalScript", u"C++Script", u"BasicScript", u"JScript"};

} // namespace

int scriptLanguageIndex(QStringView name)
{
    for (std::size_t i = 0; i < languageNames.size(); ++i) {
        if (name == languageNames[i])
            return static_cast<int>(i);
    }
    return -1;
}

QString scriptLanguageName(ScriptLanguage language)
{
    return languageNames[static_cast<std::size_t>(language)].toString();
}

QString wrapScriptExpression(const QString& expression, ScriptLanguage language)
{
    // Every wrapper names its function fr3ScanExpression. Pascal and C++ units also carry an empty
    // main block, and the Basic unit puts the return and the end on lines of their own.
    switch (language) {
    case ScriptLanguage::PascalScript:
        return u"function fr3ScanExpression: Variant; begin Result := "_s + expression
            + u" end; begin end."_s;
    case ScriptLanguage::CppScript:
        return u"Variant fr3ScanExpression() { return "_s + expression + u"; } {}"_s;
    case ScriptLanguage::BasicScript:
        return u"function fr3ScanExpression\r\nreturn "_s + expression
            + u"\r\nend function"_s;
    case ScriptLanguage::JScript:
        return u"function fr3ScanExpression() { return "_s + expression + u"; }"_s;
    }
    return {};
}
