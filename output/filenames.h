#pragma once

#include <QString>

// The name with each of the nine characters a file name may not hold
// (\ / : * ? " < > |) replaced by "-". Meant for bare names: a path loses its
// delimiters and drive colon.
QString GetValidFileName(const QString& FileName);

// A full file name in the folder of FileName that does not exist yet:
// FileName itself, else name(1).ext, name(2).ext, ... Names longer than 218
// characters fall back to an unpredictable name in the temporary folder
// (prefix "fr") with the extension of FileName; no file is left there. The
// name is only a proposal: a writer that must not replace a file creates it
// exclusively (AtomicFile with KeepAndNumber).
QString GetUniqueCopyFileName(const QString& FileName, bool IsImage = false);

// The name, or "Безымянный" for an empty one.
QString GetReportName(const QString& Name);
