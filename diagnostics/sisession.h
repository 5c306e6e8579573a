#pragma once

#include "diagnostics/silogentry.h"
#include "diagnostics/simethodtracker.h"

#include <QList>
#include <QPair>
#include <QString>

#include <exception>
#include <memory>

class QObject;
class SiInspector;

// A named source of log entries on a logging kit instance. Every call checks
// the kit's enabled flag and the levels first, so logging costs little while
// it is off. A session not added to an instance logs nothing.
class SiSession
{
public:
    explicit SiSession(const QString& name);
    virtual ~SiSession();
    SiSession(const SiSession&) = delete;
    SiSession& operator=(const SiSession&) = delete;

    QString name() const { return m_name; }
    SiLevel level() const { return m_level; }
    void setLevel(SiLevel level) { m_level = level; }
    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    SiInspector* parent() const { return m_parent; }

    // True when an entry of this level would be kept.
    bool isOn(SiLevel level) const;

    void LogDebug(const QString& title);
    void LogVerbose(const QString& title);
    void LogMessage(const QString& title);
    void LogWarning(const QString& title);
    void LogError(const QString& title);
    void LogFatal(const QString& title);
    // An error of the program itself, logged at Error level.
    void LogInternalError(const QString& title);

    void LogString(const QString& name, const QString& value, SiLevel level = SiLevel::Debug);
    void LogBoolean(const QString& name, bool value, SiLevel level = SiLevel::Debug);
    void LogInteger(const QString& name, qint64 value, SiLevel level = SiLevel::Debug);
    void LogPointer(const QString& name, const void* value, SiLevel level = SiLevel::Debug);
    // The object's Qt properties, one "name = value" line each.
    void LogObject(const QString& title, const QObject* object, SiLevel level = SiLevel::Debug);
    // Any name/value description of an object, for objects that are no QObject.
    void LogObject(const QString& title, const QList<QPair<QString, QString>>& properties,
                   SiLevel level = SiLevel::Debug);
    // The error's class name and message, at Error level.
    void LogException(const std::exception& error, const QString& title = QString());
    void LogCustomContext(const QString& title, const QString& text, SiLevel level = SiLevel::Debug);
    // A screenshot of the primary screen; nothing without a screen grabber
    // or when it gives no picture.
    void LogScreenshot(const QString& title, SiLevel level = SiLevel::Debug);
    // The PNG bytes of the primary screen, empty without one. The program
    // sets it once it has a QGuiApplication, so that logging needs Qt Core
    // only; none is set by default.
    using ScreenGrabber = QByteArray (*)();
    static void setScreenGrabber(ScreenGrabber grabber);
    void LogSystem(SiLevel level = SiLevel::Debug);
    void LogMemoryStatistic(SiLevel level = SiLevel::Debug);

    void EnterProcess(SiLevel level = SiLevel::Debug);
    void LeaveProcess(SiLevel level = SiLevel::Debug);
    void EnterMethod(SiLevel level, const QString& methodName);
    void LeaveMethod(SiLevel level, const QString& methodName);
    [[nodiscard]] SiMethodTracker TrackMethod(SiLevel level, const QString& methodName);

private:
    friend class SiInspector;
    void attach(SiInspector* parent) { m_parent = parent; }
    void send(SiEntryType type, SiLevel level, const QString& title, const QString& data = QString(),
              const QByteArray& binary = QByteArray());

    QString m_name;
    SiLevel m_level = SiLevel::Debug;
    bool m_active = true;
    SiInspector* m_parent = nullptr;
    // Method trackers hold a weak reference, so a tracker that outlives its
    // session writes nothing instead of touching freed memory.
    std::shared_ptr<SiSession*> m_self;
};
