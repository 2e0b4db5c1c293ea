// Private to the platform library: the failures a test injects into the shared blocks
// (shared_block.h, testing), taken by either backend one at a time.
#pragma once

namespace plat::detail {

enum class SharedBlockStep { Create, Open, Map };

// True, and one fewer pending, when a failure of this step is pending.
bool takeSharedBlockFailure(SharedBlockStep step) noexcept;

}  // namespace plat::detail
