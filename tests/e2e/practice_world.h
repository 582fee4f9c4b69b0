// The practice server as the end-to-end tests start it, and a relay that
// records what the client sends it.
#ifndef MORVANE_E2E_PRACTICE_WORLD_H
#define MORVANE_E2E_PRACTICE_WORLD_H

#include <arpa/inet.h>
#include <atomic>
#include <csignal>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <regex>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "harness.h"

// How long the relay waits for a line.
const int relay_wait_ms = 15000;

// The practice server as a child process, on ports the kernel picks; both
// are read from what it prints first.
class practice_world {
public:
    // Returns true only once both port numbers have been parsed. After a timeout or a failed
    // launch they stay 0 and the result is false.
    bool start()
    {
        int out[2];
        if (pipe(out) != 0)
            return false;
        const std::string binary = build_binary("morvane-practice");
        pid = fork();
        // The child's standard output becomes the pipe's write end. If execl fails, _exit ends the
        // child without running the test process's exit handlers or flushing its copied output
        // buffers.
        if (pid == 0) {
            dup2(out[1], 1);
            close(out[0]);
            execl(binary.c_str(), binary.c_str(), "--port", "0", "--web-port", "0", static_cast<char *>(nullptr));
            _exit(127);
        }
        close(out[1]);
        std::string text;
        const bool both = wait_until(
            [&] {
                // Polling first keeps read from blocking when the server is silent, so wait_until
                // gets control back to check its time limit.
                pollfd p{out[0], POLLIN, 0};
                if (poll(&p, 1, 50) == 1) {
                    char buf[256];
                    const ssize_t got = read(out[0], buf, sizeof buf);
                    if (got > 0)
                        text.append(buf, static_cast<size_t>(got));
                }
                return text.find("web site on") != std::string::npos && text.find('\n', text.find("web site")) !=
                                                                              std::string::npos;
            },
            20000, 1);
        close(out[0]);
        std::smatch m;
        if (both && std::regex_search(text, m, std::regex("listening on 127\\.0\\.0\\.1:([0-9]+)")))
            port = std::stoi(m[1]);
        if (both && std::regex_search(text, m, std::regex("web site on 127\\.0\\.0\\.1:([0-9]+)")))
            web_port = std::stoi(m[1]);
        return port > 0 && web_port > 0;
    }
    ~practice_world()
    {
        // A pid of -1 means nothing was started, and kill(-1, ...) would signal every process the
        // user may signal.
        if (pid > 0) {
            kill(pid, SIGTERM);
            // With WNOHANG, waitpid polls for the exit and also reaps the child. Only when SIGTERM
            // has not worked in time does SIGKILL follow, with a blocking wait.
            if (!wait_until([&] { return waitpid(pid, nullptr, WNOHANG) == pid; }, 5000)) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
    }
    pid_t pid = -1;
    int port = 0;
    int web_port = 0;
};

// A relay on 127.0.0.1 between the client and the practice server: every
// connection is passed on to the server both ways, and the lines the client
// sends are recorded per connection.
class recording_relay {
public:
    bool start(int upstream)
    {
        target = upstream;
        listen_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        // The zeroed address asks for port 0, so the kernel picks a free one and getsockname reads
        // it back.
        if (bind(listen_fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || listen(listen_fd, 4) != 0 ||
            getsockname(listen_fd, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            return false;
        port = ntohs(a.sin_port);
        // The thread starts last because run() reads target and listen_fd without the lock.
        worker = std::thread(&recording_relay::run, this);
        return true;
    }
    ~recording_relay()
    {
        // run() sees the flag after at most one 50 ms poll when idle. The listening socket is
        // closed only after the join, since the thread still polls it.
        stopping = true;
        if (worker.joinable())
            worker.join();
        close(listen_fd);
    }
    // Returns a copy, so callers search it without holding the lock. A connection not yet accepted
    // gives an empty list, which lets a wait begin before the client connects.
    std::vector<std::string> lines(size_t conn)
    {
        std::lock_guard<std::mutex> hold(lock);
        return conn < sent.size() ? sent[conn] : std::vector<std::string>();
    }
    // Taken before a command is sent, this count serves as from in the waits: with 3 lines
    // recorded, the search starts at index 3 and an earlier identical line cannot match.
    size_t line_count(size_t conn) { return lines(conn).size(); }
    // Waits for the line text among the lines of conn from index from on.
    bool wait_for(size_t conn, const std::string &text, size_t from = 0)
    {
        return wait_until(
            [&] {
                const std::vector<std::string> l = lines(conn);
                for (size_t i = from; i < l.size(); i++)
                    if (l[i] == text)
                        return true;
                return false;
            },
            relay_wait_ms, 20);
    }
    // The pattern must match the whole line, and found is written only on success.
    bool wait_for_match(size_t conn, const std::regex &pattern, size_t from, std::string *found)
    {
        return wait_until(
            [&] {
                const std::vector<std::string> l = lines(conn);
                for (size_t i = from; i < l.size(); i++)
                    if (std::regex_match(l[i], pattern)) {
                        *found = l[i];
                        return true;
                    }
                return false;
            },
            relay_wait_ms, 20);
    }
    int port = 0;

private:
    struct pair {
        // Both are -1 once the connection has ended.
        int client = -1, server = -1;
        std::string partial;
    };

    void run()
    {
        std::vector<pair> pairs;
        while (!stopping) {
            // Slot 0 is the listener, and pair i has its client at 1 + 2 * i and its server at 2 +
            // 2 * i. Ended pairs keep their slots, as poll ignores negative descriptors.
            std::vector<pollfd> fds = {{listen_fd, POLLIN, 0}};
            for (const pair &p : pairs) {
                fds.push_back({p.client, POLLIN, 0});
                fds.push_back({p.server, POLLIN, 0});
            }
            if (poll(fds.data(), fds.size(), 50) <= 0)
                continue;
            for (size_t i = 0; i < pairs.size(); i++) {
                pair &p = pairs[i];
                if (p.client < 0)
                    continue;
                for (int side = 0; side < 2; side++) {
                    if (!(fds[1 + 2 * i + side].revents & (POLLIN | POLLHUP | POLLERR)))
                        continue;
                    const int from = side == 0 ? p.client : p.server, to = side == 0 ? p.server : p.client;
                    char buf[65536];
                    const ssize_t n = recv(from, buf, sizeof buf, 0);
                    // End of stream or an error on one side ends both. The break is needed because
                    // the other side's descriptor is now closed too.
                    if (n <= 0) {
                        close(p.client);
                        close(p.server);
                        p.client = p.server = -1;
                        break;
                    }
                    // send may accept only part of the buffer. MSG_NOSIGNAL turns a write to a
                    // closed peer into an error instead of a SIGPIPE that would end the test
                    // process.
                    for (ssize_t done = 0; done < n;) {
                        const ssize_t w = send(to, buf + done, static_cast<size_t>(n - done), MSG_NOSIGNAL);
                        if (w <= 0)
                            break;
                        done += w;
                    }
                    if (side == 0)
                        record(i, std::string(buf, static_cast<size_t>(n)), p);
                }
            }
            // New connections are accepted after the loop above because they have no slots in this
            // round's fds.
            if (fds[0].revents & POLLIN) {
                pair p;
                p.client = accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
                p.server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                sockaddr_in a{};
                a.sin_family = AF_INET;
                a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                a.sin_port = htons(static_cast<uint16_t>(target));
                if (p.client >= 0 && connect(p.server, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0) {
                    // pairs and sent grow together and never shrink, so one index names the same
                    // connection in both. A failed connect to the server uses up no index.
                    pairs.push_back(p);
                    std::lock_guard<std::mutex> hold(lock);
                    sent.emplace_back();
                } else {
                    close(p.client);
                    close(p.server);
                }
            }
        }
        for (pair &p : pairs) {
            close(p.client);
            close(p.server);
        }
    }

    // Joins chunks into lines: "no" followed by "rth\r\nso" records "north" and leaves "so" in
    // partial for the next call.
    void record(size_t conn, const std::string &bytes, pair &p)
    {
        p.partial += bytes;
        std::lock_guard<std::mutex> hold(lock);
        for (size_t end; (end = p.partial.find('\n')) != std::string::npos;) {
            std::string line = p.partial.substr(0, end);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            sent[conn].push_back(line);
            p.partial.erase(0, end + 1);
        }
    }

    int target = 0;
    int listen_fd = -1;
    std::atomic<bool> stopping{false};
    std::thread worker;
    std::mutex lock;
    // Guarded by lock, as the relay thread appends while test threads read.
    std::vector<std::vector<std::string>> sent;
};

#endif
