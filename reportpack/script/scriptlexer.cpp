/*
 * Turns script text into tokens one at a time for any of the four languages. next() skips blanks
 * and the language's comments, records the token's offset, line and column, and chooses a lexer by
 * the first character. Keywords come from compile-time tables packed into integers and
 * binary-searched. Punctuators come from one longest-first table, indexed by first character and
 * filtered by a language mask. Position, line and line start persist between calls, and
 * readReference rewinds them to read a <...> reference raw. Failures come back as Error tokens
 * carrying a message.
 */
#include "reportpack/script/scriptlexer.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>

namespace {

using K = ScriptKeyword;
using P = ScriptPunctuator;

// One row of a language's keyword table, before packing.
struct KeywordEntry {
    std::string_view word; // lower case, sorted within each table
    ScriptKeyword keyword;
};

constexpr KeywordEntry pascalKeywords[] = {
    {"and", K::And}, {"array", K::Array}, {"as", K::As}, {"begin", K::Begin},
    {"break", K::Break}, {"case", K::Case}, {"const", K::Const}, {"continue", K::Continue},
    {"div", K::Div}, {"do", K::Do}, {"downto", K::DownTo}, {"else", K::Else}, {"end", K::End},
    {"except", K::Except}, {"exit", K::Exit}, {"finally", K::Finally}, {"for", K::For},
    {"function", K::Function}, {"if", K::If}, {"in", K::In}, {"is", K::Is}, {"mod", K::Mod},
    {"nil", K::Nil}, {"not", K::Not}, {"of", K::Of}, {"or", K::Or},
    {"procedure", K::Procedure}, {"program", K::Program}, {"raise", K::Raise},
    {"repeat", K::Repeat}, {"shl", K::Shl}, {"shr", K::Shr}, {"then", K::Then}, {"to", K::To},
    {"try", K::Try}, {"until", K::Until}, {"uses", K::Uses}, {"var", K::Var},
    {"while", K::While}, {"with", K::With}, {"xor", K::Xor},
};

// C++Script keywords are statement words only, so a word such as "int" lexes as a plain
// identifier.
constexpr KeywordEntry cppKeywords[] = {
    {"break", K::Break}, {"case", K::Case}, {"catch", K::Catch}, {"continue", K::Continue},
    {"default", K::Default}, {"delete", K::Delete}, {"do", K::Do}, {"else", K::Else},
    {"finally", K::Finally}, {"for", K::For}, {"if", K::If}, {"new", K::New},
    {"return", K::Return}, {"switch", K::Switch}, {"try", K::Try}, {"while", K::While},
};

constexpr KeywordEntry jscriptKeywords[] = {
    {"break", K::Break}, {"case", K::Case}, {"catch", K::Catch}, {"continue", K::Continue},
    {"default", K::Default}, {"delete", K::Delete}, {"do", K::Do}, {"else", K::Else},
    {"finally", K::Finally}, {"for", K::For}, {"function", K::Function}, {"if", K::If},
    {"import", K::Import}, {"in", K::In}, {"new", K::New}, {"return", K::Return},
    {"switch", K::Switch}, {"try", K::Try}, {"var", K::Var}, {"while", K::While},
};

constexpr KeywordEntry basicKeywords[] = {
    {"and", K::And}, {"andalso", K::AndAlso}, {"as", K::As}, {"byref", K::ByRef},
    {"byval", K::ByVal}, {"call", K::Call}, {"case", K::Case}, {"catch", K::Catch},
    {"const", K::Const}, {"dim", K::Dim}, {"do", K::Do}, {"each", K::Each}, {"else", K::Else},
    {"elseif", K::ElseIf}, {"end", K::End}, {"exit", K::Exit}, {"finally", K::Finally},
    {"for", K::For}, {"function", K::Function}, {"if", K::If}, {"imports", K::Imports},
    {"in", K::In}, {"is", K::Is}, {"loop", K::Loop}, {"mod", K::Mod}, {"new", K::New},
    {"next", K::Next}, {"not", K::Not}, {"or", K::Or}, {"orelse", K::OrElse},
    {"return", K::Return}, {"select", K::Select}, {"step", K::Step}, {"sub", K::Sub},
    {"then", K::Then}, {"to", K::To}, {"try", K::Try}, {"until", K::Until},
    {"wend", K::Wend}, {"while", K::While}, {"with", K::With}, {"xor", K::Xor},
};

// The comparison is strict, so a duplicate word fails as well. The static_assert below turns a
// misordered table into a compile error, although lookup order comes from packedTable's own sort.
template <std::size_t N>
constexpr bool isSorted(const KeywordEntry (&table)[N])
{
    for (std::size_t i = 1; i < N; ++i) {
        if (!(table[i - 1].word < table[i].word))
            return false;
    }
    return true;
}
static_assert(isSorted(pascalKeywords) && isSorted(cppKeywords) && isSorted(jscriptKeywords)
              && isSorted(basicKeywords));

// Keywords packed into integers, five bits a letter (a = 1 ... z = 26), so
// that a lookup compares numbers instead of strings; no letter packs to zero,
// so words of different lengths never share a number.
constexpr qsizetype longestKeyword = 9;

// Precondition: lower-case ASCII letters only. For example, "do" packs to 4*32+15 = 143. Nine
// letters use 45 bits, which fits in 64.
constexpr quint64 packedWord(std::string_view word)
{
    quint64 key = 0;
    for (const char c : word)
        key = (key << 5) | static_cast<quint64>(c - 'a' + 1);
    return key;
}

struct PackedKeyword {
    quint64 key = 0;
    ScriptKeyword keyword = K::None;
};

// Insertion-sorts the packed keys at compile time, since lower_bound needs key order. That order
// differs from alphabetical: "do" (143) comes before "and" ((1*32+14)*32+4 = 1476), because a
// longer word always has a nonzero top letter.
template <std::size_t N>
constexpr std::array<PackedKeyword, N> packedTable(const KeywordEntry (&table)[N])
{
    std::array<PackedKeyword, N> packed{};
    for (std::size_t i = 0; i < N; ++i)
        packed[i] = PackedKeyword{packedWord(table[i].word), table[i].keyword};
    for (std::size_t i = 1; i < N; ++i) {
        const PackedKeyword entry = packed[i];
        std::size_t j = i;
        for (; j > 0 && packed[j - 1].key > entry.key; --j)
            packed[j] = packed[j - 1];
        packed[j] = entry;
    }
    return packed;
}

constexpr auto pascalPacked = packedTable(pascalKeywords);
constexpr auto cppPacked = packedTable(cppKeywords);
constexpr auto jscriptPacked = packedTable(jscriptKeywords);
constexpr auto basicPacked = packedTable(basicKeywords);

struct KeywordTable {
    const PackedKeyword* begin;
    const PackedKeyword* end;
};

// An out-of-range language gives an empty range, so no word is a keyword.
KeywordTable keywordTable(ScriptLanguage language)
{
    switch (language) {
    case ScriptLanguage::PascalScript: return {pascalPacked.data(), pascalPacked.data() + pascalPacked.size()};
    case ScriptLanguage::CppScript: return {cppPacked.data(), cppPacked.data() + cppPacked.size()};
    case ScriptLanguage::BasicScript: return {basicPacked.data(), basicPacked.data() + basicPacked.size()};
    case ScriptLanguage::JScript: return {jscriptPacked.data(), jscriptPacked.data() + jscriptPacked.size()};
    }
    return {nullptr, nullptr};
}

// Keywords of all four languages are matched without regard to case, as the
// script engine resolves every name that way.
ScriptKeyword lookupKeyword(QStringView word, ScriptLanguage language)
{
    // No keyword is shorter than two letters ("as", "do", "if") or longer than nine ("procedure").
    // Any other length is an identifier without a lookup, and this also keeps the packed key
    // within 45 bits.
    if (word.size() < 2 || word.size() > longestKeyword)
        return K::None;
    quint64 key = 0;
    // Both cases fold to 1 to 26, so "BEGIN" and "begin" pack alike. A digit, underscore or "#"
    // (as in "Page#") rules the word out.
    for (const QChar letter : word) {
        const char16_t c = letter.unicode();
        if (c >= 'A' && c <= 'Z')
            key = (key << 5) | static_cast<quint64>(c - 'A' + 1);
        else if (c >= 'a' && c <= 'z')
            key = (key << 5) | static_cast<quint64>(c - 'a' + 1);
        else
            return K::None;
    }
    const KeywordTable table = keywordTable(language);
    const PackedKeyword* found = std::lower_bound(table.begin, table.end, key,
        [](const PackedKeyword& entry, quint64 value) { return entry.key < value; });
    return found != table.end && found->key == key ? found->keyword : K::None;
}

// One bit per language, so that a punctuator entry can list every language that has it.
enum LanguageMask : quint8 { Pas = 1, Cpp = 2, Bas = 4, Js = 8, CLike = Cpp | Js, All = 15 };

quint8 languageBit(ScriptLanguage language)
{
    switch (language) {
    case ScriptLanguage::PascalScript: return Pas;
    case ScriptLanguage::CppScript: return Cpp;
    case ScriptLanguage::BasicScript: return Bas;
    case ScriptLanguage::JScript: return Js;
    }
    return 0;
}

struct PunctuatorEntry {
    std::u16string_view text;
    ScriptPunctuator punctuator;
    quint8 languages;
};

// Longest spellings first, so that the first match is the longest one.
constexpr PunctuatorEntry punctuators[] = {
    {u"===", P::EqualEqualEqual, CLike}, {u"!==", P::ExclamationEqualEqual, CLike},
    {u"<<=", P::ShiftLeftAssign, CLike}, {u">>=", P::ShiftRightAssign, CLike},
    {u":=", P::ColonAssign, Pas}, {u"..", P::DotDot, Pas},
    {u"==", P::EqualEqual, CLike}, {u"!=", P::ExclamationEqual, CLike},
    {u"<>", P::LessGreater, Pas | Bas}, {u"<=", P::LessEqual, All}, {u">=", P::GreaterEqual, All},
    {u"<<", P::ShiftLeft, CLike}, {u">>", P::ShiftRight, CLike},
    {u"&&", P::AmpersandAmpersand, CLike}, {u"||", P::PipePipe, CLike},
    {u"++", P::PlusPlus, CLike}, {u"--", P::MinusMinus, CLike},
    {u"+=", P::PlusAssign, CLike | Bas}, {u"-=", P::MinusAssign, CLike | Bas},
    {u"*=", P::StarAssign, CLike | Bas}, {u"/=", P::SlashAssign, CLike | Bas},
    {u"%=", P::PercentAssign, CLike}, {u"&=", P::AmpersandAssign, CLike | Bas},
    {u"|=", P::PipeAssign, CLike}, {u"^=", P::CaretAssign, CLike},
    {u"(", P::LeftParen, All}, {u")", P::RightParen, All},
    {u"[", P::LeftBracket, All}, {u"]", P::RightBracket, All},
    {u"{", P::LeftBrace, CLike}, {u"}", P::RightBrace, CLike},
    {u",", P::Comma, All}, {u";", P::Semicolon, All}, {u":", P::Colon, All},
    {u".", P::Dot, All}, {u"=", P::Equal, All}, {u"<", P::Less, All}, {u">", P::Greater, All},
    {u"+", P::Plus, All}, {u"-", P::Minus, All}, {u"*", P::Star, All}, {u"/", P::Slash, All},
    {u"\\", P::Backslash, Bas}, {u"%", P::Percent, CLike}, {u"^", P::Caret, All},
    {u"&", P::Ampersand, CLike | Bas}, {u"|", P::Pipe, CLike}, {u"!", P::Exclamation, CLike},
    {u"~", P::Tilde, CLike}, {u"?", P::Question, CLike}, {u"@", P::At, Pas},
};

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isHexDigit(QChar c)
{
    return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Precondition: c is a hex digit. OR-ing 0x20 lower-cases A to F; for example, 'B' becomes 'b' and
// gives 11.
char16_t hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u <= u'9')
        return static_cast<char16_t>(u - u'0');
    return static_cast<char16_t>((u | 0x20) - u'a' + 10);
}

// A valid surrogate pair becomes one code point of length 2; a lone surrogate comes back as its
// own unit with length 1.
char32_t codePointAt(QStringView text, qsizetype position, qsizetype* length)
{
    const QChar c = text[position];
    if (c.isHighSurrogate() && position + 1 < text.size() && text[position + 1].isLowSurrogate()) {
        *length = 2;
        return QChar::surrogateToUcs4(c, text[position + 1]);
    }
    *length = 1;
    return c.unicode();
}

// A code point above 0xFFFF needs two UTF-16 units.
void appendCodePoint(QString& text, char32_t code)
{
    if (QChar::requiresSurrogates(code)) {
        text.append(QChar::highSurrogate(code));
        text.append(QChar::lowSurrogate(code));
    } else {
        text.append(QChar(static_cast<char16_t>(code)));
    }
}

} // namespace

ScriptKeyword scriptKeyword(QStringView word, ScriptLanguage language)
{
    return lookupKeyword(word, language);
}

// ASCII allows letters and "_", and beyond ASCII any Unicode letter. length is always set, to 1 or
// 2 units, whether or not the character qualifies.
bool isScriptIdentifierStart(QStringView text, qsizetype position, qsizetype* length)
{
    const char32_t c = codePointAt(text, position, length);
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    return QChar::isLetter(c);
}

// Adds digits, other Unicode numbers and combining marks to the start characters.
bool isScriptIdentifierPart(QStringView text, qsizetype position, qsizetype* length)
{
    const char32_t c = codePointAt(text, position, length);
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    return QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

// The lexer keeps only a view, so the text must outlive it.
ScriptLexer::ScriptLexer(QStringView text, ScriptLanguage language)
    : m_text(text), m_language(language)
{
}

// position is the line-break character, so the new line starts just after it. m_atLineStart lets
// the first token of the line be a "#" directive.
void ScriptLexer::newLineAt(qsizetype position)
{
    ++m_line;
    m_lineStart = position + 1;
    m_atLineStart = true;
}

// Returns true at the start of a token or at the end of the text, and false with a message for an
// unterminated block comment. newline becomes true when any line break is crossed.
bool ScriptLexer::skipSpaceAndComments(bool& newline, QString& error)
{
    const bool pascal = m_language == ScriptLanguage::PascalScript;
    const bool basic = m_language == ScriptLanguage::BasicScript;
    const qsizetype size = m_text.size();
    while (m_position < size) {
        const QChar c = m_text[m_position];
        // A "\r\n" pair counts once: the "\r" is skipped as a blank and the "\n" counts. A lone
        // "\r" counts by itself.
        if (c == u'\n' || (c == u'\r' && at(m_position + 1) != u'\n')) {
            newLineAt(m_position);
            newline = true;
            ++m_position;
        } else if (c == u' ' || c == u'\t' || c == u'\r' || c.isSpace() || c == QChar::ByteOrderMark) {
            ++m_position;
        } else if ((c == u'/' && at(m_position + 1) == u'/' && !basic) || (basic && c == u'\'')) {
            skipToLineEnd();
        } else if (basic && c == u'_') {
            // Line continuation: "_" with only blanks after it up to the line end.
            qsizetype p = m_position + 1;
            while (p < size && (m_text[p] == u' ' || m_text[p] == u'\t'))
                ++p;
            // A "_" followed by anything other than a line end is a token, such as an identifier,
            // so lexing stops here.
            if (p >= size || (m_text[p] != u'\r' && m_text[p] != u'\n'))
                return true;
            if (m_text[p] == u'\r' && at(p + 1) == u'\n')
                ++p;
            // The line count advances, but newline and m_atLineStart stay unset, so the next token
            // continues the statement.
            ++m_line;
            m_lineStart = p + 1;
            m_position = p + 1;
        } else if (pascal && c == u'{') {
            if (!skipBlockComment(1, u"}", newline, error))
                return false;
        } else if ((pascal && c == u'(' && at(m_position + 1) == u'*')
                   || (!pascal && !basic && c == u'/' && at(m_position + 1) == u'*')) {
            if (!skipBlockComment(2, pascal ? u"*)" : u"*/", newline, error))
                return false;
        } else {
            return true;
        }
    }
    return true;
}

// Stops before the line break without consuming it, so the next skip counts that line.
void ScriptLexer::skipToLineEnd()
{
    while (m_position < m_text.size() && m_text[m_position] != u'\n' && m_text[m_position] != u'\r')
        ++m_position;
}

// Scans from just past the opening spelling and counts lines on the way. On failure m_position
// stays at the comment's opening.
bool ScriptLexer::skipBlockComment(qsizetype openLength, QStringView close, bool& newline, QString& error)
{
    const qsizetype size = m_text.size();
    qsizetype p = m_position + openLength;
    while (p < size && !m_text.mid(p).startsWith(close)) {
        if (m_text[p] == u'\n' || (m_text[p] == u'\r' && at(p + 1) != u'\n')) {
            newLineAt(p);
            newline = true;
        }
        ++p;
    }
    if (p >= size) [[unlikely]] {
        error = QStringLiteral("unterminated comment");
        return false;
    }
    m_position = p + close.size();
    return true;
}

ScriptToken ScriptLexer::next()
{
    ScriptToken token;
    next(token);
    return token;
}

// Every field is reset first, since the caller may reuse one token object for the whole text.
void ScriptLexer::next(ScriptToken& token)
{
    token.kind = ScriptTokenKind::End;
    token.punctuator = ScriptPunctuator::None;
    token.keyword = ScriptKeyword::None;
    token.length = 0;
    token.text.clear();
    bool newline = false;
    QString error;
    bool skipped = skipSpaceAndComments(newline, error);
    // Basic's "rem" comments run to the line end like "'" comments.
    while (skipped && m_language == ScriptLanguage::BasicScript && m_position + 3 <= m_text.size()
           && m_text.mid(m_position, 3).compare(u"rem", Qt::CaseInsensitive) == 0) {
        qsizetype after = 0;
        if (m_position + 3 < m_text.size() && isScriptIdentifierPart(m_text, m_position + 3, &after))
            break;
        skipToLineEnd();
        skipped = skipSpaceAndComments(newline, error);
    }
    token.newlineBefore = newline;
    token.offset = m_position;
    token.line = m_line;
    // Columns count from 1, in UTF-16 units from the line start.
    token.column = static_cast<int>(m_position - m_lineStart + 1);
    if (!skipped) {
        token.kind = ScriptTokenKind::Error;
        token.text = error;
        return;
    }
    // The end of the text leaves an End token of length 0.
    if (m_position >= m_text.size()) {
        return;
    }
    // The flag is read before it is cleared, so only the first token on a line can be a directive.
    const bool lineStart = m_atLineStart;
    m_atLineStart = false;
    const QChar c = m_text[m_position];
    qsizetype length = 0;
    const char16_t u = c.unicode();
    // ASCII fast path: OR-ing 0x20 folds the case before the range test.
    const bool identifierStart = u < 0x80 ? ((u | 0x20) >= u'a' && (u | 0x20) <= u'z') || u == u'_'
                                          : isScriptIdentifierStart(m_text, m_position, &length);
    if (identifierStart) {
        lexIdentifier(token);
    } else if (isDigit(c)
               || (c == u'.' && m_language != ScriptLanguage::PascalScript && isDigit(at(m_position + 1)))
               || (c == u'$' && m_language == ScriptLanguage::PascalScript)
               || (c == u'&' && m_language == ScriptLanguage::BasicScript
                   && (at(m_position + 1) == u'H' || at(m_position + 1) == u'h')
                   && isHexDigit(at(m_position + 2)))) {
        lexNumber(token);
    } else if (m_language == ScriptLanguage::PascalScript && (c == u'\'' || c == u'#')) {
        lexPascalString(token);
    } else if (c == u'"' || (c == u'\'' && m_language != ScriptLanguage::BasicScript)) {
        lexQuotedString(token, c);
    } else if (c == u'#' && lineStart) {
        lexDirective(token);
    } else if (!lexPunctuator(token)) {
        token.kind = ScriptTokenKind::Error;
        token.text = QStringLiteral("unexpected character");
    }
    // The length spans the whole token, quotes and escapes included.
    token.length = m_position - token.offset;
}

void ScriptLexer::lexIdentifier(ScriptToken& token)
{
    qsizetype length = 0;
    // The first character is measured again by the full rules to learn whether it is one UTF-16
    // unit or two.
    isScriptIdentifierStart(m_text, m_position, &length);
    m_position += length;
    const qsizetype size = m_text.size();
    for (;;) {
        // ASCII letters, digits and "_" inline; anything else by the full rules.
        while (m_position < size) {
            const char16_t c = m_text[m_position].unicode();
            if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'))
                break;
            ++m_position;
        }
        // The inner loop stops at any non-ASCII character or at an ASCII character that ends the
        // name; only a non-ASCII character is tried by the full rules, and success resumes the
        // fast loop.
        if (m_position >= size || m_text[m_position].unicode() < 0x80
            || !isScriptIdentifierPart(m_text, m_position, &length))
            break;
        m_position += length;
    }
    // The report's system variables end in "#" (Page#, Line#, TotalPages#);
    // "#" followed by a digit or "$" stays a Pascal character code.
    if (at(m_position) == u'#' && !isDigit(at(m_position + 1)) && at(m_position + 1) != u'$')
        ++m_position;
    token.kind = ScriptTokenKind::Identifier;
    // The keyword lookup sees the whole spelling, so a name that took a trailing "#" is never a
    // keyword.
    token.keyword = lookupKeyword(m_text.mid(token.offset, m_position - token.offset), m_language);
}

void ScriptLexer::lexNumber(ScriptToken& token)
{
    const qsizetype size = m_text.size();
    qsizetype digitsStart = m_position;
    int base = 10;
    // Pascal hex, as in "$FF"; the "$" is skipped.
    if (m_text[m_position] == u'$') {
        base = 16;
        digitsStart = ++m_position;
    } else if (m_text[m_position] == u'&') {
        base = 16;
        m_position += 2;
        digitsStart = m_position;
    } else if (m_language != ScriptLanguage::PascalScript && m_language != ScriptLanguage::BasicScript
               && m_text[m_position] == u'0' && (at(m_position + 1) == u'x' || at(m_position + 1) == u'X')
               && isHexDigit(at(m_position + 2))) {
        base = 16;
        m_position += 2;
        digitsStart = m_position;
    }
    if (base == 16) {
        while (m_position < size && isHexDigit(m_text[m_position]))
            ++m_position;
        bool ok = false;
        // Only validity is checked, and the token text stays empty. No digits, as with a lone "$",
        // or more than 64 bits of value makes the token an Error.
        static_cast<void>(m_text.mid(digitsStart, m_position - digitsStart).toULongLong(&ok, 16));
        token.kind = ok && m_position > digitsStart ? ScriptTokenKind::Integer : ScriptTokenKind::Error;
        if (!ok)
            token.text = QStringLiteral("bad hexadecimal number");
        return;
    }
    bool isFloat = false;
    while (m_position < size && isDigit(m_text[m_position]))
        ++m_position;
    // A fraction needs a digit after the ".", so in Pascal "1..5" lexes as 1, "..", 5.
    if (at(m_position) == u'.' && isDigit(at(m_position + 1))) {
        isFloat = true;
        ++m_position;
        while (m_position < size && isDigit(m_text[m_position]))
            ++m_position;
    }
    // An exponent needs a digit, optionally after a sign. "1.5e+3" is a Float, while "2e" is the
    // integer 2 followed by the identifier "e". The += 2 skips the "e" and the sign or first
    // digit.
    if ((at(m_position) == u'e' || at(m_position) == u'E')
        && (isDigit(at(m_position + 1))
            || ((at(m_position + 1) == u'+' || at(m_position + 1) == u'-') && isDigit(at(m_position + 2))))) {
        isFloat = true;
        m_position += 2;
        while (m_position < size && isDigit(m_text[m_position]))
            ++m_position;
    }
    token.kind = isFloat ? ScriptTokenKind::Float : ScriptTokenKind::Integer;
}

// Parts written with no gap join into one literal: 'it''s'#9'x' gives one string with code point 9
// between the two quoted runs.
void ScriptLexer::lexPascalString(ScriptToken& token)
{
    const qsizetype size = m_text.size();
    token.kind = ScriptTokenKind::String;
    // Quoted parts and #char codes written without a gap form one literal.
    while (m_position < size) {
        const QChar c = m_text[m_position];
        if (c == u'\'') {
            ++m_position;
            for (;;) {
                if (m_position >= size || m_text[m_position] == u'\n' || m_text[m_position] == u'\r') {
                    token.kind = ScriptTokenKind::Error;
                    token.text = QStringLiteral("unterminated string");
                    return;
                }
                // For a doubled quote, the first quote is skipped and the run appended below
                // starts at the second, so exactly one quote lands in the text.
                if (m_text[m_position] == u'\'') {
                    if (at(m_position + 1) != u'\'')
                        break;
                    ++m_position;
                }
                // The run up to the next quote or line end in one piece.
                qsizetype end = m_position + 1;
                while (end < size && m_text[end] != u'\'' && m_text[end] != u'\n' && m_text[end] != u'\r')
                    ++end;
                token.text.append(m_text.sliced(m_position, end - m_position));
                m_position = end;
            }
            ++m_position;
        } else if (c == u'#') {
            // "#" takes decimal digits, or hex digits after "$". A "#" with no digits fails the
            // conversion and becomes an Error, as does any code above 0x10FFFF.
            ++m_position;
            const bool hex = at(m_position) == u'$';
            if (hex)
                ++m_position;
            const qsizetype start = m_position;
            while (m_position < size && (hex ? isHexDigit(m_text[m_position]) : isDigit(m_text[m_position])))
                ++m_position;
            bool ok = false;
            const qulonglong code = m_text.mid(start, m_position - start).toULongLong(&ok, hex ? 16 : 10);
            if (!ok || code > 0x10FFFF) {
                token.kind = ScriptTokenKind::Error;
                token.text = QStringLiteral("bad character code");
                return;
            }
            appendCodePoint(token.text, static_cast<char32_t>(code));
        } else {
            // Any other character, a blank included, ends the literal, so 'a' #9 lexes as two
            // string tokens.
            return;
        }
    }
}

// quote is the opening character. The string must close on the same line.
void ScriptLexer::lexQuotedString(ScriptToken& token, QChar quote)
{
    const qsizetype size = m_text.size();
    const bool basic = m_language == ScriptLanguage::BasicScript;
    token.kind = ScriptTokenKind::String;
    ++m_position;
    for (;;) {
        if (m_position >= size || m_text[m_position] == u'\n' || m_text[m_position] == u'\r') {
            token.kind = ScriptTokenKind::Error;
            token.text = QStringLiteral("unterminated string");
            return;
        }
        const QChar c = m_text[m_position];
        if (c == quote) {
            // Basic writes a quote inside a string by doubling it ("").
            if (basic && at(m_position + 1) == quote) {
                token.text.append(quote);
                m_position += 2;
                continue;
            }
            ++m_position;
            return;
        }
        // Backslash escapes apply outside Basic. A backslash as the last character is appended as
        // is, and the string then fails as unterminated.
        if (c == u'\\' && !basic && m_position + 1 < size) {
            const QChar e = m_text[m_position + 1];
            m_position += 2;
            switch (e.unicode()) {
            case u'n': token.text.append(u'\n'); break;
            case u'r': token.text.append(u'\r'); break;
            case u't': token.text.append(u'\t'); break;
            case u'b': token.text.append(u'\b'); break;
            case u'f': token.text.append(u'\f'); break;
            case u'v': token.text.append(u'\v'); break;
            case u'0': token.text.append(QChar(u'\0')); break;
            case u'x':
            case u'u': {
                const qsizetype digits = e == u'x' ? 2 : 4;
                char16_t code = 0;
                for (qsizetype i = 0; i < digits; ++i) {
                    const QChar h = at(m_position + i);
                    if (!isHexDigit(h)) {
                        token.kind = ScriptTokenKind::Error;
                        token.text = QStringLiteral("bad escape");
                        m_position = size;
                        return;
                    }
                    code = static_cast<char16_t>(code * 16 + hexValue(h));
                }
                m_position += digits;
                token.text.append(QChar(code));
                break;
            }
            // Any other escaped character stands for itself, as in \" or \\.
            default:
                token.text.append(e);
                break;
            }
            continue;
        }
        token.text.append(c);
        ++m_position;
    }
}

// The directive is the rest of the line, "#" included and trimmed; the line break is left for the
// next skip.
void ScriptLexer::lexDirective(ScriptToken& token)
{
    const qsizetype start = m_position;
    skipToLineEnd();
    token.kind = ScriptTokenKind::Directive;
    token.text = m_text.mid(start, m_position - start).trimmed().toString();
}

namespace {

// For each ASCII character, the punctuator entries that start with it, in
// table order (so the longest spelling still comes first).
struct PunctuatorIndex {
    // For each ASCII character: first is where its run begins in entries, count is how many
    // entries start with it, and entries holds indexes into punctuators, all small enough for
    // quint8.
    std::array<quint8, 128> first{};
    std::array<quint8, 128> count{};
    std::array<quint8, std::size(punctuators)> entries{};
};

// Runs at compile time. Each character's scan walks the table in order, so its run keeps the
// longest-first order: for "<" it is "<<=", "<>", "<=", "<<", "<".
constexpr PunctuatorIndex makePunctuatorIndex()
{
    PunctuatorIndex index;
    std::size_t next = 0;
    for (char16_t c = 0; c < 128; ++c) {
        index.first[c] = static_cast<quint8>(next);
        for (std::size_t i = 0; i < std::size(punctuators); ++i) {
            if (punctuators[i].text[0] == c) {
                index.entries[next++] = static_cast<quint8>(i);
                ++index.count[c];
            }
        }
    }
    return index;
}

constexpr PunctuatorIndex punctuatorIndex = makePunctuatorIndex();

} // namespace

bool ScriptLexer::lexPunctuator(ScriptToken& token)
{
    const char16_t first = m_text[m_position].unicode();
    // Non-ASCII characters are never punctuators; next() turns them into an Error token.
    if (first >= 128)
        return false;
    const quint8 bit = languageBit(m_language);
    // Only the entries that start with this character: this runs for every
    // operator and bracket of the script.
    const std::size_t begin = punctuatorIndex.first[first];
    const std::size_t end = begin + punctuatorIndex.count[first];
    for (std::size_t k = begin; k < end; ++k) {
        const PunctuatorEntry& entry = punctuators[punctuatorIndex.entries[k]];
        // Entries of other languages are skipped: in Pascal "<<" finds no entry of its own and
        // lexes as two "<" tokens.
        if ((entry.languages & bit) == 0)
            continue;
        const auto length = static_cast<qsizetype>(entry.text.size());
        bool matches = true;
        for (qsizetype i = 1; i < length && matches; ++i)
            matches = at(m_position + i).unicode() == entry.text[static_cast<std::size_t>(i)];
        if (matches) {
            token.kind = ScriptTokenKind::Punctuator;
            token.punctuator = entry.punctuator;
            m_position += length;
            return true;
        }
    }
    return false;
}

// Called with a "<" token already read. It rescans the raw text from just after "<" to the next
// ">" on the same line, and a ">" between double quotes does not close it. No ">" on the line, or
// an empty "<>", gives an Error token.
ScriptToken ScriptLexer::readReference(const ScriptToken& lessToken)
{
    ScriptToken token;
    token.kind = ScriptTokenKind::Reference;
    token.newlineBefore = lessToken.newlineBefore;
    token.offset = lessToken.offset;
    token.line = lessToken.line;
    token.column = lessToken.column;
    const qsizetype size = m_text.size();
    qsizetype p = lessToken.offset + 1;
    bool quoted = false;
    while (p < size && (quoted || m_text[p] != u'>')) {
        if (m_text[p] == u'\n' || m_text[p] == u'\r')
            break;
        if (m_text[p] == u'"')
            quoted = !quoted;
        ++p;
    }
    if (p >= size || m_text[p] != u'>' || p == lessToken.offset + 1) {
        token.kind = ScriptTokenKind::Error;
        token.text = QStringLiteral("bad <...> reference");
        return token;
    }
    // The text excludes the angle brackets; in <Table."A>B"> it is Table."A>B".
    token.text = m_text.mid(lessToken.offset + 1, p - lessToken.offset - 1).toString();
    // Everything lexed after the "<" is discarded; lexing resumes after ">".
    m_position = p + 1;
    // Line state comes back from the "<" token, since a reference never spans lines: offset 40
    // with column 5 puts the line start at 36. A "#" after the ">" can then no longer count as
    // first on its line.
    m_line = lessToken.line;
    m_lineStart = lessToken.offset - (lessToken.column - 1);
    m_atLineStart = false;
    token.length = m_position - token.offset;
    return token;
}
