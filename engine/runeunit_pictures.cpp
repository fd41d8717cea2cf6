#include "engine/runeunit_pictures.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>

namespace {

bool fromimage(const QImage& loaded, platform::Frame& out) {
    if (loaded.isNull()) return false;
    const QImage image = loaded.convertToFormat(QImage::Format_RGB32);
    out.reset(0, 0, image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            out.at(x, y) = platform::rgb(qRed(row[x]), qGreen(row[x]), qBlue(row[x]));
    }
    return true;
}

QString resourcepath(const std::string& name) {
    for (const char* suffix : {".bmp", ".png"}) {
        const QString path = QString(":/pictures/%1%2").arg(QString::fromStdString(name), suffix);
        if (QFile::exists(path)) return path;
    }
    return {};
}

}  // namespace

void loadtemplate(TImage& image, const std::string& name) {
    const QString path = resourcepath(name);
    if (path.isEmpty()) return;
    platform::Frame frame;
    if (fromimage(QImage(path), frame)) image.assign(std::move(frame));
}

bool loadpicturefile(const std::string& path, platform::Frame& out) {
    return fromimage(QImage(QString::fromStdString(path)), out);
}

void showpanelpicture(QLabel* label, const std::string& name) {
    const QString path = resourcepath(name);
    if (path.isEmpty()) return;
    label->setPixmap(QPixmap(path).scaled(label->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
