// The desktop's shell and sound for real backends.
#include <alsa/asoundlib.h>

#include <QDesktopServices>
#include <thread>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "platform/platform.h"
#include "platform/qt/wave.h"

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

Shell& Platform::shell() {
    static DesktopShell instance;
    return instance;
}

Sound& Platform::sound() {
    static DesktopSound instance;
    return instance;
}

}  // namespace platform
