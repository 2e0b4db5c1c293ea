// Plays the "UIPCMAIN" service against the traffic link and feed with arbitrary answers: the
// input gives the service's reply codes and the bytes it writes over the whole request
// buffer at each exchange (record heads included), so the link's Open and the feed's polls
// meet any header, slot block and record layout a peer could send. The targets it yields
// are drawn on a display too.
//
// Input: byte 0, the own aircraft's height class; then, per exchange, one reply byte (odd:
// answer 1) and up to the exchange's length of bytes written over the buffer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/windows.h"
#include "trafficvsi/tcas_display.h"
#include "trafficvsi/traffic_feed.h"

namespace {

struct Peer {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0, at = 0;

    std::intptr_t answer(std::uintptr_t bytes, std::intptr_t buffer) {
        if (at >= size) return 0;
        const bool ok = data[at++] & 1;
        auto* b = reinterpret_cast<std::uint8_t*>(buffer);
        // The service may write anywhere in what it was given, end marker included.
        const std::size_t n = std::min<std::size_t>(bytes + 4, size - at);
        std::memcpy(b, data + at, n);
        at += n;
        return ok ? 1 : 0;
    }
};

Peer peer;
std::unique_ptr<trafficvsi::TcasDisplay> display;
std::unique_ptr<plat::Surface> target;

}  // namespace

// What lives across inputs is made once, before the first.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    plat::registerWindow("UIPCMAIN", "", [](std::uint32_t, std::uintptr_t bytes, std::intptr_t buffer) noexcept {
        return peer.answer(bytes, buffer);
    });
    display = trafficvsi::TcasDisplay::create(132, 132, {.connected = true, .smooth = true}, 12);
    target = plat::Surface::create(158, 158);
    return display && target ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    peer = {data, size, 1};
    trafficvsi::OwnShipState own;
    own.latitude = 47.5f;
    own.longitude = 8.5f;
    own.altitude = static_cast<float>(data[0] * 250);
    own.height = own.altitude;
    own.velocityUp = (data[0] & 1) ? -10.0f : 5.0f;
    own.power = 1;

    trafficvsi::TrafficLink link;
    trafficvsi::TrafficFeed feed(link);
    for (int poll = 0; poll < 8 && peer.at < size; ++poll) feed.poll(own);
    display->updateTraffic(data[0] * 1.5, {feed.order(), feed.advisoryCount(), feed.resolutionCount()}, 12);
    display->draw(*target, nullptr, 13, 15, own.altitude - 6000, true, 12);
    return 0;
}
