#pragma once

#include "platform/filetime.h"

#include <QString>
#include <QVariant>

#include <memory>

class TfrxReport;
class TfrxUserDataSet;

// The built-in information report: a one-page template kept as a resource and
// a one-record user data set that answers the program's file name, version and
// date. Shown when the program starts without a file.
class TInfoDataModule
{
public:
    // Builds InfoData and loads the template into the report.
    TInfoDataModule();
    ~TInfoDataModule();
    TInfoDataModule(const TInfoDataModule&) = delete;
    TInfoDataModule& operator=(const TInfoDataModule&) = delete;

    // The report holding the template.
    TfrxReport& Report() { return *InfoReport; }
    TfrxUserDataSet& Data() { return *InfoData; }

    // The first-record event of InfoData: reads the program file's facts.
    void InfoDataFirst();
    // The value event of InfoData ("Error" for a name it does not offer).
    QVariant InfoDataGetValue(const QString& VarName) const;

    // The program file whose facts are shown; argument 0 of the process unless
    // set (tests point it at other files).
    void setProgramFile(const QString& fileName) { m_programFile = fileName; }

    QString fFileName;
    QString fFileVersion;
    QString fFileDate;
    QString fFileDescription;
    QString fFrVersion;

private:
    // The data set exists before the template loads, so that the template's
    // data set reference binds to it.
    std::unique_ptr<TfrxUserDataSet> InfoData;
    std::unique_ptr<TfrxReport> InfoReport;
    QString m_programFile;
};

// Prepares the information report and loads its prepared page into the
// session report's prepared pages, as if it had been read from a file, so
// that the preview prints, exports and saves it like any other. Texts are
// measured with Qt's font metrics (an application object must exist).
bool CreateInfoReport(TfrxReport& sessionReport);

// A file time as local time, "dd.mm.yyyy hh:nn:ss".
QString ModuleFileTimeToStr(FileTime fileTime);

// The resource path of the information report's template.
QString infoReportTemplatePath();
