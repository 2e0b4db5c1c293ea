// The time services every module and the host use: wall-clock seconds, millisecond
// ticks, the performance counter, local time and sleeping. Nothing in the project
// reads the operating system's clock except the real clock behind this interface.
//
// Two clocks exist: the real one (the default), and a virtual one that panelhost
// installs for scripted runs. On the virtual clock time only moves when every
// participating thread is idle; see VirtualClock below.
#pragma once

#include <cstdint>

namespace plat {

struct LocalTime {
    int year = 0, month = 0, day = 0;                 // month 1..12, day 1..31
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    int dayOfWeek = 0;                                // 0 = Sunday
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual double wallSeconds() = 0;        // seconds since 1970-01-01 UTC, with fraction
    virtual std::uint32_t tickMs() = 0;      // milliseconds since an arbitrary start, wraps at 2^32
    virtual std::int64_t perfCounter() = 0;  // high-resolution counter
    virtual std::int64_t perfFrequency() = 0;  // counts per second of perfCounter
    virtual LocalTime localTime() = 0;
    virtual void sleepMs(std::uint32_t ms) = 0;
};

// The process-wide clock (the real clock unless a virtual one is installed).
Clock& clock();

class VirtualClock;
// Installs a fresh virtual clock as the process clock and registers the calling thread
// as its first participant. Returns it; it stays installed until useRealClock().
VirtualClock& useVirtualClock(double startWallSeconds = 1798804800.0 /* 2027-01-01 12:00 UTC */);
void useRealClock();
// The installed virtual clock, or nullptr while the real clock is in use.
VirtualClock* virtualClock();

// Discrete-event clock. Every thread that takes part (registered explicitly, or started
// through plat::startThread while this clock is installed) is a participant. Exactly one
// participant runs at a time; a participant is idle while it sleeps on the clock, waits
// for a plat::Mutex, or joins a plat::Thread. When every participant is idle the clock
// jumps to the earliest sleep deadline and wakes that sleeper; sleepers with the same
// deadline wake in the order they registered. A scripted run is therefore deterministic.
// While two threads or more take part, they are kept on one CPU (they run one at a time
// anyway, and handing the turn over is much cheaper there); a thread that leaves the
// clock, and the last one left on it, get their own CPUs back.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(double startWallSeconds);
    ~VirtualClock() override;
    VirtualClock(const VirtualClock&) = delete;
    VirtualClock& operator=(const VirtualClock&) = delete;

    double wallSeconds() override;
    std::uint32_t tickMs() override;
    std::int64_t perfCounter() override;
    std::int64_t perfFrequency() override;
    LocalTime localTime() override;  // UTC, so runs do not depend on the machine's zone
    void sleepMs(std::uint32_t ms) override;
    // Sleep in nanoseconds, for the host's frame pacing (1/18 s is not a whole ms).
    void sleepNs(std::int64_t ns);

    // Time elapsed on this clock since it was created.
    std::int64_t elapsedNs();

    void registerCurrentThread();    // no-op when already registered
    void unregisterCurrentThread();  // hands the turn on; the thread must not use the clock after

    // A place on this clock for a thread that the caller starts outside the platform (a
    // module's own thread start, as panelhost redirects it on Windows): taken at this call,
    // runnable from now on in the order of this call, as plat::startThread registers its
    // threads. The new thread takes it with takeSeat before it does anything else, and waits
    // there for its turn; dropSeat gives it back when the thread could not be started.
    struct Seat;
    Seat* reserveSeat();
    void takeSeat(Seat* seat);
    void dropSeat(Seat* seat);

    struct Impl;
private:
    Impl* impl_;
};

}  // namespace plat
