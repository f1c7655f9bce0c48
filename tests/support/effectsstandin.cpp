/*
 * Lets a test follow SHE's progress. One static onlooker records the planned step count and passes
 * each step number to the test's watcher; it is installed only while a watcher is set.
 */
#include "tests/support/standins.h"

#include "player/tools/effects.h"

namespace SHE {
namespace {

class Watching : public Onlooker {
public:
    std::function<void(qint64)> watcher;
    qint64 plannedSteps = 0;

    void planned(qint64 steps) override { plannedSteps = steps; }
    void step(qint64 number) override { watcher(number); }
};

Watching& watching()
{
    static Watching w;
    return w;
}

}  // namespace

void setStepWatcherForTests(std::function<void(qint64 step)> watcher)
{
    watching().watcher = std::move(watcher);
    setOnlooker(watching().watcher ? &watching() : nullptr);
}

qint64 plannedStepsForTests() { return watching().plannedSteps; }

}  // namespace SHE
