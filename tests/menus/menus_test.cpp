// Every menu entry and button handled by the menus module: forms, help
// topics, web links with and without the site-address list, the reset, the
// advert refresh and the companion's download and start.
#include <gtest/gtest.h>
#include <sodium.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "engine/runeunit.h"
#include "forms/forms_fixture.h"
#include "platform/paths.h"
#include "platform/virtual/virtual_desktop.h"
#include "runs/bankrununit.h"
#include "runs/bonecollectorunit.h"
#include "runs/roadmapunit.h"
#include "runs/staythereunit.h"
#include "services/aboutunit.h"
#include "services/download.h"
#include "services/helpfiles.h"
#include "services/menus.h"
#include "services/shellopen.h"
#include "services/routines.h"
#include "services/settingsunit.h"
#include "services/updatecenter.h"
#include "services/versionstamp.h"
#include "support/httpserver.h"

// The About box reads the running program's version.
GRINDOLET_VERSION_STAMP("5.7.2.213")

namespace {

std::string listFile(const std::vector<std::pair<int, std::string>>& entries) {
    std::array<std::string, kSiteAddressCount> lines;
    for (int i = 0; i < kSiteAddressCount; ++i) lines[i] = "http://site.example/" + std::to_string(i);
    for (const auto& [n, text] : entries) lines[n] = text;
    std::string text = std::string(kSiteListHeader) + "\r\nhttp://base.example/\r\ndata/\r\n";
    for (const auto& line : lines) text += line + "\r\n";
    return text + "0\r\n";
}

}  // namespace

// The program folder is a fresh temporary directory. The site list is fetched from a loopback HTTP
// server. Two forms are owned by the fixture and published through the globals the menus read.
class MenusTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        platform::setProgramDir(folder.path().toStdString());
        menus::formlinks = {};
        // Drops a list loaded by an earlier test, so the hit counts below start from nothing.
        releaseSiteAddresses();
        // Until a test serves this path, the list cannot be fetched and the site counts as down.
        SiteListAddress = server.url("/addrv2.inf");
        staythereform = std::make_unique<TStaytheresetup>();
        Staytheresetup = staythereform.get();
        roadmapform = std::make_unique<TRoadmapform>();
        Roadmapform = roadmapform.get();
        menus::bindMainWindow(*rune);
    }
    void TearDown() override {
        delete aboutform;
        // The globals are cleared before the forms they point to are destroyed, so they never
        // point at freed forms.
        Roadmapform = nullptr;
        Staytheresetup = nullptr;
        roadmapform.reset();
        staythereform.reset();
        menus::formlinks = {};
        releaseSiteAddresses();
        releaseVersionInfo();
        platform::setProgramDir("");
        FormsTest::TearDown();
    }

    // Targets handed to the desktop shell, in order.
    std::vector<std::string> opened() const {
        std::vector<std::string> targets;
        for (const auto& record : desktop->shellLog()) targets.push_back(record.target);
        return targets;
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> texts;
        for (const auto& record : desktop->dialogLog()) texts.push_back(record.text);
        return texts;
    }
    std::string inFolder(const std::string& name) const { return folder.path().toStdString() + "/" + name; }
    // Queues the button for the next question the code asks.
    void answer(platform::DialogButton button) {
        platform::VirtualDesktop::DialogAnswer next;
        next.button = button;
        desktop->queueAnswer(next);
    }

    testsupport::HttpServer server;
    QTemporaryDir folder;
    std::unique_ptr<TStaytheresetup> staythereform;
    std::unique_ptr<TRoadmapform> roadmapform;
};

// Each entry must be enabled, its form hidden before the trigger and shown after it.
TEST_F(MenusTest, OptionEntriesShowTheirForms) {
    const std::vector<std::pair<QAction*, QWidget*>> cases = {
        {rune->Settings1, Settings},
        {rune->BankrunandBedrunsettings1, bankrun},
        {rune->BoneCollectorSettings1, bonecollector},
        {rune->StayThereSettings1, Staytheresetup},
        {rune->RoadmapAutoWalk1, Roadmapform},
    };
    for (const auto& [action, form] : cases) {
        SCOPED_TRACE(action->text().toStdString());
        EXPECT_TRUE(action->isEnabled());
        EXPECT_FALSE(form->isVisible());
        action->trigger();
        EXPECT_TRUE(form->isVisible());
    }
}

// With the form pointer null, updateAvailability disables the entry, and triggering it must do
// nothing. Restoring the pointer and refreshing enables it again.
TEST_F(MenusTest, AnEntryWhoseFormIsMissingIsDisabled) {
    TRoadmapform* const kept = Roadmapform;
    Roadmapform = nullptr;
    menus::updateAvailability(*rune);
    EXPECT_FALSE(rune->RoadmapAutoWalk1->isEnabled());
    rune->RoadmapAutoWalk1->trigger();  // nothing to show, and no crash
    Roadmapform = kept;
    menus::updateAvailability(*rune);
    EXPECT_TRUE(rune->RoadmapAutoWalk1->isEnabled());
}

TEST_F(MenusTest, ExitClosesTheMainWindow) {
    rune->show();
    rune->Exit1->trigger();
    EXPECT_FALSE(rune->isVisible());
}

// The list is fetched once and reused for all five entries. The contact entry is opened with a
// "mailto:" prefix.
TEST_F(MenusTest, WebLinksOpenTheirListEntries) {
    server.serve("/addrv2.inf", listFile({{kSiteContactMail, "contact@site.example"}}));
    const std::vector<std::pair<QAction*, std::string>> cases = {
        {rune->BasicMiningGuide1, "http://site.example/10"},
        {rune->FrequentlyAskedQuestions1, "http://site.example/11"},
        {rune->DiscussionForums1, "http://site.example/12"},
        {rune->GrindoletWebsite1, "http://site.example/9"},
        {rune->Emailme1, "mailto:contact@site.example"},
    };
    for (const auto& [action, target] : cases) {
        SCOPED_TRACE(target);
        action->trigger();
        ASSERT_FALSE(opened().empty());
        EXPECT_EQ(opened().back(), target);
    }
    EXPECT_EQ(opened().size(), cases.size());
    EXPECT_EQ(server.hits("/addrv2.inf"), 1);
    EXPECT_TRUE(messages().empty());
}

TEST_F(MenusTest, WithTheSiteDownTheFallbacksAreOpenedAfterTheMessage) {
    // The web site is one setting: the message names it, its link opens it,
    // and the forum lies on its host.
    struct Restore {
        std::string saved = ProductWebsite;
        ~Restore() { ProductWebsite = saved; }
    } restore;
    ProductWebsite = "https://maker.test/grindolet/";
    rune->DiscussionForums1->trigger();
    // A failed list load shows the server-down message once and then opens the fallback.
    ASSERT_EQ(messages(), std::vector<std::string>{serverDownMessage()});
    EXPECT_NE(messages().front().find("https://maker.test/grindolet/"), std::string::npos) << messages().front();
    // The forum fallback is the "forum/" folder at the root of the web site's host, not under its
    // path.
    EXPECT_EQ(opened(), std::vector<std::string>{"https://maker.test/forum/"});
    // Not loaded: the second click tries the list again.
    rune->DiscussionForums1->trigger();
    // A failed load is not remembered, so the second trigger fetches the list again.
    EXPECT_EQ(server.hits("/addrv2.inf"), 2);
    EXPECT_EQ(messages().size(), 2u);
    rune->GrindoletWebsite1->trigger();
    rune->Emailme1->trigger();
    // Every trigger here shows the message again.
    EXPECT_EQ(opened(), (std::vector<std::string>{"https://maker.test/forum/", "https://maker.test/forum/",
                                                  "https://maker.test/grindolet/",
                                                  "mailto:" + menus::FallbackContactMail}));

    // Without a fallback, only the message: an empty address is not opened.
    const std::size_t before = opened().size();
    rune->BasicMiningGuide1->trigger();
    rune->FrequentlyAskedQuestions1->trigger();
    EXPECT_EQ(opened().size(), before);
    // Six messages: two forum triggers, the web site, the mail, the guide and the questions. The
    // last two have no fallback and open nothing.
    EXPECT_EQ(messages().size(), 6u);
}

// Of these targets only the https one is opened. A file URL, a javascript URL, a local path and a
// mail address carrying a query are all refused.
TEST_F(MenusTest, OnlyWebAndPlainMailAddressesFromTheListAreOpened) {
    server.serve("/addrv2.inf", listFile({{kSiteMiningGuide, "file:///etc/passwd"},
                                          {kSiteQuestions, "javascript:alert(1)"},
                                          {kSiteForum, "/usr/bin/xterm"},
                                          {kSiteWebsite, "https://site.example/ok"},
                                          {kSiteContactMail, "me@site.example?attach=/etc/passwd"}}));
    for (QAction* action : {rune->BasicMiningGuide1, rune->FrequentlyAskedQuestions1, rune->DiscussionForums1,
                            rune->Emailme1, rune->GrindoletWebsite1})
        action->trigger();
    EXPECT_EQ(opened(), std::vector<std::string>{"https://site.example/ok"});
}

TEST_F(MenusTest, HelpEntriesOpenTheirTopics) {
    // Help2 uses the empty topic; the others name their page's topic.
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { rune->Help2->trigger(); }, ""},
        {[&] { rune->Button9->click(); }, "AutoWoodCut"},
        {[&] { rune->hlpShotreel->click(); }, "Shotreel"},
        {[&] { rune->Button5->click(); }, "Stat_Ranking"},
    };
    for (const auto& [press, topic] : cases) {
        SCOPED_TRACE(topic);
        press();
        ASSERT_FALSE(opened().empty());
        const std::string page = helpfiles::pageForTopic(topic);
        // The opened target only has to contain the topic's page name, since it is a full path or
        // URL.
        EXPECT_NE(opened().back().find(page), std::string::npos) << opened().back() << " for " << page;
    }
    EXPECT_EQ(opened().size(), cases.size());
}

// When nothing on the desktop opens a link or a help page, at once or once
// its handler gives up, the user is told what could not be opened and where
// it is, so it can be opened by hand.
TEST_F(MenusTest, WhenNothingOpensALinkTheUserIsToldWhatAndWhere) {
    server.serve("/addrv2.inf", listFile({{kSiteContactMail, "contact@site.example"}}));
    // The expected message names the help page as a path beside the program, in the help folder.
    const std::string helpPage = platform::besideProgram(helpfiles::kHelpFolder) + "/" + helpfiles::pageForTopic("Shotreel");
    struct Case {
        const char* what;
        std::function<void()> press;
        std::string message;
    };
    const Case cases[] = {
        {"a web page", [&] { rune->BasicMiningGuide1->trigger(); },
         "Could not open the web page. Please open it by hand in your web browser:\n\nhttp://site.example/10"},
        {"a mail address", [&] { rune->Emailme1->trigger(); },
         "Could not start a mail. Please write by hand to:\n\ncontact@site.example"},
        {"a help page", [&] { rune->hlpShotreel->click(); },
         "Could not open the file. Please open it by hand:\n\n" + helpPage},
    };
    using Answer = platform::VirtualDesktop::ShellAnswer;
    // Refuses fails at the request itself, while FailsLater reports failure afterwards. Both must
    // lead to exactly one message.
    for (const Answer answer : {Answer::Refuses, Answer::FailsLater}) {
        desktop->setShellAnswer(answer);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (answer == Answer::Refuses ? ", refused at once" : ", failing later"));
            const std::size_t before = messages().size();
            c.press();
            // Lets a failure reported later arrive before the messages are counted.
            QCoreApplication::processEvents();
            ASSERT_EQ(messages().size(), before + 1);
            EXPECT_EQ(messages().back(), c.message);
        }
    }
    // Taken and not failed: nothing more to say.
    desktop->setShellAnswer(Answer::Opens);
    const std::size_t before = messages().size();
    for (const Case& c : cases) c.press();
    QCoreApplication::processEvents();
    EXPECT_EQ(messages().size(), before);
}

// A list entry that is empty or not a web or mail address opens nothing, and
// says so.
TEST_F(MenusTest, AnEntryWithoutAUsableAddressIsSaidSo) {
    // An empty entry and a javascript entry both show the same message and open nothing.
    server.serve("/addrv2.inf", listFile({{kSiteMiningGuide, ""}, {kSiteQuestions, "javascript:alert(1)"}}));
    rune->BasicMiningGuide1->trigger();
    rune->FrequentlyAskedQuestions1->trigger();
    EXPECT_TRUE(opened().empty());
    EXPECT_EQ(messages(), (std::vector<std::string>{menus::kNoAddressMessage, menus::kNoAddressMessage}));
}

TEST_F(MenusTest, TheAboutBoxIsNewAtEveryOpening) {
    rune->About1->trigger();
    ASSERT_NE(aboutform, nullptr);
    EXPECT_EQ(aboutform->mainversion->text(), "Version 5.7");
    EXPECT_EQ(aboutform->maintitle->text(), "The Grindolet");
    aboutform->close();
    // The box is freed after close, and the global pointer to it reads null afterwards.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(aboutform, nullptr);
    rune->About1->trigger();
    ASSERT_NE(aboutform, nullptr);
    EXPECT_TRUE(aboutform->isVisible());
}

TEST_F(MenusTest, EntriesOfUnlinkedFormsAreDisabledUntilLinked) {
    // The update entry starts disabled because no show function is linked yet.
    EXPECT_FALSE(rune->Checkforupdates1->isEnabled());
    int updates = 0;
    menus::formlinks.showupdatecenter = [&] { ++updates; };
    // Linking alone does not enable the entry; updateAvailability has to run.
    menus::updateAvailability(*rune);
    EXPECT_TRUE(rune->Checkforupdates1->isEnabled());
    rune->Checkforupdates1->trigger();
    EXPECT_EQ(updates, 1);
    // The engine runs Superclick and the screenshot buttons itself: always on.
    EXPECT_TRUE(rune->SuperclickMode1->isEnabled());
    EXPECT_TRUE(rune->screenshotmode->isEnabled());
    EXPECT_TRUE(rune->Button12->isEnabled());
}

TEST_F(MenusTest, ResetAnsweredNoChangesNothing) {
    rune->speed->setValue(9);
    // The queued No answers the reset question, so nothing changes and the speed stays at 9.
    answer(platform::DialogButton::No);
    rune->Resetsettingstodefault1->trigger();
    EXPECT_EQ(messages(), std::vector<std::string>{menus::kResetQuestion});
    EXPECT_EQ(rune->speed->value(), 9);
}

TEST_F(MenusTest, ResetAnsweredYesSetsTheDefaultsButKeepsThePanels) {
    // AutoThief is chosen first so the panels shown for it can be compared after the reset.
    rune->ChoiceBox->setCurrentIndex(mode::AutoThief);
    rune->ChoiceBoxChange();
    const bool woodcutShown = rune->woodcutpanel->isVisibleTo(rune.get());
    const bool autotrainShown = rune->AutoTrainpanel->isVisibleTo(rune.get());
    rune->speed->setValue(9);
    rune->delay->setValue(7);
    rune->Autologbox->setChecked(true);
    rune->relogontrackbar->setValue(170);
    rune->membercheck->setChecked(true);
    rune->Minutetimertrackbar->setValue(20);
    rune->minutetimercheck->setChecked(true);
    rune->autoselldelay->setValue(3);
    int relogonHandling = 0;
    // Counts toggled signals: the reset unchecks the box, which must emit exactly once.
    QObject::connect(rune->Autologbox, &QCheckBox::toggled, [&] { ++relogonHandling; });
    answer(platform::DialogButton::Yes);
    rune->Resetsettingstodefault1->trigger();
    // The expected defaults are speed 5, delay 2, mode 0, relogon 60, minute timer 150 and
    // autosell 10, with all boxes unchecked.
    EXPECT_EQ(rune->speed->value(), 5);
    EXPECT_EQ(rune->delay->value(), 2);
    EXPECT_EQ(rune->ChoiceBox->currentIndex(), 0);
    EXPECT_FALSE(rune->Autologbox->isChecked());
    EXPECT_EQ(relogonHandling, 1);
    EXPECT_EQ(rune->relogontrackbar->value(), 60);
    EXPECT_FALSE(rune->membercheck->isChecked());
    EXPECT_EQ(rune->Minutetimertrackbar->value(), 150);
    EXPECT_FALSE(rune->minutetimercheck->isChecked());
    EXPECT_EQ(rune->autoselldelay->value(), 10);
    // The panels shown for the mode are left as they were even though the mode is reset to 0.
    EXPECT_EQ(rune->woodcutpanel->isVisibleTo(rune.get()), woodcutShown);
    EXPECT_EQ(rune->AutoTrainpanel->isVisibleTo(rune.get()), autotrainShown);
}

TEST_F(MenusTest, TheAdvertRefreshShowsTheTextAndRemembersTheDay) {
    // The list's advert entry points at a second path on the same server.
    server.serve("/addrv2.inf", listFile({{kSiteAdvert, server.url("/advert.inf")}}));
    server.serve("/advert.inf", "Grindolet news\r\nline two\r\n");
    lastaddate = 0;
    // A double-click on the memo refreshes it.
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The double-click is sent to the memo's viewport, where mouse events land.
    QApplication::sendEvent(rune->AdMemo->viewport(), &click);
    // CRLF line ends are shown as "\n", and the final line end is dropped.
    EXPECT_EQ(rune->AdMemo->toPlainText(), "Grindolet news\nline two");
    // The advert is only shown, never written to the folder.
    EXPECT_FALSE(std::filesystem::exists(inFolder(menus::kAdvertFile)));
    EXPECT_EQ(lastaddate, today());

    // No advert on the server: the memo is left empty, the day still remembered.
    server.remove("/advert.inf");
    lastaddate = 0;
    menus::AdMemoDblClick();
    EXPECT_TRUE(rune->AdMemo->toPlainText().isEmpty());
    EXPECT_EQ(lastaddate, today());
    EXPECT_TRUE(messages().empty());
}

// Adverts are cut to kAdvertLimit bytes of UTF-8. A character that would cross the limit is
// dropped whole. For example, limit-1 bytes of "n" plus the two-byte "é" give limit+1 bytes, and
// limit-1 are shown.
TEST_F(MenusTest, ALongAdvertFromTheSiteIsCut) {
    struct Case {
        const char* what;
        QByteArray served;
        qsizetype shown;  // bytes of UTF-8 in the memo
    };
    const std::vector<Case> cases = {
        {"four megabytes", QByteArray(4 << 20, 'n'), menus::kAdvertLimit},
        {"a character across the limit", QByteArray(menus::kAdvertLimit - 1, 'n') + "\xc3\xa9", menus::kAdvertLimit - 1},
        {"just fits", QByteArray(menus::kAdvertLimit, 'n'), menus::kAdvertLimit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.serve("/addrv2.inf", listFile({{kSiteAdvert, server.url("/advert.inf")}}));
        server.serve("/advert.inf", c.served.toStdString());
        menus::AdMemoDblClick();
        const QByteArray shown = rune->AdMemo->toPlainText().toUtf8();
        EXPECT_EQ(shown.size(), c.shown);
        // The shown text must be a prefix of what was served: cut, never altered.
        EXPECT_TRUE(c.served.startsWith(shown));
        EXPECT_FALSE(std::filesystem::exists(inFolder(menus::kAdvertFile)));
    }
}

TEST_F(MenusTest, TheAdvertRefreshIsQuietWhenTheSiteIsDown) {
    // The old text must go even though nothing new arrives.
    rune->AdMemo->setPlainText("old");
    lastaddate = 0;
    menus::AdMemoDblClick();
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(rune->AdMemo->toPlainText().isEmpty());
    EXPECT_EQ(lastaddate, today());
}

// ---- the companion program ----

class CompanionTest : public MenusTest {
protected:
    // A fresh key pair is made for each test, and its public key in hex becomes the companion's
    // signing key. The saved key is put back in TearDown.
    void SetUp() override {
        MenusTest::SetUp();
        ASSERT_GE(sodium_init(), 0);
        crypto_sign_keypair(publicKey, secretKey);
        // Two hex digits per key byte plus the terminating NUL that sodium_bin2hex writes.
        char hex[crypto_sign_PUBLICKEYBYTES * 2 + 1] = {};
        sodium_bin2hex(hex, sizeof hex, publicKey, sizeof publicKey);
        savedKey = updates::signingkeys.companion;
        updates::signingkeys.companion = hex;
        server.serve("/addrv2.inf", listFile({{kSiteCompanionDownload, server.url("/tomevault")}}));
    }
    void TearDown() override {
        updates::signingkeys.companion = savedKey;
        MenusTest::TearDown();
    }
    // The maker's detached signature over text.
    std::string signatureOver(const std::string& text) const {
        unsigned char signature[crypto_sign_BYTES] = {};
        crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                             secretKey);
        return std::string(reinterpret_cast<const char*>(signature), sizeof signature);
    }
    // Serving different text for the program and for the signature produces a download whose
    // signature does not match.
    void serveCompanion(const std::string& program, const std::string& signedText) {
        server.serve("/tomevault", program);
        server.serve("/tomevault.sig", signatureOver(signedText));
    }
    std::string downloaded() const { return inFolder(menus::kCompanionDownloadName); }

    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES] = {};
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES] = {};
    std::string savedKey;
};

TEST_F(CompanionTest, APresentCompanionStartsAtOnce) {
    // A companion already in the program folder is opened directly; the server is never asked for
    // it.
    std::ofstream(inFolder("TomeVault")) << "#!/bin/sh\n";
    menus::tomevaultClick();
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(opened(), std::vector<std::string>{inFolder("TomeVault")});
    EXPECT_EQ(server.hits("/tomevault"), 0);
}

TEST_F(CompanionTest, ASignedDownloadIsStarted) {
    const std::string program(3000, 'p');
    serveCompanion(program, program);
    answer(platform::DialogButton::Yes);
    // A click on the picture.
    QMouseEvent press(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(rune->tomevault, &press);
    EXPECT_EQ(messages(), std::vector<std::string>{menus::kCompanionQuestion});
    // The saved file must be executable by its owner, and no signature file may be kept beside it.
    ASSERT_TRUE(std::filesystem::exists(downloaded()));
    EXPECT_NE(std::filesystem::status(downloaded()).permissions() & std::filesystem::perms::owner_exec,
              std::filesystem::perms::none);
    EXPECT_FALSE(std::filesystem::exists(downloaded() + ".sig"));
    EXPECT_EQ(opened(), std::vector<std::string>{downloaded()});
    EXPECT_TRUE(rune->tomevaultprogress->isHidden());
    // The caption shows completion and the progress bar is hidden again.
    EXPECT_EQ(rune->windowTitle(), "Download Complete!");
}

TEST_F(CompanionTest, AnUnsignedOrMissingDownloadIsNeverStarted) {
    struct Case {
        const char* what;
        std::function<void()> serve;
    };
    // Each case fails the signature check or the download.
    const std::vector<Case> cases = {
        {"signed by someone else", [&] { serveCompanion("the program", "another program"); }},
        {"no signature", [&] {
             serveCompanion("the program", "the program");
             server.remove("/tomevault.sig");
         }},
        {"a valid signature with bytes after it", [&] {
             serveCompanion("the program", "the program");
             // One extra byte makes the signature longer than crypto_sign_BYTES, so it must be
             // refused even though its first bytes are valid.
             server.serve("/tomevault.sig", signatureOver("the program") + "x");
         }},
        {"no program", [&] {
             serveCompanion("the program", "the program");
             server.remove("/tomevault");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.serve();
        answer(platform::DialogButton::Yes);
        const std::size_t before = messages().size();
        menus::tomevaultClick();
        // Two messages per case: the download question, then the failure.
        ASSERT_EQ(messages().size(), before + 2);
        EXPECT_EQ(messages().back(), menus::kDownloadFailed);
        EXPECT_FALSE(std::filesystem::exists(downloaded()));
        EXPECT_TRUE(opened().empty());
        // After a failure the progress bar is left showing.
        EXPECT_FALSE(rune->tomevaultprogress->isHidden());
    }
}

// After No there is no program to start: the shell is not asked to open a
// missing file, and the user is told why nothing started.
TEST_F(CompanionTest, AnsweredNoNothingIsDownloaded) {
    serveCompanion("the program", "the program");
    answer(platform::DialogButton::No);
    menus::tomevaultClick();
    // After No the program is not even requested from the server.
    EXPECT_EQ(server.hits("/tomevault"), 0);
    EXPECT_FALSE(std::filesystem::exists(downloaded()));
    EXPECT_TRUE(opened().empty());
    // The second message ends with the program folder, where the companion would have to be put.
    EXPECT_EQ(messages(), (std::vector<std::string>{menus::kCompanionQuestion,
                                                    std::string(menus::kCompanionNotStarted) + platform::programDir()}));
}

TEST_F(CompanionTest, ProgressShowsInTheBarAndTheCaption) {
    struct Case {
        std::int64_t total, received;
        int bar;
        const char* caption;
    };
    // The percent is received*100/total rounded half to even: 0.5 gives 0 and 1.5 gives 2. At 99.9
    // it rounds to 100, which shows the completion caption and resets the bar to 0.
    const std::vector<Case> cases = {
        {100, 42, 42, "Downloading.. 42%"},
        {200, 1, 0, "Downloading.. 0%"},   // half a percent: to the even 0
        {200, 3, 2, "Downloading.. 2%"},   // one and a half: to the even 2
        {1000, 999, 0, "Download Complete!"},  // 99.9 rounds to 100
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        menus::TomevaultOnProgress(c.total, c.received);
        EXPECT_EQ(rune->tomevaultprogress->value(), c.bar);
        EXPECT_EQ(rune->windowTitle().toStdString(), c.caption);
    }
}

// What a message tells the user to open or write to by hand: the path of a
// file address, a mail address alone and readable, anything else as it is.
TEST(ShellOpenTest, TargetsAreShownAsTheUserWouldTypeThem) {
    const struct {
        const char* target;
        const char* shown;
    } cases[] = {
        {"file:///home/user/My%20Shots/a.bmp", "/home/user/My Shots/a.bmp"},
        {"mailto:contact@site.example", "contact@site.example"},
        {"MAILTO:bugs%40site.example?subject=Automated%20Grindolet%20Bug%20Report&body=x", "bugs@site.example"},
        {"http://site.example/a?b=c", "http://site.example/a?b=c"},
    };
    // File URLs lose their scheme and percent escapes. Mail addresses, in either case of scheme,
    // lose the scheme, escapes and query. Other targets pass through unchanged.
    for (const auto& c : cases) EXPECT_EQ(shellopen::plainTarget(c.target), c.shown) << c.target;
}
