// When the embedded browser may start: the browser engine ends the whole
// program when it starts for the superuser with its sandbox on; and what the
// user is told when the browser engine's module cannot be loaded.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <cstdlib>

#include "engine/engine_fixture.h"
#include "engine/webbrowser.h"
#include "support/loadedlibraries.h"

namespace {

TEST(NetwispBrowser, StartsOnlyWhereTheBrowserEngineCanRun) {
    const struct {
        bool superuser;
        bool sandboxoff;
        const char* flags;
        bool starts;
    } cases[] = {
        {false, false, "", true},
        {true, false, "", false},
        {true, false, "--disable-gpu", false},
        {true, true, "", true},
        {true, false, "--disable-gpu --no-sandbox", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TWebBrowser::canstart(c.superuser, c.sandboxoff, c.flags), c.starts)
            << "superuser " << c.superuser << ", sandbox off " << c.sandboxoff << ", flags \"" << c.flags << "\"";
}

// The browser module's folder is the program's own, here that of this test
// program, which lies alone in it: no module lies there unless a case puts a
// false one there.
class NetwispModuleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        QFile::remove(module);  // left by a run that ended in the middle of a case
        // Whoever runs the tests, the sandbox is not what stops the browser here.
        sandboxWasOff = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        makeRune();
    }
    void TearDown() override {
        QFile::remove(module);
        if (!sandboxWasOff) qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        EngineTest::TearDown();
    }
    const QString module = QDir(QCoreApplication::applicationDirPath()).filePath("grindolet-webpage.so");
    bool sandboxWasOff = false;
};

TEST_F(NetwispModuleTest, ActivateTellsTheUserWhenTheBrowserModuleCannotBeLoaded) {
    const struct {
        const char* name;
        const char* contents;  // nullptr: no file
        const char* copied;    // or a copy of this file
        const char* reason;    // the end of the message; nullptr: the loader's own words
    } cases[] = {
        {"no module", nullptr, nullptr, "(the file is missing)."},
        {"a file that is no module", "not a shared library", nullptr, nullptr},
        {"a module of another interface", nullptr, FOREIGN_WEBPAGE_MODULE,
         "(it belongs to another version of the Grindolet)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(QFile::exists(module)) << "a browser module left by an earlier case";
        if (c.contents != nullptr) {
            QFile file(module);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.contents);
        }
        if (c.copied != nullptr) {
            ASSERT_TRUE(QFile::copy(c.copied, module));
        }
        const std::size_t shown = desktop->dialogLog().size();
        const int width = rune->width();
        unsetenv("GRINDOLET_FOREIGN_WEBPAGE_RAN");
        rune->activatenetwispbtn->click();

        ASSERT_EQ(desktop->dialogLog().size(), shown + 1);
        const std::string text = desktop->dialogLog().back().text;
        const std::string start = "The game page cannot be shown: the browser module " + module.toStdString() +
                                  " could not be loaded (";
        EXPECT_EQ(text.substr(0, start.size()), start);
        if (c.reason != nullptr) {
            EXPECT_EQ(text.substr(start.size() - 1), c.reason);
        }
        EXPECT_GT(text.size(), start.size() + 2);
        // Nothing else happens: no wider window, no browser, no page.
        EXPECT_FALSE(webactive);
        EXPECT_TRUE(rune->web->isHidden());
        EXPECT_EQ(rune->width(), width);
        EXPECT_FALSE(testsupport::libraryMapped("libQt6WebEngine"));
        // Not a line of the module ran.
        EXPECT_EQ(std::getenv("GRINDOLET_FOREIGN_WEBPAGE_RAN"), nullptr);
        QFile::remove(module);
    }
}

// An update replaces the program file alone: the module that an earlier build
// left beside it, of the same interface, still opens the page.
TEST_F(NetwispModuleTest, ActivateLoadsTheModuleOfAnotherBuildOfTheSameInterface) {
    ASSERT_TRUE(QFile::copy(NEXTBUILD_WEBPAGE_MODULE, module));
    const std::size_t shown = desktop->dialogLog().size();
    rune->activatenetwispbtn->click();
    EXPECT_EQ(desktop->dialogLog().size(), shown) << desktop->dialogLog().back().text;
    EXPECT_TRUE(webactive);
    EXPECT_FALSE(rune->web->isHidden());
    webactive = false;
}

}  // namespace
