// The hidden diagnostic mode: typing the diagnostic word into the main window
// switches it on and off. While it is on the caption shows the cursor's offset
// from the game origin and the stat ranking's "Fix stats" button is shown;
// other parts of the engine read `diagmode` themselves.
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

#include "engine/runeunit.h"
#include "platform/paths.h"
#include "platform/platform.h"

namespace {

// Key preview: hands each character typed into the main window to its
// handler before the control with the focus gets it.
class KeyPreview : public QObject {
public:
    explicit KeyPreview(TRune* rune) : QObject(rune), rune_(rune) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        // An unaccepted key travels on to the parents: one character, one call.
        const bool travelling = event == lastEvent_ && lastReceiver_ != nullptr &&
                                widget == lastReceiver_->parentWidget();
        lastEvent_ = event;
        lastReceiver_ = widget;
        if (travelling || widget->window() != rune_) return false;
        for (const QChar c : static_cast<QKeyEvent*>(event)->text()) rune_->FormKeyPress(c);
        return false;
    }

private:
    TRune* rune_;
    const QEvent* lastEvent_ = nullptr;
    QPointer<QWidget> lastReceiver_;
};

}  // namespace

void TRune::binddiagmode() {
    diagtimer.setOnTimer([this] { diagtimerTimer(); });
    connect(btnStatFix, &QPushButton::clicked, this, [this] { btnStatFixClick(); });
    qApp->installEventFilter(new KeyPreview(this));
}

void TRune::FormKeyPress(QChar key) {
    ++diagwordpos;
    const QString word = QString::fromStdString(DiagnosticWord);
    // A character that breaks the sequence does not start a new one.
    if (diagwordpos > word.size() || key != word.at(diagwordpos - 1)) diagwordpos = 0;
    if (diagwordpos == 5) {
        diagmode = !diagmode;
        diagtimer.setEnabled(diagmode);
        btnStatFix->setVisible(diagmode);
        diagwordpos = 0;
    }
}

void TRune::diagtimerTimer() {
    const platform::Point cursor = platform::input().cursorPos();
    setWindowTitle(QString("X: %1 Y:%2").arg(cursor.x - gamex).arg(cursor.y - gamey));
}

void TRune::btnStatFixClick() {
    if (links.fetchstatranking) links.fetchstatranking();
}
