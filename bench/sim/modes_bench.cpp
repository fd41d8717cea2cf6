// Every task mode on the simulated game at virtual speed: for each mode's
// scenario, the median over the repetitions of the wall time after start-up,
// and how many times faster than its virtual time that runs (goal: 1,000x).
//
//   bench_sim_modes [REPETITIONS (5)] [NAME_FILTER]
#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/median.h"
#include "engine/runeunit.h"
#include "sim/scenario.h"

namespace {

struct ModeScenario {
    const char* mode;
    const char* file;  // below the source tree
};

// One scenario per mode of the mode list (the longest-running where a mode
// has several), the two plain game-time runs, and long runs of their own.
const ModeScenario kScenarios[] = {
    {"0 mining (an hour)", "tests/modesteps/scenarios/mining_hour.scn"},
    {"0 mining, bank run", "tests/walkruns/scenarios/rimmington.scn"},
    {"1 cooking", "tests/modesteps/scenarios/cooking.scn"},
    {"2 smelting (stand-in)", "tests/modesteps/scenarios/smelting.scn"},
    {"3 fishing", "tests/modesteps/scenarios/fishing_droprubbish.scn"},
    {"3 fishing, bank run", "tests/walkruns/scenarios/karamja.scn"},
    {"4 busy-server log-on", "bench/sim/scenarios/busyserver.scn"},
    {"5 clay", "tests/modesteps/scenarios/clay.scn"},
    {"5 clay, full speed", "tests/modesteps/scenarios/clay_fullspeed.scn"},
    {"5 clay, no jug", "tests/modesteps/scenarios/clay_nojug.scn"},
    {"6 crafting", "tests/modesteps/scenarios/crafting.scn"},
    {"7 smithing", "tests/modesteps/scenarios/smithing.scn"},
    {"8 fighting", "tests/probing/scenarios/fighting.scn"},
    {"8 fighting (an hour)", "bench/sim/scenarios/fighting_hour.scn"},
    {"9 custom clicks", "tests/longruns/scenarios/autocustom.scn"},
    {"10 bone collecting", "tests/probing/scenarios/bones.scn"},
    {"11 woodcutting", "tests/probing/scenarios/woodcut.scn"},
    {"12 plain clicking", "tests/roadscenarios/scenarios/pause.scn"},
    {"13 picking up", "tests/modesteps/scenarios/pickingup.scn"},
    {"14 random mining", "tests/probing/scenarios/randommine.scn"},
    {"15 stealing", "tests/modesteps/scenarios/stealing.scn"},
    {"clicks and reads (an hour)", "tests/sim/scenarios/hour.scn"},
    {"log-on screens", "tests/sim/scenarios/logon.scn"},
};

constexpr double kGoalRatio = 1000.0;

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("GRINDOLET_PLATFORM", "virtual", 1);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string filter = argc > 2 ? argv[2] : "";
    QApplication app(argc, argv);

    std::printf("%-28s %10s %12s %12s  %s\n", "mode", "virtual s", "wall ms", "ratio", "goal 1000x");
    int below = 0;
    for (const ModeScenario& s : kScenarios) {
        if (!filter.empty() && std::string(s.mode).find(filter) == std::string::npos &&
            std::string(s.file).find(filter) == std::string::npos)
            continue;
        std::vector<double> walls;
        double virtual_s = 0.0;
        for (int i = 0; i < repetitions; ++i) {
            links = EngineLinks{};
            auto run = sim::ScenarioRun::fromFile(std::string(GRINDOLET_SOURCE_DIR "/") + s.file);
            run->run();
            walls.push_back(run->runSeconds());
            virtual_s = static_cast<double>(run->endTime()) / 1000.0;
        }
        links = EngineLinks{};
        const double wall_s = benchstats::median(walls);
        const double ratio = virtual_s / std::max(wall_s, 1e-9);
        const bool met = ratio >= kGoalRatio;
        if (!met) ++below;
        std::printf("%-28s %10.1f %12.2f %12.0f  %s\n", s.mode, virtual_s, wall_s * 1000.0, ratio,
                    met ? "met" : "BELOW");
        std::fflush(stdout);
    }
    std::printf("median of %d repetitions each, wall time after start-up; %d below the goal\n", repetitions, below);
    return 0;
}
