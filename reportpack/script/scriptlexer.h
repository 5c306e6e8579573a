#pragma once

// The tokenizer of the four script parsers. The data reference scanner reads
// Pascal expressions with it too, so that both agree on every token.

#include "reportpack/script/scriptlanguage.h"

#include <QString>
#include <QStringView>

enum class ScriptTokenKind : quint8 {
    End,
    Error,      // text: what went wrong
    Identifier, // keyword set when the language reserves the word
    Integer,
    Float,
    String,     // text: the decoded value
    Punctuator,
    Directive,  // C-like "#..." line; text: the whole line
    Reference,  // <...> in an expression; text: the inner text
};

enum class ScriptPunctuator : quint8 {
    None,
    LeftParen, RightParen, LeftBracket, RightBracket, LeftBrace, RightBrace,
    Comma, Semicolon, Colon, Dot, DotDot, ColonAssign,
    Equal, EqualEqual, EqualEqualEqual, ExclamationEqual, ExclamationEqualEqual, LessGreater,
    Less, Greater, LessEqual, GreaterEqual, ShiftLeft, ShiftRight,
    Plus, Minus, Star, Slash, Backslash, Percent, Caret, Ampersand, Pipe,
    AmpersandAmpersand, PipePipe, Exclamation, Tilde, Question, At,
    PlusPlus, MinusMinus,
    PlusAssign, MinusAssign, StarAssign, SlashAssign, PercentAssign, AmpersandAssign,
    PipeAssign, CaretAssign, ShiftLeftAssign, ShiftRightAssign,
};

enum class ScriptKeyword : quint8 {
    None,
    And, AndAlso, Array, As, Begin, Break, ByRef, ByVal, Call, Case, Catch, Const, Continue,
    Default, Delete, Dim, Div, Do, DownTo, Each, Else, ElseIf, End, Except, Exit, Finally,
    For, Function, If, Import, Imports, In, Is, Loop, Mod, New, Next, Nil, Not, Of, Or,
    OrElse, Procedure, Program, Raise, Repeat, Return, Select, Shl, Shr, Step, Sub, Switch,
    Then, To, Try, Until, Uses, Var, Wend, While, With, Xor,
};

struct ScriptToken {
    ScriptTokenKind kind = ScriptTokenKind::End;
    ScriptPunctuator punctuator = ScriptPunctuator::None;
    ScriptKeyword keyword = ScriptKeyword::None;
    // A line break lies between this token and the previous one; Basic and
    // the C-like languages end statements there.
    bool newlineBefore = false;
    int line = 1;
    int column = 1;
    qsizetype offset = 0;
    qsizetype length = 0;
    QString text; // decoded value of String, Reference, Directive and Error tokens
};

class ScriptLexer
{
public:
    ScriptLexer(QStringView text, ScriptLanguage language);

    ScriptToken next();
    // The same into an existing token (the parser's look-ahead slots), so
    // that no token is built and moved per call.
    void next(ScriptToken& token);
    // Reads a <...> reference whose "<" is at offset and continues after its ">";
    // an Error token when there is no closing ">" on the same line.
    ScriptToken readReference(const ScriptToken& lessToken);
    // The source text of a token (identifiers and numbers).
    QStringView spelling(const ScriptToken& token) const { return m_text.mid(token.offset, token.length); }

private:
    bool skipSpaceAndComments(bool& newline, QString& error);
    void skipToLineEnd();
    bool skipBlockComment(qsizetype openLength, QStringView close, bool& newline, QString& error);
    void lexIdentifier(ScriptToken& token);
    void lexNumber(ScriptToken& token);
    void lexPascalString(ScriptToken& token);
    void lexQuotedString(ScriptToken& token, QChar quote);
    void lexDirective(ScriptToken& token);
    bool lexPunctuator(ScriptToken& token);
    void newLineAt(qsizetype position);
    QChar at(qsizetype position) const { return position < m_text.size() ? m_text[position] : QChar(); }

    QStringView m_text;
    ScriptLanguage m_language;
    qsizetype m_position = 0;
    qsizetype m_lineStart = 0;
    int m_line = 1;
    bool m_atLineStart = true;
};

// The keyword an identifier spells in the language (any letter case), or None.
ScriptKeyword scriptKeyword(QStringView word, ScriptLanguage language);

// Letters of any script and "_" start identifiers; digits may follow.
bool isScriptIdentifierStart(QStringView text, qsizetype position, qsizetype* length);
bool isScriptIdentifierPart(QStringView text, qsizetype position, qsizetype* length);
