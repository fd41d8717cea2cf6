// One hour of virtual game time on the simulated game: a click on a rock
// every 2 s with a pixel read after each, traced.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>

#include "sim/scenario.h"

static void BM_HourOfClicking(benchmark::State& state) {
    for (auto _ : state) {
        auto run = sim::ScenarioRun::fromFile(GRINDOLET_SIM_SCENARIOS "/hour.scn");
        benchmark::DoNotOptimize(run->run());
    }
}
BENCHMARK(BM_HourOfClicking)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("GRINDOLET_PLATFORM", "virtual", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
