#include "outside/uipcmain/uipc_service.h"

#include <cstring>

#ifdef _WIN32
#include "outside/uipcmain/service_window.h"
#endif

namespace outside {
namespace {

constexpr std::uint32_t ServiceVersionAt = 0x3304, IdentityAt = 0x3308, ClientVersionAt = 0x330A;

template <class T>
void put(std::byte* at, T v) {
    // The width written is that of the argument's type, so a change to a field's type shifts the
    // layout clients read.
    std::memcpy(at, &v, sizeof v);
}
std::uint32_t wordAt(const std::byte* at) {
    std::uint32_t v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

// Offsets whose bytes belong to the service: its version words and the traffic table.
bool ownedByService(std::uint64_t from, std::uint64_t to) {
    // Half-open ranges: a 4-byte write at 0x3302 ends at 0x3306, so it meets the words at 0x3304
    // and is dropped whole, including its first two bytes.
    auto meets = [&](std::uint64_t a, std::uint64_t b) { return from < b && a < to; };
    return meets(ServiceVersionAt, IdentityAt + 4) || meets(UipcTableHeader, UipcMemorySize);
}

}  // namespace

UipcService::UipcService() {
    putWord(ServiceVersionAt, UipcServiceVersion);
    putWord(IdentityAt, UipcSimulatorIdentity);
    put<std::uint16_t>(&memory_[UipcTableHeader], UipcSlotSize);
    put<std::uint16_t>(&memory_[UipcTableHeader + 2], UipcSlotCapacity);
}

// The window's callback holds this object's address, so the window goes before the members do.
UipcService::~UipcService() { setPresent(false); }

// Takes no lock itself: the setters hold the mutex, and the constructor runs before the window
// exists.
void UipcService::putWord(std::uint32_t offset, std::uint32_t v) { put(&memory_[offset], v); }

void UipcService::setPresent(bool present) {
    if (present == window_.has_value()) return;
    if (present) {
        window_ = plat::registerWindow("UIPCMAIN", "UIPCMAIN",
                                       [this](std::uint32_t msg, std::uintptr_t w, std::intptr_t l) noexcept {
                                           return handle(msg, w, l);
                                       });
#ifdef _WIN32
        systemWindow_ = openServiceWindow(*this);
#endif
    } else {
#ifdef _WIN32
        closeServiceWindow(systemWindow_);
        systemWindow_ = nullptr;
#endif
        plat::unregisterWindow(*window_);
        window_.reset();
    }
}

void UipcService::setServiceVersion(std::uint32_t version) {
    std::lock_guard lock(mutex_);
    putWord(ServiceVersionAt, version);
}

void UipcService::setSimulatorIdentity(std::uint32_t identity) {
    std::lock_guard lock(mutex_);
    putWord(IdentityAt, identity);
}

void UipcService::setReply(std::intptr_t reply) {
    std::lock_guard lock(mutex_);
    reply_ = reply;
}

void UipcService::publishTraffic(std::span<const UipcTrafficSlot> slots) {
    std::lock_guard lock(mutex_);
    const std::size_t used = std::min<std::size_t>(slots.size(), UipcSlotCapacity);
    // Zeroed first, so bytes 22 to 39 of each slot and the slots past the last aircraft are zero,
    // and stale entries vanish.
    std::array<std::byte, std::size_t{UipcSlotCapacity} * UipcSlotSize> table{};
    for (std::size_t i = 0; i < used; ++i) {
        std::byte* at = &table[i * UipcSlotSize];
        const UipcTrafficSlot& s = slots[i];
        put(at, s.id);
        put(at + 4, s.latitude);
        put(at + 8, s.longitude);
        put(at + 12, s.altitude);
        put(at + 16, s.heading);
        put(at + 18, s.groundSpeed);
        put(at + 20, s.verticalSpeed);
    }
    std::byte* header = &memory_[UipcTableHeader];
    std::uint16_t inUse;
    std::memcpy(&inUse, header + 4, 2);
    std::byte* first = &memory_[UipcTableSlots];
    // An identical table leaves the counter alone, so clients can take a moved counter as new
    // data.
    if (inUse == used && std::memcmp(first, table.data(), table.size()) == 0) return;
    std::memcpy(first, table.data(), table.size());
    put(header + 4, static_cast<std::uint16_t>(used));
    std::uint16_t change;
    std::memcpy(&change, header + 6, 2);
    // Wraps from 65535 to 0, so compare for a difference, not for a larger value.
    put(header + 6, static_cast<std::uint16_t>(change + 1));
}

std::uint16_t UipcService::changeCounter() const {
    std::lock_guard lock(mutex_);
    std::uint16_t change;
    std::memcpy(&change, &memory_[UipcTableHeader + 6], 2);
    return change;
}

std::optional<std::uint16_t> UipcService::clientVersion() const {
    std::lock_guard lock(mutex_);
    return clientVersion_;
}

std::uint64_t UipcService::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::intptr_t UipcService::handle(std::uint32_t msg, std::uintptr_t bytes, std::intptr_t buffer) {
    if (msg != UipcMessage) return 0;
    std::lock_guard lock(mutex_);
    // Refused requests and null buffers count too.
    ++requests_;
    if (reply_ != 1) return reply_;
    auto* records = reinterpret_cast<std::byte*>(static_cast<std::uintptr_t>(buffer));
    if (!records) return 0;
    return execute(records, bytes) ? 1 : 0;
}

// Runs the records within the `bytes` the message names (the end marker after them may be
// absent); checks each before it touches anything.
bool UipcService::execute(std::byte* buffer, std::size_t bytes) {
    std::size_t at = 0;
    while (at + 4 <= bytes) {
        const std::uint32_t kind = wordAt(buffer + at);
        if (kind == 0) return true;
        const std::size_t head = kind == 1 ? 16 : kind == 2 ? 12 : 0;
        if (head == 0 || at + head > bytes) return false;
        const std::uint32_t offset = wordAt(buffer + at + 4);
        const std::uint32_t count = wordAt(buffer + at + 8);
        // Summed in 64 bits, since a large offset plus count would wrap in 32 bits and pass the
        // range check.
        const std::uint64_t end = static_cast<std::uint64_t>(offset) + count;
        if (end > UipcMemorySize || count > bytes - at - head) return false;
        std::byte* data = buffer + at + head;
        if (kind == 1) {
            // The destination field at byte 12 is left unread; the data goes into the record
            // itself.
            std::memcpy(data, &memory_[offset], count);
        } else if (offset == ClientVersionAt && count == 2) {
            std::uint16_t v;
            std::memcpy(&v, data, 2);
            clientVersion_ = v;
        } else if (!ownedByService(offset, end)) {
            // A write to the service's own bytes is skipped without failing the request.
            std::memcpy(&memory_[offset], data, count);
        }
        at += head + count;
    }
    // A 2-byte read takes 16 + 2 = 18 bytes: a message of 18 succeeds without an end marker, while
    // one of 20 leaves two stray bytes and answers 0, though the read has run.
    return at == bytes;
}

}  // namespace outside
