// The page view on Qt WebEngine, the one part of the program that links the
// browser engine.
#include <QObject>
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include "engine/webpageview.h"

namespace {

// Provides the page view as a Qt plugin: the host loads WebEngineModule and calls makeView, which
// returns an EngineView that is both the engine's widget and the program's WebPageView. Each
// finished load reports success through the loaded callback.
class EngineView final : public QWebEngineView, public WebPageView {
public:
    EngineView(QWidget* parent, std::function<void(bool)> loaded) : QWebEngineView(parent) {
        // The lambda owns the moved callback; with this as context, Qt drops the connection when
        // the view is destroyed.
        connect(this, &QWebEngineView::loadFinished, this, [loaded = std::move(loaded)](bool ok) { loaded(ok); });
    }
    QWidget* widget() override { return this; }
    void open(const QUrl& address) override { setUrl(address); }
    void runIsolated(const QString& script, std::function<void(const QVariant&)> answer) override {
        // ApplicationWorld keeps the script's variables apart from the page's own JavaScript;
        // answer gets the result later.
        page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, std::move(answer));
    }
    double zoomFactor() const override { return QWebEngineView::zoomFactor(); }
};

}  // namespace

class WebEngineModule final : public QObject, public WebPageModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID GRINDOLET_WEBPAGEMODULE_IID)
    Q_INTERFACES(WebPageModule)
public:
    WebPageView* makeView(QWidget* parent, std::function<void(bool)> loaded) override {
        // With a parent, Qt deletes the view along with it; with a null parent the caller owns it.
        return new EngineView(parent, std::move(loaded));
    }
};

#include "webpagemodule.moc"
