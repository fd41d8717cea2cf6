// The update centre: compares this program and the companion beside it with
// the versions the maker's site publishes, installs a newer main program and
// downloads the latest companion.
//
// A downloaded program is accepted only when the maker's detached Ed25519
// signature (the program's address with ".sig" appended) verifies against
// the program's public key (signingkeys). The new main program is installed by a small shell script
// beside the program: it waits for a pause run of the installed program ("WAIT"),
// moves the downloaded file over it and starts it with "NEWVER", which
// removes the script and greets the user.
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>

#include "services/download.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace updates {

// ---- settings of the program ----
// The public key (64 hexadecimal digits) that a downloaded program's detached
// signature must verify against before it is installed or started.
inline constexpr const char* kProgramPublicKey = "d8a9cc55e0b8d164081e31ba588cd88ee1a92af6286232aef67608da2bdef2de";

// The keys downloads are verified against: start-up sets them to
// kProgramPublicKey and menus::kCompanionPublicKey. Empty, nothing verifies.
struct SigningKeys {
    std::string program;    // the main program
    std::string companion;  // the companion program
};
inline SigningKeys signingkeys;

// A downloaded main program below this size is no program.
inline constexpr std::int64_t kMinimumProgramBytes = 100000;
// The new main program until the script moves it into place.
inline constexpr const char* kNewProgramFile = "tolvex";

inline constexpr const char* kNewerAdvert = "Update now for best performance!";
inline constexpr const char* kLatestAdvert = "Sorry, you have the latest version";
inline constexpr const char* kNoCompanionAdvert = "Could not find Tomevault.exe";
inline constexpr const char* kDownloadingText = "Downloading update...";
inline constexpr const char* kDownloadedText = "Downloaded!";
inline constexpr const char* kDownloadFailedText =
    "Download failed! Please try again later or see if there is a new version for you to download manually by "
    "going to ";
inline constexpr const char* kProgramDownloadedText =
    "The new Grindolet has been downloaded!\nPlease wait a few seconds while the new version is installed.";
inline constexpr const char* kCloseCompanionText = "If Tomevault is running, then please close it before clicking OK";
inline constexpr const char* kCompanionDownloadedText = "The new Tomevault has been downloaded!";

// A path as one word of the shell, whatever characters it holds.
std::string shellQuoted(const std::string& path);

// The install script for programFile, replaced by newProgramFile.
std::string updateScriptText(const std::string& programFile, const std::string& newProgramFile);

// Starts the script with /bin/sh, detached from this program. False when it
// could not be started.
bool startUpdateScript(const std::string& scriptFile);

// Downloads the program at address into targetFile, through a temporary file
// beside it: only a body of at least minimumBytes whose signature verifies
// against publicKeyHex is moved into place (made executable); otherwise
// targetFile is left as it was and no other file remains.
bool downloadSignedProgram(const std::string& address, const std::string& targetFile,
                           const std::string& publicKeyHex, std::int64_t minimumBytes,
                           const download::ProgressHandler& onProgress = {});

// Opens a new update centre (Help > Check for updates).
void showUpdateCenter();

}  // namespace updates

class Tupdatecenter : public QDialog {
    Q_OBJECT
public:
    explicit Tupdatecenter(QWidget* parent = nullptr);
    ~Tupdatecenter() override;

    void JLAqua1Click();           // "Check for Updates"
    void downloadgrindoletClick();  // install the new main program
    void downloadtomevaultClick();  // download and start the companion
    void doProgress(std::int64_t total, std::int64_t received);
    static std::int64_t findfilesize(const std::string& fileName);

    QPushButton* JLAqua1 = nullptr;
    QLabel* status = nullptr;
    QProgressBar* bar = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QLabel* grindoletadvert = nullptr;
    QLabel* grindoletcurrent = nullptr;
    QLabel* grindoletlatest = nullptr;
    QPushButton* downloadgrindolet = nullptr;
    QLabel* tomevaultadvert = nullptr;
    QLabel* tomevaultcurrent = nullptr;
    QLabel* tomevaultlatest = nullptr;
    QPushButton* downloadtomevault = nullptr;

    // The running program's file (tests point it elsewhere).
    std::string programfile;
    // Ends the program after a self-update: closes the main window (which
    // saves the settings and quits), or quits when there is none.
    std::function<void()> terminate;
    // Starts the install script (tests watch it instead).
    std::function<bool(const std::string&)> startscript = updates::startUpdateScript;

private:
    void downloadFailed();
    void showStatus(const QString& text);
};

inline Tupdatecenter* updatecenter = nullptr;
