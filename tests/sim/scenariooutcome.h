// What the scenario tests read off a finished run: the file helpers for the
// reviewed traces and the run's trace lines with small queries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/virtual/virtual_desktop.h"
#include "sim/reviewedtrace.h"
#include "sim/scenario.h"
#include "sim/trace.h"

namespace sim {

struct ScenarioOutcome {
    ScenarioRun& run;
    std::vector<Trace::Line> lines;

    std::vector<Trace::Line> of(const std::string& kind) const {
        std::vector<Trace::Line> out;
        for (const Trace::Line& l : lines)
            if (l.kind == kind) out.push_back(l);
        return out;
    }
    std::vector<std::string> texts(const std::string& kind) const {
        std::vector<std::string> out;
        for (const Trace::Line& l : of(kind)) out.push_back(l.text);
        return out;
    }
    std::int64_t firstTime(const std::string& kind, const std::string& text) const {
        for (const Trace::Line& l : lines)
            if (l.kind == kind && l.text == text) return l.time_ms;
        return -1;
    }
    int count(const std::string& kind, const std::string& text) const {
        int n = 0;
        for (const Trace::Line& l : lines)
            if (l.kind == kind && l.text == text) ++n;
        return n;
    }
    // The program's own presses, moves and keys after a time.
    int inputAfter(std::int64_t t_ms) const {
        int n = 0;
        for (const platform::InputEvent& e : run.desktop().syntheticEvents())
            if (e.time_ms > t_ms) ++n;
        return n;
    }
};

}  // namespace sim
