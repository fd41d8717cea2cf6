/*
 * Checks the published versions of the program and its companion, shows them in two tabs, and
 * fetches a new copy only after its size and signature check out. The check button fills
 * SiteAddresses through LoadSiteAddresses, and the tabs that hold the download buttons appear only
 * after a check succeeds, so downloads always read addresses that are already loaded. The
 * program's own download then writes a small shell script that replaces the file and starts it
 * again, and the dialog closes the program so the script can do this. The companion's download
 * replaces its file in place and opens it. The global updatecenter points at the open dialog, and
 * the destructor clears it.
 */
#include "services/updatecenter.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <filesystem>
#include <fstream>

#include "engine/runeunit.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "services/commandwords.h"
#include "services/menus.h"
#include "services/routines.h"
#include "services/shellopen.h"

namespace updates {

// Inside single quotes the shell treats every character as plain text except the quote itself, so
// a path such as a'b becomes 'a'\''b'.
std::string shellQuoted(const std::string& path) {
    std::string quoted = "'";
    for (const char c : path) {
        if (c == '\'') {
            quoted += "'\\''";  // close, an escaped quote, reopen
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

// Both paths are quoted, so spaces or quotes in the folder name cannot split the commands. The
// last line uses exec, so the restarted program takes the script's process.
std::string updateScriptText(const std::string& programFile, const std::string& newProgramFile) {
    const std::string program = shellQuoted(programFile);
    // The pause run gives the running program time to end; the move replaces
    // the file in one step, so a failure leaves the installed program whole.
    return "#!/bin/sh\n" + program + " " + startup::kPauseWord + "\n" + "mv -f -- " + shellQuoted(newProgramFile) +
           " " + program + "\n" + "exec " + program + " " + startup::kNewVersionWord + "\n";
}

bool startUpdateScript(const std::string& scriptFile) {
    // The script is run through /bin/sh, so it needs no execute permission. The process is
    // detached, so it keeps running after this program ends.
    return QProcess::startDetached("/bin/sh", {QString::fromStdString(scriptFile)});
}

namespace {

// Errors are ignored, because a file that was never made needs no removing.
void removeQuietly(const std::string& fileName) {
    std::error_code ignored;
    std::filesystem::remove(fileName, ignored);
}

}  // namespace

// The && chain stops at the first failure. The size test comes before the signature is fetched,
// and findfilesize gives -1 when it cannot read the size, which fails any minimum of zero or more.
bool downloadSignedProgram(const std::string& address, const std::string& targetFile, const std::string& publicKeyHex,
                           std::int64_t minimumBytes, const download::ProgressHandler& onProgress) {
    // The target is touched only by the rename after verification, so a failed download leaves any
    // existing file at the target whole.
    const std::string unverified = targetFile + ".download";
    const std::string signature = targetFile + ".sig";
    bool ok = DownloadToFile(address, unverified, onProgress) &&
              Tupdatecenter::findfilesize(unverified) >= minimumBytes &&
              DownloadToFile(address + ".sig", signature) &&
              menus::signatureValid(unverified, signature, publicKeyHex);
    // The signature is needed only for the check, so it is removed whether or not the check
    // passed.
    removeQuietly(signature);
    if (ok) {
        std::error_code error;
        std::filesystem::rename(unverified, targetFile, error);
        ok = !error;
    }
    // After a good rename nothing is left under this name, so this only removes a rejected or
    // partial download.
    removeQuietly(unverified);
    // Owner read and execute are added to the permissions the file already has, so the new program
    // can be started.
    if (ok)
        QFile::setPermissions(QString::fromStdString(targetFile),
                              QFile::permissions(QString::fromStdString(targetFile)) | QFile::ExeOwner |
                                  QFile::ReadOwner);
    return ok;
}

void showUpdateCenter() {
    // The dialog deletes itself on close, and its destructor sets updatecenter back to null.
    updatecenter = new Tupdatecenter(Rune);
    updatecenter->exec();
}

}  // namespace updates

using namespace updates;

namespace {

QLabel* addLabel(QWidget* parent, QLayout* layout, const char* name, const char* text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    layout->addWidget(label);
    return label;
}

// One tab of a program: its advert, versions and buttons.
QWidget* programTab(QWidget* parent, QLabel*& advert, QLabel*& current, QLabel*& latest, QPushButton*& download,
                    const std::string& prefix) {
    // Object names join the prefix and the part, for example "grindoletadvert", and the button
    // gets "downloadgrindolet".
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    advert = addLabel(page, layout, (prefix + "advert").c_str(), kNewerAdvert);
    QFont large = advert->font();
    // The advert is drawn five points larger than the default label font, and bold.
    large.setPointSize(large.pointSize() + 5);
    large.setBold(true);
    advert->setFont(large);
    advert->setAlignment(Qt::AlignCenter);
    current = addLabel(page, layout, (prefix + "current").c_str(), "You have version:");
    latest = addLabel(page, layout, (prefix + "latest").c_str(), "The latest version is:");
    download = new QPushButton("Download the Latest Version", page);
    download->setObjectName(QString::fromStdString("download" + prefix));
    layout->addWidget(download);
    layout->addWidget(new QPushButton("What's New in this Version?", page));  // no action
    return page;
}

// "You have version: A.B.C" from the version read last.
QString currentText() {
    return QString("You have version: %1.%2.%3").arg(versioninfo->major()).arg(versioninfo->minor()).arg(versioninfo->build());
}

QString latestText(int entry) {
    // The entry indexes SiteAddresses, and its stored text is shown in readable form through
    // VersionToText.
    return "The latest version is: " + QString::fromStdString(VersionToText(SiteAddresses[static_cast<std::size_t>(entry)]));
}

}  // namespace

Tupdatecenter::Tupdatecenter(QWidget* parent) : QDialog(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Update Center");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setStyleSheet("Tupdatecenter { background: white; }");
    // The running program's path sets the version to compare and the folder that receives both
    // downloads.
    programfile = platform::executablePath();
    // Closing the main window ends the program when one exists; otherwise the event loop is told
    // to quit.
    terminate = [] {
        if (Rune != nullptr) {
            Rune->close();
        } else {
            QCoreApplication::quit();
        }
    };

    auto* layout = new QVBoxLayout(this);
    auto* banner = new QLabel("Grindolet Update Center", this);
    banner->setObjectName("banner");
    banner->setAlignment(Qt::AlignCenter);
    banner->setMinimumHeight(56);
    banner->setStyleSheet(
        "background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #7a2e05, stop:1 #e0781e);"
        "color: white; font-size: 20px; font-weight: bold;");
    layout->addWidget(banner);

    auto* checkrow = new QHBoxLayout;
    JLAqua1 = new QPushButton("Check for Updates", this);
    JLAqua1->setObjectName("JLAqua1");
    checkrow->addWidget(JLAqua1);
    auto* statuscolumn = new QVBoxLayout;
    status = new QLabel(this);
    status->setObjectName("status");
    statuscolumn->addWidget(status);
    bar = new QProgressBar(this);
    bar->setObjectName("bar");
    bar->setRange(0, 100);
    bar->hide();
    statuscolumn->addWidget(bar);
    checkrow->addLayout(statuscolumn, 1);
    layout->addLayout(checkrow);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    PageControl1->addTab(programTab(PageControl1, grindoletadvert, grindoletcurrent, grindoletlatest,
                                    downloadgrindolet, "grindolet"),
                         "Grindolet");
    PageControl1->addTab(programTab(PageControl1, tomevaultadvert, tomevaultcurrent, tomevaultlatest,
                                    downloadtomevault, "tomevault"),
                         "Tomevault");
    // Index 1 is the Tomevault tab, so it is the one shown first.
    PageControl1->setCurrentIndex(1);
    // Hidden until JLAqua1Click finishes, so neither download button can be pressed before the
    // addresses are loaded.
    PageControl1->hide();
    layout->addWidget(PageControl1);
    // The dialog takes its content's size, so it grows when the tabs appear.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(JLAqua1, &QPushButton::clicked, this, [this] { JLAqua1Click(); });
    connect(downloadgrindolet, &QPushButton::clicked, this, [this] { downloadgrindoletClick(); });
    connect(downloadtomevault, &QPushButton::clicked, this, [this] { downloadtomevaultClick(); });
}

Tupdatecenter::~Tupdatecenter() {
    if (updatecenter == this) updatecenter = nullptr;
}

std::int64_t Tupdatecenter::findfilesize(const std::string& fileName) {
    std::error_code error;
    const auto size = std::filesystem::file_size(fileName, error);
    // -1 marks a missing or unreadable file.
    return error ? -1 : static_cast<std::int64_t>(size);
}

void Tupdatecenter::showStatus(const QString& text) {
    status->setText(text);
    // Repainting now shows the text before the blocking download that follows in the same call.
    status->repaint();
}

void Tupdatecenter::JLAqua1Click() {
    // If the addresses cannot be loaded, the dialog stays as it was and the tabs stay hidden.
    if (!LoadSiteAddresses(false)) return;
    try {
        // IsNewerVersion can throw VersionTextError, which the catch below turns into a message.
        const bool newer = IsNewerVersion(programfile, SiteAddresses[kSiteLatestVersion]);
        grindoletcurrent->setText(currentText());
        grindoletlatest->setText(latestText(kSiteLatestVersion));
        grindoletadvert->setText(newer ? kNewerAdvert : kLatestAdvert);

        // The companion is looked for in the program's folder, ignoring letter case; the exists
        // test decides which branch fills the tab.
        const std::string companion = platform::findNoCase(
            std::filesystem::path(programfile).parent_path().string(), menus::kCompanionProgram);
        if (std::filesystem::exists(companion)) {
            const bool companionNewer = IsNewerVersion(companion, SiteAddresses[kSiteLatestCompanionVersion]);
            tomevaultcurrent->setText(currentText());
            tomevaultlatest->setText(latestText(kSiteLatestCompanionVersion));
            tomevaultadvert->setText(companionNewer ? kNewerAdvert : kLatestAdvert);
        } else {
            // Without an installed companion, the published version is still shown, so the user
            // can download it.
            tomevaultcurrent->setText("You have version: Unknown");
            tomevaultlatest->setText(latestText(kSiteLatestCompanionVersion));
            tomevaultadvert->setText(kNoCompanionAdvert);
        }
    } catch (const VersionTextError& error) {
        // A published version that is no version ends the check.
        LoadProgramVersion();
        platform::showMessage(std::string("'") + error.what() + "' is not a valid version");
        return;
    }
    LoadProgramVersion();
    PageControl1->show();
}

void Tupdatecenter::doProgress(std::int64_t total, std::int64_t received) {
    // An unknown or zero total leaves the bar and text unchanged and avoids dividing by it.
    if (total <= 0) return;
    const int percent = download::percentDone(total, received);
    bar->setValue(percent);
    status->setText(QString("Downloading.. %1%").arg(percent));
    // For example, 2048 of 2048 bytes gives 100, and the percentage text is replaced by the
    // completion text.
    if (percent == 100) status->setText("Download Complete!");
}

void Tupdatecenter::downloadFailed() {
    // The website address is added to the message, so the user can fetch the file by hand.
    platform::showMessage(kDownloadFailedText + SiteAddresses[kSiteWebsite]);
}

void Tupdatecenter::downloadgrindoletClick() {
    showStatus(kDownloadingText);
    const std::filesystem::path program(programfile);
    const std::string folder = program.parent_path().string();
    bar->setValue(0);
    bar->show();
    // The new file sits beside the program in the same folder, so the script's mv replaces the
    // program there.
    const std::string newProgram = folder + "/" + kNewProgramFile;
    const bool ok = downloadSignedProgram(SiteAddresses[kSiteProgramDownload], newProgram, updates::signingkeys.program,
                                          kMinimumProgramBytes, [this](std::int64_t total, std::int64_t received) {
                                              doProgress(total, received);
                                          });
    if (!ok) {
        downloadFailed();
        return;
    }
    const std::string script = folder + "/" + startup::kUpdateScript;
    {
        // trunc replaces any script left by an earlier update, and the stream is closed at the end
        // of the block before the script is started.
        std::ofstream out(script, std::ios::binary | std::ios::trunc);
        out << updateScriptText(programfile, newProgram);
    }
    showStatus(kDownloadedText);
    platform::showMessage(kProgramDownloadedText);
    startscript(script);  // when it cannot start, the new file stays beside the program
    // The program must end so that the script, after its pause, can replace the running file.
    if (terminate) terminate();
    status->repaint();
}

void Tupdatecenter::downloadtomevaultClick() {
    // The user is asked first because a successful download renames the new file over the
    // companion's file.
    platform::showMessage(kCloseCompanionText);
    showStatus(kDownloadingText);
    bar->setValue(0);
    bar->show();
    const std::string folder = std::filesystem::path(programfile).parent_path().string();
    std::string companion = platform::findNoCase(folder, menus::kCompanionProgram);
    // With no companion installed, the download goes to the default companion name in the same
    // folder.
    if (!std::filesystem::exists(companion)) companion = folder + "/" + menus::kCompanionDownloadName;
    // A minimum of one byte rejects an empty download before the signature is fetched.
    const bool ok = downloadSignedProgram(SiteAddresses[kSiteCompanionDownload], companion, updates::signingkeys.companion, 1,
                                          [this](std::int64_t total, std::int64_t received) {
                                              doProgress(total, received);
                                          });
    if (!ok) {
        downloadFailed();
        return;
    }
    showStatus(kDownloadedText);
    platform::showMessage(kCompanionDownloadedText);
    // The new companion is opened as a file once it is in place.
    shellopen::openOrTell(companion, shellopen::Kind::File);
}
