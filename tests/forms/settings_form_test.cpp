// The advanced settings form: replacement pictures with their colour rule,
// Save and Default, the colour scheme and the log window switch.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "forms/forms_fixture.h"
#include "platform/paths.h"
#include "screen/pictures.h"

namespace {

// A picture of width x 2 pixels using `colours` distinct colours, stored with
// the given bits per pixel (24, or 8 with a palette).
QImage pictureOf(int colours, int bits, int width = 12) {
    // Colour index n = (x + y*width) % colours: even n keep red at 10, odd n take red 10+n, and
    // blue is 30+n. With 3 colours that gives (10,20,30), (11,20,31) and (10,20,32).
    QImage image(width, 2, QImage::Format_RGB888);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < width; ++x) {
            // Colours differ only in blue for some, only in red for others: a
            // count that looks at one channel alone goes wrong.
            const int n = (x + y * width) % colours;
            image.setPixelColor(x, y, QColor(n % 2 == 0 ? 10 : 10 + n, 20, 30 + n));
        }
    // Indexed8 stores the same colours through a palette, which is how the 8-bit cases are made.
    if (bits == 8) return image.convertToFormat(QImage::Format_Indexed8);
    return image;
}

}  // namespace

class SettingsFormTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        // Settings files are read and written under the temporary folder, in its grindoletsettings
        // subfolder; TearDown resets the program dir before the base teardown.
        platform::setProgramDir(folder.path().toStdString());
    }
    void TearDown() override {
        platform::setProgramDir("");
        FormsTest::TearDown();
    }
    std::string saved(const QImage& image, const std::string& name) const {
        const std::string path = folder.path().toStdString() + "/" + name;
        // Saved as BMP; the test fails here if the write does not succeed, and the path is
        // returned for choose().
        EXPECT_TRUE(image.save(QString::fromStdString(path), "BMP"));
        return path;
    }
    // Queues the answer for the next file dialog; an empty path is queued as a cancel.
    void choose(const std::string& path) {
        platform::VirtualDesktop::DialogAnswer answer;
        answer.text = path;
        answer.accept = !path.empty();
        desktop->queueAnswer(answer);
    }
    void click(const char* button) {
        // Finds the button by object name and fails the test if no child has that name.
        auto* b = settingsform->findChild<QPushButton*>(button);
        ASSERT_NE(b, nullptr) << button;
        b->click();
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> texts;
        for (const auto& record : desktop->dialogLog())
            if (record.what == "message") texts.push_back(record.text);
        return texts;
    }
    std::vector<std::string> messagesAfter(std::size_t shown) const {
        std::vector<std::string> texts = messages();
        // Drops the first `shown` messages, clamped to the log's size so that a shorter log gives
        // an empty list.
        texts.erase(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(std::min(shown, texts.size())));
        return texts;
    }
    std::vector<std::string> settingsFiles() const {
        std::vector<std::string> names;
        for (const QString& name : QDir(folder.path() + "/grindoletsettings").entryList(QDir::Files, QDir::Name))
            names.push_back(name.toStdString());
        return names;
    }

    QTemporaryDir folder;
};

// Rules under test: fish needs exactly 3 colours at 24 bits, the corner picture 7 at 24 bits and
// fills both topleftofrunescape and xptopleft, bone text needs 3 colours, and the bone picture
// takes any kind. An accepted picture is copied under the case's file name with no message; a
// refused one leaves no copy, keeps the targets and shows one kPictureRejected.
TEST_F(SettingsFormTest, LoadAcceptsOnlyPicturesOfTheRequiredKind) {
    struct Case {
        const char* what;
        const char* button;
        int colours, bits;
        bool accepted;
        const char* file;  // the copy in the settings folder
        std::vector<TImage TSettings::*> targets;
    };
    const std::vector<Case> cases = {
        {"fish of 3 colours", "fishload", 3, 24, true, "fish.bmp", {&TSettings::fish}},
        {"fish of 4 colours", "fishload", 4, 24, false, "fish.bmp", {&TSettings::fish}},
        {"fish of 2 colours", "fishload", 2, 24, false, "fish.bmp", {&TSettings::fish}},
        {"fish of 3 colours in 8 bits", "fishload", 3, 8, false, "fish.bmp", {&TSettings::fish}},
        {"corners of 7 colours", "topleftofrunescapeload", 7, 24, true, "position.bmp",
         {&TSettings::topleftofrunescape, &TSettings::xptopleft}},
        {"corners in 8 bits", "topleftofrunescapeload", 7, 8, false, "position.bmp",
         {&TSettings::topleftofrunescape, &TSettings::xptopleft}},
        {"bone text of 3 colours", "bonetextload", 3, 24, true, "Bonetext.bmp", {&TSettings::bonetext}},
        {"bone picture of any kind", "bonepicload", 9, 8, true, "Bonepic.bmp", {&TSettings::bonepic}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied before every case so that an earlier case's copy cannot make exists() true.
        QDir(folder.path() + "/grindoletsettings").removeRecursively();
        const QImage picture = pictureOf(c.colours, c.bits);
        std::vector<platform::Frame> before;
        // Member pointers let one case check several TImage fields; their pictures are saved first
        // so that a refusal can be compared against them.
        for (auto target : c.targets) before.push_back((settingsform.get()->*target).Picture);
        const std::size_t shown = messages().size();

        choose(saved(picture, "chosen.bmp"));
        click(c.button);

        const std::string copy = folder.path().toStdString() + "/grindoletsettings/" + c.file;
        EXPECT_EQ(std::filesystem::exists(copy), c.accepted);
        for (std::size_t i = 0; i < c.targets.size(); ++i) {
            const platform::Frame& now = (settingsform.get()->*c.targets[i]).Picture;
            if (c.accepted) {
                EXPECT_EQ(now.pixels, screen::loadPictureFile(QString::fromStdString(copy))->pixels.pixels);
                EXPECT_EQ(now.width, 12);
            } else {
                EXPECT_EQ(now.pixels, before[i].pixels);
            }
        }
        if (c.accepted) {
            EXPECT_EQ(messages().size(), shown);
        } else {
            ASSERT_EQ(messages().size(), shown + 1);
            EXPECT_EQ(messages().back(), kPictureRejected);
        }
    }
}

TEST_F(SettingsFormTest, LoadReplacesAFileOfAnySpellingAndDoesNothingWhenCancelled) {
    // A cancelled dialog creates no folder and shows no message.
    choose("");
    click("fishload");
    EXPECT_FALSE(QDir(folder.path() + "/grindoletsettings").exists());
    EXPECT_TRUE(messages().empty());

    QDir(folder.path()).mkpath("grindoletsettings");
    // A 5-pixel-wide bonetext.bmp already exists in lower case; loading replaces it under that
    // same spelling, leaving it the only file, and the picture in use becomes 12 wide.
    ASSERT_TRUE(pictureOf(3, 24, 5).save(folder.path() + "/grindoletsettings/bonetext.bmp", "BMP"));
    choose(saved(pictureOf(3, 24, 12), "chosen.bmp"));
    click("bonetextload");
    EXPECT_EQ(settingsFiles(), std::vector<std::string>{"bonetext.bmp"});
    EXPECT_EQ(settingsform->bonetext.Picture.width, 12);

    const std::string junk = folder.path().toStdString() + "/junk.bmp";
    std::ofstream(junk) << "not a picture";
    choose(junk);
    click("bonepicload");
    ASSERT_EQ(messages().size(), 1u);
    // The box names the fault in the decoder's words after the loader's own.
    EXPECT_EQ(messages()[0].rfind(std::string(kPictureUnreadable) + "\n\n", 0), 0u) << messages()[0];
    EXPECT_GT(messages()[0].size(), std::string(kPictureUnreadable).size() + 2);
}

// A replacement larger than the game view could never be found in it: it is
// refused before anything is copied, the replacement kept so far stays in the
// folder and in use, and the box says why.
TEST_F(SettingsFormTest, APictureLargerThanTheGameViewLeavesTheReplacementAsItWas) {
    // Red cycles through 0, 10 and 20, so any size holds exactly three colours, as fish requires.
    const auto threeColours = [](int width, int height) {
        QImage image(width, height, QImage::Format_RGB888);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) image.setPixelColor(x, y, QColor(10 * ((x + y) % 3), 20, 30));
        return image;
    };
    choose(saved(threeColours(12, 2), "first.bmp"));
    click("fishload");
    const QString copy = folder.path() + "/grindoletsettings/fish.bmp";
    QFile first(copy);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    // The accepted 12x2 copy's bytes and picture are kept so that each refusal below can be
    // checked against them.
    const QByteArray kept = first.readAll();
    first.close();
    const platform::Frame inUse = settingsform->fish.Picture;
    ASSERT_EQ(inUse.width, 12);

    const struct {
        const char* what;
        int width, height;
        bool accepted;
    } cases[] = {
        {"one pixel wider than the game view", 513, 2, false},
        {"one pixel taller", 12, 345, false},
        // Larger than the part of a file read first: refused from its header.
        {"far larger", 600, 400, false},
        {"exactly the game view", 512, 344, true},
    };
    // One pixel over 512 wide or 344 tall is refused with a message giving both sizes; exactly
    // 512x344 is accepted and replaces the copy and the picture in use.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t shown = messages().size();
        choose(saved(threeColours(c.width, c.height), "large.bmp"));
        click("fishload");
        QFile now(copy);
        ASSERT_TRUE(now.open(QIODevice::ReadOnly));
        if (c.accepted) {
            EXPECT_EQ(messages().size(), shown);
            EXPECT_NE(now.readAll(), kept);
            EXPECT_EQ(settingsform->fish.Picture.width, c.width);
            EXPECT_EQ(settingsform->fish.Picture.height, c.height);
            continue;
        }
        EXPECT_EQ(now.readAll(), kept);
        EXPECT_EQ(settingsform->fish.Picture.pixels, inUse.pixels);
        EXPECT_EQ(settingsform->fish.Picture.width, 12);
        EXPECT_EQ(messagesAfter(shown),
                  std::vector<std::string>{std::string(kPictureUnreadable) + "\n\nThe picture is " +
                                           std::to_string(c.width) + " by " + std::to_string(c.height) +
                                           " pixels, more than its use here takes (512 by 344)."});
        // After a refusal no other file is left beside fish.bmp in the folder.
        EXPECT_EQ(settingsFiles(), std::vector<std::string>{"fish.bmp"});  // nothing left beside it
    }
}

// A replacement that cannot be written is told, and the picture in use stays.
TEST_F(SettingsFormTest, AReplacementThatCannotBeWrittenIsToldAndThePictureInUseStays) {
    // A plain file named grindoletsettings takes the folder's place, so the copy fails with the
    // system's Not a directory.
    std::ofstream(folder.path().toStdString() + "/grindoletsettings") << "a file where the folder belongs";
    const platform::Frame inUse = settingsform->bonetext.Picture;
    choose(saved(pictureOf(3, 24), "chosen.bmp"));
    click("bonetextload");
    EXPECT_EQ(messages(), std::vector<std::string>{"The picture could not be copied to " + folder.path().toStdString() +
                                                   "/grindoletsettings/Bonetext.bmp: Not a directory. The picture "
                                                   "used so far stays."});
    EXPECT_EQ(settingsform->bonetext.Picture.pixels, inUse.pixels);
    EXPECT_EQ(settingsform->bonetext.Picture.width, inUse.width);
}

TEST_F(SettingsFormTest, DefaultRemovesTheReplacementOnceAndKeepsThePictureUntilTheNextStart) {
    choose(saved(pictureOf(7, 24), "chosen.bmp"));
    click("topleftofrunescapeload");
    const platform::Frame loaded = settingsform->xptopleft.Picture;
    // The file name is found whatever its case.
    QFile::rename(folder.path() + "/grindoletsettings/position.bmp", folder.path() + "/grindoletsettings/Position.BMP");
    // The first Default removes the file and shows kRestartNeeded; the second finds nothing and
    // shows kAlreadyDefault; the loaded picture stays in use.
    click("topleftofrunescapedefault");
    click("topleftofrunescapedefault");
    EXPECT_EQ(messages(), (std::vector<std::string>{kRestartNeeded, kAlreadyDefault}));
    EXPECT_TRUE(settingsFiles().empty());
    EXPECT_EQ(settingsform->xptopleft.Picture.pixels, loaded.pixels);
}

TEST_F(SettingsFormTest, SaveWritesTheShownPictureAs24BitBitmap) {
    const std::string target = folder.path().toStdString() + "/mine";
    choose(target);
    // Save adds .bmp to the chosen name, writes 24 bits per pixel with the shown picture's size
    // and pixels, and creates grindoletsettings if it is missing.
    click("bonepicsave");
    const auto written = screen::loadPictureFile(QString::fromStdString(target + ".bmp"));
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(written->bitsPerPixel, 24);
    EXPECT_EQ(written->pixels.width, settingsform->bonepic.Picture.width);
    EXPECT_EQ(written->pixels.pixels, settingsform->bonepic.Picture.pixels);

    EXPECT_TRUE(QDir(folder.path() + "/grindoletsettings").exists());  // made on the way

    const QStringList before = QDir(folder.path()).entryList(QDir::Files);
    // A cancelled save dialog writes no file in the folder.
    choose("");
    click("fishsave");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), before);
}

TEST_F(SettingsFormTest, TheSchemeListColoursOnlyTheApplyButton) {
    // The scheme list has 11 entries and starts at burnt orange; picking index 9 gives rose and
    // changes the apply button's style sheet, Apply keeps rose, and index 0 clears the style
    // sheet.
    EXPECT_EQ(settingsform->btnapplyscheme(), TJLCustomColor::ccBurntOrange);
    ASSERT_EQ(settingsform->btnclrbox->count(), 11);
    EXPECT_EQ(settingsform->btnclrbox->itemText(8), "Peppermint");
    const QString burnt = settingsform->btnapply->styleSheet();
    settingsform->btnclrbox->setCurrentIndex(9);
    // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice, so
    // the test emits it by hand.
    emit settingsform->btnclrbox->activated(9);
    EXPECT_EQ(settingsform->btnapplyscheme(), TJLCustomColor::ccRose);
    EXPECT_NE(settingsform->btnapply->styleSheet(), burnt);
    settingsform->btnapply->click();
    EXPECT_EQ(settingsform->btnapplyscheme(), TJLCustomColor::ccRose);
    settingsform->btnclrbox->setCurrentIndex(0);
    emit settingsform->btnclrbox->activated(0);
    EXPECT_TRUE(settingsform->btnapply->styleSheet().isEmpty());
}

TEST_F(SettingsFormTest, ShowLogLaysTheMainWindowOutAtOnce) {
    rune->ChoiceBox->setCurrentIndex(0);
    // With ChoiceBox at index 0, showlog shows or hides Logwin as soon as it is toggled.
    settingsform->showlog->setChecked(true);
    EXPECT_FALSE(rune->Logwin->isHidden());
    settingsform->showlog->setChecked(false);
    EXPECT_TRUE(rune->Logwin->isHidden());
}
