/*
 * Stores a string list as one QString or as a QStringList in a variant, and every reader branches
 * on which of the two is held. SetText chooses the form: text that splits into exactly one line is
 * kept as that string, and anything else, the empty text included, as a list. The two
 * staticClassInfo functions register the class names under which these lists are streamed.
 */
#include "reportfile/stringlist.h"

#include "reportfile/charactersearch.h"
#include "reportfile/classregistry.h"

QString TfrxStrings::Text() const
{
    // A single line still ends in CR LF, so "abc" gives "abc\r\n"; an empty list gives an empty
    // string.
    if (const QString* line = std::get_if<QString>(&m_lines))
        return *line + QLatin1String("\r\n");
    QString text;
    for (const QString& line : std::get<QStringList>(m_lines)) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return text;
}

void TfrxStrings::SetText(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    while (start < size) {
        qsizetype end = start;
        while (end < size && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
            ++end;
        lines.append(text.mid(start, end - start));
        // A CR followed by an LF counts as one break, so "a\r\n\nb" gives "a", "" and "b".
        if (end < size && text[end] == QLatin1Char('\r'))
            ++end;
        if (end < size && text[end] == QLatin1Char('\n'))
            ++end;
        start = end;
    }
    if (lines.size() == 1)
        m_lines = std::move(lines.first());
    else
        m_lines = std::move(lines);
}

void TfrxStrings::SetText(QString&& text)
{
    const char16_t* data = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    const qsizetype cr = findCharacter(text, u'\r');
    // LF is searched only before the first CR, so end is the first break of either kind; the text
    // counts as one line only if skipping that break reaches the end.
    const qsizetype lf = findCharacter(QStringView(text).first(cr < 0 ? size : cr), u'\n');
    const qsizetype end = lf >= 0 ? lf : cr >= 0 ? cr : size;
    qsizetype next = end;
    if (next < size && data[next] == u'\r')
        ++next;
    if (next < size && data[next] == u'\n')
        ++next;
    if (next < size) {
        // More text follows the first break, as in "a\nb", so the splitting overload builds the
        // list.
        SetText(static_cast<const QString&>(text));
        return;
    }
    if (size == 0) {
        Clear();
        return;
    }
    // Cutting the line break off a text of its own keeps its buffer.
    text.truncate(end);
    m_lines = std::move(text);
}

QStringList TfrxStrings::Lines() const
{
    if (const QString* line = std::get_if<QString>(&m_lines))
        return {*line};
    return std::get<QStringList>(m_lines);
}

int TfrxStrings::Count() const
{
    // An empty list counts 0, and a stored single line always counts 1.
    if (const QStringList* lines = std::get_if<QStringList>(&m_lines))
        return static_cast<int>(lines->size());
    return 1;
}

void TfrxStrings::Add(const QString& line)
{
    if (const QString* single = std::get_if<QString>(&m_lines))
        m_lines = QStringList{*single, line};
    else
        std::get<QStringList>(m_lines).append(line);
}

bool TfrxStrings::operator==(const TfrxStrings& other) const
{
    // When the forms differ the lines are compared, so a single "a" equals a list holding just
    // "a".
    if (m_lines.index() == other.m_lines.index())
        return m_lines == other.m_lines;
    return Lines() == other.Lines();
}

const TfrxClassInfo& TfrxStrings::staticClassInfo()
{
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxStrings>("TStrings").Register();
    return info;
}

const TfrxClassInfo& TfrxWideStrings::staticClassInfo()
{
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxWideStrings, TfrxStrings>("TfrxWideStrings").Register();
    return info;
}
