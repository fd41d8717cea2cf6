// ReLogon: notices the game's log-on screen and logs the player back on with
// the name and password of the ReLogon tab, then closes the game's dialogs.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

#include "engine/appletlocator.h"
#include "engine/runeunit.h"
#include "platform/platform.h"

namespace {

bool allsides(const platform::Rect& r) { return r.left != 0 && r.top != 0 && r.right != 0 && r.bottom != 0; }

// Switches the loop timer back on however the check ends.
class TimerBackOn {
public:
    explicit TimerBackOn(platform::EngineTimer& timer) : timer_(timer) { timer_.setEnabled(false); }
    ~TimerBackOn() {
        relogonref = 0;  // the next check starts a new interval
        timer_.setEnabled(true);
    }
    TimerBackOn(const TimerBackOn&) = delete;
    TimerBackOn& operator=(const TimerBackOn&) = delete;

private:
    platform::EngineTimer& timer_;
};

}  // namespace

bool TRune::closelogondialogs(void (*find)(platform::Rect&), bool pressenter) {
    platform::Clock& clock = platform::clock();
    platform::Rect found{};
    do {
        // Wait for a close box: Enter may be what the game waits for.
        do {
            // A hold let go of before this loop was still the stop.
            if (taskstop.look() || taskstop.stopped()) return false;
            if (pressenter) SendKeys("~");
            movemouse(gamex, gamey);
            clock.idle(1);  // the game's time goes on; nothing here waits on the clock
            find(found);
        } while (!allsides(found));
        const platform::Point centre = found.centre();
        mouseclick(centre.x, centre.y);
        if (pressenter) {
            movemouse(gamex, gamey);
            BSleep(0, 1);
        } else {
            BSleep(0, 1);
            movemouse(gamex, gamey);
        }
        find(found);
    } while (found.left != 0);
    return true;
}

bool TRune::autologonscript() {
    if (standins.autologonscript) return standins.autologonscript();  // a stand-in (tests)
    TimerBackOn timer(Timer1);

    setInstruct("Detecting if you're logged off..");
    platform::Rect welcome{};
    findwelcome(welcome);
    if (!allsides(welcome)) {
        setInstruct(firstkind() == "TRAIN" ? "Finding a monster.." : stoptext);
        return false;
    }

    logadd("Logging you back on");
    setInstruct("Logging you back on..");
    fighting = false;
    const bool pay = payserver->isChecked();
    mouseclick(gamex + (pay ? 260 : 355), gamey + (pay ? 290 : 280));
    BSleep(0, 2);
    // Typed as they stand: a "~" or brace in them is a character, not a key.
    typeliteral(Usernamebox->text().toStdString(), true);
    SendKeys("~");
    BSleep(0, 2);
    typeliteral(Passwordbox->text().toStdString(), true);
    SendKeys("~");
    BSleep(0, 1);

    if (!closelogondialogs(findclosebox, true)) return true;
    if (membercheck->isChecked() && freeserver->isChecked() && !closelogondialogs(findclosebox2, false)) return true;

    logadd("Logged back on successfully");
    setInstruct(stoptext);
    return true;
}

void TRune::relogontrackbarChange() {
    const int p = relogontrackbar->value();
    const int m = p / 60;
    const int s = p % 60;
    QString text = "Check if logged off every ";
    if (m == 0) text += QString("%1 secs").arg(s);
    else if (s == 0) text += QString("%1 mins").arg(m);
    else text += QString("%1 mins, %2 secs").arg(m).arg(s);
    relogontimecaption->setText(text);
    relogonsecs = s;
    relogonmins = m;
}

void TRune::AutologboxClick() {
    const bool on = Autologbox->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(Usernamebox), static_cast<QWidget*>(Passwordbox),
                       static_cast<QWidget*>(Label2), static_cast<QWidget*>(Label3),
                       static_cast<QWidget*>(relogontrackbar), static_cast<QWidget*>(relogontimecaption)})
        w->setEnabled(on);
}

void TRune::membercheckClick() {
    if (membercheck->isChecked()) {
        payserver->setEnabled(true);
    } else {
        freeserver->setChecked(true);
        payserver->setEnabled(false);
    }
}
