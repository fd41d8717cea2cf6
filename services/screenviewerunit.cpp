/*
 * Shows every .jpg and .bmp shot of a folder side by side in one scrollable row. TShotFileList
 * holds the folder and its sorted file names. Tscreenviewer turns each name into a picture through
 * loadshotfile and decodeshot and places it on a strip inside the scroll area. Each show arms a
 * load that runs once, queued after the next paint. Loading stops at the first file that fails,
 * and a message says why.
 */
#include "services/screenviewerunit.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <algorithm>
#include <optional>

#include "platform/platform.h"
#include "platform/safefile.h"
#include "screen/pictures.h"
#include "services/screenshotunit.h"
#include "services/shellopen.h"

namespace {

constexpr int kWindowWidth_px = 567;
constexpr int kWindowHeight_px = 420;
constexpr int kPictureGap_px = 8;
constexpr int kButtonsHeight_px = 40;

// For an empty folder this gives an empty prefix, so names resolve against the working directory,
// the same one setDirectory lists.
QString folderprefix(const QString& folder) {
    return QString::fromStdString(includebackslash(folder.toStdString()));
}

}  // namespace

void TShotFileList::setDirectory(const QString& folder) {
    Directory = folder;
    // Directory keeps the text as given; only the listing replaces an empty one with ".".
    QDir listing(folder.isEmpty() ? QString(".") : folder);
    // Name filters match without regard to case; hidden files stay out.
    Items = listing.entryList({"*.jpg", "*.bmp"}, QDir::Files, QDir::NoSort);
    // Sorted without regard to case, so "a.jpg" comes before "B.bmp".
    std::sort(Items.begin(), Items.end(),
              [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
}

// The extension picks the decoder: ".BMP" is a bitmap, and every other name is read as JPEG. A
// file that is not a picture gets its own message, apart from failures to read it.
LoadedPicture loadshotfile(const QString& path) {
    // Only a regular file, opened without waiting: a pipe or device named
    // like a picture would block or never end. Its size on disk and its header
    // are looked at before the rest of it is read.
    const bool bitmap = path.endsWith(".bmp", Qt::CaseInsensitive);
    screen::PictureBytes file = screen::readPictureBytes(path, bitmap ? "bmp" : "jpeg");
    using Result = screen::PictureBytes::Result;
    if (file.result == Result::Read) return decodeshot(file.bytes, path);
    LoadedPicture result;
    if (file.result == Result::NotPicture) {
        result.error = QString(bitmap ? "Bitmap image is not valid" : "JPEG image is not valid") + ": \"" + path +
                       "\". " + file.error;
        return result;
    }
    const QString why = QString::fromStdString(platform::readFailure(
        file.fileResult, file.size, file.fileError, screen::kLargestPictureFileBytes, "picture this program reads"));
    result.error = "Cannot open file \"" + path + "\". " + why;
    return result;
}

// The decoded image is handed on even when an error is set; callers check error, not the image.
LoadedPicture decodeshot(const QByteArray& bytes, const QString& path) {
    const bool bitmap = path.endsWith(".bmp", Qt::CaseInsensitive);
    screen::DecodedImage decoded = screen::decodeImage(bytes, bitmap ? "bmp" : "jpeg");
    LoadedPicture result;
    result.image = std::move(decoded.image);
    if (!decoded.error.isEmpty())
        result.error = QString(bitmap ? "Bitmap image is not valid" : "JPEG image is not valid") + ": \"" + path +
                       "\". " + decoded.error;
    return result;
}

Tscreenviewer::Tscreenviewer(QWidget* parent) : QWidget(parent) {
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Shotreel Viewer");
    resize(kWindowWidth_px, kWindowHeight_px);
    whitebackground(this);

    Button1 = new QPushButton("Refresh", this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(8, 8, 75, 25);
    Button2 = new QPushButton("Open folder", this);
    Button2->setObjectName("Button2");
    Button2->setGeometry(88, 8, 90, 25);
    scroll = new QScrollArea(this);
    scroll->setObjectName("scroll");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setBackgroundRole(QPalette::Window);
    // The strip is not resizable within the scroll area; loadpictures sets its size so that
    // scrolling matches the pictures laid out.
    strip_ = new QWidget();
    strip_->resize(0, 0);
    scroll->setWidget(strip_);
    scroll->setWidgetResizable(false);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    const platform::Point at = screencentre(QSize(kWindowWidth_px, kWindowHeight_px));
    move(at.x, at.y);
}

// Closing deletes the window (WA_DeleteOnClose), and this clears the global only if it still
// points here.
Tscreenviewer::~Tscreenviewer() {
    if (screenviewer == this) screenviewer = nullptr;
}

void Tscreenviewer::freethumbnails() {
    while (!thumbnails.empty()) {
        delete thumbnails.back();
        thumbnails.pop_back();
    }
}

// Pictures go left to right, 8 px apart. With widths 100 and 200, x goes 0, 108, 316, and the
// strip is 308 wide. On an error the strip keeps only the pictures placed so far. The flag is
// cleared first so that a paint during the message queues no second load.
void Tscreenviewer::loadpictures() {
    loadOnPaint_ = false;
    freethumbnails();
    const QString prefix = folderprefix(files.Directory);
    int x = 0;
    int tallest = 0;
    for (const QString& name : files.Items) {
        const LoadedPicture picture = loadshotfile(prefix + name);
        if (!picture.error.isEmpty()) {
            strip_->resize(std::max(0, x - kPictureGap_px), tallest);
            platform::MessageRequest request;
            request.kind = platform::DialogKind::Error;
            request.caption = "Shotreel Viewer";
            request.text = picture.error.toStdString();
            platform::dialogs().message(request);
            return;
        }
        auto* label = new QLabel(strip_);
        label->setPixmap(QPixmap::fromImage(picture.image));
        label->setGeometry(x, 0, picture.image.width(), picture.image.height());
        label->show();
        thumbnails.push_back(label);
        x += label->width() + kPictureGap_px;
        tallest = std::max(tallest, label->height());
    }
    strip_->resize(std::max(0, x - kPictureGap_px), tallest);
}

void Tscreenviewer::Button2Click() {
    shellopen::openOrTell(files.Directory.toStdString(), shellopen::Kind::Folder, "Shotreel Viewer");
}

void Tscreenviewer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Each showing reloads, so the pictures are read again every time the window appears.
    loadOnPaint_ = true;
}

void Tscreenviewer::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (!loadOnPaint_) return;
    // Cleared before queuing, so later paints do not queue the load again.
    loadOnPaint_ = false;
    // After this paint, not inside it: loading makes widgets and may show a message.
    QMetaObject::invokeMethod(this, [this] { loadpictures(); }, Qt::QueuedConnection);
}

void Tscreenviewer::closeEvent(QCloseEvent* event) {
    // The labels go with the window's closing, not only with its deletion.
    freethumbnails();
    QWidget::closeEvent(event);
}

void Tscreenviewer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The scroll area takes the window below the 40 px button row, with its height never below
    // zero.
    scroll->setGeometry(0, kButtonsHeight_px, width(), std::max(0, height() - kButtonsHeight_px));
}
