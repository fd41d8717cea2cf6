// One hour of virtual time of the mining task: Start, the loop with its
// jitter, clicks, repeat delays and inventory checks, against the simulated
// game, traced.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>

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

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("GRINDOLET_PLATFORM", "virtual", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
