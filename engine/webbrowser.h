// The main window's embedded web browser, in which the user can play the game.
// Apart from showing a page, it answers one question for the game-view
// locator: which elements does the page show where on the screen.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "platform/types.h"

class WebPageView;

// The game's play page; a setting of the program.
inline std::string playpageaddress = "https://www.runescape.com/playgame.html";

class TWebBrowser : public QWidget {
    Q_OBJECT
public:
    explicit TWebBrowser(QWidget* parent = nullptr);

    // The browser engine refuses to run for the superuser unless its sandbox
    // is switched off, and then ends the whole program. The program never
    // switches it off itself; the user may, through the engine's own
    // environment (QTWEBENGINE_DISABLE_SANDBOX, or --no-sandbox among
    // QTWEBENGINE_CHROMIUM_FLAGS).
    static bool canstart(bool superuser, bool sandboxoff, const std::string& chromiumflags);
    // The same for this process and its environment.
    static bool canstart();

    // Loads the browser engine's module beside the program and makes the
    // page view, at the first call. Empty when the view is ready; otherwise
    // what stood in the way, for the user.
    std::string start();
    // Opens the address once start() has made the view.
    void navigate(const std::string& address);
    // The last navigation has finished loading (successfully or not).
    bool loadfinished() const { return loadfinished_; }

    // The page as a window tree: windowid() stands for the page itself, and
    // descendants(id) lists the page's elements below that window, in
    // document order (same-origin frames included), each with its place on
    // the screen. Empty when no page is open or the page does not answer
    // within a few seconds.
    platform::WindowId windowid() const { return kPageWindow; }
    std::vector<platform::WindowInfo> descendants(platform::WindowId window);

signals:
    void loaded(bool ok);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    static constexpr platform::WindowId kPageWindow = 1;

    struct Element {
        int depth = 0;  // 0: a child of the page
        platform::Rect rect;  // on the screen
    };
    // Asks the page for its elements; waits (handling messages) for the answer.
    std::vector<Element> queryelements();

    WebPageView* view_ = nullptr;
    bool loadfinished_ = false;
};
