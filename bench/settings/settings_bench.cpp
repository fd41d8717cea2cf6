// What a start (reading the settings into the forms) and a close (writing
// them) cost when the settings file is far larger than any the program
// writes (100 MB), and when it holds a near-limit advert text.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "engine/runeunit.h"
#include "platform/dataprotection.h"
#include "platform/settingsfile.h"
#include "runs/bankrununit.h"
#include "runs/bonecollectorunit.h"
#include "services/settingsunit.h"
#include "services/storedsettings.h"
#include "support/virtualdesktop.h"
#include "services/wiring.h"

namespace {

// The permanent forms that hold stored settings, with files of their own.
struct Forms {
    // Points the stored settings and the protection key at files in the temporary folder, then
    // builds the forms and sets the globals Settings, bankrun and bonecollector to the objects
    // these members own.
    Forms() {
        storedsettings::setSettingsFile(folder.filePath("Grindolet.conf").toStdString());
        platform::setProtectionKeyFile(folder.filePath("protection.key").toStdString());
        resetEngineState();
        links = EngineLinks{};
        testsupport::installVirtualDesktop();
        wiring::linkforms();
        rune = std::make_unique<TRune>();
        bank = std::make_unique<Tbankrun>();
        bankrun = bank.get();
        bones = std::make_unique<Tbonecollector>();
        bonecollector = bones.get();
        settings = std::make_unique<TSettings>();
        Settings = settings.get();
    }
    // Clears the global pointers before destroying the forms they point to, then destroys the
    // forms in reverse order of creation and unhooks the platform and both file paths.
    ~Forms() {
        Settings = nullptr;
        bonecollector = nullptr;
        bankrun = nullptr;
        settings.reset();
        bones.reset();
        bank.reset();
        rune.reset();
        links = EngineLinks{};
        platform::install(nullptr);
        storedsettings::setSettingsFile("");
        platform::setProtectionKeyFile("");
    }
    // Replaces the whole settings file with the given bytes, so each iteration loads the same
    // contents.
    void write(const QByteArray& bytes) {
        QFile file(folder.filePath("Grindolet.conf"));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
    }
    // Deletes every file in the folder named Grindolet.conf.damaged*, so none carry over from one
    // iteration into the next.
    void removeBackups() {
        for (const QString& name : QDir(folder.path()).entryList({"Grindolet.conf.damaged*"}, QDir::Files))
            QFile::remove(folder.filePath(name));
    }
    // Declared first, so it is destroyed after the forms, and its files go with it.
    QTemporaryDir folder;
    std::unique_ptr<TRune> rune;
    std::unique_ptr<Tbankrun> bank;
    std::unique_ptr<Tbonecollector> bones;
    std::unique_ptr<TSettings> settings;
};

void BM_StartAndCloseWithA100MBSettingsFile(benchmark::State& state) {
    Forms forms;
    // 100 << 20 is 104,857,600 bytes of 'x' in the AD value.
    const QByteArray huge = "[Grindolet]\nActionSpeed=8\nAD=" + QByteArray(100 << 20, 'x') + "\n";
    for (auto _ : state) {
        // Timing is paused so only loadsetup and savesetup are measured, not the cleanup and the
        // rewrite.
        state.PauseTiming();
        forms.removeBackups();
        forms.write(huge);
        state.ResumeTiming();
        storedsettings::loadsetup();
        storedsettings::savesetup();
    }
}
BENCHMARK(BM_StartAndCloseWithA100MBSettingsFile)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StartAndCloseWithANearLimitAdvert(benchmark::State& state) {
    Forms forms;
    // The text around the AD value adds 30 bytes, so the file is 70 bytes under
    // kSettingsFileLimit.
    const QByteArray file = "[Grindolet]\nActionSpeed=8\nAD=" + QByteArray(platform::kSettingsFileLimit - 100, 'x') + "\n";
    for (auto _ : state) {
        state.PauseTiming();
        forms.write(file);
        state.ResumeTiming();
        storedsettings::loadsetup();
        storedsettings::savesetup();
    }
}
BENCHMARK(BM_StartAndCloseWithANearLimitAdvert)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
