/*
 * Keeps one connection to the data service and batches memory accesses into a single message.
 * linkRead and linkWrite append records at the cursor in the borrowed buffer. linkProcess ends the
 * batch, sends it and copies the answers to the queued destinations. linkOpen uses the same three
 * calls for its handshake, so a link counts as open before the service has been accepted, and
 * every later failure there closes it again. The buffer and each read's destination must stay
 * valid until linkProcess returns.
 */
#include "trafficvsi/traffic_link.h"

#include <cstring>

namespace trafficvsi {
namespace {

// Copied bytewise because a record may start at any address: a two-byte write moves the cursor by
// 14, which leaves the next record off a four-byte boundary.
void putWord(std::byte* at, std::uint32_t v) { std::memcpy(at, &v, sizeof v); }

bool fail(LinkResult& result, LinkResult code) {
    result = code;
    return false;
}

}  // namespace

bool linkOpen(TrafficLink& link, std::uint32_t requiredSimulator, LinkResult& result, std::byte* buffer,
              std::size_t size) noexcept {
    if (link.open()) return fail(result, LinkAlreadyOpen);
    if (!buffer || size < LinkBufferMinimum) return fail(result, LinkNoBuffer);
    link.serviceVersion = 0;
    link.simulatorIdentity = 0;
    const std::optional<plat::WindowId> window = plat::findWindow(ServiceWindowClass);
    if (!window) return fail(result, LinkNoService);
    link.window = window;
    link.capacity = size >= LinkBufferLimit ? LinkBufferLimit : size;
    link.start = buffer;
    link.cursor = 0;
    link.readCount = 0;

    const std::uint16_t client = ClientVersion;
    // The identity read covers four bytes from 0x3308, including the two at 0x330A that the write
    // targets, so it is queued ahead of that write. On failure the result of the failing step is
    // kept, since linkClose does not touch it.
    if (!linkRead(link, ServiceVersionOffset, 4, &link.serviceVersion, result) ||
        !linkRead(link, SimulatorIdentityOffset, 4, &link.simulatorIdentity, result) ||
        !linkWrite(link, ClientVersionOffset, 2, &client, result) || !linkProcess(link, result)) {
        linkClose(link);
        return false;
    }
    if (link.serviceVersion < MinimumServiceVersion || (link.simulatorIdentity & IdentityMask) != IdentityMark) {
        linkClose(link);
        return fail(result, LinkWrongService);
    }
    // The mark has been checked, so it is dropped: 0xFADE0008 becomes 8, the form
    // requiredSimulator is compared with.
    link.simulatorIdentity &= 0xFFFFu;
    if (requiredSimulator != 0 && link.simulatorIdentity != requiredSimulator) {
        linkClose(link);
        return fail(result, LinkWrongSimulator);
    }
    result = LinkOk;
    return true;
}

bool linkRead(TrafficLink& link, std::uint32_t offset, std::uint32_t count, void* destination,
              LinkResult& result) noexcept {
    if (!link.open()) return fail(result, LinkNotOpen);
    // Summed in 64 bits so that a huge count cannot wrap and pass. The sum reserves the end marker
    // too: at cursor 20, a four-byte read needs 20 + 4 + 16 + 4 = 44 bytes.
    if (static_cast<std::uint64_t>(link.cursor) + count + ReadHead + EndMarker > link.capacity ||
        link.readCount >= link.reads.size())
        return fail(result, LinkDoesNotFit);
    std::byte* at = link.start + link.cursor;
    putWord(at, ReadRecord);
    putWord(at + 4, offset);
    putWord(at + 8, count);
    // The destination as the service sees it; delivery goes by our own list below.
    const auto address = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(destination));
    putWord(at + 12, address);
    // Clears what an earlier batch left here, so old bytes are not delivered as an answer.
    std::memset(at + ReadHead, 0, count);
    link.reads[link.readCount++] = {link.cursor + ReadHead, count, destination};
    link.cursor += ReadHead + count;
    result = LinkOk;
    return true;
}

bool linkWrite(TrafficLink& link, std::uint32_t offset, std::uint32_t count, const void* source,
               LinkResult& result) noexcept {
    if (!link.open()) return fail(result, LinkNotOpen);
    if (static_cast<std::uint64_t>(link.cursor) + count + WriteHead + EndMarker > link.capacity)
        return fail(result, LinkDoesNotFit);
    std::byte* at = link.start + link.cursor;
    putWord(at, WriteRecord);
    putWord(at + 4, offset);
    putWord(at + 8, count);
    // The data is copied now, so the caller may reuse the source at once; a null source queues
    // zeros.
    if (source)
        std::memcpy(at + WriteHead, source, count);
    else
        std::memset(at + WriteHead, 0, count);
    link.cursor += WriteHead + count;
    result = LinkOk;
    return true;
}

bool linkProcess(TrafficLink& link, LinkResult& result) noexcept {
    if (!link.open()) return fail(result, LinkNotOpen);
    if (link.cursor == 0) return fail(result, LinkNothingQueued);
    putWord(link.start + link.cursor, EndRecord);
    const std::size_t queued = link.cursor;
    const std::size_t reads = link.readCount;
    // The queue is emptied before the outcome is known. After a failure the records must be queued
    // again; the delivery loop below relies on the saved count.
    link.cursor = 0;
    link.readCount = 0;
    const std::optional<std::intptr_t> reply =
        link.window ? plat::sendMessage(*link.window, ServiceMessage, queued,
                                        static_cast<std::intptr_t>(reinterpret_cast<std::uintptr_t>(link.start)))
                    : std::nullopt;
    if (!reply || *reply != 1) return fail(result, LinkNoAnswer);
    for (std::size_t i = 0; i < reads; ++i) {
        const QueuedRead& r = link.reads[i];
        if (r.destination && r.length != 0) std::memcpy(r.destination, link.start + r.dataOffset, r.length);
    }
    result = LinkOk;
    return true;
}

void linkClose(TrafficLink& link) noexcept {
    // The version and identity survive closing, so a caller refused with LinkWrongSimulator can
    // still read what was found.
    link.window.reset();
    link.start = nullptr;
    link.cursor = 0;
    link.readCount = 0;
}

}  // namespace trafficvsi
