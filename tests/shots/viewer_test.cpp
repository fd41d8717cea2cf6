// The screenshot viewer: the row of pictures, refresh, the folder, and files
// that cannot be shown.
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <sys/stat.h>

#include "platform/virtual/virtual_desktop.h"
#include "services/screenviewerunit.h"
#include "services/wiring.h"
#include "shots_fixture.h"
#include "support/bigfiles.h"
#include "support/bitmaps.h"

namespace {

// Each test gets a fresh temporary folder and a new viewer; the viewer is held by a QPointer so
// that tests can check it has deleted itself.
class ViewerTest : public ShotsTestBase {
protected:
    void SetUp() override {
        ShotsTestBase::SetUp();
        installDesktop();
        ASSERT_TRUE(folder.isValid());
        viewer = new Tscreenviewer();
    }
    void TearDown() override {
        // If the viewer already deleted itself on close, the QPointer is null by now and deleting
        // null does nothing, so no test frees it twice.
        delete viewer.data();
        ShotsTestBase::TearDown();
    }
    // A picture of the size in the format the name's extension says.
    void save(const QString& name, int width, int height, QColor colour = QColor(90, 20, 160)) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        const QString lower = name.toLower();
        // Only a name ending in .bmp, in any case, is written as a bitmap; every other name, .JPG
        // included, becomes a JPEG at quality 95. A failing ASSERT here leaves only this helper,
        // and gtest then marks the test failed.
        ASSERT_TRUE(image.save(folder.path() + "/" + name, lower.endsWith(".bmp") ? "bmp" : "jpeg", 95));
    }
    // Writes the bytes as given, with no check that they form a picture, so tests can place broken
    // or fake files; the file is closed when it goes out of scope.
    void writeFile(const QString& name, const QByteArray& bytes) {
        QFile file(folder.path() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The left edge of each thumbnail, in the order the viewer built them.
    std::vector<int> lefts() const {
        std::vector<int> xs;
        for (const QLabel* label : viewer->thumbnails) xs.push_back(label->x());
        return xs;
    }
    // Texts of all dialogs the virtual desktop has recorded during the test, oldest first; the
    // list only grows, so tests compare against a count taken before the step.
    std::vector<std::string> messages() const {
        std::vector<std::string> texts;
        for (const auto& record : desktop->dialogLog()) texts.push_back(record.text);
        return texts;
    }

    // Removed together with its contents when the fixture is destroyed.
    QTemporaryDir folder;
    QPointer<Tscreenviewer> viewer;
};

// Each picture is 512 wide with an 8 pixel gap, so the lefts are 0, 512+8=520 and 520+512+8=1040,
// and each thumbnail keeps its picture's own height.
TEST_F(ViewerTest, PicturesFollowEachOtherEightPixelsApartAtFullSize) {
    save("RuneScape0000.jpg", 512, 344);
    save("RuneScape0001.jpg", 512, 344);
    save("RuneScape0002.bmp", 512, 300);
    viewer->files.setDirectory(folder.path());
    viewer->loadpictures();
    EXPECT_EQ(lefts(), (std::vector<int>{0, 520, 1040}));
    for (const QLabel* label : viewer->thumbnails) {
        EXPECT_EQ(label->y(), 0);
        EXPECT_EQ(label->width(), 512);
    }
    EXPECT_EQ(viewer->thumbnails[2]->height(), 300);
    EXPECT_TRUE(messages().empty());
}

TEST_F(ViewerTest, RefreshRebuildsTheRowFromTheSameList) {
    save("RuneScape0000.jpg", 40, 30);
    save("RuneScape0001.bmp", 50, 30);
    viewer->files.setDirectory(folder.path());
    // The second refresh must replace the first row rather than add to it, so only two labels may
    // exist as children.
    viewer->Button1Click();
    viewer->Button1Click();
    EXPECT_EQ(viewer->thumbnails.size(), 2u);
    EXPECT_EQ(viewer->findChildren<QLabel*>().size(), 2) << "no control left over from the first load";

    // A shot saved meanwhile is not in the list; one deleted fails to load.
    save("RuneScape0002.jpg", 40, 30);
    // The third refresh still uses the two names listed earlier: 0000 loads, the deleted 0001
    // fails and ends the row with a message naming it, and 0002 is never read.
    QFile::remove(folder.path() + "/RuneScape0001.bmp");
    viewer->Button1Click();
    EXPECT_EQ(viewer->thumbnails.size(), 1u);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].find("RuneScape0001.bmp"), std::string::npos);
}

// Only files with a picture extension are listed, in any case; the text file, the hidden file and
// the folder named like a picture are left out. Sorted as A, b, c, the widths 20, 30, 10 give
// lefts 0, 20+8=28 and 28+30+8=66.
TEST_F(ViewerTest, NamesMatchAndSortWithoutRegardToCase) {
    save("b.JPG", 30, 10);
    save("A.bmp", 20, 10);
    save("c.Bmp", 10, 10);
    writeFile("notes.txt", "not a picture");
    writeFile(".hidden.jpg", "hidden");
    ASSERT_TRUE(QDir(folder.path()).mkdir("folder.jpg"));
    // The folder is given with and without a trailing slash, and both must give the same list.
    for (const QString& given : {folder.path(), folder.path() + "/"}) {
        SCOPED_TRACE(given.toStdString());
        viewer->files.setDirectory(given);
        EXPECT_EQ(viewer->files.Items, QStringList({"A.bmp", "b.JPG", "c.Bmp"}));
        viewer->loadpictures();
        EXPECT_EQ(lefts(), (std::vector<int>{0, 28, 66}));
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(ViewerTest, UnreadableFileEndsTheRowWithAMessage) {
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* message;
    };
    // Each case places one bad 0001 file between two good pictures; only 0000 may be shown, and
    // exactly one new message must name the file and its reason.
    const Case cases[] = {
        {"a corrupt JPEG", [this] { writeFile("RuneScape0001.jpg", QByteArray("\xFF\xD8\xFF\xE0garbage", 11)); },
         "JPEG image is not valid"},
        {"a bitmap that is text", [this] { writeFile("RuneScape0001.bmp", "BMnot really"); },
         "Bitmap image is not valid"},
        {"an empty file", [this] { writeFile("RuneScape0001.jpg", ""); }, "JPEG image is not valid"},
        {"a bitmap larger than any screen",
         [this] { writeFile("RuneScape0001.bmp", testsupport::runLengthBitmap(11000, 11000)); },
         "11000 by 11000 pixels, more than the largest screen"},
        {"a bitmap cut short", [this] { writeFile("RuneScape0001.bmp", testsupport::runLengthBitmap(30, 20).chopped(2)); },
         "Bitmap image is not valid"},
        {"a JPEG named as a bitmap", [this] { save("RuneScape0001.jpg", 10, 10); QFile::rename(folder.path() + "/RuneScape0001.jpg", folder.path() + "/RuneScape0001.bmp"); },
         "Bitmap image is not valid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the folder of the previous case's files so that each case starts with the same
        // three names.
        for (const QString& name : QDir(folder.path()).entryList(QDir::Files | QDir::System)) QFile::remove(folder.path() + "/" + name);
        save("RuneScape0000.jpg", 30, 20);
        c.make();
        save("RuneScape0002.jpg", 30, 20);
        const std::size_t before = messages().size();
        viewer->files.setDirectory(folder.path());
        viewer->loadpictures();
        EXPECT_EQ(lefts(), (std::vector<int>{0})) << "the pictures before stay, the rest is not built";
        ASSERT_EQ(messages().size(), before + 1);
        EXPECT_NE(messages().back().find(c.message), std::string::npos) << messages().back();
        EXPECT_NE(messages().back().find("RuneScape0001"), std::string::npos) << messages().back();
    }
}

TEST_F(ViewerTest, OnlyRegularFilesAreOpened) {
    // A pipe is never listed; one that replaced a listed file is not opened
    // (reading it would wait for a writer forever).
    save("RuneScape0000.jpg", 30, 20);
    save("RuneScape0001.jpg", 30, 20);
    // 0002 is a pipe before listing, so it must not appear in the list.
    const std::string pipe = (folder.path() + "/RuneScape0002.jpg").toStdString();
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    viewer->files.setDirectory(folder.path());
    EXPECT_EQ(viewer->files.Items, QStringList({"RuneScape0000.jpg", "RuneScape0001.jpg"}));
    // 0001 becomes a pipe only after it was listed, so loadpictures has to check the kind of file
    // when it opens it, not rely on the list.
    ASSERT_TRUE(QFile::remove(folder.path() + "/RuneScape0001.jpg"));
    ASSERT_EQ(mkfifo((folder.path() + "/RuneScape0001.jpg").toLocal8Bit().constData(), 0600), 0);
    viewer->loadpictures();
    EXPECT_EQ(lefts(), (std::vector<int>{0}));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].find("Cannot open file"), std::string::npos) << messages()[0];
}

// A file far too large for a picture, or one whose header announces a picture
// too large, is refused by its size or its first bytes, never read whole.
TEST_F(ViewerTest, AHugeFileIsRefusedWithoutBeingRead) {
    // A sparse 1 GiB file with no content must be refused by its size, and a sparse 100 MiB file
    // whose first bytes are a bitmap header claiming 11000 by 11000 pixels must be refused by that
    // header.
    const struct {
        const char* name;
        long long size;
        QByteArray head;
        std::string message;
    } cases[] = {
        {"RuneScape0001.jpg", testsupport::kOneGiB, {},
         "It is 1073741824 bytes long, more than any picture this program reads"},
        {"RuneScape0001.bmp", 100LL << 20, testsupport::runLengthBitmap(11000, 11000),
         "11000 by 11000 pixels, more than the largest screen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& name : QDir(folder.path()).entryList(QDir::Files)) QFile::remove(folder.path() + "/" + name);
        save("RuneScape0000.jpg", 30, 20);
        ASSERT_TRUE(testsupport::makeSparseFile((folder.path() + "/" + c.name).toStdString(), c.size, c.head));
        viewer->files.setDirectory(folder.path());
        const std::size_t before = messages().size();
        const long long read = testsupport::bytesReadSoFar();
        viewer->loadpictures();
        // 4LL << 20 is 4194304 bytes, far below either file's size, so neither file can have been
        // read whole.
        EXPECT_LT(testsupport::bytesReadSoFar() - read, 4LL << 20);
        EXPECT_EQ(lefts(), (std::vector<int>{0}));
        ASSERT_EQ(messages().size(), before + 1);
        EXPECT_NE(messages().back().find(c.message), std::string::npos) << messages().back();
    }
}

TEST_F(ViewerTest, EmptyFolderGivesAnEmptyRow) {
    viewer->files.setDirectory(folder.path());
    viewer->loadpictures();
    EXPECT_TRUE(viewer->thumbnails.empty());
    EXPECT_TRUE(messages().empty());
}

// Opening the folder makes exactly one shell request, whose target is the folder path.
TEST_F(ViewerTest, OpenFolderHandsTheFolderToTheShell) {
    viewer->files.setDirectory(folder.path());
    viewer->Button2Click();
    ASSERT_EQ(desktop->shellLog().size(), 1u);
    EXPECT_EQ(desktop->shellLog()[0].target, folder.path().toStdString());
}

TEST_F(ViewerTest, AFolderNothingOpensIsNamedInAMessage) {
    using Answer = platform::VirtualDesktop::ShellAnswer;
    viewer->files.setDirectory(folder.path());
    // The shell fails either at once or afterwards; processEvents lets a late failure arrive
    // before the messages are counted, and both ways must give the same text and caption.
    for (const Answer answer : {Answer::Refuses, Answer::FailsLater}) {
        SCOPED_TRACE(answer == Answer::Refuses ? "refused at once" : "failing later");
        desktop->setShellAnswer(answer);
        const std::size_t before = messages().size();
        viewer->Button2Click();
        QCoreApplication::processEvents();
        ASSERT_EQ(messages().size(), before + 1);
        EXPECT_EQ(messages().back(),
                  "Could not open the folder. Please open it by hand:\n\n" + folder.path().toStdString());
        EXPECT_EQ(desktop->dialogLog().back().caption, "Shotreel Viewer");
    }
}

// Right after show() nothing is loaded yet; up to 20 rounds of event handling give the viewer time
// to load after painting. After close() it must be deleted through the deferred-delete queue,
// which nulls the QPointer.
TEST_F(ViewerTest, LoadsAfterTheFirstPaintAndFreesItselfWhenClosed) {
    save("RuneScape0000.jpg", 30, 20);
    viewer->files.setDirectory(folder.path());
    viewer->show();
    EXPECT_TRUE(viewer->thumbnails.empty()) << "nothing is read before the window has painted";
    for (int i = 0; i < 20 && viewer->thumbnails.empty(); ++i) QCoreApplication::processEvents();
    EXPECT_EQ(viewer->thumbnails.size(), 1u);
    viewer->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(viewer.isNull());
}

// The toolbar's folder text decides where each opened viewer looks; each click makes a new viewer,
// and once both are closed and deleted the global screenviewer pointer must be null.
TEST_F(ViewerTest, ViewScreenshotsOpensANewViewerOnTheToolbarsFolder) {
    makeForms();
    wiring::linkforms();
    save("RuneScape0000.jpg", 30, 20);
    toolbar->dir->setText(folder.path());
    rune->Button12Click();
    QPointer<Tscreenviewer> first = screenviewer;
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first->files.Directory, folder.path());
    EXPECT_EQ(first->files.Items, QStringList({"RuneScape0000.jpg"}));
    EXPECT_TRUE(first->isVisible());
    rune->Button12Click();
    EXPECT_NE(screenviewer, first.data()) << "each opening makes a new viewer";
    first->close();
    screenviewer->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(screenviewer, nullptr);
}

}  // namespace
