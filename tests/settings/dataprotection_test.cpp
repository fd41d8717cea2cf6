// The user's data protection: a private key file made on first use, sealed
// data that only this key opens, and a key file others can read is refused.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>
#include <filesystem>

#include "platform/dataprotection.h"

class DataProtectionTest : public ::testing::Test {
protected:
    void SetUp() override { platform::setProtectionKeyFile(keyFile); }
    void TearDown() override { platform::setProtectionKeyFile(""); }
    QTemporaryDir folder;
    std::string keyFile = folder.filePath("sub/protection.key").toStdString();
};

TEST_F(DataProtectionTest, SealsWithAPrivateKeyMadeOnFirstUse) {
    ASSERT_FALSE(std::filesystem::exists(keyFile));
    const auto sealed = platform::protectText("secret text");
    ASSERT_TRUE(sealed.has_value());
    const auto perms = std::filesystem::status(keyFile).permissions();
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
    EXPECT_EQ(platform::unprotectText(*sealed), "secret text");
    // A fresh nonce each time: the same text never seals the same way.
    EXPECT_NE(platform::protectText("secret text"), sealed);
    EXPECT_EQ(std::string(sealed->begin(), sealed->end()).find("secret"), std::string::npos);
}

TEST_F(DataProtectionTest, ChangedOrForeignDataDoesNotOpen) {
    auto sealed = platform::protectText("abc");
    ASSERT_TRUE(sealed.has_value());
    auto changed = *sealed;
    changed.back() ^= 1;
    EXPECT_FALSE(platform::unprotectText(changed).has_value());
    EXPECT_FALSE(platform::unprotectText({1, 2, 3}).has_value());
    platform::setProtectionKeyFile(folder.filePath("other.key").toStdString());
    EXPECT_FALSE(platform::unprotectText(*sealed).has_value());
}

TEST_F(DataProtectionTest, AKeyFileOthersCanReadIsRefused) {
    ASSERT_TRUE(platform::protectText("x").has_value());
    ::chmod(keyFile.c_str(), 0644);
    EXPECT_FALSE(platform::protectText("x").has_value());
}
