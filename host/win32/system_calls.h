// panelhost's own answers to a module's calls of the system's clock, sleeps and timed
// waits, thread start and sound player (Windows).
//
// A module built for the simulator carries its own copy of the platform layer: it reads
// the system's clock, sleeps with the system and plays with PlaySoundA, out of reach of
// panelhost's virtual clock and sound record. panelhost points the module's imports of
// those few calls at its own after loading it and before ModuleInit, so that the module
// runs on the host's clock (virtual in a script run, real otherwise) and the host sees
// what it plays, as a module that shares the host's platform does. The module itself is
// left as it is: in the simulator the same calls reach the system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/surface.h"

namespace host::win32 {

// Points the imports, by name, of the loaded image at [base, base + size) at panelhost's
// own: of kernel32.dll the clock reads (GetTickCount, GetTickCount64,
// QueryPerformanceCounter, QueryPerformanceFrequency, GetLocalTime,
// GetSystemTimeAsFileTime), Sleep and the waits WaitForSingleObject and
// WaitForMultipleObjects; of msvcrt.dll the thread start _beginthreadex; of winmm.dll
// PlaySoundA. Every header and descriptor is checked to lie inside the image before it is
// read. False, with `error`, when the image's headers or import descriptors are not those
// of a well-formed image of this system, or an import cannot be written.
// `sharesPlatform`, when given, tells whether the image imports the host's platform DLL (a
// module of this build) or not (a DLL of the simulator's build, with a platform of its own).
bool redirectSystemCalls(std::uintptr_t base, std::size_t size, std::string& error, bool* sharesPlatform = nullptr);

// The device context of a Surface of the host's pixels (a DIB section's), as the simulator
// gives its modules an element's drawing context: what a DLL of the simulator's build draws
// on.
void* deviceContextOf(const plat::Surface& surface);

// The relative path a module named for a file that PlaySoundA got as `file` (the module's
// platform resolves its relative paths against the working folder): what follows the
// working folder `folder`, with backslashes as separators, or `file` as it stands when it
// lies elsewhere. Letters are compared without case, as the system compares them.
std::string soundPathInFolder(const std::string& file, const std::string& folder);

}  // namespace host::win32
