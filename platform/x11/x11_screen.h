// Screen reading on X11: MIT-SHM capture into a kept shared segment, with
// plain XGetImage when shared memory is missing or fails.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstddef>

#include "platform/platform.h"
#include "platform/x11/x11_connection.h"

namespace platform::x11 {

class X11Screen final : public Screen {
public:
    // The alternate reader reads through a connection of its own when one is
    // given (held for as long as this screen lives), else through the main one.
    // allowSharedMemory false forces the XGetImage path.
    X11Screen(Connection& main, Connection* alternate, bool allowSharedMemory = true);
    ~X11Screen() override;
    X11Screen(const X11Screen&) = delete;
    X11Screen& operator=(const X11Screen&) = delete;

    Colour readPixel(int x, int y) override;
    Colour readPixelAlternate(int x, int y) override;
    bool capture(int left, int top, int width, int height, Frame& out) override;
    // In place over the shared segment, in the server's 0x00RRGGBB order,
    // when the visual packs pixels that way; else through a converted copy.
    bool view(int left, int top, int width, int height, FrameView& out) override;
    int width() override;
    int height() override;
    // Bits per pixel of the screen's pixmap format (32 for the usual 24-bit
    // depth), as programs that asked for the screen's colour depth expect.
    int bitsPerPixel() override { return bitsPerPixel_; }

    bool usingSharedMemory() const { return shmUsable_; }
    // Whether views can hand out the segment's pixels as they are.
    bool viewsInPlace() const { return shmUsable_ && inPlaceOrder_; }

private:
    // How the visual packs red, green and blue into a pixel value.
    struct PixelFormat {
        unsigned long mask[3] = {0, 0, 0};  // red, green, blue
        int shift[3] = {0, 0, 0};
        unsigned long max[3] = {0, 0, 0};
        bool supported = false;
        bool isRgb888 = false;  // 0x00RRGGBB
    };
    static PixelFormat formatOf(const Visual* visual);
    Colour toColour(unsigned long pixel) const;
    // Converts a cw by ch image into out at frame position (dx, dy).
    void convert(XImage* image, int cw, int ch, Frame& out, int dx, int dy) const;

    Colour readOne(Connection& connection, int x, int y);
    bool grab(int x, int y, int cw, int ch, Frame& out, int dx, int dy);
    bool grabShared(int x, int y, int cw, int ch, Frame& out, int dx, int dy);
    // The rectangle into the kept segment, unconverted.
    bool getShared(int x, int y, int cw, int ch);
    bool grabPlain(int x, int y, int cw, int ch, Frame& out, int dx, int dy);
    bool fitSharedImage(int cw, int ch);
    bool createSegment(std::size_t bytes);
    void releaseSegment();
    void releaseSharedImage();
    // Asks the server for the root's size; true when it changed.
    bool refreshSize();

    Connection& main_;
    Connection* alternate_ = nullptr;
    Display* display_ = nullptr;
    Visual* visual_ = nullptr;
    int depth_ = 0;
    int width_ = 0;
    int height_ = 0;
    int bitsPerPixel_ = 0;
    PixelFormat format_;
    bool inPlaceOrder_ = false;  // 32-bit 0x00RRGGBB pixels in this processor's byte order

    bool shmUsable_ = false;
    XShmSegmentInfo segment_{};
    std::size_t segmentBytes_ = 0;  // 0: no segment attached
    XImage* sharedImage_ = nullptr;
};

}  // namespace platform::x11
