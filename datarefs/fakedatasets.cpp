#include "datarefs/fakedatasets.h"

#include "datarefs/scanneddatasets.h"
#include "datarefs/templatescan.h"
#include "diagnostics/smartlog.h"
#include "reportfile/classregistry.h"
#include "reportfile/dataset.h"
#include "reportfile/dbdatasets.h"
#include "reportfile/report.h"
#include "reportfile/reportcollections.h"

#include <QHash>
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

// One fake data set to build: the names it answers to and its fields.
struct FakeDataSetPlan {
    QString name;
    QString userName;
    ScannedDataSet fields;
};

// Templates name a data set by its component name in some places and by its
// user name in others (DataSet="frxDBDataset1" DataSetName="Orders"); the
// scan lists each name as a data set of its own. Every name that the
// template pairs with another must reach one data set holding the fields of
// both, or a band bound by one name finds no records for the fields read by
// the other and its section vanishes.
std::vector<FakeDataSetPlan> planFakeDataSets(const ScannedDataSets& scanned)
{
    std::vector<QString> names;
    std::vector<int> parent;
    const auto indexOf = [&](const QString& name) {
        for (size_t i = 0; i < names.size(); ++i)
            if (sameText(names[i], name))
                return static_cast<int>(i);
        names.push_back(name);
        parent.push_back(static_cast<int>(parent.size()));
        return static_cast<int>(names.size() - 1);
    };
    const auto root = [&](int i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    for (const ScannedDataSet& entry : scanned.items())
        indexOf(entry.name);
    const auto& aliases = scanned.aliases();
    std::vector<int> componentIndex;
    for (const auto& [component, userName] : aliases) {
        componentIndex.push_back(indexOf(component));
        const int a = root(componentIndex.back());
        const int b = root(indexOf(userName));
        if (a != b)
            parent[b] = a;
    }
    // The first pair the template gives for a group decides its names.
    std::vector<int> aliasOfRoot(names.size(), -1);
    for (size_t k = 0; k < aliases.size(); ++k) {
        int& alias = aliasOfRoot[static_cast<size_t>(root(componentIndex[k]))];
        if (alias < 0)
            alias = static_cast<int>(k);
    }
    std::vector<FakeDataSetPlan> plans;
    std::vector<int> planOfRoot(names.size(), -1);
    const auto planOf = [&](int group, const QString& name) -> FakeDataSetPlan& {
        int& plan = planOfRoot[static_cast<size_t>(group)];
        if (plan < 0) {
            plan = static_cast<int>(plans.size());
            const int alias = aliasOfRoot[static_cast<size_t>(group)];
            if (alias >= 0)
                plans.push_back({aliases[static_cast<size_t>(alias)].first, aliases[static_cast<size_t>(alias)].second, {}});
            else
                plans.push_back({name, name, {}});
        }
        return plans[static_cast<size_t>(plan)];
    };
    for (size_t i = 0; i < scanned.items().size(); ++i) {
        const ScannedDataSet& entry = scanned.items()[i];
        FakeDataSetPlan& plan = planOf(root(static_cast<int>(i)), entry.name);
        for (const QString& field : entry.fields)
            ScannedDataSets::appendField(plan.fields, field);
    }
    // A data set the template binds a band to or lists among its data sets,
    // though no field of it is read, still gives a band its records.
    for (size_t k = 0; k < aliases.size(); ++k)
        planOf(root(componentIndex[k]), aliases[k].first);
    return plans;
}

std::unique_ptr<TfrxUserDataSet> newFakeDataSet(const QString& name, const QString& userName)
{
    auto dataSet = std::make_unique<TfrxUserDataSet>();
    dataSet->SetName(name);
    dataSet->SetUserName(userName.trimmed().isEmpty() ? name : userName);
    dataSet->RangeBegin = TfrxDataSet::rbFirst;
    dataSet->RangeEnd = TfrxDataSet::reCount;
    dataSet->RangeEndCount = 10;
    return dataSet;
}

TfrxDataSet* fakeFor(const TfrxReportDataSets& sets, const TfrxDataSet& real)
{
    for (int i = 0; i < sets.Count(); ++i) {
        TfrxDataSet* fake = sets.Items(i)->DataSet();
        if (fake && (fake->UserName().compare(real.UserName(), Qt::CaseInsensitive) == 0
                        || fake->Name().compare(real.Name(), Qt::CaseInsensitive) == 0))
            return fake;
    }
    return nullptr;
}

// Points every reference property of object (and of its nested objects)
// that holds a key of substitutes at its value, through the registry.
void rebindReferences(TPersistent& object, const QHash<TPersistent*, TfrxDataSet*>& substitutes, int depth = 0)
{
    if (depth > 8)
        return;
    for (const TfrxPropertyInfo* property : object.classInfo().Properties()) {
        if (property->Kind == TfrxPropertyKind::Reference) {
            if (!property->GetObject || !property->SetObject)
                continue;
            const auto found = substitutes.constFind(property->GetObject(object));
            if (found != substitutes.constEnd())
                property->SetObject(object, *found);
        } else if (property->Kind == TfrxPropertyKind::Object && property->GetObject) {
            if (TPersistent* nested = property->GetObject(object))
                rebindReferences(*nested, substitutes, depth + 1);
        }
    }
}

} // namespace

void SubstituteFakeDataSets(TfrxReport& Report, TfrxReportDataSets& Sets)
{
    QHash<TPersistent*, TfrxDataSet*> substitutes;
    for (TComponent* component : Report.Components()) {
        auto* real = dynamic_cast<TfrxCustomDBDataSet*>(component);
        if (!real)
            continue;
        TfrxDataSet* fake = fakeFor(Sets, *real);
        if (!fake) {
            fake = keepFakeDataSet(newFakeDataSet(real->Name(), real->UserName()));
            Sets.Add(fake);
        }
        substitutes.insert(real, fake);
    }
    if (substitutes.isEmpty())
        return;
    rebindReferences(Report, substitutes);
    for (TComponent* component : Report.Components())
        rebindReferences(*component, substitutes);
    for (int i = 0; i < Report.DataSets.Count(); ++i) {
        TfrxDataSetItem* item = Report.DataSets.Items(i);
        const auto found = substitutes.constFind(item->DataSet());
        if (found != substitutes.constEnd())
            item->SetDataSet(*found);
    }
}

void UseFakeDataSets(TfrxReport& Report, TfrxReportDataSets& Sets)
{
    SubstituteFakeDataSets(Report, Sets);
    for (int i = 0; i < Sets.Count(); ++i) {
        TfrxDataSet* dataSet = Sets.Items(i)->DataSet();
        if (auto* fake = dynamic_cast<TfrxUserDataSet*>(dataSet))
            fake->OnGetValue = GetFakeValue;
        if (dataSet)
            Report.DataSets.Add(dataSet);
    }
}

bool ReconstructFakeDataSets(TfrxReportDataSets& Sets, const QString& FileName, QIODevice* Stream)
{
    auto tracker = siSession().DebugTrackMethod();
    siSession().LogString(QStringLiteral("FileName"), FileName);
    Sets.Clear();
    ScannedDataSets scanned;
    scanned.setCollectAliases(true);
    const bool result = scanTemplateDataReferences(scanned, FileName, Stream);
    for (const FakeDataSetPlan& plan : planFakeDataSets(scanned)) {
        std::unique_ptr<TfrxUserDataSet> dataSet = newFakeDataSet(plan.name, plan.userName);
        for (const QString& field : plan.fields.fields)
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
