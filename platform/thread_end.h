// Private to the platform library: the system's side of a thread's end, one backend per
// system (posix/thread_end.cpp, win32/thread_end.cpp), for a join with a time limit.
#pragma once

#include <cstdint>
#include <thread>

namespace plat::detail {

// `thread`'s body has returned: true when the system thread ends within `ms` milliseconds,
// so that a join of it returns at once. Linux lets an ending thread go at once; Windows
// holds it back while another thread has the loader's lock (a library being unloaded, its
// static destructors running).
bool endedThreadJoinable(std::thread& thread, std::uint32_t ms) noexcept;
// `thread`'s body has not returned: true when the system has ended the thread all the
// same. Windows ends every other thread of a process that exits before the libraries'
// static destructors run; Linux never does.
bool threadEndedBySystem(std::thread& thread) noexcept;

}  // namespace plat::detail
