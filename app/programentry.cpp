#include "app/programentry.h"

#include "app/commandline.h"
#include "app/frdatamodule.h"
#include "diagnostics/siinspector.h"
#include "diagnostics/smartlog.h"

#include <QStringList>
#include <QTextStream>

#include <cstdio>

int larkspurMain(int argc, char** argv)
{
    FrSmartLogCreate(argc > 0 ? QString::fromLocal8Bit(argv[0]) : QString());
    FrSmartLogStart(FrSmartInspect->isEnabled());

    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    QTextStream out(stdout);
    QTextStream err(stderr);
    const int exitCode = runCommandLine(arguments, [](bool needCreateExports) {
        return std::make_unique<TFRDataModule>(needCreateExports);
    }, out, err);
    out.flush();
    err.flush();

    FrSmartLogDestroy();
    return exitCode;
}
