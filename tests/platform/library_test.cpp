// Loading a library while the program runs: what it gives, and why it fails.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/library.h"

namespace {

TEST(Library, ALoadedLibraryGivesItsOwnSymbolsOnly) {
    std::string why;
    void* curl = platform::loadLibrary("libcurl.so.4", &why);
    ASSERT_NE(curl, nullptr) << why;
    EXPECT_NE(platform::librarySymbol(curl, "curl_easy_init"), nullptr);
    EXPECT_EQ(platform::librarySymbol(curl, "no_such_function_anywhere"), nullptr);
    // The program defines functions of the same names that forward to the
    // library's: the library's own is found, never the program's.
    EXPECT_NE(platform::librarySymbol(curl, "curl_easy_init"), reinterpret_cast<void*>(&curl_easy_init));
}

TEST(Library, AMissingLibrarySaysWhy) {
    std::string why;
    EXPECT_EQ(platform::loadLibrary("libgrindolet-no-such-library.so.7", &why), nullptr);
    EXPECT_NE(why.find("libgrindolet-no-such-library.so.7"), std::string::npos) << why;
    EXPECT_EQ(platform::librarySymbol(nullptr, "curl_easy_init"), nullptr);
}

TEST(Library, AFileWithoutAModuleDescriptionHasNoInterface) {
    std::string why;
    EXPECT_EQ(platform::moduleInterface("/grindolet/no/such/module.so", &why), "");
    EXPECT_FALSE(why.empty());
}

}  // namespace
