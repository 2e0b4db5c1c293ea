// Threads, mutexes and joins that cooperate with the virtual clock. On the real clock
// they are the standard ones. While a virtual clock is installed, a plat::Mutex wait and
// a plat::Thread join make the waiting participant idle, so that time can advance and
// the holder can run (a callback waiting for a lock held by a sleeping worker must not
// stop time).
#pragma once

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
}

}  // namespace plat
