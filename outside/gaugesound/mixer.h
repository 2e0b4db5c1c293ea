// The voices the sound library plays and their mixing into the output.
//
// A voice belongs to the gauge (module) that started it and carries the name the gauge gave
// it. A one-shot voice (mode 0) plays to its end; a looping voice (mode bit 0 set) plays
// until it is stopped. Stopping by name ends the owner's looping voices of that name, the
// empty name all of its looping voices; one-shot voices are never cut by a stop, because
// gauges repeat their stop calls every frame, right after starting a sound. Terminating
// ends every voice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace gaugesound {

constexpr int OutputRate = 44100;
constexpr int OutputChannels = 2;

// Samples of one wave file at the output rate, interleaved stereo, -1 to 1.
struct Clip {
    std::vector<float> samples;
    std::size_t frames() const { return samples.size() / OutputChannels; }
};

using Owner = const void*;  // the calling module

constexpr std::int32_t LoopMode = 0x1;

class Mixer {
public:
    // Starts a voice. A voice of the same owner, name and path still playing keeps going
    // rather than starting again, so a sound asked for on several frames in a row plays once.
    void play(Owner owner, std::string_view name, std::string_view path, std::shared_ptr<const Clip> clip,
              bool loop);
    // Ends the owner's looping voices of this name (all of them for the empty name). true
    // when a voice ended.
    bool stop(Owner owner, std::string_view name);
    bool stopAll();
    // Adds every voice into `out` (interleaved stereo frames), clamped; one-shot voices that
    // reach their end are dropped.
    void mix(float* out, std::size_t frames);

    std::size_t voiceCount() const;
    bool hasLoops(Owner owner) const;

private:
    struct Voice {
        Owner owner;
        std::string name, path;
        std::shared_ptr<const Clip> clip;
        std::size_t frame = 0;
        bool loop = false;
    };
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
};

}  // namespace gaugesound
