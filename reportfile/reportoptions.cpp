/*
 * Builds the property declarations of the four report option classes and registers them, and keeps
 * the report options' creation time as a day number. Each staticClassInfo builds its enumeration
 * tables and its declaration once, in function-level statics, and returns that same TfrxClassInfo
 * on every later call. TfrxReportOptions takes the current time through frxNowAsDayNumber both
 * when it is constructed and when it is cleared.
 */
#include "reportfile/reportoptions.h"

#include "reportfile/classregistry.h"

#include <QDateTime>

// Counts milliseconds from midnight of 1899-12-30, in local time like the current time, and
// divides by the 86400000 milliseconds of a day, so the fraction is the time of day: noon on
// 1899-12-31 is 36 hours after the epoch and gives 36 / 24 = 1.5.
double frxNowAsDayNumber()
{
    static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    return static_cast<double>(epoch.msecsTo(QDateTime::currentDateTime())) / 86400000.0;
}

TfrxReportOptions::TfrxReportOptions()
{
    // Only CreateDate needs setting here; every other field starts from its in-class initializer.
    CreateDate = frxNowAsDayNumber();
}

void TfrxReportOptions::Clear()
{
    // Resets each field to the value a new object has, with one difference: LastChange goes to 0
    // while CreateDate becomes now. PrevPassword is cleared as well, but HiddenPassword keeps its
    // value.
    Author.clear();
    Compressed = false;
    ConnectionName.clear();
    CreateDate = frxNowAsDayNumber();
    Description.Clear();
    InitString.clear();
    Name.clear();
    LastChange = 0;
    Password.clear();
    Picture.Clear();
    VersionBuild.clear();
    VersionMajor.clear();
    VersionMinor.clear();
    VersionRelease.clear();
    PrevPassword.clear();
}

const TfrxClassInfo& TfrxEngineOptions::staticClassInfo()
{
    // The names are listed in value order, as in the class's SilentMode enumeration, so
    // NewSilentMode's default of 0 is simMessageBoxes and 2 is simReThrow.
    static const TfrxEnumInfo silent(QStringLiteral("TfrxSilentMode"), {"simMessageBoxes", "simSilent", "simReThrow"});
    // The static reference is initialized once, and thread-safely under the C++ rules for function
    // statics; the enumeration table above is a static too, so it lives as long as this
    // declaration.
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxEngineOptions>("TfrxEngineOptions")
        .Boolean("ConvertNulls", &TfrxEngineOptions::ConvertNulls, true)
        .Boolean("DoublePass", &TfrxEngineOptions::DoublePass, false)
        .Integer("MaxMemSize", &TfrxEngineOptions::MaxMemSize, 10)
        .Boolean("PrintIfEmpty", &TfrxEngineOptions::PrintIfEmpty, true)
        .Boolean("SilentMode", &TfrxEngineOptions::SilentMode, false)
        .Enumeration("NewSilentMode", silent, &TfrxEngineOptions::NewSilentMode, 0)
        .String("TempDir", &TfrxEngineOptions::TempDir)
        .Boolean("UseFileCache", &TfrxEngineOptions::UseFileCache, false)
        .Boolean("IgnoreDevByZero", &TfrxEngineOptions::IgnoreDevByZero, false)
        .Register();
    return info;
}

const TfrxClassInfo& TfrxPreviewOptions::staticClassInfo()
{
    // Buttons is a qint64 declared as a set over these fifteen names; the header's default of 4095
    // has the low twelve bits set.
    static const TfrxEnumInfo buttons(QStringLiteral("TfrxPreviewButtons"),
        {"pbPrint", "pbLoad", "pbSave", "pbExport", "pbZoom", "pbFind", "pbOutline", "pbPageSetup", "pbTools", "pbEdit",
            "pbNavigator", "pbExportQuick", "pbNoClose", "pbNoFullScreen", "pbNoEmail"});
    // ZoomMode's default index 0 is the first name, zmDefault.
    static const TfrxEnumInfo zoomModes(QStringLiteral("TfrxZoomMode"), {"zmDefault", "zmWholePage", "zmPageWidth", "zmManyPages"});
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxPreviewOptions>("TfrxPreviewOptions")
        .Boolean("AllowEdit", &TfrxPreviewOptions::AllowEdit, true)
        .Set("Buttons", buttons, &TfrxPreviewOptions::Buttons)
        .Boolean("DoubleBuffered", &TfrxPreviewOptions::DoubleBuffered, true)
        .Boolean("Maximized", &TfrxPreviewOptions::Maximized, true)
        .Boolean("MDIChild", &TfrxPreviewOptions::MDIChild, false)
        .Boolean("Modal", &TfrxPreviewOptions::Modal, true)
        .Boolean("OutlineExpand", &TfrxPreviewOptions::OutlineExpand, true)
        .Boolean("OutlineVisible", &TfrxPreviewOptions::OutlineVisible, false)
        .Integer("OutlineWidth", &TfrxPreviewOptions::OutlineWidth, 120)
        .Integer("PagesInCache", &TfrxPreviewOptions::PagesInCache, 50)
        .Boolean("ThumbnailVisible", &TfrxPreviewOptions::ThumbnailVisible, false)
        .Boolean("ShowCaptions", &TfrxPreviewOptions::ShowCaptions, false)
        .Float("Zoom", &TfrxPreviewOptions::Zoom)
        .Enumeration("ZoomMode", zoomModes, &TfrxPreviewOptions::ZoomMode, 0)
        .Boolean("PictureCacheInFile", &TfrxPreviewOptions::PictureCacheInFile, false)
        .Register();
    return info;
}

const TfrxClassInfo& TfrxPrintOptions::staticClassInfo()
{
    static const TfrxEnumInfo modes(QStringLiteral("TfrxPrintMode"), {"pmDefault", "pmSplit", "pmJoin", "pmScale"});
    static const TfrxEnumInfo pages(QStringLiteral("TfrxPrintPages"), {"ppAll", "ppOdd", "ppEven"});
    // SwapPageSize is the only property here marked NotStored.
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxPrintOptions>("TfrxPrintOptions")
        .Integer("Copies", &TfrxPrintOptions::Copies, 1)
        .Boolean("Collate", &TfrxPrintOptions::Collate, true)
        .String("PageNumbers", &TfrxPrintOptions::PageNumbers)
        .String("Printer", &TfrxPrintOptions::Printer)
        .Enumeration("PrintMode", modes, &TfrxPrintOptions::PrintMode, 0)
        .Integer("PrintOnSheet", &TfrxPrintOptions::PrintOnSheet)
        .Enumeration("PrintPages", pages, &TfrxPrintOptions::PrintPages, 0)
        .Boolean("Reverse", &TfrxPrintOptions::Reverse, false)
        .Boolean("ShowDialog", &TfrxPrintOptions::ShowDialog, true)
        .Boolean("SwapPageSize", &TfrxPrintOptions::SwapPageSize).NotStored()
        .Register();
    return info;
}

const TfrxClassInfo& TfrxReportOptions::staticClassInfo()
{
    // Description and Picture are held objects, so they are declared through lambdas that hand out
    // a pointer to the member rather than through a member pointer to a plain value. PrevPassword
    // and HiddenPassword get no declaration and so are not among the properties.
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxReportOptions>("TfrxReportOptions")
        .String("Author", &TfrxReportOptions::Author)
        .Boolean("Compressed", &TfrxReportOptions::Compressed, false)
        .String("ConnectionName", &TfrxReportOptions::ConnectionName)
        .Float("CreateDate", &TfrxReportOptions::CreateDate)
        .StringList("Description", [](TfrxReportOptions& o) { return &o.Description; })
        .String("InitString", &TfrxReportOptions::InitString)
        .String("Name", &TfrxReportOptions::Name)
        .Float("LastChange", &TfrxReportOptions::LastChange)
        .String("Password", &TfrxReportOptions::Password)
        .Object("Picture", [](TfrxReportOptions& o) { return &o.Picture; })
        .String("VersionBuild", &TfrxReportOptions::VersionBuild)
        .String("VersionMajor", &TfrxReportOptions::VersionMajor)
        .String("VersionMinor", &TfrxReportOptions::VersionMinor)
        .String("VersionRelease", &TfrxReportOptions::VersionRelease)
        .Register();
    return info;
}

LARKSPUR_REGISTER_CLASS(TfrxEngineOptions);
LARKSPUR_REGISTER_CLASS(TfrxPreviewOptions);
LARKSPUR_REGISTER_CLASS(TfrxPrintOptions);
LARKSPUR_REGISTER_CLASS(TfrxReportOptions);
