/*
 * Scans a template for data references with one of two readers. The streaming reader scans bytes
 * as it reads them, from a mapped or fully read file or from the stream's bytes. If that read is
 * undecided or the file cannot be opened, it clears what it found and falls back to loading the
 * whole document and walking its elements and then its script. The document path runs alone when
 * the document reader is requested. A stream is left where the document reader would leave it, and
 * a sequential stream that was already read to its end is replayed from the bytes kept.
 */
#include "datarefs/templatescan.h"

#include "datarefs/scanneddatasets.h"
#include "datarefs/templatestream.h"
#include "diagnostics/smartlog.h"
#include "reportfile/xmldocument.h"
#include "reportfile/xmlitem.h"
#include "reportpack/script/scriptlanguage.h"
#include "platform/regularfile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace {

bool isExistingFile(const QString& fileName)
{
    return !fileName.isEmpty() && QFileInfo(fileName).isFile();
}

bool scanDocument(ScannedDataSets& Sets, const QString& FileName, QIODevice* Stream, ScriptTreeWalk Walk,
                  int* ParserRuns)
{
    TfrxXMLDocument document;
    if (isExistingFile(FileName))
        document.LoadFromFile(FileName);
    else if (Stream)
        document.LoadFromStream(Stream);

    const TfrxXMLItem* root = document.Root();
    // Only a TfrxReport root counts as a template; for any other root, Sets stays as the caller
    // cleared it and false is returned without a walk.
    const bool result = root->Name() == u"TfrxReport";
    if (result) {
        TScanContext context(Sets);
        context.ScriptLanguage = root->Prop(QStringLiteral("ScriptLanguage"));
        context.LanguageIndex = scriptLanguageIndex(context.ScriptLanguage);
        context.Document = &document;
        context.Walk = Walk;
        // Elements are walked before the script. The context counts each parse, and that count is
        // handed back only for a template.
        ReadItemsRecursive(context, root);
        ReadScript(context);
        if (ParserRuns)
            *ParserRuns = context.ParserRuns;
    }
    return result;
}

// The scan of bytes read straight; no value when the document must decide.
std::optional<bool> scanBytes(ScannedDataSets& Sets, QByteArrayView bytes, ScriptTreeWalk Walk, int* ParserRuns,
                              qsizetype* consumed)
{
    TScanContext context(Sets);
    context.Walk = Walk;
    switch (scanTemplateStream(context, bytes, consumed)) {
    case TemplateStreamResult::Template:
        if (ParserRuns)
            *ParserRuns = context.ParserRuns;
        return true;
    case TemplateStreamResult::NoTemplate:
        // Both NoTemplate and Undecided clear Sets, so nothing partial survives into the answer or
        // into the document scan that may follow.
        Sets.clear();
        return false;
    case TemplateStreamResult::Undecided:
        break;
    }
    Sets.clear();
    return std::nullopt;
}

std::optional<bool> scanFileBytes(ScannedDataSets& Sets, const QString& FileName, ScriptTreeWalk Walk,
                                  int* ParserRuns)
{
    QFile file(FileName);
    // A file that cannot be opened as a regular file leaves the decision to the document reader,
    // which loads it by name.
    if (!openRegularFileForReading(file).isEmpty())
        return std::nullopt;
    qsizetype consumed = 0;
    // An empty file, or one that cannot be mapped, is read with readAll instead.
    if (const uchar* mapped = file.size() > 0 ? file.map(0, file.size()) : nullptr)
        return scanBytes(Sets, QByteArrayView(mapped, file.size()), Walk, ParserRuns, &consumed);
    return scanBytes(Sets, file.readAll(), Walk, ParserRuns, &consumed);
}

// Stream is left where the document reader would have left it; a stream it
// read to its end is handed to the document as a buffer of what was read.
std::optional<bool> scanStreamBytes(ScannedDataSets& Sets, QIODevice* Stream, ScriptTreeWalk Walk,
                                    int* ParserRuns, QByteArray& readBytes)
{
    if (!Stream->isReadable())
        return std::nullopt;
    // start is where the document reader would begin. The QBuffer view is clamped to the buffer's
    // size, so a position past the end gives an empty view.
    const qint64 start = Stream->pos();
    QByteArrayView bytes;
    if (auto* buffer = qobject_cast<QBuffer*>(Stream)) {
        // The buffer's bytes in place: no copy of a large template.
        bytes = QByteArrayView(buffer->data()).sliced(qMin<qint64>(start, buffer->data().size()));
    } else {
        readBytes = Stream->readAll();
        bytes = readBytes;
    }
    qsizetype consumed = 0;
    const std::optional<bool> result = scanBytes(Sets, bytes, Walk, ParserRuns, &consumed);
    // When the scan decided, a seekable stream ends just after the consumed bytes; when the
    // document must rescan, it goes back to start. A sequential stream cannot go back, which is
    // why readBytes is kept.
    if (!Stream->isSequential())
        Stream->seek(result ? start + consumed : start);
    return result;
}

} // namespace

bool scanTemplateDataReferences(ScannedDataSets& Sets, const QString& FileName, QIODevice* Stream,
                                ScriptTreeWalk Walk, int* ParserRuns, TemplateReader Reader,
                                TemplateReader* ReaderUsed)
{
    auto tracker = siSession().DebugTrackMethod();
    siSession().LogString(QStringLiteral("FileName"), FileName);
    Sets.clear();
    if (ParserRuns)
        *ParserRuns = 0;

    std::optional<bool> result;
    QByteArray readBytes;
    // Streaming runs only when it was requested and a file or stream is there to read; otherwise
    // result stays empty and the document reader decides.
    if (Reader == TemplateReader::Streaming) {
        if (isExistingFile(FileName))
            result = scanFileBytes(Sets, FileName, Walk, ParserRuns);
        else if (Stream)
            result = scanStreamBytes(Sets, Stream, Walk, ParserRuns, readBytes);
    }
    if (ReaderUsed)
        *ReaderUsed = result ? TemplateReader::Streaming : TemplateReader::Document;
    if (!result) {
        // Resets the count before the document walk, so it reflects only that walk.
        if (ParserRuns)
            *ParserRuns = 0;
        QBuffer readBuffer(&readBytes);
        // Only a sequential stream needs the kept bytes: a seekable one was moved back to its
        // start, and a QBuffer was read in place, which leaves readBytes empty.
        const bool streamReadToEnd = Stream && !readBytes.isEmpty() && Stream->isSequential();
        if (streamReadToEnd)
            readBuffer.open(QIODevice::ReadOnly);
        result = scanDocument(Sets, FileName, streamReadToEnd ? &readBuffer : Stream, Walk, ParserRuns);
    }
    // The data set count is logged only for a template.
    if (*result)
        siSession().LogInteger(QStringLiteral("DataSets"), static_cast<qint64>(Sets.items().size()));
    siSession().LogResult(*result);
    return *result;
}
