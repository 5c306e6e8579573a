#pragma once

#include "diagnostics/silogentry.h"

#include <QMutex>
#include <QString>

#include <memory>
#include <vector>

class QIODevice;
class SiMemoryProtocol;
class SiSession;

// The logging kit's instance: an application name, an enabled flag, a level,
// the sessions that log through it and the protocols its connections text
// names. Only the "mem" protocol exists; connections to other protocols are
// ignored. Disabled at creation. Safe to use from several threads.
class SiInspector
{
public:
    explicit SiInspector(const QString& appName);
    ~SiInspector();
    SiInspector(const SiInspector&) = delete;
    SiInspector& operator=(const SiInspector&) = delete;

    QString appName() const { return m_appName; }

    // Sets the protocols, as in mem(astext="true", indent="true"); the
    // previous protocols and their entries are dropped.
    void setConnections(const QString& connections);
    QString connections() const { return m_connections; }

    bool isEnabled() const;
    void setEnabled(bool enabled);

    SiLevel level() const { return m_level; }
    void setLevel(SiLevel level) { m_level = level; }

    // Takes ownership of the session and returns it.
    SiSession* addSession(std::unique_ptr<SiSession> session);
    // Frees the session; its trackers then write nothing.
    void deleteSession(SiSession* session);
    SiSession* session(const QString& name) const;

    // Writes the text of the named protocol into the device; false when the
    // kit is disabled or no such protocol exists.
    bool dispatch(const QString& protocolName, QIODevice& device) const;

    // A copy of the entries of the memory protocol (none without one).
    QList<SiLogEntry> entries() const;
    QStringList lines() const;

    // Called by sessions: stamps the entry with the nesting depth and keeps it.
    void send(SiLogEntry entry);

    static QString version();

private:
    QString m_appName;
    QString m_connections;
    bool m_enabled = false;
    SiLevel m_level = SiLevel::Debug;
    int m_depth = 0;
    std::unique_ptr<SiMemoryProtocol> m_memory;
    std::vector<std::unique_ptr<SiSession>> m_sessions;
    mutable QMutex m_mutex;
};
