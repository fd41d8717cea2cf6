#include "services/screenshotunit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>
#include <QSpinBox>
#include <QTemporaryFile>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/appletlocator.h"
#include "engine/runeunit.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "screen/searchcolour.h"
#include "services/picviewunit.h"

namespace {

constexpr int kClientWidth_px = 169;
constexpr int kClientHeight_px = 210;
constexpr int kIconSize_px = 32;
constexpr int kNumberDigits = 4;
// A name taken by someone else between the search and the rename is searched
// again; this many times at most.
constexpr int kRenameAttempts = 100;
// A shot waits for the program's own windows to leave the captured area: it
// asks the display every few milliseconds whether one of them still shows
// there, up to a limit (a window of this program lying beneath would keep
// answering yes), and then gives the windows they uncovered a moment to paint
// themselves again.
constexpr int kLeaveCheck_ms = 10;
constexpr int kLeaveLimit_ms = 1000;
constexpr int kRepaint_ms = 150;

// The tool buttons' pictures, drawn rather than shipped.
enum class Icon { Position, Camera, Close };

QIcon makeicon(Icon kind) {
    QPixmap pixmap(kIconSize_px, kIconSize_px);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
        case Icon::Position:  // a cross-hair over a small game view
            p.setPen(QPen(QColor(40, 110, 40), 2));
            p.setBrush(QColor(150, 200, 120));
            p.drawRect(4, 8, 24, 16);
            p.setPen(QPen(QColor(200, 30, 30), 2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(16, 16), 7, 7);
            p.drawLine(16, 4, 16, 28);
            p.drawLine(4, 16, 28, 16);
            break;
        case Icon::Camera:
            p.setPen(QPen(QColor(40, 40, 40), 1.5));
            p.setBrush(QColor(90, 90, 100));
            p.drawRoundedRect(QRectF(3, 10, 26, 17), 3, 3);
            p.drawRect(QRectF(10, 6, 10, 5));
            p.setBrush(QColor(170, 210, 240));
            p.drawEllipse(QPointF(16, 18.5), 6, 6);
            p.setBrush(QColor(250, 220, 80));
            p.drawRect(QRectF(23, 12, 4, 3));
            break;
        case Icon::Close:
            p.setPen(QPen(QColor(190, 30, 30), 4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(8, 8, 24, 24);
            p.drawLine(24, 8, 8, 24);
            break;
    }
    return QIcon(pixmap);
}

QToolButton* makebutton(QWidget* parent, const char* name, const char* hint, Icon icon, int left) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(makeicon(icon));
    button->setIconSize(QSize(kIconSize_px, kIconSize_px));
    button->setAutoRaise(true);
    // A click leaves the focus where it is (a folder being typed stays in its edit).
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(left, 22, 40, 40);
    return button;
}

QLabel* makelabel(QWidget* parent, const char* text, int top) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(8, top, kClientWidth_px - 16, 15);
    return label;
}

void showerror(const std::string& text) {
    platform::MessageRequest request;
    request.kind = platform::DialogKind::Error;
    request.caption = "Grindolet";
    request.text = text;
    platform::dialogs().message(request);
}

}  // namespace

// ---------------------------------------------------------------------------
// Names and files

ShotFormat shotformat(int index) {
    switch (index) {
        case 0: return {true, ".jpg", 100};
        case 1: return {true, ".jpg", 90};
        case 2: return {true, ".jpg", 70};
        case 3: return {true, ".jpg", 40};
        default: break;
    }
    if (index >= 4) return {false, ".bmp", 0};
    return {true, ".jpg", 90};
}

std::string includebackslash(const std::string& folder) {
    if (folder.empty() || folder.back() == '/') return folder;
    return folder + "/";
}

std::string zeropad(long long number, int width) {
    std::string text = std::to_string(number);
    if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
    return text;
}

std::string shotfilename(const std::string& folder, long long number, const std::string& extension) {
    return includebackslash(folder) + "RuneScape" + zeropad(number, kNumberDigits) + extension;
}

namespace {

// Whether the folder holds an entry of that name: a file, a folder, or a
// symbolic link, dangling or not (the rename would refuse any of them). A name
// that cannot be looked at is not taken; writing there then says why.
bool nametaken(const std::string& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found && !ec;
}

}  // namespace

std::string nextshotname(const std::string& folder, const std::string& extension) {
    long long number = 0;
    while (nametaken(shotfilename(folder, number, extension))) ++number;
    return shotfilename(folder, number, extension);
}

std::string defaultshotfolder() { return platform::programDir() + "/Screenshots"; }

SavedShot saveshotfile(const QImage& shot, const std::string& folder, int formatIndex) {
    const ShotFormat kind = shotformat(formatIndex);
    SavedShot result;
    result.path = nextshotname(folder, kind.extension);
    auto failed = [&](const QString& reason) {
        result.error = "Cannot create file \"" + result.path + "\". " + reason.toStdString();
        return result;
    };

    // The picture goes to a hidden file in the same folder first, so that the
    // rename below cannot cross file systems.
    QTemporaryFile temp(QString::fromStdString(includebackslash(folder)) + ".RuneScape-XXXXXX.part");
    if (!temp.open()) return failed(temp.errorString());
    QImageWriter writer(&temp, kind.jpeg ? "jpeg" : "bmp");
    // Always set: the writer's own default is not the quality the list promises.
    if (kind.jpeg) writer.setQuality(kind.quality);
    if (!writer.write(shot)) return failed(writer.errorString());
    if (!temp.flush()) return failed(temp.errorString());
    temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    temp.close();

    for (int attempt = 0; attempt < kRenameAttempts; ++attempt) {
        // The rename never replaces an existing file.
        if (temp.rename(QString::fromStdString(result.path))) {
            temp.setAutoRemove(false);
            result.saved = true;
            return result;
        }
        if (!nametaken(result.path)) return failed(temp.errorString());
        result.path = nextshotname(folder, kind.extension);
    }
    return failed("Every free name was taken meanwhile.");
}

QImage frametoimage(const platform::Frame& frame) {
    QImage image(frame.width, frame.height, QImage::Format_RGB32);
    for (int y = 0; y < frame.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const platform::Colour* source = frame.row(y);
        for (int x = 0; x < frame.width; ++x) {
            const platform::Colour c = source[x];
            line[x] = qRgb(platform::redOf(c), platform::greenOf(c), platform::blueOf(c));
        }
    }
    return image;
}

QImage cropgameview(const QImage& shot, int left, int top) {
    QImage view(kGameWidth, kGameHeight, QImage::Format_RGB32);
    view.fill(Qt::black);
    QPainter painter(&view);
    painter.drawImage(QPoint(-left, -top), shot);
    return view;
}

// ---------------------------------------------------------------------------
// The tool bar

void whitebackground(QWidget* form) {
    QPalette white = form->palette();
    white.setColor(QPalette::Window, Qt::white);
    form->setPalette(white);
    form->setAutoFillBackground(true);
}

platform::Point screencentre(QSize size) {
    platform::Screen& screen = platform::screen();
    return {std::max(0, (screen.width() - size.width()) / 2), std::max(0, (screen.height() - size.height()) / 2)};
}

Tscreenshotform::Tscreenshotform(QWidget* parent) : QWidget(parent) {
    setWindowTitle("Shotreel");
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(kClientWidth_px, kClientHeight_px);
    // Its closing shows the main window; positioning from here must not.
    setProperty(kShowsMainWindowItself, true);
    whitebackground(this);
    // Small type, so that every text fits the narrow bar.
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);

    sinv = new QLabel("Ready!", this);
    sinv->setObjectName("sinv");
    QFont bold = sinv->font();
    bold.setBold(true);
    sinv->setFont(bold);
    sinv->setAlignment(Qt::AlignCenter);
    sinv->setGeometry(1, 4, kClientWidth_px - 2, 16);

    ToolButton3 = makebutton(this, "ToolButton3", "Position RuneScape", Icon::Position, 14);
    ToolButton2 = makebutton(this, "ToolButton2", "Take Screenshot", Icon::Camera, 64);
    ToolButton1 = makebutton(this, "ToolButton1", "Close", Icon::Close, 114);

    usecaptionscheck = new QCheckBox("Add a caption to images", this);
    usecaptionscheck->setObjectName("usecaptionscheck");
    usecaptionscheck->setGeometry(8, 64, kClientWidth_px - 12, 18);

    makelabel(this, "Save as:", 84);
    format = new QComboBox(this);
    format->setObjectName("format");
    format->addItems({"Jpeg - Best quality", "Jpeg - Good quality", "Jpeg - Ok quality", "Jpeg - Bad quality",
                      "Bitmap"});
    format->setGeometry(8, 99, kClientWidth_px - 16, 22);

    makelabel(this, "Save in:", 124);
    dir = new QLineEdit(this);
    dir->setObjectName("dir");
    dir->setGeometry(8, 139, kClientWidth_px - 16 - 26, 22);
    dir->installEventFilter(this);
    // The bar widens to show the folder's whole path, up to half the screen;
    // a longer one keeps its end, the folder itself, in view, and the whole
    // path shows as the field's tip.
    connect(dir, &QLineEdit::textChanged, dir, [this](const QString& path) {
        dir->setToolTip(path);
        if (!dir->hasFocus()) fitwidth();
        if (!dir->hasFocus()) dir->setCursorPosition(static_cast<int>(path.size()));
    });
    Button1 = new QPushButton("...", this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(kClientWidth_px - 8 - 24, 139, 24, 22);

    makelabel(this, "Replay time (seconds):", 164);
    replaytime = new QSpinBox(this);
    replaytime->setObjectName("replaytime");
    replaytime->setRange(0, 15);
    replaytime->setValue(3);
    replaytime->setGeometry(8, 180, 60, 22);

    connect(ToolButton2, &QToolButton::clicked, this, [this] { ToolButton2Click(); });
    connect(ToolButton3, &QToolButton::clicked, this, [this] { ToolButton3Click(); });
    connect(ToolButton1, &QToolButton::clicked, this, [this] { ToolButton1Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(usecaptionscheck, &QCheckBox::toggled, this, [this] { usecaptionscheckClick(); });

    FormCreate();
}

void Tscreenshotform::fitwidth() {
    const QFontMetrics metrics(dir->font());
    const int frame = dir->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, dir);
    // The field's own margins: its frame and the two pixels on each side of the text.
    const int pathWidth = metrics.horizontalAdvance(dir->text()) + 2 * frame + 6;
    const int widest = std::max(kClientWidth_px, platform::screen().width() / 2);
    const int width = std::clamp(pathWidth + 16 + 26, kClientWidth_px, widest);
    if (width == this->width()) return;
    const int grown = width - kClientWidth_px;
    setFixedSize(width, kClientHeight_px);
    sinv->setGeometry(1, 4, width - 2, 16);
    // The three tool buttons stay in the middle.
    ToolButton3->move(14 + grown / 2, 22);
    ToolButton2->move(64 + grown / 2, 22);
    ToolButton1->move(114 + grown / 2, 22);
    usecaptionscheck->setGeometry(8, 64, width - 12, 18);
    format->setGeometry(8, 99, width - 16, 22);
    dir->setGeometry(8, 139, width - 16 - 26, 22);
    Button1->setGeometry(width - 8 - 24, 139, 24, 22);
    for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (label != sinv) label->resize(width - 16, label->height());
}

void Tscreenshotform::FormCreate() {
    format->setCurrentIndex(1);
    const QString folder = QString::fromStdString(defaultshotfolder());
    if (!QFileInfo(folder).isDir()) QDir().mkpath(folder);
    dir->setText(folder);
}

void Tscreenshotform::setstatus(const QString& text) {
    sinv->setText(text);
    sinv->repaint();
}

bool Tscreenshotform::saveshot(const QString& folder) {
    const SavedShot saved = saveshotfile(Image1, folder.toStdString(), format->currentIndex());
    if (!saved.saved) showerror(saved.error);
    return saved.saved;
}

std::vector<QWidget*> Tscreenshotform::stepaside(const QRect& area) {
    std::vector<QWidget*> hidden;
    QWidget* own[] = {this, picview};
    for (QWidget* window : own)
        if (window != nullptr && window->isVisible() && window->frameGeometry().intersects(area)) {
            hidden.push_back(window);
            window->hide();
        }
    if (hidden.empty()) return hidden;

    platform::Clock& clock = platform::clock();
    const std::int64_t limit = clock.tickMs() + kLeaveLimit_ms;
    // Looked at in the part of each window that the picture would hold.
    auto stillshown = [&hidden, &area] {
        for (QWidget* window : hidden) {
            const QPoint middle = (window->frameGeometry() & area).center();
            if (platform::windows().ownWindowAt({middle.x(), middle.y()})) return true;
        }
        return false;
    };
    while (!clock.applicationEnding() && clock.tickMs() < limit && stillshown()) clock.idle(kLeaveCheck_ms);
    if (!clock.applicationEnding()) clock.idle(kRepaint_ms);
    return hidden;
}

void Tscreenshotform::comeback(const std::vector<QWidget*>& hidden) {
    for (QWidget* window : hidden) {
        // A replay whose time ran out meanwhile stays closed.
        if (window == picview && !picview->Timer1.enabled()) continue;
        window->show();
    }
    if (!hidden.empty()) sinv->repaint();
}

void Tscreenshotform::ToolButton2Click() {
    // The folder as the click found it, typed and not yet left included: the
    // bar stepping aside or the captioning preview takes the focus from the
    // folder's field, whose check would put the default folder in its place.
    const QString folder = dir->text();
    setstatus("Busy..");
    platform::Screen& display = platform::screen();
    const bool cropped = Rune != nullptr && Rune->cropimages->isChecked();
    const QRect area =
        cropped ? QRect(gamex, gamey, kGameWidth, kGameHeight) : QRect(0, 0, display.width(), display.height());
    // The picture is of the screen without this program's shot windows on it;
    // they come back, still saying "Busy..", as soon as it is taken.
    const std::vector<QWidget*> hidden = stepaside(area);
    if (platform::clock().applicationEnding()) {
        comeback(hidden);
        return;
    }
    platform::Frame screen;
    const bool captured = capturescreen(screen);
    comeback(hidden);
    if (!captured) {
        // No black picture is saved as if it were the screen.
        showerror("The screen could not be captured.");
        return;
    }
    Image1 = frametoimage(screen);
    if (cropped) Image1 = cropgameview(Image1, gamex, gamey);

    const bool captioned = usecaptionscheck->isChecked();
    // A failed save ends the shot here; the status keeps "Busy..".
    if (!captioned && !saveshot(folder)) return;
    if (replayseconds() != 0 || captioned) {
        showpreview();
        if (captioned) {
            if (picview != nullptr) picview->addcaption(Image1);
            if (!saveshot(folder)) return;
        }
    }
    setstatus("Ready!");
}

int Tscreenshotform::replayseconds() const {
    // What the field shows, not the last value it accepted: a cleared field counts as 0.
    bool number = false;
    const int seconds = replaytime->cleanText().toInt(&number);
    return number ? std::clamp(seconds, replaytime->minimum(), replaytime->maximum()) : replaytime->minimum();
}

void Tscreenshotform::showpreview() {
    if (picview == nullptr) return;
    const bool captioned = usecaptionscheck->isChecked();
    picview->shouldadd->setVisible(captioned);
    picview->thecaption->setVisible(captioned);
    picview->thecaptionChange();
    picview->layoutpicture();

    platform::Screen& screen = platform::screen();
    const int left = screen.width() / 2 - Image1.width() / 2;
    const int top = screen.height() / 2 - Image1.height() / 2;
    picview->move(std::max(0, left), std::max(0, top));

    // Off and on again, so that a replay still up starts its time afresh.
    picview->Timer1.setEnabled(false);
    picview->Timer1.setInterval(replayseconds() * 1000);
    picview->Timer1.setEnabled(!captioned);

    if (captioned) {
        picview->exec();
    } else {
        picview->show();
        picview->FormResize();
    }
}

void Tscreenshotform::ToolButton3Click() {
    if (Rune != nullptr) Rune->positionbuttonClick(this);
}

void Tscreenshotform::ToolButton1Click() { close(); }

void Tscreenshotform::Button1Click() {
    const std::string chosen = platform::dialogs().folderDialog("Select Directory", dir->text().toStdString());
    if (!chosen.empty()) dir->setText(QString::fromStdString(chosen));
}

void Tscreenshotform::dirExit() {
    if (!QFileInfo(dir->text()).isDir()) dir->setText(QString::fromStdString(defaultshotfolder()));
    fitwidth();  // a typed folder too
}

void Tscreenshotform::usecaptionscheckClick() {
    if (picview != nullptr) picview->shouldadd->setChecked(usecaptionscheck->isChecked());
}

void Tscreenshotform::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // The frame: white with a thin black outline.
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void Tscreenshotform::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (centred_) return;
    centred_ = true;
    const platform::Point at = screencentre(size());
    move(at.x, at.y);
}

void Tscreenshotform::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (event->isAccepted() && Rune != nullptr) Rune->show();
}

// The bar has no title bar to grab, so a press on its white face or its
// status text starts a move.
void Tscreenshotform::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    dragging_ = true;
    dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void Tscreenshotform::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || !(event->buttons() & Qt::LeftButton)) {
        dragging_ = false;
        return QWidget::mouseMoveEvent(event);
    }
    move(event->globalPosition().toPoint() - dragOffset_);
}

bool Tscreenshotform::eventFilter(QObject* watched, QEvent* event) {
    if (watched == dir && event->type() == QEvent::FocusOut) dirExit();
    return QWidget::eventFilter(watched, event);
}
