#pragma once

#include "platform/larkspurerror.h"
#include "reportfile/reportcollections.h"
#include "reportfile/reportcomponent.h"
#include "reportfile/reportoptions.h"
#include "reportfile/stringlist.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class QIODevice;
class TfrxDataPage;
class TfrxDataSet;
class TfrxErrorReporter;
class TfrxPage;
class TfrxPasswordPrompt;
class TfrxPreviewPages;
class TfrxXMLSerializer;

// The error report of a load when the engine option NewSilentMode is simReThrow.
class TfrxLoadError : public LarkspurError
{
public:
    using LarkspurError::LarkspurError;
};

// The report: root of a template. Owns its pages (data page first), their bands
// and views, the data set list, variables and styles.
//
// Loading never fails as a whole: what could be read stays, and the problems are
// in Errors and shown once through the error reporter (or standard error).
class TfrxReport : public TfrxComponent, public TfrxDataLinked
{
    LARKSPUR_PERSISTENT(TfrxReport)
public:
    TfrxReport();
    ~TfrxReport() override;

    static const QString CurrentVersion; // "4.15.10"

    QString ParentReport;
    bool DotMatrixReport = false;
    TfrxEngineOptions EngineOptions;
    QString IniFile = QStringLiteral("\\Software\\Fast Reports");
    bool OldStyleProgress = false;
    TfrxComponent* Preview = nullptr;
    TfrxPreviewOptions PreviewOptions;
    TfrxPrintOptions PrintOptions;
    TfrxReportOptions ReportOptions;
    QString ScriptLanguage = QStringLiteral("PascalScript");
    TfrxStrings ScriptText;
    bool ShowProgress = true;
    bool StoreInDFM = true;
    QString OnRunDialogs;
    QString OnStartReport;
    QString OnStopReport;
    QString OnReportPrint;

    TfrxReportDataSets DataSets{this};
    // The data sets offered to the report's designer and engine besides its
    // own list (not stored in the file).
    TfrxReportDataSets EnabledDataSets{this};
    TfrxVariables Variables{this};
    TfrxStyles Styles{this};

    // Always the current version: any value read becomes it.
    QString Version() const { return CurrentVersion; }
    void SetVersion(const QString&) {}
    // While loading, naming a parent report loads it into this report first.
    void SetParentReport(const QString& name);

    // The pages in order (the data page first once there is one).
    std::vector<TfrxPage*> Pages() const;
    // The data page, or none.
    TfrxDataPage* DataPage() const;
    // Every object of the report in tree order.
    std::vector<TfrxComponent*> AllReportObjects() const { return AllObjects(); }

    // Removes all objects, the data set list, variables and styles; resets the
    // options and settings of the file to those of a new report.
    void Clear();

    // Clears the report and its file name; loads the file when it exists (or
    // throws TfrxFileError when it does not and ExceptionIfNotFound is set).
    // Returns whether the file existed.
    bool LoadFromFile(const QString& FileName, bool ExceptionIfNotFound = false);
    // The load procedure: see the class comment.
    void LoadFromStream(QIODevice* Stream);
    // Writes the template atomically (an absolute ParentReport is first made
    // relative to the file's folder). Throws TfrxFileError when it cannot.
    void SaveToFile(const QString& FileName);
    // Writes the template to the stream. An inherited report writes only what
    // differs from its parent; UseGetAncestor is accepted for the callers'
    // sake and changes nothing.
    void SaveToStream(QIODevice* Stream, bool SaveChildren = true, bool SaveDefaultValues = false,
        bool UseGetAncestor = false);

    // Messages of the last load or preparation, sorted, each once.
    const QStringList& Errors() const { return m_errors; }
    // Adds a message to Errors (the report engine reports what it could not print).
    void AddError(const QString& message) { addError(message); }
    void ClearErrors() { m_errors.clear(); }
    // Shows Errors under "Были обнаружены следующие ошибки:" as the silent
    // mode says: not at all, as an exception, or through the error reporter.
    void ShowErrors();
    const QString& FileName() const { return m_fileName; }
    void SetFileName(const QString& fileName) { m_fileName = fileName; }
    // False after a load that an error cut short.
    bool IsLoadedFromStream() const { return m_loadedFromStream; }
    // The parent report of an inherited template (ancestor lookups), or none.
    const TfrxReport* ParentReportObject() const { return m_parentReport.get(); }

    // Not owned; none means a cancelled prompt.
    void SetPasswordPrompt(TfrxPasswordPrompt* prompt) { m_passwordPrompt = prompt; }
    // Not owned; none means standard error.
    void SetErrorReporter(TfrxErrorReporter* reporter) { m_errorReporter = reporter; }
    // A reload skips the password check.
    void SetReloading(bool reloading) { m_reloading = reloading; }

    // The prepared pages of the report, made on first use and owned by it.
    TfrxPreviewPages& PreviewPages();

    // Takes a data set that belongs to no page (a placeholder) and keeps it as
    // long as the report lives.
    TfrxDataSet* AdoptDataSet(std::unique_ptr<TfrxDataSet> dataSet);

    // The file form of a password and back (a fixed shift of each UTF-16 unit).
    static QString ScramblePassword(const QString& password);
    static QString UnscramblePassword(const QString& scrambled);

    bool IsReport() const override { return true; }
    bool IsThreadSafeLoading() const override { return EngineOptions.EnableThreadSafe; }
    void DefineProperties(TfrxFiler& Filer) override;
    TfrxCollection* CollectionElement(QStringView name) override;

private:
    struct RunSettings;
    void readTree(QIODevice* stream);
    // Runs read, which builds the objects; what it throws ends the load as
    // a message with what was read so far kept.
    void readObjects(TfrxXMLSerializer& serializer, const std::function<void()>& read);
    void finishTree(const TfrxXMLSerializer& serializer);
    void addError(const QString& message);
    void makeDataPage();
    QString resolveParentReport(const QString& name) const;

    QStringList m_errors;
    QString m_fileName;
    bool m_loadedFromStream = true;
    bool m_reloading = false;
    TfrxPasswordPrompt* m_passwordPrompt = nullptr;
    TfrxErrorReporter* m_errorReporter = nullptr;
    std::unique_ptr<TfrxReport> m_parentReport;
    std::vector<std::unique_ptr<TfrxDataSet>> m_adoptedDataSets;
    std::unique_ptr<TfrxPreviewPages> m_previewPages;
    int m_parentDepth = 0;
    bool m_applyingParent = false;
};
