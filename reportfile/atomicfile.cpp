#include "reportfile/atomicfile.h"

#include "reportfile/fileerror.h"

#include <QSaveFile>

void frxWriteFileAtomically(const QString& FileName, const std::function<void(QIODevice*)>& Write)
{
    // QSaveFile discards what it wrote unless committed, so an exception out
    // of Write leaves the target alone.
    QSaveFile file(FileName);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        throw TfrxFileError(TfrxFileError::createMessage(FileName, file.errorString()));
    Write(&file);
    if (!file.commit())
        throw TfrxFileError(TfrxFileError::createMessage(FileName, file.errorString()));
}
