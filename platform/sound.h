// Playing wave files asynchronously. Every call returns at once. Scripted runs record the
// calls (which a script checks) instead of playing; interactive runs play through the
// machine's audio where there is one.
#pragma once

#include <string>
#include <vector>

namespace plat {

enum class SoundSink { Record, Play };
void setSoundSink(SoundSink sink);
// The sink in use (outside sound libraries record or play by it).
SoundSink soundSink();

// Plays a file of the working folder (a module's relative path); a new sound may cut the
// one playing. false when the file cannot be found or read.
bool playSound(const std::string& relativePath);
void stopSounds();

struct SoundCall {
    std::string path;   // as the module gave it; empty for a stop
    bool stop = false;
};
// The calls recorded since the last take.
std::vector<SoundCall> takeRecordedSounds();

}  // namespace plat
