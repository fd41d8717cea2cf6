// One hour of virtual game time on the simulated game: a click on a rock
// every 2 s with a pixel read after each, traced.
#include <benchmark/benchmark.h>

#include "sim/scenario.h"

static void BM_HourOfClicking(benchmark::State& state) {
    for (auto _ : state) {
        auto run = sim::ScenarioRun::fromFile(GRINDOLET_SIM_SCENARIOS "/hour.scn");
        benchmark::DoNotOptimize(run->run());
    }
}
BENCHMARK(BM_HourOfClicking)->Unit(benchmark::kMillisecond);
