// The stop flag and the handlers that set it.
#include "host/stop_request.h"

#include <atomic>
#include <csignal>

namespace host {
namespace {

// Set from a signal handler: a lock-free atomic is safe there.
std::atomic<int> requested{0};
static_assert(std::atomic<int>::is_always_lock_free);

// The first signal asks for the stop; the second ends the program now, as the signal ends
// it when nobody handles it. (The Windows runtime puts the default action back before it
// calls a handler, so there the second signal never reaches this one.)
extern "C" void onStopSignal(int signal) {
    int none = 0;
    if (requested.compare_exchange_strong(none, signal)) return;
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

void stopOnSignals() {
    for (int s : {SIGINT, SIGTERM})
        if (std::signal(s, onStopSignal) == SIG_IGN) std::signal(s, SIG_IGN);
}

int stopSignal() { return requested.load(std::memory_order_relaxed); }

void requestStop(int signal) {
    int none = 0;
    requested.compare_exchange_strong(none, signal);
}

void clearStopRequest() { requested.store(0); }

std::string signalName(int signal) {
    if (signal == SIGINT) return "SIGINT";
    if (signal == SIGTERM) return "SIGTERM";
    return "signal " + std::to_string(signal);
}

}  // namespace host
