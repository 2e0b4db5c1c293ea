// A thread's end on Windows, read from its handle (the threads library's thread behind
// std::thread): signalled once the system has ended the thread, which an ending thread
// reaches only after the loader's lock is free, and which the system's end of an exiting
// process gives every other thread before the libraries' static destructors run.
#include "platform/thread_end.h"

#include <pthread.h>
#include <windows.h>

namespace plat::detail {

namespace {

bool endsWithin(std::thread& thread, DWORD ms) noexcept {
    const HANDLE handle = pthread_gethandle(thread.native_handle());
    return handle != nullptr && WaitForSingleObject(handle, ms) == WAIT_OBJECT_0;
}

}  // namespace

bool endedThreadJoinable(std::thread& thread, std::uint32_t ms) noexcept { return endsWithin(thread, ms); }

bool threadEndedBySystem(std::thread& thread) noexcept { return endsWithin(thread, 0); }

}  // namespace plat::detail
