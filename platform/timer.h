// A window timer with the rules the engine's steps are written for: it fires only while
// enabled with an interval above 0, it repeats, and setting the interval it
// already has does not restart its countdown. Every engine timer is one of these,
// so that all engine time goes through the platform clock.
#pragma once

#include <functional>

#include "platform/platform.h"

namespace platform {

class EngineTimer {
public:
    explicit EngineTimer(std::function<void()> onTimer = {}, int interval_ms = 1000, bool enabled = false);
    ~EngineTimer();
    EngineTimer(const EngineTimer&) = delete;
    EngineTimer& operator=(const EngineTimer&) = delete;

    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }
    void setInterval(int interval_ms);
    int interval() const { return interval_ms_; }
    void setOnTimer(std::function<void()> onTimer);
    bool armed() const { return alarm_ != 0; }

private:
    void rearm();
    void disarm();
    void fire();

    std::function<void()> onTimer_;
    int interval_ms_ = 1000;
    bool enabled_ = false;
    AlarmId alarm_ = 0;
};

}  // namespace platform
