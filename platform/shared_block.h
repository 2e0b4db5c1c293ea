// Named shared blocks of memory, as an outside panel component publishes them for the
// gauges to read. A block is created under a name by its owner, opened by name by anyone
// else, and mapped into a view; it lives while any handle or view of it is left, so a
// reader that keeps its view keeps the memory even after the creator has gone.
//
// The registry is one per process (the platform is one shared library), and names compare
// without regard to ASCII case, as on the original platform. The memory starts zeroed and
// is aligned for 64-bit words. Writers and readers that run on different threads access the
// words through std::atomic_ref; the block itself takes no lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace plat {

using SharedBlockHandle = std::uint32_t;  // 0: none

// Creates a block of `size` bytes (1 to 16 MiB) under `name`, or, when one of that name
// exists, opens it as it is (its size unchanged). 0 when the name is empty, the size out
// of range or a test made creation fail.
SharedBlockHandle createSharedBlock(std::string_view name, std::size_t size);
// Opens the existing block of this name; 0 when there is none.
SharedBlockHandle openSharedBlock(std::string_view name);
// A view of the whole block, which stays valid until unmapped whatever happens to the
// handle; nullptr when the handle is unknown or a test made mapping fail.
void* mapSharedBlock(SharedBlockHandle handle);
void unmapSharedBlock(void* view);
// Closes a handle; views stay mapped. Unknown handles are ignored.
void closeSharedBlock(SharedBlockHandle handle);
// The block's size in bytes, 0 for an unknown handle.
std::size_t sharedBlockSize(SharedBlockHandle handle);
// Whether a block of this name exists (tests and the host's report).
bool sharedBlockExists(std::string_view name);

namespace testing {
// The next `count` creations, opens or maps fail (0 clears).
void failSharedBlockCreates(int count);
void failSharedBlockOpens(int count);
void failSharedBlockMaps(int count);
}  // namespace testing

}  // namespace plat
