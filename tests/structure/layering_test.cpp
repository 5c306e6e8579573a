// Every #include "..." of the source folders points down the direction of the
// layers, and a private header (_p.h) is included only in its own folder. The
// build enforces the Qt modules; this enforces the order among our folders.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <map>

namespace {

// The folders a folder's files may include from, besides its own.
const std::map<QString, QStringList>& allowedIncludes()
{
    static const QStringList base = {QStringLiteral("platform"), QStringLiteral("diagnostics")};
    static const QStringList script = base + QStringList{QStringLiteral("reportpack/script")};
    static const QStringList engine = script + QStringList{QStringLiteral("reportfile"), QStringLiteral("reportpack/engine")};
    static const QStringList render = engine + QStringList{QStringLiteral("reportpack/render")};
    static const QStringList exports = render + QStringList{QStringLiteral("reportpack/exports")};
    static const std::map<QString, QStringList> table = {
        {QStringLiteral("platform"), {}},
        {QStringLiteral("diagnostics"), {QStringLiteral("platform")}},
        {QStringLiteral("reportfile"), base},
        {QStringLiteral("reportpack/script"), base},
        {QStringLiteral("datarefs"), script + QStringList{QStringLiteral("reportfile")}},
        {QStringLiteral("reportpack/engine"), engine},
        {QStringLiteral("reportpack/render"), engine},
        {QStringLiteral("reportpack/exports"), render},
        {QStringLiteral("reportpack/preview"), exports},
        {QStringLiteral("reportpack/designer"), exports},
        // The wizards work in the designer and keep their choice in report
        // variables through the output helpers.
        {QStringLiteral("wizards"), exports + QStringList{QStringLiteral("reportpack/designer"), QStringLiteral("output")}},
        {QStringLiteral("output"), exports},
        {QStringLiteral("app"), exports + QStringList{QStringLiteral("datarefs"), QStringLiteral("output"),
                                                      QStringLiteral("wizards"), QStringLiteral("reportpack/preview"),
                                                      QStringLiteral("reportpack/designer")}},
    };
    return table;
}

// The folder of the table that holds a path relative to the source root, or
// an empty string for files outside the source folders (tests, bench, ...).
QString folderOf(const QString& relativePath)
{
    QString found;
    for (const auto& [folder, allowed] : allowedIncludes()) {
        if (relativePath.startsWith(folder + QLatin1Char('/')) && folder.size() > found.size())
            found = folder;
    }
    return found;
}

struct Include {
    QString file;   // relative to the source root
    int line = 0;
    QString target; // relative to the source root
};

// The quoted includes of the source folders that name a file of the tree;
// the others (generated headers, system headers in quotes) are not ours to check.
QList<Include> sourceIncludes(const QDir& root, int* filesRead)
{
    static const QRegularExpression includeLine(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"));
    QList<Include> includes;
    for (const auto& [folder, allowed] : allowedIncludes()) {
        if (!root.exists(folder))
            continue;
        QDirIterator files(root.filePath(folder), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const QString relative = root.relativeFilePath(path);
            if (folderOf(relative) != folder)
                continue; // a subfolder that is a folder of its own
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            ++*filesRead;
            int lineNumber = 0;
            while (!file.atEnd()) {
                const QString line = QString::fromUtf8(file.readLine());
                ++lineNumber;
                const QRegularExpressionMatch match = includeLine.match(line);
                if (!match.hasMatch())
                    continue;
                const QString name = match.captured(1);
                const QString beside = QFileInfo(path).dir().filePath(name);
                QString target;
                if (QFileInfo::exists(beside))
                    target = root.relativeFilePath(QDir::cleanPath(beside));
                else if (root.exists(name))
                    target = QDir::cleanPath(name);
                if (!target.isEmpty())
                    includes.append({relative, lineNumber, target});
            }
        }
    }
    return includes;
}

// Why an include breaks the rules, or an empty string.
QString violation(const Include& include)
{
    const QString from = folderOf(include.file);
    const QString to = folderOf(include.target);
    if (to.isEmpty())
        return QStringLiteral("includes a file outside the source folders");
    if (to == from)
        return QString();
    if (include.target.endsWith(QStringLiteral("_p.h")))
        return QStringLiteral("includes a private header of ") + to;
    if (!allowedIncludes().at(from).contains(to))
        return from + QStringLiteral(" may not use ") + to;
    return QString();
}

} // namespace

TEST(LayeringTest, IncludesFollowTheDirectionOfTheLayers)
{
    const QDir root(QStringLiteral(LARKSPUR_SOURCE_DIR));
    int filesRead = 0;
    const QList<Include> includes = sourceIncludes(root, &filesRead);
    // Guards against a wrong root, which would check nothing.
    ASSERT_GT(filesRead, 100);
    int betweenFolders = 0;
    for (const Include& include : includes) {
        if (folderOf(include.file) != folderOf(include.target))
            ++betweenFolders;
        const QString why = violation(include);
        EXPECT_TRUE(why.isEmpty()) << include.file.toStdString() << ":" << include.line << ": \""
                                   << include.target.toStdString() << "\": " << why.toStdString();
    }
    EXPECT_GT(betweenFolders, 50);
}

TEST(LayeringTest, RulesRefuseUpwardAndPrivateIncludes)
{
    const struct {
        const char* file;
        const char* target;
        bool allowed;
    } cases[] = {
        {"datarefs/templatescan.cpp", "reportpack/script/scriptlanguage.h", true},
        {"reportpack/exports/pdfexport.cpp", "reportpack/render/picture.h", true},
        {"app/main.cpp", "output/filenames.h", true},
        {"reportpack/script/scriptlexer.cpp", "reportpack/script/scriptparserbase_p.h", true},
        {"reportfile/report.cpp", "reportpack/engine/reportengine.h", false},
        {"reportpack/script/scriptparser.cpp", "datarefs/scanneddatasets.h", false},
        {"reportpack/engine/reportengine.cpp", "datarefs/fakedatasets.h", false},
        {"reportpack/render/picture.cpp", "reportpack/exports/exportfilter.h", false},
        {"platform/versioninfo.cpp", "diagnostics/smartlog.h", false},
        {"output/filenames.cpp", "app/commandline.h", false},
        {"datarefs/commonpascalexpression.cpp", "reportpack/script/scriptparserbase_p.h", false},
        {"reportfile/report.cpp", "tests/reportfile/printers.h", false},
    };
    for (const auto& c : cases) {
        const Include include{QString::fromLatin1(c.file), 1, QString::fromLatin1(c.target)};
        EXPECT_EQ(violation(include).isEmpty(), c.allowed) << c.file << " -> " << c.target;
    }
}
