// The update centre against a loopback server: the version check and its
// texts, the progress, the signed downloads of both programs and their
// failures, and a real self-update that replaces and restarts a program.
#include <gtest/gtest.h>
#include <sodium.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <thread>

#include "platform/paths.h"
#include "platform/virtual/virtual_desktop.h"
#include "services/download.h"
#include "services/menus.h"
#include "services/routines.h"
#include "services/startup.h"
#include "services/updatecenter.h"
#include "services/versionstamp.h"
#include "net/net_fixture.h"

// LoadProgramVersion reads this back after every check.
GRINDOLET_VERSION_STAMP("9.8.0.76")

namespace {

// A program file carrying version numbers.
std::string stampedProgram(const std::string& numbers) {
    // The explicit length of 5 keeps the NUL byte, which the const char* constructor would stop
    // at.
    return "\x7f" "ELF..." + versionStampMarker() + numbers + std::string("\0tail", 5);
}

}  // namespace

// Builds on NetTest's loopback server and folder helpers. Each test makes its own signing key pair
// and installs the public key for both programs, with the previous keys restored in TearDown. The
// update centre's termination and script-start hooks only record their calls, so the test process
// keeps running.
class UpdateCenterTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        SiteListAddress = server.url("/addrv2.inf");
        // sodium_init returns 0 or 1 on success and -1 on failure; it must run before the key pair
        // is made.
        ASSERT_GE(sodium_init(), 0);
        crypto_sign_keypair(publicKey, secretKey);
        // Two hex digits per key byte plus the terminating NUL.
        char hex[crypto_sign_PUBLICKEYBYTES * 2 + 1] = {};
        sodium_bin2hex(hex, sizeof hex, publicKey, sizeof publicKey);
        savedProgramKey = updates::signingkeys.program;
        savedCompanionKey = updates::signingkeys.companion;
        updates::signingkeys.program = hex;
        updates::signingkeys.companion = hex;
        // The default list, which later tests reuse unless they serve their own.
        serveList("5.7,213", "2.1,5");

        program = inFolder("grindolet");
        write(program, stampedProgram("5.7.0.212"));
        center = new Tupdatecenter();
        center->programfile = program;
        center->terminate = [this] { ++terminations; };
        center->startscript = [this](const std::string& script) {
            startedScripts.push_back(script);
            return true;
        };
    }
    void TearDown() override {
        // The centre is deleted before the keys it may use are restored and the shared version
        // reader is released.
        delete center;
        updates::signingkeys.program = savedProgramKey;
        updates::signingkeys.companion = savedCompanionKey;
        releaseVersionInfo();
        NetTest::TearDown();
    }

    // The list is a header, a base address, a data folder, then kSiteAddressCount lines placed by
    // index (any slot not set stays empty) and a final "0", all CRLF-ended.
    void serveList(const std::string& latest, const std::string& companionLatest) {
        std::array<std::string, kSiteAddressCount> lines;
        lines[kSiteLatestVersion] = latest;
        lines[kSiteLatestCompanionVersion] = companionLatest;
        lines[kSiteWebsite] = "http://maker.example/";
        lines[kSiteProgramDownload] = server.url("/grindolet");
        lines[kSiteCompanionDownload] = server.url("/tomevault");
        std::string text = std::string(kSiteListHeader) + "\r\nhttp://base.example/\r\ndata/\r\n";
        for (const auto& line : lines) text += line + "\r\n";
        server.serve("/addrv2.inf", text + "0\r\n");
    }
    // The maker's detached signature over bytes.
    std::string signatureOver(const std::string& bytes) const {
        unsigned char signature[crypto_sign_BYTES] = {};
        // A detached signature of crypto_sign_BYTES bytes, made with this test's secret key; no
        // length output is asked for.
        crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                             secretKey);
        return std::string(reinterpret_cast<const char*>(signature), sizeof signature);
    }
    // Serves a program at path with a signature over signedBytes.
    void serveSigned(const std::string& path, const std::string& bytes, const std::string& signedBytes) {
        // bytes and signedBytes differ where a case needs a signature that does not match the
        // served program.
        server.serve(path, bytes);
        server.serve(path + ".sig", signatureOver(signedBytes));
    }
    void loadList() { ASSERT_TRUE(LoadSiteAddresses(false)); }

    std::vector<std::string> opened() const {
        std::vector<std::string> targets;
        // The targets the virtual desktop was asked to open through the shell, in call order.
        for (const auto& record : desktop->shellLog()) targets.push_back(record.target);
        return targets;
    }
    static std::string text(const QLabel* label) { return label->text().toStdString(); }

    Tupdatecenter* center = nullptr;
    std::string program;
    int terminations = 0;
    std::vector<std::string> startedScripts;
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES] = {};
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES] = {};
    std::string savedProgramKey, savedCompanionKey;
};

// ---- the check ----

TEST_F(UpdateCenterTest, TheCheckComparesBothProgramsWithThePublishedVersions) {
    struct Case {
        const char* latest;
        const char* companion;  // the companion's version, or null when there is none
        const char* companionLatest;
        const char* advert;
        const char* current;
        const char* latestText;
        const char* companionAdvert;
        const char* companionCurrent;
        const char* companionLatestText;
    };
    // Three cases: both programs one build behind, both current, and no companion with a published
    // minor of two digits.
    const std::vector<Case> cases = {
        {"5.7,213", "2.1.0.4", "2.1,5", updates::kNewerAdvert, "You have version: 5.7.212",
         "The latest version is: 5.7.213", updates::kNewerAdvert, "You have version: 2.1.4",
         "The latest version is: 2.1.5"},
        {"5.7,212", "2.1.0.5", "2.1,5", updates::kLatestAdvert, "You have version: 5.7.212",
         "The latest version is: 5.7.212", updates::kLatestAdvert, "You have version: 2.1.5",
         "The latest version is: 2.1.5"},
        // A minor of two digits is tenths: 5.65 lies below 5.7.
        {"5.65,900", nullptr, "02.01,6", updates::kLatestAdvert, "You have version: 5.7.212",
         "The latest version is: 5.65.900", updates::kNoCompanionAdvert, "You have version: Unknown",
         "The latest version is: 2.1.6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.latest);
        // The previous list is released so the check reads the newly served one.
        releaseSiteAddresses();
        serveList(c.latest, c.companionLatest);
        // The companion file is removed and written again only when the case gives it a version.
        std::filesystem::remove(inFolder("Tomevault"));
        if (c.companion != nullptr) write(inFolder("Tomevault"), stampedProgram(c.companion));
        // Hidden first, so only the check can have shown the tabs again.
        center->PageControl1->hide();
        center->JLAqua1->click();
        EXPECT_TRUE(messages().empty());
        EXPECT_FALSE(center->PageControl1->isHidden());
        EXPECT_EQ(center->PageControl1->currentIndex(), 1);  // the companion's tab
        EXPECT_EQ(text(center->grindoletadvert), c.advert);
        EXPECT_EQ(text(center->grindoletcurrent), c.current);
        EXPECT_EQ(text(center->grindoletlatest), c.latestText);
        EXPECT_EQ(text(center->tomevaultadvert), c.companionAdvert);
        EXPECT_EQ(text(center->tomevaultcurrent), c.companionCurrent);
        EXPECT_EQ(text(center->tomevaultlatest), c.companionLatestText);
        // The shared reader holds this program's own numbers again.
        EXPECT_EQ(versioninfo->major(), 9);
        EXPECT_EQ(versioninfo->build(), 76);
    }
}

// A version that is not numeric gives one message naming it, and a missing list gives the
// server-down message. In both cases the tabs stay hidden.
TEST_F(UpdateCenterTest, ACheckWithoutTheListOrWithABadVersionShowsNoTabs) {
    serveList("five", "2.1,5");
    center->JLAqua1Click();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].find("five"), std::string::npos);
    EXPECT_TRUE(center->PageControl1->isHidden());
    EXPECT_EQ(versioninfo->major(), 9);

    // Released so the second check fetches again and finds no list.
    releaseSiteAddresses();
    server.remove("/addrv2.inf");
    center->JLAqua1Click();
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1], serverDownMessage());
    EXPECT_TRUE(center->PageControl1->isHidden());
}

TEST_F(UpdateCenterTest, ProgressShowsInTheBarAndTheStatus) {
    struct Case {
        std::int64_t total, received;
        int bar;
        const char* status;
    };
    // Example: 3 of 200 is 1.5%, which rounds to 2. 999 of 1000 is 99.9%, which reaches 100 and
    // shows the completion text.
    const std::vector<Case> cases = {
        {100, 42, 42, "Downloading.. 42%"},
        {200, 1, 0, "Downloading.. 0%"},  // a half: to the even 0
        {200, 3, 2, "Downloading.. 2%"},  // one and a half: to the even 2
        {1000, 999, 100, "Download Complete!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        center->doProgress(c.total, c.received);
        EXPECT_EQ(center->bar->value(), c.bar);
        EXPECT_EQ(text(center->status), c.status);
    }
}

// ---- the self-update ----

TEST_F(UpdateCenterTest, ASignedProgramIsInstalledByTheScript) {
    loadList();
    // The smallest program accepted; one byte less is refused below.
    std::string newProgram = stampedProgram("5.7.0.213");
    // Padded with 'n' to exactly 100000 bytes. The failure test's 99999-byte case lies one byte
    // below.
    newProgram.resize(100000, 'n');
    serveSigned("/grindolet", newProgram, newProgram);
    center->downloadgrindolet->click();

    EXPECT_EQ(messages(), std::vector<std::string>{updates::kProgramDownloadedText});
    EXPECT_EQ(text(center->status), updates::kDownloadedText);
    EXPECT_FALSE(center->bar->isHidden());
    EXPECT_EQ(contents(inFolder(updates::kNewProgramFile)), newProgram);
    EXPECT_EQ(contents(program), stampedProgram("5.7.0.212"));  // the script replaces it
    const std::string script = inFolder(startup::kUpdateScript);
    EXPECT_EQ(startedScripts, std::vector<std::string>{script});
    EXPECT_EQ(contents(script), updates::updateScriptText(program, inFolder(updates::kNewProgramFile)));
    EXPECT_EQ(terminations, 1);
    // Nothing but the program, the new program and the script.
    EXPECT_EQ(folderFiles(), (std::vector<std::string>{"grindolet", "tolvex", "updatescript.sh"}));
}

TEST_F(UpdateCenterTest, AnUnverifiedOrShortDownloadLeavesTheOldProgram) {
    // 100000 bytes, a size that is accepted, so each case differs from a good download only in
    // what it names.
    const std::string good(100000, 'g');
    struct Case {
        const char* what;
        std::function<void()> serve;
    };
    const std::vector<Case> cases = {
        {"tampered", [&] { serveSigned("/grindolet", good + "x", good); }},
        {"signed by another key", [&] {
             // A signature that is valid, but under a key other than the installed one.
             unsigned char otherPublic[crypto_sign_PUBLICKEYBYTES], otherSecret[crypto_sign_SECRETKEYBYTES];
             crypto_sign_keypair(otherPublic, otherSecret);
             unsigned char signature[crypto_sign_BYTES] = {};
             crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(good.data()),
                                  good.size(), otherSecret);
             server.serve("/grindolet", good);
             server.serve("/grindolet.sig", std::string(reinterpret_cast<const char*>(signature), sizeof signature));
         }},
        {"no signature", [&] {
             serveSigned("/grindolet", good, good);
             // The program stays served while its signature goes missing.
             server.remove("/grindolet.sig");
         }},
        {"a valid signature with bytes after it", [&] {
             serveSigned("/grindolet", good, good);
             // One extra byte after a valid signature: the signature must be exactly
             // crypto_sign_BYTES long.
             server.serve("/grindolet.sig", signatureOver(good) + "x");
         }},
        {"99999 bytes", [&] { serveSigned("/grindolet", good.substr(1), good.substr(1)); }},
        {"no program", [&] {
             serveSigned("/grindolet", good, good);
             // The signature stays served while the program goes missing.
             server.remove("/grindolet");
         }},
    };
    loadList();
    // A new program left by an earlier attempt is no download of this one.
    write(inFolder(updates::kNewProgramFile), "stale");
    // The failure text ends with the website line from the served list.
    const std::string failed = std::string(updates::kDownloadFailedText) + "http://maker.example/";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.serve();
        // Counted per case, so each failed click adds exactly one message.
        const std::size_t before = messages().size();
        center->downloadgrindoletClick();
        ASSERT_EQ(messages().size(), before + 1);
        EXPECT_EQ(messages().back(), failed);
        EXPECT_EQ(contents(program), stampedProgram("5.7.0.212"));
        EXPECT_EQ(contents(inFolder(updates::kNewProgramFile)), "stale");
        EXPECT_FALSE(std::filesystem::exists(inFolder(startup::kUpdateScript)));
        EXPECT_FALSE(std::filesystem::exists(inFolder("tolvex.download")));
        EXPECT_FALSE(std::filesystem::exists(inFolder("tolvex.sig")));
        EXPECT_TRUE(startedScripts.empty());
        EXPECT_EQ(terminations, 0);
    }
}

// The real script in a folder whose name needs quoting: the installed
// program's pause run, then the downloaded program started with "NEWVER"
// under the installed program's name.
TEST_F(UpdateCenterTest, ARoundTripReplacesAndRestartsTheProgram) {
    // Spaces, a quote, a dollar sign and backticks all mean something to the shell, so the script
    // works here only if every path is quoted.
    const std::string odd = inFolder("Grindolet's new $HOME `x`");
    std::filesystem::create_directory(odd);
    program = odd + "/grindolet";
    // The probe writes its variant and first argument to runs.log in its own folder, so the log
    // shows which build ran and how.
    std::filesystem::copy_file(PROBE_OLD, program);
    center->programfile = program;
    // The real script starter replaces the recording hook.
    center->startscript = updates::startUpdateScript;
    const std::string newProgram = contents(PROBE_NEW);
    // The download is accepted only from 100000 bytes up.
    ASSERT_GE(newProgram.size(), 100000u);
    serveSigned("/grindolet", newProgram, newProgram);
    loadList();

    center->downloadgrindoletClick();
    EXPECT_EQ(terminations, 1);
    const std::string log = odd + "/runs.log";
    // The script runs apart from the test, so the log is polled every 20 ms, for up to 20 seconds,
    // until the restart appears.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (contents(log).find("NEWVER") == std::string::npos && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The installed program's pause run comes first, then the moved-in program started with
    // NEWVER.
    EXPECT_EQ(contents(log), "old WAIT\nnew NEWVER\n");
    EXPECT_EQ(contents(program), newProgram);
    EXPECT_FALSE(std::filesystem::exists(odd + "/tolvex"));
    // After the move, the installed path holds the new bytes and is still executable by its owner.
    EXPECT_NE(std::filesystem::status(program).permissions() & std::filesystem::perms::owner_exec,
              std::filesystem::perms::none);
}

TEST(UpdateScriptTest, PathsAreQuotedAsOneShellWord) {
    // Single quotes wrap the whole path, and each quote inside it becomes '\'' (close the quotes,
    // an escaped quote, reopen).
    EXPECT_EQ(updates::shellQuoted("/a b/it's"), "'/a b/it'\\''s'");
    // The mv uses -f and --, so it overwrites without asking and reads a path beginning with "-"
    // as a path rather than an option.
    EXPECT_EQ(updates::updateScriptText("/p q/grindolet", "/p q/tolvex"),
              "#!/bin/sh\n'/p q/grindolet' WAIT\nmv -f -- '/p q/tolvex' '/p q/grindolet'\n"
              "exec '/p q/grindolet' NEWVER\n");
}

// ---- the companion ----

TEST_F(UpdateCenterTest, TheCompanionIsStartedOnlyWhenItsSignatureVerifies) {
    // A signature over other bytes gives the close-companion notice, then the failure message, and
    // leaves the old companion unopened. A matching signature installs the new companion and opens
    // it once through the shell.
    loadList();
    write(inFolder("tomevault"), "old companion");
    serveSigned("/tomevault", "new companion", "another companion");
    center->downloadtomevault->click();
    EXPECT_EQ(messages(), (std::vector<std::string>{updates::kCloseCompanionText,
                                                    std::string(updates::kDownloadFailedText) + "http://maker.example/"}));
    EXPECT_EQ(contents(inFolder("tomevault")), "old companion");
    EXPECT_TRUE(opened().empty());

    serveSigned("/tomevault", "new companion", "new companion");
    center->downloadtomevaultClick();
    EXPECT_EQ(messages().back(), updates::kCompanionDownloadedText);
    EXPECT_EQ(contents(inFolder("tomevault")), "new companion");
    EXPECT_EQ(opened(), std::vector<std::string>{inFolder("tomevault")});
    EXPECT_EQ(text(center->status), updates::kDownloadedText);
}
