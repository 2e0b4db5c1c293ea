/*
 * Keeps a list of voices that callers add to and end while the audio thread advances them in mix.
 * One mutex guards the list and each voice's position, so a stop takes effect between two buffers,
 * not within one.
 */
#include "outside/gaugesound/mixer.h"

#include <algorithm>

namespace gaugesound {

void Mixer::play(Owner owner, std::string_view name, std::string_view path, std::shared_ptr<const Clip> clip,
                 bool loop) {
    // An empty clip must stay out: looped, it would make mix read a frame that does not exist.
    if (!clip || clip->frames() == 0) return;
    std::lock_guard lock(mutex_);
    for (const Voice& v : voices_)
        if (v.owner == owner && v.name == name && v.path == path && v.loop == loop) return;
    voices_.push_back({owner, std::string(name), std::string(path), std::move(clip), 0, loop});
}

bool Mixer::stop(Owner owner, std::string_view name) {
    std::lock_guard lock(mutex_);
    const auto ends = [&](const Voice& v) { return v.owner == owner && v.loop && (name.empty() || v.name == name); };
    return std::erase_if(voices_, ends) > 0;
}

bool Mixer::stopAll() {
    std::lock_guard lock(mutex_);
    const bool any = !voices_.empty();
    voices_.clear();
    return any;
}

void Mixer::mix(float* out, std::size_t frames) {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        const std::size_t total = v.clip->frames();
        const float* src = v.clip->samples.data();
        for (std::size_t f = 0; f < frames; ++f) {
            // Tested before each read. A looping clip of 3 frames fills 8 output frames as 0 1 2 0
            // 1 2 0 1, and the next call goes on at 2.
            if (v.frame >= total) {
                if (!v.loop) break;
                v.frame = 0;
            }
            for (int c = 0; c < OutputChannels; ++c)
                out[f * OutputChannels + c] += src[v.frame * OutputChannels + c];
            ++v.frame;
        }
    }
    std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.frame >= v.clip->frames(); });
    // Clamped after all voices are summed: 0.8 + 0.7 - 0.6 gives 0.9, where clamping along the way
    // would give 0.4.
    for (std::size_t i = 0; i < frames * OutputChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

std::size_t Mixer::voiceCount() const {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

bool Mixer::hasLoops(Owner owner) const {
    std::lock_guard lock(mutex_);
    return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.owner == owner && v.loop; });
}

}  // namespace gaugesound
