// Every test program runs with a QApplication, as the engine's windows need one.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) listing = true;
    ::testing::InitGoogleTest(&argc, argv);
    if (listing) {
        // Listing runs no test: end without the exit-time leak check of the
        // sanitizer builds, which would only see what libraries keep.
        const int result = RUN_ALL_TESTS();
        std::fflush(stdout);
        std::_Exit(result);
    }
    // Tests that read no real screen use the virtual desktop and Qt's offscreen platform.
    const char* backend = std::getenv("GRINDOLET_PLATFORM");
    if (backend == nullptr || std::string(backend) != "x11") {
        setenv("GRINDOLET_PLATFORM", "virtual", 0);
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // Nor do they touch the display: with one set, Qt's offscreen platform
        // opens it, and the X library's modules leave buffers behind.
        unsetenv("DISPLAY");
    }
    // Stored settings and keys go to a folder of this test program's own, never the user's.
    char home[] = "/tmp/grindolet-test-XXXXXX";
    const bool ownFolder = mkdtemp(home) != nullptr;
    if (ownFolder) {
        setenv("XDG_CONFIG_HOME", (std::string(home) + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (std::string(home) + "/data").c_str(), 1);
    }
    int result = 0;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    std::error_code ignored;
    if (ownFolder) std::filesystem::remove_all(home, ignored);
    return result;
}
