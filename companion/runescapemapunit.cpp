/*
 * A browsable map window: each map file names a background picture, an inset picture, a
 * description and a list of points, and a point may link to another map file. loadmap reads a file
 * from the maps folder, first fetching it and its pictures from SiteBaseUrl through downloadmap
 * when it is not there, then builds one PointShape per TMapPoint on the scrolled canvas and lays
 * out the description column. Clicking a linked point loads its map. MapPoints and PointShapes are
 * parallel vectors in the same order, and each shape's object name carries its index. Typing
 * config().editWord anywhere in the window toggles editor tools that move, resize, retype, relink
 * and save points.
 */
#include "companion/runescapemapunit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>

#include <charconv>

#include "companion/aqua.h"
#include "companion/routines.h"
#include "companion/textfile.h"
#include "platform/platform.h"
#include "services/routines.h"

namespace tomevault {

Trunescapemap* runescapemap = nullptr;

namespace {

const char kCaption[] = "RuneScape World Map";
const char kMainMap[] = "main.wrld";
const char kWildernessMap[] = "wilderness.wrld";
const char kKeyPicture[] = "key.gif";
const QColor kQuestOutline(0, 255, 0);
const QColor kNormalOutline(255, 0, 0);
constexpr int kRightColumn = 262;  // the description and the inset stand this far from the right
constexpr int kInsetTop = 32;
constexpr int kInsetWidth = 233;
constexpr int kTextWidth = 249;
constexpr int kDescriptionMinimum = 64;

// Both sides go through upperAscii, so "blank" matches "BLANK".
bool sameNoCase(const std::string& a, const char* b) { return upperAscii(a) == upperAscii(b); }

platform::DialogButton confirm(const std::string& text) {
    platform::MessageRequest request;
    request.kind = platform::DialogKind::Confirmation;
    request.caption = "Confirm";
    request.text = text;
    request.buttons = {platform::DialogButton::Yes, platform::DialogButton::No};
    return platform::dialogs().message(request);
}

void errorBox(const std::string& text) {
    platform::MessageRequest request;
    request.kind = platform::DialogKind::Error;
    request.caption = "Tomevault";
    request.text = text;
    platform::dialogs().message(request);
}

// The whole text must be the number: "12" gives 12, while "", "12a", " 12" or a value outside
// int's range give nullopt.
std::optional<int> toInteger(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

// Drawn at 33 by 33, the size the compass label is given and the offset FormResize allows for at
// the window's right edge.
QPixmap drawCompass() {
    QPixmap pixmap(33, 33);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 60, 20), 1.5));
    p.setBrush(QColor(250, 235, 190));
    p.drawEllipse(QRectF(1.5, 1.5, 30, 30));
    p.setBrush(QColor(170, 30, 30));
    p.drawPolygon(QPolygonF({QPointF(16.5, 3), QPointF(20, 16.5), QPointF(13, 16.5)}));
    p.setBrush(QColor(60, 60, 60));
    p.drawPolygon(QPolygonF({QPointF(16.5, 30), QPointF(20, 16.5), QPointF(13, 16.5)}));
    QFont font = p.font();
    font.setPixelSize(7);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRectF(0, 0, 33, 9), Qt::AlignCenter, "N");
    return pixmap;
}

// The built-in key, shown until the downloaded key picture replaces it; its two sample outlines
// use the same colours as the point shapes.
QPixmap drawKey() {
    QPixmap pixmap(440, 40);
    pixmap.fill(QColor(245, 235, 205));
    QPainter p(&pixmap);
    p.setPen(QColor(120, 90, 40));
    p.drawRect(0, 0, 439, 39);
    QFont font = p.font();
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(QPen(kNormalOutline, 1));
    p.drawRect(12, 12, 16, 16);
    p.setPen(Qt::black);
    p.drawText(36, 25, "Place: click it to open its map");
    p.setPen(QPen(kQuestOutline, 1));
    p.drawRect(242, 12, 16, 16);
    p.setPen(Qt::black);
    p.drawText(266, 25, "Quest start");
    return pixmap;
}

QIcon drawIcon(const QString& glyph) {
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPixelSize(15);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(40, 70, 120));
    p.drawText(QRect(0, 0, 20, 20), Qt::AlignCenter, glyph);
    return QIcon(pixmap);
}

}  // namespace

// ---- point shapes ----

PointShape::PointShape(Trunescapemap* form, QWidget* parent) : QWidget(parent), form_(form) {
    // With tracking on, mouseMoveEvent arrives without a pressed button, so hovering a point
    // already shows its caption.
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
}

void PointShape::setOutline(QColor colour) {
    outline_ = colour;
    update();
}

// For example "POINT3" gives mid(5) = "3" and index 2; the names come from addPoint and
// renameShapes.
int PointShape::pointIndex() const {
    const QString name = objectName();
    return name.mid(5).toInt() - 1;  // "POINT" + index + 1
}

void PointShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(QPen(outline_, 1));
    p.setBrush(Qt::NoBrush);
    // Width and height less one keep the right and bottom edges inside the widget.
    p.drawRect(0, 0, width() - 1, height() - 1);
}

void PointShape::mousePressEvent(QMouseEvent* event) {
    // Shapes only forward their mouse events; every decision is made by the window.
    form_->PointMouseDown(this, event->button(), event->globalPosition().toPoint());
}

void PointShape::mouseMoveEvent(QMouseEvent* event) {
    form_->PointMouseMove(this, event->buttons(), event->globalPosition().toPoint());
}

// Mode 1 sets a sticky message that holds back mode 0 messages, such as hover captions, until
// ShowMapStatus("", 1) clears it. During a download "Downloading x..." therefore stays up while
// the pointer passes over points.
void ShowMapStatus(const std::string& text, int mode) {
    Trunescapemap* form = runescapemap;
    if (form == nullptr) return;
    if (mode == 1) {
        form->StickyStatus = text;
        // Clearing the sticky text leaves the label as it is; the next mode 0 message replaces it.
        if (text.empty()) return;
    } else if (!form->StickyStatus.empty()) {
        return;
    }
    form->showStatus(text);
}

// ---- the window ----

Trunescapemap::Trunescapemap(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(kCaption);
    resize(710, 574);
    setMinimumSize(710, 70);
    centreOnScreen(this);

    auto* client = new QWidget(this);
    setCentralWidget(client);

    scroll = new QScrollArea(client);
    // Not resizable: the canvas keeps the size fitCanvas gives it, and the scroll area scrolls
    // over the whole map and all its points.
    scroll->setWidgetResizable(false);
    canvas_ = new QWidget;
    Map = new QLabel(canvas_);
    Map->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Zero-sized until a picture loads, so an empty map adds nothing to the canvas area.
    Map->resize(0, 0);
    scroll->setWidget(canvas_);
    fitCanvas();

    compass = new QLabel(client);
    compass->setObjectName("compass");
    compass->setPixmap(drawCompass());
    compass->resize(33, 33);

    auto* toolbar = new QToolBar(client);
    toolbar->setIconSize(QSize(16, 16));
    ToolButton1 = new QToolButton(toolbar);
    ToolButton1->setIcon(drawIcon(QString::fromUtf8("\u2190")));
    ToolButton1->setToolTip("Back");
    refreshbutton = new QToolButton(toolbar);
    refreshbutton->setIcon(drawIcon(QString::fromUtf8("\u21bb")));
    refreshbutton->setToolTip("Refresh Map");
    keybutton = new QToolButton(toolbar);
    keybutton->setIcon(drawIcon("K"));
    keybutton->setToolTip("Hide/Show key");
    toolbar->addWidget(ToolButton1);
    toolbar->addWidget(refreshbutton);
    toolbar->addWidget(keybutton);
    // The object name is how FormResize finds the toolbar again.
    toolbar->setObjectName("ToolBar1");
    toolbar->adjustSize();

    progress = new QProgressBar(client);
    progress->setRange(0, 100);
    progress->setValue(0);
    progress->setTextVisible(false);
    progress->resize(113, 16);
    downloadcaption = new QLabel(client);
    downloadcaption->setObjectName("downloadcaption");
    downloadcaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    inset = new QLabel(client);
    inset->setAlignment(Qt::AlignCenter);
    Text = new QPlainTextEdit(client);
    Text->setReadOnly(true);
    Text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    builtInKey_ = drawKey();
    key = new QLabel(client);
    key->setPixmap(builtInKey_);
    key->adjustSize();

    status = new QLabel;
    // Stretch 1 lets the status label take the whole width of the bar.
    statusBar()->addWidget(status, 1);

    // ---- editor tools, hidden until the word is typed ----
    editpanel = new QGroupBox("Edit Tools", client);
    editpanel->resize(262, 140);
    auto* widthLabel = new QLabel("Width:", editpanel);
    widthLabel->setGeometry(8, 24, 44, 18);
    TrackBar1 = new QSlider(Qt::Horizontal, editpanel);
    TrackBar1->setGeometry(52, 24, 200, 20);
    auto* heightLabel = new QLabel("Height:", editpanel);
    heightLabel->setGeometry(8, 46, 44, 18);
    TrackBar2 = new QSlider(Qt::Horizontal, editpanel);
    TrackBar2->setGeometry(52, 46, 200, 20);
    // Values 1 to 300 bound the width and height the sliders can give a point; the start value is
    // set before the sliders are connected, so it marks nothing as modified.
    for (QSlider* bar : {TrackBar1, TrackBar2}) {
        bar->setRange(1, 300);
        bar->setTickInterval(20);
        bar->setTickPosition(QSlider::TicksBelow);
        bar->setValue(1);
    }
    auto button = [this](const char* caption, int x, int y, int w) {
        auto* b = new QPushButton(caption, editpanel);
        b->setGeometry(x, y, w, 22);
        return b;
    };
    Button1 = button("Insert Background", 8, 70, 120);
    Button3 = button("Blank", 132, 70, 58);
    Button4 = button("None", 194, 70, 58);
    Button2 = button("Insert Inset", 8, 94, 120);
    Button5 = button("Blank", 132, 94, 58);
    Button6 = button("None", 194, 94, 58);
    Button7 = new QPushButton("Alter all", editpanel);
    Button7->setGeometry(8, 116, 244, 20);
    editpanel->hide();

    // ---- menus ----
    Map1 = menuBar()->addMenu("Map");
    connect(Map1->addAction("New map"), &QAction::triggered, this, &Trunescapemap::New1Click);
    connect(Map1->addAction("Open"), &QAction::triggered, this, &Trunescapemap::Open1Click);
    connect(Map1->addAction("Save"), &QAction::triggered, this, &Trunescapemap::Save1Click);
    connect(Map1->addAction("Save as..."), &QAction::triggered, this, &Trunescapemap::Saveas1Click);
    connect(Map1->addAction("Exit"), &QAction::triggered, this, &Trunescapemap::Exit1Click);
    Edit1 = menuBar()->addMenu("Edit");
    connect(Edit1->addAction("Insert point"), &QAction::triggered, this, &Trunescapemap::Insertpoint1Click);
    Edit1->addAction("Show Points");
    // The Map and Edit menus stay hidden until setEditing shows them.
    Map1->menuAction()->setVisible(false);
    Edit1->menuAction()->setVisible(false);
    Mainmap1 = menuBar()->addAction("Main map");
    Wilderness1 = menuBar()->addAction("Wilderness");
    QMenu* tools = menuBar()->addMenu("Tools");
    EraseCache1 = tools->addAction("Erase Cache");
    Downloadallmaps1 = tools->addAction("Download all maps");

    // Opened by a right click on a point in edit mode; its actions work on SelectedPoint.
    pop = new QMenu(this);
    connect(pop->addAction("Set Map"), &QAction::triggered, this, &Trunescapemap::mapfile1Click);
    connect(pop->addAction("New Map"), &QAction::triggered, this, &Trunescapemap::NewMap1Click);
    connect(pop->addAction("Type"), &QAction::triggered, this, &Trunescapemap::Type1Click);
    connect(pop->addAction("Caption"), &QAction::triggered, this, &Trunescapemap::Name1Click);
    connect(pop->addAction("Delete"), &QAction::triggered, this, &Trunescapemap::Delete1Click);
    pop->addAction("Cancel");

    connect(ToolButton1, &QToolButton::clicked, this, &Trunescapemap::ToolButton1Click);
    connect(refreshbutton, &QToolButton::clicked, this, &Trunescapemap::refreshbuttonClick);
    connect(keybutton, &QToolButton::clicked, this, &Trunescapemap::keybuttonClick);
    connect(Mainmap1, &QAction::triggered, this, &Trunescapemap::Mainmap1Click);
    connect(Wilderness1, &QAction::triggered, this, &Trunescapemap::Wilderness1Click);
    connect(EraseCache1, &QAction::triggered, this, &Trunescapemap::EraseCache1Click);
    connect(Downloadallmaps1, &QAction::triggered, this, &Trunescapemap::Downloadallmaps1Click);
    connect(TrackBar1, &QSlider::valueChanged, this, &Trunescapemap::TrackBar1Change);
    connect(TrackBar2, &QSlider::valueChanged, this, &Trunescapemap::TrackBar2Change);
    connect(Button1, &QPushButton::clicked, this, &Trunescapemap::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Trunescapemap::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &Trunescapemap::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &Trunescapemap::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &Trunescapemap::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &Trunescapemap::Button6Click);
    connect(Button7, &QPushButton::clicked, this, &Trunescapemap::Button7Click);

    // Ticks once a second to refresh the title; FormPaint starts it.
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &Trunescapemap::Timer1Timer);

    // The window sees every typed character before its controls.
    qApp->installEventFilter(this);
    FormResize();
}

Trunescapemap::~Trunescapemap() {
    // Once the filter is removed and the global pointer cleared, ShowMapStatus does nothing after
    // this window is gone.
    qApp->removeEventFilter(this);
    if (runescapemap == this) runescapemap = nullptr;
}

std::string Trunescapemap::mapsFolder() const { return companionDir() + "/maps/"; }

// For example "old town.wrld" becomes SiteBaseUrl + "/maps/old%20town.wrld".
std::string Trunescapemap::mapAddress(const std::string& name) {
    // The site names its files as the map files do, in Latin-1.
    const std::string latin1 = toMapText(name);
    return SiteBaseUrl + "/maps/" +
           QByteArray(latin1.data(), static_cast<qsizetype>(latin1.size())).toPercentEncoding().toStdString();
}

std::string Trunescapemap::fileNameOf(const std::string& path) const {
    return QFileInfo(QString::fromStdString(path)).fileName().toStdString();
}

// An empty result means the name was refused and an error shown; callers then leave the link as it
// was.
std::string Trunescapemap::linkName(const std::string& chosen) {
    const std::string name = fileNameOf(chosen);
    if (fitsMapText(name)) return cappedMapText(name);
    errorBox("A map file cannot name the file \"" + name +
             "\": its name has letters outside the Western European alphabet. Rename the file and choose it again.");
    return {};
}

// Edit mode is known only from whether the tool panel is visible.
bool Trunescapemap::editing() const { return !editpanel->isHidden(); }

void Trunescapemap::setEditing(bool on) {
    editpanel->setVisible(on);
    Map1->menuAction()->setVisible(on);
    Edit1->menuAction()->setVisible(on);
    Text->setReadOnly(!on);
    // The description makes room for the tools; typing in it goes on where it was.
    const QTextCursor typing = Text->textCursor();
    FormResize();
    Text->setTextCursor(typing);
}

void Trunescapemap::showStatus(const std::string& text) {
    status->setText(QString::fromStdString(text));
    // The repaint and processEvents let the text appear during downloads that block the event
    // loop.
    status->repaint();
    QCoreApplication::processEvents();
}

void Trunescapemap::readError(const std::string& file, const std::string& why) {
    errorBox("Cannot read the map file " + file + "." + (why.empty() ? "" : " " + why));
}

// Every file name read from a map passes through here before it is joined to the maps folder.
bool Trunescapemap::bareOrRefuse(const std::string& name) {
    if (isBareFileName(name)) return true;
    errorBox("A map names the file \"" + name + "\", which is not a plain file name of the maps folder. It was not used.");
    return false;
}

void Trunescapemap::loadPicture(QLabel* target, const std::string& file) {
    std::string why;
    // readWholeFile leaves why empty when the file is simply missing.
    const std::optional<std::string> bytes = readWholeFile(file, &why);
    if (!bytes) {
        // Missing: the picture on screen stays, without a word; anything else is told.
        if (!why.empty()) errorBox("Cannot read the picture file " + file + ". " + why);
        return;
    }
    QImage image;
    // Always decoded as GIF; bytes that do not decode clear the target instead of keeping the
    // picture shown before.
    if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), static_cast<int>(bytes->size()), "GIF")) {
        clearPicture(target);
        return;
    }
    if (target == inset) {
        // The inset's own pixmap is kept so that resizetextbox can scale it down from the
        // full-size picture each time.
        insetPicture_ = QPixmap::fromImage(image);
        inset->setPixmap(insetPicture_);
        // The description goes below the inset as it is now.
        keepingDescriptionPlace([this] { resizetextbox(); });
        return;
    }
    target->setPixmap(QPixmap::fromImage(image));
    target->adjustSize();
    // A map picture of a new size changes the canvas area the scroll area covers.
    if (target == Map) fitCanvas();
    // The key's own height decides where it stands and where the map ends.
    if (target == key) keepingDescriptionPlace([this] { FormResize(); });
}

void Trunescapemap::keepingDescriptionPlace(const std::function<void()>& layOut) {
    // A picture that arrives (a refresh) moves the description, not the
    // reader's place in it; a load puts it back to its start itself.
    const QTextCursor reading = Text->textCursor();
    const int scrolled = Text->verticalScrollBar()->value();
    layOut();
    Text->setTextCursor(reading);
    Text->verticalScrollBar()->setValue(scrolled);
}

void Trunescapemap::clearPicture(QLabel* target) {
    // clearInset drops the stored pixmap, so the next layout gives the description the inset's
    // room.
    if (target == inset) return clearInset();
    target->clear();
    if (target != Map) {
        target->adjustSize();
        return;
    }
    Map->resize(0, 0);
    fitCanvas();
}

// The canvas covers the map label and every shape: a 600 by 400 map with a 40 by 40 shape at 650,
// 10 gives a 690 by 400 canvas.
void Trunescapemap::fitCanvas() {
    QRect area = Map->geometry();
    for (const PointShape* shape : PointShapes) area |= shape->geometry();
    // An empty union, such as a 0 by 0 map with no shapes, has right and bottom of -1, which the
    // max turns into 0.
    canvas_->resize(std::max(area.right() + 1, 0), std::max(area.bottom() + 1, 0));
}

void Trunescapemap::clearInset() {
    insetPicture_ = QPixmap();
    inset->clear();
}

void Trunescapemap::freeShapes() {
    // Deleting the shapes removes them from the canvas; the vector is then emptied so no pointer
    // to them is kept.
    for (PointShape* shape : PointShapes) delete shape;
    PointShapes.clear();
    fitCanvas();
}

void Trunescapemap::emptyMap() {
    freeShapes();
    MapPoints.clear();
}

// The shape is named before it is pushed, so its number is its index plus one, as pointIndex
// expects; negative sizes from a file are clamped to 0.
void Trunescapemap::addPoint(const TMapPoint& point, QPoint at) {
    auto* shape = new PointShape(this, canvas_);
    shape->setObjectName(QString("POINT%1").arg(PointShapes.size() + 1));
    shape->setGeometry(at.x(), at.y(), std::max(point.Width, 0), std::max(point.Height, 0));
    shape->setOutline(point.Kind == kQuestPoint ? kQuestOutline : kNormalOutline);
    shape->show();
    // Quest points are raised above the others, so where shapes overlap the quest outline is the
    // one on top.
    if (point.Kind == kQuestPoint) shape->raise();
    PointShapes.push_back(shape);
    MapPoints.push_back(point);
    fitCanvas();
}

// After an erase the later shapes shift down one place; renaming them keeps pointIndex equal to
// their vector index.
void Trunescapemap::renameShapes() {
    for (std::size_t i = 0; i < PointShapes.size(); ++i)
        PointShapes[i]->setObjectName(QString("POINT%1").arg(i + 1));
}

// ---- loading and saving ----

bool Trunescapemap::loadmap(const std::string& path) {
    // A file missing from the maps folder is first downloaded under its file name; a failed
    // download stops the load.
    const bool present = QFileInfo::exists(QString::fromStdString(path));
    if (!present && !downloadmap(fileNameOf(path))) return false;
    std::string why;
    const std::optional<std::string> bytes = readWholeFile(path, &why);
    if (!bytes) {
        readError(path, why);
        return false;
    }
    // The state changes only after the file was read: PreviousMapFile takes the map that was
    // current, which is what the title shows.
    MapModified = false;
    PreviousMapFile = CurrentMapFile;
    CurrentMapFile = path;

    const MapFileContents map = readMapFile(*bytes);
    BackgroundImageName = map.background;
    InsetImageName = map.inset;
    QStringList description;
    for (const std::string& line : map.description) description << QString::fromStdString(line);
    Text->setPlainText(description.join('\n'));
    if (map.countRead && !BackgroundImageName.empty()) {
        emptyMap();
        for (const TMapPoint& point : map.points) addPoint(point, {point.Left, point.Top});
    }
    // A damaged file still shows its description and points, but the picture step and the layout
    // below are skipped.
    if (!map.complete) {
        errorBox("The map file " + path + " has a line that is not a number.");
        return true;
    }
    // A map that was just downloaded already had its pictures shown by downloadmap, so pictures
    // are loaded here only for a file that was there before.
    if (present) {
        // A picture of this map that is not in the maps folder (its download
        // failed, or it was never fetched) leaves the map without one, never
        // on the picture of the map shown before it.
        const auto ownPicture = [this](QLabel* target, const std::string& name) {
            const std::string file = mapsFolder() + name;
            if (!QFileInfo::exists(QString::fromStdString(file))) return clearPicture(target);
            loadPicture(target, file);
        };
        if (BackgroundImageName == "BLANK") {
            clearPicture(Map);
        } else if (!BackgroundImageName.empty() && bareOrRefuse(BackgroundImageName)) {
            ownPicture(Map, BackgroundImageName);
        }
        if (InsetImageName.empty() || InsetImageName == "BLANK") {
            clearInset();
        } else if (bareOrRefuse(InsetImageName)) {
            ownPicture(inset, InsetImageName);
        }
    }
    FormResize();
    return true;
}

void Trunescapemap::savemap(const std::string& path) {
    std::vector<std::string> description;
    // One entry per line of the description.
    for (const QString& line : Text->toPlainText().split('\n')) description.push_back(line.toStdString());
    // Splitting empty text yields one empty line; clearing it here saves an empty description as
    // no lines at all.
    if (Text->document()->isEmpty()) description.clear();
    // A failed write leaves CurrentMapFile and MapModified as they were, so the work still counts
    // as unsaved.
    if (!writeWholeFile(path, writeMapFile(BackgroundImageName, InsetImageName, description, MapPoints))) {
        errorBox("Cannot write the map file " + path + ".");
        return;
    }
    CurrentMapFile = path;
    MapModified = false;
}

// Fetches a map file, then the pictures its first two lines name, and the key for the main map.
// False is returned only when the map file itself cannot be fetched or read; missing pictures are
// reported but the result is still true.
bool Trunescapemap::downloadmap(const std::string& name) {
    LoadSiteAddressPairs(false);
    QCoreApplication::processEvents();
    // mkpath makes any missing parent folders and succeeds when the folder already exists.
    QDir().mkpath(QString::fromStdString(mapsFolder()));
    // Each file is fetched under its own name into the maps folder, reporting progress to the bar.
    const auto fetch = [this](const std::string& file) {
        return DownloadToFile(mapAddress(file), mapsFolder() + file,
                              [this](long long total, long long readed) { doProgress(total, readed); });
    };

    ShowMapStatus("Downloading " + name + "...", 1);
    if (!fetch(name)) {
        clearDownloadCaption();
        // The status tells what became of the download, not that it goes on.
        ShowMapStatus("", 1);
        ShowMapStatus("The map " + name + " could not be downloaded.", 0);
        errorBox("The map " + name +
                 " could not be downloaded. Check your Internet connection and try again, or choose another map.");
        return false;
    }
    std::string why;
    const std::optional<std::string> bytes = readWholeFile(mapsFolder() + name, &why);
    if (!bytes) {
        readError(mapsFolder() + name, why);
        return false;
    }
    std::vector<std::string> missed;  // pictures that did not arrive
    const auto fetchPicture = [&](QLabel* target, const std::string& file) {
        const bool arrived = fetch(file);
        if (!arrived) missed.push_back(file);
        showFetched(target, file, arrived);
    };
    TextReader reader(*bytes);
    // The first two lines of a map file are its background and inset names.
    const std::string background = fromMapText(reader.readLine());
    if (!background.empty()) {
        if (!sameNoCase(background, "BLANK")) {
            if (bareOrRefuse(background)) {
                ShowMapStatus("Downloading " + background + "...", 1);
                fetchPicture(Map, background);
            }
        } else {
            clearPicture(Map);
        }
    }
    const std::string insetName = fromMapText(reader.readLine());
    if (insetName.empty() || sameNoCase(insetName, "BLANK")) {
        clearInset();
    } else if (bareOrRefuse(insetName)) {
        ShowMapStatus("Downloading " + insetName + "...", 1);
        fetchPicture(inset, insetName);
    }
    // Only the main map brings the key picture with it.
    if (sameNoCase(name, "MAIN.WRLD")) {
        ShowMapStatus("Downloading the key...", 1);
        fetchPicture(key, kKeyPicture);
    }
    ShowMapStatus("", 1);
    if (missed.empty()) {
        ShowMapStatus("Downloading complete!", 0);
        return true;
    }
    // The map itself arrived and is shown; what is missing from it is named.
    clearDownloadCaption();
    std::string names;
    // For example a missed list of "a.gif" and "b.gif" gives "The pictures a.gif, b.gif".
    for (const std::string& file : missed) names += (names.empty() ? "" : ", ") + file;
    const std::string pictures = missed.size() == 1 ? "The picture " + names : "The pictures " + names;
    ShowMapStatus(pictures + " could not be downloaded.", 0);
    errorBox(pictures + " of the map " + name +
             " could not be downloaded. Check your Internet connection and try Refresh Map again.");
    return true;
}

void Trunescapemap::showFetched(QLabel* target, const std::string& file, bool arrived) {
    const std::string path = mapsFolder() + file;
    // A copy kept from before is still this map's own picture. Without one the
    // map shows no picture rather than the one of the map before it; the key
    // is the same for every map and stays.
    if (!arrived && target != key && !QFileInfo::exists(QString::fromStdString(path))) {
        clearPicture(target);
        return;
    }
    loadPicture(target, path);
}

void Trunescapemap::clearDownloadCaption() {
    downloadcaption->clear();
    progress->setValue(0);
}

// Makes sure the main map and every map it links to are in the maps folder, then shows the main
// map. Only the main map's own links are followed, and the first map that cannot be fetched stops
// everything before the final load.
void Trunescapemap::downloadallmaps(const std::string& path) {
    emptyMap();
    if (!QFileInfo::exists(QString::fromStdString(path)) && !downloadmap(fileNameOf(path))) return;
    std::string why;
    const std::optional<std::string> bytes = readWholeFile(path, &why);
    if (!bytes) {
        readError(path, why);
        return;
    }
    // Only the points' MapFile links are needed here.
    const MapFileContents map = readMapFile(*bytes, RecordReading::LinksOnly);
    for (const TMapPoint& point : map.points) {
        if (point.MapFile.empty() || !bareOrRefuse(point.MapFile)) continue;
        if (!QFileInfo::exists(QString::fromStdString(mapsFolder() + point.MapFile)) && !downloadmap(point.MapFile))
            return;
    }
    loadmap(mapsFolder() + kMainMap);
}

void Trunescapemap::doProgress(long long TotalSize, long long Readed) {
    // For example 500 read of 2000 gives 25 and the caption "Downloading.. 25%"; at 100 the
    // caption says complete and the bar goes back to 0.
    const int v = progressPercent(TotalSize, Readed);
    progress->setValue(v);
    progress->repaint();
    if (v == 100) {
        downloadcaption->setText("Download Complete!");
        progress->setValue(0);
    } else {
        downloadcaption->setText(QString("Downloading.. %1%").arg(v));
    }
}

// ---- layout ----

void Trunescapemap::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

// Places everything against the client's edges: with a width of 710, the right column starts at
// 448, the scroll area is 444 wide and the compass stands at 673.
void Trunescapemap::FormResize() {
    QWidget* client = centralWidget();
    if (client == nullptr) return;
    const int w = client->width();
    const int h = client->height();
    const int right = w - kRightColumn;
    key->move(0, h - key->height());
    // With the key hidden the scroll area takes the full height.
    const int scrollHeight = !key->isHidden() ? key->y() - 4 : h;
    scroll->setGeometry(0, 0, std::max(right - 4, 0), std::max(scrollHeight, 0));
    compass->move(w - 37, 0);
    if (auto* toolbar = client->findChild<QToolBar*>("ToolBar1")) toolbar->move(right, 0);
    // 37 for the compass, 4 of gap and the bar's 113 width put the bar just left of the compass.
    progress->move(w - 37 - 4 - 113, 2);
    // The percentage stands under the bar and ends short of the compass.
    const QFontMetrics metrics(downloadcaption->font());
    // Wide enough for the longer of the two texts doProgress writes, so the caption does not
    // change size between them.
    const int captionWidth =
        std::max(metrics.horizontalAdvance("Download Complete!"), metrics.horizontalAdvance("Downloading.. 100%")) + 2;
    downloadcaption->setGeometry(compass->x() - 4 - captionWidth, 18, captionWidth, metrics.height());
    // The tool panel sits in the bottom right corner, 4 pixels in.
    editpanel->move(w - editpanel->width() - 4, h - editpanel->height() - 4);
    resizetextbox();
}

// Stacks the inset and the description in the right column above the key or the tool panel. With a
// bottom of 500 and a 300-high inset, 500 - 32 - 300 = 168 is at least 64, so the inset is shown
// full size and the description starts at 336, 160 high. A 450-high inset would leave only 18, so
// it is shown 404 high and the description gets 56.
void Trunescapemap::resizetextbox() {
    QWidget* client = centralWidget();
    const int right = client->width() - kRightColumn;
    int bottom = !key->isHidden() ? key->y() : client->height();
    // The editor's tools stand below the description, not over it.
    if (editing()) bottom = std::min(bottom, editpanel->y());
    int textTop = kInsetTop + 4;
    if (!insetPicture_.isNull()) {
        const int ownHeight = insetPicture_.height();
        int shownHeight = ownHeight;
        if (bottom - kInsetTop - ownHeight >= kDescriptionMinimum) {
            inset->setPixmap(insetPicture_);
        } else {
            // Stretched to what leaves the description its room, proportions kept.
            shownHeight = std::max(bottom - kInsetTop - kDescriptionMinimum, 0);
            // Scaled to fit 233 wide by shownHeight with its proportions kept; no room left means
            // no picture at all.
            inset->setPixmap(shownHeight > 0 ? insetPicture_.scaled(kInsetWidth, shownHeight, Qt::KeepAspectRatio,
                                                                    Qt::SmoothTransformation)
                                             : QPixmap());
        }
        inset->setGeometry(right, kInsetTop, kInsetWidth, shownHeight);
        textTop = kInsetTop + shownHeight + 4;
    } else {
        inset->setGeometry(right, kInsetTop, kInsetWidth, 0);
    }
    Text->setGeometry(right, textTop, kTextWidth, std::max(bottom - textTop - 4, 0));
    // Every layout puts the description back at its start; callers that must keep the reader's
    // place save and restore around it.
    Text->moveCursor(QTextCursor::Start);
    Text->verticalScrollBar()->setValue(0);
}

// ---- window handlers ----

void Trunescapemap::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    FormShow();
}

void Trunescapemap::FormShow() {
    // Each show queues the first load; several shows before the queued call runs give a single
    // run.
    paintHooked_ = true;
    // The first load runs once the window has come up, outside its events.
    QTimer::singleShot(0, this, [this] {
        if (!paintHooked_) return;
        paintHooked_ = false;
        FormPaint();
    });
}

void Trunescapemap::FormPaint() {
    HomeMapFile = mapsFolder() + kMainMap;
    // Without the main map in the folder the user is asked first; No closes the window.
    if (!QFileInfo::exists(QString::fromStdString(HomeMapFile)) &&
        confirm("The RuneScape maps need to be downloaded. Do you want to do this now?") == platform::DialogButton::No) {
        close();
        return;
    }
    CurrentMapFile = HomeMapFile;
    PreviousMapFile = HomeMapFile;
    // A map that cannot be loaded leaves the title timer stopped.
    if (!loadmap(HomeMapFile)) return;
    // The home map shows its inset as it does whenever it is loaded again.
    loadPicture(key, mapsFolder() + kKeyPicture);
    MapModified = false;
    Timer1.start();
}

void Trunescapemap::closeEvent(QCloseEvent* event) {
    // In edit mode unsaved work is offered for saving; the window closes whatever the answer.
    if (editing() && MapModified) saveprompt();
    FormClose();
    event->accept();
}

void Trunescapemap::FormClose() {
    emptyMap();
    Timer1.stop();
}

void Trunescapemap::Timer1Timer() {
    if (!editing()) {
        setWindowTitle(kCaption);
        return;
    }
    setWindowTitle(QString::fromStdString("RuneScape World Map - Editing " + fileNameOf(CurrentMapFile) +
                                          " Previous map: " + fileNameOf(PreviousMapFile) + (MapModified ? "1" : "0")));
}

void Trunescapemap::ToolButton1Click() {
    // In edit mode the current map is saved without asking before going home.
    if (editing() && !CurrentMapFile.empty()) savemap(CurrentMapFile);
    loadmap(HomeMapFile);
}

void Trunescapemap::refreshbuttonClick() {
    LoadSiteAddressPairs(false);
    // Fetches the current map's file and pictures again and shows the pictures; the points on
    // screen stay until the map is loaded again.
    downloadmap(fileNameOf(CurrentMapFile));
}

void Trunescapemap::keybuttonClick() {
    // Flips the key's visibility, then relays out so the map and description take or give back its
    // room.
    key->setVisible(key->isHidden());
    FormResize();
}

void Trunescapemap::Mainmap1Click() {
    // The chosen map also becomes the home map that Back returns to.
    HomeMapFile = mapsFolder() + kMainMap;
    loadmap(HomeMapFile);
}

void Trunescapemap::Wilderness1Click() {
    HomeMapFile = mapsFolder() + kWildernessMap;
    loadmap(HomeMapFile);
}

void Trunescapemap::EraseCache1Click() {
    if (confirm("Are you sure that you want to delete all of the map files\nthat have been saved to disk in the maps "
                "folder?") == platform::DialogButton::No)
        return;
    const QDir folder(QString::fromStdString(mapsFolder()));
    // Hidden and system entries are listed too, so the folder is emptied as far as the rules below
    // allow.
    const QFileInfoList entries =
        folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        // Entries whose names begin with a dot stay in place.
        if (entry.fileName().startsWith('.')) continue;
        // Real subfolders are removed only when empty; the first that cannot be removed stops the
        // erase with a message. Links to folders are deleted as files.
        if (entry.isDir() && !entry.isSymLink()) {
            if (!folder.rmdir(entry.fileName())) {
                errorBox("Cannot remove the folder " + entry.absoluteFilePath().toStdString() + ".");
                return;
            }
            continue;
        }
        QFile::remove(entry.absoluteFilePath());
        // Lets the window repaint between deletions of a large cache.
        QCoreApplication::processEvents();
    }
}

void Trunescapemap::Downloadallmaps1Click() {
    if (confirm("Do you want to download all of the world map files (It may take some time)?") ==
        platform::DialogButton::No)
        return;
    downloadallmaps(mapsFolder() + kMainMap);
}

// ---- points ----

void Trunescapemap::PointMouseDown(PointShape* shape, Qt::MouseButton button, QPoint globalPos) {
    // Any press selects the point, in either mode, so the sliders and the pop-up menu act on the
    // last point pressed.
    SelectedPoint = shape->pointIndex();
    if (editing()) {
        if (button == Qt::RightButton) pop->popup(globalPos);
        return;
    }
    // Outside edit mode only a left click on a point with an accepted link follows it.
    if (button != Qt::LeftButton || !isPoint(SelectedPoint)) return;
    const std::string link = MapPoints[SelectedPoint].MapFile;
    if (link.empty() || !bareOrRefuse(link)) return;
    // The load replaces every shape, this one too: it runs after this event.
    QTimer::singleShot(0, this, [this, link] { loadmap(mapsFolder() + link); });
}

void Trunescapemap::PointMouseMove(PointShape* shape, Qt::MouseButtons buttons, QPoint globalPos) {
    const int index = shape->pointIndex();
    if (!isPoint(index)) return;
    if (editing() && (buttons & Qt::LeftButton)) {
        MapModified = true;
        SelectedPoint = index;
        // Viewport coordinates plus the scroll offsets give canvas coordinates, with the shape
        // centred on the pointer: at 100, 80 in view, a 40 by 40 shape and a horizontal scroll of
        // 200 give 280, 60.
        const QPoint pointer = scroll->viewport()->mapFromGlobal(globalPos);
        const int left = pointer.x() - shape->width() / 2;
        const int top = pointer.y() - shape->height() / 2;
        TMapPoint& point = MapPoints[index];
        point.Left = left + scroll->horizontalScrollBar()->value();
        point.Top = top + scroll->verticalScrollBar()->value();
        shape->move(point.Left, point.Top);
        fitCanvas();
    }
    // Hover and drag both show the point's caption, unless a sticky status holds the bar.
    ShowMapStatus(MapPoints[index].Caption, 0);
}

// ---- the editor ----

bool Trunescapemap::eventFilter(QObject* watched, QEvent* event) {
    // Installed on the whole application: only key presses to visible widgets inside this window
    // are looked at.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || !isVisible())
        return QMainWindow::eventFilter(watched, event);
    auto* receiver = static_cast<QWidget*>(watched);
    if (receiver->window() != this) return QMainWindow::eventFilter(watched, event);
    // A key a control leaves alone travels on to its parents: it counts once.
    const bool passedOn = event == lastKey_ && lastKeyReceiver_ != nullptr &&
                          receiver != lastKeyReceiver_ && receiver->isAncestorOf(lastKeyReceiver_);
    lastKey_ = event;
    lastKeyReceiver_ = receiver;
    // The repeat gets the first delivery's answer, so a swallowed key stays swallowed on its way
    // up.
    if (passedOn) return lastKeySwallowed_;
    bool swallowed = false;
    // Every character the key produced is matched; the key is swallowed if any of them switches
    // editing on.
    for (const QChar c : static_cast<QKeyEvent*>(event)->text()) swallowed = FormKeyPress(c) || swallowed;
    lastKeySwallowed_ = swallowed;
    return swallowed || QMainWindow::eventFilter(watched, event);
}

// KeyMatchPos counts the characters of the word matched so far: for the word "abc", typing a and b
// leaves it at 2, and c reaches 3 and toggles editing. Any character that does not match sets it
// back to 0.
bool Trunescapemap::FormKeyPress(QChar character) {
    const std::string& word = config().editWord;
    if (word.empty()) return false;
    ++KeyMatchPos;
    // The size test keeps the word's index in range.
    if (KeyMatchPos > static_cast<int>(word.size()) || character != QChar::fromLatin1(word[KeyMatchPos - 1])) {
        KeyMatchPos = 0;
        return false;
    }
    if (KeyMatchPos < static_cast<int>(word.size())) return false;
    KeyMatchPos = 0;
    const bool on = !editing();
    setEditing(on);
    if (!on) {
        // The word's last character still reaches the description it was typed into.
        Text->setReadOnly(false);
        // Runs on the next turn of the event loop, after the pending character has reached the
        // description.
        QTimer::singleShot(0, this, [this] { Text->setReadOnly(!editing()); });
    }
    return on;  // switching on, it reaches no control
}

void Trunescapemap::Insertpoint1Click() {
    // The new point is 40 by 40, normal, with no link.
    MapModified = true;
    TMapPoint point;
    point.Caption = "New Point";
    point.Left = 1;
    point.Top = 1;
    point.Width = 40;
    point.Height = 40;
    point.Kind = 0;
    // Placed at 1,1 of the part of the map in view.
    addPoint(point, {scroll->horizontalScrollBar()->value() + 1, scroll->verticalScrollBar()->value() + 1});
}

void Trunescapemap::TrackBar1Change() {
    // Any slider move counts as a change, even with no point selected.
    MapModified = true;
    if (!isPoint(SelectedPoint)) return;
    MapPoints[SelectedPoint].Width = TrackBar1->value();
    PointShapes[SelectedPoint]->resize(TrackBar1->value(), PointShapes[SelectedPoint]->height());
    fitCanvas();
}

void Trunescapemap::TrackBar2Change() {
    MapModified = true;
    if (!isPoint(SelectedPoint)) return;
    MapPoints[SelectedPoint].Height = TrackBar2->value();
    PointShapes[SelectedPoint]->resize(PointShapes[SelectedPoint]->width(), TrackBar2->value());
    fitCanvas();
}

std::string Trunescapemap::chooseMapFile(bool save, const std::string& initial) {
    platform::FileRequest request;
    request.caption = save ? "Save map.." : "Open map file..";
    request.filter = save ? "Grindolet Map file (*.wrld)" : "Map files (*.wrld)";
    request.initialDir = mapsFolder();
    request.defaultName = initial;
    request.save = save;
    std::string chosen = platform::dialogs().fileDialog(request);
    // A name without a suffix gets ".wrld": "home" becomes "home.wrld", while "a.b" is kept as
    // chosen.
    if (!chosen.empty() && QFileInfo(QString::fromStdString(chosen)).suffix().isEmpty()) chosen += ".wrld";
    return chosen;
}

void Trunescapemap::saveprompt() {
    // Any answer other than No saves.
    if (confirm("Do you want to save the current work first?") != platform::DialogButton::No) Save1Click();
}

void Trunescapemap::New1Click() {
    if (MapModified) saveprompt();
    emptyMap();
    BackgroundImageName.clear();
    InsetImageName.clear();
    PreviousMapFile = CurrentMapFile;
    CurrentMapFile.clear();
    clearPicture(Map);
    clearInset();
    Text->clear();
    FormResize();
    // With no current file, Save1Click asks for a name through Saveas1Click; cancelling leaves the
    // new map unnamed.
    Save1Click();
}

void Trunescapemap::Open1Click() {
    if (MapModified) saveprompt();
    const std::string chosen = chooseMapFile(false, "");
    if (!chosen.empty()) loadmap(chosen);
}

void Trunescapemap::Save1Click() {
    if (CurrentMapFile.empty()) Saveas1Click();
    // A cancelled Save as leaves CurrentMapFile empty, so nothing is saved.
    if (!CurrentMapFile.empty()) savemap(CurrentMapFile);
}

void Trunescapemap::Saveas1Click() {
    const std::string chosen = chooseMapFile(true, "");
    if (!chosen.empty()) savemap(chosen);
}

void Trunescapemap::Exit1Click() { close(); }

std::string Trunescapemap::choosePicture() {
    platform::FileRequest request;
    request.caption = "Select the picture to insert...";
    request.filter = "Pictures (*.gif *.bmp *.jpg *.jpeg *.ico *.png)";
    request.initialDir = mapsFolder();
    return platform::dialogs().fileDialog(request);
}

void Trunescapemap::Button1Click() {
    const std::string chosen = choosePicture();
    if (chosen.empty()) return;
    // Only the file name is stored; loading the map later looks for that name in the maps folder,
    // while the picture is read now from where it was chosen.
    BackgroundImageName = fileNameOf(chosen);
    Map->clear();
    loadPicture(Map, chosen);
    MapModified = true;
}

void Trunescapemap::Button2Click() {
    const std::string chosen = choosePicture();
    if (chosen.empty()) return;
    InsetImageName = fileNameOf(chosen);
    clearInset();
    loadPicture(inset, chosen);
    MapModified = true;
    FormResize();
}

void Trunescapemap::Button3Click() {
    // "BLANK" saves an explicit no-picture, which loadmap turns into an empty map area.
    BackgroundImageName = "BLANK";
    clearPicture(Map);
    MapModified = true;
}

void Trunescapemap::Button4Click() {
    // An empty name makes loadmap leave whatever picture is on screen as it is.
    BackgroundImageName.clear();
    MapModified = true;
}

void Trunescapemap::Button5Click() {
    InsetImageName = "BLANK";
    clearInset();
    MapModified = true;
}

void Trunescapemap::Button6Click() {
    InsetImageName.clear();
    MapModified = true;
}

// Moves every point by the same amount: 10 and -5 shift a point at 100, 100 to 110, 95, on screen
// and in MapPoints alike.
void Trunescapemap::Button7Click() {
    MapModified = true;
    std::string x = "0";
    platform::dialogs().inputBox("Change by?", "Enter the X adjust", x);
    const std::optional<int> dx = toInteger(x);
    if (!dx) {
        errorBox("'" + x + "' is not a valid integer value");
        return;
    }
    std::string y = "0";
    platform::dialogs().inputBox("Change by?", "Enter the Y adjust", y);
    const std::optional<int> dy = toInteger(y);
    if (!dy) {
        errorBox("'" + y + "' is not a valid integer value");
        return;
    }
    for (std::size_t i = 0; i < MapPoints.size(); ++i) {
        MapPoints[i].Left += *dx;
        MapPoints[i].Top += *dy;
        PointShapes[i]->move(PointShapes[i]->pos() + QPoint(*dx, *dy));
    }
    fitCanvas();
}

void Trunescapemap::Name1Click() {
    if (!isPoint(SelectedPoint)) return;
    MapModified = true;
    TMapPoint& point = MapPoints[SelectedPoint];
    std::string answer = point.Caption;
    // The point's current caption is the dialog's title and its starting answer.
    platform::dialogs().inputBox(point.Caption, "What name should this point have?", answer);
    point.Caption = cappedMapText(answer);
}

void Trunescapemap::mapfile1Click() {
    if (!isPoint(SelectedPoint)) return;
    MapModified = true;
    // The dialog starts on the point's current link.
    const std::string chosen = chooseMapFile(false, MapPoints[SelectedPoint].MapFile);
    if (chosen.empty()) return;
    const std::string link = linkName(chosen);
    if (!link.empty()) MapPoints[SelectedPoint].MapFile = link;
}

void Trunescapemap::Type1Click() {
    if (!isPoint(SelectedPoint)) return;
    std::string answer = "Normal";
    platform::dialogs().inputBox("Place Type", "What type is this point? QUEST or NORMAL?", answer);
    MapModified = true;
    // Only the answer "QUEST", in any case, makes a quest point; every other answer makes a normal
    // one.
    const bool quest = upperAscii(answer) == "QUEST";
    MapPoints[SelectedPoint].Kind = quest ? kQuestPoint : 0;
    PointShapes[SelectedPoint]->setOutline(quest ? kQuestOutline : kNormalOutline);
    if (quest) PointShapes[SelectedPoint]->raise();
}

void Trunescapemap::Delete1Click() {
    if (!isPoint(SelectedPoint)) return;
    MapModified = true;
    MapPoints.erase(MapPoints.begin() + SelectedPoint);
    delete PointShapes[SelectedPoint];
    PointShapes.erase(PointShapes.begin() + SelectedPoint);
    renameShapes();
    SelectedPoint = -1;
    fitCanvas();
}

// Links the selected point to a new map file, saves the current map with that link, then clears
// the points, picture names and description and saves the empty map under the new name, so editing
// goes on in the new map.
void Trunescapemap::NewMap1Click() {
    if (!isPoint(SelectedPoint)) return;
    const std::string chosen = chooseMapFile(true, "");
    if (chosen.empty()) return;
    const std::string link = linkName(chosen);
    if (link.empty()) return;
    MapModified = true;
    std::string place = "Unnamed";
    platform::dialogs().inputBox("Place Name", "What do you want to name this point?", place);
    TMapPoint& point = MapPoints[SelectedPoint];
    point.Caption = cappedMapText(place);
    // A place name containing "QUEST" in any case makes a quest point, as in "Quest start at
    // mill".
    point.Kind = upperAscii(place).find("QUEST") != std::string::npos ? kQuestPoint : 0;
    point.MapFile = link;
    if (!CurrentMapFile.empty()) savemap(CurrentMapFile);

    emptyMap();
    BackgroundImageName.clear();
    InsetImageName.clear();
    PreviousMapFile = CurrentMapFile;
    Text->clear();
    FormResize();
    // savemap also makes the new file the current one; PreviousMapFile already holds the map just
    // left.
    savemap(chosen);
}

}  // namespace tomevault
