// Screen reading and the searches on a 16-bit (5-6-5) X screen, whose pixels
// the searches cannot read in place: an Xvfb of this test's own. Captures,
// views and single reads must agree pixel for pixel, and the searches must
// find exactly what a pixel-by-pixel reference finds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <iterator>
#include <memory>
#include <random>
#include <string>

#include "engine/runeunit.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_platform.h"
#include "platform/x11/x11_screen.h"
#include "screen/reference.h"
#include "screen/searchcolour.h"
#include "screen/searchimage.h"
#include "support/xvfbserver.h"
#include "x11_test_display.h"


namespace {

using platform::Colour;
using platform::Rect;
using platform::rgb;

class Depth16 : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new testsupport::XvfbServer("640x480x16");
        // The test's own windows open $DISPLAY.
        if (!server->name().empty()) setenv("DISPLAY", server->name().c_str(), 1);
    }
    static void TearDownTestSuite() {
        platform::install(nullptr);
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        ASSERT_FALSE(server->name().empty()) << "Xvfb with a 16-bit screen did not start";
        display = std::make_unique<testx::TestDisplay>();
        Display* d = display->get();
        ASSERT_EQ(DefaultDepth(d, DefaultScreen(d)), 16);
    }
    void TearDown() override { resetEngineState(); }

    static testsupport::XvfbServer* server;
    std::unique_ptr<testx::TestDisplay> display;
};
testsupport::XvfbServer* Depth16::server = nullptr;

// Each channel within 8 of the painted one: what 5 and 6 bits can keep.
void expectNear(Colour read, Colour painted) {
    EXPECT_NEAR(platform::redOf(read), platform::redOf(painted), 8) << std::hex << read << " for " << painted;
    EXPECT_NEAR(platform::greenOf(read), platform::greenOf(painted), 8) << std::hex << read << " for " << painted;
    EXPECT_NEAR(platform::blueOf(read), platform::blueOf(painted), 8) << std::hex << read << " for " << painted;
}

TEST_F(Depth16, SingleReadsCapturesAndViewsAgree) {
    auto connection = platform::x11::Connection::open(nullptr);
    auto alternate = platform::x11::Connection::open(nullptr);
    ASSERT_TRUE(connection && alternate);
    constexpr Colour kOdd = rgb(0x12, 0x34, 0x56);  // every channel different: catches any mix-up
    constexpr Colour kWarm = rgb(250, 130, 7);
    testx::TestWindow window(*display, 0, 50, 60, 120, 40);
    window.show();
    window.fill(0, 0, 60, 40, kOdd);
    window.fill(60, 0, 60, 40, kWarm);

    for (const bool shared : {true, false}) {
        SCOPED_TRACE(shared ? "shared memory" : "XGetImage");
        platform::x11::X11Screen screen(*connection, alternate.get(), shared);
        EXPECT_EQ(screen.bitsPerPixel(), 16);
        EXPECT_FALSE(screen.viewsInPlace());
        expectNear(screen.readPixel(60, 70), kOdd);
        expectNear(screen.readPixel(160, 70), kWarm);

        // The window with a margin of root background around it.
        const Rect r{45, 55, 175, 105};
        platform::Frame frame;
        ASSERT_TRUE(screen.capture(r.left, r.top, r.width(), r.height(), frame));
        platform::FrameView view;
        ASSERT_TRUE(screen.view(r.left, r.top, r.width(), r.height(), view));
        EXPECT_EQ(view.order, platform::PixelOrder::ColourRef);
        ASSERT_EQ(view.width, r.width());
        ASSERT_EQ(view.height, r.height());
        int wrong = 0;
        for (int y = 0; y < r.height(); ++y)
            for (int x = 0; x < r.width(); ++x) {
                const Colour single = screen.readPixel(r.left + x, r.top + y);
                const bool same = frame.at(x, y) == single && view.colourAt(x, y) == single &&
                                  screen.readPixelAlternate(r.left + x, r.top + y) == single;
                if (!same && ++wrong <= 5)
                    ADD_FAILURE() << "pixel (" << r.left + x << ", " << r.top + y << "): read " << std::hex << single
                                  << ", captured " << frame.at(x, y) << ", viewed " << view.colourAt(x, y);
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(Depth16, SearchesFindWhatPixelReadsFind) {
    platform::install(platform::makeX11Platform(server->name().c_str()));
    // A patchwork of a few colours, some within 8 of each other once kept in
    // 5 and 6 bits, so that tolerance decides.
    const Colour palette[] = {rgb(40, 90, 30), rgb(44, 94, 34), rgb(200, 60, 60), rgb(60, 60, 200),
                              rgb(255, 255, 0), rgb(0, 0, 0),    rgb(120, 121, 122)};
    constexpr int kLeft = 200, kTop = 150, kW = 64, kH = 40, kCell = 4;
    testx::TestWindow window(*display, 0, kLeft, kTop, kW, kH);
    window.show();
    std::mt19937 rng(16);
    for (int y = 0; y < kH; y += kCell)
        for (int x = 0; x < kW; x += kCell) window.fill(x, y, kCell, kCell, palette[rng() % std::size(palette)]);
    // A small picture in a colour of its own, to find.
    window.fill(37, 21, 5, 3, rgb(250, 20, 160));

    const Rect area{kLeft, kTop, kLeft + kW - 1, kTop + kH - 1};  // both ends inclusive
    int hits = 0;
    for (const Colour target : {palette[0], palette[2], palette[4], palette[6], rgb(250, 20, 160), rgb(9, 200, 9)})
        for (int order = 0; order < 8; ++order) {
            const bool ttb = order & 1, ltr = order & 2, cm = order & 4;
            const int tolerance = order % 3 == 0 ? 0 : 8;
            platform::Point fast{-1, -1}, plain{-1, -1};
            const bool f = findcolour(target, fast, area, ttb, ltr, cm, tolerance, {});
            const bool r = reference::findcolour(target, plain, area, ttb, ltr, cm, tolerance, {});
            ASSERT_EQ(f, r) << std::hex << target << std::dec << " tolerance " << tolerance << " order " << order;
            ASSERT_EQ(fast, plain) << std::hex << target << std::dec << " tolerance " << tolerance << " order " << order;
            hits += f;
        }
    EXPECT_GT(hits, 0);

    // Templates: as the screen shows them, and as painted (off by the lost bits).
    const Rect bitmapArea{kLeft, kTop, kLeft + kW, kTop + kH};
    Picture asShown;
    asShown.reset(0, 0, 9, 7);
    for (int y = 0; y < asShown.height; ++y)
        for (int x = 0; x < asShown.width; ++x) asShown.at(x, y) = platform::screen().readPixel(kLeft + 35 + x, kTop + 19 + y);
    const Picture asPainted = [] {
        Picture p;
        p.reset(0, 0, 5, 3);
        for (auto& c : p.pixels) c = rgb(250, 20, 160);
        return p;
    }();
    for (const Picture* templ : {static_cast<const Picture*>(&asShown), &asPainted}) {
        Rect fast{}, plain{};
        EXPECT_TRUE(findbitmap(templ, fast, bitmapArea));
        EXPECT_TRUE(reference::findbitmap(templ, plain, bitmapArea));
        EXPECT_EQ(fast, plain);
    }
    Rect found{};
    ASSERT_TRUE(findbitmap(asPainted, found, bitmapArea));
    EXPECT_EQ(found, (Rect{kLeft + 37, kTop + 21, kLeft + 42, kTop + 24}));
}

}  // namespace
