#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The report session of a run: what the command line hands its mode to. The
// program's one implementation is TFRDataModule; tests use a recording one.
class ReportSession
{
public:
    virtual ~ReportSession() = default;

    // Opens the template in the designer and returns when the designer closes.
    virtual void StartDesign(const QString& fileName) = 0;
    // Opens the prepared report in the preview (the information report for an
    // empty name) and returns when the preview closes. False when the report
    // could not be loaded (FailureReason says why); no window opened then.
    virtual bool StartPreview(const QString& fileName) = 0;
    // Exports a template or prepared report into one file of the given type.
    virtual bool ExportReport(const QString& fileName, const QString& folder, const QString& exportType) = 0;
    // Upgrades an old template and saves it into the folder (in place when empty).
    virtual bool UpdateOldReport(const QString& fileName, const QString& folder) = 0;
    // Why the last batch mode returned false, for the user; empty when no
    // reason is known.
    virtual QString FailureReason() const { return QString(); }
    // The files the last successful batch export wrote, with the names they
    // got; empty when none is known.
    virtual QStringList WrittenFiles() const { return QStringList(); }
};

// Makes the run's session; needCreateExports is false for "FRRESAVEREPORT".
using ReportSessionFactory = std::function<std::unique_ptr<ReportSession>(bool needCreateExports)>;
