#include "engine/appletlocator.h"

#include <QRadioButton>
#include <functional>

#include "engine/runeunit.h"
#include "engine/webbrowser.h"
#include "platform/platform.h"
#include "screen/searchimage.h"

namespace {

constexpr int kDescentLevels = 10;

// The first of the windows of exactly that size, in enumeration order.
const platform::WindowInfo* firstofsize(const std::vector<platform::WindowInfo>& windows, int width, int height) {
    for (const platform::WindowInfo& w : windows) {
        enumfound = w.rect.width() == width && w.rect.height() == height ? w.id : 0;
        if (enumfound != 0) return &w;
    }
    return nullptr;
}

// The descent from the browser window to the innermost window of the game
// view's size. False when the browser shows no such window.
// children lists a window's descendants: the desktop's windows, or the
// elements of the embedded browser's page.
using Children = std::function<std::vector<platform::WindowInfo>(platform::WindowId)>;

bool descend(platform::WindowId start, const Children& children, platform::WindowInfo& view) {
    platform::WindowInfo current{start, {}, {}};
    for (int level = 1; level <= kDescentLevels; ++level) {
        const std::vector<platform::WindowInfo> all = children(current.id);
        if (const platform::WindowInfo* child = firstofsize(all, kGameWidth, kGameHeight)) {
            current = *child;
            continue;
        }
        // At the first level the browser has no game view. Deeper, the current
        // window already has the game view's size: it is the deepest one.
        if (level == 1) return false;
        break;
    }
    view = current;
    return true;
}

bool cornersearch(const TImage* corner, platform::Point& pt) {
    if (corner == nullptr) return false;
    platform::Screen& screen = platform::screen();
    platform::Rect found{};
    if (!findbitmap(corner->bitmap(), found, {1, 1, screen.width(), screen.height()})) return false;
    pt = {found.left, found.bottom + 1};
    return true;
}

// A fixed-place finder: the picture in the rectangle moved by the game origin.
bool findat(const TImage& image, platform::Rect& r, int left, int top, int right, int bottom) {
    platform::Rect found = r;
    if (findbitmap(image.bitmap(), found, {gamex + left, gamey + top, gamex + right, gamey + bottom})) {
        r = found;
        return true;
    }
    r = {};
    return false;
}

}  // namespace

platform::WindowId findchildofsize(platform::WindowId parent, int width, int height, bool* hadchildren) {
    const std::vector<platform::WindowInfo> all = platform::windows().descendants(parent);
    if (hadchildren != nullptr) *hadchildren = !all.empty();
    if (all.empty()) return 0;  // the enumeration never ran
    const platform::WindowInfo* found = firstofsize(all, width, height);
    return found != nullptr ? found->id : 0;
}

void findapplet(platform::Point& pt) {
    platform::WindowId start = 0;
    Children children = [](platform::WindowId w) { return platform::windows().descendants(w); };
    if (webactive && Rune != nullptr && Rune->web != nullptr) {
        TWebBrowser* web = Rune->web;
        start = web->windowid();
        children = [web](platform::WindowId w) { return web->descendants(w); };
    }
    for (std::size_t i = 0; start == 0 && i < applettitles.size(); ++i) {
        const std::vector<platform::WindowInfo> found = platform::windows().topLevelByTitle(applettitles[i]);
        if (!found.empty()) start = found.front().id;
    }
    applethandle = start;

    if (start != 0 && !diagmode) {
        platform::WindowInfo view;
        if (descend(start, children, view)) {
            applethandle = view.id;
            pt = {view.rect.left, view.rect.top};
            return;
        }
        if (Rune != nullptr) Rune->logadd("Could not find applet on browser");
    }

    if (!altposlogged) {
        if (Rune != nullptr) Rune->logadd("Using alternate positioning code");
        altposlogged = true;
    }
    if (Rune != nullptr &&
        (cornersearch(Rune->settingsimage("topleftofrunescape"), pt) || cornersearch(Rune->settingsimage("xptopleft"), pt)))
        return;
    pt = {0, 0};
}

void findwelcome(platform::Rect& r) {
    if (Rune == nullptr) return;
    if (Rune->payserver->isChecked())
        findat(Rune->welcometors, r, 165, 225, 345, 250);
    else
        findat(Rune->clickonoption, r, 180, 220, 330, 255);
}

void findclosebox(platform::Rect& r) {
    if (Rune == nullptr) return;
    Rune->movemouse(gamex, gamey);
    if (!findat(Rune->clicktoclose, r, 170, 195, 335, 215)) findat(Rune->Activatein14days, r, 95, 225, 415, 260);
}

void findclosebox2(platform::Rect& r) {
    if (Rune == nullptr) return;
    Rune->movemouse(gamex, gamey);
    if (!findat(Rune->clicktoclose, r, 170, 190, 340, 215)) findat(Rune->Activatein14days, r, 95, 225, 415, 260);
}

void findcombat(platform::Rect& r) {
    if (Rune == nullptr) return;
    findat(Rune->combat, r, 25, 15, 165, 40);
}
