// The inventory-full alarm: the built-in foghorn, a custom wave file or none,
// always played to its end; and the settings form's pictures the engine reads.
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <cstring>

#include "forms/forms_fixture.h"
#include "screen/pictures.h"

namespace {

// Reads a little-endian 32-bit value at byte offset at. The top byte is cast to unsigned before
// its shift, so a byte of 128 or more does not land in the sign bit of an int.
std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t le16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
// True when the four bytes at at equal text; the size check comes first, so a buffer too short for
// the tag gives false instead of reading past its end.
bool tag(const std::vector<std::uint8_t>& b, std::size_t at, const char* text) {
    return b.size() >= at + 4 && std::memcmp(b.data() + at, text, 4) == 0;
}

// The fields of the fmt chunk, plus the length and byte offset of the data chunk's samples; any
// field whose chunk is absent stays zero.
struct WaveFormat {
    int format = 0, channels = 0, rate = 0, byteRate = 0, align = 0, bits = 0;
    std::size_t dataBytes = 0;
    std::size_t dataAt = 0;
};

// Walks the RIFF chunks; fails the test on a malformed file.
WaveFormat parseWave(const std::vector<std::uint8_t>& b) {
    WaveFormat w;
    EXPECT_TRUE(tag(b, 0, "RIFF"));
    EXPECT_TRUE(tag(b, 8, "WAVE"));
    // The RIFF size field counts every byte after its own first eight, so it must equal the file's
    // length minus 8.
    EXPECT_EQ(le32(b, 4), b.size() - 8);
    std::size_t at = 12;
    // Each chunk needs at least its 8-byte header (tag and size) to be read; a shorter tail ends
    // the loop and is caught by the end check below.
    while (at + 8 <= b.size()) {
        const std::size_t size = le32(b, at + 4);
        if (tag(b, at, "fmt ")) {
            w.format = le16(b, at + 8);
            w.channels = le16(b, at + 10);
            w.rate = static_cast<int>(le32(b, at + 12));
            w.byteRate = static_cast<int>(le32(b, at + 16));
            w.align = le16(b, at + 20);
            w.bits = le16(b, at + 22);
        } else if (tag(b, at, "data")) {
            w.dataBytes = size;
            w.dataAt = at + 8;
        }
        at += 8 + size + (size & 1);  // chunks are padded to even sizes
    }
    // The last chunk's padded end must fall exactly on the file's end; a size that overshoots, or
    // stray trailing bytes, fail here.
    EXPECT_EQ(at, b.size());
    return w;
}

TEST(FoghornWave, IsAPcmMono8BitWaveOf14297SamplesThatSounds) {
    const std::vector<std::uint8_t>& wave = foghornwave();
    ASSERT_GT(wave.size(), 44u);
    const WaveFormat w = parseWave(wave);
    EXPECT_EQ(w.format, 1);
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.rate, 11025);
    // For mono 8-bit samples the byte rate equals the sample rate (11025 × 1 channel × 1 byte) and
    // each frame is one byte.
    EXPECT_EQ(w.byteRate, 11025);
    EXPECT_EQ(w.align, 1);
    EXPECT_EQ(w.bits, 8);
    ASSERT_EQ(w.dataBytes, 14297u);
    ASSERT_LE(w.dataAt + w.dataBytes, wave.size());
    // Not silence: the samples swing well away from the mid level 128 and
    // start and end quietly (no click).
    int low = 255, high = 0;
    for (std::size_t i = 0; i < w.dataBytes; ++i) {
        low = std::min<int>(low, wave[w.dataAt + i]);
        high = std::max<int>(high, wave[w.dataAt + i]);
    }
    EXPECT_LT(low, 60);
    EXPECT_GT(high, 196);
    EXPECT_NEAR(wave[w.dataAt], 128, 2);
    EXPECT_NEAR(wave[w.dataAt + w.dataBytes - 1], 128, 2);
}

class AlarmTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        // Playing to the end takes the wave's own length in virtual time.
        desktop->setSoundDuration([this](const std::vector<std::uint8_t>& wave) -> std::int64_t {
            played.push_back(wave);
            const WaveFormat w = parseWave(wave);
            // Whole milliseconds, truncated: the foghorn's 14297 bytes at 11025 per second give
            // 1296 ms, the custom file's 4 bytes at 8000 per second give 0 ms. A byte rate of zero
            // yields 0 rather than a division by zero.
            return w.byteRate > 0 ? static_cast<std::int64_t>(w.dataBytes * 1000 / w.byteRate) : 0;
        });
        ASSERT_TRUE(dir.isValid());
        customPath = dir.filePath("alarm.wav");
        // 48 bytes in all, so the RIFF size field reads 40 and parseWave's header check holds.
        custom = {'R', 'I', 'F', 'F', 40, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                  1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x40, 0x1F, 0, 0, 1, 0, 8, 0, 'd', 'a', 't', 'a', 4, 0, 0, 0,
                  128, 200, 56, 128};
        // Written afresh before every test, so the cases that name customPath always find a
        // readable file.
        QFile file(customPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(custom.data()), static_cast<qint64>(custom.size()));
    }

    QTemporaryDir dir;
    QString customPath;
    std::vector<std::uint8_t> custom;  // 4 samples at 8000 per second
    std::vector<std::vector<std::uint8_t>> played;
};

TEST_F(AlarmTest, PlaysTheChosenSoundToItsEnd) {
    enum class Expect { Foghorn, Custom, Nothing };
    const struct {
        const char* what;
        QRadioButton* choice;
        QString file;
        Expect expect;
        std::int64_t length_ms;
    } cases[] = {
        {"default", Settings->snddefault, "", Expect::Foghorn, 14297 * 1000 / 11025},
        {"custom present", Settings->sndcustom, customPath, Expect::Custom, 0},
        {"custom missing", Settings->sndcustom, dir.filePath("gone.wav"), Expect::Nothing, 0},
        {"custom without a name", Settings->sndcustom, "", Expect::Nothing, 0},
        {"custom names a folder", Settings->sndcustom, dir.path(), Expect::Nothing, 0},
        {"none", Settings->sndnone, customPath, Expect::Nothing, 0},
    };
    for (const auto& c : cases) {
        // Each case runs both through the settings form's Play button and through the alarm call
        // itself, which must choose the same sound.
        for (bool button : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (button ? " (Play sound)" : " (alarm)"));
            played.clear();
            // The sound log keeps growing across iterations, so each run is judged by what it adds
            // to the size it had before.
            const std::size_t before = desktop->soundLog().size();
            c.choice->setChecked(true);
            Settings->sndcustomedit->setText(c.file);
            const std::int64_t start = desktop->nowMs();
            if (button)
                Settings->sndplay->click();
            else
                playinventoryalarm();
            const auto& log = desktop->soundLog();
            // A missing file, an empty name, a folder or the None choice must add nothing to the
            // log.
            if (c.expect == Expect::Nothing) {
                EXPECT_EQ(log.size(), before);
                continue;
            }
            ASSERT_EQ(log.size(), before + 1);
            // waitToEnd marks a blocking play, which is why the clock must have advanced by
            // exactly the wave's length.
            EXPECT_TRUE(log.back().waitToEnd);
            ASSERT_EQ(played.size(), 1u);
            EXPECT_EQ(played[0], c.expect == Expect::Foghorn ? foghornwave() : custom);
            EXPECT_EQ(desktop->nowMs() - start, c.length_ms);
        }
    }
}

TEST_F(AlarmTest, EveryRunStartsWithTheDefaultSound) {
    EXPECT_TRUE(Settings->snddefault->isChecked());
    EXPECT_FALSE(Settings->sndnone->isChecked());
    EXPECT_FALSE(Settings->sndcustom->isChecked());
    EXPECT_EQ(Settings->sndcustomedit->text(), "");
    EXPECT_EQ(Settings->snddefault->text(), "Default");
    EXPECT_EQ(Settings->sndnone->text(), "None");
    EXPECT_EQ(Settings->sndcustom->text(), "Custom:");
}

TEST_F(AlarmTest, BrowsingPutsTheChosenFileIntoTheEdit) {
    // Queues the answer the next file dialog gets: Ok with the custom file's path.
    desktop->queueAnswer({platform::DialogButton::Ok, true, customPath.toStdString()});
    Settings->sndbrowse->click();
    EXPECT_EQ(Settings->sndcustomedit->text(), customPath);
    ASSERT_FALSE(desktop->dialogLog().empty());
    EXPECT_EQ(desktop->dialogLog().back().caption, "Choose the sound file...");
    // Cancelled: the name stays.
    Settings->sndbrowse->click();
    EXPECT_EQ(Settings->sndcustomedit->text(), customPath);
}

// With the form gone there is no choice to read, and the alarm still plays the built-in foghorn.
TEST_F(AlarmTest, WithoutTheFormTheFoghornSounds) {
    Settings = nullptr;
    playinventoryalarm();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0], foghornwave());
}

// The engine reads the settings form's pictures once the form exists.
TEST_F(AlarmTest, TheEngineReadsTheSettingsPictures) {
    const struct {
        const char* name;
        TImage* image;
        int width, height;
    } pictures[] = {
        {"fish", &Settings->fish, 22, 10},
        {"rocks", &Settings->rocks, 25, 10},
        {"topleftofrunescape", &Settings->topleftofrunescape, 2, 10},
        {"xptopleft", &Settings->xptopleft, 2, 10},
        {"bonetext", &Settings->bonetext, 38, 10},
        {"bonepic", &Settings->bonepic, 24, 16},
        {"treetext", &Settings->treetext, 25, 10},
    };
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.name);
        // The engine finds each picture by name and hands back the form's own image, whose size
        // and pixels must match the picture loaded directly by that name.
        EXPECT_EQ(rune->settingsimage(p.name), p.image);
        EXPECT_EQ(p.image->Picture.width, p.width);
        EXPECT_EQ(p.image->Picture.height, p.height);
        EXPECT_EQ(p.image->Picture.pixels, screen::loadPicture(p.name).pixels);
    }
    // An unknown name gives null.
    EXPECT_EQ(rune->settingsimage("nosuchpicture"), nullptr);
    // Gone again: the engine keeps its own copies.
    Settings = nullptr;
    // After the form is destroyed the engine still returns a picture of the right width, so it
    // must hold copies rather than pointers into the form.
    settingsform.reset();
    TImage* own = rune->settingsimage("bonetext");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->Picture.width, 38);
}

}  // namespace
