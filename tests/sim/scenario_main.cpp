// grindolet-scenario: runs a scenario file against the real engine on the
// simulated game at virtual speed and prints the trace.
//
//   grindolet-scenario FILE [--out TRACE_FILE] [--time]
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include "sim/scenario.h"

int main(int argc, char** argv) {
    const char* file = nullptr;
    const char* out = nullptr;
    bool timing = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) out = argv[++i];
        else if (std::strcmp(argv[i], "--time") == 0) timing = true;
        else if (argv[i][0] != '-' && file == nullptr) file = argv[i];
        else {
            std::fprintf(stderr, "usage: %s SCENARIO_FILE [--out TRACE_FILE] [--time]\n", argv[0]);
            return 2;
        }
    }
    if (file == nullptr) {
        std::fprintf(stderr, "usage: %s SCENARIO_FILE [--out TRACE_FILE] [--time]\n", argv[0]);
        return 2;
    }
    // The engine's window needs an application; no real screen is touched.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("GRINDOLET_PLATFORM", "virtual", 1);
    QApplication app(argc, argv);
    try {
        const auto started = std::chrono::steady_clock::now();
        auto run = sim::ScenarioRun::fromFile(file);
        const std::string trace = run->run();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (out != nullptr) {
            std::ofstream f(out, std::ios::binary);
            f << trace;
        } else {
            std::cout << trace;
        }
        if (timing)
            std::fprintf(stderr, "%.3f s of wall time for %.3f s of virtual time\n", seconds,
                         static_cast<double>(run->endTime()) / 1000.0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", file, e.what());
        return 1;
    }
    return 0;
}
