// The screenshot tool bar on the virtual desktop: names and formats of the
// saved files, cropping, the preview's replay and the captioned shot.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QApplication>
#include <QCoreApplication>
#include <QPainter>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QTimer>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/appletlocator.h"
#include "platform/virtual/virtual_desktop.h"
#include "services/wiring.h"
#include "shots_fixture.h"

namespace {

using shots::everyName;

// Gives the whole content of the file, or an empty array when it cannot be opened, so a missing
// file compares equal to "" instead of failing here.
QByteArray readAll(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The assertion sits in a void helper, so a failed open ends only this function; the calling test
// goes on and fails later on its own checks.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A picture with detail everywhere, in dark colours so that a caption's
// white box and red text stand out.
QImage patterned(int width, int height) {
    // Each channel is a coordinate times a small factor taken modulo a number below 102, so no
    // channel passes 100 and neighbours differ; at (10,3) the pixel is (70,15,39).
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb((x * 7) % 97, (y * 5) % 89, ((x + y) * 3) % 101));
    return image;
}

// Names pad the number to four digits, keep longer numbers whole, put exactly one slash between
// folder and name, and leave the name bare when the folder is empty.
TEST(ShotNames, NumbersFolderAndExtension) {
    struct Case {
        std::string folder;
        long long number;
        std::string extension;
        std::string expected;
    };
    // 10000 and 12345 show that the padding is a minimum width and never cuts digits, and "rel"
    // shows that a relative folder is kept as typed.
    const Case cases[] = {
        {"", 0, ".jpg", "RuneScape0000.jpg"},
        {"/home/me/Shots", 7, ".jpg", "/home/me/Shots/RuneScape0007.jpg"},
        {"/home/me/Shots/", 7, ".jpg", "/home/me/Shots/RuneScape0007.jpg"},
        {"/s", 9999, ".bmp", "/s/RuneScape9999.bmp"},
        {"/s", 10000, ".bmp", "/s/RuneScape10000.bmp"},
        {"/s", 12345, ".jpg", "/s/RuneScape12345.jpg"},
        {"rel", 42, ".jpg", "rel/RuneScape0042.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder + " " + std::to_string(c.number));
        EXPECT_EQ(shotfilename(c.folder, c.number, c.extension), c.expected);
    }
    // zeropad fills with zeros up to the width; 12345 is already wider than 4 and comes back
    // unchanged.
    EXPECT_EQ(zeropad(7, 4), "0007");
    EXPECT_EQ(zeropad(12345, 4), "12345");
    // A width of 0 still gives the one digit of the number.
    EXPECT_EQ(zeropad(0, 0), "0");
    // An empty folder gains no slash, which is why the empty-folder name above has no leading "/".
    EXPECT_EQ(includebackslash(""), "");
    EXPECT_EQ(includebackslash("/"), "/");
}

// Indices 0 to 3 are JPEG qualities 100, 90, 70 and 40, and 4 or more is bitmap; -1, the index of
// a combo box with nothing selected, falls back to quality 90 like index 1.
TEST(ShotNames, FormatsByListIndex) {
    struct Case {
        int index;
        bool jpeg;
        std::string extension;
        int quality;
    };
    const Case cases[] = {
        {-1, true, ".jpg", 90}, {0, true, ".jpg", 100}, {1, true, ".jpg", 90}, {2, true, ".jpg", 70},
        {3, true, ".jpg", 40},  {4, false, ".bmp", 0},  {5, false, ".bmp", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const ShotFormat f = shotformat(c.index);
        EXPECT_EQ(f.jpeg, c.jpeg);
        EXPECT_EQ(std::string(f.extension), c.extension);
        // A bitmap's quality field is left unchecked because only JPEG uses it.
        if (c.jpeg) {
            EXPECT_EQ(f.quality, c.quality);
        }
    }
}

// Each test gets a fresh temporary folder that is removed with the fixture.
class ShotFilesTest : public ShotsTestBase {
protected:
    void SetUp() override {
        ShotsTestBase::SetUp();
        // Without a usable folder every path below would point nowhere, so the test stops here.
        ASSERT_TRUE(folder.isValid());
    }
    // Builds the full expected path as a std::string, the type the shot functions return.
    std::string path(const char* name) const { return (folder.path() + "/" + name).toStdString(); }
    QTemporaryDir folder;
};

// The next name is the lowest number whose entry is free, counted separately for each extension.
TEST_F(ShotFilesTest, NextNameFillsGapsAndCountsPerExtension) {
    const std::string f = folder.path().toStdString();
    EXPECT_EQ(nextshotname(f, ".jpg"), path("RuneScape0000.jpg"));
    writeFile(folder.path() + "/RuneScape0000.jpg", "a");
    writeFile(folder.path() + "/RuneScape0002.jpg", "b");
    writeFile(folder.path() + "/RuneScape0001.bmp", "c");
    // 0000.jpg is taken and 0001.jpg is free, so the answer is 0001 even though 0002.jpg exists;
    // 0001.bmp does not count for ".jpg".
    EXPECT_EQ(nextshotname(f, ".jpg"), path("RuneScape0001.jpg"));
    // A trailing slash on the folder gives the same path, with no doubled slash.
    EXPECT_EQ(nextshotname(f + "/", ".jpg"), path("RuneScape0001.jpg"));
    // Only 0001.bmp exists for ".bmp", so 0000 is still free there.
    EXPECT_EQ(nextshotname(f, ".bmp"), path("RuneScape0000.bmp"));
    // A folder of a shot's name takes its number too.
    ASSERT_TRUE(QDir(folder.path()).mkdir("RuneScape0000.bmp"));
    // With 0000.bmp now a folder and 0001.bmp a file, the lowest free bitmap number is 0002.
    EXPECT_EQ(nextshotname(f, ".bmp"), path("RuneScape0002.bmp"));
}

// Whatever already stands under a shot's name keeps it, a dangling symbolic
// link too: the next shot takes the next number and leaves the entry alone.
TEST_F(ShotFilesTest, EveryEntryUnderAShotsNameTakesItsNumber) {
    // make creates some kind of entry at the given path and reports whether that worked, so an
    // entry that cannot be made fails the case before anything is checked.
    struct Case {
        const char* what;
        std::function<bool(const std::string& at)> make;
    };
    const std::string elsewhere = path("elsewhere.jpg");
    writeFile(QString::fromStdString(elsewhere), "elsewhere");
    // The cases cover a link whose target is missing, a link to a real file, a link to itself, a
    // folder and a named pipe; each occupies the name RuneScape0000.jpg in its own way.
    const Case cases[] = {
        {"a dangling link", [&](const std::string& at) { return ::symlink((elsewhere + ".gone").c_str(), at.c_str()) == 0; }},
        {"a link to a file", [&](const std::string& at) { return ::symlink(elsewhere.c_str(), at.c_str()) == 0; }},
        {"a link to itself", [&](const std::string& at) { return ::symlink(at.c_str(), at.c_str()) == 0; }},
        {"a folder", [&](const std::string& at) { return QDir().mkdir(QString::fromStdString(at)); }},
        {"a FIFO", [&](const std::string& at) { return ::mkfifo(at.c_str(), 0600) == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own folder, so the entry made by one case cannot take a number in the
        // next.
        QTemporaryDir shots;
        ASSERT_TRUE(shots.isValid());
        const std::string first = (shots.path() + "/RuneScape0000.jpg").toStdString();
        ASSERT_TRUE(c.make(first));
        // lstat describes the entry itself and not what a link points to, so it also works for the
        // dangling and self-linking cases.
        struct stat before {};
        ASSERT_EQ(::lstat(first.c_str(), &before), 0);

        // The occupied 0000 is skipped, so the first free name is 0001.
        EXPECT_EQ(nextshotname(shots.path().toStdString(), ".jpg"), (shots.path() + "/RuneScape0001.jpg").toStdString());
        // Two saves with index 1 (JPEG) take 0001 and then 0002, one after the other.
        for (int shot = 1; shot <= 2; ++shot) {
            const SavedShot saved = saveshotfile(patterned(8, 8), shots.path().toStdString(), 1);
            ASSERT_TRUE(saved.saved) << saved.error;
            EXPECT_EQ(saved.path, (shots.path() + QString("/RuneScape000%1.jpg").arg(shot)).toStdString());
        }
        struct stat after {};
        ASSERT_EQ(::lstat(first.c_str(), &after), 0);
        // The same inode and mode afterwards mean the entry was neither replaced nor turned into
        // another kind of file.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
    }
    // After all cases the link's target still holds its bytes, so no save wrote through the link.
    EXPECT_EQ(readAll(elsewhere), "elsewhere");
}

// The gap at 0001 is filled first and the next save goes past the existing 0002 to 0003.
TEST_F(ShotFilesTest, SavingFillsTheGapAndKeepsEveryOtherFile) {
    writeFile(folder.path() + "/RuneScape0000.bmp", "first");
    writeFile(folder.path() + "/RuneScape0002.bmp", "third");
    const QImage shot = patterned(40, 30);

    // Index 4 is bitmap, so the shot takes the free .bmp number.
    const SavedShot saved = saveshotfile(shot, folder.path().toStdString(), 4);
    ASSERT_TRUE(saved.saved) << saved.error;
    EXPECT_EQ(saved.path, path("RuneScape0001.bmp"));
    const SavedShot next = saveshotfile(shot, folder.path().toStdString(), 4);
    EXPECT_EQ(next.path, path("RuneScape0003.bmp"));

    // The existing files keep their content, so saving never overwrites a taken name.
    EXPECT_EQ(readAll(path("RuneScape0000.bmp")), "first");
    EXPECT_EQ(readAll(path("RuneScape0002.bmp")), "third");
    // Nothing else is left behind in the folder.
    EXPECT_EQ(everyName(folder.path()),
              QStringList({"RuneScape0000.bmp", "RuneScape0001.bmp", "RuneScape0002.bmp", "RuneScape0003.bmp"}));
}

// An odd width of 123 gives each row padding in the bitmap, and the saved pixels must still match
// exactly.
TEST_F(ShotFilesTest, BitmapIsByteExact) {
    const QImage shot = patterned(123, 45);
    const SavedShot saved = saveshotfile(shot, folder.path().toStdString(), 4);
    ASSERT_TRUE(saved.saved) << saved.error;
    const QByteArray bytes = readAll(saved.path);
    // 54 bytes is the 14-byte file header plus the 40-byte info header of a BMP.
    ASSERT_GE(bytes.size(), 54);
    EXPECT_EQ(bytes.left(2), "BM");
    // Offset 28 is the bits-per-pixel field of the BMP info header.
    EXPECT_EQ(static_cast<int>(bytes[28]), 24) << "a 24-bit bitmap";
    EXPECT_TRUE(shots::samePixels(QImage(QString::fromStdString(saved.path), "bmp"), shot));
}

TEST_F(ShotFilesTest, JpegQualityIsTheListsAndAlwaysSet) {
    // A smooth picture, as a game scene mostly is.
    QImage shot(256, 128, QImage::Format_RGB32);
    // Channels come straight from the coordinates, giving gradients; at (255,127) the pixel is
    // (255,254,191).
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) shot.setPixel(x, y, qRgb(x, y * 2, (x + y) / 2));
    struct Case {
        int index;
        int quality;
    };
    // The index of an empty selection writes the JPEG default of 90, not the writer's own.
    const Case cases[] = {{0, 100}, {1, 90}, {2, 70}, {3, 40}, {-1, 90}};
    // Starting at -1 lets the first case, quality 100, pass the greater-than check whatever its
    // difference is.
    double previous = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const SavedShot saved = saveshotfile(shot, folder.path().toStdString(), c.index);
        ASSERT_TRUE(saved.saved) << saved.error;
        EXPECT_TRUE(saved.path.ends_with(".jpg"));
        const QByteArray bytes = readAll(saved.path);
        // The quantisation table in the file shows which quality was really written, and not only
        // that the image decodes.
        const auto table = shots::firstQuantTable(bytes);
        ASSERT_TRUE(table.has_value());
        EXPECT_EQ(*table, shots::expectedQuantTable(c.quality));
        const QImage back(QString::fromStdString(saved.path), "jpeg");
        const double difference = shots::meanDifference(back, shot);
        // Even quality 40 stays under a mean difference of 3 on this smooth picture.
        EXPECT_LT(difference, 3.0);
        // The -1 case gets no ordering check because its quality of 90 is above the 40 before it;
        // it still updates previous.
        if (c.index >= 0) {
            EXPECT_GT(difference, previous) << "a lower quality loses more";
        }
        previous = difference;
    }
}

TEST_F(ShotFilesTest, ReadOnlyFolderSavesNothingAndLosesNothing) {
    writeFile(folder.path() + "/RuneScape0000.jpg", "kept");
    // The test is skipped, not failed, where the folder's permissions cannot be taken away.
    if (!shots::makeReadOnly(folder.path())) GTEST_SKIP() << "no way to make a folder read-only here";
    const SavedShot saved = saveshotfile(patterned(20, 20), folder.path().toStdString(), 1);
    // The folder is made writable again before any check, so the temporary folder can still be
    // emptied and removed whatever the checks find.
    shots::makeWritable(folder.path());
    EXPECT_FALSE(saved.saved);
    // A failed save still reports the path it tried: the next free number, 0001.
    EXPECT_EQ(saved.path, path("RuneScape0001.jpg"));
    // The error is the fixed "Cannot create file" prefix with the path in quotes, then a reason.
    EXPECT_TRUE(saved.error.starts_with("Cannot create file \"" + path("RuneScape0001.jpg") + "\". ")) << saved.error;
    EXPECT_GT(saved.error.size(), ("Cannot create file \"" + path("RuneScape0001.jpg") + "\". ").size())
        << "the reason is given";
    // Nothing new appears in the folder and the existing shot keeps its content.
    EXPECT_EQ(everyName(folder.path()), QStringList({"RuneScape0000.jpg"}));
    EXPECT_EQ(readAll(path("RuneScape0000.jpg")), "kept");
}

TEST_F(ShotFilesTest, MissingFolderIsReportedNotCreated) {
    const std::string missing = path("nowhere");
    // Nothing exists in a missing folder, so the attempted name is 0000, and the save fails
    // instead of creating the folder.
    const SavedShot saved = saveshotfile(patterned(8, 8), missing, 4);
    EXPECT_FALSE(saved.saved);
    EXPECT_TRUE(saved.error.starts_with("Cannot create file \"" + missing + "/RuneScape0000.bmp\"")) << saved.error;
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(missing)));
}

// The crop is always the game view's size; parts that fall outside the shot come out black.
TEST(ShotPictures, CropTakesTheGameViewAndBlackOutside) {
    const QImage shot = patterned(700, 500);
    struct Case {
        int left, top;
    };
    // (300,250) runs past the right and bottom of the 700 by 500 shot, and (-10,-5) starts before
    // its left and top.
    for (const Case c : {Case{100, 80}, Case{300, 250}, Case{-10, -5}}) {
        SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.top));
        const QImage view = cropgameview(shot, c.left, c.top);
        ASSERT_EQ(view.size(), QSize(kGameWidth, kGameHeight));
        // Every 7th row and 5th column is sampled, enough to cross each edge of the shot.
        for (int y = 0; y < kGameHeight; y += 7)
            for (int x = 0; x < kGameWidth; x += 5) {
                const QPoint at(c.left + x, c.top + y);
                const QRgb expected = shot.rect().contains(at) ? shot.pixel(at) : qRgb(0, 0, 0);
                // Only the colour bits are compared, so a difference in alpha between the formats
                // does not count.
                ASSERT_EQ(view.pixel(x, y) & 0xFFFFFF, expected & 0xFFFFFF) << x << "," << y;
            }
    }
}

// Three distinct channel values per pixel show that no two channels are swapped on the way from
// frame to image.
TEST(ShotPictures, CaptureBecomesTheSameColours) {
    platform::Frame frame;
    frame.reset(0, 0, 3, 1);
    frame.at(0, 0) = platform::rgb(255, 0, 0);
    frame.at(1, 0) = platform::rgb(0, 128, 0);
    frame.at(2, 0) = platform::rgb(1, 2, 3);
    const QImage image = frametoimage(frame);
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(1, 0), qRgb(0, 128, 0));
    EXPECT_EQ(image.pixel(2, 0), qRgb(1, 2, 3));
}

// ---------------------------------------------------------------------------
// The tool bar itself

class ToolbarTest : public ShotsTestBase {
protected:
    // The fixture paints the patterned picture onto the virtual desktop one pixel at a time and
    // keeps a copy in screenImage, so a saved shot can be compared with the area it came from.
    void SetUp() override {
        ShotsTestBase::SetUp();
        installDesktop();
        const QImage screen = patterned(desktop->width(), desktop->height());
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x) {
                const QRgb p = screen.pixel(x, y);
                desktop->setPixel(x, y, platform::rgb(qRed(p), qGreen(p), qBlue(p)));
            }
        screenImage = screen;
        makeForms();
        ASSERT_TRUE(shotFolder.isValid());
        toolbar->dir->setText(shotFolder.path());
        // A game view at 137,91 and not at 0,0 lets the crop and the full screen differ at the
        // corner.
        gamex = 137;
        gamey = 91;
    }
    // Lists the shot folder's entries, for checking exactly what was saved.
    QStringList shotsSaved() const { return everyName(shotFolder.path()); }
    QImage savedPicture(const char* name) const { return QImage(shotFolder.path() + "/" + name); }

    QImage screenImage;
    QTemporaryDir shotFolder;
};

// A new form starts at the Screenshots folder inside the program's folder, creates it, and selects
// index 1, JPEG at quality 90.
TEST_F(ToolbarTest, StartsWithTheDefaultFolderCreatedAndGoodJpeg) {
    Tscreenshotform fresh;
    const QString expected = programFolder.path() + "/Screenshots";
    EXPECT_EQ(fresh.dir->text(), expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());
    EXPECT_EQ(fresh.format->currentIndex(), 1);
    EXPECT_EQ(fresh.format->count(), 5);
    EXPECT_EQ(fresh.format->itemText(4), "Bitmap");
    EXPECT_EQ(fresh.replaytime->value(), 3);
    EXPECT_EQ(fresh.sinv->text(), "Ready!");
    // 169 by 210, wider only as far as a folder's path needs.
    EXPECT_EQ(fresh.height(), 210);
    EXPECT_GE(fresh.width(), 169);
    fresh.dir->setText("/tmp");
    // With a short folder path the form keeps its base size of 169 by 210.
    EXPECT_EQ(fresh.size(), QSize(169, 210));
}

TEST_F(ToolbarTest, ShotOfTheGameViewOrTheWholeScreenInOneCapture) {
    toolbar->format->setCurrentIndex(4);
    toolbar->replaytime->setValue(0);
    struct Case {
        bool crop;
        QSize size;
        QPoint from;
    };
    // The cropped shot is the 512 by 344 view from 137,91, and the uncropped one is the whole 1280
    // by 1024 screen from 0,0.
    const Case cases[] = {{true, QSize(512, 344), QPoint(137, 91)}, {false, QSize(1280, 1024), QPoint(0, 0)}};
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crop);
        rune->cropimages->setChecked(c.crop);
        // Counting captures shows that each shot is one grab of the screen; primaryReads stays at
        // zero, so no pixel is read one at a time.
        const int capturesBefore = desktop->captures();
        toolbar->ToolButton2Click();
        EXPECT_EQ(desktop->captures() - capturesBefore, 1);
        EXPECT_EQ(desktop->primaryReads(), 0) << "no pixel reads";
        // The first case saves 0000 and the second 0001.
        const QString name = QString("RuneScape000%1.bmp").arg(number++);
        const QImage saved = savedPicture(name.toLatin1().constData());
        EXPECT_EQ(saved.size(), c.size);
        EXPECT_TRUE(shots::samePixels(saved, screenImage.copy(QRect(c.from, c.size))));
        EXPECT_EQ(toolbar->sinv->text(), "Ready!");
    }
    // The replay time is 0, so no preview came up.
    EXPECT_FALSE(picview->isVisible());
}

// The screen as the user sees it: at every capture the program's shown
// windows stand over the desktop's picture where they are, as a display
// shows them. Each capture notes the windows it saw.
class ToolbarOnScreenTest : public ToolbarTest {
protected:
    // The hook runs before each screen read: it paints each visible top-level window, at its frame
    // position, over screenImage, writes the result into the desktop, and records the windows'
    // names in seen.
    void SetUp() override {
        ToolbarTest::SetUp();
        toolbar->format->setCurrentIndex(4);
        toolbar->replaytime->setValue(0);
        desktop->setBeforeRead([this] {
            QImage shown = screenImage;
            QStringList windows;
            QPainter painter(&shown);
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->isVisible()) {
                    painter.drawPixmap(window->frameGeometry().topLeft(), window->grab());
                    windows << window->objectName();
                }
            painter.end();
            seen.push_back(windows);
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x) {
                    const QRgb p = shown.pixel(x, y);
                    desktop->setPixel(x, y, platform::rgb(qRed(p), qGreen(p), qBlue(p)));
                }
        });
        // The names are what seen records, so the checks can tell the bar from the preview.
        toolbar->setObjectName("toolbar");
        picview->setObjectName("preview");
        // Shown, the bar is among the visible windows that the hook paints into the screen.
        toolbar->show();
    }
    void TearDown() override {
        // The hook holds this, so it is cleared before the base teardown while the fixture is
        // still whole.
        desktop->setBeforeRead({});
        ToolbarTest::TearDown();
    }
    std::vector<QStringList> seen;
};

// The bar must be absent from every capture unless it lies outside the area kept.
TEST_F(ToolbarOnScreenTest, ShotHoldsTheScreenNeverTheBar) {
    struct Case {
        const char* name;
        bool crop;
        QPoint bar;
        bool barInCapture;  // the bar stays up where the picture does not reach it
    };
    // At 77,11 the bar overlaps the view's top-left corner at 137,91; at 900,700 it lies right of
    // and below the view, which ends at 649,435, but inside the full screen.
    const Case cases[] = {
        {"game view under the bar", true, QPoint(137 + 100, 91 + 50), false},
        {"bar astride the game view's corner", true, QPoint(137 - 60, 91 - 80), false},
        {"whole screen", false, QPoint(900, 700), false},
        {"bar beside the game view", true, QPoint(900, 700), true},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rune->cropimages->setChecked(c.crop);
        toolbar->move(c.bar);
        seen.clear();
        const std::int64_t started = desktop->nowMs();
        toolbar->ToolButton2Click();
        // The step aside is timed on the desktop's clock, so the shot takes at most 1200 ms of
        // simulated time.
        EXPECT_LE(desktop->nowMs() - started, 1200) << "the wait for the bar to leave is bounded";
        // Exactly one capture is taken per shot.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].contains("toolbar"), c.barInCapture);
        const QString name = QString("RuneScape000%1.bmp").arg(number++);
        const QImage saved = savedPicture(name.toLatin1().constData());
        const QRect area = c.crop ? QRect(137, 91, 512, 344) : QRect(0, 0, 1280, 1024);
        ASSERT_EQ(saved.size(), area.size());
        // The saved picture equals the bare screen area, so the bar is never in it, even where it
        // stayed up in the capture.
        EXPECT_TRUE(shots::samePixels(saved, screenImage.copy(area)));
        // Back where it was, done.
        EXPECT_TRUE(toolbar->isVisible());
        // After the shot the bar is shown again at the place it was moved to.
        EXPECT_EQ(toolbar->pos(), c.bar);
        EXPECT_EQ(toolbar->sinv->text(), "Ready!");
    }
}

// A folder typed and not yet left is where the shot goes, whatever takes the
// focus from its field on the way: the bar stepping aside, or the captioning
// preview. One that does not exist fails the shot with its name; nothing
// goes to the default folder.
TEST_F(ToolbarOnScreenTest, FolderTypedAndNotLeftIsTheShotsEvenWhenItIsMissing) {
    struct Case {
        const char* name;
        bool crop;
        QPoint bar;
        bool captioned;
        bool barInCapture;
    };
    const Case cases[] = {
        {"bar over the game view", true, QPoint(137 + 100, 91 + 50), false, false},
        {"whole screen", false, QPoint(900, 700), false, false},
        {"bar beside the game view", true, QPoint(900, 700), false, true},
        {"captioned, bar over the game view", true, QPoint(137 + 100, 91 + 50), true, false},
        {"captioned, bar beside the game view", true, QPoint(900, 700), true, true},
    };
    const QString fallback = programFolder.path() + "/Screenshots";
    // A subfolder that was never made stands for a mistyped folder.
    const QString missing = shotFolder.path() + "/typo";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Dialogs already logged are counted, so each case checks only its own message.
        const std::size_t messages = desktop->dialogLog().size();
        rune->cropimages->setChecked(c.crop);
        toolbar->usecaptionscheck->setChecked(c.captioned);
        toolbar->move(c.bar);
        // The bar active, the folder's field in the focus. (Qt's offscreen
        // windows do not take the activation back once they have been hidden.)
        QApplication::setActiveWindow(toolbar.get());
        // With the field focused, hiding the bar or showing the preview would take the focus away
        // and fire the folder check.
        toolbar->dir->setFocus();
        ASSERT_TRUE(toolbar->dir->hasFocus());
        // The text changes but the field is not left, so the check that would swap in the default
        // folder has not run.
        toolbar->dir->setText(missing);
        // The captioning preview is closed as soon as it shows.
        QTimer closer;
        // The timer polls every millisecond and stops itself on the first tick that finds the
        // preview up, so each captioned preview is closed once.
        QObject::connect(&closer, &QTimer::timeout, [&closer] {
            if (!picview->isVisible()) return;
            closer.stop();
            picview->close();
        });
        // Uncaptioned cases bring up no preview, so the timer is not started.
        if (c.captioned) closer.start(1);
        seen.clear();
        toolbar->ToolButton2Click();

        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].contains("toolbar"), c.barInCapture);
        // The failed save gives exactly one message.
        EXPECT_EQ(desktop->dialogLog().size(), messages + 1);
        // The guard keeps back() off an empty log, so a missing message fails on the size check
        // and not here.
        const std::string told = desktop->dialogLog().size() > messages ? desktop->dialogLog().back().text : "";
        const std::string name = (missing + "/RuneScape0000.bmp").toStdString();
        // The message names the typed folder and not the default one.
        EXPECT_TRUE(told.starts_with("Cannot create file \"" + name + "\".")) << told;
        EXPECT_EQ(everyName(fallback).join(", ").toStdString(), "") << "nothing in the default folder";
        EXPECT_EQ(shotsSaved(), QStringList());
        // After the failed save the status line stays at its busy text and the bar stays shown.
        EXPECT_EQ(toolbar->sinv->text(), "Busy..");
        EXPECT_TRUE(toolbar->isVisible());
    }
}

// A 5-second replay from the first shot comes up over the game view, centred on the screen.
TEST_F(ToolbarOnScreenTest, ReplayStillUpIsNotInTheNextShot) {
    rune->cropimages->setChecked(true);
    toolbar->move(1000, 20);
    toolbar->replaytime->setValue(5);
    toolbar->ToolButton2Click();
    ASSERT_TRUE(picview->isVisible());
    ASSERT_TRUE(picview->frameGeometry().intersects(QRect(137, 91, 512, 344)));

    // At 2000 ms the replay is still up when the next shot starts.
    desktop->runUntil(desktop->nowMs() + 2000);
    seen.clear();
    toolbar->ToolButton2Click();
    ASSERT_EQ(seen.size(), 1u);
    // The replay steps aside for the capture, while the bar, far right at 1000,20, stays in it.
    EXPECT_FALSE(seen[0].contains("preview"));
    EXPECT_TRUE(seen[0].contains("toolbar")) << "the bar lies outside the game view";
    EXPECT_TRUE(shots::samePixels(savedPicture("RuneScape0001.bmp"), screenImage.copy(137, 91, 512, 344)));
    // The replay shows the new shot for its whole time.
    EXPECT_TRUE(picview->isVisible());
    // Its time restarts with the new shot: still up at +4999 ms, closed at +5000.
    const std::int64_t shown = desktop->nowMs();
    desktop->runUntil(shown + 4999);
    EXPECT_TRUE(picview->isVisible());
    desktop->runUntil(shown + 5000);
    EXPECT_FALSE(picview->isVisible());
}

// A replay still up steps aside for the next shot too. Taken without a
// replay of its own, the shot leaves the old replay as its time says: back
// for the rest of its time, or closed when that ran out during the shot's
// wait.
TEST_F(ToolbarOnScreenTest, ReplayWhoseTimeEndsDuringTheShotStaysClosed) {
    struct Case {
        const char* name;
        // 4950 ms leaves only 50 ms of the replay's time, which runs out inside the second shot's
        // wait; 4000 ms leaves 1000 ms.
        int shotAfter_ms;  // after the replay came up, for 5000 ms
        bool backAfterShot;
    };
    const Case cases[] = {
        {"time ends inside the wait", 4950, false},
        {"time left after the shot", 4000, true},
    };
    rune->cropimages->setChecked(true);
    toolbar->move(1000, 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        toolbar->replaytime->setValue(5);
        toolbar->ToolButton2Click();
        ASSERT_TRUE(picview->isVisible());
        ASSERT_TRUE(picview->frameGeometry().intersects(QRect(137, 91, 512, 344)));
        const std::int64_t shown = desktop->nowMs();

        desktop->runUntil(shown + c.shotAfter_ms);
        // The second shot has no replay of its own, so afterwards only the old replay can be up.
        toolbar->replaytime->setValue(0);
        seen.clear();
        toolbar->ToolButton2Click();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_FALSE(seen[0].contains("preview"));
        EXPECT_EQ(picview->isVisible(), c.backAfterShot);
        // At shown+4999 the old replay is in the state it had just after the shot.
        desktop->runUntil(shown + 4999);
        EXPECT_EQ(picview->isVisible(), c.backAfterShot);
        // Well past both times, nothing may still be up.
        desktop->runUntil(shown + 5000 + 10000);
        EXPECT_FALSE(picview->isVisible()) << "no replay stays up past its time";
        EXPECT_EQ(toolbar->sinv->text(), "Ready!");
    }
}

// The program ending while the bar is stepping aside for a shot ends the
// shot there: nothing is captured, saved or shown.
TEST_F(ToolbarOnScreenTest, EndDuringTheSteppingAsideSavesNothing) {
    rune->cropimages->setChecked(true);
    // With the bar over the game view, the shot has to wait for the bar to step aside.
    toolbar->move(137 + 100, 91 + 50);
    toolbar->replaytime->setValue(5);
    const int captures = desktop->captures();
    // The program ends 50 ms ahead, while that wait is still running.
    desktop->endAt(desktop->nowMs() + 50);
    toolbar->ToolButton2Click();
    // No capture is taken, nothing is saved in either folder, no preview comes up and no message
    // is shown.
    EXPECT_EQ(desktop->captures(), captures);
    EXPECT_EQ(shotsSaved().join(", ").toStdString(), "");
    EXPECT_EQ(everyName(programFolder.path() + "/Screenshots").join(", ").toStdString(), "");
    EXPECT_FALSE(picview->isVisible());
    EXPECT_TRUE(desktop->dialogLog().empty());
}

TEST_F(ToolbarTest, ReplayShowsTheSavedShotAndClosesOnTime) {
    toolbar->replaytime->setValue(5);
    // The replay time is 5 and the format is the default JPEG, so this shot is saved and then
    // shown.
    toolbar->ToolButton2Click();
    // Saved before the preview comes up.
    EXPECT_EQ(shotsSaved(), QStringList({"RuneScape0000.jpg"}));
    ASSERT_TRUE(picview->isVisible());
    // The caption box and its check box are hidden in a plain replay.
    EXPECT_TRUE(picview->thecaption->isHidden());
    EXPECT_TRUE(picview->shouldadd->isHidden());
    EXPECT_TRUE(shots::samePixels(picview->picture, toolbar->Image1));
    // The 512 by 344 preview is centred on the 1280 by 1024 screen: 640-256 = 384 and 512-172 =
    // 340.
    EXPECT_EQ(picview->pos(), QPoint(1280 / 2 - 256, 1024 / 2 - 172));

    // A second shot while it is up starts its time afresh.
    desktop->runUntil(desktop->nowMs() + 3000);
    ASSERT_TRUE(picview->isVisible());
    // This second click comes 3000 ms into the first replay's 5 seconds.
    toolbar->ToolButton2Click();
    EXPECT_EQ(shotsSaved().size(), 2);
    // The replay's 5000 ms are counted from this second shot, not from the first.
    const std::int64_t shown = desktop->nowMs();
    desktop->runUntil(shown + 4999);
    EXPECT_TRUE(picview->isVisible());
    desktop->runUntil(shown + 5000);
    EXPECT_FALSE(picview->isVisible());
}

TEST_F(ToolbarTest, NoReplayTimeNoPreview) {
    toolbar->replaytime->setValue(0);
    toolbar->ToolButton2Click();
    EXPECT_EQ(shotsSaved(), QStringList({"RuneScape0000.jpg"}));
    EXPECT_FALSE(picview->isVisible());
}

TEST_F(ToolbarTest, ClearedReplayTimeCountsAsNoReplay) {
    toolbar->replaytime->setValue(5);
    // The line edit inside the spin box holds the typed text.
    auto* field = toolbar->replaytime->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    // With the text cleared, replayseconds gives 0, so no preview comes up.
    field->setText("");
    EXPECT_EQ(toolbar->replayseconds(), 0);
    toolbar->ToolButton2Click();
    EXPECT_EQ(shotsSaved(), QStringList({"RuneScape0000.jpg"}));
    EXPECT_FALSE(picview->isVisible());
    // The text is read directly, so "7" counts as 7 at once.
    field->setText("7");
    EXPECT_EQ(toolbar->replayseconds(), 7);
}

TEST_F(ToolbarTest, FullScreenPreviewSitsAtTheTopLeft) {
    rune->cropimages->setChecked(false);
    toolbar->ToolButton2Click();
    // A full-screen preview is as big as the screen, so it starts at 0,0.
    EXPECT_EQ(picview->pos(), QPoint(0, 0));
}

TEST_F(ToolbarTest, CaptionedShotIsSavedWithItsCaptionOnceThePreviewCloses) {
    toolbar->format->setCurrentIndex(4);
    toolbar->usecaptionscheck->setChecked(true);
    // Checking the tool bar's box also checks the preview's own box.
    EXPECT_TRUE(picview->shouldadd->isChecked()) << "the preview's box follows the tool bar's";
    QStringList savedWhileOpen{"not looked"};
    bool controlsShown = false;
    bool captionOnPreview = false;
    bool bareWhenCleared = false;
    // The zero-delay timer fires while ToolButton2Click waits for the captioning preview, so the
    // lambda sees and drives the open preview and then closes it.
    QTimer::singleShot(0, [&] {
        savedWhileOpen = shotsSaved();
        controlsShown = !picview->thecaption->isHidden() && !picview->shouldadd->isHidden();
        picview->thecaption->setText("Level 40!");
        // Typing a caption changes the preview's picture away from the bare shot.
        captionOnPreview = !shots::samePixels(picview->picture, toolbar->Image1);
        // The preview's own box switches the preview only.
        picview->shouldadd->setChecked(false);
        // Unchecked, the preview's box removes the caption from the preview only; the file below
        // still gets it.
        bareWhenCleared = shots::samePixels(picview->picture, toolbar->Image1);
        picview->close();
    });
    const QImage bare = screenImage.copy(137, 91, 512, 344);
    toolbar->ToolButton2Click();

    // The file is written only after the preview closes.
    EXPECT_EQ(savedWhileOpen, QStringList()) << "nothing is written while the preview is open";
    EXPECT_TRUE(controlsShown);
    EXPECT_TRUE(captionOnPreview);
    EXPECT_TRUE(bareWhenCleared);
    ASSERT_EQ(shotsSaved(), QStringList({"RuneScape0000.bmp"}));
    const QImage saved = savedPicture("RuneScape0000.bmp");
    ASSERT_EQ(saved.size(), QSize(512, 344));

    // Everything outside the caption's box is the bare shot; inside stand white and red.
    const CaptionPlacement place = placecaption("Level 40!", saved.size());
    EXPECT_EQ(place.pointSize, 14);
    const QRect box(place.x, place.y, place.textWidth, place.textHeight);
    int white = 0;
    int red = 0;
    // Every pixel outside the box must match the bare shot; inside, white and strong red ones are
    // counted.
    for (int y = 0; y < saved.height(); ++y)
        for (int x = 0; x < saved.width(); ++x) {
            const QRgb p = saved.pixel(x, y);
            if (!box.contains(x, y)) {
                ASSERT_EQ(p & 0xFFFFFF, bare.pixel(x, y) & 0xFFFFFF) << x << "," << y;
            } else if (p == qRgb(255, 255, 255)) {
                ++white;
            } else if (qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80) {
                ++red;
            }
        }
    // Over a third of the box is pure white, the caption's background.
    EXPECT_GT(white, box.width() * box.height() / 3);
    EXPECT_GT(red, 20);
    // The box's bottom edge ends 4 pixels above the picture's bottom, at row 340.
    EXPECT_EQ(box.bottom() + 1, 344 - 4) << "4 pixels above the bottom";
    EXPECT_EQ(toolbar->sinv->text(), "Ready!");
    // Closing the preview also stops its timer, so nothing fires later.
    EXPECT_FALSE(picview->Timer1.enabled());
}

TEST_F(ToolbarTest, ReadOnlyFolderGivesAClearMessageAndNoPreview) {
    writeFile(shotFolder.path() + "/RuneScape0000.jpg", "kept");
    if (!shots::makeReadOnly(shotFolder.path())) GTEST_SKIP() << "no way to make a folder read-only here";
    toolbar->replaytime->setValue(5);
    toolbar->ToolButton2Click();
    shots::makeWritable(shotFolder.path());

    // The failure gives exactly one message dialog, naming the file it tried, 0001.jpg.
    ASSERT_EQ(desktop->dialogLog().size(), 1u);
    EXPECT_EQ(desktop->dialogLog()[0].what, "message");
    const std::string name = (shotFolder.path() + "/RuneScape0001.jpg").toStdString();
    EXPECT_TRUE(desktop->dialogLog()[0].text.starts_with("Cannot create file \"" + name + "\".")) << desktop->dialogLog()[0].text;
    // A failed save shows no replay, although the replay time is 5.
    EXPECT_FALSE(picview->isVisible());
    EXPECT_EQ(toolbar->sinv->text(), "Busy..");
    EXPECT_EQ(shotsSaved(), QStringList({"RuneScape0000.jpg"}));
    EXPECT_EQ(readAll((shotFolder.path() + "/RuneScape0000.jpg").toStdString()), "kept");
    // The shot itself is still held.
    EXPECT_EQ(toolbar->Image1.size(), QSize(512, 344));
}

// Leaving the folder field keeps a folder that exists and replaces a missing or empty one with the
// default Screenshots folder.
TEST_F(ToolbarTest, FolderEditFallsBackToTheDefaultFolder) {
    const QString fallback = programFolder.path() + "/Screenshots";
    struct Case {
        QString typed;
        QString kept;
    };
    const Case cases[] = {
        {shotFolder.path(), shotFolder.path()},
        {shotFolder.path() + "/missing", fallback},
        {"", fallback},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        toolbar->dir->setText(c.typed);
        toolbar->dirExit();
        EXPECT_EQ(toolbar->dir->text(), c.kept);
    }
    // Leaving the edit is what runs the check.
    toolbar->dir->setText(shotFolder.path() + "/missing");
    // A focus-out event sent to the field runs the same check as dirExit.
    QFocusEvent leave(QEvent::FocusOut);
    QCoreApplication::sendEvent(toolbar->dir, &leave);
    EXPECT_EQ(toolbar->dir->text(), fallback);
}

TEST_F(ToolbarTest, FolderDialogStartsAtTheFolderAndTakesTheChoice) {
    toolbar->dir->setText(shotFolder.path());
    // The queued answer is used by the next dialog, here an OK with a chosen folder.
    desktop->queueAnswer({platform::DialogButton::Ok, true, "/chosen/place"});
    toolbar->Button1Click();
    ASSERT_EQ(desktop->dialogLog().size(), 1u);
    EXPECT_EQ(desktop->dialogLog()[0].what, "folder");
    EXPECT_EQ(toolbar->dir->text(), "/chosen/place");
    // A cancelled dialog leaves the field as it was.
    desktop->queueAnswer({platform::DialogButton::Cancel, false, ""});
    toolbar->Button1Click();
    EXPECT_EQ(toolbar->dir->text(), "/chosen/place") << "cancel keeps the folder";
}

TEST_F(ToolbarTest, DraggingTheFrameOrTheStatusLineMovesTheBar) {
    toolbar->show();
    // Both the bar's frame and its status line work as drag handles.
    for (QWidget* handle : {static_cast<QWidget*>(toolbar.get()), static_cast<QWidget*>(toolbar->sinv)}) {
        SCOPED_TRACE(handle->objectName().toStdString());
        const QPoint start = toolbar->pos();
        // The grip is the global point of the handle's local (3,3): mapped into the bar, then
        // offset by the bar's position.
        const QPointF grip(handle->mapTo(toolbar.get(), QPoint(3, 3)) + start);
        // The press goes to the handle, while the move and the release go to the bar, which moves
        // by the mouse's change of 30,40.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), grip, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &press);
        QMouseEvent move(QEvent::MouseMove, QPointF(33, 43), grip + QPointF(30, 40), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(toolbar.get(), &move);
        EXPECT_EQ(toolbar->pos(), start + QPoint(30, 40));
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(33, 43), grip + QPointF(30, 40), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(toolbar.get(), &release);
    }
    toolbar->close();
}

TEST_F(ToolbarTest, MainWindowHandsOverAndTakesBack) {
    // linkforms joins the main window and the tool bar so they can hand over to each other.
    wiring::linkforms();
    rune->show();
    rune->cropimages->setChecked(false);
    // Entering screenshot mode hides the main window and shows the bar; ToolButton1 hands back.
    rune->screenshotmodeClick();
    EXPECT_FALSE(rune->isVisible());
    EXPECT_TRUE(toolbar->isVisible());
    toolbar->ToolButton1Click();
    EXPECT_FALSE(toolbar->isVisible());
    EXPECT_TRUE(rune->isVisible());

    // Positioning from the tool bar leaves the main window hidden.
    rune->screenshotmodeClick();
    // Positioning from the bar does not bring the main window back.
    toolbar->ToolButton3Click();
    EXPECT_FALSE(rune->isVisible());
    toolbar->close();
}

TEST_F(ToolbarTest, TakeScreenshotsPositionsFirstWhenCropping) {
    wiring::linkforms();
    rune->show();
    rune->cropimages->setChecked(true);
    // With cropping on, screenshot mode positions first, so the locator runs before the bar comes
    // up.
    rune->screenshotmodeClick();
    // The locator finds no game here and says so before the tool bar comes up.
    ASSERT_FALSE(desktop->dialogLog().empty());
    // The locator's not-found message is the first dialog logged, and the bar comes up all the
    // same.
    EXPECT_NE(desktop->dialogLog()[0].text.find("couldn't find RuneScrape"), std::string::npos);
    EXPECT_TRUE(toolbar->isVisible());
    EXPECT_FALSE(rune->isVisible());
    toolbar->close();
}

}  // namespace
