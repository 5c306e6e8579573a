#include "reportfile/stringlist.h"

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
