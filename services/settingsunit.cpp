/*
 * Builds the modal Settings dialog: option checkboxes, a button-colour scheme previewed on the
 * Apply button, the inventory-full sound choice, and rows of template pictures. Each template row
 * pairs a label with a TImage in picturelabels_. Its Load button validates a chosen bitmap through
 * askandcopy, writes it as a replacement file in the settings folder, and refreshes the labels
 * through showpictures. Default deletes that file, and Save writes the picture in memory out as a
 * BMP. playinventoryalarm reads the dialog's sound choice whenever the alarm sounds.
 */
#include "services/settingsunit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstring>
#include <optional>

#include "engine/runeunit_pictures.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/safefile.h"
#include "screen/pictures.h"
#include "services/helpfiles.h"

namespace {

// Returns empty both when the file cannot be opened and when it has no bytes. Callers treat either
// case as nothing to play.
std::vector<std::uint8_t> readfile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    return {bytes.begin(), bytes.end()};
}

// The custom sound when it exists, played to its end; nothing otherwise.
void playcustom(const QString& name) {
    // An empty name or anything other than a regular file returns at once, so a folder or a
    // missing path plays nothing.
    if (name.isEmpty() || !QFileInfo(name).isFile()) return;
    const std::vector<std::uint8_t> wave = readfile(name);
    if (!wave.empty()) platform::sound().playWave(wave, true);
}

// The list's texts with the colour each scheme gives the Apply button (none: the style's own).
struct Scheme {
    const char* text;
    const char* colour;
};
// The position in this list is the TJLCustomColor value: btnclrboxChange casts the index straight
// to the enum. The order must therefore stay in step with that enum's order.
constexpr std::array<Scheme, 11> kSchemes = {{
    {"Normal", nullptr},
    {"Brown", "#8b5a2b"},
    {"Burnt orange", "#cc5500"},
    {"Neon Blue", "#4d4dff"},
    {"Neon Green", "#39ff14"},
    {"Neon Pink", "#ff6ec7"},
    {"Orange", "#ffa500"},
    {"Pale Blue", "#afeeee"},
    {"Peppermint", "#98ff98"},
    {"Rose", "#ff007f"},
    {"Violet", "#8f00ff"},
}};

// The save flag picks a save or an open dialog. An empty result is how callers recognise a cancel.
std::string choosepicture(bool save) {
    platform::FileRequest request;
    request.filter = "Windows Bitmap (*.bmp)";
    request.defaultName = "*.bmp";
    request.save = save;
    return platform::dialogs().fileDialog(request);
}

}  // namespace

// The wave is read from the Qt resource once, on first use, and kept for the program's life. If
// the resource cannot be read, it stays empty.
const std::vector<std::uint8_t>& foghornwave() {
    static const std::vector<std::uint8_t> wave = readfile(":/sounds/foghorn.wav");
    return wave;
}

TSettings::TSettings(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Settings");
    auto* columns = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);

    // Every checkbox goes in the left column, in the order they are made.
    auto box = [this, left](const char* name, const char* caption) {
        auto* check = new QCheckBox(caption, this);
        check->setObjectName(name);
        left->addWidget(check);
        return check;
    };
    showlog = box("showlog", "Show Log Window");
    infodownloadcheck = box("infodownloadcheck", "No InfoDownload");
    positionfix = box("positionfix", "Position window fix");
    relogonmultirock = box("relogonmultirock", "Allow ReLogon with multiple rock mining");

    auto* scheme = new QGroupBox("Interface Customization", this);
    scheme->setObjectName("interfacegroup");
    auto* schemerow = new QHBoxLayout(scheme);
    schemerow->addWidget(new QLabel("Button color:", scheme));
    btnclrbox = new QComboBox(scheme);
    btnclrbox->setObjectName("btnclrbox");
    for (const auto& [text, colour] : kSchemes) btnclrbox->addItem(text);
    // The list starts on the enum's burnt-orange entry, which is index 2 of kSchemes.
    btnclrbox->setCurrentIndex(static_cast<int>(TJLCustomColor::ccBurntOrange));
    schemerow->addWidget(btnclrbox, 1);
    btnapply = new QPushButton("Apply", scheme);
    btnapply->setObjectName("btnapply");
    schemerow->addWidget(btnapply);
    left->addWidget(scheme);

    auto* sound = new QGroupBox("Inventory full sound effect", this);
    sound->setObjectName("soundgroup");
    auto* soundlayout = new QVBoxLayout(sound);
    auto radio = [sound](const char* name, const char* caption) {
        auto* button = new QRadioButton(caption, sound);
        button->setObjectName(name);
        return button;
    };
    sndnone = radio("sndnone", "None");
    snddefault = radio("snddefault", "Default");
    sndcustom = radio("sndcustom", "Custom:");
    // Default is the initial sound choice, which matches playinventoryalarm's behaviour when no
    // dialog exists.
    snddefault->setChecked(true);
    sndcustomedit = new QLineEdit(sound);
    sndcustomedit->setObjectName("sndcustomedit");
    sndbrowse = new QPushButton("...", sound);
    sndbrowse->setObjectName("sndbrowse");
    sndbrowse->setFixedWidth(28);
    sndplay = new QPushButton("Play sound", sound);
    sndplay->setObjectName("sndplay");
    soundlayout->addWidget(sndnone);
    soundlayout->addWidget(snddefault);
    auto* customrow = new QHBoxLayout;
    customrow->addWidget(sndcustom);
    customrow->addWidget(sndcustomedit, 1);
    customrow->addWidget(sndbrowse);
    soundlayout->addLayout(customrow);
    soundlayout->addWidget(sndplay, 0, Qt::AlignLeft);
    left->addWidget(sound);
    left->addStretch();

    // All seven templates are loaded before the rows are built. rocks and treetext are among them
    // even though neither gets a row here.
    for (const auto& [name, picture] : pictures()) loadtemplate(*picture, name);

    // The template pictures with their replacements.
    auto group = [this, right](const char* name, const char* caption) {
        auto* g = new QGroupBox(caption, this);
        g->setObjectName(name);
        new QVBoxLayout(g);
        right->addWidget(g);
        return g;
    };
    QGroupBox* fishgroup = group("fishgroup", "StayThere+ for AutoFish");
    // Fish and bone-text replacements must have exactly 3 colours, the corner picture must have 7,
    // and the bone picture may have any number (0).
    addpicturerow(fishgroup, "fish", fish, [this] { askandcopy(fish, "fish.bmp", 3); }, "fish.bmp");
    QGroupBox* positiongroup = group("positiongroup", "Automatic Positioning");
    QHBoxLayout* cornerrow = addpicturerow(positiongroup, "topleftofrunescape", topleftofrunescape,
                                           [this] { Button6Click(); }, "position.bmp");
    auto* xplabel = new QLabel(positiongroup);
    xplabel->setObjectName("xptopleftimage");
    // The second picture goes between the corner picture and its buttons. It has no buttons of its
    // own, because loading a corner picture replaces it too (see askandcopy).
    cornerrow->insertWidget(1, xplabel, 1);
    picturelabels_.emplace_back(xplabel, &xptopleft);
    QGroupBox* bonegroup = group("bonegroup", "Bone Collector");
    addpicturerow(bonegroup, "bonetext", bonetext, [this] { askandcopy(bonetext, "Bonetext.bmp", 3); }, "bonetext.bmp");
    addpicturerow(bonegroup, "bonepic", bonepic, [this] { askandcopy(bonepic, "Bonepic.bmp", 0); }, "bonepic.bmp");
    treegroup = group("treegroup", "AutoWoodCut");
    // The woodcutting group is created empty and kept hidden.
    treegroup->hide();
    right->addStretch();

    auto* buttons = new QHBoxLayout;
    auto* help = new QPushButton("Help", this);
    help->setObjectName("helpbutton");
    auto* ok = new QPushButton("Ok", this);
    ok->setObjectName("btnOk");
    buttons->addStretch();
    buttons->addWidget(help);
    buttons->addWidget(ok);
    right->addLayout(buttons);
    connect(help, &QPushButton::clicked, this, [this] { helpbuttonClick(); });
    connect(ok, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(sndbrowse, &QPushButton::clicked, this, [this] { sndbrowseClick(); });
    connect(sndplay, &QPushButton::clicked, this, [this] { sndplayClick(); });
    connect(showlog, &QCheckBox::toggled, this, [this] { showlogClick(); });
    // activated fires only on a user's choice, not on setCurrentIndex, so the call below sets the
    // first colour by hand.
    connect(btnclrbox, &QComboBox::activated, this, [this] { btnclrboxChange(); });
    connect(btnapply, &QPushButton::clicked, this, [this] { btnapplyClick(); });
    // A fixed-size constraint makes the dialog take its layout's size, so it follows the pictures
    // as they change.
    columns->setSizeConstraint(QLayout::SetFixedSize);
    btnclrboxChange();
    showpictures();
}

TSettings::~TSettings() = default;

// Each name is also used as a label's object-name prefix and as the argument to loadtemplate, so
// the names and the images must stay paired.
std::array<std::pair<const char*, TImage*>, 7> TSettings::pictures() {
    return {{{"fish", &fish},
             {"rocks", &rocks},
             {"topleftofrunescape", &topleftofrunescape},
             {"xptopleft", &xptopleft},
             {"bonetext", &bonetext},
             {"bonepic", &bonepic},
             {"treetext", &treetext}}};
}

TImage* TSettings::image(const std::string& name) {
    const QString wanted = QString::fromStdString(name);
    for (const auto& [name, picture] : pictures())
        if (wanted.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return picture;
    return nullptr;
}

QHBoxLayout* TSettings::addpicturerow(QGroupBox* group, const char* name, TImage& picture, const std::function<void()>& load,
                              const char* replacement) {
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(group);
    // For name "fish", the label is named "fishimage" and the buttons "fishload", "fishsave" and
    // "fishdefault".
    label->setObjectName(QString(name) + "image");
    label->setMinimumWidth(80);
    row->addWidget(label, 1);
    picturelabels_.emplace_back(label, &picture);
    auto button = [group, row, name](const char* caption, const char* suffix) {
        auto* b = new QPushButton(caption, group);
        b->setObjectName(QString(name) + suffix);
        row->addWidget(b);
        return b;
    };
    connect(button("Load", "load"), &QPushButton::clicked, this, load);
    // The picture is captured by reference. That works because each TImage is a member of this
    // dialog and lives exactly as long as the buttons.
    connect(button("Save", "save"), &QPushButton::clicked, this, [this, &picture] { askandsave(picture); });
    const std::string file = replacement;
    // The file name is copied into a std::string, so the lambda keeps its own copy of the text.
    connect(button("Default", "default"), &QPushButton::clicked, this, [this, file] { deleteit(file); });
    // The cast relies on every group having been given a QVBoxLayout by the group lambda in the
    // constructor.
    static_cast<QVBoxLayout*>(group->layout())->addLayout(row);
    return row;
}

void TSettings::showpictures() {
    // Small templates shown four times their size, pixel for pixel.
    for (const auto& [label, picture] : picturelabels_) {
        // A template that is absent or has no width leaves its label blank instead of keeping an
        // old picture.
        if (!picture->present || picture->Picture.width <= 0) {
            label->clear();
            continue;
        }
        const QImage image = screen::imageOfFrame(picture->Picture);
        // FastTransformation copies pixels without smoothing, so a 10×8 template shows as a sharp
        // 40×32.
        label->setPixmap(QPixmap::fromImage(image.scaled(image.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    }
}

void TSettings::showEvent(QShowEvent* event) {
    showpictures();  // replacements loaded at the first paint
    QDialog::showEvent(event);
}

std::string TSettings::settingsfolder(bool create) const {
    // The folder is looked up ignoring case inside the program folder. mkpath also succeeds when
    // the folder already exists.
    const std::string folder = platform::findNoCase(platform::programDir(), kSettingsFolder);
    if (create) QDir().mkpath(QString::fromStdString(folder));
    return folder;
}

// The colour count is delegated to screen::countColours, and askandcopy compares it with the count
// a template needs.
int TSettings::countcolours(const platform::Frame& picture) { return screen::countColours(picture); }

void TSettings::askandcopy(TImage& target, const std::string& fileName, int colours) {
    const std::string chosen = choosepicture(false);
    // A cancelled dialog changes nothing. The folder is only created after a file has been chosen.
    if (chosen.empty()) return;
    const std::string folder = settingsfolder(true);
    // Read once, within what a template can be: the bytes checked are the
    // bytes kept, and a picture refused leaves the replacement as it was.
    const screen::PictureBytes read = screen::readPictureBytes(QString::fromStdString(chosen), {}, kTemplateLimit);
    std::string why;
    std::optional<screen::PictureFile> file;
    if (read.result != screen::PictureBytes::Result::Read) {
        // A file that is not a picture gets the decoder's error text. A read failure gets
        // platform::readFailure's text, measured against the template limit.
        why = read.result == screen::PictureBytes::Result::NotPicture
                  ? read.error.toStdString()
                  : platform::readFailure(read.fileResult, read.size, read.fileError, kTemplateLimit.fileBytes(),
                                          "template picture");
    } else {
        QString error;
        file = screen::decodePicture(read.bytes, kTemplateLimit, &error);
        why = error.toStdString();
    }
    if (!file) {
        // The decoder's reason is shown after the standard text whenever one was given.
        platform::showMessage(std::string(kPictureUnreadable) + (why.empty() ? "" : "\n\n" + why));
        return;
    }
    // The pixels are placed in tmpbmp only so the colours can be counted. The target stays
    // unchanged until the copy below succeeds.
    tmpbmp.assign(file->pixels);
    // A check of 0 accepts any picture. Any other check needs a 24-bit file with exactly that many
    // colours, so an 8-bit three-colour fish picture is refused.
    if (colours != 0 && (file->bitsPerPixel != 24 || countcolours(tmpbmp.Picture) != colours)) {
        platform::showMessage(kPictureRejected);
        return;
    }
    // Replaces the file of that name whatever the case of its spelling, written
    // aside first so that a copy cut short leaves the old one.
    const std::string copy = platform::findNoCase(folder, fileName);
    int error = 0;
    // error receives an errno value, which strerror turns into the reason shown.
    if (!platform::writeFileReplacing(copy, read.bytes, &error)) {
        platform::showMessage("The picture could not be copied to " + copy + ": " + std::strerror(error) +
                              ". The picture used so far stays.");
        return;
    }
    target.assign(file->pixels);
    // A new corner picture also replaces the picture beside it, so the two stay the same.
    if (&target == &topleftofrunescape) xptopleft.assign(file->pixels);
    showpictures();
}

void TSettings::Button6Click() { askandcopy(topleftofrunescape, "position.bmp", 7); }

void TSettings::askandsave(const TImage& picture) {
    std::string chosen = choosepicture(true);
    if (chosen.empty()) return;
    // ".bmp" is added only when the name has no extension: "shot" becomes "shot.bmp". The file is
    // written in BMP format whatever extension it has.
    if (QFileInfo(QString::fromStdString(chosen)).suffix().isEmpty()) chosen += ".bmp";
    settingsfolder(true);
    screen::imageOfFrame(picture.Picture).save(QString::fromStdString(chosen), "BMP");
}

void TSettings::deleteit(const std::string& fileName) {
    // Without create, the folder is only looked up, never made. A missing folder then falls to the
    // already-default message.
    const QString file = QString::fromStdString(platform::findNoCase(settingsfolder(false), fileName));
    if (QFileInfo(file).isFile()) {
        QFile::remove(file);
        // Only the file is removed. The template in memory is left as it is.
        platform::showMessage(kRestartNeeded);
    } else {
        platform::showMessage(kAlreadyDefault);
    }
}

void TSettings::btnclrboxChange() {
    const int index = btnclrbox->currentIndex();
    // An index of -1, from an empty or cleared list, or one past the list, returns without
    // touching the scheme.
    if (index < 0 || index >= static_cast<int>(kSchemes.size())) return;
    scheme_ = static_cast<TJLCustomColor>(index);
    const char* colour = kSchemes[static_cast<std::size_t>(index)].colour;
    // A scheme with no colour clears the style sheet, so Apply goes back to the style's own look.
    btnapply->setStyleSheet(colour == nullptr ? QString()
                                              : QString("QPushButton { background: %1; border: 1px solid #555; "
                                                        "border-radius: 4px; padding: 3px 12px; }")
                                                    .arg(colour));
}

void TSettings::btnapplyClick() {}  // the scheme shows on the Apply button only

void TSettings::showlogClick() {
    // A showlog toggle is passed on to Rune's ChoiceBoxChange only when the main window exists.
    if (Rune != nullptr) Rune->ChoiceBoxChange();
}

void TSettings::helpbuttonClick() { helpfiles::showTopic("Advanced_Settings"); }

// Ok hides the dialog instead of closing it, so its settings and pictures stay for the next
// showing.
void TSettings::btnOkClick() { hide(); }

void TSettings::sndbrowseClick() {
    platform::FileRequest request;
    request.caption = "Choose the sound file...";
    request.filter = "Windows Wave File (*.wav)";
    const std::string chosen = platform::dialogs().fileDialog(request);
    // A cancelled dialog leaves the typed path as it was.
    if (!chosen.empty()) sndcustomedit->setText(QString::fromStdString(chosen));
}

void TSettings::sndplayClick() { playinventoryalarm(); }

void playinventoryalarm() {
    // With no Settings dialog, the foghorn plays, the same as with Default checked. With None
    // checked, nothing plays.
    if (Settings == nullptr || Settings->snddefault->isChecked()) {
        platform::sound().playWave(foghornwave(), true);
    } else if (Settings->sndcustom->isChecked()) {
        playcustom(Settings->sndcustomedit->text());
    }
}
