// Start: the chosen mode's flags, locating the game view, the prompts that
// record the click targets, the counters and the text shown while it runs.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QSlider>
#include <QSpinBox>

#include "engine/appletlocator.h"
#include "engine/runeunit.h"
#include "engine/webbrowser.h"
#include "platform/keystrings.h"
#include "platform/platform.h"

namespace {

bool linked(const std::function<bool()>& option) { return option && option(); }

constexpr int kHalfSecond_ms = 500;
constexpr int kSettle_ms = 400;

}  // namespace

std::optional<platform::Point> TRune::askclick(const std::string& prompt) {
    if (taskstop.stopped()) return std::nullopt;
    setInstruct(prompt);
    // The click itself goes to the game; we only watch the button.
    if (!waitclick() || taskstop.stopped()) return std::nullopt;
    return platform::input().cursorPos();
}

// The game played in the embedded page is the game, for clicks and keys alike.
bool TRune::gamepageshown() const { return webactive && web != nullptr && web->isVisible(); }

bool TRune::ownwindowat(platform::Point p) {
    if (!platform::windows().ownWindowAt(p)) return false;
    if (gamepageshown()) {
        const QRect page(web->mapToGlobal(QPoint(0, 0)), web->size());
        if (page.contains(p.x, p.y)) return false;
    }
    return true;
}

bool TRune::ownwindowfocused() {
    if (!platform::windows().ownWindowFocused()) return false;
    if (gamepageshown()) {
        const QWidget* focus = QApplication::focusWidget();
        if (focus != nullptr && (focus == web || web->isAncestorOf(focus))) return false;
    }
    return true;
}

bool TRune::storeclick(int index, const std::string& kind, bool withcolour, const std::string& prompt) {
    const std::optional<platform::Point> at = askclick(prompt);
    if (!at) return false;
    TTarget& target = targets[static_cast<std::size_t>(index)];
    target.X = at->x;
    target.Y = at->y;
    target.setKind(kind);
    if (withcolour) target.Colour = readcolour(at->x, at->y);
    return true;
}

bool TRune::positioningneeded() const {
    // The positioning window starts at (0, 0); once the user placed it by hand
    // away from the screen's edges, the origin it gave is kept.
    const platform::Point place = links.positionwindowplace ? links.positionwindowplace() : platform::Point{};
    return place.x == 0 || place.y == 0;
}

bool TRune::typingstopped() {
    // A secondary button held now is the stop, in a task or not; and our own
    // window never takes the keys (a space or Enter there would press its
    // focused button).
    return taskstop.look() || taskstop.stopped() || ownwindowfocused();
}

void TRune::SendKeys(const std::string& keys) {
    if (taskstop.stopped()) return;
    const auto stop = [this] { return typingstopped(); };
    platform::sendKeyString(platform::input(), keys, stop);  // malformed: nothing typed
    platform::clock().handleAllMessages();  // the keys are handled before we go on
}

void TRune::typeliteral(const std::string& text, bool secret) {
    if (taskstop.stopped()) return;
    const auto stop = [this] { return typingstopped(); };
    platform::typeText(platform::input(), text, secret, stop);
    platform::clock().handleAllMessages();
}

void TRune::busyserverlogon() {
    setInstruct("Type your password and username in Runescrape");
    BSleep(0, 7);
    setInstruct("Right click to stop logging on");
    do {
        SendKeys("~");
        waitseconds(0, 3, true);
    } while (!taskstop.look() && !taskstop.stopped());
    setInstruct("Press Start to begin.");
    taskstop.ended();  // the hold ended the log-on, not a task
}

void TRune::MarkbuttonClick() {
    // The task lives from this press on: a hold at any moment of the Start
    // stops it.
    const bool waspaused = taskstop.paused();
    taskstop.startpressed();
    bool armed = false;
    const bool started = starttask(armed);
    if (taskstop.startreplaced()) {
        // A newer press of Start ran inside this one's prompt and took over.
        taskstop.startdone(Timer1.enabled());
        return;
    }
    if (!started || taskstop.held()) {
        // The user's stop while the Start asked or waited: the task does not
        // start, and one already running stops too, as at any other stop.
        Timer1.setEnabled(false);
        shouldstop();
    } else if (!armed && ((waspaused && pauseenabletimer.enabled()) || (taskstop.chainheld() && Timer1.enabled()))) {
        // A Start that arms nothing leaves no task behind it: a paused one,
        // or one whose chain a hold ended, whose timers still run, is told
        // stopped now (the status line no longer offers F11; the held chain
        // unwinds without a word).
        saystopped();
    }
    // Nothing armed (the busy-server log-on, custom clicks, a queue form not
    // started): no task lives.
    taskstop.startdone(Timer1.enabled());
}

bool TRune::starttask(bool& armed) {
    platform::Clock& clock = platform::clock();

    // 1. A fresh set of flags.
    fighting = relogonactive = minuteactive = staythereactive = staythereplus = false;
    const bool needed = positioningneeded();
    clicksleft = -1;
    staytherefails = 0;
    fightstart = 0;

    // 2. The mode's flags, and whether it wants the game view located.
    const int m = ChoiceBox->currentIndex();
    const bool minutecheck = minutetimercheck->isChecked();
    const bool relogoncheck = Autologbox->isChecked();
    const bool stplus = linked(links.staythereadvanced);
    const bool stcheck = linked(links.staytherecheck);
    bool positions = false;
    switch (m) {
        case mode::Rockpick:
            minuteactive = minutecheck;
            staythereplus = stplus;
            staythereactive = staythereplus || stcheck;
            relogonactive = relogoncheck && !minuteactive;
            positions = relogonactive || staythereplus || linked(links.usebankrun);
            break;
        case mode::AutoCook:
        case mode::AutoSmelt:
            relogonactive = relogoncheck;
            positions = true;
            break;
        case mode::AutoFish:
            minuteactive = minutecheck;
            staythereplus = stplus;
            staythereactive = staythereplus;
            relogonactive = relogoncheck && !minuteactive;
            positions = relogonactive || staythereplus;
            break;
        case mode::AutoClaySoften:
        case mode::AutoCraft:
            positions = true;
            break;
        case mode::AutoSmith:
            staythereactive = stcheck;
            positions = true;
            break;
        case mode::AutoTrain:
            minuteactive = minutecheck || autorotatecheck->isChecked();
            relogonactive = relogoncheck;
            positions = true;
            break;
        case mode::BoneCollector:
            minuteactive = minutecheck;
            relogonactive = relogoncheck;
            positions = true;
            break;
        case mode::AutoWoodCut:
            minuteactive = minutecheck || woodautorotate->isChecked();
            relogonactive = relogoncheck;
            positions = true;
            break;
        case mode::AutoClick:
        case mode::AutoPickup:
        case mode::RandomMine:
            relogonactive = relogoncheck;
            break;
        case mode::AutoThief:
            staythereplus = stplus;
            staythereactive = staythereplus;
            relogonactive = relogoncheck;
            break;
        default:  // busy-server log-on, custom clicks, no mode
            break;
    }
    // A mode whose clicks are placed from the game origin never works from an
    // origin of (0, 0): the game view is located first then.
    const bool usesorigin = m == mode::AutoPickup || m == mode::RandomMine || m == mode::AutoThief ||
                            ((m == mode::Rockpick || m == mode::AutoFish) && invfullcheck->isChecked()) ||
                            (positions && m != mode::Rockpick && m != mode::AutoFish);
    if ((positions && needed) || (usesorigin && gamex == 0 && gamey == 0)) positionbuttonClick(this);

    // 3. The task's clock.
    currenttarget = 0;
    minuteref = 0;
    relogonref = 0;
    starttime = clock.now();

    // 4. Targets, counters and the text shown while the task runs. The
    // modes that record none leave a running task its own mode.
    if (m != mode::AutoBusyServer && m != mode::AutoCustom) taskmode = m;
    bool arms = true;
    switch (m) {
        case mode::Rockpick:
            if (numofrocks->value() < 2) {
                targets.resize(1);
                rockclicksleft = -1;
                if (minuteactive) {
                    if (!askclick("Click on the rock") || !recordminutetimer() ||
                        !storeclick(0, "ROCK", true, "Click on the rock again"))
                        return false;
                } else if (!storeclick(0, "ROCK", true, "Click on the rock")) {
                    return false;
                }
            } else {
                targets.resize(2);
                rockclicksleft = clicktimes->value();
                if (!askclick("Click on rock number 1")) return false;
                waitms(kHalfSecond_ms);
                if (!storeclick(0, "ROCK", true, "Click on rock number " + std::to_string(2))) return false;
                minuteactive = false;
                waitms(kHalfSecond_ms);
                if (!storeclick(1, "ROCK", true, "Click on the first rock again.")) return false;
                minuteactive = false;
                waitms(kHalfSecond_ms);
            }
            currenttarget = -1;
            clicksleft = invfullbar->value();
            stoptext = kStandardStopText;
            logadd("Mining begin");
            break;
        case mode::AutoCook:
            targets.resize(2);
            if (!storeclick(0, "FIRE", false, "Click first item of food")) return false;
            waitms(kHalfSecond_ms);
            if (!storeclick(1, "FIRE", false, "Click fire")) return false;
            waitms(kHalfSecond_ms);
            clicksleft = 30;
            stoptext = kStandardStopText;
            break;
        case mode::AutoSmelt:
            targets.resize(1);
            targets[0].setKind("SMELT");
            clicksleft = 0;
            stoptext = kStandardStopText;
            break;
        case mode::AutoFish:
            targets.resize(1);
            if (minuteactive) {
                // The second recording replaces the first.
                if (!askclick("Click fish") || !recordminutetimer() || !storeclick(0, "FISH", false, "Click fish again") ||
                    !recordminutetimer())
                    return false;
            } else if (!storeclick(0, "FISH", false, "Click fish")) {
                return false;
            }
            stoptext = kStandardStopText;
            clicksleft = invfullbar->value();
            break;
        case mode::AutoBusyServer:
            busyserverlogon();
            arms = false;
            break;
        case mode::AutoClaySoften:
            clock.block(kSettle_ms);
            targets.resize(1);
            if (!storeclick(0, "CLAY", false, "Click on fountain")) return false;
            stoptext = "Right click to stop softening";
            break;
        case mode::AutoCraft: {
            clock.block(kSettle_ms);
            const std::optional<platform::Point> at = askclick("Click potters wheel/furnace");
            if (!at) return false;
            targets.resize(1);
            targets[0].X = at->x;
            targets[0].Y = at->y;
            targets[0].setKind("CRAFT");
            currenttarget = 0;
            stoptext = kStandardStopText;
            // The crafting queue adds the menu rows and starts the loop itself.
            if (links.showautocraft) links.showautocraft();
            arms = false;
            break;
        }
        case mode::AutoSmith: {
            std::optional<platform::Point> at = askclick("Click first bar");
            if (!at) return false;
            smithbarx = at->x;
            smithbary = at->y;
            smithbarcolour = readcolour(at->x, at->y);
            waitms(kHalfSecond_ms);
            at = askclick("Click anvil");
            if (!at) return false;
            smithanvilcolour = readcolour(at->x, at->y);
            smithanvilx = at->x;
            smithanvily = at->y;
            currenttarget = -1;
            // The smithing queue builds the targets and starts the loop itself.
            if (links.showautosmith) links.showautosmith();
            arms = false;
            break;
        }
        case mode::AutoTrain:
            targets.resize(1);
            targets[0].setKind("TRAIN");
            clicksleft = 0;
            stoptext = kStandardStopText;
            break;
        case mode::AutoCustom:
            stoptext = "Press the playback button to begin";
            arms = false;
            break;
        case mode::BoneCollector:
            targets.resize(1);
            targets[0].setKind("BONE");
            stoptext = kStandardStopText;
            clicksleft = 0;
            break;
        case mode::AutoWoodCut:
            targets.resize(1);
            targets[0].setKind("TREE");
            stoptext = kStandardStopText;
            break;
        case mode::AutoClick:
            targets.resize(1);
            targets[0].setKind("CLICK");
            stoptext = "Hold down right mouse button to stop";
            break;
        case mode::AutoPickup: {
            targets.resize(1);
            targets[0].setKind("PICKUP");
            const std::optional<platform::Point> at = askclick("Click item under your feet");
            if (!at) return false;
            targets[0].X = at->x;
            targets[0].Y = at->y;
            stoptext = kStandardStopText;
            break;
        }
        case mode::RandomMine:
            targets.resize(1);
            targets[0].setKind("RANDOMMINE");
            stoptext = kStandardStopText;
            break;
        case mode::AutoThief:
            clock.block(kSettle_ms);
            {
                const std::optional<platform::Point> at = askclick("Click on stall");
                if (!at) return false;
                targets.resize(1);
                targets[0].X = at->x;
                targets[0].Y = at->y;
                targets[0].setKind("AUTOTHIEF");
            }
            stoptext = kStandardStopText;
            break;
        default:  // no mode: the loop is armed with the targets as they are
            break;
    }

    // 5. Arm the loop: the first step follows two seconds later.
    if (taskstop.held()) return false;  // a hold during the Start's own waits
    if (arms) {
        setInstruct(stoptext);
        armloop(2000);
        armed = true;
    }
    return true;
}

void TRune::positionbuttonClick(QObject* Sender) {
    setInstruct("Finding RuneScrape..");
    platform::Point found;
    findapplet(found);
    if (found.x != 0 && found.y != 0) {
        gamex = found.x;
        gamey = found.y;
        setInstruct("RuneScrape position updated.");
    } else {
        showmessage(
            "The Grindolet couldn't find RuneScrape on the screen.\n"
            "Please do this manually by dragging the window into position over RuneScrape and closing it.");
        hide();
        if (links.positionwindowmodal) {
            const platform::Point client = links.positionwindowmodal();
            gamex = client.x;
            gamey = client.y;
        }
        setInstruct("RuneScrape position updated.");
    }
    // The forms that show the main window themselves when they are done
    // (the screenshot tool bar, the custom colour form) say so; for every
    // other sender positioning ends with the main window shown.
    auto* widget = qobject_cast<QWidget*>(Sender);
    const QObject* form = widget != nullptr ? widget->window() : Sender;
    const bool showsitself = form != nullptr && form->property(kShowsMainWindowItself).toBool();
    if (!showsitself) show();
}
