// The tool bar's shot of a real screen: a painted window captured, cropped to
// the game view, saved and read back.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <poll.h>

#include <unistd.h>

#include "shots_fixture.h"
#include "x11_test_display.h"

namespace {

constexpr int kLeft = 210;
constexpr int kTop = 170;
constexpr int kBlock = 8;

// The colour of the painted block at game-view offset (x, y).
QRgb blockColour(int x, int y) {
    const int bx = x / kBlock;
    const int by = y / kBlock;
    return qRgb((bx * 37 + by * 11) % 256, (by * 53 + 40) % 256, (bx * 19 + by * 29 + 90) % 256);
}

class ShotsX11Test : public ShotsTestBase {
protected:
    void SetUp() override {
        ShotsTestBase::SetUp();
        platform::install(testx::makeBackend());
        makeForms();
        ASSERT_TRUE(folder.isValid());
        toolbar->dir->setText(folder.path());
        toolbar->replaytime->setValue(0);
        rune->cropimages->setChecked(true);
        gamex = kLeft;
        gamey = kTop;
    }
    void paintGameView() {
        window = std::make_unique<testx::TestWindow>(display, 0, kLeft, kTop, 512, 344);
        window->show();
        for (int y = 0; y < 344; y += kBlock)
            for (int x = 0; x < 512; x += kBlock) {
                const QRgb c = blockColour(x, y);
                window->fill(x, y, kBlock, kBlock, platform::rgb(qRed(c), qGreen(c), qBlue(c)));
            }
        XSync(display.get(), False);
    }
    QImage expected() const {
        QImage image(512, 344, QImage::Format_RGB32);
        for (int y = 0; y < 344; ++y)
            for (int x = 0; x < 512; ++x) image.setPixel(x, y, blockColour(x, y));
        return image;
    }

    testx::TestDisplay display;
    std::unique_ptr<testx::TestWindow> window;
    QTemporaryDir folder;
};

TEST_F(ShotsX11Test, BitmapOfThePaintedGameViewIsExact) {
    paintGameView();
    toolbar->format->setCurrentIndex(4);
    toolbar->ToolButton2Click();
    const QImage saved(folder.path() + "/RuneScape0000.bmp", "bmp");
    ASSERT_EQ(saved.size(), QSize(512, 344));
    EXPECT_TRUE(shots::samePixels(saved, expected()));
    EXPECT_EQ(toolbar->sinv->text(), "Ready!");
}

TEST_F(ShotsX11Test, WholeScreenWithoutCropping) {
    paintGameView();
    rune->cropimages->setChecked(false);
    toolbar->format->setCurrentIndex(4);
    toolbar->ToolButton2Click();
    const QImage saved(folder.path() + "/RuneScape0000.bmp", "bmp");
    EXPECT_EQ(saved.size(), QSize(display.width(), display.height()));
    EXPECT_TRUE(shots::samePixels(saved.copy(kLeft, kTop, 512, 344), expected()));
}

// The painted game view as the window's background, so that the X server
// paints it again wherever something that covered it goes away, as a game
// redraws what a window uncovers.
void keepPainted(testx::TestDisplay& display, const testx::TestWindow& window) {
    Display* d = display.get();
    const Pixmap picture = XCreatePixmap(d, window.id(), 512, 344,
                                         static_cast<unsigned>(DefaultDepth(d, DefaultScreen(d))));
    GC gc = XCreateGC(d, window.id(), 0, nullptr);
    XCopyArea(d, window.id(), picture, gc, 0, 0, 512, 344, 0, 0);
    XFreeGC(d, gc);
    XSetWindowBackgroundPixmap(d, window.id(), picture);
    XFreePixmap(d, picture);
    XSync(d, False);
}

// Handles Qt's events until the condition holds; false after three seconds.
bool settle(const std::function<bool()>& done) {
    for (int i = 0; i < 300; ++i) {
        QCoreApplication::processEvents();
        if (done()) return true;
        usleep(10000);
    }
    return false;
}

// A game window that keeps nothing of its own: where something that covered
// it goes away, the display leaves what was there until the game paints its
// picture again, a frame after it is told (Expose). It lives on a connection
// and a thread of its own, as a game runs beside the program.
class ExposeGame {
public:
    ExposeGame(int left, int top) {
        Display* d = display_.get();
        XSetWindowAttributes attributes{};
        attributes.background_pixmap = None;
        attributes.override_redirect = True;
        attributes.event_mask = ExposureMask;
        window_ = XCreateWindow(d, display_.root(), left, top, 512, 344, 0, CopyFromParent, InputOutput,
                                CopyFromParent, CWBackPixmap | CWOverrideRedirect | CWEventMask, &attributes);
        XMapRaised(d, window_);
        XSync(d, False);
        painter_ = std::thread([this] { run(); });
    }
    ~ExposeGame() {
        stop_ = true;
        painter_.join();
        XDestroyWindow(display_.get(), window_);
        XSync(display_.get(), False);
    }

private:
    // The game's frame: how long after being told it paints.
    static constexpr int kFrame_ms = 30;

    void run() {
        Display* d = display_.get();
        while (!stop_) {
            if (XPending(d) == 0) {
                pollfd fd{ConnectionNumber(d), POLLIN, 0};
                poll(&fd, 1, 10);
                continue;
            }
            XEvent event;
            XNextEvent(d, &event);
            if (event.type != Expose || event.xexpose.count != 0) continue;
            std::this_thread::sleep_for(std::chrono::milliseconds(kFrame_ms));
            paint();
        }
    }
    void paint() {
        Display* d = display_.get();
        GC gc = XCreateGC(d, window_, 0, nullptr);
        for (int y = 0; y < 344; y += kBlock)
            for (int x = 0; x < 512; x += kBlock) {
                const QRgb c = blockColour(x, y);
                XSetForeground(d, gc, (static_cast<unsigned long>(qRed(c)) << 16) |
                                          (static_cast<unsigned long>(qGreen(c)) << 8) | qBlue(c));
                XFillRectangle(d, window_, gc, x, y, kBlock, kBlock);
            }
        XFreeGC(d, gc);
        XFlush(d);
    }

    testx::TestDisplay display_;
    Window window_ = 0;
    std::atomic<bool> stop_{false};
    std::thread painter_;
};

// Over a game that paints only when told, the shot waits for the game to
// paint where the bar was: the picture is the game's, whole.
TEST_F(ShotsX11Test, GameThatPaintsOnlyWhenToldIsWholeWhereTheBarWas) {
    ExposeGame game(kLeft, kTop);
    toolbar->format->setCurrentIndex(4);
    const auto gameShown = [&] {
        platform::Frame seen;
        return platform::screen().capture(kLeft, kTop, 512, 344, seen) && shots::samePixels(frametoimage(seen), expected());
    };
    ASSERT_TRUE(settle(gameShown));
    struct Case {
        bool crop;
        QPoint bar;
    };
    const Case cases[] = {{true, QPoint(kLeft + 150, kTop + 60)}, {false, QPoint(kLeft + 300, kTop + 100)}};
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crop);
        rune->cropimages->setChecked(c.crop);
        toolbar->show();
        toolbar->move(c.bar);
        toolbar->raise();
        // The bar shows over the game before the shot.
        ASSERT_TRUE(settle([&] {
            return platform::windows().ownWindowAt({c.bar.x() + 20, c.bar.y() + 20}) && !gameShown();
        }));
        toolbar->ToolButton2Click();
        const QImage saved(folder.path() + QString("/RuneScape000%1.bmp").arg(number++), "bmp");
        const QImage view = c.crop ? saved : saved.copy(kLeft, kTop, 512, 344);
        ASSERT_EQ(view.size(), QSize(512, 344));
        EXPECT_TRUE(shots::samePixels(view, expected()));
        EXPECT_TRUE(toolbar->isVisible());
        EXPECT_EQ(toolbar->sinv->text(), "Ready!");
    }
    toolbar->hide();
    QCoreApplication::processEvents();
}

TEST_F(ShotsX11Test, ToolBarOverTheGameViewIsNotInTheShot) {
    paintGameView();
    keepPainted(display, *window);
    toolbar->format->setCurrentIndex(4);
    struct Case {
        bool crop;
        QPoint bar;
    };
    // Over the middle of the game view, and astride its top-left corner.
    const Case cases[] = {{true, QPoint(kLeft + 150, kTop + 60)}, {false, QPoint(kLeft - 50, kTop - 40)}};
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crop);
        rune->cropimages->setChecked(c.crop);
        toolbar->show();
        toolbar->move(c.bar);
        toolbar->raise();
        const QRect bar(c.bar, toolbar->size());
        // The bar shows on the screen over the game view before the shot.
        ASSERT_TRUE(settle([&] {
            platform::Frame seen;
            if (!platform::windows().ownWindowAt({bar.center().x(), bar.center().y()})) return false;
            if (!platform::screen().capture(kLeft, kTop, 512, 344, seen)) return false;
            return !shots::samePixels(frametoimage(seen), expected());
        }));
        toolbar->ToolButton2Click();
        const QImage saved(folder.path() + QString("/RuneScape000%1.bmp").arg(number++), "bmp");
        const QImage view = c.crop ? saved : saved.copy(kLeft, kTop, 512, 344);
        ASSERT_EQ(view.size(), QSize(512, 344));
        EXPECT_TRUE(shots::samePixels(view, expected()));
        EXPECT_TRUE(toolbar->isVisible());
        EXPECT_EQ(toolbar->sinv->text(), "Ready!");
        // And it is back on the screen.
        EXPECT_TRUE(settle([&] { return platform::windows().ownWindowAt({bar.center().x(), bar.center().y()}); }));
    }
    toolbar->hide();
}

// A folder typed in the bar and not yet left is where the shot goes, also
// when the bar steps aside and the display takes the focus from its field.
// One that does not exist fails the shot with its name, in a message box;
// nothing goes to the default folder.
TEST_F(ShotsX11Test, MissingFolderTypedAndNotLeftFailsTheShot) {
    paintGameView();
    keepPainted(display, *window);
    toolbar->format->setCurrentIndex(4);
    const QString fallback = programFolder.path() + "/Screenshots";
    const QString missing = folder.path() + "/typo";
    struct Case {
        bool crop;
        QPoint bar;
    };
    // Over the game view, for a shot of the game view and of the whole screen.
    const Case cases[] = {{true, QPoint(kLeft + 150, kTop + 60)}, {false, QPoint(kLeft + 150, kTop + 60)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crop);
        rune->cropimages->setChecked(c.crop);
        toolbar->show();
        toolbar->move(c.bar);
        toolbar->raise();
        toolbar->activateWindow();
        toolbar->dir->setFocus();
        ASSERT_TRUE(settle([&] { return toolbar->isActiveWindow() && toolbar->dir->hasFocus(); }));
        toolbar->dir->setText(missing);

        // The message box the user sees, read and closed.
        QString told;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) return;
            answer.stop();
            told = box->text();
            box->accept();
        });
        answer.start(20);
        toolbar->ToolButton2Click();

        EXPECT_TRUE(told.startsWith("Cannot create file \"" + missing + "/RuneScape0000.bmp\".")) << told.toStdString();
        EXPECT_EQ(shots::everyName(fallback).join(", ").toStdString(), "") << "nothing in the default folder";
        EXPECT_FALSE(QFileInfo::exists(missing));
        EXPECT_EQ(toolbar->sinv->text(), "Busy..");
    }
    toolbar->hide();
}

TEST_F(ShotsX11Test, JpegOfThePaintedGameViewAtEachQuality) {
    paintGameView();
    struct Case {
        int index;
        int quality;
        double maxDifference;
    };
    const Case cases[] = {{0, 100, 6.0}, {1, 90, 7.0}, {2, 70, 8.5}, {3, 40, 11.0}};
    // Colour edges every 8 pixels cost even the best quality a little (the
    // colour is stored at half resolution); each lower quality loses more.
    int number = 0;
    double previous = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quality);
        toolbar->format->setCurrentIndex(c.index);
        toolbar->ToolButton2Click();
        const QString name = folder.path() + QString("/RuneScape%1.jpg").arg(number++, 4, 10, QChar('0'));
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const auto table = shots::firstQuantTable(file.readAll());
        ASSERT_TRUE(table.has_value());
        EXPECT_EQ(*table, shots::expectedQuantTable(c.quality));
        const QImage saved(name, "jpeg");
        ASSERT_EQ(saved.size(), QSize(512, 344));
        const double difference = shots::meanDifference(saved, expected());
        EXPECT_LT(difference, c.maxDifference);
        EXPECT_GT(difference, previous);
        previous = difference;
    }
}

}  // namespace
