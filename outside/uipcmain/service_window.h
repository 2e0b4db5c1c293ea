// The service's window as the system's own: on Windows a hidden top-level window of class
// "UIPCMAIN", which a client finds with FindWindowExA and sends the request message to with
// SendMessageA, as a DLL with its own copy of the platform does (it does not see the
// platform's window registry of panelhost). The window belongs to the thread that opens it,
// which is the thread the gauges send from, so a request runs at once inside the send.
//
// Makes and destroys: the window (its class is registered once per process).
#pragma once

namespace outside {

class UipcService;

// The window's handle, or nullptr when the system would not make it.
void* openServiceWindow(UipcService& service);
void closeServiceWindow(void* window);

}  // namespace outside
