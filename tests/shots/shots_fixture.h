// The screenshot tool bar, its preview and the viewer beside a main window,
// with the program's folder in a temporary folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "engine/runeunit.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "services/picviewunit.h"
#include "services/screenshotunit.h"
#include "services/wiring.h"

namespace platform {
class VirtualDesktop;
}

namespace shots {

// The 64 entries of the first quantisation table of a JPEG file, in the
// file's (zig-zag) order; nullopt when the file has none.
std::optional<std::array<int, 64>> firstQuantTable(const QByteArray& jpeg);

// The luminance table that libjpeg writes at a quality, in zig-zag order.
std::array<int, 64> expectedQuantTable(int quality);

// The mean absolute difference per channel of two pictures of one size.
double meanDifference(const QImage& a, const QImage& b);

// True when both pictures have the same size and the same colour in every pixel.
bool samePixels(const QImage& a, const QImage& b);

// Makes the folder unwritable, also for a process that may write anywhere
// (the immutable flag where plain permissions do not stop it). False when
// neither works here.
bool makeReadOnly(const QString& folder);
void makeWritable(const QString& folder);

// The file's names in the folder, hidden ones too, sorted.
QStringList everyName(const QString& folder);

}  // namespace shots

class ShotsTestBase : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(programFolder.isValid());
        platform::setProgramDir(programFolder.path().toStdString());
        resetEngineState();
        links = EngineLinks{};
    }
    // A virtual desktop as the platform; the fixture keeps a pointer to it.
    platform::VirtualDesktop& installDesktop();
    void makeForms() {
        wiring::linkforms();
        rune = std::make_unique<TRune>();
        Rune = rune.get();
        preview = std::make_unique<Tpicview>();
        picview = preview.get();
        toolbar = std::make_unique<Tscreenshotform>();
        screenshotform = toolbar.get();
    }
    void dropForms() {
        screenshotform = nullptr;
        toolbar.reset();
        picview = nullptr;
        preview.reset();
        Rune = nullptr;
        rune.reset();
    }
    void TearDown() override {
        dropForms();
        links = EngineLinks{};
        platform::install(nullptr);
        platform::setProgramDir("");
    }

    QTemporaryDir programFolder;
    platform::VirtualDesktop* desktop = nullptr;
    std::unique_ptr<TRune> rune;
    std::unique_ptr<Tpicview> preview;
    std::unique_ptr<Tscreenshotform> toolbar;
};
