// AutoCustom records the user's clicks and plays them back until F12;
// Superclick turns a held middle button (or Shift with the primary button)
// into a stream of primary clicks.
#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>

#include "engine/runeunit.h"
#include "platform/platform.h"

namespace {

// A burst ended with the left button down; it is let go at the first tick
// that sends no burst, or when Superclick is switched off, so that it does
// not stay held once the user let go.
bool burstleftdown = false;

QString steptext(const TCustomStep& step) {
    return QString("%1 X:%2, Y:%3").arg(step.Right ? "Right" : "Left").arg(step.X).arg(step.Y);
}

}  // namespace

void TRune::BitBtn1Click() {
    platform::Clock& clock = platform::clock();
    hide();
    showmessage("Do the things that you want to record.\npress F12 to stop recording.");
    customsteps.clear();
    customlist->clear();
    for (;;) {
        const platform::Point at = platform::input().cursorPos();
        const bool primary = ButtonIsDown(kPrimary);
        if (primary || ButtonIsDown(kSecondary)) {
            const bool right = !primary;
            // The same click still held records nothing more.
            const bool held = !customsteps.empty() && customsteps.back().X == at.x && customsteps.back().Y == at.y &&
                              customsteps.back().Right == right;
            if (!held) {
                customsteps.push_back({at.x, at.y, right});
                customlist->addItem(steptext(customsteps.back()));
                waitms(100);
            }
        }
        clock.handleAllMessages();
        clock.idle(1);  // a moment between polls instead of burning a processor
        if (pausekeypressed() || clock.applicationEnding()) break;
    }
    show();
}

void TRune::BitBtn2Click() {
    platform::Clock& clock = platform::clock();
    hide();
    showmessage("Press F12 to stop playback");
    auto stopped = [&] { return pausekeypressed() || clock.applicationEnding(); };
    bool stop = false;
    while (!stop) {
        for (std::size_t i = 0; i < customsteps.size() && !stop; ++i) {
            if ((stop = stopped())) break;
            const TCustomStep step = customsteps[i];
            movemouse(step.X, step.Y);
            waitms(500);
            if ((stop = stopped())) break;
            if (step.Right) rightclick();
            else mouseclick(0, 0);
            waitms(speedfactor() * 150);
        }
        if (!stop) stop = stopped();
        if (!stop && customsteps.empty()) clock.idle(10);  // nothing to play: only wait for F12
    }
    show();
}

void TRune::autocustomdeleteClick() {
    const int k = customlist->currentRow();
    if (k < 0 || k >= static_cast<int>(customsteps.size())) return;
    customsteps.erase(customsteps.begin() + k);
    delete customlist->takeItem(k);
}

void TRune::autocustomclearClick() {
    customlist->clear();
    customsteps.clear();
}

void TRune::SuperclickMode1Click() { SuperclickMode1->toggle(); }

void TRune::SuperClickTimerTimer() {
    SuperClickTimer.setEnabled(false);
    // Shift counts while it is held: a held key repeats its press.
    const bool shift = (platform::input().keyState(platform::key::Shift) & platform::kKeyHeld) != 0;
    // Always the mouse's left button, swapped or not.
    platform::Input& input = platform::input();
    const bool burst = ButtonIsDown(kMiddle) || (ButtonIsDown(kPrimary) && shift);
    if (platform::clock().applicationEnding()) {
        // no input while the application ends
    } else if (burst) {
        input.sendButton(platform::MouseButton::Left, true);
        input.sendButton(platform::MouseButton::Left, false);
        input.sendButton(platform::MouseButton::Left, true);
        burstleftdown = true;
    } else if (burstleftdown) {
        input.sendButton(platform::MouseButton::Left, false);
        burstleftdown = false;
    }
    SuperClickTimer.setEnabled(true);
}

void TRune::bindlongruns() {
    connect(relogontrackbar, &QSlider::valueChanged, this, [this] { relogontrackbarChange(); });
    connect(Autologbox, &QCheckBox::toggled, this, [this] { AutologboxClick(); });
    connect(membercheck, &QCheckBox::toggled, this, [this] { membercheckClick(); });
    connect(Minutetimertrackbar, &QSlider::valueChanged, this, [this] { MinutetimertrackbarChange(); });
    connect(autoselldelay, &QSlider::valueChanged, this, [this] { autoselldelayChange(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(okbutton, &QPushButton::clicked, this, [this] { okbuttonClick(); });
    connect(AutoSellButton, &QPushButton::clicked, this, [this] { AutoSellButtonClick(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button10, &QPushButton::clicked, this, [this] { Button10Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(autocustomdelete, &QPushButton::clicked, this, [this] { autocustomdeleteClick(); });
    connect(autocustomclear, &QPushButton::clicked, this, [this] { autocustomclearClick(); });
    // The menu item toggles its own check mark; the timer follows it.
    connect(SuperclickMode1, &QAction::toggled, this, [this](bool on) {
        SuperClickTimer.setEnabled(on);
        // No tick comes any more to let go of the last burst's press.
        if (!on && burstleftdown) {
            platform::input().sendButton(platform::MouseButton::Left, false);
            burstleftdown = false;
        }
    });
    SuperClickTimer.setOnTimer([this] { SuperClickTimerTimer(); });
    // The tab's controls start in step with their boxes.
    AutologboxClick();
    membercheckClick();
}
