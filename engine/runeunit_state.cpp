#include <cmath>

#include "engine/runeunit.h"
#include "platform/platform.h"

void resetModuleState() {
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
    screendc = screencanvas = swapbuttons = delaydone = pixelwarned = altposlogged = false;
    diagmode = webactive = false;
    diagwordpos = 0;
}

TDateTime today() { return std::floor(platform::clock().now()); }
