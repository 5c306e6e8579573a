/*
 * Writes the leave entry for one tracked method, at most once. The tracker holds a weak reference
 * to its session's self pointer, so it can tell that the session has been freed. The destructor
 * and move assignment both call leave(), and a moved-from or default-made tracker has an empty
 * reference and writes nothing.
 */
#include "diagnostics/simethodtracker.h"

#include "diagnostics/sisession.h"

SiMethodTracker::SiMethodTracker(std::weak_ptr<SiSession*> session, SiLevel level, const QString& methodName)
    : m_session(std::move(session))
    , m_level(level)
    , m_methodName(methodName)
{
}

SiMethodTracker::~SiMethodTracker()
{
    leave();
}

SiMethodTracker::SiMethodTracker(SiMethodTracker&& other) noexcept
    : m_session(std::move(other.m_session))
    , m_level(other.m_level)
    , m_methodName(std::move(other.m_methodName))
{
    // Clears the source, so that its destructor does not write a second leave entry.
    other.m_session.reset();
}

SiMethodTracker& SiMethodTracker::operator=(SiMethodTracker&& other) noexcept
{
    if (this != &other) {
        // Closes the method this tracker was tracking before it takes over the other's.
        leave();
        m_session = std::move(other.m_session);
        m_level = other.m_level;
        m_methodName = std::move(other.m_methodName);
        other.m_session.reset();
    }
    return *this;
}

void SiMethodTracker::leave()
{
    if (const auto session = m_session.lock())
        (*session)->LeaveMethod(m_level, m_methodName);
    // Resetting makes any later call a no-op.
    m_session.reset();
}
