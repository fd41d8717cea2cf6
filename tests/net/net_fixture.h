// A loopback server, a scratch program folder and the virtual desktop.
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/machine.h"
#include "platform/paths.h"
#include "platform/virtual/virtual_desktop.h"
#include "services/download.h"
#include "services/routines.h"
#include "support/httpserver.h"
#include "support/virtualdesktop.h"

// Each test gets a fresh loopback server, a temporary program folder and an installed virtual
// desktop, and every global it changes is put back afterwards.
class NetTest : public ::testing::Test {
protected:
    // The limits and SiteListAddress are saved before any test changes them, so TearDown can
    // restore them.
    void SetUp() override {
        desktop = testsupport::installVirtualDesktop();
        platform::setProgramDir(folder.path().toStdString());
        savedLimits = download::limits();
        savedListAddress = SiteListAddress;
        releaseSiteAddresses();
    }
    // Undoes SetUp in reverse order; installing nullptr removes the virtual desktop.
    void TearDown() override {
        releaseSiteAddresses();
        SiteListAddress = savedListAddress;
        download::limits() = savedLimits;
        platform::setProgramDir("");
        platform::install(nullptr);
    }

    std::string inFolder(const std::string& name) const { return folder.path().toStdString() + "/" + name; }
    static bool exists(const std::string& file) { return std::filesystem::exists(file); }
    // Returns an empty string for a missing file, because the stream fails to open and the
    // iterator range is empty.
    static std::string contents(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Replaces any earlier contents of the file.
    static void write(const std::string& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }
    // Only the file names in the program folder.
    std::vector<std::string> folderFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path().toStdString()))
            names.push_back(entry.path().filename().string());
        // Sorted so the result can be compared with a literal vector.
        std::sort(names.begin(), names.end());
        return names;
    }
    // The text of each dialog the virtual desktop has recorded, in the order it was logged.
    std::vector<std::string> messages() const {
        std::vector<std::string> texts;
        for (const auto& record : desktop->dialogLog()) texts.push_back(record.text);
        return texts;
    }

    testsupport::HttpServer server;
    // The folder and everything in it are deleted when the fixture is destroyed.
    QTemporaryDir folder;
    platform::VirtualDesktop* desktop = nullptr;
    download::Limits savedLimits;
    std::string savedListAddress;
};
