// The browser engine's page view, behind the few calls the embedded browser
// makes. It is built as a module of its own that the embedded browser loads
// when the page is first opened, so that a run which never shows the page
// never loads the browser engine.
#pragma once

#include <QtPlugin>
#include <functional>

class QString;
class QUrl;
class QVariant;
class QWidget;

class WebPageView {
public:
    virtual ~WebPageView() = default;
    // The view itself; its parent owns it (and with it this object).
    virtual QWidget* widget() = 0;
    virtual void open(const QUrl& address) = 0;
    // Runs the script in a world of its own, which the page's scripts cannot
    // change. The answer comes later on this thread, or never.
    virtual void runIsolated(const QString& script, std::function<void(const QVariant&)> answer) = 0;
    virtual double zoomFactor() const = 0;
};

// What the module offers.
class WebPageModule {
public:
    virtual ~WebPageModule() = default;
    // A view inside parent that calls loaded(ok) whenever a page has finished
    // loading, successfully or not.
    virtual WebPageView* makeView(QWidget* parent, std::function<void(bool)> loaded) = 0;
};

// The interface's name and its own version, which changes only when the two
// classes above change (and with it every module that implements them). It
// names no version of the program: the update replaces the program file
// alone, and the module left beside it from an earlier build still serves a
// later one. A module of another interface version is refused before any of
// its code runs; Qt itself refuses one built against another Qt.
#define GRINDOLET_WEBPAGEMODULE_INTERFACE "1"
#define GRINDOLET_WEBPAGEMODULE_IID "org.grindolet.WebPageModule/" GRINDOLET_WEBPAGEMODULE_INTERFACE
Q_DECLARE_INTERFACE(WebPageModule, GRINDOLET_WEBPAGEMODULE_IID)
