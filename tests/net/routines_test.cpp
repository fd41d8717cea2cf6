// The site-address list, version texts and the machine identity.
#include <QCoreApplication>
#include <string>
#include <vector>

#include "net_fixture.h"
#include "services/versionstamp.h"

namespace {

// A whole list file: header, base, data path, the 25 entries, then the groups.
std::string listFile(const std::string& groups = "0\r\n", const std::string& header = kSiteListHeader) {
    // The header line is followed by the base address and the data path, each on its own CRLF
    // line. The default groups text "0\r\n" ends the file with a group count of zero, so
    // listFile() on its own parses with no groups.
    std::string text = header + "\r\nhttp://base.example/\r\ndata/\r\n";
    // Each entry carries its own index, so a test can tell which slot a line landed in. For
    // example, the slot kSiteForum later reads "entry12".
    for (int i = 0; i < kSiteAddressCount; ++i) text += "entry" + std::to_string(i) + "\r\n";
    return text + groups;
}

}  // namespace

// ---- the parser ----

TEST(SiteAddressFileTest, ReadsEveryLineInPlace) {
    // After the group count of 2, each group is a name, a line count and that many lines:
    // "mirrors" with m1 and m2, then "empty" with 0 lines.
    const SiteAddressFile list = parseSiteAddressFile(listFile("2\r\nmirrors\r\n2\r\nm1\r\nm2\r\nempty\r\n0\r\n"));
    EXPECT_TRUE(list.headerOk);
    EXPECT_EQ(list.baseUrl, "http://base.example/");
    EXPECT_EQ(list.dataPath, "data/");
    EXPECT_EQ(list.addresses[0], "entry0");
    EXPECT_EQ(list.addresses[24], "entry24");
    // ASSERT rather than EXPECT, so that groups[1] is never read when the parser produced fewer
    // groups.
    ASSERT_EQ(list.groups.size(), 2u);
    EXPECT_EQ(list.groups[0].Name, "mirrors");
    EXPECT_EQ(list.groups[0].Count, 2);
    EXPECT_EQ(list.groups[0].Lines, (std::vector<std::string>{"m1", "m2"}));
    EXPECT_EQ(list.groups[1].Name, "empty");
    EXPECT_TRUE(list.groups[1].Lines.empty());
}

// Counts are read after skipping blank lines and leading blanks, and text after the number is
// ignored, so "\t 1 groups follow" counts 1. A group whose lines run out is padded with empty
// strings up to its count. A group whose line count is missing keeps no lines.
TEST(SiteAddressFileTest, CountsSkipBlanksAndIgnoreTheRestOfTheirLine) {
    struct Case {
        const char* name;
        std::string groups;
        std::vector<std::string> firstGroupLines;
    };
    const std::vector<Case> cases = {
        {"blank lines and blanks before the counts", "\r\n  \r\n\t 1 groups follow\r\nname\r\n\r\n 2 lines\r\nx\r\ny\r\n",
         {"x", "y"}},
        {"a line count missing at the end", "1\r\nname\r\n", {}},
        {"lines missing at the end", "1\r\nname\r\n3\r\nonly\r\n", {"only", "", ""}},
        {"a plus sign", "+1\r\nname\r\n+1\r\nz\r\n", {"z"}},
    };
    // SCOPED_TRACE labels every failure inside the loop with the case name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SiteAddressFile list = parseSiteAddressFile(listFile(c.groups));
        ASSERT_EQ(list.groups.size(), 1u);
        EXPECT_EQ(list.groups[0].Name, "name");
        EXPECT_EQ(list.groups[0].Lines, c.firstGroupLines);
    }
}

// The same list is tried with LF-only and CR-only line ends. A file holding only the header must
// parse to empty fields rather than throw.
TEST(SiteAddressFileTest, LineEndsOfEveryKindAndAShortFile) {
    std::string lf = listFile("1\r\ng\r\n1\r\nl\r\n");
    // The copy is taken while lf still has its CRLF pairs. Each LF then becomes a space, and
    // erasing the spaces leaves a lone CR at each line end.
    std::string cr = lf;
    for (auto& ch : cr)
        if (ch == '\n') ch = ' ';
    std::erase(lf, '\r');
    std::erase(cr, ' ');
    for (const std::string& text : {lf, cr}) {
        const SiteAddressFile list = parseSiteAddressFile(text);
        EXPECT_EQ(list.addresses[24], "entry24");
        ASSERT_EQ(list.groups.size(), 1u);
        EXPECT_EQ(list.groups[0].Lines, std::vector<std::string>{"l"});
    }
    // Everything past the header is missing, yet headerOk holds and every other field is simply
    // empty.
    const SiteAddressFile headerOnly = parseSiteAddressFile(std::string(kSiteListHeader) + "\r\n");
    EXPECT_TRUE(headerOnly.headerOk);
    EXPECT_TRUE(headerOnly.baseUrl.empty());
    EXPECT_TRUE(headerOnly.addresses[24].empty());
    EXPECT_TRUE(headerOnly.groups.empty());
    // Text that does not begin with the header gives headerOk false; this call shows it does not
    // throw.
    EXPECT_FALSE(parseSiteAddressFile("<html>error</html>").headerOk);
}

// Each text stands in the group-count position, or for the first group's line count in the "many"
// case. Fractions, negatives, letters and a value past the int range all throw SiteListError. So
// does 2000000, although the earlier test lets a short file pad its missing lines.
TEST(SiteAddressFileTest, ACountThatIsNoWholeNumberIsAnError) {
    for (const char* groups : {"x\r\n", "1.5\r\n", "-1\r\n", "99999999999\r\n", "1\r\nname\r\nmany\r\n", "2000000\r\n"}) {
        SCOPED_TRACE(groups);
        EXPECT_THROW(parseSiteAddressFile(listFile(groups)), SiteListError);
    }
}

// ---- loading the list from the server ----

class SiteListTest : public NetTest {
protected:
    // The base fixture's SetUp runs first. SiteListAddress is then pointed at the test server, so
    // every LoadSiteAddresses call fetches from it.
    void SetUp() override {
        NetTest::SetUp();
        SiteListAddress = server.url("/addrv2.inf");
    }
};

// Two successful calls but one server hit: a good list is kept and not fetched again. The fetched
// file is deleted once read, and nothing is reported.
TEST_F(SiteListTest, LoadsOnceAndDeletesTheFile) {
    server.serve("/addrv2.inf", listFile("1\r\ng\r\n1\r\nline\r\n"));
    EXPECT_TRUE(LoadSiteAddresses(false));
    EXPECT_TRUE(LoadSiteAddresses(false));
    EXPECT_EQ(server.hits("/addrv2.inf"), 1);
    EXPECT_EQ(SiteAddresses[kSiteForum], "entry12");
    EXPECT_EQ(SiteBaseUrl, "http://base.example/");
    ASSERT_EQ(SiteGroups.size(), 1u);
    EXPECT_FALSE(exists(inFolder(kSiteListFile)));
    EXPECT_TRUE(messages().empty());
}

// A header-only list still loads (true), but being empty it is not kept: the second call fetches
// again, giving 2 hits.
TEST_F(SiteListTest, AHeaderOnlyListLoadsEmptyAndIsFetchedAgain) {
    server.serve("/addrv2.inf", std::string(kSiteListHeader) + "\r\n");
    EXPECT_TRUE(LoadSiteAddresses(false));
    EXPECT_TRUE(SiteAddresses[kSiteWebsite].empty());
    EXPECT_TRUE(LoadSiteAddresses(false));
    EXPECT_EQ(server.hits("/addrv2.inf"), 2);
}

// Nothing is served here. With the argument true the failure returns true and shows nothing; with
// false it returns false and shows serverDownMessage once.
TEST_F(SiteListTest, AnUnreachableListFailsLoudlyOrQuietly) {
    EXPECT_TRUE(LoadSiteAddresses(true));
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(LoadSiteAddresses(false));
    EXPECT_EQ(messages(), std::vector<std::string>{serverDownMessage()});
    EXPECT_NE(serverDownMessage().find(ProductWebsite), std::string::npos);
    // Both tries went to the server: nothing was kept.
    EXPECT_EQ(server.hits("/addrv2.inf"), 2);
    EXPECT_TRUE(SiteBaseUrl.empty());
}

// A list that an earlier run fetched and never read (it ended first) is not
// this run's list: the failed fetch is told and the old file goes.
TEST_F(SiteListTest, AnOldListFileIsNotTakenForAFailedFetch) {
    // The stale file sits exactly where a fetch would write, yet the failed fetch must not read
    // it. The load fails, reports, and deletes the file.
    write(inFolder(kSiteListFile), listFile("1\r\ng\r\n1\r\nline\r\n"));
    EXPECT_FALSE(LoadSiteAddresses(false));
    EXPECT_EQ(messages(), std::vector<std::string>{serverDownMessage()});
    EXPECT_TRUE(SiteBaseUrl.empty());
    EXPECT_FALSE(exists(inFolder(kSiteListFile)));
}

// With true, a wrong header is still reported, but the load returns true and the entries are read
// as usual.
TEST_F(SiteListTest, AWrongHeaderIsReportedAndTheFileReadAllTheSame) {
    server.serve("/addrv2.inf", listFile("0\r\n", "SOMETHING ELSE"));
    EXPECT_TRUE(LoadSiteAddresses(true));
    EXPECT_EQ(messages(), std::vector<std::string>{serverDownMessage()});
    EXPECT_EQ(SiteAddresses[kSiteContactMail], "entry17");
}

// "lots" as the group count makes the parse throw. The load then returns false, reports, leaves
// the addresses empty and deletes the file. Because none of that is kept, the good list served
// next loads on the following call.
TEST_F(SiteListTest, ADamagedListIsNoListAndIsFetchedAgain) {
    server.serve("/addrv2.inf", listFile("lots\r\n"));
    EXPECT_FALSE(LoadSiteAddresses(false));
    EXPECT_EQ(messages(), std::vector<std::string>{serverDownMessage()});
    EXPECT_TRUE(SiteAddresses[kSiteForum].empty());
    EXPECT_FALSE(exists(inFolder(kSiteListFile)));
    server.serve("/addrv2.inf", listFile());
    EXPECT_TRUE(LoadSiteAddresses(false));
    EXPECT_EQ(SiteAddresses[kSiteForum], "entry12");
}

// ---- versions ----

TEST(VersionTextTest, ToTextAndMalformedTexts) {
    // The published form "major.minor,build" becomes dotted text. Leading zeros in a field drop
    // ("07" gives 7), and blanks around the numbers are ignored.
    EXPECT_EQ(VersionToText("5.7,212"), "5.7.212");
    EXPECT_EQ(VersionToText("5.07,3"), "5.7.3");
    EXPECT_EQ(VersionToText(" 5. 7 ,0"), "5.7.0");
    // Each text throws VersionTextError: empty input, no build, the comma before the dot, letters,
    // an empty field, trailing letters, and a minor too large to read.
    for (const char* bad : {"", "5.7", "5,7.2", "a.b,c", "5..7,1", "5.7,", "5.7,1x", "5.99999999999,1"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(VersionToText(bad), VersionTextError);
    }
}

// The published minor is read as a number with tenths, so "65" is 6.5 and sorts between file
// minors 6 and 7. "10" is 1.0 and equals minor 1. The build decides only when major and minor tie.
// For example, "5.7,212" against {5,7,9,211} is newer because 212 > 211, whatever the third field
// holds.
TEST(VersionTextTest, NewerComparesMajorMinorBuildWithTenths) {
    struct Case {
        const char* published;
        FileVersion file;
        bool newer;
    };
    const std::vector<Case> cases = {
        {"5.65,0", {5, 6, 0, 9}, true},    // 6.5 after 6
        {"5.65,0", {5, 7, 0, 0}, false},   // 6.5 before 7
        {"5.7,213", {5, 7, 0, 212}, true},
        {"5.7,212", {5, 7, 0, 212}, false},
        {"5.7,212", {5, 7, 9, 211}, true},  // the release number is not compared
        {"5.10,0", {5, 1, 0, 0}, false},   // 10 is read as 1.0
        {"6.0,0", {5, 9, 0, 999}, true},
        {"4.9,999", {5, 0, 0, 0}, false},
        {"0.0,1", {0, 0, 0, 0}, true},
        {"0.0,0", {0, 0, 0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.published);
        EXPECT_EQ(isNewerThan(parseVersionText(c.published), c.file), c.newer);
    }
}

class VersionFileTest : public NetTest {};

// A std::string built with an explicit length keeps its embedded NUL bytes. The reader must pass
// over the first marker, which is followed by no digits, and take the numbers after the second
// one.
TEST_F(VersionFileTest, ReadsTheStampOfAFileAndZeroWithoutOne) {
    const std::string stamped = inFolder("tomevault.exe");
    // A decoy marker without numbers comes first, as the reader's own text would.
    write(stamped, std::string("junk") + versionStampMarker() + std::string("\0more", 5) + versionStampMarker() +
                       std::string("5.7.3.212\0tail", 14));
    const auto version = readFileVersion(stamped);
    ASSERT_TRUE(version.has_value());
    EXPECT_EQ(version->major, 5);
    EXPECT_EQ(version->minor, 7);
    EXPECT_EQ(version->release, 3);
    EXPECT_EQ(version->build, 212);

    // IsNewerVersion leaves the file's stamp in versioninfo, so build 212 is visible afterwards. A
    // file without a stamp, or a missing one, reads as all zeros, so any published version above
    // zero is newer. A malformed published text throws. releaseVersionInfo runs last so that the
    // next test does not start with this one's versioninfo.
    EXPECT_TRUE(IsNewerVersion(stamped, "5.7,213"));
    EXPECT_EQ(versioninfo->build(), 212);
    EXPECT_FALSE(IsNewerVersion(stamped, "5.7,212"));

    const std::string plain = inFolder("plain.exe");
    write(plain, "no numbers here");
    EXPECT_FALSE(readFileVersion(plain).has_value());
    EXPECT_TRUE(IsNewerVersion(plain, "0.0,1"));
    EXPECT_EQ(versioninfo->major(), 0);
    EXPECT_TRUE(IsNewerVersion(inFolder("missing.exe"), "0.1,0"));
    EXPECT_THROW(IsNewerVersion(plain, "five"), VersionTextError);
    releaseVersionInfo();
}

#ifdef GRINDOLET_EXE
// This test is built only when GRINDOLET_EXE is defined. The four fields are joined with dots to
// match GRINDOLET_EXPECTED_VERSION.
TEST(ProgramVersionTest, TheProgramCarriesItsOwnVersion) {
    const auto version = readFileVersion(GRINDOLET_EXE);
    ASSERT_TRUE(version.has_value());
    const std::string text = std::to_string(version->major) + "." + std::to_string(version->minor) + "." +
                             std::to_string(version->release) + "." + std::to_string(version->build);
    EXPECT_EQ(text, GRINDOLET_EXPECTED_VERSION);
}
#endif

// This test program carries a stamp of its own, which LoadProgramVersion reads back.
GRINDOLET_VERSION_STAMP("5.7.1.212")

TEST(ProgramVersionTest, LoadProgramVersionReadsTheRunningProgram) {
    LoadProgramVersion();
    ASSERT_NE(versioninfo, nullptr);
    EXPECT_EQ(versioninfo->major(), 5);
    EXPECT_EQ(versioninfo->minor(), 7);
    EXPECT_EQ(versioninfo->build(), 212);
    releaseVersionInfo();
}

// ---- machine identity ----

TEST(MachineIdentityTest, UnsignedDecimalAndNeverTheRawIdentity) {
    // 0xB2D05E00 is 3000000000, above the largest signed 32-bit value. A signed reading would
    // therefore print a negative number instead of these digits.
    EXPECT_EQ(identityText(0xB2D05E00u), "3000000000");
    EXPECT_EQ(identityText(0), "0");
    // The identity must be the same on every call, non-empty, made only of decimal digits, and
    // within 32 bits. When the platform reports a raw identity, the result must be neither "0" nor
    // contain that raw text.
    const std::string id = GetDriveSerial();
    EXPECT_EQ(id, GetDriveSerial());
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(id.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_LE(std::stoull(id), 0xFFFFFFFFull);
    const std::string raw = platform::machineIdentity();
    if (!raw.empty()) {
        EXPECT_NE(id, "0");
        EXPECT_EQ(id.find(raw), std::string::npos);
    }
}
