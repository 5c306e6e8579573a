/*
 * Holds every data set in one process-wide list, guarded by a mutex, from its constructor to its
 * destructor. Looks data sets up by user name, either in that list or in a report's own list. Also
 * declares the persisted properties of the two data set classes. UserName is set through
 * SetUserName, so a blank name read from a file raises EPropertyError like any other assignment.
 */
#include "reportfile/dataset.h"

#include "reportfile/classregistry.h"
#include "reportfile/report.h"
#include "reportfile/reportfileerrors.h"

#include <QMutex>

#include <algorithm>

namespace {
struct Registry
{
    QMutex lock;
    std::vector<TfrxDataSet*> dataSets;
};

Registry& registry()
{
    // A function-local static is built on first use, so the registry exists before the first data
    // set registers.
    static Registry instance;
    return instance;
}

TfrxComponent* topOf(const TfrxComponent* object)
{
    // Walks up the parents to the root; an object with no parent is its own top.
    auto* top = const_cast<TfrxComponent*>(object);
    while (top->Parent())
        top = top->Parent();
    return top;
}
} // namespace

TfrxDataSet::TfrxDataSet()
{
    Registry& r = registry();
    QMutexLocker locker(&r.lock);
    r.dataSets.push_back(this);
}

TfrxDataSet::~TfrxDataSet()
{
    Registry& r = registry();
    QMutexLocker locker(&r.lock);
    // Erase-remove drops every occurrence of this data set from the list.
    r.dataSets.erase(std::remove(r.dataSets.begin(), r.dataSets.end(), this), r.dataSets.end());
}

void TfrxDataSet::SetUserName(const QString& name)
{
    if (name.trimmed().isEmpty())
        throw EPropertyError("Неверное значение свойства");
    m_userName = name;
}

std::vector<TfrxDataSet*> TfrxDataSetRegistry::DataSets()
{
    Registry& r = registry();
    QMutexLocker locker(&r.lock);
    // The copy is taken under the lock, but it does not keep the data sets it points to alive.
    return r.dataSets;
}

TfrxDataSet* TfrxDataSetRegistry::Find(const QString& userName, const TfrxComponent* report)
{
    if (userName.isEmpty())
        return nullptr;
    Registry& r = registry();
    QMutexLocker locker(&r.lock);
    for (TfrxDataSet* dataSet : r.dataSets) {
        if (dataSet->UserName().compare(userName, Qt::CaseInsensitive) != 0)
            continue;
        const TfrxComponent* top = topOf(dataSet);
        // A data set with no parent is its own top and counts as belonging to no report. It
        // therefore matches for any report, as does one whose top is not a report.
        const bool inReport = top != dataSet && top->IsReport();
        if (!inReport || top == report)
            return dataSet;
    }
    return nullptr;
}

TfrxDataSet* frxFindDataSet(TfrxComponent* from, const QString& userName, TfrxDataSet* current)
{
    if (userName.isEmpty())
        return nullptr;
    // from may be null. The global list is then searched with a null report, which only data sets
    // of no report can match.
    auto* report = from ? dynamic_cast<TfrxReport*>(topOf(from)) : nullptr;
    if (!report || report->EngineOptions.UseGlobalDataSetList) {
        TfrxDataSet* found = TfrxDataSetRegistry::Find(userName, report);
        return found ? found : current;
    }
    // With per-report lists, a name missing from the report's DataSets gives none, even when
    // current is set.
    if (TfrxDataSetItem* item = report->DataSets.Find(userName))
        return item->DataSet();
    return nullptr;
}

const TfrxClassInfo& TfrxDataSet::staticClassInfo()
{
    // Names are listed in the order of the enum values, so the stored integer is a position in the
    // list.
    static const TfrxEnumInfo begins(QStringLiteral("TfrxRangeBegin"), {"rbFirst", "rbCurrent"});
    static const TfrxEnumInfo ends(QStringLiteral("TfrxRangeEnd"), {"reLast", "reCurrent", "reCount"});
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxDataSet, TfrxDialogComponent>("TfrxDataSet")
        .Boolean("Enabled", &TfrxDataSet::Enabled, true)
        .Enumeration("RangeBegin", begins, &TfrxDataSet::RangeBegin, 0)
        .Enumeration("RangeEnd", ends, &TfrxDataSet::RangeEnd, 0)
        .Integer("RangeEndCount", &TfrxDataSet::RangeEndCount, 0)
        .String("UserName", &TfrxDataSet::UserName, &TfrxDataSet::SetUserName)
        .Register();
    return info;
}

const TfrxClassInfo& TfrxUserDataSet::staticClassInfo()
{
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxUserDataSet, TfrxDataSet>("TfrxUserDataSet")
        .StringList("Fields", [](TfrxUserDataSet& d) { return &d.Fields; })
        .Register();
    return info;
}

LARKSPUR_REGISTER_CLASS(TfrxDataSet);
LARKSPUR_REGISTER_CLASS(TfrxUserDataSet);
