// Colour probing at virtual speed: how much wall time a search costs while
// it draws points that all fail their colour test (the search rests a
// millisecond every few hundred points and reads from its copy of the game
// view), and a seven-minute fight through the scenario runner.
#include <benchmark/benchmark.h>
#include <memory>

#include "engine/colourprobe.h"
#include "engine/runeunit.h"
#include "platform/virtual/virtual_desktop.h"
#include "services/wiring.h"
#include "sim/scenario.h"

static void BM_SearchFindingNothingForAVirtualMinute(benchmark::State& state) {
    for (auto _ : state) {
        resetEngineState();
        auto owned = std::make_unique<platform::VirtualDesktop>();
        platform::VirtualDesktop* desktop = owned.get();
        platform::install(std::move(owned));
        {
            wiring::linkforms();
            TRune rune;
            rune.Timer1.setInterval(0);
            rune.Timer1.setEnabled(true);
            gamex = 100;
            gamey = 80;
            desktop->at(60000, [desktop] { desktop->userButton(platform::MouseButton::Right, true); });
            const TImage nothing;
            // Exact white on a black screen: every point is dropped.
            benchmark::DoNotOptimize(rune.movemouseandfindtext(nothing, false, platform::Rect{}, 0x00FFFFFF, false));
            state.counters["captures"] = desktop->captures();
        }
        platform::install(nullptr);
    }
}
BENCHMARK(BM_SearchFindingNothingForAVirtualMinute)->Unit(benchmark::kMillisecond);

static void BM_SevenMinuteFight(benchmark::State& state) {
    for (auto _ : state) {
        auto run = sim::ScenarioRun::fromFile(GRINDOLET_PROBE_SCENARIOS "/fightingstyle.scn");
        benchmark::DoNotOptimize(run->run());
    }
}
BENCHMARK(BM_SevenMinuteFight)->Unit(benchmark::kMillisecond);
