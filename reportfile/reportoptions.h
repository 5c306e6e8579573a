#pragma once

#include "reportfile/persistent.h"
#include "reportfile/picture.h"
#include "reportfile/stringlist.h"

#include <QString>

// Engine options of a report (EngineOptions.* attributes).
class TfrxEngineOptions : public TPersistent
{
    LARKSPUR_PERSISTENT(TfrxEngineOptions)
public:
    enum SilentMode { simMessageBoxes, simSilent, simReThrow };

    bool ConvertNulls = true;
    bool DoublePass = false;
    int MaxMemSize = 10;
    bool PrintIfEmpty = true;
    bool SilentMode = false;
    int NewSilentMode = simMessageBoxes;
    QString TempDir;
    bool UseFileCache = false;
    bool IgnoreDevByZero = false;
    // Not stored: data sets are looked up in the process-wide registry (on at creation).
    bool UseGlobalDataSetList = true;
    // Not stored: loads run under the process-wide lock and skip the password prompt.
    bool EnableThreadSafe = false;
};

// Preview options of a report (PreviewOptions.* attributes).
class TfrxPreviewOptions : public TPersistent
{
    LARKSPUR_PERSISTENT(TfrxPreviewOptions)
public:
    bool AllowEdit = true;
    qint64 Buttons = 4095;
    bool DoubleBuffered = true;
    bool Maximized = true;
    bool MDIChild = false;
    bool Modal = true;
    bool OutlineExpand = true;
    bool OutlineVisible = false;
    int OutlineWidth = 120;
    int PagesInCache = 20;
    bool ThumbnailVisible = false;
    bool ShowCaptions = false;
    double Zoom = 1;
    int ZoomMode = 0;
    bool PictureCacheInFile = false;
};

// Print options of a report (PrintOptions.* attributes).
class TfrxPrintOptions : public TPersistent
{
    LARKSPUR_PERSISTENT(TfrxPrintOptions)
public:
    int Copies = 1;
    bool Collate = true;
    QString PageNumbers;
    QString Printer;
    int PrintMode = 0;
    int PrintOnSheet = 0;
    int PrintPages = 0;
    bool Reverse = false;
    bool ShowDialog = true;
    bool SwapPageSize = false;
};

// Report options (ReportOptions.* attributes). CreateDate is the time of creation
// as a day number (days since 1899-12-30).
class TfrxReportOptions : public TPersistent
{
    LARKSPUR_PERSISTENT(TfrxReportOptions)
public:
    TfrxReportOptions();
    TfrxReportOptions(const TfrxReportOptions&) = delete;
    TfrxReportOptions& operator=(const TfrxReportOptions&) = delete;

    QString Author;
    bool Compressed = false;
    QString ConnectionName;
    double CreateDate = 0;
    TfrxStrings Description;
    QString InitString;
    QString Name;
    double LastChange = 0;
    // Plain in memory; scrambled only inside a saved file.
    QString Password;
    TfrxPicture Picture;
    QString VersionBuild;
    QString VersionMajor;
    QString VersionMinor;
    QString VersionRelease;
    // Run-time settings, never stored: the password the user entered before and
    // one supplied by the host program.
    QString PrevPassword;
    QString HiddenPassword;

    // Back to a new object's values (CreateDate becomes now).
    void Clear();
};

// The current time as a day number.
double frxNowAsDayNumber();
