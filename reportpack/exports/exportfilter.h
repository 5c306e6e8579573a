#pragma once

#include "platform/atomicfile.h"
#include "reportpack/render/viewdrawing.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class TfrxReport;
class TfrxReportPage;
struct PlacedView;

// Base of the export filters: the settings every filter has, named as the
// report pack names them, and the steps an export run calls. A run calls
// Start() once, then for each exported page StartPage(), ExportObject() for
// each of its placed views and FinishPage(), and at the end Finish().
//
// Filters write their files atomically: a run that throws, or is abandoned
// before Finish(), leaves the files that were there before as they were.
// An existing file of the target's name is kept unless ExistingTarget says
// Replace: the new file then gets the first free numbered name, chosen in
// one step with its creation so that parallel runs never share a name.
// Errors are exceptions (FileWriteError and the like); a filter is ready for
// a new run after Start() whatever became of the last one.
class TfrxCustomExportFilter
{
public:
    virtual ~TfrxCustomExportFilter();
    TfrxCustomExportFilter(const TfrxCustomExportFilter&) = delete;
    TfrxCustomExportFilter& operator=(const TfrxCustomExportFilter&) = delete;

    QString FileName;              // the target; a name without folder goes into DefaultPath
    QString DefaultExt;            // with its dot, ".pdf"
    QString DefaultPath;           // folder proposed for the target, with a trailing delimiter
    bool ShowDialog = true;        // the options dialog before the run (the GUI's affair)
    bool ShowProgress = true;      // progress shown during the run
    bool OpenAfterExport = false;  // the file handed to its viewer after the run
    bool CurPage = false;          // only the page shown in the preview
    QString PageNumbers;           // "1,3,5-12"; empty for every page
    bool SlaveExport = false;      // run on behalf of another command (mail), which takes the file
    bool SuppressPageHeadersFooters = false; // page header and footer bands left out
    QDateTime CreationTime;        // set by the run; a filter that records a time takes it
    bool OverwritePrompt = false;  // the save dialog asks before replacing a file
    ExistingFile ExistingTarget = ExistingFile::KeepAndNumber; // Replace once the user agreed to it
    const TfrxReport* Report = nullptr; // the exported report, not owned; may be none
    PictureSource Pictures;        // the prepared report's picture cache; none: pictures the views hold

    // The report pack's class name, as the preview tells filters apart by it
    // ("TfrxPDFExport").
    virtual QString ClassName() const = 0;
    // The text of the export menu, "Файл PDF".
    virtual QString GetDescription() const = 0;
    // Shows the filter's options dialog; true when it is confirmed. Filters
    // without a dialog confirm at once.
    virtual bool ShowModal() { return true; }

    // Prepares a run of ExportedPageCount() pages; false when the filter
    // will not run (the run then ends with nothing written).
    virtual bool Start() = 0;
    // A page starts; index is its position in the prepared report, from 0.
    virtual void StartPage(const TfrxReportPage& page, int index) = 0;
    // One view of the current page, where it lies on the paper.
    virtual void ExportObject(const PlacedView& view) = 0;
    virtual void FinishPage(const TfrxReportPage& page, int index) = 0;
    // Ends the run and commits its files.
    virtual void Finish() = 0;

    // FileName, put into DefaultPath when it has no folder of its own.
    QString TargetFileName() const;
    // How many pages the current run exports; set by the run before Start().
    int ExportedPageCount() const { return int(m_exportedPages.size()); }
    // The pages of the current run, positions in the prepared report; set by
    // the run before Start(), which also forgets the files of the last run.
    const QList<int>& ExportedPages() const { return m_exportedPages; }
    void SetExportedPages(const QList<int>& pages);
    // The files the last run wrote, with the names they got.
    const QStringList& WrittenFiles() const { return m_writtenFiles; }
    // Removes the files of a run that failed half-way (pages of an image
    // set), so that a failure leaves nothing behind. Files that replaced
    // others stay: what they replaced is gone already.
    void DiscardWrittenFiles();

protected:
    explicit TfrxCustomExportFilter(const QString& defaultExt);

    // An atomic file for fileName under the ExistingTarget rule.
    std::unique_ptr<AtomicFile> CreateTargetFile(const QString& fileName) const;
    void AddWrittenFile(const QString& fileName) { m_writtenFiles.append(fileName); }

private:
    QList<int> m_exportedPages;
    QStringList m_writtenFiles;
};
