// Compares a scenario's trace with the reviewed trace kept beside it, or, with
// GRINDOLET_UPDATE_TRACES=1 in the environment, writes it anew (review the
// difference before committing it).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace sim {

inline std::string readTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void expectReviewedTrace(const std::string& trace, const std::string& expectedPath) {
    if (std::getenv("GRINDOLET_UPDATE_TRACES") != nullptr) {
        std::ofstream(expectedPath, std::ios::binary) << trace;
        return;
    }
    EXPECT_EQ(trace, readTextFile(expectedPath)) << "the trace " << expectedPath << " changed";
}

}  // namespace sim
