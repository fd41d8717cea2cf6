#include "platform/qt/qt_dialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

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
}  // namespace

DialogButton QtDialogs::message(const MessageRequest& request) {
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (request.kind) {
        case DialogKind::Information: icon = QMessageBox::Information; break;
        case DialogKind::Warning: icon = QMessageBox::Warning; break;
        case DialogKind::Error: icon = QMessageBox::Critical; break;
        case DialogKind::Confirmation: icon = QMessageBox::Question; break;
    }
    QMessageBox box(icon, QString::fromStdString(request.caption), QString::fromStdString(request.text));
    // A path or address in a message can be copied from it.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    for (DialogButton b : request.buttons) box.addButton(toQt(b));
    const int answer = box.exec();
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
