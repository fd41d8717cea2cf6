/*
 * Searches the X11 window tree for top-level windows by title, lists a window's mapped descendants
 * with their positions on the root, and decides whether the window under a point, or the one
 * holding the keyboard focus, belongs to this process. All queries go through the connection's
 * display and first check that the connection is alive. childrenTopmostFirst is the walk every
 * search builds on. hasWmState and clientInside look past a window manager's frame to the client
 * it holds. titleOf reads the title, and ownedHere matches _NET_WM_PID and WM_CLIENT_MACHINE
 * against this process and host.
 */
#include "platform/x11/x11_windows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <climits>
#include <memory>
#include <optional>

namespace platform::x11 {

namespace {
// Deeper trees than this do not occur; the limit only guards the recursion.
constexpr int kMaxDepth = 64;

// Each Latin-1 byte maps to the Unicode code point of the same value, so the output is at most
// twice the input length. For example, 0xE9 becomes 0xC3 0xA9, and bytes below 0x80 pass through
// unchanged.
std::string latin1ToUtf8(const unsigned char* text, std::size_t length) {
    std::string out;
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char c = text[i];
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            // For c from 0x80 to 0xFF, c >> 6 is 2 or 3, so the lead byte is 0xC2 or 0xC3 and the
            // low six bits go into the continuation byte.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Lets a unique_ptr hand Xlib-allocated property data back to XFree.
struct XFreeDeleter {
    void operator()(unsigned char* data) const { XFree(data); }
};

// A window property as the server sent it: type None when the window has no
// such property, and data then null. Format 32 items come back as longs.
struct Property {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    std::unique_ptr<unsigned char, XFreeDeleter> data;
};

// Reads up to length 32-bit units of the property, when it is of the type
// asked (AnyPropertyType: any). Nothing when the read failed.
std::optional<Property> readProperty(Display* display, Window window, Atom name, long length, Atom type) {
    Property property;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const bool ok = XGetWindowProperty(display, window, name, 0, length, False, type, &property.type,
                                       &property.format, &property.count, &after, &data) == Success;
    // The buffer is taken into the unique_ptr before the result is checked, so whatever Xlib
    // returned is freed on every path.
    property.data.reset(data);
    if (!ok) return std::nullopt;
    return property;
}
}  // namespace

X11Windows::X11Windows(Connection& connection) : connection_(connection), display_(connection.display()) {
    netWmName_ = XInternAtom(display_, "_NET_WM_NAME", False);
    utf8String_ = XInternAtom(display_, "UTF8_STRING", False);
    wmState_ = XInternAtom(display_, "WM_STATE", False);
    netWmPid_ = XInternAtom(display_, "_NET_WM_PID", False);
}

std::optional<std::string> X11Windows::titleOf(Window window) {
    if (!connection_.alive()) return std::nullopt;
    ErrorTrap trap(display_);
    // 1 << 16 units of 32 bits allows up to 256 KiB of title. A property of another type or format
    // falls through to WM_NAME.
    if (const auto name = readProperty(display_, window, netWmName_, 1L << 16, utf8String_);
        name && name->data && name->type == utf8String_ && name->format == 8)
        return std::string(reinterpret_cast<const char*>(name->data.get()), name->count);

    XTextProperty property{};
    if (!XGetTextProperty(display_, window, &property, XA_WM_NAME) || property.value == nullptr) return std::nullopt;
    std::optional<std::string> title;
    // WM_NAME in STRING is Latin-1 and needs converting. UTF8_STRING is copied as it is, and any
    // other encoding goes through Xlib's conversion.
    if (property.encoding == XA_STRING && property.format == 8) {
        title = latin1ToUtf8(property.value, property.nitems);
    } else if (property.encoding == utf8String_ && property.format == 8) {
        title = std::string(reinterpret_cast<char*>(property.value), property.nitems);
    } else {
        char** list = nullptr;
        int parts = 0;
        // The call returns a positive count when some characters could not be converted, so >=
        // Success keeps a partly converted title. Parts are joined with no separator.
        if (Xutf8TextPropertyToTextList(display_, &property, &list, &parts) >= Success && list != nullptr) {
            std::string joined;
            for (int i = 0; i < parts; ++i) joined += list[i];
            title = joined;
            XFreeStringList(list);
        }
    }
    XFree(property.value);
    return title;
}

std::vector<Window> X11Windows::childrenTopmostFirst(Window window) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    ErrorTrap trap(display_);
    // A failed query, for example on a window that has gone, gives an empty list, so callers
    // simply find nothing beneath it.
    if (!XQueryTree(display_, window, &root, &parent, &children, &count)) return {};
    // The server lists children bottom to top.
    std::vector<Window> out(children, children + count);
    if (children != nullptr) XFree(children);
    return {out.rbegin(), out.rend()};
}

bool X11Windows::hasWmState(Window window) {
    ErrorTrap trap(display_);
    // A length of 0 fetches no data but still reports the type, which is None exactly when the
    // property is absent.
    const auto state = readProperty(display_, window, wmState_, 0, AnyPropertyType);
    return state && state->type != None;
}

Window X11Windows::clientInside(Window frame, int depth) {
    if (depth > kMaxDepth) return 0;
    const std::vector<Window> children = childrenTopmostFirst(frame);
    // All direct children are tried before any subtree, so the shallowest WM_STATE window wins
    // among siblings. A depth beyond kMaxDepth yields 0, the same as "no client".
    for (Window child : children)
        if (hasWmState(child)) return child;
    for (Window child : children)
        if (Window client = clientInside(child, depth + 1)) return client;
    return 0;
}

std::optional<WindowInfo> X11Windows::infoOf(Window window) {
    ErrorTrap trap(display_);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display_, window, &attributes)) return std::nullopt;
    int left = 0, top = 0;
    Window child = 0;
    // Translating the window's own (0, 0) to the root gives its inside top-left in root
    // coordinates. With left 100 and a width of 800, the rect runs from 100 to 900, exclusive.
    if (!XTranslateCoordinates(display_, window, connection_.root(), 0, 0, &left, &top, &child)) return std::nullopt;
    WindowInfo info;
    info.id = window;
    info.title = titleOf(window).value_or("");
    info.rect = {left, top, left + attributes.width, top + attributes.height};
    return info;
}

std::vector<WindowInfo> X11Windows::topLevelByTitle(const std::string& title) {
    std::vector<WindowInfo> found;
    if (!connection_.alive()) return found;
    for (Window top : childrenTopmostFirst(connection_.root())) {
        Window candidate = 0;
        // A window without a title gives nullopt, which never equals the title asked for.
        if (titleOf(top) == title) {
            candidate = top;
        } else if (!hasWmState(top)) {
            // A window manager's frame: the title is on the client inside.
            const Window client = clientInside(top, 0);
            if (client != 0 && titleOf(client) == title) candidate = client;
        }
        if (candidate == 0) continue;
        if (auto info = infoOf(candidate)) found.push_back(std::move(*info));
    }
    return found;
}

std::vector<WindowInfo> X11Windows::descendants(WindowId window) {
    std::vector<WindowInfo> out;
    if (!connection_.alive() || window == 0) return out;
    const auto start = infoOf(static_cast<Window>(window));
    if (!start) return out;  // gone, or never was
    // The start's root position seeds collect, so every listed rect is in root coordinates.
    collect(static_cast<Window>(window), start->rect.left, start->rect.top, out, 0);
    return out;
}

void X11Windows::collect(Window window, int left, int top, std::vector<WindowInfo>& out, int depth) {
    if (depth > kMaxDepth) return;
    for (Window child : childrenTopmostFirst(window)) {
        ErrorTrap trap(display_);
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display_, child, &attributes)) continue;  // vanished meanwhile
        // The continue comes before the recursion, so an unmapped window's whole subtree is
        // skipped. Windows that are mapped but unviewable are still listed.
        if (attributes.map_state == IsUnmapped) continue;
        // Positions are relative to the parent's inside, to the child's border.
        const int childLeft = left + attributes.x + attributes.border_width;
        const int childTop = top + attributes.y + attributes.border_width;
        WindowInfo info;
        info.id = child;
        info.title = titleOf(child).value_or("");
        info.rect = {childLeft, childTop, childLeft + attributes.width, childTop + attributes.height};
        out.push_back(std::move(info));
        collect(child, childLeft, childTop, out, depth + 1);
    }
}

bool X11Windows::ownedHere(Window window) {
    ErrorTrap trap(display_);
    const auto pid = readProperty(display_, window, netWmPid_, 1, XA_CARDINAL);
    // A format-32 item is delivered as a long, so it is read as one. Anything other than exactly
    // one CARDINAL means the window is not this process's.
    const bool ours = pid && pid->data && pid->type == XA_CARDINAL && pid->format == 32 && pid->count == 1 &&
                      static_cast<unsigned long>(*reinterpret_cast<const long*>(pid->data.get())) ==
                          static_cast<unsigned long>(getpid());
    if (!ours) return false;
    // A process number is only this process's on this machine.
    XTextProperty machine{};
    // Without WM_CLIENT_MACHINE the process number alone decides.
    if (!XGetWMClientMachine(display_, window, &machine) || machine.value == nullptr) return true;
    char host[HOST_NAME_MAX + 1] = {};
    // Passing one byte less than the buffer keeps a terminating zero even if the name is
    // truncated. If the host name cannot be read, the machine check is dropped.
    const bool named = gethostname(host, sizeof host - 1) == 0;
    const std::string theirs(reinterpret_cast<char*>(machine.value), machine.nitems);
    XFree(machine.value);
    return !named || theirs == host;
}

bool X11Windows::ownWindowAt(Point p) {
    if (!connection_.alive()) return false;
    for (Window top : childrenTopmostFirst(connection_.root())) {
        ErrorTrap trap(display_);
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display_, top, &attributes)) continue;  // vanished meanwhile
        // Only what shows on the screen takes the click.
        if (attributes.map_state != IsViewable || attributes.c_class == InputOnly) continue;
        // For children of the root, x and y are the outer corner, so the border counts on both
        // sides. With x 0, width 100 and border 2, right is 104.
        const int right = attributes.x + attributes.width + 2 * attributes.border_width;
        const int bottom = attributes.y + attributes.height + 2 * attributes.border_width;
        if (p.x < attributes.x || p.y < attributes.y || p.x >= right || p.y >= bottom) continue;
        // Only the first, topmost window containing the point decides. Lower windows are never
        // asked, because they are covered there.
        if (ownedHere(top)) return true;
        // A window manager's frame: the process is named on the client inside.
        if (hasWmState(top)) return false;
        const Window client = clientInside(top, 0);
        return client != 0 && ownedHere(client);
    }
    return false;
}

bool X11Windows::ownWindowFocused() {
    if (!connection_.alive()) return false;
    ErrorTrap trap(display_);
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    if (focus == None) return false;
    const Window root = connection_.root();
    // With focus on the root or following the pointer, keys go to whatever is under the pointer,
    // which is found from the pointer's root coordinates.
    if (focus == PointerRoot || focus == root) {
        Window pointerRoot = 0, child = 0;
        int x = 0, y = 0, winX = 0, winY = 0;
        unsigned mask = 0;
        if (!XQueryPointer(display_, root, &pointerRoot, &child, &x, &y, &winX, &winY, &mask)) return false;
        return ownWindowAt({x, y});
    }
    // Keys go to the focus window or to a window of it under the pointer:
    // either way they reach the top-level window the focus lies in.
    Window window = focus;
    // Walks up through parents until the root, for at most kMaxDepth + 1 windows. Returns true at
    // the first one owned here.
    for (int depth = 0; window != 0 && window != root && depth <= kMaxDepth; ++depth) {
        if (ownedHere(window)) return true;
        Window treeRoot = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        // Only the parent is wanted, so the child list is freed at once. A failed query, for
        // example on a window that has gone, ends the walk with false.
        if (!XQueryTree(display_, window, &treeRoot, &parent, &children, &count)) return false;
        if (children != nullptr) XFree(children);
        window = parent;
    }
    return false;
}

}  // namespace platform::x11
