// The gauge callbacks' guard: nothing thrown inside a callback reaches the host.
#pragma once

namespace trinav {

template <class F>
void guarded(F&& f) noexcept {
    try {
        f();
    } catch (...) {
    }
}

template <class F>
double guardedValue(double fallback, F&& f) noexcept {
    try {
        return f();
    } catch (...) {
        return fallback;
    }
}

}  // namespace trinav
