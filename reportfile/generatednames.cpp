#include "reportfile/generatednames.h"

#include "reportfile/component.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace {

constexpr qint64 kLargestNumber = 1000000;
// Trees named at once are few: the one being built and perhaps its pages.
constexpr std::size_t kTallyLimit = 8;

// How many objects of one tree take each number after one stem.
struct Tally
{
    const TfrxComponent* top = nullptr;
    QString stem;
    std::vector<int> counts;
    // Every number from 1 up to (not including) it is taken.
    std::size_t firstFree = 1;

    void count(const QString& name, int delta)
    {
        const qint64 number = GeneratedNames::numberAfterStem(name, stem);
        if (number == 0)
            return;
        const auto n = static_cast<std::size_t>(number);
        if (n >= counts.size())
            counts.resize(n + 1, 0);
        counts[n] += delta;
        if (counts[n] == 0 && n < firstFree)
            firstFree = n;
    }
    std::size_t smallestFree()
    {
        while (firstFree < counts.size() && counts[firstFree] > 0)
            ++firstFree;
        return firstFree;
    }
};

struct Tallies
{
    QMutex mutex;
    // The tally used last at the end.
    std::vector<std::unique_ptr<Tally>> list;
};

std::atomic<std::size_t> liveTallies{0};

Tallies& tallies()
{
    static Tallies instance;
    return instance;
}

const TfrxComponent* topOf(const TfrxComponent* object)
{
    while (object->Parent())
        object = object->Parent();
    return object;
}

// The object and everything below it, without recursion: trees of damaged
// files may be deep.
template <class Visit>
void visitSubtree(const TfrxComponent* subtree, Visit visit)
{
    std::vector<const TfrxComponent*> pending{subtree};
    while (!pending.empty()) {
        const TfrxComponent* object = pending.back();
        pending.pop_back();
        visit(object);
        for (const auto& child : object->Objects())
            pending.push_back(child.get());
    }
}

void countSubtree(const TfrxComponent* subtree, int delta)
{
    Tallies& all = tallies();
    QMutexLocker lock(&all.mutex);
    const TfrxComponent* top = topOf(subtree);
    for (const auto& tally : all.list)
        if (tally->top == top)
            visitSubtree(subtree, [&](const TfrxComponent* object) { tally->count(object->Name(), delta); });
}

void dropTalliesOf(Tallies& all, const TfrxComponent* top)
{
    const auto gone = std::remove_if(all.list.begin(), all.list.end(), [top](const auto& t) { return t->top == top; });
    all.list.erase(gone, all.list.end());
    liveTallies.store(all.list.size(), std::memory_order_relaxed);
}

} // namespace

namespace GeneratedNames {

qint64 numberAfterStem(QStringView name, QStringView stem)
{
    if (name.size() <= stem.size() || !name.startsWith(stem, Qt::CaseInsensitive))
        return 0;
    bool ok = false;
    const qint64 number = name.sliced(stem.size()).toLongLong(&ok);
    return ok && number >= 1 && number <= kLargestNumber ? number : 0;
}

std::size_t smallestFree(const TfrxComponent* top, const QString& stem)
{
    Tallies& all = tallies();
    QMutexLocker lock(&all.mutex);
    auto it = std::find_if(all.list.begin(), all.list.end(),
        [&](const auto& t) { return t->top == top && t->stem == stem; });
    if (it == all.list.end()) {
        auto tally = std::make_unique<Tally>();
        tally->top = top;
        tally->stem = stem;
        visitSubtree(top, [&](const TfrxComponent* object) { tally->count(object->Name(), 1); });
        if (all.list.size() == kTallyLimit)
            all.list.erase(all.list.begin());
        all.list.push_back(std::move(tally));
        liveTallies.store(all.list.size(), std::memory_order_relaxed);
    } else {
        std::rotate(it, it + 1, all.list.end());
    }
    return all.list.back()->smallestFree();
}

void joined(const TfrxComponent* subtree)
{
    if (liveTallies.load(std::memory_order_relaxed) == 0)
        return;
    {
        // A top that joins another tree is no top any more.
        Tallies& all = tallies();
        QMutexLocker lock(&all.mutex);
        dropTalliesOf(all, subtree);
    }
    countSubtree(subtree, 1);
}

void leaving(const TfrxComponent* subtree)
{
    if (liveTallies.load(std::memory_order_relaxed) == 0)
        return;
    countSubtree(subtree, -1);
}

void renamed(const TComponent* component, const QString& oldName)
{
    if (liveTallies.load(std::memory_order_relaxed) == 0)
        return;
    const auto* object = dynamic_cast<const TfrxComponent*>(component);
    if (!object)
        return;
    Tallies& all = tallies();
    QMutexLocker lock(&all.mutex);
    const TfrxComponent* top = topOf(object);
    for (const auto& tally : all.list) {
        if (tally->top == top) {
            tally->count(oldName, -1);
            tally->count(object->Name(), 1);
        }
    }
}

void destroying(const TfrxComponent* object)
{
    if (liveTallies.load(std::memory_order_relaxed) == 0)
        return;
    Tallies& all = tallies();
    QMutexLocker lock(&all.mutex);
    if (!object->Parent()) {
        dropTalliesOf(all, object);
        return;
    }
    const TfrxComponent* top = topOf(object);
    for (const auto& tally : all.list)
        if (tally->top == top)
            tally->count(object->Name(), -1);
}

} // namespace GeneratedNames
