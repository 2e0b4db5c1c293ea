// libFuzzer target: arbitrary bytes through the sound library's wave file decoder.
//
// Checks: a refusal gives a reason and no clip; a clip holds whole stereo frames of samples
// within -1..1, and no more frames than the input could give at the output rate.
//
// Files: none (the decoder reads from memory).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "outside/gaugesound/wave_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto clip = gaugesound::decodeWave(std::span<const unsigned char>(data, size), error);
    if (!clip) {
        if (error.empty()) std::abort();  // a refusal says why
        return 0;
    }
    if (clip->samples.size() % gaugesound::OutputChannels != 0) std::abort();
    for (float s : clip->samples)
        if (!(s >= -1.0f && s <= 1.0f)) std::abort();
    // At most one byte a sample at 1 Hz resampled to the output rate, with a frame to spare.
    const double most = (static_cast<double>(size) + 1) * gaugesound::OutputRate + 1;
    if (static_cast<double>(clip->frames()) > most) std::abort();
    return 0;
}
