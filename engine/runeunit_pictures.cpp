/*
 * Loads search templates and panel pictures through the screen picture helpers and Qt resources.
 */
#include "engine/runeunit_pictures.h"

#include <QFile>
#include <QLabel>
#include <QPixmap>

#include "screen/pictures.h"

void loadtemplate(TImage& image, const std::string& name) {
    // An unknown name or an empty frame leaves the image as it was.
    if (screen::findPictureInfo(name) == nullptr) return;
    platform::Frame frame = screen::loadPicture(name);
    if (frame.width > 0 && frame.height > 0) image.assign(std::move(frame));
}

bool loadpicturefile(const std::string& path, platform::Frame& out) {
    auto file = screen::loadPictureFile(QString::fromStdString(path), kTemplateLimit);
    // On failure, out is left unchanged.
    if (!file) return false;
    out = std::move(file->pixels);
    return true;
}

void showpanelpicture(QLabel* label, const std::string& name) {
    const QString path = QString(":/pictures/%1.png").arg(QString::fromStdString(name));
    // Without that resource, the label keeps its old pixmap; otherwise the picture is fitted 4
    // pixels inside the label.
    if (!QFile::exists(path)) return;
    label->setPixmap(QPixmap(path).scaled(label->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
