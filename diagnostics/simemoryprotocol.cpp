/*
 * Names the log levels, keeps the entries that the logging kit instance writes, and turns each
 * entry into text lines. renderEntry() builds each entry's title according to its type, puts a
 * time stamp, the level and the nesting indent in front of it, and puts any line breaks in the
 * title or body onto continuation lines. lines() renders every entry again on each call.
 * dispatch() writes that text to a device.
 */
#include "diagnostics/simemoryprotocol.h"

#include <QIODevice>
#include <QRegularExpression>

QString siLevelName(SiLevel level)
{
    switch (level) {
    case SiLevel::Debug: return QStringLiteral("Debug");
    case SiLevel::Verbose: return QStringLiteral("Verbose");
    case SiLevel::Message: return QStringLiteral("Message");
    case SiLevel::Warning: return QStringLiteral("Warning");
    case SiLevel::Error: return QStringLiteral("Error");
    case SiLevel::Fatal: return QStringLiteral("Fatal");
    case SiLevel::Control: return QStringLiteral("Control");
    }
    // Reached only for a value outside the enum, which gets an empty name.
    return {};
}

namespace {
const QRegularExpression& lineBreak()
{
    // "\r\n" is listed first so that a CR LF pair counts as one line break, not two.
    static const QRegularExpression expression(QStringLiteral("\r\n|\n|\r"));
    return expression;
}
} // namespace

SiMemoryProtocol::SiMemoryProtocol(Options options)
    : m_options(options)
{
}

void SiMemoryProtocol::write(const SiLogEntry& entry)
{
    // No level check is made here; the session has already filtered the entry.
    m_entries.append(entry);
}

void SiMemoryProtocol::clear()
{
    m_entries.clear();
}

QStringList SiMemoryProtocol::renderEntry(const SiLogEntry& entry, bool indent)
{
    QString title;
    switch (entry.type) {
    case SiEntryType::EnterMethod: title = QStringLiteral("Enter method: ") + entry.title; break;
    case SiEntryType::LeaveMethod: title = QStringLiteral("Leave method: ") + entry.title; break;
    case SiEntryType::EnterProcess: title = QStringLiteral("Enter process: ") + entry.title; break;
    case SiEntryType::LeaveProcess: title = QStringLiteral("Leave process: ") + entry.title; break;
    // A variable's value becomes part of the title, so a value with several lines is split below,
    // like any title.
    case SiEntryType::VariableValue: title = entry.title + QStringLiteral(" = ") + entry.data; break;
    case SiEntryType::Screenshot:
        title = entry.title + QStringLiteral(" [screenshot, %1 bytes PNG]").arg(entry.binary.size());
        break;
    default: title = entry.title; break;
    }
    // Two spaces per nesting level: an entry at depth 3 gets 6 spaces.
    const QString padding = indent ? QString(entry.depth * 2, QLatin1Char(' ')) : QString();
    // The level is padded to 7 characters, the length of "Message" and "Verbose", so that titles
    // line up. Example: the head is 23 characters of time stamp, a space, 7 of level, a space, and
    // 2 of padding at depth 1, which makes 34 in all.
    const QString head = entry.timestamp.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")) + QLatin1Char(' ')
        + siLevelName(entry.level).leftJustified(7) + QLatin1Char(' ') + padding;

    // Values and context texts may span several lines; their continuation
    // lines are indented under the title so the log reads as one entry.
    QStringList lines;
    const QStringList titleLines = title.split(lineBreak());
    // split() always returns at least one element, even for an empty title, so first() has
    // something to return.
    lines.append(head + titleLines.first());
    // Continuation lines sit two columns past the head: 36 spaces for the 34-character head above.
    const QString continuation = QString(head.size() + 2, QLatin1Char(' '));
    for (qsizetype i = 1; i < titleLines.size(); ++i)
        lines.append(continuation + titleLines[i]);
    const bool hasBody = entry.type == SiEntryType::Object || entry.type == SiEntryType::Context
        || entry.type == SiEntryType::System || entry.type == SiEntryType::MemoryStatistic;
    // Only these four types carry a body; for the other types the data either went into the title
    // or is not shown.
    if (hasBody && !entry.data.isEmpty()) {
        for (const QString& line : entry.data.split(lineBreak()))
            lines.append(continuation + line);
    }
    return lines;
}

QStringList SiMemoryProtocol::lines() const
{
    QStringList result;
    for (const SiLogEntry& entry : m_entries)
        result += renderEntry(entry, m_options.indent);
    return result;
}

void SiMemoryProtocol::dispatch(QIODevice& device) const
{
    for (const QString& line : lines()) {
        device.write(line.toUtf8());
        // Every line ends in CR LF whatever the platform.
        device.write("\r\n", 2);
    }
}
