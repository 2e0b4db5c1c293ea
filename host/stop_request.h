// A stop asked for from outside the program: Ctrl+C (SIGINT) or a kill (SIGTERM). The host
// ends what it runs at the next frame, a script run before its next command and the window
// before its next frame, and leaves through its normal exit: every gauge disconnected and
// killed and every module unloaded, so the gauges' saves at disconnect are made and a
// recorded session is written. A second signal ends the program at once, for a gauge that
// never lets go.
//
// Reads and writes nothing but its flag.
#pragma once

#include <string>

namespace host {

// Installs the handlers of SIGINT and SIGTERM. A signal the program was started with
// ignored (a background job's SIGINT) stays ignored.
void stopOnSignals();
// The signal that asked for the stop, 0 while none has.
int stopSignal();
// What the handlers do; a test asks for a stop without sending a signal.
void requestStop(int signal);
void clearStopRequest();
// "SIGINT", "SIGTERM", or "signal N".
std::string signalName(int signal);
// The exit code of a program ended by the signal through its normal exit: 128 + its number,
// as a shell reports a program the signal ended.
constexpr int stoppedExitCode(int signal) { return 128 + signal; }

}  // namespace host
