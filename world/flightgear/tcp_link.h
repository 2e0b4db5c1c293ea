// A TCP connection that never waits: connecting, sending and receiving each return at once
// with what could be done now. The address is looked up once, before any frame runs (a name
// other than a numeric address or "localhost" may take the resolver a while).
//
// Reads and writes the one socket it holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace world::flightgear {

struct TcpAddress;  // the looked-up address, of the system's own kind

class TcpLink {
public:
    TcpLink();
    ~TcpLink();
    TcpLink(const TcpLink&) = delete;
    TcpLink& operator=(const TcpLink&) = delete;

    // Looks up HOST; false with `why` set when it cannot be.
    bool resolve(const std::string& host, std::uint16_t port, std::string& why);

    enum class State { Closed, Connecting, Open };
    State state() const { return state_; }
    // Starts connecting (from Closed); false with `why` when it fails at once.
    bool connect(std::string& why);
    // While connecting: Open once connected, Closed (with `why`) when refused.
    State checkConnected(std::string& why);
    // Sends what the socket takes now: the bytes sent, or -1 (with `why`) when the link broke.
    long send(std::span<const char> bytes, std::string& why);
    // Receives what has come, at most the buffer's size: the bytes, 0 when nothing is there,
    // or -1 (with `why`) when the peer closed or the link broke.
    long receive(std::span<char> buffer, std::string& why);
    void close();

private:
    std::unique_ptr<TcpAddress> address_;
    std::intptr_t socket_;
    State state_ = State::Closed;
};

}  // namespace world::flightgear
