// The help pages: written beside the program, every topic served by a page
// that exists, opened through the desktop's shell.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/paths.h"
#include "platform/virtual/virtual_desktop.h"
#include "services/helpfiles.h"
#include "support/virtualdesktop.h"

namespace {

// Topic names as callers pass them, with spaces, underscores and a tilde left as they are; each
// must map to a page of its own other than the contents page.
const std::vector<std::string> kFixedTopics = {"StayThere~",        "Bone_Collector", "Bank_Run",     "Bed Run",
                                               "Advanced_Settings", "AutoWoodCut",    "Stat_Ranking", "Shotreel"};

// Each test gets a fresh temporary folder as the program directory and a virtual desktop, so shell
// opens and dialogs are recorded rather than shown.
class HelpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        platform::setProgramDir(folder.path().toStdString());
        desktop = testsupport::installVirtualDesktop();
        // Reset in both SetUp and TearDown so that a path set by one test's extraction never
        // reaches the next; the failure test expects the contents page to remain after a failed
        // write.
        helpfiles::setHelpFile(helpfiles::kContentsPage);
    }
    void TearDown() override {
        platform::install(nullptr);
        platform::setProgramDir("");
        helpfiles::setHelpFile(helpfiles::kContentsPage);
    }
    // The pages are expected in the "grindolet-help" folder under the program directory; nothing
    // in the fixture creates it.
    QString helpDir() const { return QDir(folder.path()).filePath("grindolet-help"); }
    // An unopenable file reads as an empty string, so a missing page shows up as a mismatch or a
    // failed contains() rather than an abort.
    QString read(const QString& path) const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir folder;
    platform::VirtualDesktop* desktop = nullptr;
};

TEST_F(HelpTest, EveryPageIsWrittenAndReplacesAnOlderCopy) {
    ASSERT_TRUE(QDir().mkpath(helpDir()));
    {
        // The stale copy is longer than any real page: if the writer did not truncate, its
        // leftover tail would make the comparison with the resource fail.
        QFile stale(QDir(helpDir()).filePath("bank-run.html"));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("an older version's page, much longer than the new one would ever be ... ... ... ... ... ... ... "
                    "... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ... "
                    "... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ...");
    }
    ASSERT_TRUE(helpfiles::extracthelp());
    int pages = 0;
    // Every file in the ":/help" resource folder must appear in the help folder under the same
    // file name with identical contents.
    QDirIterator resources(":/help", QDir::Files);
    while (resources.hasNext()) {
        const QString source = resources.next();
        QFile original(source);
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        const QString written = QDir(helpDir()).filePath(QFileInfo(source).fileName());
        EXPECT_EQ(read(written), QString::fromUtf8(original.readAll())) << written.toStdString();
        ++pages;
    }
    EXPECT_GE(pages, 10);
    // Only a successful extraction points the help file at index.html inside the help folder.
    EXPECT_EQ(helpfiles::helpFile(), QDir(helpDir()).filePath("index.html").toStdString());
}

TEST_F(HelpTest, EveryFixedTopicHasItsOwnPageAndEveryLinkLeadsToAPage) {
    ASSERT_TRUE(helpfiles::extracthelp());
    std::set<std::string> pages;
    for (const std::string& topic : kFixedTopics) {
        const std::string page = helpfiles::pageForTopic(topic);
        EXPECT_NE(page, helpfiles::kContentsPage) << topic;
        pages.insert(page);
        const QString text = read(QDir(helpDir()).filePath(QString::fromStdString(page)));
        // The page names its topic, so that the page and its identifier stay together.
        EXPECT_TRUE(text.contains(QString("id=\"%1\"").arg(QString::fromStdString(topic)))) << topic;
    }
    // Equal sizes mean the set dropped no duplicate, so no two topics share a page.
    EXPECT_EQ(pages.size(), kFixedTopics.size()) << "two topics share a page";
    EXPECT_EQ(helpfiles::pageForTopic("No such topic"), helpfiles::kContentsPage);

    // The capture stops at a quote, '#' or ':', so anchors are cut off and links carrying a scheme
    // such as http: never match; each remaining relative target must exist in the help folder.
    const QRegularExpression link(R"(href="([^"#:]+))");
    for (const QString& name : QDir(helpDir()).entryList({"*.html"})) {
        const QString text = read(QDir(helpDir()).filePath(name));
        for (auto it = link.globalMatch(text); it.hasNext();) {
            const QString target = it.next().captured(1);
            EXPECT_TRUE(QFile::exists(QDir(helpDir()).filePath(target)))
                << name.toStdString() << " links to missing " << target.toStdString();
        }
    }
}

TEST_F(HelpTest, TopicsOpenTheirPageAndMissingPagesAreWrittenFirst) {
    // The folder is absent at first, so showTopic has to write the pages before the shell opens
    // the page through a file URL.
    ASSERT_FALSE(QFile::exists(helpDir()));
    EXPECT_TRUE(helpfiles::showTopic("Bed Run"));
    EXPECT_TRUE(helpfiles::showContents());
    ASSERT_EQ(desktop->shellLog().size(), 2u);
    const QUrl first(QString::fromStdString(desktop->shellLog()[0].target));
    EXPECT_EQ(first.toLocalFile(), QDir(helpDir()).filePath("bed-run.html"));
    EXPECT_TRUE(QFile::exists(first.toLocalFile()));
    EXPECT_EQ(QUrl(QString::fromStdString(desktop->shellLog()[1].target)).toLocalFile(),
              QDir(helpDir()).filePath("index.html"));
}

// Links planted under a page's name or the help folder's own are replaced by
// the written page or a real folder; what they pointed at stays untouched.
TEST_F(HelpTest, PlantedLinksAreReplacedNotFollowed) {
    namespace fs = std::filesystem;
    const fs::path help = helpDir().toStdString();
    const fs::path elsewhere = fs::path(folder.path().toStdString()) / "elsewhere";
    const fs::path victim = elsewhere / "bank-run.html";
    struct Case {
        const char* what;
        fs::path link;    // planted here
        fs::path target;  // pointing there
    };
    const Case cases[] = {
        {"a link under a page's name", help / "bank-run.html", victim},
        {"a link under the help folder's name", help, elsewhere},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts clean: both folders are removed and the victim is rewritten with
        // "precious", so the second case sees nothing left by the first.
        fs::remove_all(help);
        fs::remove_all(elsewhere);
        fs::create_directories(elsewhere);
        {
            QFile file(QString::fromStdString(victim.string()));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("precious");
        }
        fs::create_directories(help.parent_path());
        // For the page case the help folder must already be a real folder to hold the link; in the
        // folder case the link itself takes the folder's name, so creating the folder first would
        // make create_symlink fail.
        if (c.link != help) fs::create_directories(help);
        fs::create_symlink(c.target, c.link);

        ASSERT_TRUE(helpfiles::extracthelp());
        EXPECT_FALSE(fs::is_symlink(help));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(help / "bank-run.html")));
        EXPECT_EQ(read(QString::fromStdString(victim.string())), "precious");
        // Only the victim may remain in "elsewhere": a count of 1 shows nothing was written
        // through the link.
        EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 1)
            << "nothing written beside the link's target";
    }
}

TEST_F(HelpTest, PagesThatCannotBeWrittenAreReportedNotOpened) {
    // A plain file where the help folder belongs.
    QFile blocker(helpDir());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(helpfiles::extracthelp());
    EXPECT_EQ(helpfiles::helpFile(), helpfiles::kContentsPage);
    EXPECT_FALSE(helpfiles::showTopic("Bank_Run"));
    EXPECT_TRUE(desktop->shellLog().empty());
    ASSERT_EQ(desktop->dialogLog().size(), 1u);
    EXPECT_NE(desktop->dialogLog()[0].text.find("could not be written"), std::string::npos);
}

}  // namespace
