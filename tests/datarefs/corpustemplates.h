#pragma once

#include <QDir>
#include <QDirIterator>
#include <QStringList>

// The corpus folder (LARKSPUR_CORPUS_DIR in the environment, else the one
// the build names), or an empty text when it is absent.
inline QString corpusFolder()
{
    const QString folder = qEnvironmentVariable("LARKSPUR_CORPUS_DIR", QStringLiteral(LARKSPUR_CORPUS_DIR));
    return QDir(folder).exists() ? folder : QString();
}

// Every template of the corpus, read in place.
inline QStringList corpusTemplates(const QString& folder)
{
    QStringList paths;
    QDirIterator it(folder, {QStringLiteral("*.fr3"), QStringLiteral("*.FR3")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(it.next());
    paths.sort();
    return paths;
}
