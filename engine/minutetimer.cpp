// The minute timer: at a fixed interval it clicks the user's spot and goes
// back to the target (clicking modes), or clicks near the middle of the game
// view and turns the camera (search modes).
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <cmath>

#include "engine/colourprobe.h"
#include "engine/runeunit.h"
#include "platform/platform.h"

namespace {

// Whole seconds of k times a factor, halves to even: at speed 5 the 1.3 s
// step waits 6 s, not 7, which the minute timer's tests at speed 5 check.
int scaledsecs(int k, double factor) { return static_cast<int>(std::nearbyint(k * factor)); }

}  // namespace

bool TRune::recordminutetimer() {
    if (standins.recordminutetimer) {  // a stand-in (tests)
        standins.recordminutetimer();
        return !taskstop.stopped();
    }
    waitms(500);
    std::optional<platform::Point> at = askclick("Click on the \"Minute timer\" spot");
    if (!at) return false;
    minutespot.spotx = at->x;
    minutespot.spoty = at->y;
    minutespot.spotcolour = readcolour(at->x, at->y);
    BSleep(0, 2);
    at = askclick("Click back on the rock/fish");
    if (!at) return false;
    minutespot.rockcolour = readcolour(at->x, at->y);
    minutespot.rockx = at->x;
    minutespot.rocky = at->y;
    waitms(500);
    return !taskstop.stopped();
}

void TRune::dominuteminder() {
    if (standins.dominuteminder) return standins.dominuteminder();  // a stand-in (tests)
    const int k = speedfactor();
    minuteref = 0;
    logadd("Starting minute timer");
    setInstruct("Minute Timer is active..");
    waitseconds(0, scaledsecs(k, 1.6), true);
    mouseclick(minutespot.spotx, minutespot.spoty);
    waitseconds(0, scaledsecs(k, 1.3), true);
    if (shouldstop()) return;
    movemouse(minutespot.rockx, minutespot.rocky);
    waitms(200);
    if (staythereactive) stabilize(true);  // may move the rock point onto its colour
    mouseclick(minutespot.rockx, minutespot.rocky);
    BSleep(0, scaledsecs(k, 1.2));
    if (!shouldstop()) logadd("Minute Timer Completed");
}

void TRune::dominutetimertrain() {
    if (standins.dominutetimertrain) return standins.dominutetimertrain();  // a stand-in (tests)
    if (minutetimercheck->isChecked()) {
        setInstruct("Minute timer is active..");
        const int y = gamey + 135 + Random(50);  // the vertical offset first
        const int x = gamex + 225 + Random(60);
        movemouse(x, y);
        BSleep(0, 1);
        mouseclick(0, 0);
    }
    const int m = runningmode();
    if ((m == mode::AutoWoodCut && woodautorotate->isChecked()) || (m == mode::AutoTrain && autorotatecheck->isChecked())) {
        const bool left = Random(2) == 0;  // the side first, then the count
        const int count = 1 + Random(2);
        SendKeys(std::string(left ? "{left " : "{right ") + std::to_string(count) + "}");
    }
    BSleep(0, 1);
    minuteref = 0;
}

void TRune::MinutetimertrackbarChange() {
    const int p = Minutetimertrackbar->value();
    const int m = p / 60;
    const int s = p % 60;
    QString text;
    if (m > 0 && s == 0) text = QString("%1 minutes.").arg(m);
    else if (m > 0) text = QString("%1 minutes, %2 seconds.").arg(m).arg(s);
    else text = QString("%1 seconds.").arg(s);
    minutetimercaption->setText(text);
    minutesecs = s;
    minutemins = m;
}
