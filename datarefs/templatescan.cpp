#include "datarefs/templatescan.h"

#include "datarefs/scanneddatasets.h"
#include "diagnostics/smartlog.h"
#include "reportfile/xmldocument.h"
#include "reportfile/xmlitem.h"
#include "reportpack/script/scriptlanguage.h"

#include <QFileInfo>

bool scanTemplateDataReferences(ScannedDataSets& Sets, const QString& FileName, QIODevice* Stream,
                                ScriptTreeWalk Walk, int* ParserRuns)
{
    auto tracker = siSession().DebugTrackMethod();
    siSession().LogString(QStringLiteral("FileName"), FileName);
    Sets.clear();
    if (ParserRuns)
        *ParserRuns = 0;

    TfrxXMLDocument document;
    if (!FileName.isEmpty() && QFileInfo(FileName).isFile())
        document.LoadFromFile(FileName);
    else if (Stream)
        document.LoadFromStream(Stream);

    const TfrxXMLItem* root = document.Root();
    const bool result = root->Name() == u"TfrxReport";
    if (result) {
        TScanContext context(Sets);
        context.ScriptLanguage = root->Prop(QStringLiteral("ScriptLanguage"));
        context.LanguageIndex = scriptLanguageIndex(context.ScriptLanguage);
        context.Document = &document;
        context.Walk = Walk;
        ReadItemsRecursive(context, root);
        ReadScript(context);
        if (ParserRuns)
            *ParserRuns = context.ParserRuns;
        siSession().LogInteger(QStringLiteral("DataSets"), static_cast<qint64>(Sets.items().size()));
    }
    siSession().LogResult(result);
    return result;
}
