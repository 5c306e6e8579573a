/*
 * Turns text and expression values into RTF bytes. rtfEscaped writes a Unicode string as RTF text,
 * and plainTextToRtf wraps that in a one-font document. expandRichText searches the visible text
 * that the RTF reader extracts, evaluates each expression through expandMemoText, and turns each
 * result into byte edits on the original RTF, which it applies from the end backwards.
 * followsBareControlWord decides when a replacement needs a leading space to stay text.
 */
#include "reportpack/engine/richtextfill.h"

#include "platform/richtext/rtfreader.h"
#include "reportpack/script/memotextexpansion.h"

#include <algorithm>
#include <vector>

namespace {

// One replacement of the rtf bytes [begin, end); an empty replacement deletes them.
struct ByteEdit {
    qsizetype begin;
    qsizetype end;
    QByteArray replacement;
};

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// True when the bytes before at end a control word without its delimiter
// ("\b" in "\b[x]", "\fs14" in "\fs14[x]"): a letter or digit written
// there would become part of the word.
bool followsBareControlWord(const QByteArray& rtf, qsizetype at)
{
    // Skips the parameter first (digits and a minus sign), then the word's letters; for "\fs14"
    // with at after the 4, i stops at 3 after the digits and at 1 after two letters.
    qsizetype i = at;
    while (i > 0 && ((rtf[i - 1] >= '0' && rtf[i - 1] <= '9') || rtf[i - 1] == '-'))
        --i;
    qsizetype letters = 0;
    while (i > 0 && isLetter(rtf[i - 1])) {
        --i;
        ++letters;
    }
    if (letters == 0 || i == 0 || rtf[i - 1] != '\\')
        return false;
    // An escaped backslash before it makes it text.
    qsizetype slashes = 0;
    // Counts the run of backslashes that ends just before the letters: "\fs" gives 1, a control
    // word, while "\\fs" gives 2, an escaped backslash followed by the text "fs".
    for (qsizetype k = i - 1; k >= 0 && rtf[k] == '\\'; --k)
        ++slashes;
    return slashes % 2 == 1;
}

} // namespace

QByteArray rtfEscaped(const QString& text, int unicodeSkip)
{
    QByteArray out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == u'\r') {
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                continue;
            // The trailing space delimits the control word so the following text is not read into
            // it; RTF consumes that space.
            out += "\\par ";
        } else if (c == u'\n') {
            out += "\\par ";
        } else if (c == u'\t') {
            out += "\\tab ";
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            // Remaining control characters have no text form here and are dropped.
            continue;
        } else {
            out += "\\u";
            out += QByteArray::number(static_cast<qint16>(c));
            out += unicodeSkip > 0 ? QByteArray(unicodeSkip, '?') : QByteArray(" ");
        }
    }
    return out;
}

QByteArray plainTextToRtf(const QString& text)
{
    return "{\\rtf1\\ansi\\uc1{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs20 " + rtfEscaped(text, 1) + "\\par}";
}

RichTextExpansion expandRichText(const QByteArray& rtf, ExpressionEvaluator& evaluator, const MemoTextOptions& options)
{
    RichTextExpansion result;
    result.rtf = rtf;
    if (!options.allowExpressions || !RtfReader::isRtf(rtf))
        return result;
    // spans is indexed like text and holds the rtf byte range each visible character came from, so
    // expression positions in text translate into byte ranges.
    const RtfVisibleText visible = RtfReader::visibleText(rtf);
    std::vector<ByteEdit> edits;
    qsizetype from = 0;
    while (true) {
        const ExpressionSpan span = findExpression(visible.text, from, options.delimiters);
        if (span.begin < 0)
            break;
        // The search resumes after this expression, so a value is never itself searched for
        // expressions.
        from = span.end;
        const MemoExpansion value = expandMemoText(visible.text.mid(span.begin, span.end - span.begin), evaluator, options);
        result.errors += value.errors;
        const RtfTextSpan& first = visible.spans[static_cast<size_t>(span.begin)];
        QByteArray replacement = rtfEscaped(value.text, first.unicodeSkip);
        if (followsBareControlWord(rtf, first.begin))
            replacement.prepend(' ');
        edits.push_back({first.begin, first.end, replacement});
        qsizetype previousBegin = first.begin;
        for (qsizetype k = span.begin + 1; k < span.end; ++k) {
            const RtfTextSpan& s = visible.spans[static_cast<size_t>(k)];
            // Characters of one multi-byte run share a source; paragraph
            // ends inside an expression have none and stay.
            if (s.begin == s.end || s.begin == previousBegin)
                continue;
            previousBegin = s.begin;
            edits.push_back({s.begin, s.end, {}});
        }
    }
    // Applying edits from the highest offset down keeps the offsets of those not yet applied
    // valid.
    std::sort(edits.begin(), edits.end(), [](const ByteEdit& a, const ByteEdit& b) { return a.begin > b.begin; });
    qsizetype limit = result.rtf.size();
    for (const ByteEdit& edit : edits) {
        // An edit that reaches into bytes an applied edit already replaced is dropped instead of
        // being applied to shifted bytes.
        if (edit.end > limit)
            continue;
        result.rtf.replace(edit.begin, edit.end - edit.begin, edit.replacement);
        limit = edit.begin;
    }
    return result;
}
