// The desktop's shell and sound for real backends.
#include <alsa/asoundlib.h>

#include <QDesktopServices>
#include <QFileInfo>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <thread>

#include "platform/platform.h"
#include "platform/qt/wave.h"

namespace platform {

namespace {

// Starting the opener is an exec, not the opening itself.
constexpr int kStart_ms = 10000;

class DesktopShell final : public Shell {
public:
    bool open(const std::string& target, Failure failed) override {
        const QString text = QString::fromStdString(target);
        const QFileInfo file(text);
        if (file.exists() && file.isFile() && file.isExecutable()) {
            // A program is started directly, detached, without arguments.
            return QProcess::startDetached(file.absoluteFilePath(), {}, file.absolutePath());
        }
        const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (opener.isEmpty()) {
            const QUrl url = file.exists() ? QUrl::fromLocalFile(file.absoluteFilePath()) : QUrl(text);
            return url.isValid() && QDesktopServices::openUrl(url);
        }
        // Never an option to the opener.
        const QString argument = file.exists() ? file.absoluteFilePath() : text;
        if (argument.isEmpty() || argument.startsWith(QLatin1Char('-'))) return false;
        // The desktop's opener tells by its exit status whether anything
        // opened the target; it may run for as long as the browser it started,
        // so it is watched, not waited for. It is never killed: the program
        // may end while the user still reads the page.
        auto* process = new QProcess;
        process->setProgram(opener);
        process->setArguments({argument});
        process->setStandardInputFile(QProcess::nullDevice());
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        QObject::connect(process, &QProcess::finished, process,
                         [process, failed = std::move(failed)](int code, QProcess::ExitStatus status) {
                             process->deleteLater();
                             if ((status != QProcess::NormalExit || code != 0) && failed) failed();
                         });
        process->start();
        if (!process->waitForStarted(kStart_ms)) {
            delete process;
            return false;
        }
        return true;
    }
};

// Plays through ALSA's default device. No audio device is not an error worth
// more than false: the alarm is a courtesy, the task goes on.
class DesktopSound final : public Sound {
public:
    bool playWave(const std::vector<std::uint8_t>& wave, bool waitToEnd) override {
        const auto format = parseWave(wave);
        if (!format) return false;
        if (waitToEnd) return play(wave, *format);
        // In the background: the thread owns its own copy of the sound.
        std::thread([wave, f = *format] { play(wave, f); }).detach();
        return true;
    }

private:
    static bool play(const std::vector<std::uint8_t>& wave, const WaveFormat& format) {
        snd_pcm_t* pcm = nullptr;
        if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) return false;
        const snd_pcm_format_t sampleFormat = format.bitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
        bool ok = snd_pcm_set_params(pcm, sampleFormat, SND_PCM_ACCESS_RW_INTERLEAVED,
                                     static_cast<unsigned>(format.channels),
                                     static_cast<unsigned>(format.samplesPerSecond), 1, 200000) >= 0;
        const std::size_t frameBytes = static_cast<std::size_t>(format.channels) * (format.bitsPerSample / 8);
        const std::uint8_t* data = wave.data() + format.dataOffset;
        snd_pcm_uframes_t framesLeft = format.dataBytes / frameBytes;
        while (ok && framesLeft > 0) {
            const snd_pcm_sframes_t written = snd_pcm_writei(pcm, data, framesLeft);
            if (written < 0) {
                ok = snd_pcm_recover(pcm, static_cast<int>(written), 1) >= 0;
                continue;
            }
            data += static_cast<std::size_t>(written) * frameBytes;
            framesLeft -= static_cast<snd_pcm_uframes_t>(written);
        }
        if (ok) snd_pcm_drain(pcm);  // to its end
        snd_pcm_close(pcm);
        return ok;
    }
};

}  // namespace

Shell& desktopShell() {
    static DesktopShell instance;
    return instance;
}

Shell& Platform::shell() { return desktopShell(); }

Sound& Platform::sound() {
    static DesktopSound instance;
    return instance;
}

}  // namespace platform
