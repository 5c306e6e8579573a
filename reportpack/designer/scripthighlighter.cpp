/*
 * Colours the report script one block (one line) at a time. Key words are coloured first, then
 * numbers, then quoted strings, then comments, each pass with setFormat over what the pass before
 * set, so a later pass wins wherever two matches overlap. Only brace comments carry from one line
 * to the next, through the block state: 1 when a line ends inside an open brace, 0 otherwise.
 */
#include "reportpack/designer/scripthighlighter.h"

#include <QRegularExpression>

namespace {

const QRegularExpression& keywordPattern()
{
    // Built once on first use. The word boundaries stop "end" from matching inside "append", and
    // case is ignored, so "BEGIN", "Begin" and "begin" all match.
    static const QRegularExpression pattern(QStringLiteral(
        "\\b(and|array|begin|case|const|div|do|downto|else|end|except|finally|for|function|if|in|is|mod|nil|not|"
        "of|or|procedure|program|record|repeat|shl|shr|then|to|try|until|uses|var|while|with|xor|"
        "class|return|new|delete|void|switch|break|continue|default|Dim|Sub|End|Next|Loop)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

} // namespace

ScriptHighlighter::ScriptHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

void ScriptHighlighter::highlightBlock(const QString& text)
{
    QTextCharFormat keyword;
    keyword.setFontWeight(QFont::Bold);
    keyword.setForeground(QColor(0, 0, 128));
    QTextCharFormat string;
    string.setForeground(QColor(0, 0, 255));
    QTextCharFormat number;
    number.setForeground(QColor(0, 128, 128));
    QTextCharFormat comment;
    comment.setForeground(QColor(0, 128, 0));
    comment.setFontItalic(true);

    for (auto it = keywordPattern().globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        setFormat(static_cast<int>(match.capturedStart()), static_cast<int>(match.capturedLength()), keyword);
    }
    // "3.14" is one match, the point and its digits included; the digit of "x1" is not matched,
    // because there is no word boundary between x and 1.
    static const QRegularExpression numbers(QStringLiteral("\\b\\d+(\\.\\d+)?\\b"));
    for (auto it = numbers.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        setFormat(static_cast<int>(match.capturedStart()), static_cast<int>(match.capturedLength()), number);
    }
    static const QRegularExpression strings(QStringLiteral("'[^']*'|\"[^\"]*\""));
    for (auto it = strings.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        setFormat(static_cast<int>(match.capturedStart()), static_cast<int>(match.capturedLength()), string);
    }
    // Brace comments may span lines: state 1 is "inside { }".
    int start = previousBlockState() == 1 ? 0 : -1;
    // Set to 0 first, so a line that closes or never opens a brace comment does not pass state 1
    // on.
    setCurrentBlockState(0);
    for (int i = 0; i < text.size(); ++i) {
        if (start < 0 && text.at(i) == QLatin1Char('{')) {
            start = i;
        } else if (start >= 0 && text.at(i) == QLatin1Char('}')) {
            setFormat(start, i - start + 1, comment);
            start = -1;
        } else if (start < 0 && text.mid(i, 2) == QLatin1String("//")) {
            setFormat(i, static_cast<int>(text.size()) - i, comment);
            break;
        }
    }
    // A brace still open at the end of the line colours to the end and sets state 1, so that the
    // next block starts inside the comment.
    if (start >= 0) {
        setFormat(start, static_cast<int>(text.size()) - start, comment);
        setCurrentBlockState(1);
    }
}
