/*
 * Turns typed logging calls into entries and hands them to the parent instance, checking first
 * whether the enabled flag and the levels let the entry through. Each helper turns its value into
 * the entry's title and data as the memory protocol expects to render it. The screen grabber is
 * one function pointer shared by all sessions. TrackMethod() writes the enter entry and returns a
 * tracker tied to this session's self pointer, which writes the matching leave entry.
 */
#include "diagnostics/sisession.h"

#include "diagnostics/errorclassname.h"
#include "diagnostics/siinspector.h"
#include "platform/systemfacts.h"

#include <QMetaProperty>

#include <atomic>

namespace {

// Atomic, so the grabber can be set from one thread while sessions on other threads load it.
std::atomic<SiSession::ScreenGrabber> screenGrabber = nullptr;

QString factsText(const SystemFacts& facts)
{
    QStringList lines;
    // Each name/value pair becomes one "name = value" line; the memory protocol splits the joined
    // text back into body lines.
    for (const auto& [name, value] : facts)
        lines.append(name + QStringLiteral(" = ") + value);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

SiSession::SiSession(const QString& name)
    : m_name(name)
    , m_self(std::make_shared<SiSession*>(this))
{
}

SiSession::~SiSession() = default;

bool SiSession::isOn(SiLevel level) const
{
    // Every condition must hold. Example: with the session at Warning and the kit at Debug,
    // LogMessage is dropped, because Message ranks below Warning.
    return m_active && m_parent && m_parent->isEnabled() && level >= m_level && level >= m_parent->level();
}

void SiSession::send(SiEntryType type, SiLevel level, const QString& title, const QString& data,
                     const QByteArray& binary)
{
    if (!isOn(level))
        return;
    SiLogEntry entry;
    entry.type = type;
    entry.level = level;
    // The time stamp is taken when the entry is made; the depth is left at 0 for the instance to
    // stamp.
    entry.timestamp = QDateTime::currentDateTime();
    entry.session = m_name;
    entry.title = title;
    entry.data = data;
    entry.binary = binary;
    m_parent->send(std::move(entry));
}

void SiSession::LogDebug(const QString& title) { send(SiEntryType::Message, SiLevel::Debug, title); }
void SiSession::LogVerbose(const QString& title) { send(SiEntryType::Message, SiLevel::Verbose, title); }
void SiSession::LogMessage(const QString& title) { send(SiEntryType::Message, SiLevel::Message, title); }
void SiSession::LogWarning(const QString& title) { send(SiEntryType::Message, SiLevel::Warning, title); }
void SiSession::LogError(const QString& title) { send(SiEntryType::Message, SiLevel::Error, title); }
void SiSession::LogFatal(const QString& title) { send(SiEntryType::Message, SiLevel::Fatal, title); }
void SiSession::LogInternalError(const QString& title) { send(SiEntryType::InternalError, SiLevel::Error, title); }

void SiSession::LogString(const QString& name, const QString& value, SiLevel level)
{
    send(SiEntryType::VariableValue, level, name, value);
}

void SiSession::LogBoolean(const QString& name, bool value, SiLevel level)
{
    send(SiEntryType::VariableValue, level, name, value ? QStringLiteral("True") : QStringLiteral("False"));
}

void SiSession::LogInteger(const QString& name, qint64 value, SiLevel level)
{
    send(SiEntryType::VariableValue, level, name, QString::number(value));
}

void SiSession::LogPointer(const QString& name, const void* value, SiLevel level)
{
    // A "$" followed by the address in hex, padded to two digits per byte and upper-cased. On a
    // 64-bit build, 0x1a2b gives "$0000000000001A2B".
    send(SiEntryType::VariableValue, level, name,
         QStringLiteral("$%1").arg(reinterpret_cast<quintptr>(value), int(sizeof(void*) * 2), 16, QLatin1Char('0')).toUpper());
}

void SiSession::LogObject(const QString& title, const QObject* object, SiLevel level)
{
    // Checked before reading any properties, so a filtered call costs no property reads.
    if (!isOn(level))
        return;
    QList<QPair<QString, QString>> properties;
    if (object) {
        const QMetaObject* meta = object->metaObject();
        // The class name comes first; propertyCount() includes inherited properties, so those are
        // listed too.
        properties.append({QStringLiteral("ClassName"), QString::fromLatin1(meta->className())});
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            properties.append({QString::fromLatin1(property.name()), property.read(object).toString()});
        }
    }
    // A null object still logs an entry, with the title and no body lines.
    LogObject(title, properties, level);
}

void SiSession::LogObject(const QString& title, const QList<QPair<QString, QString>>& properties, SiLevel level)
{
    if (!isOn(level))
        return;
    send(SiEntryType::Object, level, title, factsText(properties));
}

void SiSession::LogException(const std::exception& error, const QString& title)
{
    const QString message = QString::fromUtf8(error.what());
    // Without a title the message becomes the title; the data always reads "ClassName: message".
    send(SiEntryType::Message, SiLevel::Error, title.isEmpty() ? message : title,
         errorClassName(error) + QStringLiteral(": ") + message);
}

void SiSession::LogCustomContext(const QString& title, const QString& text, SiLevel level)
{
    send(SiEntryType::Context, level, title, text);
}

void SiSession::LogScreenshot(const QString& title, SiLevel level)
{
    // Checked before grabbing, so no screenshot is taken for an entry that would be dropped.
    if (!isOn(level))
        return;
    const ScreenGrabber grabber = screenGrabber.load();
    const QByteArray png = grabber ? grabber() : QByteArray();
    if (png.isEmpty())
        return;
    send(SiEntryType::Screenshot, level, title, QString(), png);
}

void SiSession::setScreenGrabber(ScreenGrabber grabber)
{
    screenGrabber.store(grabber);
}

void SiSession::LogSystem(SiLevel level)
{
    // The facts are gathered only when the entry will be kept; send() checks the levels again.
    if (isOn(level))
        send(SiEntryType::System, level, QStringLiteral("System information"), factsText(systemInformation()));
}

void SiSession::LogMemoryStatistic(SiLevel level)
{
    if (isOn(level))
        send(SiEntryType::MemoryStatistic, level, QStringLiteral("Memory statistic"), factsText(memoryStatistics()));
}

void SiSession::EnterProcess(SiLevel level)
{
    // The title is the instance's application name, or empty for a session with no parent, which
    // logs nothing anyway.
    send(SiEntryType::EnterProcess, level, m_parent ? m_parent->appName() : QString());
}

void SiSession::LeaveProcess(SiLevel level)
{
    send(SiEntryType::LeaveProcess, level, m_parent ? m_parent->appName() : QString());
}

void SiSession::EnterMethod(SiLevel level, const QString& methodName)
{
    send(SiEntryType::EnterMethod, level, methodName);
}

void SiSession::LeaveMethod(SiLevel level, const QString& methodName)
{
    send(SiEntryType::LeaveMethod, level, methodName);
}

SiMethodTracker SiSession::TrackMethod(SiLevel level, const QString& methodName)
{
    // The enter entry goes first, so its depth is stamped before the nesting is raised; the
    // tracker keeps the same level and name for its leave entry.
    EnterMethod(level, methodName);
    return SiMethodTracker(m_self, level, methodName);
}
