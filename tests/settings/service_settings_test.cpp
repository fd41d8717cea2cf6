// The online services' addresses and the ranking's FTP account come from the
// configuration file as the user wrote them there; missing keys give the
// built-in values, and an FTP password typed in the clear is stored sealed.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "platform/dataprotection.h"
#include "services/routines.h"
#include "services/serialunit.h"
#include "services/statuploadunit.h"
#include "services/storedsettings.h"

namespace {

// One row per service key. It holds the key's name in the file, the program global it loads into,
// the value expected when the key is missing or blank, and a value as a user would type it by
// hand.
struct Key {
    const char* name;
    std::string* setting;
    std::string builtIn;
    std::string written;  // a value as a user types it into the file
};

// The order here must match storedsettings::serviceKeys(), which the first test compares as a
// whole vector. The rows hold pointers into live globals, so the test changes program state
// directly.
std::vector<Key> keys() {
    return {{"SiteListAddress", &SiteListAddress, kDefaultSiteListAddress, "http://127.0.0.1:8080/list/addrv2.inf"},
            {"WebSite", &ProductWebsite, kDefaultProductWebsite, "https://maker.test/grindolet/"},
            {"FtpHost", &statsaccount.host, kDefaultFtpHost, "ranking.maker.test"},
            {"FtpUser", &statsaccount.user, kDefaultFtpUser, "ranker"},
            {"FtpPassword", &statsaccount.password, "", "abcdefghijklmn"},
            {"NewsletterMailbox", &NewsletterMailbox, kDefaultNewsletterMailbox, "news@maker.test"},
            {"DnsServer", &MailDnsServer, "", "192.0.2.53"}};
}

class ServiceSettings : public ::testing::Test {
protected:
    // Saves each global in keys() order before the test, so TearDown can put it back. The key file
    // lies in a keys/ folder that does not exist yet; one test blocks that folder with a file.
    void SetUp() override {
        storedsettings::setSettingsFile(file().toStdString());
        platform::setProtectionKeyFile(folder.filePath("keys/protection.key").toStdString());
        for (const Key& key : keys()) saved.push_back(*key.setting);
    }
    void TearDown() override {
        const std::vector<Key> all = keys();
        // Restores by index, which relies on keys() giving the same order on every call.
        for (std::size_t i = 0; i < all.size(); ++i) *all[i].setting = saved[i];
        storedsettings::setSettingsFile("");
        platform::setProtectionKeyFile("");
    }
    QString file() const { return folder.filePath("Grindolet.conf"); }
    void writeByHand(const std::string& text) {
        QFile out(file());
        // Truncate drops any earlier content, so each write stands as the whole file.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text.data(), static_cast<qint64>(text.size()));
    }
    QVariant stored(const char* name) const {
        // Reads the key straight from the file's services group, bypassing the program's loader.
        // This shows the stored form, for example a QByteArray once the password is sealed.
        return QSettings(file(), QSettings::IniFormat).value(QString(storedsettings::kServicesGroup) + "/" + name);
    }
    QByteArray fileBytes() const {
        QFile in(file());
        // Gives an empty array when the file cannot be opened.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    std::vector<std::string> saved;
};

TEST_F(ServiceSettings, EachKeyInTheFileIsWhatTheProgramUsesAndWithoutItTheBuiltInValue) {
    std::vector<std::string> names;
    for (const Key& key : keys()) names.emplace_back(key.name);
    EXPECT_EQ(storedsettings::serviceKeys(), names);  // every key has its case here

    for (const Key& key : keys()) {
        SCOPED_TRACE(key.name);
        // Only one service key is present in each pass; every other key is absent.
        writeByHand("[Grindolet]\nActionSpeed=5\n\n[Services]\n" + std::string(key.name) + "=" + key.written + "\n");
        // Every global gets a sentinel first, so a global that loading leaves untouched shows up
        // as a failure.
        for (const Key& other : keys()) *other.setting = "left from before";
        storedsettings::loadservicesettings();
        // For example, in the FtpHost pass FtpHost must equal "ranking.maker.test", and every
        // other global must equal its built-in value.
        for (const Key& other : keys())
            EXPECT_EQ(*other.setting, other.setting == key.setting ? key.written : other.builtIn) << other.name;
    }

    // An empty file, and a file whose keys are present but empty or only spaces, must both give
    // the built-in values. Blank counts as missing.
    for (const std::string& text : {std::string(), std::string("[Services]\nFtpHost=\nDnsServer=  \n")}) {
        SCOPED_TRACE(text);
        writeByHand(text);
        for (const Key& key : keys()) *key.setting = "left from before";
        storedsettings::loadservicesettings();
        for (const Key& key : keys()) EXPECT_EQ(*key.setting, key.builtIn) << key.name;
    }
}

TEST_F(ServiceSettings, AnAddressWithACommaIsReadWhole) {
    // An unquoted comma in an INI value can be read by QSettings as a list separator. The address
    // must still come back as one string, both here and after a save rewrites the file.
    writeByHand("[Services]\nSiteListAddress=http://maker.test/list,v2/addrv2.inf\n");
    storedsettings::loadservicesettings();
    EXPECT_EQ(SiteListAddress, "http://maker.test/list,v2/addrv2.inf");
    storedsettings::savesetup();  // the file is written again as a whole
    SiteListAddress.clear();
    storedsettings::loadservicesettings();
    EXPECT_EQ(SiteListAddress, "http://maker.test/list,v2/addrv2.inf");
}

TEST_F(ServiceSettings, AnFtpPasswordTypedInTheClearIsStoredSealedByTheNextSave) {
    writeByHand("[Services]\nFtpHost=ranking.maker.test\nFtpPassword=abcdefghijklmn\n");
    storedsettings::loadservicesettings();
    EXPECT_EQ(statsaccount.password, "abcdefghijklmn");

    storedsettings::savesetup();
    // A QByteArray type shows the password was stored sealed, not as text.
    EXPECT_EQ(stored("FtpPassword").typeId(), QMetaType::QByteArray);
    EXPECT_FALSE(fileBytes().contains("abcdefghijklmn"));
    EXPECT_EQ(stored("FtpHost").toString(), "ranking.maker.test");  // the other keys stay as written

    statsaccount.password.clear();
    storedsettings::loadservicesettings();
    EXPECT_EQ(statsaccount.password, "abcdefghijklmn");
    // A second save of a value already sealed must still load back as the same clear text.
    storedsettings::savesetup();  // sealed already: read back the same
    storedsettings::loadservicesettings();
    EXPECT_EQ(statsaccount.password, "abcdefghijklmn");
}

TEST_F(ServiceSettings, APasswordThatCannotBeSealedStaysAsTheUserWroteIt) {
    // The key's folder cannot be made: a file stands where it should be.
    QFile blocker(folder.filePath("keys"));
    // A file stands where the keys folder should be, so the key file cannot be made and sealing
    // fails. The save keeps the password as the plain string the user wrote.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    writeByHand("[Services]\nFtpPassword=abcdefghijklmn\n");
    storedsettings::savesetup();
    EXPECT_EQ(stored("FtpPassword").toString(), "abcdefghijklmn");
    storedsettings::loadservicesettings();
    EXPECT_EQ(statsaccount.password, "abcdefghijklmn");
}

}  // namespace
