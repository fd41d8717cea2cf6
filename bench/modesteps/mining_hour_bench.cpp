// One hour of virtual time of the mining task: Start, the loop with its
// jitter, clicks, repeat delays and inventory checks, against the simulated
// game, traced.
#include <benchmark/benchmark.h>

#include "engine/runeunit.h"
#include "sim/scenario.h"

static void BM_HourOfMining(benchmark::State& state) {
    for (auto _ : state) {
        links = EngineLinks{};
        auto run = sim::ScenarioRun::fromFile(GRINDOLET_MODE_SCENARIOS "/mining_hour.scn");
        benchmark::DoNotOptimize(run->run());
    }
    links = EngineLinks{};
}
BENCHMARK(BM_HourOfMining)->Unit(benchmark::kMillisecond);
