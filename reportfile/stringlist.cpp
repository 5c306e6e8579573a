#include "reportfile/stringlist.h"

#include "reportfile/charactersearch.h"
#include "reportfile/classregistry.h"

QString TfrxStrings::Text() const
{
    QString text;
    for (const QString& line : m_lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return text;
}

void TfrxStrings::SetText(const QString& text)
{
    m_lines.clear();
    qsizetype start = 0;
    const qsizetype size = text.size();
    while (start < size) {
        qsizetype end = start;
        while (end < size && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
            ++end;
        m_lines.append(text.mid(start, end - start));
        if (end < size && text[end] == QLatin1Char('\r'))
            ++end;
        if (end < size && text[end] == QLatin1Char('\n'))
            ++end;
        start = end;
    }
}

void TfrxStrings::SetText(QString&& text)
{
    const char16_t* data = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    const qsizetype cr = findCharacter(text, u'\r');
    const qsizetype lf = findCharacter(QStringView(text).first(cr < 0 ? size : cr), u'\n');
    const qsizetype end = lf >= 0 ? lf : cr >= 0 ? cr : size;
    qsizetype next = end;
    if (next < size && data[next] == u'\r')
        ++next;
    if (next < size && data[next] == u'\n')
        ++next;
    if (next < size) {
        SetText(static_cast<const QString&>(text));
        return;
    }
    m_lines.clear();
    if (size == 0)
        return;
    // Cutting the line break off a text of its own keeps its buffer.
    text.truncate(end);
    m_lines.append(std::move(text));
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
