/*
 * Keeps one logging kit instance: its settings are guarded by a mutex, and its connections text is
 * parsed into at most one in-memory protocol. Sessions added here call send(), which stamps each
 * entry with the current method nesting depth and hands it to that protocol. entries(), lines()
 * and dispatch() read the kept entries back out. Replacing the connections text throws away the
 * old protocol together with every entry it held.
 */
#include "diagnostics/siinspector.h"

#include "diagnostics/simemoryprotocol.h"
#include "diagnostics/sisession.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// One protocol named in the connections text, with its options keyed by lower-cased name.
struct ProtocolSpec {
    QString name;
    QHash<QString, QString> options;
};

// Parses "name(key="value", key="value"), name(...)"; malformed parts are
// skipped, since a bad connections text must not stop the program.
QList<ProtocolSpec> parseConnections(const QString& text)
{
    QList<ProtocolSpec> specs;
    // A protocol is a run of letters, optionally followed by a parenthesised option list that has
    // no ")" inside; the commas and spaces between protocols are never matched, so they are
    // skipped.
    static const QRegularExpression protocol(QStringLiteral("([A-Za-z]+)\\s*(?:\\(([^)]*)\\))?"));
    static const QRegularExpression option(QStringLiteral("([A-Za-z]+)\\s*=\\s*\"([^\"]*)\""));
    auto it = protocol.globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        // Names, keys and values are all lower-cased, so mem(AsText="TRUE") gives the name "mem"
        // and the option astext="true".
        ProtocolSpec protocolSpec{match.captured(1).toLower(), {}};
        auto options = option.globalMatch(match.captured(2));
        while (options.hasNext()) {
            const auto pair = options.next();
            protocolSpec.options.insert(pair.captured(1).toLower(), pair.captured(2).toLower());
        }
        specs.append(protocolSpec);
    }
    return specs;
}

// A missing key gives the fallback, but a present key with any other value gives false:
// indent="on" reads as false.
bool optionFlag(const QHash<QString, QString>& options, const QString& key, bool fallback)
{
    const auto it = options.constFind(key);
    if (it == options.constEnd())
        return fallback;
    return *it == QLatin1String("true") || *it == QLatin1String("1") || *it == QLatin1String("yes");
}

} // namespace

SiInspector::SiInspector(const QString& appName)
    : m_appName(appName)
{
}

SiInspector::~SiInspector() = default;

void SiInspector::setConnections(const QString& connections)
{
    QMutexLocker lock(&m_mutex);
    m_connections = connections;
    m_memory.reset();
    for (const ProtocolSpec& protocolSpec : parseConnections(connections)) {
        // Only the first "mem" entry builds the protocol; later ones are ignored. Missing options
        // fall back to false here, not to the defaults of the Options struct.
        if (protocolSpec.name == QLatin1String("mem") && !m_memory) {
            m_memory = std::make_unique<SiMemoryProtocol>(SiMemoryProtocol::Options{
                optionFlag(protocolSpec.options, QStringLiteral("astext"), false),
                optionFlag(protocolSpec.options, QStringLiteral("indent"), false)});
        }
    }
}

bool SiInspector::isEnabled() const
{
    QMutexLocker lock(&m_mutex);
    return m_enabled;
}

void SiInspector::setEnabled(bool enabled)
{
    QMutexLocker lock(&m_mutex);
    m_enabled = enabled;
}

SiSession* SiInspector::addSession(std::unique_ptr<SiSession> session)
{
    // The session needs its parent set before its isOn() can ever pass.
    session->attach(this);
    m_sessions.push_back(std::move(session));
    return m_sessions.back().get();
}

void SiInspector::deleteSession(SiSession* session)
{
    // Destroying the session also destroys its self pointer, which expires the weak references
    // that its method trackers hold.
    std::erase_if(m_sessions, [session](const auto& owned) { return owned.get() == session; });
}

SiSession* SiInspector::session(const QString& name) const
{
    for (const auto& owned : m_sessions) {
        // The first session whose name matches, ignoring case, wins.
        if (owned->name().compare(name, Qt::CaseInsensitive) == 0)
            return owned.get();
    }
    return nullptr;
}

bool SiInspector::dispatch(const QString& protocolName, QIODevice& device) const
{
    QMutexLocker lock(&m_mutex);
    // The protocol name is compared ignoring case, so "MEM" also dispatches.
    if (!m_enabled || !m_memory || protocolName.compare(QLatin1String("mem"), Qt::CaseInsensitive) != 0)
        return false;
    m_memory->dispatch(device);
    return true;
}

QList<SiLogEntry> SiInspector::entries() const
{
    QMutexLocker lock(&m_mutex);
    // Returns a copy made while the lock is held, so the caller can read it after other threads
    // have written more.
    return m_memory ? m_memory->entries() : QList<SiLogEntry>();
}

QStringList SiInspector::lines() const
{
    QMutexLocker lock(&m_mutex);
    return m_memory ? m_memory->lines() : QStringList();
}

void SiInspector::send(SiLogEntry entry)
{
    QMutexLocker lock(&m_mutex);
    if (!m_enabled)
        return;
    // The leave entry sits at the depth of its enter entry.
    if (entry.type == SiEntryType::LeaveMethod && m_depth > 0)
        --m_depth;
    entry.depth = m_depth;
    if (entry.type == SiEntryType::EnterMethod)
        ++m_depth;
    // With no memory protocol the entry still moves the depth but is not kept.
    if (m_memory)
        m_memory->write(entry);
}

QString SiInspector::version()
{
    return QStringLiteral("Larkspur log kit 1.0");
}
