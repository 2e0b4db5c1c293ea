// The machine's audio through SDL2: one output device, float stereo, fed by the mixer from
// SDL's own audio thread. The audio subsystem is counted by SDL, so other users in the
// process (the platform's own sound output) are not disturbed by opening or closing it.
//
// SDL reaches the sound card through the ALSA library, which prints its own error lines on
// stderr when there is no device; while the output is open those go nowhere, so the one line
// the engine prints is all a user without sound sees.
#include <SDL.h>
#include <dlfcn.h>

#include <cstring>

#include "outside/gaugesound/engine.h"

namespace gaugesound {
namespace {

// The ALSA library's error handler, as its header declares it (the library is loaded, as SDL
// loads it, only where it is installed).
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler);

void alsaSaysNothing(const char*, int, const char*, int, const char*, ...) {}

// Holds the ALSA library with its error lines silenced, and gives them back at release.
class QuietAlsa {
public:
    void silence() {
        if (library_) return;
        library_ = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!library_) return;
        setHandler_ = reinterpret_cast<AlsaSetErrorHandler>(::dlsym(library_, "snd_lib_error_set_handler"));
        if (setHandler_) setHandler_(&alsaSaysNothing);
    }
    void release() {
        if (!library_) return;
        if (setHandler_) setHandler_(nullptr);  // the library's own handler again
        ::dlclose(library_);
        library_ = nullptr;
        setHandler_ = nullptr;
    }

private:
    void* library_ = nullptr;
    AlsaSetErrorHandler setHandler_ = nullptr;
};

class SdlOutput final : public AudioOutput {
public:
    ~SdlOutput() override { close(); }

    bool open(Mixer& mixer, std::string& error) override {
        alsa_.silence();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            alsa_.release();
            return false;
        }
        initialised_ = true;
        SDL_AudioSpec want{};
        want.freq = OutputRate;
        want.format = AUDIO_F32SYS;
        want.channels = OutputChannels;
        want.samples = 1024;
        want.callback = &SdlOutput::fill;
        want.userdata = &mixer;
        SDL_AudioSpec have{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) {
            error = SDL_GetError();
            close();
            return false;
        }
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    // Runs on the thread that used the output; SDL keeps per-thread state (its last error)
    // that only it frees for threads it did not start itself.
    void close() override {
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        device_ = 0;
        if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        initialised_ = false;
        alsa_.release();
        SDL_TLSCleanup();
    }

    std::shared_ptr<const Clip> load(const std::filesystem::path& file, std::string& error) override {
        SDL_AudioSpec wave{};
        Uint8* data = nullptr;
        Uint32 length = 0;
        if (!SDL_LoadWAV(file.c_str(), &wave, &data, &length)) {
            error = SDL_GetError();
            return nullptr;
        }
        SDL_AudioCVT cvt{};
        const int built =
            SDL_BuildAudioCVT(&cvt, wave.format, wave.channels, wave.freq, AUDIO_F32SYS, OutputChannels, OutputRate);
        if (built < 0 || cvt.len_mult < 1) {
            error = SDL_GetError();
            SDL_FreeWAV(data);
            return nullptr;
        }
        std::vector<Uint8> work(static_cast<std::size_t>(length) * static_cast<std::size_t>(cvt.len_mult));
        std::memcpy(work.data(), data, length);
        SDL_FreeWAV(data);
        std::size_t bytes = length;
        if (built == 1) {
            cvt.buf = work.data();
            cvt.len = static_cast<int>(length);
            if (SDL_ConvertAudio(&cvt) != 0) {
                error = SDL_GetError();
                return nullptr;
            }
            bytes = static_cast<std::size_t>(cvt.len_cvt);
        }
        auto clip = std::make_shared<Clip>();
        const std::size_t count = bytes / sizeof(float) / OutputChannels * OutputChannels;
        clip->samples.resize(count);
        std::memcpy(clip->samples.data(), work.data(), count * sizeof(float));
        return clip;
    }

private:
    static void SDLCALL fill(void* user, Uint8* stream, int length) {
        std::memset(stream, 0, static_cast<std::size_t>(length));
        const std::size_t frames = static_cast<std::size_t>(length) / (sizeof(float) * OutputChannels);
        static_cast<Mixer*>(user)->mix(reinterpret_cast<float*>(stream), frames);
    }

    SDL_AudioDeviceID device_ = 0;
    bool initialised_ = false;
    QuietAlsa alsa_;
};

}  // namespace

std::unique_ptr<AudioOutput> sdlOutput() { return std::make_unique<SdlOutput>(); }
std::unique_ptr<AudioOutput> machineOutput() { return sdlOutput(); }

}  // namespace gaugesound
