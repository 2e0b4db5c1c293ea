// The machine's audio on Windows: the system's wave output (winmm), float stereo at the
// output rate, fed by the mixer from a thread of its own that waits for the device to hand
// back a buffer. Three buffers of 1024 frames are queued at any time; they are made when the
// device opens, so feeding allocates nothing. Wave files are read by wave_file.cpp.
#include <windows.h>
#include <mmsystem.h>
#include <mmreg.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include "outside/gaugesound/engine.h"
#include "outside/gaugesound/wave_file.h"

namespace gaugesound {
namespace {

constexpr std::size_t BufferFrames = 1024;
constexpr std::size_t BufferCount = 3;

std::string waveOutReason(MMRESULT code) {
    char text[MAXERRORLENGTH] = {};
    if (waveOutGetErrorTextA(code, text, sizeof text) != MMSYSERR_NOERROR || !text[0])
        return "wave output error " + std::to_string(code);
    return text;
}

class WinmmOutput final : public AudioOutput {
public:
    ~WinmmOutput() override { close(); }

    bool open(Mixer& mixer, std::string& error) override {
        if (device_) return true;
        mixer_ = &mixer;
        ready_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        if (!ready_) {
            error = "no event for the wave output";
            return false;
        }
        WAVEFORMATEX format{};
        format.wFormatTag = WAVE_FORMAT_IEEE_FLOAT;
        format.nChannels = OutputChannels;
        format.nSamplesPerSec = OutputRate;
        format.wBitsPerSample = 32;
        format.nBlockAlign = static_cast<WORD>(OutputChannels * sizeof(float));
        format.nAvgBytesPerSec = OutputRate * format.nBlockAlign;
        const MMRESULT opened = waveOutOpen(&device_, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(ready_), 0,
                                            CALLBACK_EVENT);
        if (opened != MMSYSERR_NOERROR) {
            error = waveOutReason(opened);
            device_ = nullptr;
            close();
            return false;
        }
        for (std::size_t i = 0; i < BufferCount; ++i) {
            samples_[i].assign(BufferFrames * OutputChannels, 0.0f);
            WAVEHDR& h = headers_[i];
            h = WAVEHDR{};
            h.lpData = reinterpret_cast<LPSTR>(samples_[i].data());
            h.dwBufferLength = static_cast<DWORD>(samples_[i].size() * sizeof(float));
            const MMRESULT prepared = waveOutPrepareHeader(device_, &h, sizeof h);
            if (prepared != MMSYSERR_NOERROR) {
                error = waveOutReason(prepared);
                close();
                return false;
            }
            h.dwFlags |= WHDR_DONE;  // free to be filled
        }
        quit_ = false;
        feeder_ = std::thread([this] { feed(); });
        SetEvent(ready_);
        return true;
    }

    void close() override {
        if (feeder_.joinable()) {
            quit_ = true;
            SetEvent(ready_);
            feeder_.join();
        }
        if (device_) {
            waveOutReset(device_);  // hands every queued buffer back
            for (WAVEHDR& h : headers_)
                if (h.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(device_, &h, sizeof h);
            waveOutClose(device_);
            device_ = nullptr;
        }
        if (ready_) CloseHandle(ready_);
        ready_ = nullptr;
    }

    std::shared_ptr<const Clip> load(const std::filesystem::path& file, std::string& error) override {
        return readWaveFile(file, error);
    }

private:
    // Refills and queues every buffer the device has finished with, each time it says so.
    void feed() {
        while (WaitForSingleObject(ready_, INFINITE) == WAIT_OBJECT_0 && !quit_) {
            for (std::size_t i = 0; i < BufferCount; ++i) {
                WAVEHDR& h = headers_[i];
                if (!(h.dwFlags & WHDR_DONE)) continue;
                h.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
                std::fill(samples_[i].begin(), samples_[i].end(), 0.0f);
                mixer_->mix(samples_[i].data(), BufferFrames);
                if (waveOutWrite(device_, &h, sizeof h) != MMSYSERR_NOERROR) h.dwFlags |= WHDR_DONE;
            }
        }
    }

    Mixer* mixer_ = nullptr;
    HWAVEOUT device_ = nullptr;
    HANDLE ready_ = nullptr;
    std::array<std::vector<float>, BufferCount> samples_;
    std::array<WAVEHDR, BufferCount> headers_{};
    std::atomic<bool> quit_{false};
    std::thread feeder_;
};

}  // namespace

std::unique_ptr<AudioOutput> machineOutput() { return std::make_unique<WinmmOutput>(); }

}  // namespace gaugesound
