#include "engine/webbrowser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QOpenGLContext>
#include <QResizeEvent>
#include <QUrl>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/webpageview.h"
#include "platform/library.h"
#include "platform/platform.h"
#include "platform/process.h"

QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace {

// The browser engine's module beside the program (webpage/CMakeLists.txt names it).
constexpr const char* kModuleFile = "grindolet-webpage.so";

// How long the locator waits for the page to list its elements.
constexpr int kQueryTimeout_ms = 5000;
// Pages with more elements are listed up to here.
constexpr int kElementLimit = 20000;
// Places beyond this many pixels are cut to it.
constexpr double kFarAway = 1e6;

// Lists every element in document order as depth, left, top, width, height
// (CSS pixels of the top page's viewport), descending into the frames whose
// document the page may read.
const char* const kElementScript = R"JS(
(function (limit) {
  var out = [];
  function visit(el, depth, dx, dy) {
    if (out.length >= limit * 5) return;
    var r = el.getBoundingClientRect();
    out.push(depth, r.left + dx, r.top + dy, r.width, r.height);
    var doc = null;
    if (el.tagName === 'IFRAME' || el.tagName === 'FRAME') {
      try { doc = el.contentDocument; } catch (e) { doc = null; }
    }
    if (doc && doc.documentElement) {
      var style = getComputedStyle(el);
      visit(doc.documentElement, depth + 1,
            r.left + dx + el.clientLeft + parseFloat(style.paddingLeft),
            r.top + dy + el.clientTop + parseFloat(style.paddingTop));
      return;
    }
    for (var c = el.firstElementChild; c; c = c.nextElementSibling) visit(c, depth + 1, dx, dy);
  }
  if (document.documentElement) visit(document.documentElement, 0, 0, 0);
  return out;
})(%1)
)JS";

// The browser engine draws through OpenGL contexts that share with the
// application's global one. It makes that context itself only when it is
// loaded before the application object exists; loaded later, as here, it needs
// one made beforehand. Made on first use rather than at start, where it would
// bring the GL driver into every run.
QOpenGLContext* sharedGlContext = nullptr;

void makeGlobalShareContext() {
    if (QOpenGLContext::globalShareContext() != nullptr) return;
    sharedGlContext = new QOpenGLContext;
    sharedGlContext->create();
    qt_gl_set_global_share_context(sharedGlContext);
    qAddPostRoutine([] {
        if (QOpenGLContext::globalShareContext() == sharedGlContext) qt_gl_set_global_share_context(nullptr);
        delete sharedGlContext;
        sharedGlContext = nullptr;
    });
}

}  // namespace

TWebBrowser::TWebBrowser(QWidget* parent) : QWidget(parent) {}

bool TWebBrowser::canstart(bool superuser, bool sandboxoff, const std::string& chromiumflags) {
    return !superuser || sandboxoff || chromiumflags.find("--no-sandbox") != std::string::npos;
}

bool TWebBrowser::canstart() {
    return canstart(platform::runsAsSuperuser(), qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"),
                    qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").toStdString());
}

std::string TWebBrowser::start() {
    if (view_ != nullptr) return {};
    const std::string file = QDir(QCoreApplication::applicationDirPath()).filePath(kModuleFile).toStdString();
    std::string why;
    WebPageModule* module = nullptr;
    if (!QFileInfo::exists(QString::fromStdString(file))) {
        why = "the file is missing";
    } else if (const std::string iid = platform::moduleInterface(file, &why); iid == GRINDOLET_WEBPAGEMODULE_IID) {
        // Only a module of this interface is loaded; nothing of another runs.
        makeGlobalShareContext();
        module = qobject_cast<WebPageModule*>(platform::loadModule(file, &why));
        if (module == nullptr && why.empty()) why = "it offers no page view";
    } else if (!iid.empty()) {
        why = "it belongs to another version of the Grindolet";
    }
    if (module == nullptr)
        return "The game page cannot be shown: the browser module " + file + " could not be loaded (" + why + ").";
    view_ = module->makeView(this, [this](bool ok) {
        loadfinished_ = true;
        emit loaded(ok);
    });
    view_->widget()->setGeometry(rect());
    view_->widget()->show();
    return {};
}

void TWebBrowser::navigate(const std::string& address) {
    if (view_ == nullptr) return;
    loadfinished_ = false;
    view_->open(QUrl::fromUserInput(QString::fromStdString(address)));
}

void TWebBrowser::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (view_ != nullptr) view_->widget()->setGeometry(rect());
}

std::vector<TWebBrowser::Element> TWebBrowser::queryelements() {
    std::vector<Element> elements;
    if (view_ == nullptr) return elements;

    // The answer may come after the wait gave up: it lands in shared state.
    struct Answer {
        bool arrived = false;
        QVariantList numbers;
    };
    auto answer = std::make_shared<Answer>();
    // In a world of its own, so that the page's scripts cannot change what the
    // DOM functions answer.
    view_->runIsolated(QString::fromUtf8(kElementScript).arg(kElementLimit), [answer](const QVariant& v) {
        answer->numbers = v.toList();
        answer->arrived = true;
    });
    platform::Clock& clock = platform::clock();
    auto timedout = std::make_shared<bool>(false);
    const platform::AlarmId alarm = clock.setAlarm(kQueryTimeout_ms, [timedout] { *timedout = true; });
    while (!answer->arrived && !*timedout && !clock.applicationEnding()) clock.handleOneMessage();
    clock.cancelAlarm(alarm);
    if (!answer->arrived) return elements;

    // CSS pixels to screen pixels.
    const QWidget* view = view_->widget();
    const double scale = view_->zoomFactor() * view->devicePixelRatioF();
    const QPoint origin = view->mapToGlobal(QPoint(0, 0)) * view->devicePixelRatioF();
    // Page coordinates can be anything a layout produces: far off, or not a number.
    auto pixels = [scale](const QVariant& css) {
        const double v = css.toDouble() * scale;
        return std::isfinite(v) ? static_cast<int>(std::lround(std::clamp(v, -kFarAway, kFarAway))) : 0;
    };
    const QVariantList& n = answer->numbers;
    for (qsizetype i = 0; i + 4 < n.size(); i += 5) {
        Element e;
        e.depth = n[i].toInt();
        e.rect.left = origin.x() + pixels(n[i + 1]);
        e.rect.top = origin.y() + pixels(n[i + 2]);
        e.rect.right = e.rect.left + pixels(n[i + 3]);
        e.rect.bottom = e.rect.top + pixels(n[i + 4]);
        elements.push_back(e);
    }
    return elements;
}

std::vector<platform::WindowInfo> TWebBrowser::descendants(platform::WindowId window) {
    std::vector<platform::WindowInfo> out;
    const std::vector<Element> elements = queryelements();
    // Element i is window kPageWindow + 1 + i; its descendants follow it in
    // document order until the depth falls back to its own.
    std::size_t first = 0;
    int below = -1;  // the depth of the window asked about
    if (window != kPageWindow) {
        if (window <= kPageWindow || window - kPageWindow - 1 >= elements.size()) return out;
        first = static_cast<std::size_t>(window - kPageWindow);
        below = elements[first - 1].depth;
    }
    for (std::size_t i = first; i < elements.size() && elements[i].depth > below; ++i)
        out.push_back({kPageWindow + 1 + static_cast<platform::WindowId>(i), {}, elements[i].rect});
    return out;
}
