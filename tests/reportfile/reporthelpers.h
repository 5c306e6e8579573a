#pragma once

// Loading and saving reports from and to bytes in memory, with the error
// report recorded instead of shown.

#include "printers.h"
#include "reportfile/report.h"
#include "reportfile/reporthost.h"

#include <QBuffer>
#include <QByteArray>
#include <QStringList>

class RecordingReporter : public TfrxErrorReporter
{
public:
    void ShowError(const QString& caption, const QString& text) override { shown.append(caption + QLatin1Char('|') + text); }
    QStringList shown;
};

class ScriptedPrompt : public TfrxPasswordPrompt
{
public:
    explicit ScriptedPrompt(std::optional<QString> answer) : m_answer(std::move(answer)) {}
    std::optional<QString> AskPassword() override
    {
        ++asked;
        return m_answer;
    }
    int asked = 0;

private:
    std::optional<QString> m_answer;
};

inline void loadBytes(TfrxReport& report, QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    report.LoadFromStream(&buffer);
}

// The bytes SaveToStream writes: of a report, or of prepared pages.
template <class Saved>
QByteArray saveBytes(Saved& saved)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    saved.SaveToStream(&buffer);
    return bytes;
}

// A template around the given children of the root (and extra root attributes).
inline QByteArray templateText(const QString& children, const QString& rootAttributes = QString())
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n<TfrxReport Version=\"4.15.10\"")
        + rootAttributes + QStringLiteral(">") + children + QStringLiteral("</TfrxReport>"))
        .toUtf8();
}

// The line of the saved text that holds the element named name.
inline QString savedLine(TfrxReport& report, const QString& name)
{
    const QString text = QString::fromUtf8(saveBytes(report));
    for (const QString& line : text.split(QStringLiteral("\r\n")))
        if (line.contains(QStringLiteral(" Name=\"") + name + QLatin1Char('"')))
            return line.trimmed();
    return QString();
}
