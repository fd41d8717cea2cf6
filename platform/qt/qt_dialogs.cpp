#include "platform/qt/qt_dialogs.h"

#include <QFileDialog>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {
QMessageBox::StandardButton toQt(DialogButton b) {
    switch (b) {
        case DialogButton::Ok: return QMessageBox::Ok;
        case DialogButton::Cancel: return QMessageBox::Cancel;
        case DialogButton::Yes: return QMessageBox::Yes;
        case DialogButton::No: return QMessageBox::No;
        case DialogButton::Abort: return QMessageBox::Abort;
        case DialogButton::Retry: return QMessageBox::Retry;
        case DialogButton::Ignore: return QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

// Room kept beside a message box on the screen.
constexpr int kScreenMargin_px = 200;

// The widest a message box lets itself grow on a screen this wide (as Qt's
// message box sizes itself), less its icon and margins: the room of its text.
int textroom(const QMessageBox& box, int screenWidth) {
    const int boxLimit = screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000);
    int taken = 0;
    if (const QLayout* layout = box.layout()) {
        const QMargins margins = layout->contentsMargins();
        taken += margins.left() + margins.right();
        const auto* grid = qobject_cast<const QGridLayout*>(layout);
        const int spacing = grid != nullptr ? grid->horizontalSpacing() : layout->spacing();
        taken += std::max(spacing, 0) * 2;
    }
    if (const auto* icon = box.findChild<QLabel*>("qt_msgboxex_icon_label")) taken += icon->sizeHint().width();
    return boxLimit - taken;
}

// A text broken into lines by hand keeps each line whole: the box widens to
// its widest line, as far as the screen and the box allow, instead of wrapping a word on
// to a line of its own.
void keeplineswhole(QMessageBox& box, const QString& text) {
    auto* label = box.findChild<QLabel*>("qt_msgbox_label");
    if (label == nullptr || !text.contains('\n')) return;
    // Measured as the label lays text out, to the part of a pixel, with a
    // space to spare so that a line of exactly the width does not break.
    const QFontMetricsF metrics(label->font());
    int widest = 0;
    for (const QString& line : text.split('\n'))
        widest = std::max(widest, static_cast<int>(std::ceil(metrics.horizontalAdvance(line + ' '))));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        widest = std::min(widest, screen->availableGeometry().width() - kScreenMargin_px);
        // The box grows no wider than its own limit; a line longer than the
        // text's room there wraps rather than running past the box's edge.
        widest = std::min(widest, textroom(box, screen->availableGeometry().width()));
    }
    label->setMinimumWidth(widest);
}
}  // namespace

std::unique_ptr<QMessageBox> messageBox(const MessageRequest& request) {
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (request.kind) {
        case DialogKind::Information: icon = QMessageBox::Information; break;
        case DialogKind::Warning: icon = QMessageBox::Warning; break;
        case DialogKind::Error: icon = QMessageBox::Critical; break;
        case DialogKind::Confirmation: icon = QMessageBox::Question; break;
    }
    // Lines end in CR LF or LF; the box breaks at LF alone.
    const QString text = QString::fromStdString(request.text).replace("\r\n", "\n");
    auto box = std::make_unique<QMessageBox>(icon, QString::fromStdString(request.caption), text);
    // A path or address in a message can be copied from it.
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    for (DialogButton b : request.buttons) box->addButton(toQt(b));
    keeplineswhole(*box, text);
    return box;
}

DialogButton QtDialogs::message(const MessageRequest& request) {
    const int answer = messageBox(request)->exec();
    for (DialogButton b : request.buttons)
        if (answer == toQt(b)) return b;
    return request.buttons.empty() ? DialogButton::Ok : request.buttons.back();
}

bool QtDialogs::inputBox(const std::string& caption, const std::string& prompt, std::string& value) {
    bool ok = false;
    const QString text = QInputDialog::getText(nullptr, QString::fromStdString(caption), QString::fromStdString(prompt),
                                               QLineEdit::Normal, QString::fromStdString(value), &ok);
    if (ok) value = text.toStdString();
    return ok;
}

std::string QtDialogs::fileDialog(const FileRequest& request) {
    const QString caption = QString::fromStdString(request.caption);
    QString dir = QString::fromStdString(request.initialDir);
    if (!request.defaultName.empty()) dir += "/" + QString::fromStdString(request.defaultName);
    const QString filter = QString::fromStdString(request.filter);
    const QString chosen = request.save ? QFileDialog::getSaveFileName(nullptr, caption, dir, filter)
                                        : QFileDialog::getOpenFileName(nullptr, caption, dir, filter);
    return chosen.toStdString();
}

std::string QtDialogs::folderDialog(const std::string& caption, const std::string& initialDir) {
    return QFileDialog::getExistingDirectory(nullptr, QString::fromStdString(caption), QString::fromStdString(initialDir))
        .toStdString();
}

}  // namespace platform
