#include "services/settingsunit.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "engine/runeunit_pictures.h"
#include "platform/platform.h"
#include "services/helpfiles.h"

namespace {

std::vector<std::uint8_t> readfile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    return {bytes.begin(), bytes.end()};
}

// The custom sound when it exists, played to its end; nothing otherwise.
void playcustom(const QString& name) {
    if (name.isEmpty() || !QFileInfo(name).isFile()) return;
    const std::vector<std::uint8_t> wave = readfile(name);
    if (!wave.empty()) platform::sound().playWave(wave, true);
}

}  // namespace

const std::vector<std::uint8_t>& foghornwave() {
    static const std::vector<std::uint8_t> wave = readfile(":/sounds/foghorn.wav");
    return wave;
}

TSettings::TSettings(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Settings");
    auto* layout = new QVBoxLayout(this);
    auto box = [this, layout](const char* name, const char* caption) {
        auto* check = new QCheckBox(caption, this);
        check->setObjectName(name);
        layout->addWidget(check);
        return check;
    };
    showlog = box("showlog", "Show Log Window");
    infodownloadcheck = box("infodownloadcheck", "No InfoDownload");
    positionfix = box("positionfix", "Position window fix");
    relogonmultirock = box("relogonmultirock", "Allow ReLogon with multiple rock mining");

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
    layout->addWidget(sound);

    auto* buttons = new QHBoxLayout;
    auto* help = new QPushButton("Help", this);
    help->setObjectName("helpbutton");
    auto* ok = new QPushButton("Ok", this);
    ok->setObjectName("btnOk");
    buttons->addStretch();
    buttons->addWidget(help);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    connect(help, &QPushButton::clicked, this, [this] { helpbuttonClick(); });
    connect(ok, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(sndbrowse, &QPushButton::clicked, this, [this] { sndbrowseClick(); });
    connect(sndplay, &QPushButton::clicked, this, [this] { sndplayClick(); });
    layout->setSizeConstraint(QLayout::SetFixedSize);

    for (const auto& [name, picture] : pictures()) loadtemplate(*picture, name);

    // The engine reads these pictures from here once the form exists; until
    // then (and after it is gone) it keeps its own copies.
    links.settingsimage = [this](const std::string& name) { return image(name); };
}

TSettings::~TSettings() {
    links.settingsimage = nullptr;
}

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

void TSettings::helpbuttonClick() { helpfiles::showTopic("Advanced_Settings"); }

void TSettings::btnOkClick() { hide(); }

void TSettings::sndbrowseClick() {
    platform::FileRequest request;
    request.caption = "Choose the sound file...";
    request.filter = "Windows Wave File (*.wav)";
    const std::string chosen = platform::dialogs().fileDialog(request);
    if (!chosen.empty()) sndcustomedit->setText(QString::fromStdString(chosen));
}

void TSettings::sndplayClick() { playinventoryalarm(); }

void playinventoryalarm() {
    if (Settings == nullptr || Settings->snddefault->isChecked()) {
        platform::sound().playWave(foghornwave(), true);
    } else if (Settings->sndcustom->isChecked()) {
        playcustom(Settings->sndcustomedit->text());
    }
}
