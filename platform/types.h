// Plain value types shared by the platform layer and everything above it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A colour reference: red in the low byte, then green, then blue (0x00BBGGRR).
using Colour = std::uint32_t;

// What a failed pixel read answers.
inline constexpr Colour kInvalidColour = 0xFFFFFFFFu;

constexpr Colour rgb(int r, int g, int b) {
    return static_cast<Colour>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int redOf(Colour c) { return static_cast<int>(c & 0xFF); }
constexpr int greenOf(Colour c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int blueOf(Colour c) { return static_cast<int>((c >> 16) & 0xFF); }

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// Left, top, right, bottom in screen pixels. Whether right and bottom are
// inclusive is for each user to say.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    // Halfway across and down, rounded towards the left and top.
    Point centre() const { return {left + width() / 2, top + height() / 2}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Whether a block of at least one pixel lies wholly on a screen of that size
// (reads of it then need no black edges). Safe from overflow for any ints.
constexpr bool wholeOnScreen(int left, int top, int width, int height, int screenWidth, int screenHeight) {
    return width > 0 && height > 0 && left >= 0 && top >= 0 &&
           static_cast<long long>(left) + width <= screenWidth && static_cast<long long>(top) + height <= screenHeight;
}

// How the pixels of a block pack their channels: as colour references
// (0x00BBGGRR), or as the X server's usual 24/32-bit TrueColor pixel
// (0x00RRGGBB), which a search can read in place without converting it.
enum class PixelOrder : std::uint8_t { ColourRef, ServerRgb };

// Exchanges the outer bytes of the low three: one order into the other.
constexpr std::uint32_t swapRedBlue(std::uint32_t p) {
    return ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
}

// A pixel of the given order as a colour reference (a server pixel's top byte
// is padding and is dropped).
constexpr Colour colourOf(std::uint32_t pixel, PixelOrder order) {
    return order == PixelOrder::ColourRef ? pixel : swapRedBlue(pixel);
}

// Captured pixels seen where they lie: rows `stride` pixels apart, in
// `order`. Only valid until the screen that made it reads again.
struct FrameView {
    int left = 0;  // screen position of pixel (0, 0)
    int top = 0;
    int width = 0;
    int height = 0;
    int stride = 0;  // pixels from one row to the next
    PixelOrder order = PixelOrder::ColourRef;
    const std::uint32_t* pixels = nullptr;

    const std::uint32_t* row(int y) const { return pixels + static_cast<std::ptrdiff_t>(y) * stride; }
    // Frame coordinates, converted on access; no bounds check.
    Colour colourAt(int x, int y) const { return colourOf(row(y)[x], order); }
};

// A block of captured pixels, row by row, as colour references.
struct Frame {
    int left = 0;   // screen position of pixel (0, 0)
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<Colour> pixels;

    void reset(int l, int t, int w, int h) {
        left = l;
        top = t;
        width = w < 0 ? 0 : w;
        height = h < 0 ? 0 : h;
        pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    }
    // Pixel at frame coordinates; no bounds check (hot path).
    Colour at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    Colour& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    // Pixel at screen coordinates; black outside the frame.
    Colour atScreen(int sx, int sy) const {
        const int x = sx - left;
        const int y = sy - top;
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        return at(x, y);
    }
    const Colour* row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * width; }
    FrameView view() const { return {left, top, width, height, width, PixelOrder::ColourRef, pixels.data()}; }
};

enum class MouseButton { Left, Right, Middle };

// Keys the program sends or watches. Printable characters are their Unicode
// code points; named keys live above the Unicode range.
using KeyCode = std::uint32_t;
namespace key {
inline constexpr KeyCode kNamedBase = 0x110000;
inline constexpr KeyCode Enter = kNamedBase + 1;
inline constexpr KeyCode Tab = kNamedBase + 2;
inline constexpr KeyCode Escape = kNamedBase + 3;
inline constexpr KeyCode Backspace = kNamedBase + 4;
inline constexpr KeyCode Delete = kNamedBase + 5;
inline constexpr KeyCode Shift = kNamedBase + 6;
inline constexpr KeyCode Control = kNamedBase + 7;
inline constexpr KeyCode Alt = kNamedBase + 8;
inline constexpr KeyCode Left = kNamedBase + 9;
inline constexpr KeyCode Right = kNamedBase + 10;
inline constexpr KeyCode Up = kNamedBase + 11;
inline constexpr KeyCode Down = kNamedBase + 12;
inline constexpr KeyCode Home = kNamedBase + 13;
inline constexpr KeyCode End = kNamedBase + 14;
inline constexpr KeyCode PageUp = kNamedBase + 15;
inline constexpr KeyCode PageDown = kNamedBase + 16;
inline constexpr KeyCode Insert = kNamedBase + 17;
inline constexpr KeyCode F1 = kNamedBase + 0x100;  // F1..F24 follow in order
constexpr KeyCode F(int n) { return F1 + static_cast<KeyCode>(n - 1); }
inline constexpr KeyCode F11 = F1 + 10;
inline constexpr KeyCode F12 = F1 + 11;
}  // namespace key

// Key state answers as one 16-bit word that the stop and pause tests read: bit 15 is "held now",
// bit 0 is "pressed since the previous query of this key".
inline constexpr std::uint16_t kKeyHeld = 0x8000;
inline constexpr std::uint16_t kKeyPressedSince = 0x0001;

using WindowId = std::uint64_t;

struct WindowInfo {
    WindowId id = 0;
    std::string title;
    Rect rect;  // screen rectangle, right and bottom exclusive
};

}  // namespace platform
