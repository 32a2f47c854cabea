/*
 * Plays alarm tones as a square wave queued to an SDL audio device that is opened on the first
 * tone. A failed or impossible open is remembered, so later tones stay silent and nothing is
 * retried. Start and Stop share one mutex, so a new tone replaces the rest of the last one instead
 * of mixing with it.
 */
#include "app/core/ToneSink.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

namespace zira {

ToneSink::~ToneSink() = default;

namespace {

// m_device stays 0 until Open succeeds; the destructor closes only what Open set up.
class SdlSpeaker : public ToneSink {
public:
    ~SdlSpeaker() override {
        if (m_device) SDL_CloseAudioDevice(m_device);
        if (m_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    void Start(int hertz, int milliseconds) override {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!Open() || hertz <= 0 || milliseconds <= 0) return;
        // Dropping what is still queued makes the new tone cut off the previous one rather than
        // play after it.
        SDL_ClearQueuedAudio(m_device);
        // Integer division: at 22050 Hz, 150 ms gives 22050 * 150 / 1000 = 3307 samples.
        const int samples = m_rate * milliseconds / 1000;
        std::vector<int16_t> wave(static_cast<size_t>(samples));
        // The period is counted in samples. At 800 Hz and 22050 Hz it is 27.5625, so each sample
        // sits at +6000 in the first half of the period and at -6000 in the second.
        const double period = static_cast<double>(m_rate) / hertz;
        for (int i = 0; i < samples; ++i)
            wave[size_t(i)] = std::fmod(i, period) < period / 2 ? 6000 : -6000;
        SDL_QueueAudio(m_device, wave.data(), static_cast<Uint32>(wave.size() * sizeof(int16_t)));
        // An SDL device opens paused, so unpausing is what starts playback.
        SDL_PauseAudioDevice(m_device, 0);
    }
    void Stop() override {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_device) SDL_ClearQueuedAudio(m_device);
    }

private:
    // A sound server's socket or a sound card: without either there is nothing to open (and
    // the sound library would only complain on the error output).
    static bool AnyAudio() {
        std::error_code e;
        if (std::filesystem::exists("/dev/snd", e)) return true;
        const char *runtime = std::getenv("XDG_RUNTIME_DIR");
        if (!runtime || !*runtime) return false;
        const std::filesystem::path r(runtime);
        return std::filesystem::exists(r / "pulse" / "native", e) ||
               std::filesystem::exists(r / "pipewire-0", e);
    }
    // Tries once. Every failure sets m_failed, and each later call then returns false without
    // touching SDL again.
    bool Open() {
        if (m_device) return true;
        if (m_failed) return false;
        if (!AnyAudio()) {
            m_failed = true;
            return false;
        }
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            m_failed = true;
            return false;
        }
        // Set only after a successful init, so the destructor quits only the subsystem this object
        // started.
        m_subsystem = true;
        SDL_AudioSpec want{};
        want.freq = 22050;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 1024;
        SDL_AudioSpec have{};
        m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!m_device) {
            m_failed = true;
            return false;
        }
        // Only the obtained rate is used afterwards, as the base of the sample counts in Start.
        m_rate = have.freq;
        return true;
    }
    std::mutex m_lock;
    SDL_AudioDeviceID m_device = 0;
    bool m_failed = false;
    bool m_subsystem = false;
    int m_rate = 22050;
};

} // namespace

ToneSink &Speaker() {
    // Kept to the process's end: the display may be gone before static destruction.
    static SdlSpeaker *speaker = new SdlSpeaker;
    return *speaker;
}

void MessageBeepTone(ToneSink &sink) {
    // 800 Hz for 150 ms, through whichever sink is passed, so a recording sink sees the same call.
    sink.Start(800, 150);
}

} // namespace zira
