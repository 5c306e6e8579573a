#include "reportfile/globalcomponents.h"

#include "reportfile/component.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <vector>

namespace {
QMutex& mutex()
{
    static QMutex instance;
    return instance;
}
std::vector<TComponent*>& list()
{
    static std::vector<TComponent*> instance;
    return instance;
}
} // namespace

void TfrxGlobalComponents::Add(TComponent* component)
{
    QMutexLocker lock(&mutex());
    list().push_back(component);
}

void TfrxGlobalComponents::Remove(TComponent* component)
{
    QMutexLocker lock(&mutex());
    auto& l = list();
    l.erase(std::remove(l.begin(), l.end(), component), l.end());
}

TComponent* TfrxGlobalComponents::Find(const QString& name)
{
    QMutexLocker lock(&mutex());
    for (TComponent* component : list())
        if (component->Name().compare(name, Qt::CaseInsensitive) == 0)
            return component;
    return nullptr;
}
