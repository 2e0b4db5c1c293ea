// Playing wave files: every call is recorded (the host's trace and scripts read them); the
// Play sink also hands the file to the system's audio, the backend's (posix/wave_output.cpp,
// win32/wave_output.cpp).
#include "platform/sound.h"

#include "platform/files.h"
#include "platform/sound_internal.h"

#include <mutex>
#include <utility>
#include <vector>

namespace plat {
namespace {

// In the simulator (the Windows module DLLs) sounds play from the start, and nobody reads
// the record, so none is kept: it would only grow.
#if defined(SOLVANE_SIMULATOR_BUILD)
constexpr SoundSink kFirstSink = SoundSink::Play;
constexpr bool kRecording = false;
#else
constexpr SoundSink kFirstSink = SoundSink::Record;
constexpr bool kRecording = true;
#endif

struct Sounds {
    std::mutex mutex;
    SoundSink sink = kFirstSink;
    std::vector<SoundCall> recorded;
};

Sounds& sounds() {
    static Sounds s;
    return s;
}

}  // namespace

void setSoundSink(SoundSink sink) {
    std::lock_guard lock(sounds().mutex);
    sounds().sink = sink;
}

SoundSink soundSink() {
    std::lock_guard lock(sounds().mutex);
    return sounds().sink;
}

bool playSound(const std::string& relativePath) {
    bool exists = fileExists(relativePath);
    Sounds& s = sounds();
    SoundSink sink;
    {
        std::lock_guard lock(s.mutex);
        if (kRecording) s.recorded.push_back({relativePath, false});
        sink = s.sink;
    }
    // Both sinks record (the host's trace and scripts read the calls); Play also plays.
    if (!exists || sink != SoundSink::Play) return exists;
    auto file = resolvePath(relativePath);
    return file && detail::playWave(*file);
}

void stopSounds() {
    Sounds& s = sounds();
    SoundSink sink;
    {
        std::lock_guard lock(s.mutex);
        if (kRecording) s.recorded.push_back({"", true});
        sink = s.sink;
    }
    if (sink == SoundSink::Play) detail::stopWave();
}

std::vector<SoundCall> takeRecordedSounds() {
    Sounds& s = sounds();
    std::lock_guard lock(s.mutex);
    return std::exchange(s.recorded, {});
}

}  // namespace plat
