// A fake FlightGear property server for the bridge's tests.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

namespace fgtest {

// A property server on 127.0.0.1 in its data mode: one listening socket (port chosen by the
// system unless given), one client at a time.
class FakePeer {
public:
    explicit FakePeer(std::uint16_t port = 0) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 4) != 0)
            ADD_FAILURE() << "cannot listen";
        socklen_t n = sizeof a;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &n);
        port_ = ntohs(a.sin_port);
    }
    ~FakePeer() {
        drop();
        ::close(listener_);
    }
    std::uint16_t port() const { return port_; }
    std::string where() const { return "127.0.0.1:" + std::to_string(port_); }

    // What the peer answers: values by path; anything else an empty line.
    std::map<std::string, std::string> values;
    bool answers = true;   // false: reads, but says nothing
    std::string rawAfterEachBatch;  // sent after each batch's answer (a flood)
    std::string rawInNextBatch;     // sent before the next batch's marker, once (garbage)
    std::vector<std::string> sets;  // "PATH VALUE" of each set received but the batch markers
    int batches = 0, connections = 0;

    // One turn: accepts a waiting client, reads what it sent (waiting up to `ms` for it) and
    // answers every whole line.
    void serve(int ms = 5) {
        if (client_ < 0) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, ms) <= 0) return;
            client_ = ::accept(listener_, nullptr, nullptr);
            ++connections;
            ms = 0;
        }
        pollfd p{client_, POLLIN, 0};
        if (::poll(&p, 1, ms) > 0) {
            char buf[65536];
            const ssize_t n = ::recv(client_, buf, sizeof buf, MSG_DONTWAIT);
            if (n <= 0) return drop();
            in_.append(buf, static_cast<std::size_t>(n));
        }
        std::string reply;
        for (std::size_t end; (end = in_.find("\r\n")) != std::string::npos; in_.erase(0, end + 2)) {
            const std::string line = in_.substr(0, end);
            if (line == "data") continue;
            if (line.rfind("set ", 0) == 0) {
                const std::string rest = line.substr(4);
                const std::size_t space = rest.find(' ');
                if (rest.substr(0, space) == "/sim/panelhost/batch")
                    marker_ = rest.substr(space + 1);
                else
                    sets.push_back(rest);
                continue;
            }
            if (line.rfind("get ", 0) != 0 || !answers) continue;
            const std::string path = line.substr(4);
            if (path == "/sim/panelhost/batch") {
                ++batches;
                reply += rawInNextBatch + marker_ + "\r\n" + rawAfterEachBatch;
                rawInNextBatch.clear();
                continue;
            }
            auto v = values.find(path);
            reply += (v == values.end() ? "" : v->second) + "\r\n";
        }
        out_ += reply;
        while (!out_.empty() && client_ >= 0) {
            const ssize_t n = ::send(client_, out_.data(), out_.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n <= 0) break;
            out_.erase(0, static_cast<std::size_t>(n));
        }
    }
    void drop() {
        if (client_ >= 0) ::close(client_);
        client_ = -1;
        in_.clear();
        out_.clear();
    }
    bool hasClient() const { return client_ >= 0; }

private:
    int listener_ = -1, client_ = -1;
    std::uint16_t port_ = 0;
    std::string in_, out_, marker_;
};

}  // namespace fgtest
