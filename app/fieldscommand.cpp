/*
 * Prints the data set fields that a template refers to. The file name is first checked to be given
 * and to name a regular file. The file is then scanned into a ScannedDataSets, whose field list is
 * written one entry per line. Each failure writes one message to err, flushes it and returns 1.
 */
#include "app/fieldscommand.h"

#include "datarefs/scanneddatasets.h"
#include "datarefs/templatescan.h"
#include "diagnostics/smartlog.h"

#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <exception>

int runFieldsCommand(const QString& fileName, QTextStream& out, QTextStream& err)
{
    if (fileName.isEmpty()) {
        err << QStringLiteral("Не указан файл шаблона: larkspur --fields ФАЙЛ.fr3\n");
        err.flush();
        return 1;
    }
    if (!QFileInfo(fileName).isFile()) {
        err << QStringLiteral("Файл «%1» не найден.\n").arg(fileName);
        err.flush();
        return 1;
    }
    ScannedDataSets sets;
    bool isTemplate = false;
    try {
        isTemplate = scanTemplateDataReferences(sets, fileName, nullptr);
    } catch (const std::exception& error) {
        siSession().LogException(error);
        err << QStringLiteral("Не удалось прочитать шаблон «%1»: %2\n")
                   .arg(fileName, QString::fromUtf8(error.what()));
        err.flush();
        return 1;
    }
    // The scan returns false, without throwing, for a file that is readable but is not a template.
    if (!isTemplate) {
        err << QStringLiteral("Файл «%1» не является шаблоном отчёта (.fr3).\n").arg(fileName);
        err.flush();
        return 1;
    }
    for (const QString& entry : sets.fieldList())
        out << entry << '\n';
    out.flush();
    return 0;
}
