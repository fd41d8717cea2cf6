/*
 * Handlers for the main window's menus and buttons, and bindMainWindow, which connects them. They
 * work through program-wide objects: the main window Rune, the feature forms, formlinks, and the
 * SiteAddresses list filled by LoadSiteAddresses. Web and mail addresses pass through openAddress,
 * which accepts only http, https and mailto. Because forms and links may appear after binding,
 * updateAvailability runs again whenever a menu is about to show or the tab changes.
 */
#include "services/menus.h"

#include <sodium.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QSpinBox>
#include <QStringDecoder>
#include <QTabWidget>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/runeunit.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/safefile.h"
#include "runs/bankrununit.h"
#include "runs/bonecollectorunit.h"
#include "runs/roadmapunit.h"
#include "runs/staythereunit.h"
#include "services/aboutunit.h"
#include "services/helpfiles.h"
#include "services/routines.h"
#include "services/settingsunit.h"
#include "services/shellopen.h"
#include "services/updatecenter.h"

namespace menus {

namespace {

// A null form has not been created and is skipped; raise and activateWindow bring an already open
// form to the front.
void showForm(QWidget* form) {
    if (form == nullptr) return;
    form->show();
    form->raise();
    form->activateWindow();
}

// Opens an address of the loaded list; one it holds no usable address for is
// said so (a list that could not be loaded has said so itself).
void openListedAddress(const std::string& address, bool loaded) {
    // When loading failed, LoadSiteAddresses has already told the user, so no second message
    // follows.
    if (!openAddress(address) && loaded) platform::showMessage(kNoAddressMessage);
}

// Entry n of the site-address list, loaded loudly.
void openSiteAddress(int n) {
    const bool loaded = LoadSiteAddresses(false);
    openListedAddress(SiteAddresses[static_cast<std::size_t>(n)], loaded);
}

// The same, with a built-in address written into the list when it cannot be loaded.
void openSiteAddressWithFallback(int n, const std::string& fallback) {
    // The fallback is written into the list itself, so later reads of the entry see it; true keeps
    // the message if even the fallback cannot be opened.
    if (!LoadSiteAddresses(false)) SiteAddresses[static_cast<std::size_t>(n)] = fallback;
    openListedAddress(SiteAddresses[static_cast<std::size_t>(n)], true);
}

// Runs a check box's click handling once: by its own change, or explicitly.
void setCheckedWithHandling(QAbstractButton* box, bool checked) {
    // When the state already matches, setChecked emits nothing, so toggled is emitted by hand to
    // run the connected handling anyway: an unchecked box reset to false still gets
    // toggled(false).
    if (box == nullptr) return;
    if (box->isChecked() != checked) {
        box->setChecked(checked);
    } else {
        emit box->toggled(checked);
    }
}

template <typename W>
W* staythereControl(const char* name) {
    // Null when the stay-there form does not exist or has no child of that type and object name;
    // callers then skip that setting.
    return Staytheresetup == nullptr ? nullptr : Staytheresetup->findChild<W*>(name);
}

// Double-clicks on the advert memo.
class DoubleClickFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Returning true consumes the double click, so the memo's own handling of it does not
        // follow.
        if (event->type() == QEvent::MouseButtonDblClick) {
            AdMemoDblClick();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Clicks on the companion's picture.
class ClickFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only a left-button release counts; every other event goes on to the base filter.
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            tomevaultClick();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

// ---- addresses ----

bool plainMailAddress(const std::string& address) {
    static const QRegularExpression plain(R"(^[A-Za-z0-9.!#$%'*+=^_`{|}~-]+@[A-Za-z0-9.-]+$)");
    return plain.match(QString::fromStdString(address)).hasMatch();
}

bool openAddress(const std::string& address) {
    if (address.empty()) return false;  // nothing to open
    // StrictMode rejects addresses with invalid characters instead of repairing them.
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != "http" && scheme != "https" && scheme != "mailto")) return false;
    if (scheme == "mailto" && !plainMailAddress(address.substr(address.find(':') + 1))) return false;
    // openOrTell's result is not passed on: true means only that the address was acceptable.
    shellopen::openOrTell(address, scheme == "mailto" ? shellopen::Kind::Mail : shellopen::Kind::Page);
    return true;
}

bool signatureValid(const std::string& fileName, const std::string& signatureFile, const std::string& publicKeyHex) {
    // sodium_init returns 1 when already initialised, so only a negative result fails and repeated
    // calls are fine.
    if (sodium_init() < 0) return false;
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES] = {};
    std::size_t keyLength = 0;
    // The key must decode to exactly crypto_sign_PUBLICKEYBYTES bytes; keyLength catches a short
    // one.
    if (sodium_hex2bin(publicKey, sizeof publicKey, publicKeyHex.data(), publicKeyHex.size(), nullptr, &keyLength,
                       nullptr) != 0 ||
        keyLength != sizeof publicKey)
        return false;
    const std::string signature = readWholeFile(signatureFile);
    // A detached signature is exactly crypto_sign_BYTES long; anything else fails before the
    // program file is read.
    if (signature.size() != crypto_sign_BYTES) return false;
    const std::string program = readWholeFile(fileName);
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                       reinterpret_cast<const unsigned char*>(program.data()), program.size(),
                                       publicKey) == 0;
}

// ---- the forms ----

void Settings1Click() { showForm(Settings); }
void BankrunandBedrunsettings1Click() { showForm(bankrun); }
void BoneCollectorSettings1Click() { showForm(bonecollector); }
void StayThereSettings1Click() { showForm(Staytheresetup); }
void RoadmapAutoWalk1Click() { showForm(Roadmapform); }

void Checkforupdates1Click() {
    if (formlinks.showupdatecenter) formlinks.showupdatecenter();
}

void Newslettersignupleave1Click() {
    if (formlinks.shownewsletter) formlinks.shownewsletter();
}

void About1Click() {
    aboutform = new Taboutform();
    // LoadProgramVersion has to run before versioninfo is read for the label.
    LoadProgramVersion();
    aboutform->mainversion->setText(
        QString("Version %1.%2").arg(versioninfo->major()).arg(versioninfo->minor()));
    aboutform->show();
}

// ---- help and web links ----

void Help2Click() { helpfiles::showContents(); }
void Button9Click() { helpfiles::showTopic("AutoWoodCut"); }
void hlpShotreelClick() { helpfiles::showTopic("Shotreel"); }
void Button5Click() { helpfiles::showTopic("Stat_Ranking"); }

void BasicMiningGuide1Click() { openSiteAddress(kSiteMiningGuide); }
void FrequentlyAskedQuestions1Click() { openSiteAddress(kSiteQuestions); }
std::string fallbackForum() {
    return QUrl(QString::fromStdString(ProductWebsite)).resolved(QUrl("/forum/")).toString().toStdString();
}

void DiscussionForums1Click() { openSiteAddressWithFallback(kSiteForum, fallbackForum()); }
void GrindoletWebsite1Click() { openSiteAddressWithFallback(kSiteWebsite, ProductWebsite); }

void Emailme1Click() {
    // The list holds a bare address; "mailto:" is added so openAddress takes the mail branch.
    if (!LoadSiteAddresses(false)) SiteAddresses[kSiteContactMail] = FallbackContactMail;
    openListedAddress("mailto:" + SiteAddresses[kSiteContactMail], true);
}

// ---- reset ----

void Resetsettingstodefault1Click() {
    if (Rune == nullptr) return;
    platform::MessageRequest question;
    question.kind = platform::DialogKind::Warning;
    question.caption = "Grindolet";
    question.text = kResetQuestion;
    question.buttons = {platform::DialogButton::Yes, platform::DialogButton::No};
    // Any answer but Yes, closing the dialog included, leaves every setting as it is.
    if (platform::dialogs().message(question) != platform::DialogButton::Yes) return;

    TRune& r = *Rune;
    r.speed->setValue(5);
    r.delay->setValue(2);
    r.ChoiceBox->setCurrentIndex(0);  // its change handling does not run: the panels stay
    // Through setCheckedWithHandling, so the box's handling runs even when it is already
    // unchecked; the other boxes only react to a real change.
    setCheckedWithHandling(r.Autologbox, false);
    r.relogontrackbar->setValue(60);
    r.membercheck->setChecked(false);
    r.Minutetimertrackbar->setValue(150);
    r.minutetimercheck->setChecked(false);
    r.autoselldelay->setValue(10);
    // Controls of a stay-there form that is missing are skipped.
    if (auto* range = staythereControl<QSpinBox>("staythererange")) range->setValue(13);
    if (auto* box = staythereControl<QAbstractButton>("staytherecheck")) box->setChecked(true);
    if (auto* box = staythereControl<QAbstractButton>("staythereadvanced")) box->setChecked(true);
}

// ---- the advert ----

void AdMemoDblClick() {
    if (Rune == nullptr) return;
    // A list that cannot be loaded leaves the memo and lastaddate untouched.
    if (!LoadSiteAddresses(true)) return;
    const std::string fileName = platform::programDir() + "/" + kAdvertFile;
    // The file beside the program is removed in both branches, so no advert file stays behind.
    const bool arrived = DownloadToFile(SiteAddresses[kSiteAdvert], fileName);
    Rune->AdMemo->clear();
    if (!arrived) {
        std::error_code ignored;
        std::filesystem::remove(fileName, ignored);
    } else {
        // Shown as plain text, never interpreted; only as much as the box shows is read.
        const platform::FileRead advert = platform::readRegular(fileName, kAdvertLimit);
        Rune->AdMemo->setPlainText(advertText(advert.bytes).trimmed());
        std::error_code ignored;
        std::filesystem::remove(fileName, ignored);
    }
    // Recorded whether or not the download arrived.
    lastaddate = today();
}

QString advertText(QByteArrayView utf8) {
    // A character cut off at the end is left out whole: the decoder keeps an
    // unfinished sequence back, waiting for bytes that never come.
    QStringDecoder decoder(QStringDecoder::Utf8);
    // At most kAdvertLimit bytes are decoded. With a limit of 4, "ab€" (€ taking three bytes) is
    // cut to "ab" plus two bytes of €, and the decoder returns "ab".
    return decoder.decode(utf8.first(std::min(utf8.size(), kAdvertLimit)));
}

// ---- the companion program ----

void TomevaultOnProgress(std::int64_t total, std::int64_t received) {
    // An unknown or empty total gives no percentage, so nothing is shown.
    if (Rune == nullptr || total <= 0) return;
    const int percent = download::percentDone(total, received);
    Rune->tomevaultprogress->setValue(percent);
    // repaint paints the bar at once instead of waiting for the next pass of the event loop.
    Rune->tomevaultprogress->repaint();
    Rune->setWindowTitle(QString("Downloading.. %1%").arg(percent));
    // At 100 percent the title says the download is complete and the bar goes back to 0.
    if (percent == 100) {
        Rune->setWindowTitle("Download Complete!");
        Rune->tomevaultprogress->setValue(0);
    }
}

void tomevaultClick() {
    if (Rune == nullptr) return;
    const std::string dir = platform::programDir();
    std::string program = platform::findNoCase(dir, kCompanionProgram);
    // Whatever findNoCase returns is checked with exists, so a name matching only in case still
    // counts as present.
    if (!std::filesystem::exists(program)) {
        platform::MessageRequest question;
        question.kind = platform::DialogKind::Confirmation;
        question.caption = "Grindolet";
        question.text = kCompanionQuestion;
        question.buttons = {platform::DialogButton::Yes, platform::DialogButton::No};
        if (platform::dialogs().message(question) == platform::DialogButton::Yes) {
            Rune->tomevaultprogress->setValue(0);
            Rune->tomevaultprogress->show();
            LoadSiteAddresses(false);
            const std::string address = SiteAddresses[kSiteCompanionDownload];
            program = dir + "/" + kCompanionDownloadName;
            // A downloaded program runs only when the maker's signature vouches for it.
            if (!updates::downloadSignedProgram(address, program, updates::signingkeys.companion, 1, TomevaultOnProgress)) {
                platform::showMessage(kDownloadFailed);
                return;  // the progress bar stays visible
            }
            Rune->tomevaultprogress->hide();
        } else {
            // No program to start: the shell would only report a missing file.
            platform::showMessage(std::string(kCompanionNotStarted) + dir);
            return;
        }
    }
    // Reached when the program was already there or the signed download succeeded.
    shellopen::openOrTell(program, shellopen::Kind::File);
}

// ---- binding ----

void updateAvailability(TRune& rune) {
    // An empty std::function disables its item.
    rune.Checkforupdates1->setEnabled(static_cast<bool>(formlinks.showupdatecenter));
    rune.Newslettersignupleave1->setEnabled(static_cast<bool>(formlinks.shownewsletter));
    rune.Settings1->setEnabled(Settings != nullptr);
    rune.BankrunandBedrunsettings1->setEnabled(bankrun != nullptr);
    rune.BoneCollectorSettings1->setEnabled(bonecollector != nullptr);
    rune.StayThereSettings1->setEnabled(Staytheresetup != nullptr);
    rune.RoadmapAutoWalk1->setEnabled(Roadmapform != nullptr);
}

void bindMainWindow(TRune& rune) {
    // rune is the context object, so each connection is dropped when the main window is destroyed.
    auto on = [&rune](QAction* action, void (*handler)()) {
        QObject::connect(action, &QAction::triggered, &rune, [handler] { handler(); });
    };
    auto onClick = [&rune](QAbstractButton* button, void (*handler)()) {
        QObject::connect(button, &QAbstractButton::clicked, &rune, [handler] { handler(); });
    };
    // "Exit" closes the main window, which ends the program.
    QObject::connect(rune.Exit1, &QAction::triggered, &rune, [&rune] { rune.close(); });
    on(rune.Settings1, Settings1Click);
    on(rune.BankrunandBedrunsettings1, BankrunandBedrunsettings1Click);
    on(rune.BoneCollectorSettings1, BoneCollectorSettings1Click);
    on(rune.StayThereSettings1, StayThereSettings1Click);
    on(rune.Resetsettingstodefault1, Resetsettingstodefault1Click);
    on(rune.RoadmapAutoWalk1, RoadmapAutoWalk1Click);
    on(rune.Help2, Help2Click);
    on(rune.BasicMiningGuide1, BasicMiningGuide1Click);
    on(rune.FrequentlyAskedQuestions1, FrequentlyAskedQuestions1Click);
    on(rune.DiscussionForums1, DiscussionForums1Click);
    on(rune.GrindoletWebsite1, GrindoletWebsite1Click);
    on(rune.Checkforupdates1, Checkforupdates1Click);
    on(rune.Newslettersignupleave1, Newslettersignupleave1Click);
    on(rune.Emailme1, Emailme1Click);
    on(rune.About1, About1Click);
    onClick(rune.Button9, Button9Click);
    onClick(rune.hlpShotreel, hlpShotreelClick);
    onClick(rune.Button5, Button5Click);
    // Mouse events of a QPlainTextEdit reach its viewport, so the filter watches that; parented to
    // the memo, it is deleted along with it.
    rune.AdMemo->viewport()->installEventFilter(new DoubleClickFilter(rune.AdMemo));
    rune.tomevault->installEventFilter(new ClickFilter(rune.tomevault));

    // Forms of other features may be linked after the main window exists.
    for (QMenu* menu : rune.menuBar()->findChildren<QMenu*>())
        QObject::connect(menu, &QMenu::aboutToShow, &rune, [&rune] { updateAvailability(rune); });
    // A tab change rechecks availability too, as do the menus just above.
    QObject::connect(rune.PageControl1, &QTabWidget::currentChanged, &rune, [&rune] { updateAvailability(rune); });
    // Sets the starting state before any menu is opened.
    updateAvailability(rune);
}

}  // namespace menus
