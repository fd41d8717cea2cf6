/*
 * Returns the engine's shared globals to their start values and supplies its random numbers and
 * today's date. One Mersenne Twister, made with a fixed seed on first use, serves every Random
 * call, so the sequence repeats from run to run until Randomize reseeds it.
 */
#include <cmath>
#include <random>

#include "engine/runeunit.h"
#include "platform/platform.h"

void resetEngineState() {
    gamex = gamey = 0;
    targets.clear();
    currenttarget = clicksleft = rockclicksleft = staytherefails = 0;
    stoptext.clear();
    minuteactive = relogonactive = staythereactive = staythereplus = fighting = false;
    relogonmins = relogonsecs = minutemins = minutesecs = 0;
    relogonref = minuteref = fightstart = starttime = lastaddate = autoupdatelastcheck = 0;
    minutespot = {};
    customarea = {};
    lastprobex = lastprobey = 0;
    colourtest = {};
    smithbarx = smithbary = smithanvilx = smithanvily = 0;
    smithbarcolour = smithanvilcolour = 0;
    customsteps.clear();
    swapbuttons = delaydone = pixelwarned = altposlogged = false;
    diagmode = webactive = false;
    diagwordpos = 0;
    loopdepth = 0;
    taskmode = -1;
    taskstop.reset();
    statslist.reset();
    standins = EngineStandIns{};
}

namespace {
std::mt19937& generator() {
    static std::mt19937 engine(5489u);
    return engine;
}
}  // namespace

int Random(int range) {
    // A range of 1 or less gives 0 without drawing; otherwise Random(6) draws evenly from 0 to 5.
    if (range <= 1) return 0;
    return std::uniform_int_distribution<int>(0, range - 1)(generator());
}

void Randomize(std::uint32_t seed) { generator().seed(seed); }

TDateTime today() { return std::floor(platform::clock().now()); }
