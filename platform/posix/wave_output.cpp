// Linux backend of the sound output: SDL2's audio, loaded at the first sound.
#include "platform/sound_internal.h"

#include <dlfcn.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace plat::detail {

namespace {

// The Play sink plays through SDL2's audio. The library is loaded the first time a sound
// plays, so the platform (which every module links) does not depend on it and runs that
// only record never touch it. One device plays one sound at a time: a new sound clears
// what is still queued and starts at once. Without the library or an audio device the
// sink stays silent.
class AudioOutput {
public:
    static AudioOutput& instance() {
        static AudioOutput output;
        return output;
    }

    // false when the file is not a wave file SDL can read.
    bool play(const std::filesystem::path& file) {
        std::lock_guard lock(mutex_);
        if (!open()) return true;  // no audio here: silence, as on a machine without sound
        SDL_RWops* rw = sdl_.rwFromFile(file.c_str(), "rb");
        if (!rw) return false;
        SDL_AudioSpec wave{};
        Uint8* data = nullptr;
        Uint32 length = 0;
        if (!sdl_.loadWav(rw, 1, &wave, &data, &length)) return false;
        SDL_AudioCVT cvt{};
        bool ok = sdl_.buildCvt(&cvt, wave.format, wave.channels, wave.freq, device_.format, device_.channels,
                                device_.freq) >= 0;
        std::vector<Uint8> buffer;
        if (ok) {
            buffer.resize(static_cast<std::size_t>(length) * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
            std::memcpy(buffer.data(), data, length);
            cvt.buf = buffer.data();
            cvt.len = static_cast<int>(length);
            ok = cvt.needed == 0 || sdl_.convert(&cvt) == 0;
        }
        sdl_.freeWav(data);
        if (!ok) return false;
        const int bytes = cvt.needed ? cvt.len_cvt : static_cast<int>(length);
        sdl_.clearQueued(deviceId_);
        sdl_.queue(deviceId_, buffer.data(), static_cast<Uint32>(bytes));
        sdl_.pause(deviceId_, 0);
        return true;
    }

    void stop() {
        std::lock_guard lock(mutex_);
        if (deviceId_) sdl_.clearQueued(deviceId_);
    }

    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

private:
    AudioOutput() = default;
    // The library stays loaded to the end of the process: its audio thread may still run
    // while other static objects go.
    ~AudioOutput() {
        if (deviceId_) sdl_.closeDevice(deviceId_);
        if (initialised_) sdl_.quitSubSystem(SDL_INIT_AUDIO);
    }

    template <class F>
    bool entry(F& f, const char* name) {
        f = reinterpret_cast<F>(dlsym(library_, name));
        return f != nullptr;
    }

    bool open() {
        if (tried_) return deviceId_ != 0;
        tried_ = true;
        library_ = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library_) return false;
        if (!(entry(sdl_.initSubSystem, "SDL_InitSubSystem") && entry(sdl_.quitSubSystem, "SDL_QuitSubSystem") &&
              entry(sdl_.openDevice, "SDL_OpenAudioDevice") && entry(sdl_.closeDevice, "SDL_CloseAudioDevice") &&
              entry(sdl_.pause, "SDL_PauseAudioDevice") && entry(sdl_.queue, "SDL_QueueAudio") &&
              entry(sdl_.clearQueued, "SDL_ClearQueuedAudio") && entry(sdl_.rwFromFile, "SDL_RWFromFile") &&
              entry(sdl_.loadWav, "SDL_LoadWAV_RW") && entry(sdl_.freeWav, "SDL_FreeWAV") &&
              entry(sdl_.buildCvt, "SDL_BuildAudioCVT") && entry(sdl_.convert, "SDL_ConvertAudio")))
            return false;
        if (sdl_.initSubSystem(SDL_INIT_AUDIO) != 0) return false;
        initialised_ = true;
        SDL_AudioSpec want{};
        want.freq = 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 2048;
        // No changes allowed: SDL converts to the hardware itself, we queue this format.
        deviceId_ = sdl_.openDevice(nullptr, 0, &want, &device_, 0);
        return deviceId_ != 0;
    }

    struct Entries {
        decltype(&SDL_InitSubSystem) initSubSystem = nullptr;
        decltype(&SDL_QuitSubSystem) quitSubSystem = nullptr;
        decltype(&SDL_OpenAudioDevice) openDevice = nullptr;
        decltype(&SDL_CloseAudioDevice) closeDevice = nullptr;
        decltype(&SDL_PauseAudioDevice) pause = nullptr;
        decltype(&SDL_QueueAudio) queue = nullptr;
        decltype(&SDL_ClearQueuedAudio) clearQueued = nullptr;
        decltype(&SDL_RWFromFile) rwFromFile = nullptr;
        decltype(&SDL_LoadWAV_RW) loadWav = nullptr;
        decltype(&SDL_FreeWAV) freeWav = nullptr;
        decltype(&SDL_BuildAudioCVT) buildCvt = nullptr;
        decltype(&SDL_ConvertAudio) convert = nullptr;
    };

    std::mutex mutex_;
    bool tried_ = false, initialised_ = false;
    void* library_ = nullptr;
    Entries sdl_;
    SDL_AudioDeviceID deviceId_ = 0;
    SDL_AudioSpec device_{};
};

}  // namespace

bool playWave(const std::filesystem::path& file) { return AudioOutput::instance().play(file); }

void stopWave() { AudioOutput::instance().stop(); }

}  // namespace plat::detail
