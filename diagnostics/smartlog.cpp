/*
 * Sets up the program's single logging kit instance and its one session, which are reached through
 * two globals and owned by a static unique pointer. The order of calls is create, then start
 * (which enables logging and, on the first start only, logs file, version, system and memory
 * facts), then stop, then destroy. siSession() stands in a detached session while none exists, so
 * logging calls never need a null check. The file helpers build the multi-line text that describes
 * a module file.
 */
#include "diagnostics/smartlog.h"

#include "diagnostics/siinspector.h"
#include "platform/filetime.h"
#include "platform/systemfacts.h"
#include "platform/versioninfo.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <memory>

SiInspector* FrSmartInspect = nullptr;
TlrkSiSession* FrSiSession = nullptr;

namespace {

constexpr char kReportPackVersion[] = "4.15.10";
constexpr int kMaxPathLength = 260;

// The owner that keeps the instance alive; the globals only point into it.
std::unique_ptr<SiInspector>& inspectorOwner()
{
    static std::unique_ptr<SiInspector> owner;
    return owner;
}

// Set by the first start, so later starts log only the memory statistics until it is cleared.
bool informationLogged = false;

QString md5OfFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(&file);
    // Upper-case hex digest; an empty string when the file cannot be opened.
    return QString::fromLatin1(hash.result().toHex().toUpper());
}

} // namespace

TlrkSiSession::TlrkSiSession(const QString& name)
    : SiSession(name)
{
}

// Reduces a compiler function signature to a qualified name. Example: "void Foo::bar(int)" gives
// "Foo::bar".
QString routineName(const char* functionSignature)
{
    const QString signature = QString::fromLatin1(functionSignature);
    // Cut at the parameter list: the first "(" that does not belong to an
    // "operator()" or to a template argument.
    qsizetype depth = 0;
    qsizetype end = signature.size();
    for (qsizetype i = 0; i < signature.size(); ++i) {
        const QChar c = signature[i];
        if (c == QLatin1Char('<'))
            ++depth;
        else if (c == QLatin1Char('>') && depth > 0)
            --depth;
        else if (c == QLatin1Char('(') && depth == 0) {
            // Skips the "(" that opens "operator()", so "void Foo::operator()(int)" is cut at the
            // second "(" and gives "Foo::operator()".
            if (signature.mid(i - 8, 8) == QLatin1String("operator") && signature.mid(i, 2) == QLatin1String("()"))
                continue;
            end = i;
            break;
        }
    }
    const QString head = signature.left(end);
    depth = 0;
    // Walks back to the last space outside angle brackets, which drops the return type. Example:
    // "void Foo<A, B>::bar" gives "Foo<A, B>::bar", because the space inside the brackets is
    // skipped.
    for (qsizetype i = head.size() - 1; i >= 0; --i) {
        const QChar c = head[i];
        if (c == QLatin1Char('>'))
            ++depth;
        else if (c == QLatin1Char('<') && depth > 0)
            --depth;
        else if (c == QLatin1Char(' ') && depth == 0)
            return head.mid(i + 1);
    }
    return head;
}

SiMethodTracker TlrkSiSession::DebugTrackMethod(const void* AInstance, CallerLocation caller)
{
    SiMethodTracker tracker = TrackMethod(SiLevel::Debug, routineName(caller.function_name()));
    if (AInstance)
        LogPointer(QStringLiteral("Self"), AInstance, SiLevel::Debug);
    return tracker;
}

void TlrkSiSession::LogResult(bool aResult)
{
    // A false result is logged as an internal error, at Error level.
    if (aResult)
        LogDebug(QStringLiteral("Result = True"));
    else
        LogInternalError(QStringLiteral("Result = False"));
}

TlrkSiSession& siSession()
{
    if (FrSiSession)
        return *FrSiSession;
    // Has no parent instance, so every call on it logs nothing.
    static TlrkSiSession detached(QStringLiteral("Detached"));
    return detached;
}

void FrSmartLogCreate(const QString& programPath)
{
    const QString path = programPath.isEmpty() ? programFilePath() : programPath;
    auto inspector = std::make_unique<SiInspector>(QFileInfo(path).fileName());
    // The same settings as the memory protocol's mem(astext="true", indent="true"): entries are
    // kept in memory and indented by nesting.
    inspector->setConnections(QStringLiteral("mem(astext=\"true\", indent=\"true\")"));
    auto session = std::make_unique<TlrkSiSession>(QStringLiteral("FReport"));
    // Off by default, which leaves out the file hashes and the desktop screenshot.
    session->HardLog = false;
    // The cast holds because the session just added is a TlrkSiSession. The instance starts
    // disabled, so nothing is kept until FrSmartLogStart().
    FrSiSession = static_cast<TlrkSiSession*>(inspector->addSession(std::move(session)));
    FrSmartInspect = inspector.get();
    // A second create replaces the owned instance and destroys the previous one together with its
    // sessions.
    inspectorOwner() = std::move(inspector);
}

void FrSmartLogStart(bool AlreadyEnabled)
{
    if (!FrSmartInspect)
        return;
    // Trackers write their leave entries when the function returns, the inner one before the outer
    // one.
    auto tracker = FrSiSession->DebugTrackMethod();
    if (AlreadyEnabled)
        return;
    FrSmartInspect->setEnabled(true);
    FrSiSession->EnterProcess(SiLevel::Debug);
    // Made after enabling, so its enter entry is kept.
    auto innerTracker = FrSiSession->DebugTrackMethod();
    if (!informationLogged) {
        LogAllInfo();
        informationLogged = true;
    } else {
        FrSiSession->LogMemoryStatistic(SiLevel::Debug);
    }
}

void FrSmartLogStop()
{
    if (!FrSmartInspect)
        return;
    auto tracker = FrSiSession->DebugTrackMethod();
    // Leaving the process is logged only while the kit is still enabled; an instance that is
    // already stopped is left as it is.
    if (FrSmartInspect->isEnabled()) {
        FrSiSession->LeaveProcess(SiLevel::Debug);
        FrSmartInspect->setEnabled(false);
    }
}

void FrSmartLogDestroy()
{
    if (!FrSmartInspect)
        return;
    FrSmartLogStop();
    // The globals are cleared before the instance is freed, so siSession() falls back to the
    // detached session. Trackers that are still alive find their session gone and write nothing.
    FrSiSession = nullptr;
    FrSmartInspect = nullptr;
    inspectorOwner().reset();
}

QString GetModuleFileNameStr(const QString& ModuleName)
{
    QString path = ModuleName.isEmpty() ? programFilePath() : loadedModulePath(ModuleName);
    if (path.isEmpty())
        path = programFilePath();
    // Keeps at most 259 characters: a 300-character path is cut to its first 259.
    return path.left(kMaxPathLength - 1);
}

void FileInfo(const QString& ModuleName)
{
    TlrkSiSession& session = siSession();
    // Returns early, so the file is never hashed or examined when Debug entries would be dropped.
    if (!session.isOn(SiLevel::Debug))
        return;
    const QString path = GetModuleFileNameStr(ModuleName);
    const QFileInfo info(path);
    const bool readable = info.exists();
    const auto timeText = [readable](const QDateTime& time) {
        // A file that does not exist gets a zero file time for every one of its times.
        return FileTimeToStr(readable ? fileTimeFromDateTime(time) : 0);
    };
    const QString lineBreak = QStringLiteral("\r\n");
    QString text;
    // The text starts with a line break, so the rendered "name = " title is followed by one
    // continuation line per field.
    text += lineBreak + QStringLiteral("Path = ") + path;
    text += lineBreak + QStringLiteral("Version = ") + FileVersion(path);
    if (session.HardLog)
        text += lineBreak + QStringLiteral("MD5 = ") + md5OfFile(path);
    // File systems without a birth time report the last status change instead.
    const QDateTime created = info.birthTime().isValid() ? info.birthTime() : info.metadataChangeTime();
    text += lineBreak + QStringLiteral("Created = ") + timeText(created);
    text += lineBreak + QStringLiteral("Modified = ") + timeText(info.lastModified());
    text += lineBreak + QStringLiteral("Accessed = ") + timeText(info.lastRead());
    text += lineBreak + QStringLiteral("Size = ") + QString::number(readable ? info.size() : 0);
    // Logged as a variable value named after the file, which puts the fields into the title lines.
    session.LogString(info.fileName(), text, SiLevel::Debug);
}

void LogReportInfo()
{
    FileInfo(QString());
    siSession().LogString(QStringLiteral("FastReport"), QString::fromLatin1(kReportPackVersion), SiLevel::Debug);
}

void LogAllInfo()
{
    TlrkSiSession& session = siSession();
    LogReportInfo();
    session.LogString(QStringLiteral("SmartInspect"), SiInspector::version(), SiLevel::Debug);
    if (session.HardLog)
        session.LogScreenshot(QStringLiteral("Desktop"), SiLevel::Debug);
    session.LogSystem(SiLevel::Debug);
    session.LogMemoryStatistic(SiLevel::Debug);
}

void FrSmartLogForgetInformationLogged()
{
    // The next start logs the full information again.
    informationLogged = false;
}
