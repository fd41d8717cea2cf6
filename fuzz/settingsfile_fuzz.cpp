// The settings file reader on arbitrary bytes: what it keeps is read by
// QSettings without a format error, reading it again keeps all of it, and
// every value it holds can be read and written back through a private copy.
#include <QByteArray>
#include <QSettings>
#include <QStringList>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/settingsfile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const platform::SettingsText read = platform::readableSettingsText(bytes);
    const platform::SettingsText again = platform::readableSettingsText(read.text);
    if (!again.skippedLines.empty() || again.text != read.text) std::abort();
    platform::SettingsCopy copy(read.text);
    if (!copy.ok()) return 0;  // no temporary folder: nothing to learn
    QSettings& settings = copy.settings();
    if (settings.status() != QSettings::NoError) std::abort();
    const QStringList keys = settings.allKeys();
    for (const QString& key : keys) settings.value(key);
    // What QSettings writes back (for one input in eight: it goes to the
    // disk, which is slow) reads again without an error. Not every line of
    // it need be kept: QSettings writes some odd names (a lone "/") in a form
    // its own reader refuses.
    if (!keys.isEmpty() && size % 8 == 0) {
        settings.setValue(keys.front(), settings.value(keys.front()));
        if (const auto written = copy.text()) {
            platform::SettingsCopy reread(platform::readableSettingsText(*written).text);
            if (reread.ok() && reread.settings().status() != QSettings::NoError) std::abort();
        }
    }
    return 0;
}
