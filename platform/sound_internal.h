// Private to the platform library: the system's audio behind the Play sink, one backend
// per system. Both return at once; the sound plays on.
#pragma once

#include <filesystem>

namespace plat::detail {

// Starts the wave file, cutting any sound still playing; false when the file is not a wave
// file the system can play. Silence (and true) where the machine has no audio.
bool playWave(const std::filesystem::path& file);
void stopWave();

}  // namespace plat::detail
