// The desktop's shell and sound for real backends.
#include <QDesktopServices>
#include <QDir>
#include <QTemporaryFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "platform/platform.h"

namespace platform {

namespace {

class DesktopShell final : public Shell {
public:
    bool open(const std::string& target) override {
        const QString text = QString::fromStdString(target);
        const QFileInfo file(text);
        if (file.exists() && file.isFile() && file.isExecutable()) {
            // A program is started directly, detached, without arguments.
            return QProcess::startDetached(file.absoluteFilePath(), {}, file.absolutePath());
        }
        const QUrl url = file.exists() ? QUrl::fromLocalFile(file.absoluteFilePath()) : QUrl(text);
        return url.isValid() && QDesktopServices::openUrl(url);
    }
};

// Plays through the desktop's audio player; no audio device is not an error worth more than false.
class DesktopSound final : public Sound {
public:
    bool playWave(const std::vector<std::uint8_t>& wave, bool waitToEnd) override {
        if (waitToEnd) {
            QProcess player;
            player.start("aplay", {"-q", "-"});
            if (!player.waitForStarted(2000)) return false;
            player.write(reinterpret_cast<const char*>(wave.data()), static_cast<qint64>(wave.size()));
            player.closeWriteChannel();
            return player.waitForFinished(-1) && player.exitCode() == 0;
        }
        // In the background: the player reads a temporary copy and outlives us if need be.
        QTemporaryFile file(QDir::tempPath() + "/grindolet-XXXXXX.wav");
        file.setAutoRemove(false);
        if (!file.open()) return false;
        file.write(reinterpret_cast<const char*>(wave.data()), static_cast<qint64>(wave.size()));
        file.close();
        return QProcess::startDetached("sh", {"-c", "aplay -q \"$0\"; rm -f \"$0\"", file.fileName()});
    }
};

}  // namespace

Shell& Platform::shell() {
    static DesktopShell instance;
    return instance;
}

Sound& Platform::sound() {
    static DesktopSound instance;
    return instance;
}

}  // namespace platform
