/*
 * Loads, saves and resets a report definition. LoadFromFile opens the file and passes it to
 * LoadFromStream. That method clears the report and builds the objects in readTree, either from an
 * element index over the raw bytes or from a parsed XML document. finishTree then merges the
 * serializer's errors, relinks the data link and makes sure a data page exists. Around the read,
 * RunSettings keeps the caller's run settings so the file decides only the few it owns, and the
 * stored password is unscrambled and checked. A ParentReport value read during loading pulls the
 * parent file into a private copy; this report inherits that copy's objects and SaveToStream uses
 * it for ancestor lookups.
 */
#include "reportfile/report.h"

#include "platform/atomicfile.h"
#include "reportfile/bands.h"
#include "reportfile/classregistry.h"
#include "reportfile/dataset.h"
#include "reportfile/dbdatasets.h"
#include "reportfile/fileerror.h"
#include "reportfile/filer.h"
#include "reportfile/previewpages.h"
#include "reportfile/reportfileerrors.h"
#include "reportfile/reporthost.h"
#include "reportfile/streambytes.h"
#include "reportfile/reportpage.h"
#include "reportfile/xmldocument.h"
#include "reportfile/xmlelementindex.h"
#include "reportfile/xmlitem.h"
#include "reportfile/xmlserializer.h"
#include "platform/regularfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

const QString TfrxReport::CurrentVersion = QStringLiteral("4.15.10");

namespace {
// The amount by which each UTF-16 unit of a stored password is lowered.
constexpr char16_t kPasswordShift = 10;

// Inherited templates may name parents that name parents; a cycle must end.
constexpr int kMaxParentDepth = 16;

const QString kErrorsHeader = QStringLiteral("Были обнаружены следующие ошибки:");
const QString kErrorCaption = QStringLiteral("Ошибка");
const QString kInvalidPassword = QStringLiteral("Invalid password");

// Three forms count as absolute: a drive letter form (second character ':', so "C:x" counts), a
// name starting with two backslashes, or whatever QDir calls absolute.
bool isAbsoluteName(const QString& name)
{
    return (name.size() > 1 && name.at(1) == QLatin1Char(':')) || name.startsWith(QLatin1String("\\\\"))
        || QDir::isAbsolutePath(name);
}

// Restores a value when the scope ends, whatever happens inside.
template <class T>
class ValueGuard
{
public:
    // The old value is moved out before the new one is set, and the destructor moves it back, so
    // the restore also happens when an exception leaves the scope.
    ValueGuard(T& target, T value) : m_target(target), m_saved(std::move(target)) { m_target = std::move(value); }
    ~ValueGuard() { m_target = std::move(m_saved); }
    ValueGuard(const ValueGuard&) = delete;
    ValueGuard& operator=(const ValueGuard&) = delete;

private:
    T& m_target;
    T m_saved;
};
} // namespace

TfrxReport::TfrxReport() : TfrxDataLinked(this)
{
    ScriptText.SetLines({QStringLiteral("begin"), QString(), QStringLiteral("end.")});
}

// Components are released before the data sets are cleared; objects are then removed from the last
// to the first.
TfrxReport::~TfrxReport()
{
    releaseComponents();
    DataSets.Clear();
    while (ObjectCount() > 0)
        RemoveObject(Object(ObjectCount() - 1));
}

// The name is always stored, but the parent is read only while this report is loading, when the
// name is non-empty, and when this call is not part of applying a parent already. Each level of a
// parent chain gets a depth one higher than its child, so the 17th level throws.
void TfrxReport::SetParentReport(const QString& name)
{
    ParentReport = name;
    if (!IsLoading() || name.isEmpty() || m_applyingParent)
        return;
    if (m_parentDepth >= kMaxParentDepth)
        throw EPropertyError(QStringLiteral("Parent report nesting too deep: %1").arg(name).toStdString());
    const QString path = resolveParentReport(name);
    QFile file(path);
    if (const QString reason = openRegularFileForReading(file); !reason.isEmpty())
        throw TfrxFileError(TfrxFileError::openMessage(path, reason));

    // The parent is read once, into the copy kept for ancestor lookups; this
    // report takes its objects from the copy.
    auto parent = std::make_unique<TfrxReport>();
    parent->m_parentDepth = m_parentDepth + 1;
    // The parent gets its own file name so that a parent it names in turn resolves from the
    // parent's folder.
    parent->m_fileName = path;
    parent->EngineOptions.UseGlobalDataSetList = EngineOptions.UseGlobalDataSetList;
    parent->readTree(&file);
    for (const QString& error : parent->Errors())
        addError(error);

    TfrxXMLItem item;
    {
        TfrxXMLSerializer writer;
        writer.SetOwner(parent.get());
        // The parent's whole tree is written into a detached XML item, and this report is then
        // read from that item.
        writer.WriteRootComponent(parent.get(), true, &item, true);
    }
    {
        // Reading the item meets the parent's own ParentReport attribute. The guard makes that
        // call store the value and return, instead of loading the chain a second time.
        ValueGuard<bool> applying(m_applyingParent, true);
        TfrxXMLSerializer reader;
        reader.SetOwner(this);
        reader.ReadRootComponent(this, &item);
        for (const QString& error : reader.Errors())
            addError(error);
    }
    // The nested read ended the loading state of the root; the child's own
    // attributes and elements still follow.
    SetIsLoading(true);
    // Reading the item left the parent's ParentReport value here, so this report's own name is put
    // back.
    ParentReport = name;
    for (TfrxComponent* object : AllObjects())
        object->SetIsAncestor(true);
    // The parent is kept so that SaveToStream can look up ancestors by name; Clear drops it.
    m_parentReport = std::move(parent);
}

// Backslashes become slashes. A relative name is looked for beside this report's file, or in the
// current folder when there is no file name. If it is not found there, the application folder is
// tried, and the path beside the report is the fallback. For example, "base.fr3" for a report at
// /r/x.fr3 becomes /r/base.fr3 if that file exists.
QString TfrxReport::resolveParentReport(const QString& name) const
{
    QString native = name;
    native.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (isAbsoluteName(name))
        return native;
    const QString folder = m_fileName.isEmpty() ? QDir::currentPath() : QFileInfo(m_fileName).absolutePath();
    const QString beside = QDir(folder).filePath(native);
    if (QFileInfo::exists(beside) || !QCoreApplication::instance())
        return beside;
    const QString programFolder = QDir(QCoreApplication::applicationDirPath()).filePath(native);
    return QFileInfo::exists(programFolder) ? programFolder : beside;
}

// Returns the report's page objects in their object order; other objects are skipped.
std::vector<TfrxPage*> TfrxReport::Pages() const
{
    std::vector<TfrxPage*> pages;
    for (const auto& object : Objects())
        if (auto* page = dynamic_cast<TfrxPage*>(object.get()))
            pages.push_back(page);
    return pages;
}

TfrxDataPage* TfrxReport::DataPage() const
{
    for (const auto& object : Objects())
        if (auto* page = dynamic_cast<TfrxDataPage*>(object.get()))
            return page;
    return nullptr;
}

// The report owns the data set until Clear; the returned pointer is valid until then.
TfrxDataSet* TfrxReport::AdoptDataSet(std::unique_ptr<TfrxDataSet> dataSet)
{
    m_adoptedDataSets.push_back(std::move(dataSet));
    return m_adoptedDataSets.back().get();
}

// All contents and options go back to their defaults, except UseGlobalDataSetList and
// EnableThreadSafe, which survive the clear.
void TfrxReport::Clear()
{
    DataSets.Clear();
    Variables.Clear();
    Styles.Clear();
    while (ObjectCount() > 0)
        RemoveObject(Object(ObjectCount() - 1));
    ClearKeptElements();
    ClearKeptAttributes();
    m_adoptedDataSets.clear();
    m_parentReport.reset();

    const bool useGlobalList = EngineOptions.UseGlobalDataSetList;
    const bool threadSafe = EngineOptions.EnableThreadSafe;
    EngineOptions = TfrxEngineOptions();
    EngineOptions.UseGlobalDataSetList = useGlobalList;
    EngineOptions.EnableThreadSafe = threadSafe;
    PreviewOptions = TfrxPreviewOptions();
    PrintOptions = TfrxPrintOptions();
    ReportOptions.Clear();

    m_dataLink.SetDataSet(nullptr);
    DotMatrixReport = false;
    ParentReport.clear();
    OnRunDialogs.clear();
    OnStartReport.clear();
    OnStopReport.clear();
    ScriptLanguage = QStringLiteral("PascalScript");
    ScriptText.SetLines({QStringLiteral("begin"), QString(), QStringLiteral("end.")});
}

// m_errors is kept sorted without regard to case, so a binary search finds the insertion point,
// and a message equal to an existing one apart from case is dropped.
void TfrxReport::addError(const QString& message)
{
    const auto position = std::lower_bound(m_errors.begin(), m_errors.end(), message,
        [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    if (position != m_errors.end() && position->compare(message, Qt::CaseInsensitive) == 0)
        return;
    m_errors.insert(position, message);
}

// The fast path needs the stream's bytes and a successful element index; the stream is then moved
// past the bytes the index used.
void TfrxReport::readTree(QIODevice* stream)
{
    TfrxXMLSerializer serializer(stream);
    serializer.SetOwner(this);
    // Objects are built straight from the file's bytes where they tell the
    // same as the document: no tree of elements between them, and each
    // element's text still in cache when its object takes it.
    XMLElementIndex elements;
    const StreamBytes bytes(stream);
    if (bytes.isValid() && elements.Read(bytes.bytes())) {
        bytes.seekPast(elements.Consumed());
        serializer.SetOldFormat(elements.OldFormat());
        readObjects(serializer, [&] { serializer.ReadRootComponent(this, elements); });
        return;
    }
    // The document is read first so that a damaged file still gives the
    // objects before the damage.
    TfrxXMLDocument document;
    // A failed parse is recorded and marks the load as not from the stream; if the root still has
    // a name, the objects read up to the damage are built.
    try {
        document.LoadFromStream(stream);
    } catch (const std::exception& error) {
        addError(QString::fromUtf8(error.what()));
        m_loadedFromStream = false;
    }
    serializer.SetOldFormat(document.OldVersion());
    if (!document.Root()->Name().isEmpty())
        readObjects(serializer, [&] { serializer.ReadRootComponent(this, document.Root()); });
    else
        finishTree(serializer);
}

void TfrxReport::readObjects(TfrxXMLSerializer& serializer, const std::function<void()>& read)
{
    // When reading throws, the report and every object are taken out of the loading state so none
    // is left half loaded; finishTree runs in either case.
    try {
        read();
    } catch (const std::exception& error) {
        addError(QString::fromUtf8(error.what()));
        m_loadedFromStream = false;
        SetIsLoading(false);
        for (TfrxComponent* object : AllObjects())
            object->SetIsLoading(false);
    }
    finishTree(serializer);
}

void TfrxReport::finishTree(const TfrxXMLSerializer& serializer)
{
    for (const QString& error : serializer.Errors())
        addError(error);
    m_dataLink.Relink();
    makeDataPage();
}

// ADO queries and tables are entered into DataSets. When no data page exists, one is made and
// moved to the front of the objects by removing all of them and adding them back in the new order.
void TfrxReport::makeDataPage()
{
    const std::vector<TfrxComponent*> objects = AllObjects();
    // Objects come in runs of one class: the answer for the class is kept.
    const TfrxClassInfo* lastClass = nullptr;
    bool isAdoDataSet = false;
    for (TfrxComponent* object : objects) {
        if (&object->classInfo() != lastClass) {
            lastClass = &object->classInfo();
            isAdoDataSet = object->InheritsFrom<TfrxADOQuery>() || object->InheritsFrom<TfrxADOTable>();
        }
        if (isAdoDataSet)
            DataSets.Add(static_cast<TfrxDataSet*>(object));
    }
    if (DataPage())
        return;
    auto page = std::make_unique<TfrxDataPage>();
    page->SetName(page->UniqueName());
    TfrxComponent* dataPage = AddObject(std::move(page));
    InsertComponent(dataPage);
    // First place among the report's objects.
    std::unique_ptr<TfrxComponent> taken = RemoveObject(dataPage);
    std::vector<std::unique_ptr<TfrxComponent>> rest;
    while (ObjectCount() > 0)
        rest.push_back(RemoveObject(Object(0)));
    AddObject(std::move(taken));
    for (auto& object : rest)
        AddObject(std::move(object));

    // Only the dialog components that existed before the new page was made are moved onto it, in
    // one row at Top 20 with Left 60, 124, 188 and so on. This step is skipped when a data page
    // already exists.
    double left = 60;
    for (TfrxComponent* object : objects) {
        auto* component = dynamic_cast<TfrxDialogComponent*>(object);
        if (!component)
            continue;
        component->SetParent(dataPage);
        component->Left = left;
        component->Top = 20;
        left += 64;
    }
}

void TfrxReport::ShowErrors()
{
    // The header and each error are on their own CRLF-ended lines.
    QString text = kErrorsHeader + QLatin1String("\r\n");
    for (const QString& error : m_errors)
        text += error + QLatin1String("\r\n");
    switch (EngineOptions.NewSilentMode) {
    case TfrxEngineOptions::simSilent:
        return;
    case TfrxEngineOptions::simReThrow:
        // In rethrow mode the whole text becomes the exception, so a load can throw after its
        // objects have been built.
        throw TfrxLoadError(text.toStdString());
    default:
        if (m_errorReporter) {
            m_errorReporter->ShowError(kErrorCaption, text);
        } else {
            QTextStream err(stderr);
            err << text;
        }
    }
}

// The settings of the run that a load keeps: the caller's, not the file's.
struct TfrxReport::RunSettings {
    TfrxEngineOptions engineOptions;
    TfrxPreviewOptions previewOptions;
    QString iniFile;
    TfrxComponent* preview;
    bool oldStyleProgress;
    bool showProgress;
    bool storeInDFM;

    // Takes a snapshot of the caller's values before Clear, which would otherwise reset them.
    explicit RunSettings(const TfrxReport& report)
        : engineOptions(report.EngineOptions)
        , previewOptions(report.PreviewOptions)
        , iniFile(report.IniFile)
        , preview(report.Preview)
        , oldStyleProgress(report.OldStyleProgress)
        , showProgress(report.ShowProgress)
        , storeInDFM(report.StoreInDFM)
    {
    }

    void restore(TfrxReport& report) const
    {
        report.EngineOptions = engineOptions;
        report.PreviewOptions = previewOptions;
        report.IniFile = iniFile;
        report.Preview = preview;
        report.OldStyleProgress = oldStyleProgress;
        report.ShowProgress = showProgress;
        report.StoreInDFM = storeInDFM;
    }
};

void TfrxReport::LoadFromStream(QIODevice* Stream)
{
    // Errors from a previous load are cleared first, so the list holds only this load's errors.
    m_errors.clear();
    m_loadedFromStream = true;
    const RunSettings settings(*this);

    Clear();
    readTree(Stream);

    const TfrxEngineOptions readEngine = EngineOptions;
    const TfrxPreviewOptions readPreview = PreviewOptions;
    // The run's settings come back, but for those the file decides.
    settings.restore(*this);
    EngineOptions.ConvertNulls = readEngine.ConvertNulls;
    EngineOptions.IgnoreDevByZero = readEngine.IgnoreDevByZero;
    EngineOptions.DoublePass = readEngine.DoublePass;
    EngineOptions.PrintIfEmpty = readEngine.PrintIfEmpty;
    PreviewOptions.OutlineVisible = readPreview.OutlineVisible;
    PreviewOptions.OutlineWidth = readPreview.OutlineWidth;
    PreviewOptions.OutlineExpand = readPreview.OutlineExpand;
    PreviewOptions.PagesInCache = readPreview.PagesInCache;
    PreviewOptions.ThumbnailVisible = readPreview.ThumbnailVisible;

    // The file holds the scrambled form; from here on, the password is in plain text in memory.
    ReportOptions.Password = UnscramblePassword(ReportOptions.Password);

    const QString& password = ReportOptions.Password;
    // The prompt is skipped when reloading, in thread-safe mode, for an empty password, and for
    // the password last accepted or the hidden one.
    if (!m_reloading && !EngineOptions.EnableThreadSafe && !password.isEmpty() && password != ReportOptions.PrevPassword
        && password != ReportOptions.HiddenPassword) {
        // Without a prompt, entered stays empty, which counts as a wrong password.
        const std::optional<QString> entered = m_passwordPrompt ? m_passwordPrompt->AskPassword() : std::nullopt;
        if (!entered || *entered != password) {
            addError(kInvalidPassword);
            // The contents go; the settings of the run (how errors are shown
            // among them) stay as the load left them.
            const TfrxEngineOptions keptEngineOptions = EngineOptions;
            const TfrxPreviewOptions keptPreviewOptions = PreviewOptions;
            Clear();
            EngineOptions = keptEngineOptions;
            PreviewOptions = keptPreviewOptions;
            ShowErrors();
            return;
        }
        // Storing the accepted password stops the next load of the same report from asking again.
        ReportOptions.PrevPassword = password;
    }
    // A load with errors shows them, which may throw in rethrow mode.
    if (!m_errors.isEmpty())
        ShowErrors();
}

bool TfrxReport::LoadFromFile(const QString& FileName, bool ExceptionIfNotFound)
{
    // The clear empties the report, not the settings of the run: a silent
    // caller stays silent through the load that follows.
    const RunSettings settings(*this);
    Clear();
    settings.restore(*this);
    m_fileName.clear();
    // When the file is missing and no exception is wanted, the report is left cleared and false is
    // returned.
    const bool exists = QFileInfo(FileName).isFile();
    if (!exists && !ExceptionIfNotFound)
        return false;
    QFile file(FileName);
    // Also reached for a missing file when ExceptionIfNotFound is set; the open gives a reason and
    // TfrxFileError is thrown.
    if (const QString reason = openRegularFileForReading(file); !reason.isEmpty())
        throw TfrxFileError(TfrxFileError::openMessage(FileName, reason));
    // Set before the read, so a ParentReport in the file resolves from this file's folder.
    m_fileName = FileName;
    LoadFromStream(&file);
    return exists;
}

void TfrxReport::SaveToFile(const QString& FileName)
{
    // An absolute parent path is stored relative to the target's folder, and ParentReport keeps
    // that form after the save. For example, /r/base.fr3 saved from /r/sub/x.fr3 becomes
    // ../base.fr3.
    if (!ParentReport.isEmpty() && isAbsoluteName(ParentReport)) {
        QString parent = ParentReport;
        parent.replace(QLatin1Char('\\'), QLatin1Char('/'));
        ParentReport = QFileInfo(FileName).absoluteDir().relativeFilePath(parent);
    }
    writeFileAtomically(FileName, [this](QIODevice* file) { SaveToStream(file); });
}

void TfrxReport::SaveToStream(QIODevice* Stream, bool SaveChildren, bool SaveDefaultValues, bool UseGetAncestor)
{
    Q_UNUSED(UseGetAncestor);
    // PrevPassword takes the plain password, so loading this output later does not ask for it.
    ReportOptions.PrevPassword = ReportOptions.Password;
    // The scrambled password and the cleared Preview apply only while writing; the guards restore
    // both on return or on an exception.
    ValueGuard<QString> password(ReportOptions.Password, ScramblePassword(ReportOptions.Password));
    ValueGuard<TfrxComponent*> preview(Preview, nullptr);
    TfrxXMLSerializer serializer(Stream);
    serializer.SetOwner(this);
    serializer.SetSerializeDefaultValues(SaveDefaultValues);
    if (m_parentReport) {
        const TfrxReport* parent = m_parentReport.get();
        // Objects are looked up by name in the kept parent report; an empty name finds nothing.
        serializer.SetOnGetAncestor([parent](const QString& name) -> TPersistent* {
            return name.isEmpty() ? nullptr : parent->FindObject(name);
        });
    }
    SetIsWriting(true);
    // The writing flag is reset on an exception too, before the exception goes on.
    try {
        serializer.WriteRootComponent(this, SaveChildren, nullptr, false);
    } catch (...) {
        SetIsWriting(false);
        throw;
    }
    SetIsWriting(false);
}

QString TfrxReport::ScramblePassword(const QString& password)
{
    QString result = password;
    // Each UTF-16 unit is lowered by 10 and wraps within 16 bits: 'a' (0x61) becomes 0x57 and
    // 0x0005 becomes 0xFFFB. UnscramblePassword adds the amount back, so the two functions undo
    // each other.
    for (QChar& c : result)
        c = QChar(static_cast<char16_t>(c.unicode() - kPasswordShift));
    return result;
}

QString TfrxReport::UnscramblePassword(const QString& scrambled)
{
    QString result = scrambled;
    for (QChar& c : result)
        c = QChar(static_cast<char16_t>(c.unicode() + kPasswordShift));
    return result;
}

void TfrxReport::DefineProperties(TfrxFiler& Filer)
{
    TfrxComponent::DefineProperties(Filer);
    // A collection that came as child elements goes back as one, not here too.
    Filer.DefineCollection(QStringLiteral("Datasets"), &DataSets, !KeepsAsElement(&DataSets));
    Filer.DefineCollection(QStringLiteral("Variables"), &Variables, !KeepsAsElement(&Variables));
    Filer.DefineCollection(QStringLiteral("Style"), &Styles, !KeepsAsElement(&Styles));
}

TfrxCollection* TfrxReport::CollectionElement(QStringView name)
{
    // Names are compared without regard to case; any other name gives null.
    if (name.compare(u"Datasets", Qt::CaseInsensitive) == 0)
        return &DataSets;
    if (name.compare(u"Variables", Qt::CaseInsensitive) == 0)
        return &Variables;
    if (name.compare(u"Styles", Qt::CaseInsensitive) == 0)
        return &Styles;
    return nullptr;
}

TfrxPreviewPages& TfrxReport::PreviewPages()
{
    // Created on first use with this report as its owner of options; it lives as long as the
    // report.
    if (!m_previewPages)
        m_previewPages = std::make_unique<TfrxPreviewPages>(this);
    return *m_previewPages;
}

const TfrxClassInfo& TfrxReport::staticClassInfo()
{
    using R = TfrxReport;
    // The declaration is built once, on the first call, and the same class information is returned
    // after that.
    static const TfrxClassInfo& info = TfrxClassDeclaration<R, TfrxComponent>("TfrxReport")
        .String("Version", &R::Version, &R::SetVersion)
        .String("ParentReport", [](const R& r) { return r.ParentReport; }, &R::SetParentReport)
        .Reference<TfrxDataSet>("DataSet", &R::DataSet, &R::SetDataSet)
        .String("DataSetName", &R::DataSetName, &R::SetDataSetName)
        .Boolean("DotMatrixReport", &R::DotMatrixReport)
        .Object("EngineOptions", [](R& r) { return &r.EngineOptions; })
        .String("IniFile", &R::IniFile)
        .Boolean("OldStyleProgress", &R::OldStyleProgress, false)
        .Reference<TfrxComponent>("Preview", &R::Preview)
        .Object("PreviewOptions", [](R& r) { return &r.PreviewOptions; })
        .Object("PrintOptions", [](R& r) { return &r.PrintOptions; })
        .Object("ReportOptions", [](R& r) { return &r.ReportOptions; })
        .String("ScriptLanguage", &R::ScriptLanguage)
        .StringList("ScriptText", [](R& r) { return &r.ScriptText; })
        .Boolean("ShowProgress", &R::ShowProgress, true)
        .Boolean("StoreInDFM", &R::StoreInDFM, true)
        .String("OnRunDialogs", &R::OnRunDialogs)
        .String("OnStartReport", &R::OnStartReport)
        .String("OnStopReport", &R::OnStopReport)
        .String("OnReportPrint", &R::OnReportPrint)
        .Register();
    return info;
}

LARKSPUR_REGISTER_CLASS(TfrxReport);
