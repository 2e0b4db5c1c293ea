// Reading a wave file into a clip of the output format, for an output with no converter of
// its own (the Windows one). Reads: the file named.
//
// Taken: RIFF "WAVE" files with PCM samples of 8, 16, 24 or 32 bits or 32-bit floats (also
// in the extensible format), any number of channels and a rate from 1 Hz to 384 kHz. A
// mono file plays on both channels; of more than two channels the first two play. The rate
// is converted by linear interpolation. A data chunk cut short by the file's end is read as
// far as it goes; a sound longer than 120 seconds and anything else out of order are errors
// with the reason.
#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "outside/gaugesound/mixer.h"

namespace gaugesound {

std::shared_ptr<const Clip> readWaveFile(const std::filesystem::path& file, std::string& error);
// The same from the bytes of a file (the reader's core, also for tests).
std::shared_ptr<const Clip> decodeWave(std::span<const unsigned char> bytes, std::string& error);

}  // namespace gaugesound
