// Threads, mutexes and joins that cooperate with the virtual clock. On the real clock
// they are the standard ones. While a virtual clock is installed, a plat::Mutex wait and
// a plat::Thread join make the waiting participant idle, so that time can advance and
// the holder can run (a callback waiting for a lock held by a sleeping worker must not
// stop time). A join with a time limit (joinFor) waits on the clock like a sleep.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace plat {

class Mutex {
public:
    Mutex();
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;
    void lock();
    bool try_lock();
    void unlock();
    struct Impl;
private:
    std::unique_ptr<Impl> impl_;
};

class Thread {
public:
    Thread();
    ~Thread();  // joins if still joinable
    Thread(Thread&&) noexcept;
    Thread& operator=(Thread&&) noexcept;
    bool joinable() const;
    void join();
    // Waits at most `ms` milliseconds of the platform clock for the thread's body to
    // return (a participant of the virtual clock is idle meanwhile, until the body's end or
    // the deadline, whichever comes first). True when it has returned, or there is no
    // thread: the thread is then no longer joinable, joined, or left to end by itself
    // where the system holds an ending thread back (Windows, while another thread holds
    // the loader's lock to unload a library); it has left everything of the body by then.
    // False when the body still runs after `ms`, or the system ended the thread without
    // it (Windows ends every other thread of a process that exits first): the thread stays
    // joinable, and whatever the body uses must outlive it.
    bool joinFor(std::uint32_t ms);
    struct Impl;
    explicit Thread(std::unique_ptr<Impl> impl);
private:
    std::unique_ptr<Impl> impl_;
};

// Starts a thread running `body`. Returns nullopt when the thread cannot be started
// (resource exhaustion, or a failure injected by a test). Under the virtual clock the
// new thread is registered as a participant before this returns and unregisters when
// `body` returns.
std::optional<Thread> startThread(std::function<void()> body);

namespace testing {
// The next `count` calls to startThread fail.
void failThreadStarts(int count);
// Takes one of those failures for a thread start made outside startThread (panelhost's
// redirection of a module's own): true when this start is to fail.
bool takeThreadStartFailure();
}

}  // namespace plat
