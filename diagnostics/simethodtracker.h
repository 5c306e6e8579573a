#pragma once

#include "diagnostics/silogentry.h"

#include <QString>

#include <memory>

class SiSession;

// Tracks one method: the enter entry is written when the tracker is made, the
// matching leave entry when it is destroyed, so a routine holds its tracker
// in a local for its whole run. Writes nothing once its session is gone.
class SiMethodTracker
{
public:
    SiMethodTracker() = default;
    SiMethodTracker(std::weak_ptr<SiSession*> session, SiLevel level, const QString& methodName);
    ~SiMethodTracker();
    SiMethodTracker(SiMethodTracker&& other) noexcept;
    SiMethodTracker& operator=(SiMethodTracker&& other) noexcept;
    SiMethodTracker(const SiMethodTracker&) = delete;
    SiMethodTracker& operator=(const SiMethodTracker&) = delete;

    QString methodName() const { return m_methodName; }

private:
    void leave();

    std::weak_ptr<SiSession*> m_session;
    SiLevel m_level = SiLevel::Debug;
    QString m_methodName;
};
