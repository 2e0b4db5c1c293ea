#include "platform/sound.h"

#include <mutex>
#include <utility>

#include "platform/files.h"

namespace plat {
namespace {

struct Sounds {
    std::mutex mutex;
    SoundSink sink = SoundSink::Record;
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

bool playSound(const std::string& relativePath) {
    bool exists = fileExists(relativePath);
    Sounds& s = sounds();
    std::lock_guard lock(s.mutex);
    s.recorded.push_back({relativePath, false});
    // Audio output arrives with the sound library; until then both sinks record.
    return exists;
}

void stopSounds() {
    Sounds& s = sounds();
    std::lock_guard lock(s.mutex);
    s.recorded.push_back({"", true});
}

std::vector<SoundCall> takeRecordedSounds() {
    Sounds& s = sounds();
    std::lock_guard lock(s.mutex);
    return std::exchange(s.recorded, {});
}

}  // namespace plat
