// The socket calls of the system: POSIX sockets, or Winsock on Windows (the calls differ
// only in names and error codes there).
#include "world/flightgear/tcp_link.h"

#include <cstring>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace world::flightgear {

struct TcpAddress {
    sockaddr_storage address{};
    socklen_t length = 0;
    int family = AF_INET;
};

namespace {

#ifdef _WIN32
using Socket = SOCKET;
constexpr std::intptr_t NoSocket = static_cast<std::intptr_t>(INVALID_SOCKET);
int lastError() { return WSAGetLastError(); }
bool wouldBlock(int e) { return e == WSAEWOULDBLOCK || e == WSAEINPROGRESS; }
std::string errorText(int e) { return "socket error " + std::to_string(e); }
void closeSocket(Socket s) { closesocket(s); }
bool makeNonBlocking(Socket s) {
    u_long on = 1;
    return ioctlsocket(s, FIONBIO, &on) == 0;
}
int pollOne(Socket s, short events, short& revents) {
    WSAPOLLFD p{s, events, 0};
    const int n = WSAPoll(&p, 1, 0);
    revents = p.revents;
    return n;
}
// Winsock starts once for the process and stays (its end is the process's).
bool startSockets() {
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}
#else
using Socket = int;
constexpr std::intptr_t NoSocket = -1;
int lastError() { return errno; }
bool wouldBlock(int e) { return e == EAGAIN || e == EWOULDBLOCK || e == EINPROGRESS || e == EINTR; }
std::string errorText(int e) { return std::strerror(e); }
void closeSocket(Socket s) { ::close(s); }
bool makeNonBlocking(Socket s) {
    const int flags = fcntl(s, F_GETFL, 0);
    return flags >= 0 && fcntl(s, F_SETFL, flags | O_NONBLOCK) == 0;
}
int pollOne(Socket s, short events, short& revents) {
    pollfd p{s, events, 0};
    const int n = ::poll(&p, 1, 0);  // zero timeout: only what is there now
    revents = p.revents;
    return n;
}
bool startSockets() { return true; }
#endif

Socket handle(std::intptr_t s) { return static_cast<Socket>(s); }

}  // namespace

TcpLink::TcpLink() : socket_(NoSocket) {}

TcpLink::~TcpLink() { close(); }

bool TcpLink::resolve(const std::string& host, std::uint16_t port, std::string& why) {
    if (!startSockets()) {
        why = "the system's sockets cannot be used";
        return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found) {
        why = "no address for " + host;
        return false;
    }
    auto a = std::make_unique<TcpAddress>();
    std::memcpy(&a->address, found->ai_addr, found->ai_addrlen);
    a->length = static_cast<socklen_t>(found->ai_addrlen);
    a->family = found->ai_family;
    freeaddrinfo(found);
    address_ = std::move(a);
    return true;
}

bool TcpLink::connect(std::string& why) {
    close();
    if (!address_) {
        why = "no address";
        return false;
    }
    const Socket s = ::socket(address_->family, SOCK_STREAM, IPPROTO_TCP);
    if (static_cast<std::intptr_t>(s) == NoSocket) {
        why = errorText(lastError());
        return false;
    }
    if (!makeNonBlocking(s)) {
        why = errorText(lastError());
        closeSocket(s);
        return false;
    }
    socket_ = static_cast<std::intptr_t>(s);
    if (::connect(s, reinterpret_cast<const sockaddr*>(&address_->address), address_->length) == 0) {
        state_ = State::Open;
        return true;
    }
    const int e = lastError();
    if (!wouldBlock(e)) {
        why = errorText(e);
        close();
        return false;
    }
    state_ = State::Connecting;
    return true;
}

TcpLink::State TcpLink::checkConnected(std::string& why) {
    if (state_ != State::Connecting) return state_;
    short revents = 0;
    const int n = pollOne(handle(socket_), POLLOUT, revents);
    if (n == 0) return state_;
    int error = 0;
    socklen_t length = sizeof error;
    if (n < 0 || getsockopt(handle(socket_), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0)
        error = lastError();
    if (error != 0) {
        why = errorText(error);
        close();
        return state_;
    }
    state_ = State::Open;
    return state_;
}

long TcpLink::send(std::span<const char> bytes, std::string& why) {
    if (state_ != State::Open) return -1;
    if (bytes.empty()) return 0;
#ifdef _WIN32
    const int n = ::send(handle(socket_), bytes.data(), static_cast<int>(bytes.size()), 0);
#else
    // No SIGPIPE from a peer gone: the broken link is reported here instead.
    const ssize_t n = ::send(handle(socket_), bytes.data(), bytes.size(), MSG_NOSIGNAL);
#endif
    if (n >= 0) return static_cast<long>(n);
    const int e = lastError();
    if (wouldBlock(e)) return 0;
    why = errorText(e);
    close();
    return -1;
}

long TcpLink::receive(std::span<char> buffer, std::string& why) {
    if (state_ != State::Open) return -1;
#ifdef _WIN32
    const int n = ::recv(handle(socket_), buffer.data(), static_cast<int>(buffer.size()), 0);
#else
    const ssize_t n = ::recv(handle(socket_), buffer.data(), buffer.size(), MSG_DONTWAIT);
#endif
    if (n > 0) return static_cast<long>(n);
    if (n == 0) {
        why = "it closed the connection";
        close();
        return -1;
    }
    const int e = lastError();
    if (wouldBlock(e)) return 0;
    why = errorText(e);
    close();
    return -1;
}

void TcpLink::close() {
    if (socket_ != NoSocket) closeSocket(handle(socket_));
    socket_ = NoSocket;
    state_ = State::Closed;
}

}  // namespace world::flightgear
