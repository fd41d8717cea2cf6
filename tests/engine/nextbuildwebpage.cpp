// A browser module built with another version of the program (the next build
// number) and the same interface: what an update that replaces only the
// program file leaves beside it. The embedded browser must load it. Its page
// view is a plain widget that loads nothing.
#include <QObject>
#include <QUrl>
#include <QWidget>
#include <QtPlugin>

#include "engine/webpageview.h"

namespace {

class PlainView final : public QWidget, public WebPageView {
public:
    explicit PlainView(QWidget* parent) : QWidget(parent) {}
    QWidget* widget() override { return this; }
    void open(const QUrl&) override {}
    void runIsolated(const QString&, std::function<void(const QVariant&)>) override {}
    double zoomFactor() const override { return 1; }
};

}  // namespace

class NextBuildWebPageModule final : public QObject, public WebPageModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID GRINDOLET_WEBPAGEMODULE_IID)
    Q_INTERFACES(WebPageModule)
public:
    WebPageView* makeView(QWidget* parent, std::function<void(bool)>) override { return new PlainView(parent); }
};

#include "nextbuildwebpage.moc"
