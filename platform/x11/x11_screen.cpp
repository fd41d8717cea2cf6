#include "platform/x11/x11_screen.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace platform::x11 {

namespace {
constexpr int kNativeByteOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
}

X11Screen::X11Screen(Connection& main, Connection* alternate, bool allowSharedMemory)
    : main_(main), alternate_(alternate), display_(main.display()) {
    const int screen = main_.screenNumber();
    visual_ = DefaultVisual(display_, screen);
    depth_ = DefaultDepth(display_, screen);
    width_ = DisplayWidth(display_, screen);
    height_ = DisplayHeight(display_, screen);
    format_ = formatOf(visual_);

    bitsPerPixel_ = depth_;
    int count = 0;
    if (XPixmapFormatValues* formats = XListPixmapFormats(display_, &count)) {
        for (int i = 0; i < count; ++i)
            if (formats[i].depth == depth_) bitsPerPixel_ = formats[i].bits_per_pixel;
        XFree(formats);
    }

    // The root's size changes with the screen mode: keep it current.
    XSelectInput(display_, main_.root(), StructureNotifyMask);
    main_.addEventListener([this](XEvent& event) {
        if (event.type == ConfigureNotify && event.xconfigure.window == main_.root()) {
            width_ = event.xconfigure.width;
            height_ = event.xconfigure.height;
        }
    });

    shmUsable_ = allowSharedMemory && XShmQueryExtension(display_);
    inPlaceOrder_ = format_.isRgb888 && bitsPerPixel_ == 32 && ImageByteOrder(display_) == kNativeByteOrder;
}

X11Screen::~X11Screen() {
    releaseSharedImage();
    releaseSegment();
}

X11Screen::PixelFormat X11Screen::formatOf(const Visual* visual) {
    PixelFormat f;
    if (visual == nullptr || (visual->c_class != TrueColor && visual->c_class != DirectColor)) return f;
    const unsigned long masks[3] = {visual->red_mask, visual->green_mask, visual->blue_mask};
    for (int c = 0; c < 3; ++c) {
        if (masks[c] == 0) return f;
        f.mask[c] = masks[c];
        f.shift[c] = std::countr_zero(masks[c]);
        f.max[c] = masks[c] >> f.shift[c];
    }
    f.supported = true;
    f.isRgb888 = masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF;
    return f;
}

Colour X11Screen::toColour(unsigned long pixel) const {
    int channel[3] = {0, 0, 0};
    for (int c = 0; c < 3; ++c) {
        const unsigned long value = (pixel & format_.mask[c]) >> format_.shift[c];
        channel[c] = format_.max[c] == 255 ? static_cast<int>(value)
                                           : static_cast<int>((value * 255 + format_.max[c] / 2) / format_.max[c]);
    }
    return rgb(channel[0], channel[1], channel[2]);
}

namespace {

// Rows of pixels, eight at a time. Written out as vectors because this loop
// is most of a capture's own cost and the compiler leaves it scalar at -O2;
// on x86-64 an AVX2 version is chosen at load time where the processor has it.
using Pixels8 = std::uint32_t __attribute__((vector_size(32)));

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target_clones("avx2", "default")))
#endif
void swapRedBlueRow(const char* src, Colour* dst, int count) {
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        Pixels8 p;
        std::memcpy(&p, src + static_cast<std::ptrdiff_t>(x) * 4, sizeof p);
        p = ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
        std::memcpy(dst + x, &p, sizeof p);
    }
    for (; x < count; ++x) {
        std::uint32_t p = 0;
        std::memcpy(&p, src + static_cast<std::ptrdiff_t>(x) * 4, sizeof p);
        dst[x] = swapRedBlue(p);
    }
}

}  // namespace

void X11Screen::convert(XImage* image, int cw, int ch, Frame& out, int dx, int dy) const {
    if (format_.isRgb888 && image->bits_per_pixel == 32 && image->byte_order == kNativeByteOrder) {
        for (int y = 0; y < ch; ++y)
            swapRedBlueRow(image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line, &out.at(dx, dy + y), cw);
        return;
    }
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) out.at(dx + x, dy + y) = toColour(XGetPixel(image, x, y));
}

// ---- single pixels ----

Colour X11Screen::readPixel(int x, int y) { return readOne(main_, x, y); }

Colour X11Screen::readPixelAlternate(int x, int y) {
    // Nothing is selected there, but mapping changes reach every connection.
    if (alternate_ != nullptr) alternate_->drainEvents();
    return readOne(alternate_ != nullptr && alternate_->alive() ? *alternate_ : main_, x, y);
}

Colour X11Screen::readOne(Connection& connection, int x, int y) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    if (!connection.alive() || !format_.supported) return kInvalidColour;
    ErrorTrap trap(connection.display());
    XImage* image = XGetImage(connection.display(), connection.root(), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        // The screen may have shrunk under the point: outside is black.
        if (refreshSize() && (x >= width_ || y >= height_)) return 0;
        return kInvalidColour;
    }
    const Colour colour = toColour(XGetPixel(image, 0, 0));
    XDestroyImage(image);
    return colour;
}

// ---- rectangles ----

int X11Screen::width() {
    main_.drainEvents();
    return width_;
}

int X11Screen::height() {
    main_.drainEvents();
    return height_;
}

bool X11Screen::capture(int left, int top, int width, int height, Frame& out) {
    main_.drainEvents();
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int x0 = std::max(left, 0);
        const int y0 = std::max(top, 0);
        const int x1 = static_cast<int>(std::min<long long>(static_cast<long long>(left) + std::max(width, 0), width_));
        const int y1 = static_cast<int>(std::min<long long>(static_cast<long long>(top) + std::max(height, 0), height_));
        if (x0 >= x1 || y0 >= y1) {
            out.reset(left, top, width, height);  // nothing of it on the screen: all black
            return true;
        }
        if (x0 == left && y0 == top && x1 - x0 == width && y1 - y0 == height) {
            // Every pixel gets written: skip clearing.
            out.left = left;
            out.top = top;
            out.width = width;
            out.height = height;
            out.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        } else {
            out.reset(left, top, width, height);
        }
        if (grab(x0, y0, x1 - x0, y1 - y0, out, x0 - left, y0 - top)) return true;
        // A capture fails when the screen changed size under it: try once more.
        if (!refreshSize()) break;
    }
    out.reset(left, top, width, height);
    return false;
}

bool X11Screen::view(int left, int top, int width, int height, FrameView& out) {
    main_.drainEvents();
    if (viewsInPlace() && wholeOnScreen(left, top, width, height, width_, height_) && main_.alive() &&
        getShared(left, top, width, height)) {
        out = {left, top, width, height, sharedImage_->bytes_per_line / 4, PixelOrder::ServerRgb,
               reinterpret_cast<const std::uint32_t*>(sharedImage_->data)};
        return true;
    }
    // Another layout, a rectangle reaching off the screen, or a failed
    // request: the capture's own fallbacks and conversion.
    return Screen::view(left, top, width, height, out);
}

bool X11Screen::grab(int x, int y, int cw, int ch, Frame& out, int dx, int dy) {
    if (!main_.alive() || !format_.supported) return false;
    if (shmUsable_) {
        if (grabShared(x, y, cw, ch, out, dx, dy)) return true;
        if (!main_.alive()) return false;
        if (grabPlain(x, y, cw, ch, out, dx, dy)) {
            // The plain path read what shared memory could not: stop using it.
            releaseSharedImage();
            releaseSegment();
            shmUsable_ = false;
            return true;
        }
        return false;
    }
    return grabPlain(x, y, cw, ch, out, dx, dy);
}

bool X11Screen::grabShared(int x, int y, int cw, int ch, Frame& out, int dx, int dy) {
    if (!getShared(x, y, cw, ch)) return false;
    convert(sharedImage_, cw, ch, out, dx, dy);
    return true;
}

bool X11Screen::getShared(int x, int y, int cw, int ch) {
    if (!fitSharedImage(cw, ch)) return false;
    ErrorTrap trap(display_);
    return XShmGetImage(display_, main_.root(), sharedImage_, x, y, AllPlanes) && !trap.failedSoFar();
}

bool X11Screen::grabPlain(int x, int y, int cw, int ch, Frame& out, int dx, int dy) {
    ErrorTrap trap(display_);
    XImage* image = XGetImage(display_, main_.root(), x, y, static_cast<unsigned>(cw), static_cast<unsigned>(ch), AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    convert(image, cw, ch, out, dx, dy);
    XDestroyImage(image);
    return true;
}

// ---- the shared segment ----

bool X11Screen::fitSharedImage(int cw, int ch) {
    if (sharedImage_ != nullptr && sharedImage_->width == cw && sharedImage_->height == ch) return true;
    releaseSharedImage();
    // The image is only a header over the segment; the segment is kept and
    // grows when a larger capture needs it.
    XImage* image = XShmCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, nullptr, &segment_,
                                    static_cast<unsigned>(cw), static_cast<unsigned>(ch));
    if (image == nullptr) return false;
    const std::size_t needed = static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(ch);
    if (needed > segmentBytes_) {
        releaseSegment();
        if (!createSegment(needed)) {
            XDestroyImage(image);
            shmUsable_ = false;  // cannot attach shared memory at all (e.g. a remote display)
            return false;
        }
    }
    image->data = segment_.shmaddr;
    sharedImage_ = image;
    return true;
}

bool X11Screen::createSegment(std::size_t bytes) {
    segment_ = XShmSegmentInfo{};
    segment_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (segment_.shmid < 0) return false;
    void* address = shmat(segment_.shmid, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(segment_.shmid, IPC_RMID, nullptr);
        return false;
    }
    segment_.shmaddr = static_cast<char*>(address);
    segment_.readOnly = False;
    ErrorTrap trap(display_);
    const bool attached = XShmAttach(display_, &segment_) && !trap.failed();
    // Marked for removal at once: it goes away when both sides have detached,
    // even if this process ends abruptly.
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    if (!attached) {
        shmdt(segment_.shmaddr);
        segment_ = XShmSegmentInfo{};
        return false;
    }
    segmentBytes_ = bytes;
    return true;
}

void X11Screen::releaseSegment() {
    if (segmentBytes_ == 0) return;
    if (main_.alive()) {
        ErrorTrap trap(display_);
        XShmDetach(display_, &segment_);
        trap.failed();  // the server must let go before the memory does
    }
    shmdt(segment_.shmaddr);
    segment_ = XShmSegmentInfo{};
    segmentBytes_ = 0;
}

void X11Screen::releaseSharedImage() {
    if (sharedImage_ == nullptr) return;
    sharedImage_->data = nullptr;  // the segment is not the image's to free
    XDestroyImage(sharedImage_);
    sharedImage_ = nullptr;
}

bool X11Screen::refreshSize() {
    if (!main_.alive()) return false;
    Window root = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    ErrorTrap trap(display_);
    if (!XGetGeometry(display_, main_.root(), &root, &x, &y, &w, &h, &border, &depth)) return false;
    const bool changed = static_cast<int>(w) != width_ || static_cast<int>(h) != height_;
    width_ = static_cast<int>(w);
    height_ = static_cast<int>(h);
    return changed;
}

}  // namespace platform::x11
