#include "outside/uipcmain/service_window.h"

#include <windows.h>

#include "outside/uipcmain/uipc_service.h"

namespace outside {
namespace {

constexpr const char* ClassName = "UIPCMAIN";

LRESULT CALLBACK serviceProcedure(HWND window, UINT msg, WPARAM wparam, LPARAM lparam) {
    auto* service = reinterpret_cast<UipcService*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (service && msg == UipcMessage) return service->handle(msg, wparam, lparam);
    return DefWindowProcA(window, msg, wparam, lparam);
}

bool classRegistered() {
    // Once per process.
    static const bool registered = [] {
        WNDCLASSA c{};
        c.lpfnWndProc = serviceProcedure;
        c.hInstance = GetModuleHandleA(nullptr);
        c.lpszClassName = ClassName;
        return RegisterClassA(&c) != 0;
    }();
    return registered;
}

}  // namespace

void* openServiceWindow(UipcService& service) {
    if (!classRegistered()) return nullptr;
    // Top-level and never shown: a message-only window is not found by a search from the
    // desktop.
    HWND w = CreateWindowExA(0, ClassName, ClassName, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    if (w) SetWindowLongPtrA(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&service));
    return w;
}

void closeServiceWindow(void* window) {
    if (window) DestroyWindow(static_cast<HWND>(window));
}

}  // namespace outside
