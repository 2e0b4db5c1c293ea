// Windows backend of the sound output: PlaySoundA, asynchronous, from the file; a new
// sound cuts the one playing, as the system does. Without an audio device the call fails
// quietly and the run goes on in silence.
#include "platform/sound_internal.h"

#include <windows.h>
#include <mmsystem.h>

#include <string>

namespace plat::detail {

namespace {

// The path in the system's ANSI code page, or empty when a character has no exact form there
// (the path would name another file).
std::string ansiPath(const std::filesystem::path& file) {
    const std::wstring& wide = file.native();
    if (wide.empty() || wide.size() > 32767) return {};
    const int n = static_cast<int>(wide.size());
    BOOL lossy = FALSE;
    const int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), n, nullptr, 0, nullptr, &lossy);
    if (bytes <= 0 || lossy) return {};
    std::string out(static_cast<std::size_t>(bytes), '\0');
    if (WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), n, out.data(), bytes, nullptr, &lossy) != bytes ||
        lossy)
        return {};
    return out;
}

}  // namespace

bool playWave(const std::filesystem::path& file) {
    const std::string name = ansiPath(file);
    if (name.empty()) return false;
    // The system's own check of the file: a file it cannot play is refused. The default
    // beep never stands in for a missing sound.
    if (PlaySoundA(name.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT)) return true;
    // No audio device (a server, Wine without sound): silence, as the Linux side has it.
    return waveOutGetNumDevs() == 0;
}

void stopWave() { PlaySoundA(nullptr, nullptr, 0); }

}  // namespace plat::detail
