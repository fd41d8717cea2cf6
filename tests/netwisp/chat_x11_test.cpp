// AutoSell and the give-away lines on a real X server, pressed as the user
// presses them: the main window keeps the keyboard after the press. Their keys
// go only where the keyboard is when that is another window (here a plain X
// window standing in for the game); none goes into the program's own window,
// where a space would press the focused button again. A hold of a second ends
// AutoSell, and nothing is typed after it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "engine/runeunit.h"
#include "platform/platform.h"
#include "services/wiring.h"

namespace {

// Key presses that reached the program's own windows, counted once each, at
// the window that took them. (Before Xlib, whose macros take Qt's names.)
class OwnWindowKeys : public QObject {
public:
    int presses = 0;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && object->isWindowType()) ++presses;
        return false;
    }
};

// "Say thanks", named before Xlib takes its name.
QPushButton* saythanks(TRune& rune) { return rune.Button2; }

}  // namespace

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "x11_test_display.h"

namespace {

class ChatX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        resetEngineState();
        links = EngineLinks{};
        platform::install(testx::makeBackend());
        wiring::linkforms();
        rune = std::make_unique<TRune>();
        rune->move(600, 100);
        rune->show();
        game = std::make_unique<testx::TestWindow>(display, 0, 20, 20, 400, 300);
        game->selectInput(ExposureMask | StructureNotifyMask | KeyPressMask);
        game->show();
        rune->Edit1->setPlainText("Coal for sale");
        rune->ColourTree->topLevelItem(0)->setSelected(true);  // Green: "@gre@"
        rune->autoselldelay->setValue(2);
        qApp->installEventFilter(&ownkeys);
        settle(300);
    }
    void TearDown() override {
        qApp->removeEventFilter(&ownkeys);
        XSetInputFocus(display.get(), PointerRoot, RevertToPointerRoot, CurrentTime);
        XSync(display.get(), False);
        game.reset();
        rune.reset();
        links = EngineLinks{};
        platform::install(nullptr);
    }

    // Handles messages for ms, taking in what the game window was typed.
    void settle(int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            takeTyped();
        }
    }
    // The game window's key presses, as the text they type ("\n" for Enter).
    void takeTyped() {
        XEvent event;
        while (XCheckWindowEvent(display.get(), game->id(), KeyPressMask, &event)) {
            char text[8] = {};
            KeySym sym = NoSymbol;
            const int n = XLookupString(&event.xkey, text, sizeof text, &sym, nullptr);
            if (sym == XK_Return) typed += '\n';
            else typed.append(text, static_cast<std::size_t>(n));
        }
    }
    // The press leaves the main window with the keyboard and the button with the focus.
    void pressLeavesTheKeyboardOn(QPushButton* button) {
        QWidget* page = button;
        while (page != nullptr && rune->PageControl1->indexOf(page) < 0) page = page->parentWidget();
        ASSERT_NE(page, nullptr);
        rune->PageControl1->setCurrentWidget(page);
        settle(200);
        XSetInputFocus(display.get(), static_cast<Window>(rune->winId()), RevertToPointerRoot, CurrentTime);
        XSync(display.get(), False);
        rune->activateWindow();
        button->setFocus();
        settle(300);
        ASSERT_TRUE(platform::windows().ownWindowFocused());
        ASSERT_EQ(QApplication::focusWidget(), button);
    }
    void keyboardToTheGame() {
        XSetInputFocus(display.get(), game->id(), RevertToPointerRoot, CurrentTime);
        XSync(display.get(), False);
    }
    // The user's own space bar, from the user's own connection.
    void userTapsSpace() {
        const KeyCode space = XKeysymToKeycode(display.get(), XK_space);
        XTestFakeKeyEvent(display.get(), space, True, CurrentTime);
        XTestFakeKeyEvent(display.get(), space, False, CurrentTime);
        XFlush(display.get());
    }
    void userSecondary(bool down) {
        XTestFakeButtonEvent(display.get(), 3, down ? True : False, CurrentTime);
        XFlush(display.get());
    }
    // A runaway chat ends with the application's end, so that the case can tell.
    void endsAtTheLatestAfter(int ms) {
        QTimer::singleShot(ms, [this] {
            endedbyforce = true;
            platform::clock().setApplicationEnding(true);
        });
    }
    void tellFigures(const char* what, int holds) const {
        std::printf("[figures] %s: %d key presses into the program's own window (the user's space included), "
                    "%zu characters into the game window, %d holds%s\n",
                    what, ownkeys.presses, typed.size(), holds, endedbyforce ? ", still running at the end" : "");
    }

    testx::TestDisplay display;
    std::unique_ptr<TRune> rune;
    std::unique_ptr<testx::TestWindow> game;
    OwnWindowKeys ownkeys;
    std::string typed;
    bool endedbyforce = false;
};

TEST_F(ChatX11Test, AutoSellTypesOnlyIntoTheGameStartsOnceAndEndsOnAHoldOfASecond) {
    pressLeavesTheKeyboardOn(rune->AutoSellButton);
    XTestFakeMotionEvent(display.get(), -1, 200, 200, CurrentTime);  // over the game window
    XFlush(display.get());

    bool returned = false;
    int holds = 0;
    std::string waiting;
    std::string typedwhilewaiting;
    // 2 s in, the user presses space: the focused button takes it.
    QTimer::singleShot(2000, [this] { userTapsSpace(); });
    QTimer::singleShot(7000, [&] {
        takeTyped();
        waiting = rune->instruct2->text().toStdString();
        typedwhilewaiting = typed;
    });
    QTimer::singleShot(8000, [this] { keyboardToTheGame(); });
    // From 12 s on the user holds the secondary button for a second, and
    // again 2 s after letting go while AutoSell still runs, six times at most.
    std::function<void()> hold = [&] {
        if (returned || holds == 6) return;
        ++holds;
        userSecondary(true);
        QTimer::singleShot(1000, [&] {
            userSecondary(false);
            QTimer::singleShot(2000, hold);
        });
    };
    QTimer::singleShot(12000, hold);
    endsAtTheLatestAfter(40000);

    rune->AutoSellButton->click();
    returned = true;
    settle(100);
    const std::string typedbefore = typed;
    const std::string status = rune->instruct2->text().toStdString();
    settle(4000);  // longer than a round
    tellFigures("AutoSell", holds);

    EXPECT_FALSE(endedbyforce);
    EXPECT_EQ(ownkeys.presses, 1) << "only the user's space reaches the program's window";
    EXPECT_EQ(waiting, "Click into the game to go on typing (hold down the right mouse button to stop)");
    EXPECT_EQ(typedwhilewaiting, "");
    // Whole lines, one per round, and nothing after the hold.
    ASSERT_FALSE(typedbefore.empty());
    const std::string line = "@gre@Coal for sale\n";
    EXPECT_EQ(typedbefore.size() % line.size(), 0u) << typedbefore;
    std::string rounds;
    while (rounds.size() < typedbefore.size()) rounds += line;
    EXPECT_EQ(typedbefore, rounds);
    EXPECT_EQ(typed, typedbefore);
    EXPECT_EQ(holds, 1);
    EXPECT_EQ(status, "Stopped autoselling");
    platform::clock().setApplicationEnding(false);
}

TEST_F(ChatX11Test, AGiveAwayLineGoesOnlyIntoTheGameAndOnce) {
    // What the message boxes said; each is closed as the user would.
    std::vector<std::string> messages;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            messages.push_back(box->text().toStdString());
            box->accept();
        }
    });
    closer.start(100);
    endsAtTheLatestAfter(20000);

    // "Advert" with the main window left in front, and a space pressed meanwhile.
    pressLeavesTheKeyboardOn(rune->Button10);
    QTimer::singleShot(1000, [this] { userTapsSpace(); });
    rune->Button10->click();
    settle(3000);  // more than a give-away line's wait
    tellFigures("Advert", 0);
    EXPECT_FALSE(endedbyforce);
    EXPECT_EQ(ownkeys.presses, 1) << "only the user's space reaches the program's window";
    EXPECT_EQ(typed, "");
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "Nothing was typed: Grindolet's own window had the keyboard. Press the button again "
                            "and click into the game's chat within 2 seconds."}));

    // "Say thanks", and the user clicks into the game in time.
    ownkeys.presses = 0;
    pressLeavesTheKeyboardOn(saythanks(*rune));
    QTimer::singleShot(1000, [this] { keyboardToTheGame(); });
    saythanks(*rune)->click();
    settle(3000);
    tellFigures("Say thanks", 0);
    EXPECT_FALSE(endedbyforce);
    EXPECT_EQ(ownkeys.presses, 0);
    EXPECT_EQ(typed, "@gre@You've been given a Almsfair donation! Please sign our website's guestbook at " +
                         giveawaysite + "!\n");
    EXPECT_EQ(messages.size(), 1u);
    platform::clock().setApplicationEnding(false);
}

}  // namespace
