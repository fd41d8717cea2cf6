// Screen reading on a real X server: exact pixels, colour byte order, black
// outside the screen, both capture paths.
#include <gtest/gtest.h>

#include <functional>

#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_screen.h"
#include "x11_test_display.h"

namespace {

using platform::Colour;
using platform::Frame;
using platform::rgb;

// Pure primaries make a red and blue swap show up at once, as checked after the captures.
constexpr Colour kRed = rgb(255, 0, 0);
constexpr Colour kGreen = rgb(0, 255, 0);
constexpr Colour kBlue = rgb(0, 0, 255);
constexpr Colour kOdd = rgb(0x12, 0x34, 0x56);  // every byte different: catches any byte mix-up

// A window painted in three bands (red, green, blue, 100 pixels each) with a
// 10 by 10 patch of kOdd at (5, 5).
struct Bands {
    // On screen the window spans x 100 to 399 and y 120 to 209; the bands start at window x 0, 100
    // and 200.
    static constexpr int kLeft = 100, kTop = 120, kWidth = 300, kHeight = 90;
    explicit Bands(testx::TestDisplay& display) : window(display, 0, kLeft, kTop, kWidth, kHeight) {
        window.show();
        window.fill(0, 0, 100, kHeight, kRed);
        window.fill(100, 0, 100, kHeight, kGreen);
        window.fill(200, 0, 100, kHeight, kBlue);
        window.fill(5, 5, 10, 10, kOdd);
    }
    // Expected colour at screen (x, y) inside the window.
    static Colour at(int x, int y) {
        // It is only meaningful inside the window. Example: screen (107, 127) is window (7, 7),
        // inside the patch, so kOdd; screen (250, 130) is window x 150, so green.
        const int wx = x - kLeft, wy = y - kTop;
        if (wx >= 5 && wx < 15 && wy >= 5 && wy < 15) return kOdd;
        return wx < 100 ? kRed : wx < 200 ? kGreen : kBlue;
    }
    testx::TestWindow window;
};

// The two capture paths: shared memory, and plain XGetImage as when the
// extension is missing.
struct ScreenCase {
    const char* name;
    bool sharedMemory;
    // gtest prints the case by its name in failure messages.
    friend void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }
};

class X11ScreenTest : public ::testing::TestWithParam<ScreenCase> {
protected:
    void SetUp() override {
        connection = platform::x11::Connection::open(nullptr);
        // A second connection is opened for the reader that readPixelAlternate uses.
        alternate = platform::x11::Connection::open(nullptr);
        ASSERT_TRUE(connection && alternate);
        screen = std::make_unique<platform::x11::X11Screen>(*connection, alternate.get(), GetParam().sharedMemory);
        // The requested path must really be in use, so a server without shared memory fails here
        // instead of testing plain XGetImage twice.
        ASSERT_EQ(screen->usingSharedMemory(), GetParam().sharedMemory);
    }
    testx::TestDisplay display;
    std::unique_ptr<platform::x11::Connection> connection;
    std::unique_ptr<platform::x11::Connection> alternate;
    std::unique_ptr<platform::x11::X11Screen> screen;
};

// Pixels are compared by screen position, frame.left + x and frame.top + y; only the first five
// mismatches are reported, while the count covers them all.
void expectFrame(const Frame& frame, const std::function<Colour(int, int)>& expected) {
    int wrong = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const int sx = frame.left + x, sy = frame.top + y;
            if (frame.at(x, y) != expected(sx, sy) && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << sx << ", " << sy << ") is " << std::hex << frame.at(x, y) << ", expected "
                              << expected(sx, sy);
        }
    EXPECT_EQ(wrong, 0);
}

TEST_P(X11ScreenTest, CaptureReturnsTheExactPixelsOfAPaintedWindow) {
    Bands bands(display);
    // One frame is reused for every capture, so each capture must resize it correctly.
    Frame frame;
    // Whole window, a smaller piece, then the whole again: the kept segment is
    // reused, shrunk and grown without mixing up rows.
    const platform::Rect rects[] = {
        {Bands::kLeft, Bands::kTop, Bands::kLeft + Bands::kWidth, Bands::kTop + Bands::kHeight},
        {Bands::kLeft + 3, Bands::kTop + 4, Bands::kLeft + 150, Bands::kTop + 20},
        {Bands::kLeft, Bands::kTop, Bands::kLeft + Bands::kWidth, Bands::kTop + Bands::kHeight},
    };
    for (const platform::Rect& r : rects) {
        SCOPED_TRACE(testing::Message() << "rect " << r.left << "," << r.top << " " << r.width() << "x" << r.height());
        // Rects hold left, top, right and bottom; the second one is 147 by 16 pixels.
        ASSERT_TRUE(screen->capture(r.left, r.top, r.width(), r.height(), frame));
        EXPECT_EQ(frame.left, r.left);
        EXPECT_EQ(frame.top, r.top);
        ASSERT_EQ(frame.width, r.width());
        ASSERT_EQ(frame.height, r.height());
        expectFrame(frame, Bands::at);
    }
    // The frame still holds the last, whole-window capture.
    EXPECT_EQ(frame.atScreen(Bands::kLeft + 50, Bands::kTop + 50), kRed) << "red and blue swapped?";
    EXPECT_EQ(frame.atScreen(Bands::kLeft + 250, Bands::kTop + 50), kBlue) << "red and blue swapped?";

    // Single reads agree with the capture, through both readers.
    const platform::Point points[] = {{Bands::kLeft, Bands::kTop},
                                      {Bands::kLeft + 7, Bands::kTop + 7},
                                      {Bands::kLeft + 150, Bands::kTop + 45},
                                      {Bands::kLeft + Bands::kWidth - 1, Bands::kTop + Bands::kHeight - 1}};
    // The points cover both corners of the window, the kOdd patch and the middle of the green
    // band.
    for (const platform::Point& p : points) {
        EXPECT_EQ(screen->readPixel(p.x, p.y), frame.atScreen(p.x, p.y)) << p.x << "," << p.y;
        EXPECT_EQ(screen->readPixelAlternate(p.x, p.y), frame.atScreen(p.x, p.y)) << p.x << "," << p.y;
    }
}

TEST_P(X11ScreenTest, OutsideTheScreenIsBlack) {
    const int w = display.width(), h = display.height();
    ASSERT_EQ(screen->width(), w);
    ASSERT_EQ(screen->height(), h);
    constexpr Colour kTopLeft = rgb(200, 100, 50);
    constexpr Colour kBottomRight = rgb(10, 220, 130);
    testx::TestWindow topLeft(display, 0, 0, 0, 40, 40);
    testx::TestWindow bottomRight(display, 0, w - 40, h - 40, 40, 40);
    topLeft.show();
    bottomRight.show();
    topLeft.fill(0, 0, 40, 40, kTopLeft);
    bottomRight.fill(0, 0, 40, 40, kBottomRight);

    auto onScreen = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h; };
    struct Case {
        const char* name;
        int left, top, width, height;
        Colour inside;
    };
    // Only the part on screen takes the nearby window's colour. Example: over the top-left corner,
    // screen 0..19 comes from the 40 by 40 window, and the ten-pixel margin above and left is 0.
    const Case cases[] = {
        {"over the top-left corner", -10, -10, 30, 30, kTopLeft},
        {"over the bottom-right corner", w - 20, h - 20, 30, 30, kBottomRight},
        {"wholly right of the screen", w + 5, 10, 20, 20, 0},
        {"wholly above the screen", 10, -50, 20, 20, 0},
    };
    Frame frame;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(screen->capture(c.left, c.top, c.width, c.height, frame));
        // The frame keeps the full requested size even when part of it, or all of it, lies off
        // screen.
        ASSERT_EQ(frame.width, c.width);
        ASSERT_EQ(frame.height, c.height);
        expectFrame(frame, [&](int x, int y) { return onScreen(x, y) ? c.inside : 0; });
    }

    // The whole screen with a margin: corners read through, margins black.
    ASSERT_TRUE(screen->capture(-5, -5, w + 10, h + 10, frame));
    EXPECT_EQ(frame.atScreen(0, 0), kTopLeft);
    EXPECT_EQ(frame.atScreen(w - 1, h - 1), kBottomRight);
    EXPECT_EQ(frame.at(0, 0), 0u);
    EXPECT_EQ(frame.at(frame.width - 1, frame.height - 1), 0u);

    // Points one past each edge and one far outside all read as 0 through both readers.
    for (const platform::Point p : {platform::Point{-1, 5}, {5, -1}, {w, 0}, {0, h}, {-100000, 100000}}) {
        EXPECT_EQ(screen->readPixel(p.x, p.y), 0u) << p.x << "," << p.y;
        EXPECT_EQ(screen->readPixelAlternate(p.x, p.y), 0u) << p.x << "," << p.y;
    }
    EXPECT_EQ(screen->readPixel(0, 0), kTopLeft);
    EXPECT_EQ(screen->readPixel(w - 1, h - 1), kBottomRight);
}

// A view hands out the capture's pixels: in place over the segment in the
// server's order where the visual allows, else a converted copy; either way
// each pixel, converted on access, is the capture's.
TEST_P(X11ScreenTest, ViewsShowTheCapturesPixels) {
    Bands bands(display);
    const int w = display.width(), h = display.height();
    Display* d = display.get();
    // Views can be in place only for a 24-bit visual with red in the high byte, and only with
    // shared memory.
    const bool rgb888 = DefaultDepth(d, DefaultScreen(d)) == 24 && DefaultVisual(d, DefaultScreen(d))->red_mask == 0xFF0000;
    EXPECT_EQ(screen->viewsInPlace(), GetParam().sharedMemory && rgb888);
    struct Case {
        const char* name;
        platform::Rect rect;  // right and bottom exclusive
        bool onScreen;
    };
    const Case cases[] = {
        {"the window", {Bands::kLeft, Bands::kTop, Bands::kLeft + Bands::kWidth, Bands::kTop + Bands::kHeight}, true},
        {"an odd piece of it", {Bands::kLeft + 3, Bands::kTop + 4, Bands::kLeft + 154, Bands::kTop + 21}, true},
        {"the window again", {Bands::kLeft, Bands::kTop, Bands::kLeft + Bands::kWidth, Bands::kTop + Bands::kHeight}, true},
        {"over the bottom-right corner", {w - 20, h - 20, w + 10, h + 10}, false},
    };
    Frame frame;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::FrameView view;
        ASSERT_TRUE(screen->view(c.rect.left, c.rect.top, c.rect.width(), c.rect.height(), view));
        // A rect that crosses the screen edge always gets a converted copy, even where in-place
        // views are possible.
        EXPECT_EQ(view.order, screen->viewsInPlace() && c.onScreen ? platform::PixelOrder::ServerRgb
                                                                    : platform::PixelOrder::ColourRef);
        ASSERT_EQ(view.left, c.rect.left);
        ASSERT_EQ(view.top, c.rect.top);
        ASSERT_EQ(view.width, c.rect.width());
        ASSERT_EQ(view.height, c.rect.height());
        // Rows may be padded, so the stride can exceed the width, and pixels must be read through
        // colourAt.
        ASSERT_GE(view.stride, view.width);
        Frame viewed;
        // Copying the view into a Frame lets expectFrame compare it pixel by pixel with a fresh
        // capture of the same rect.
        viewed.reset(view.left, view.top, view.width, view.height);
        for (int y = 0; y < view.height; ++y)
            for (int x = 0; x < view.width; ++x) viewed.at(x, y) = view.colourAt(x, y);
        ASSERT_TRUE(screen->capture(c.rect.left, c.rect.top, c.rect.width(), c.rect.height(), frame));
        expectFrame(viewed, [&](int x, int y) { return frame.atScreen(x, y); });
        if (c.onScreen) expectFrame(viewed, Bands::at);
    }
}

// Every test runs once per capture path, named SharedMemory or GetImage.
INSTANTIATE_TEST_SUITE_P(Paths, X11ScreenTest,
                         ::testing::Values(ScreenCase{"SharedMemory", true}, ScreenCase{"GetImage", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(X11Screen, BitsPerPixelIsThePixmapFormatsOfTheScreenDepth) {
    testx::TestDisplay display;
    Display* d = display.get();
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(d, &count);
    int expected = 0;
    // When several formats share the depth, the last one wins; with no formats at all, expected
    // stays 0.
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == DefaultDepth(d, DefaultScreen(d))) expected = formats[i].bits_per_pixel;
    XFree(formats);
    auto backend = testx::makeBackend();
    EXPECT_EQ(backend->screen().bitsPerPixel(), expected);
    if (DefaultDepth(d, DefaultScreen(d)) == 24) {
        // A 24-bit depth is stored in 32 bits per pixel.
        EXPECT_EQ(backend->screen().bitsPerPixel(), 32);
    }
}

}  // namespace
