#pragma once

#include "reportfile/persistent.h"

#include <QString>
#include <QStringList>

#include <variant>

// A list of text lines with the text form of the platform's string lists: Text()
// gives every line followed by CR LF; SetText splits at CR LF, CR or LF (a final
// line break adds no empty line). Published string-list properties are written as
// `Name.Text`.
class TfrxStrings : public TPersistent
{
    LARKSPUR_PERSISTENT(TfrxStrings)
public:
    QString Text() const;
    void SetText(const QString& text);
    // The same; a text of one line becomes that line itself, without a copy.
    void SetText(QString&& text);
    QStringList Lines() const;
    void SetLines(const QStringList& lines) { m_lines = lines; }
    int Count() const;
    void Clear() { m_lines = QStringList(); }
    void Add(const QString& line);
    bool operator==(const TfrxStrings& other) const;

private:
    // One line, what most text objects hold, is kept without a list around it.
    std::variant<QStringList, QString> m_lines;
};

// The wide string list of text objects. As a nested object it is never written
// (the text object's text is written as `Text` after all properties).
class TfrxWideStrings : public TfrxStrings
{
    LARKSPUR_PERSISTENT(TfrxWideStrings)
};
