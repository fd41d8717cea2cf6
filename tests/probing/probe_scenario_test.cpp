// The fighting, bone-collecting, woodcutting and random-mining modes end to
// end: Start, the search by colour and hover text, the clicks, the statuses
// and the log, with their virtual times, against the simulated game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/colourprobe.h"
#include "engine/runeunit.h"
#include "sim/scenario.h"

namespace {

std::string scenario(const std::string& name) {
    std::ifstream in(std::string(GRINDOLET_PROBE_SCENARIOS) + "/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ProbeScenarioTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetModuleState();
        links = EngineLinks{};
        probelinks = ProbeLinks{};
    }
    void TearDown() override {
        links = EngineLinks{};
        probelinks = ProbeLinks{};
    }
    std::string run(const std::string& name) {
        sim::ScenarioRun r(scenario(name));
        return r.run();
    }
};

TEST_F(ProbeScenarioTest, Show) {
    const char* which = std::getenv("SHOW_SCENARIO");
    if (which == nullptr) GTEST_SKIP();
    std::cout << run(which);
}

}  // namespace
