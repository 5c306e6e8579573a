#include "reportpack/preview/aboutbox.h"

#include "platform/versioninfo.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>

namespace {

QLabel* linkLabel(QWidget* parent, const QString& address, const QString& hint)
{
    // Because %1 appears twice, arg fills both the link target and the visible text with the same
    // escaped address.
    auto* label = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(address.toHtmlEscaped()), parent);
    label->setToolTip(hint);
    // A click opens the address through the desktop services instead of emitting linkActivated.
    label->setOpenExternalLinks(true);
    return label;
}

} // namespace

std::unique_ptr<QDialog> createAboutBox(QWidget* parent)
{
    auto box = std::make_unique<QDialog>(parent);
    box->setObjectName(QStringLiteral("TfrxAboutForm"));
    box->setWindowTitle(QStringLiteral("О FastReport"));
    const QString program = QCoreApplication::applicationFilePath();
    auto* layout = new QGridLayout(box.get());

    auto* title = new QLabel(QStringLiteral("<b>FastReport</b>"), box.get());
    auto* registered = new QLabel(QStringLiteral("®"), box.get());
    registered->setObjectName(QStringLiteral("RegisteredL"));
    auto* version = new QLabel(QStringLiteral("Версия 4.15.10\r\nEXE ") + FileVersion(program), box.get());
    version->setObjectName(QStringLiteral("VersionL"));
    auto* copyright = new QLabel(GetStringFileInfo(program, QStringLiteral("041904E3\\LegalCopyright")), box.get());
    copyright->setObjectName(QStringLiteral("CopyrightL"));
    auto* note = new QLabel(QStringLiteral("Отчёты открывает и строит Larkspur, собственная реализация пакета отчётов."),
        box.get());
    note->setWordWrap(true);

    layout->addWidget(title, 0, 0);
    layout->addWidget(registered, 0, 1);
    layout->addWidget(version, 1, 0, 1, 2);
    layout->addWidget(copyright, 2, 0, 1, 2);
    layout->addWidget(note, 3, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Online-документация:"), box.get()), 4, 0);
    layout->addWidget(linkLabel(box.get(), QStringLiteral("https://www.fast-report.com"),
                          QStringLiteral("https://www.fast-report.com/documentation/")), 4, 1);
    layout->addWidget(new QLabel(QStringLiteral("Форумы:"), box.get()), 5, 0);
    layout->addWidget(linkLabel(box.get(), QStringLiteral("https://www.fast-report.com/forum"),
                          QStringLiteral("https://www.fast-report.com/forum/fastreport-vcl")), 5, 1);
    // This third link has no caption of its own; it sits in column 1 under the forum link.
    layout->addWidget(linkLabel(box.get(), QStringLiteral("https://stackoverflow.com/questions/tagged/fastreport"),
                          QStringLiteral("https://stackoverflow.com/questions/tagged/fastreport")), 6, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, box.get());
    // Only accepted is connected, because the box offers no other button.
    QObject::connect(buttons, &QDialogButtonBox::accepted, box.get(), &QDialog::accept);
    layout->addWidget(buttons, 7, 0, 1, 2);
    return box;
}
