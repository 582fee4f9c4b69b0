// A listening socket on 127.0.0.1 with a kernel-chosen port (tests never
// collide), the one connection it accepts, and bounded reads from it. No
// toolkit: the unit and the pane tests share it.
#ifndef MORVANE_TEST_LOOPBACK_LISTENER_H
#define MORVANE_TEST_LOOPBACK_LISTENER_H

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

class loopback_listener {
public:
    // receive_buffer > 0 sets SO_RCVBUF, which accepted sockets inherit (it
    // must be set before listen()).
    explicit loopback_listener(int receive_buffer = 0)
    {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        if (receive_buffer > 0) {
            setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
        }
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        listen(fd, 4);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~loopback_listener()
    {
        if (peer >= 0) {
            close(peer);
        }
        close(fd);
    }
    loopback_listener(const loopback_listener &) = delete;
    loopback_listener &operator=(const loopback_listener &) = delete;

    // One HTTP/1.0 exchange: accepts a connection, reads the request to its
    // blank line, sends the answer and closes.
    static void served(loopback_listener &site, const std::string &answer)
    {
        if (!site.accept_peer(10000))
            return;
        std::string request;
        while (request.find("\r\n\r\n") == std::string::npos) {
            std::string more = site.read_peer(1, 3000);
            if (more.empty())
                break;
            request += more;
        }
        size_t sent = 0;
        while (sent < answer.size()) {
            ssize_t n = send(site.peer, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += (size_t)n;
        }
        close(site.peer);
        site.peer = -1;
    }

    // Accepts the pending connection; false when none came within timeout_ms.
    bool accept_peer(int timeout_ms = 3000)
    {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, timeout_ms) != 1) {
            return false;
        }
        peer = accept(fd, nullptr, nullptr);
        return peer >= 0;
    }
    // Reads what the peer sends until at least min_bytes arrived, the peer
    // closed, or timeout_ms passed.
    std::string read_peer(size_t min_bytes, int timeout_ms = 3000)
    {
        std::string out;
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (out.size() < min_bytes && std::chrono::steady_clock::now() < end) {
            pollfd p{peer, POLLIN, 0};
            if (poll(&p, 1, 20) == 1) {
                char buf[4096];
                ssize_t n = recv(peer, buf, sizeof buf, 0);
                if (n <= 0) {
                    break;
                }
                out.append(buf, static_cast<size_t>(n));
            }
        }
        return out;
    }

    int fd = -1;
    int peer = -1;
    int port = 0;
};

#endif
