// What the player costs the machine while it waits between the steps of a paced change: a Fadeout To
// Stop on a playing clip (twelve steps over six seconds, on the real engine with null outputs) and the
// compact list window rolled down and up again (a tenth of a second a step).
// Run: build/bench_waits (offscreen; needs no display). The figures are counters:
//   cpu_pct  the process's CPU time (every thread, the engine's too) over the wall time, in percent of
//            one core; the budget is 5
//   gui_pct  the same for the window's thread alone
#include "bench/playermain.h"
#include "player/form1.h"
#include "player/compact/form6.h"
#include "player/compact/pellum.h"
#include "tests/player_fixture.h"

#include <cstdio>
#include <ctime>

namespace {

double seconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// CPU and wall time summed over the measured stretches of a benchmark.
struct CpuShare {
    double wall = 0, process = 0, thread = 0;
    template <class F>
    void measure(F&& f)
    {
        const double w = seconds(CLOCK_MONOTONIC), p = seconds(CLOCK_PROCESS_CPUTIME_ID),
                     t = seconds(CLOCK_THREAD_CPUTIME_ID);
        f();
        wall += seconds(CLOCK_MONOTONIC) - w;
        process += seconds(CLOCK_PROCESS_CPUTIME_ID) - p;
        thread += seconds(CLOCK_THREAD_CPUTIME_ID) - t;
    }
    void report(benchmark::State& state, const char* what) const
    {
        const double cpu = wall > 0 ? 100.0 * process / wall : 0, gui = wall > 0 ? 100.0 * thread / wall : 0;
        state.counters["cpu_pct"] = cpu;
        state.counters["gui_pct"] = gui;
        state.counters["wall_s"] = wall;
        std::printf("%s: process CPU %.1f %% of one core (budget < 5 %%), window thread %.1f %%, over %.2f s\n",
                    what, cpu, gui, wall);
        std::fflush(stdout);
    }
};

void BM_WaitFadeoutToStop(benchmark::State& state)
{
    PlayerFixture fx;
    CpuShare share;
    for (auto _ : state) {
        Form1& f = fx.fresh();
        PlayerFixture::add(f, {writeWav(fx.env->path(QStringLiteral("long.wav")), 30.0)});
        f.List2->setListIndex(0);
        if (!waitFor([&] { return f.mp->PlayState() == 2; })) {
            state.SkipWithError("the clip does not play");
            return;
        }
        waitFor([] { return false; }, 300);  // the engine settled in its playing
        share.measure([&] { f.fss_Click(); });
        if (f.mp->PlayState() != 0)
            state.SkipWithError("the fade did not stop the clip");
    }
    share.report(state, "Fadeout To Stop");
}
BENCHMARK(BM_WaitFadeoutToStop)->Iterations(1)->Unit(benchmark::kSecond);

void BM_WaitCompactRoll(benchmark::State& state)
{
    PlayerFixture fx;
    fx.freshEnv();
    Module1::Main(QStringLiteral("/J"));
    pellum& p = pellum::instance();
    CpuShare share;
    for (auto _ : state) {
        share.measure([&] {
            p.Label10_Click();  // rolled down
            p.Label10_Click();  // and up
        });
        if (Form6::instance().isVisible())
            state.SkipWithError("the list window did not roll up");
    }
    share.report(state, "compact roll");
}
BENCHMARK(BM_WaitCompactRoll)->Iterations(4)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) { return runPlayerBenchmarks(argc, argv); }
