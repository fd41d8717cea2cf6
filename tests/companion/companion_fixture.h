// The companion's windows on the virtual desktop, beside a temporary program
// folder and a loopback web site.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include "companion/mainform.h"
#include "companion/monsterunit.h"
#include "companion/routines.h"
#include "companion/runescapemapunit.h"
#include "companion/textfile.h"
#include "platform/paths.h"
#include "platform/virtual/virtual_desktop.h"
#include "support/httpserver.h"
#include "support/virtualdesktop.h"

namespace tomevault::testing {

// A GIF of one colour, every pixel its own code after a clear code, so that
// the code width never grows: small to write, valid for every decoder.
inline std::string solidGif(int width, int height) {
    std::string gif = "GIF89a";
    auto word = [&gif](int v) {
        gif += static_cast<char>(v & 0xFF);
        gif += static_cast<char>((v >> 8) & 0xFF);
    };
    word(width);
    word(height);
    // Bit 7 says a global colour table follows; the low bits 1 give 2^(1+1) = 4 entries.
    gif += static_cast<char>(0x81);  // global colour table of 4 entries
    // Background colour index, then pixel aspect ratio, both zero.
    gif += '\0';
    gif += '\0';
    // Twelve bytes, three per entry of the four-entry table.
    gif += std::string("\x20\x60\xC0\xFF\xFF\xFF\0\0\0\0\0\0", 12);
    // Image descriptor: at 0,0, the whole size, and a zero flags byte meaning no local table and
    // no interlace.
    gif += ',';
    word(0);
    word(0);
    word(width);
    word(height);
    gif += '\0';
    // With minimum code size 2, the clear code is 4, the end code 5, and codes start 3 bits wide.
    gif += '\x02';  // minimum code size
    std::string data;
    unsigned bits = 0;
    int count = 0;
    // Packs each 3-bit code least significant bit first. For width 2 and height 1 the codes 4, 0,
    // 4, 0, 5 make 15 bits: the first byte is emitted after the third code, and the remaining 7
    // bits are flushed below, giving 2 bytes.
    auto put = [&](unsigned code) {
        bits |= code << count;
        count += 3;
        while (count >= 8) {
            data += static_cast<char>(bits & 0xFF);
            bits >>= 8;
            count -= 8;
        }
    };
    // The pixel count is computed in long, so the product of the two ints is not formed in int.
    for (long i = 0; i < static_cast<long>(width) * height; ++i) {
        put(4);  // clear
        put(0);  // colour 0
    }
    put(5);  // end
    // Writes the last partial byte; its unused high bits are zero.
    if (count > 0) data += static_cast<char>(bits & 0xFF);
    // Image data goes out in sub-blocks of at most 255 bytes, each led by its length, and a
    // zero-length block then ends the data.
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::string block = data.substr(at, 255);
        gif += static_cast<char>(block.size());
        gif += block;
    }
    gif += '\0';
    gif += ';';
    return gif;
}

class CompanionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The virtual desktop is installed before anything else, and the temporary folder becomes
        // the program folder.
        desktop = testsupport::installVirtualDesktop();
        platform::setProgramDir(folder.path().toStdString());
        // Clearing the cached site values and the config makes each test start without state left
        // by the previous one.
        SiteBaseUrl.clear();
        SiteDataPath.clear();
        config() = CompanionConfig{};
        config().listAddress = server.url("/addr.inf");
        config().webSite = "http://maker.test/";
        // A fixed seed makes the random site choices repeat from run to run.
        siteRandom().seed(7);
        // The file at listAddress: a heading line, the site's base address on the loopback server,
        // and a data path.
        server.serve("/addr.inf", "GRINDOLET WEBSITE ADDRESSES\r\n" + server.url("/site") + "\r\n/data/\r\n");

        // Each form is owned here and also published through its global pointer.
        launcher = std::make_unique<Tmainform>();
        mainform = launcher.get();
        worldMap = std::make_unique<Trunescapemap>();
        runescapemap = worldMap.get();
        monsters = std::make_unique<TMonsters>();
        Monsters = monsters.get();
        about = std::make_unique<TAbout>();
        About = about.get();
    }
    void TearDown() override {
        // Each global is cleared before its form is destroyed, in the reverse order of creation,
        // so no global is left pointing at a deleted form.
        About = nullptr;
        about.reset();
        Monsters = nullptr;
        monsters.reset();
        runescapemap = nullptr;
        worldMap.reset();
        mainform = nullptr;
        launcher.reset();
        platform::setProgramDir("");
        platform::install(nullptr);
    }

    std::string path(const std::string& name) const { return folder.path().toStdString() + "/" + name; }
    std::string mapsPath(const std::string& name) const { return path("maps/" + name); }
    void put(const std::string& name, const std::string& bytes) {
        // Parent folders such as maps/ are created first, so that names with folders can be
        // written.
        QDir().mkpath(QFileInfo(QString::fromStdString(path(name))).absolutePath());
        ASSERT_TRUE(writeWholeFile(path(name), bytes));
    }
    bool exists(const std::string& name) const { return QFile::exists(QString::fromStdString(path(name))); }
    // The texts of the message boxes shown so far.
    std::vector<std::string> messages() const {
        std::vector<std::string> texts;
        for (const platform::DialogRecord& d : desktop->dialogLog())
            if (d.what == "message") texts.push_back(d.text);
        return texts;
    }
    // The texts of the message boxes shown after the first `skip` ones.
    std::vector<std::string> messagesAfter(std::size_t skip) const {
        std::vector<std::string> texts = messages();
        // Clamping skip means a count beyond the number of messages yields an empty list rather
        // than erasing past the end.
        texts.erase(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(std::min(skip, texts.size())));
        return texts;
    }
    // The answers queue up in order for the dialogs that follow.
    void answer(platform::DialogButton button) { desktop->queueAnswer({button, true, {}}); }
    void answerText(const std::string& text) { desktop->queueAnswer({platform::DialogButton::Ok, true, text}); }
    static void settle() {
        // Three passes of the event loop, so that events posted while handling other events run as
        // well.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }

    QTemporaryDir folder;
    testsupport::HttpServer server;
    platform::VirtualDesktop* desktop = nullptr;
    std::unique_ptr<Tmainform> launcher;
    std::unique_ptr<Trunescapemap> worldMap;
    std::unique_ptr<TMonsters> monsters;
    std::unique_ptr<TAbout> about;
};

}  // namespace tomevault::testing
