/*
 * Builds the companion's silver, frameless launcher and its About box, and connects each launcher
 * button to a window or action. The four window pointers are set by the program's main before the
 * launcher is shown and reset after the event loop ends, and the handlers check each one for null
 * before using it. On its first show the launcher loads the saved monster text and names. The
 * price button opens a local price page, downloading it first, with a progress bar, when it is not
 * yet on disk.
 */
#include "companion/mainform.h"

#include <QApplication>
#include <QFile>

#include "companion/monsterunit.h"
#include "companion/routines.h"
#include "companion/runescapemapunit.h"
#include "platform/platform.h"
#include "services/routines.h"
#include "services/shellopen.h"

namespace tomevault {

// Global handles to the single launcher and About box; null before main creates them and after the
// event loop ends.
Tmainform* mainform = nullptr;
TAbout* About = nullptr;

namespace {

const char kPriceFile[] = "prices.html";

// The bold 24-pixel title that both windows show in their top-left corner.
QLabel* titleLabel(QWidget* parent) {
    auto* label = new QLabel("Tomevault v1.0", parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(24);
    label->setFont(font);
    return label;
}

}  // namespace

Tmainform::Tmainform(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint) {
    setWindowTitle("Tomevault");
    setFixedSize(384, 140);
    setAutoFillBackground(true);
    QPalette silver = palette();
    silver.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(silver);
    // The bevel is added before the other controls, and lower() also keeps it under any control
    // added later.
    Bevel1 = addRaisedBevel(this);

    status = titleLabel(this);
    status->setGeometry(8, 8, 313, 29);
    // The title doubles as the drag handle, since the frameless window has no title bar to drag.
    new WindowDragger(status, this);

    JLAqua5 = new AquaButton("_", AquaScheme::Rose, this);
    JLAqua5->setGeometry(328, 8, 25, 25);
    JLAqua2 = new AquaButton("X", AquaScheme::Rose, this);
    JLAqua2->setGeometry(352, 8, 25, 25);
    JLAqua1 = new AquaButton("RuneScape World Map", AquaScheme::BurntOrange, this);
    JLAqua1->setGeometry(8, 40, 177, 25);
    pricebutton = new AquaButton("RuneScape Price Lists", AquaScheme::BurntOrange, this);
    pricebutton->setGeometry(8, 72, 177, 25);
    JLAqua4 = new AquaButton("RuneScape Monster Lists", AquaScheme::BurntOrange, this);
    JLAqua4->setGeometry(192, 40, 185, 25);
    JLAqua6 = new AquaButton("About", AquaScheme::BurntOrange, this);
    JLAqua6->setGeometry(192, 71, 185, 25);

    progress = new QProgressBar(this);
    progress->setRange(0, 100);
    progress->setValue(0);
    progress->setGeometry(8, 104, 369, 32);
    progress->setStyleSheet(aquaProgressStyle(AquaScheme::PaleBlue));
    progress->hide();

    connect(JLAqua2, &QPushButton::clicked, this, &Tmainform::JLAqua2Click);
    connect(JLAqua5, &QPushButton::clicked, this, &Tmainform::JLAqua5Click);
    connect(JLAqua1, &QPushButton::clicked, this, &Tmainform::JLAqua1Click);
    connect(JLAqua4, &QPushButton::clicked, this, &Tmainform::JLAqua4Click);
    connect(JLAqua6, &QPushButton::clicked, this, &Tmainform::JLAqua6Click);
    connect(pricebutton, &QPushButton::clicked, this, &Tmainform::pricebuttonClick);
    // Centring runs last, once the fixed size is set, so the size used is the final one.
    centreOnScreen(this);
}

void Tmainform::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show loads the monster files; showing the window again after a minimise does
    // not reload them.
    if (firstShow_) {
        firstShow_ = false;
        FormShow();
    }
}

void Tmainform::FormShow() {
    // Does nothing until the monster window exists; main assigns it before showing the launcher.
    if (Monsters == nullptr) return;
    Monsters->loadSavedText();
    Monsters->loadSavedNames();
}

void Tmainform::JLAqua2Click() { QApplication::quit(); }

void Tmainform::JLAqua5Click() { showMinimized(); }

void Tmainform::JLAqua1Click() {
    if (runescapemap != nullptr) runescapemap->show();
}

void Tmainform::JLAqua4Click() {
    if (Monsters != nullptr) Monsters->show();
}

void Tmainform::JLAqua6Click() {
    if (About != nullptr) About->show();
}

void Tmainform::pricebuttonClick() {
    // The price page lives beside the companion; when it is already there the download is skipped
    // and it is opened directly.
    const std::string file = besideCompanion(kPriceFile);
    if (!QFile::exists(QString::fromStdString(file))) {
        pricebutton->setText("Downloading...");
        // repaint() draws the new caption straight away instead of waiting for the event loop.
        pricebutton->repaint();
        progress->show();
        LoadSiteAddressPairs(false);
        // Each progress report from the download is forwarded to pricelistprogress, which moves
        // the bar.
        const bool arrived =
            DownloadToFile(SiteBaseUrl + SiteDataPath + kPriceFile, file,
                           [this](long long total, long long readed) { pricelistprogress(total, readed); });
        // The new caption tells of a price list that is there now.
        pricebutton->setText(arrived ? "RuneScape Item Prices" : "RuneScape Price Lists");
        pricebutton->repaint();
        progress->hide();
        if (!arrived) {
            // Nothing to open: the shell would only report a missing file.
            platform::MessageRequest request;
            request.kind = platform::DialogKind::Warning;
            request.caption = "Tomevault";
            request.text = kPriceDownloadFailed;
            platform::dialogs().message(request);
            return;
        }
    }
    shellopen::openOrTell(file, shellopen::Kind::File, "Tomevault");
}

void Tmainform::pricelistprogress(long long TotalSize, long long Readed) {
    // The bar's range is 0 to 100, so progressPercent's result is used as a percentage.
    progress->setValue(progressPercent(TotalSize, Readed));
}

TAbout::TAbout(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint) {
    setWindowTitle("About Tomevault");
    setFixedSize(322, 201);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    addRaisedBevel(this);

    status = titleLabel(this);
    status->move(8, 8);
    status->adjustSize();
    JLAqua2 = new AquaButton("X", AquaScheme::Rose, this);
    JLAqua2->setGeometry(285, 8, 25, 25);
    // The X button only hides the About box, so the same instance can be shown again from the
    // launcher.
    connect(JLAqua2, &QPushButton::clicked, this, &QWidget::hide);

    Memo1 = new QTextEdit(this);
    Memo1->setGeometry(8, 40, 305, 153);
    Memo1->setReadOnly(true);
    Memo1->setPlainText(
        "Tomevault\n"
        "the Grindolet companion\n"
        "\n"
        "World maps, monster lists and\n"
        "item prices for players,\n"
        "downloaded from the Grindolet site.\n"
        "\n"
        "Thanks to everyone who drew a map\n"
        "or wrote a monster entry.");
    // Selecting all text first makes the centring apply to every paragraph; moving the cursor to
    // the start then drops the selection and scrolls to the top.
    Memo1->selectAll();
    Memo1->setAlignment(Qt::AlignHCenter);
    Memo1->moveCursor(QTextCursor::Start);
    centreOnScreen(this);
}

}  // namespace tomevault
