#include "datarefs/fakedatasets.h"

#include "datarefs/scanneddatasets.h"
#include "datarefs/templatescan.h"
#include "diagnostics/smartlog.h"
#include "reportfile/dataset.h"
#include "reportfile/reportcollections.h"

#include <QMutex>

#include <memory>
#include <vector>

namespace {

// Fake data sets outlive every collection that lists them: clearing a
// collection only drops its items, and a report loaded later may still be
// bound to them through the process-wide registry.
TfrxUserDataSet* keepFakeDataSet(std::unique_ptr<TfrxUserDataSet> dataSet)
{
    static QMutex mutex;
    static std::vector<std::unique_ptr<TfrxUserDataSet>> pool;
    QMutexLocker lock(&mutex);
    pool.push_back(std::move(dataSet));
    return pool.back().get();
}

} // namespace

bool ReconstructFakeDataSets(TfrxReportDataSets& Sets, const QString& FileName, QIODevice* Stream)
{
    auto tracker = siSession().DebugTrackMethod();
    siSession().LogString(QStringLiteral("FileName"), FileName);
    Sets.Clear();
    ScannedDataSets scanned;
    const bool result = scanTemplateDataReferences(scanned, FileName, Stream);
    for (const ScannedDataSet& entry : scanned.items()) {
        auto dataSet = std::make_unique<TfrxUserDataSet>();
        dataSet->SetName(entry.name);
        dataSet->SetUserName(entry.name);
        dataSet->RangeBegin = TfrxDataSet::rbFirst;
        dataSet->RangeEnd = TfrxDataSet::reCount;
        dataSet->RangeEndCount = 10;
        for (const QString& field : entry.fields)
            dataSet->Fields.Add(field);
        Sets.Add(keepFakeDataSet(std::move(dataSet)));
    }
    siSession().LogResult(result);
    return result;
}

void GetFakeValue(const QString& VarName, QVariant& Value)
{
    Q_UNUSED(VarName);
    Value = QStringLiteral("00000000000000000000");
}

void GetFakeNewValue(const void* Sender, const QString& VarName, QVariant& Value)
{
    Q_UNUSED(Sender);
    Q_UNUSED(VarName);
    Value = QStringLiteral("0000000000");
}
