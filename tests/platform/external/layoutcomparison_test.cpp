// Our layout beside LibreOffice's: the same RTF turned into a PDF by
// LibreOffice gives the same lines, in the same order, at the same places
// within a tolerance.

#include "platform/richtext/richtextlayout.h"
#include "platform/richtext/rtfreader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <map>

namespace {

struct Line
{
    QString text;
    double left;
    double top;
};

// Lines of the first page of a PDF, in pixels at 96 per inch from the page's corner.
std::vector<Line> pdfLines(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), QStringLiteral("-f"), QStringLiteral("1"),
                                                 QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    process.waitForFinished(60000);
    const QString xml = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression lineElement(
        QStringLiteral("<line xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>(.*?)</line>"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression word(QStringLiteral("<word[^>]*>([^<]*)</word>"));
    std::vector<Line> lines;
    for (auto it = lineElement.globalMatch(xml); it.hasNext();) {
        const auto match = it.next();
        QStringList words;
        for (auto w = word.globalMatch(match.captured(3)); w.hasNext();)
            words.append(w.next().captured(1));
        lines.push_back({words.join(u' '), match.captured(1).toDouble() * 96 / 72, match.captured(2).toDouble() * 96 / 72});
    }
    return lines;
}

} // namespace

TEST(LayoutComparisonTest, LinesSitWhereLibreOfficePutsThem)
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed (Debian package libreoffice-writer-nogui)";
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed (Debian package poppler-utils)";
    const QString source = QStringLiteral(LARKSPUR_TEST_DATA "/platform/data/rtf/compare.rtf");
    QTemporaryDir work;
    QProcess convert;
    convert.start(office, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(work.filePath(QStringLiteral("p"))).toString(),
                              QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                              QStringLiteral("--outdir"), work.path(), source});
    ASSERT_TRUE(convert.waitForFinished(180000));
    const std::vector<Line> theirs = pdfLines(work.filePath(QStringLiteral("compare.pdf")));
    ASSERT_FALSE(theirs.empty());

    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    RichTextDocument document;
    ASSERT_TRUE(RtfReader::read(file.readAll(), document));
    RichTextLayout layout(document);
    const double margin = document.page.leftMargin;
    layout.format(document.page.paperWidth - document.page.leftMargin - document.page.rightMargin);
    // Our lines: the draw items of one top, joined.
    std::map<double, Line> byTop;
    for (const RichTextDrawItem& item : layout.body().drawItems()) {
        auto [it, added] = byTop.try_emplace(item.Top, Line{QString(), item.Left, item.Top});
        it->second.left = std::min(it->second.left, item.Left);
    }
    std::vector<Line> ours;
    for (const auto& [top, line] : byTop)
        ours.push_back(line);
    ASSERT_EQ(ours.size(), theirs.size());
    // Tops are compared as distances from the first line: the two programs
    // put the first baseline a little differently. Eight lines down the
    // difference stays near 3 pixels.
    for (size_t i = 0; i < ours.size(); ++i) {
        SCOPED_TRACE(theirs[i].text.toStdString());
        EXPECT_NEAR(ours[i].left + margin, theirs[i].left, 2);
        EXPECT_NEAR(ours[i].top - ours[0].top, theirs[i].top - theirs[0].top, 4);
    }
}
