// End-to-end harness; see harness.h.
#include "harness.h"

#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <ftw.h>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using steady = std::chrono::steady_clock;

// Clamped at 0 because the result goes straight to poll, where a negative timeout means wait for
// ever. The cast drops fractions, so 0.9 ms left already counts as 0, which run_command takes as
// its deadline.
int remaining_ms(steady::time_point end)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - steady::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for pid until end; returns true and stores the status when it exited.
bool reap_until(pid_t pid, steady::time_point end, int *status)
{
    for (;;) {
        int s = 0;
        // WNOHANG keeps the wait bounded: a blocking waitpid could not honour the deadline. The
        // status is asked for before the clock is read, so a process that has already ended is
        // reaped even when end has passed.
        pid_t r = waitpid(pid, &s, WNOHANG);
        if (r == pid) {
            if (status) {
                *status = s;
            }
            return true;
        }
        // With no such child there is nothing to wait for, so this counts as ended. *status is not
        // written here and keeps what the caller put in it.
        if (r < 0 && errno != EINTR) {
            return true;  // not our child any more
        }
        if (steady::now() >= end) {
            return false;
        }
        usleep(5000);
    }
}

// Ends a process (or its process group when group is set): SIGTERM, then
// SIGKILL after timeout_ms, and always reaps it.
void end_process(pid_t pid, bool group, int timeout_ms, int *status)
{
    // kill gives 0 and negative numbers a wider meaning (-1 is every process the user may signal),
    // so an unset pid must not get as far as the calls below.
    if (pid <= 0) {
        return;
    }
    // A negative pid addresses the whole process group. That works only for a child that leads its
    // own group, as vesk_test_client::start arranges with setpgid.
    kill(group ? -pid : pid, SIGTERM);
    if (!reap_until(pid, steady::now() + std::chrono::milliseconds(timeout_ms), status)) {
        kill(group ? -pid : pid, SIGKILL);
        reap_until(pid, steady::now() + std::chrono::seconds(5), status);
    }
    // A group lives on while it has a member, so this reaches helpers even after the leader was
    // reaped. With nobody left the call just fails, and that is ignored.
    if (group) {
        kill(-pid, SIGKILL);  // anything the client started and left behind
    }
}

// "NAME=value" sets a variable and a bare "NAME" removes it. Entries apply in order, so a later
// one wins, and only the first '=' splits, so values may contain more. Called in the child between
// fork and exec, which leaves the test program's own environment alone.
void apply_env(const std::vector<std::string> &env)
{
    for (const auto &entry : env) {
        size_t eq = entry.find('=');
        if (eq == std::string::npos) {
            unsetenv(entry.c_str());
        } else {
            setenv(entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str(), 1);
        }
    }
}

// The pointers refer to the strings in argv, so that vector must stay alive and unchanged until
// exec. The closing null is how execvp and execv find the end of the list.
std::vector<char *> make_argv(const std::vector<std::string> &argv)
{
    std::vector<char *> out;
    for (const auto &a : argv) {
        out.push_back(const_cast<char *>(a.c_str()));
    }
    out.push_back(nullptr);
    return out;
}

// Returns 0 even when remove fails, since any other value would make nftw stop and leave the rest
// of the tree behind.
int remove_entry(const char *path, const struct stat *, int, struct FTW *)
{
    remove(path);
    return 0;
}

void remove_tree(const std::string &path)
{
    if (!path.empty()) {
        // FTW_DEPTH visits a directory after its contents, when it is empty and can be removed.
        // FTW_PHYS does not follow symbolic links, so a link is deleted and its target stays. 16
        // limits the directories held open at once.
        nftw(path.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
    }
}

}  // namespace

// The predicate is tested before the clock, so it runs at least once even with a timeout of 0, and
// once more after the last sleep. The deadline is looked at only between calls: a slow predicate
// can make the wait longer than timeout_ms.
bool wait_until(const std::function<bool()> &pred, int timeout_ms, int step_ms)
{
    auto end = steady::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (pred()) {
            return true;
        }
        if (steady::now() >= end) {
            return false;
        }
        usleep(static_cast<useconds_t>(step_ms) * 1000);
    }
}

// Returns the command's exit code, 127 when it could not be executed, and -1 when it was not
// started, ran out of time or died from a signal. Once it was started, out and err receive
// whatever was read, even after a timeout.
int run_command(const std::vector<std::string> &argv, const std::vector<std::string> &env, int timeout_ms,
                std::string *out, std::string *err)
{
    if (argv.empty()) {
        return -1;
    }
    int out_pipe[2], err_pipe[2];
    // Close-on-exec keeps these descriptors out of programs started by other forks. A stray copy
    // of a write end would hold the pipe open, and the reading loop would not see its end. The
    // dup2 copies on 1 and 2 do not inherit the flag.
    if (pipe2(out_pipe, O_CLOEXEC) != 0) {
        return -1;
    }
    if (pipe2(err_pipe, O_CLOEXEC) != 0) {
        close(out_pipe[0]);
        close(out_pipe[1]);
        return -1;
    }
    std::vector<char *> args = make_argv(argv);
    pid_t pid = fork();
    if (pid < 0) {
        for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) {
            close(fd);
        }
        return -1;
    }
    if (pid == 0) {
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        int devnull = open("/dev/null", O_RDONLY);
        if (devnull >= 0) {
            dup2(devnull, 0);
        }
        apply_env(env);
        execvp(args[0], args.data());
        // _exit skips the exit handlers and stdio buffers copied from the test program, which
        // would otherwise run or be flushed twice. 127 is the shell's code for a command that was
        // not found.
        _exit(127);
    }
    // The parent's write ends have to go first: while one is open, read never reports the end of
    // output and the loop would run until the deadline.
    close(out_pipe[1]);
    close(err_pipe[1]);
    auto end = steady::now() + std::chrono::milliseconds(timeout_ms);
    std::string out_text, err_text;
    bool out_open = true, err_open = true, timed_out = false;
    // Both pipes are drained together. Reading one to its end before the other could deadlock,
    // with the command blocked on a full pipe that nobody reads. The time left is worked out anew
    // each round, so steady output cannot extend the deadline.
    while (out_open || err_open) {
        int left = remaining_ms(end);
        if (left == 0) {
            timed_out = true;
            break;
        }
        // poll skips an entry whose descriptor is -1 and reports no events for it, so a finished
        // pipe drops out while index 0 stays the output and index 1 the errors.
        pollfd p[2] = {{out_open ? out_pipe[0] : -1, POLLIN, 0}, {err_open ? err_pipe[0] : -1, POLLIN, 0}};
        int r = poll(p, 2, left);
        // An interrupted poll falls through harmlessly: revents were set to 0 just above, so
        // nothing is read and the loop tries again.
        if (r < 0 && errno != EINTR) {
            break;
        }
        char buf[4096];
        for (int i = 0; i < 2; i++) {
            // POLLHUP can arrive with data still in the pipe, so it also leads to a read. Only a
            // read that returns no bytes marks the pipe as finished.
            if (p[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                ssize_t n = read(p[i].fd, buf, sizeof buf);
                if (n > 0) {
                    (i == 0 ? out_text : err_text).append(buf, static_cast<size_t>(n));
                } else {
                    (i == 0 ? out_open : err_open) = false;
                }
            }
        }
    }
    close(out_pipe[0]);
    close(err_pipe[0]);
    int status = 0;
    // Closed output does not mean the process has ended, so it gets the rest of the same deadline
    // to exit. After a timeout the wait is skipped and the kill comes at once.
    if (timed_out || !reap_until(pid, end, &status)) {
        kill(pid, SIGKILL);
        reap_until(pid, steady::now() + std::chrono::seconds(5), &status);
        timed_out = true;
    }
    if (out) {
        *out = out_text;
    }
    if (err) {
        *err = err_text;
    }
    if (timed_out || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// The prefix is captured by value, so the returned function may outlive the argument. A line
// shorter than the prefix does not match: "ab" against "abc" compares unequal.
std::function<bool(const std::string &)> starts_with(const std::string &prefix)
{
    return [prefix](const std::string &line) { return line.compare(0, prefix.size(), prefix) == 0; };
}

std::function<bool(const std::string &)> equals(const std::string &text)
{
    return [text](const std::string &line) { return line == text; };
}

// A file that cannot be opened gives an empty string, the same as an empty file, so callers that
// need content check for empty.
std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string e2e_shot_path(const std::string &name)
{
#ifdef MORVANE_BINARY_DIR
    std::string base = std::string(MORVANE_BINARY_DIR) + "/e2e-shots";
#else
    std::string base = "e2e-shots";
#endif
    // The result is ignored because the directory normally exists after the first picture. Only
    // this last level is created; its parent has to be there.
    mkdir(base.c_str(), 0755);
    return base + "/" + name + ".png";
}

// Looks at the first <field> only and demands that the closing tag follow the number directly.
// With field "width", "<width>640</width>" gives 640: parsing stops at '<' and the next 5 + 3
// characters are "</width>". "<width>640px</width>" fails. *value is written only on success.
bool settings_value(const std::string &xml, const std::string &field, long *value)
{
    const std::string open = "<" + field + ">";
    size_t at = xml.find(open);
    if (at == std::string::npos) {
        return false;
    }
    const char *start = xml.c_str() + at + open.size();
    char *end = nullptr;
    long v = strtol(start, &end, 10);
    if (end == start || xml.compare(static_cast<size_t>(end - xml.c_str()), field.size() + 3, "</" + field + ">") != 0) {
        return false;
    }
    *value = v;
    return true;
}

// Returns 0xRRGGBB, or -1 outside the picture, which equals no colour, so callers can compare
// without checking bounds. In a picture 10 wide, (3, 2) starts at byte (2 * 10 + 3) * 3 = 69.
long vesk_test_image::at(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return -1;
    }
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return (static_cast<long>(rgb[i]) << 16) | (static_cast<long>(rgb[i + 1]) << 8) | rgb[i + 2];
}

// "P6" <blank> width <blank> height <blank> maxval <one blank> then the
// pixels; a "#" starts a comment that runs to the end of its line.
bool vesk_test_image::load_ppm(const std::string &bytes)
{
    size_t pos = 0;
    auto skip_blanks = [&] {
        while (pos < bytes.size()) {
            if (bytes[pos] == '#') {
                while (pos < bytes.size() && bytes[pos] != '\n') {
                    pos++;
                }
            } else if (isspace(static_cast<unsigned char>(bytes[pos]))) {
                pos++;
            } else {
                break;
            }
        }
    };
    // Reads one header number after any blanks and comments. The limit of six digits keeps the
    // value well inside the range of long and int.
    auto number = [&](long *out) {
        skip_blanks();
        size_t start = pos;
        while (pos < bytes.size() && isdigit(static_cast<unsigned char>(bytes[pos]))) {
            pos++;
        }
        if (pos == start || pos - start > 6) {
            return false;
        }
        *out = strtol(bytes.c_str() + start, nullptr, 10);
        return true;
    };
    if (bytes.compare(0, 2, "P6") != 0) {
        return false;
    }
    pos = 2;
    long w = 0, h = 0, maxval = 0;
    // maxval must be 255 because at() counts on exactly one byte per colour value. The test of pos
    // makes sure there is a byte to skip as the separator.
    if (!number(&w) || !number(&h) || !number(&maxval) || maxval != 255 || w <= 0 || h <= 0 ||
        pos >= bytes.size()) {
        return false;
    }
    pos++;  // the single blank after maxval
    // A 2 by 2 picture needs 12 bytes; fewer fail and extra ones are ignored. The members are
    // assigned only after this check, so a failed load leaves the previous picture as it was.
    size_t size = static_cast<size_t>(w) * static_cast<size_t>(h) * 3;
    if (bytes.size() - pos < size) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    rgb.assign(bytes.begin() + static_cast<std::ptrdiff_t>(pos), bytes.begin() + static_cast<std::ptrdiff_t>(pos + size));
    return true;
}

bool vesk_test_image::save_png(const std::string &path) const
{
    if (width <= 0 || height <= 0) {
        return false;
    }
    // The pixels go through a temporary PPM beside the target, which ImageMagick's convert turns
    // into the PNG. The block around the stream matters: leaving it closes and flushes the file
    // before convert reads it.
    std::string ppm_path = path + ".ppm";
    {
        std::ofstream out(ppm_path, std::ios::binary);
        out << "P6\n" << width << " " << height << "\n255\n";
        out.write(reinterpret_cast<const char *>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
        if (!out) {
            return false;
        }
    }
    bool ok = run_command({"convert", ppm_path, path}, {}, 15000) == 0;
    remove(ppm_path.c_str());
    return ok;
}

// ---------------------------------------------------------------------------
// Scripted server

vesk_test_server::~vesk_test_server()
{
    // The worker has to be joined before the members go away: it uses them, and destroying a
    // std::thread that is still joinable ends the program.
    stop();
}

// Calling it on a running server changes nothing and succeeds. The socket, port and wake pipe are
// all ready before the thread starts, because run() uses them from its first round.
bool vesk_test_server::start()
{
    if (listen_fd >= 0) {
        return true;
    }
    listen_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listen_fd < 0) {
        return false;
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, so tests can run side by side. getsockname below
    // reads back which one it was.
    a.sin_port = 0;
    socklen_t len = sizeof a;
    if (bind(listen_fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || listen(listen_fd, 8) != 0 ||
        getsockname(listen_fd, reinterpret_cast<sockaddr *>(&a), &len) != 0 || pipe2(wake_pipe, O_CLOEXEC) != 0) {
        close(listen_fd);
        listen_fd = -1;
        return false;
    }
    listen_port = ntohs(a.sin_port);
    stopping = false;
    worker = std::thread([this] { run(); });
    return true;
}

// The order is fixed: set the flag, wake the worker, join it, then close descriptors it might be
// polling. The join happens with no lock held, since run() needs the mutex to see the flag.
void vesk_test_server::stop()
{
    if (listen_fd < 0) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake();
    if (worker.joinable()) {
        worker.join();
    }
    // send_mutex is taken before mutex, the same order as in send and close_connection. Taking
    // them the other way round in one place could deadlock.
    std::lock_guard<std::mutex> send_lock(send_mutex);
    std::lock_guard<std::mutex> lock(mutex);
    // The entries are kept and only marked closed, so lines() and received() still answer after
    // the server has stopped.
    for (auto &c : connections) {
        if (c.fd >= 0) {
            close(c.fd);
            c.fd = -1;
        }
        c.open = false;
    }
    close(listen_fd);
    listen_fd = -1;
    close(wake_pipe[0]);
    close(wake_pipe[1]);
    wake_pipe[0] = wake_pipe[1] = -1;
}

// A byte in the pipe makes the worker's poll return at once, so it sees a stop request or a
// changed set of connections without waiting out its timeout. The byte's value means nothing.
void vesk_test_server::wake()
{
    if (wake_pipe[1] >= 0) {
        char c = 1;
        ssize_t ignored = write(wake_pipe[1], &c, 1);
        (void)ignored;
    }
}

void vesk_test_server::run()
{
    for (;;) {
        // The poll list is rebuilt each round from the connections open at that moment. owners
        // runs parallel to fds and holds indexes, which stay valid because connections are only
        // ever appended.
        std::vector<pollfd> fds;
        std::vector<int> owners;  // connection index per entry, -1 listen, -2 wake
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (stopping) {
                return;
            }
            fds.push_back({listen_fd, POLLIN, 0});
            owners.push_back(-1);
            fds.push_back({wake_pipe[0], POLLIN, 0});
            owners.push_back(-2);
            for (size_t i = 0; i < connections.size(); i++) {
                if (connections[i].open) {
                    fds.push_back({connections[i].fd, POLLIN, 0});
                    owners.push_back(static_cast<int>(i));
                }
            }
        }
        // Polled without the mutex, so tests can query and send meanwhile. The price is that a
        // connection may be closed before the lock is taken again, which is why each entry is
        // checked once more below.
        int r = poll(fds.data(), fds.size(), 100);
        if (r <= 0) {
            continue;
        }
        std::lock_guard<std::mutex> lock(mutex);
        bool any = false;
        for (size_t k = 0; k < fds.size(); k++) {
            if (!fds[k].revents) {
                continue;
            }
            if (owners[k] == -2) {
                // One read takes up to 64 pending wake bytes, so several wakes collapse into one
                // round.
                char buf[64];
                ssize_t ignored = read(wake_pipe[0], buf, sizeof buf);
                (void)ignored;
            } else if (owners[k] == -1) {
                int fd = accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0) {
                    connection c;
                    c.fd = fd;
                    c.open = true;
                    connections.push_back(c);
                    any = true;
                }
            } else {
                connection &c = connections[static_cast<size_t>(owners[k])];
                // Closed by close_connection while we were polling.
                if (!c.open || c.fd != fds[k].fd) {
                    continue;
                }
                char buf[8192];
                // MSG_DONTWAIT because the mutex is held here: a blocking recv would stall each
                // caller that waits for or asks about lines.
                ssize_t n = recv(c.fd, buf, sizeof buf, MSG_DONTWAIT);
                if (n > 0) {
                    c.bytes.append(buf, static_cast<size_t>(n));
                    // Lines are put together across reads: "lo" followed by "ok\r\n" yields the
                    // single line "look", without its line ending. Text with no newline yet stays
                    // in partial and shows up only in received().
                    for (ssize_t i = 0; i < n; i++) {
                        if (buf[i] == '\n') {
                            if (!c.partial.empty() && c.partial.back() == '\r') {
                                c.partial.pop_back();
                            }
                            c.lines.push_back(c.partial);
                            c.partial.clear();
                        } else {
                            c.partial += buf[i];
                        }
                    }
                } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                    // Reached when the client closed the link or the socket failed; EAGAIN and
                    // EINTR leave the connection open. fd becomes -1 because the kernel may hand
                    // the same number to the next socket.
                    close(c.fd);
                    c.fd = -1;
                    c.open = false;
                }
                any = true;
            }
        }
        if (any) {
            changed.notify_all();
        }
    }
}

// The caller holds the lock. It is released while sleeping and held again whenever pred runs, so
// pred may read connections directly but must not call a method that locks the mutex itself.
bool vesk_test_server::wait_locked(std::unique_lock<std::mutex> &lock, const std::function<bool()> &pred,
                                   int timeout_ms)
{
    return changed.wait_for(lock, std::chrono::milliseconds(timeout_ms), pred);
}

// Counts each connection accepted so far, closed ones included, so the number never falls and the
// newest connection has index count - 1.
int vesk_test_server::connection_count() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return static_cast<int>(connections.size());
}

bool vesk_test_server::wait_for_connection_count(int n, int timeout_ms)
{
    std::unique_lock<std::mutex> lock(mutex);
    return wait_locked(lock, [&] { return static_cast<int>(connections.size()) >= n; }, timeout_ms);
}

// Returns a copy, since the worker may append as soon as the lock is released. An unknown
// connection gives an empty list, just like one that has sent no complete line.
std::vector<std::string> vesk_test_server::lines(int conn) const
{
    std::lock_guard<std::mutex> lock(mutex);
    if (conn < 0 || conn >= static_cast<int>(connections.size())) {
        return {};
    }
    return connections[static_cast<size_t>(conn)].lines;
}

std::string vesk_test_server::received(int conn) const
{
    std::lock_guard<std::mutex> lock(mutex);
    if (conn < 0 || conn >= static_cast<int>(connections.size())) {
        return {};
    }
    return connections[static_cast<size_t>(conn)].bytes;
}

// Lines already received count too, so a line that came before the call is not missed. To accept
// only the answer to an action, take lines(conn).size() before it and pass that as from_line. pred
// runs with the mutex held and must not call back into the server.
bool vesk_test_server::wait_for_line(int conn, const std::function<bool(const std::string &)> &pred,
                                     int timeout_ms, std::string *matched, size_t from_line, size_t *index)
{
    std::unique_lock<std::mutex> lock(mutex);
    return wait_locked(lock, [&] {
        if (conn < 0 || conn >= static_cast<int>(connections.size())) {
            return false;
        }
        const auto &ls = connections[static_cast<size_t>(conn)].lines;
        for (size_t i = from_line; i < ls.size(); i++) {
            if (pred(ls[i])) {
                if (matched) {
                    *matched = ls[i];
                }
                if (index) {
                    *index = i;
                }
                return true;
            }
        }
        return false;
    }, timeout_ms);
}

bool vesk_test_server::wait_for_line_equal(int conn, const std::string &text, int timeout_ms, size_t from_line)
{
    return wait_for_line(conn, equals(text), timeout_ms, nullptr, from_line);
}

bool vesk_test_server::wait_for_line_count(int conn, size_t count, int timeout_ms)
{
    std::unique_lock<std::mutex> lock(mutex);
    return wait_locked(lock, [&] {
        return conn >= 0 && conn < static_cast<int>(connections.size()) &&
               connections[static_cast<size_t>(conn)].lines.size() >= count;
    }, timeout_ms);
}

bool vesk_test_server::send(int conn, const std::string &bytes)
{
    // Held for the whole transfer, so messages from two threads do not mix and close_connection
    // waits until it is done. The state mutex is held only for the lookup, which lets the worker
    // go on receiving.
    std::lock_guard<std::mutex> send_lock(send_mutex);
    int fd;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (conn < 0 || conn >= static_cast<int>(connections.size()) || !connections[static_cast<size_t>(conn)].open) {
            return false;
        }
        fd = connections[static_cast<size_t>(conn)].fd;
    }
    // close_connection also takes send_mutex, so fd stays valid here.
    size_t done = 0;
    // Five seconds for the whole message, not for each piece, so a client that stops reading makes
    // the call fail instead of hanging the test.
    auto end = steady::now() + std::chrono::seconds(5);
    while (done < bytes.size()) {
        pollfd p{fd, POLLOUT, 0};
        if (poll(&p, 1, remaining_ms(end)) != 1) {
            return false;
        }
        // MSG_NOSIGNAL turns a broken link into an error instead of a SIGPIPE that would kill the
        // test program. MSG_DONTWAIT keeps a large message from blocking past the deadline; what
        // did not fit goes out in the next round.
        ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// send_tag(0, "login", "Aldric") sends ";slogin;Aldric;elogin;". The payload goes out as it is,
// with no escaping and no newline added.
bool vesk_test_server::send_tag(int conn, const std::string &name, const std::string &payload)
{
    return send(conn, ";s" + name + ";" + payload + ";e" + name + ";");
}

bool vesk_test_server::send_bare_tag(int conn, const std::string &name)
{
    return send(conn, ";t" + name + ";");
}

// Returns false for a connection that has already ended, so a test also learns when the client
// hung up first.
bool vesk_test_server::close_connection(int conn)
{
    std::lock_guard<std::mutex> send_lock(send_mutex);
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (conn < 0 || conn >= static_cast<int>(connections.size())) {
            return false;
        }
        connection &c = connections[static_cast<size_t>(conn)];
        if (!c.open) {
            return false;
        }
        // The worker may be polling this socket right now, and close alone need not wake it;
        // shutdown ends the connection itself, whoever else is using the descriptor.
        shutdown(c.fd, SHUT_RDWR);
        close(c.fd);
        c.fd = -1;
        c.open = false;
    }
    // The worker skips entries that are already closed and would not announce this one, so threads
    // in wait_for_close have to be notified from here.
    changed.notify_all();
    wake();
    return true;
}

bool vesk_test_server::is_open(int conn) const
{
    std::lock_guard<std::mutex> lock(mutex);
    return conn >= 0 && conn < static_cast<int>(connections.size()) && connections[static_cast<size_t>(conn)].open;
}

// A connection that has not been accepted yet does not count as closed, so the wait goes on until
// it has both come and gone.
bool vesk_test_server::wait_for_close(int conn, int timeout_ms)
{
    std::unique_lock<std::mutex> lock(mutex);
    return wait_locked(lock, [&] {
        return conn >= 0 && conn < static_cast<int>(connections.size()) &&
               !connections[static_cast<size_t>(conn)].open;
    }, timeout_ms);
}

// ---------------------------------------------------------------------------
// Client launcher

vesk_test_client::~vesk_test_client()
{
    // The client goes before the display it draws on, and the directory last, because both
    // processes keep their logs there. Setting MORVANE_E2E_KEEP preserves the logs and the home
    // directory.
    stop();
    stop_display();
    if (!getenv("MORVANE_E2E_KEEP")) {
        remove_tree(temp_dir);
    }
}

bool vesk_test_client::start_display()
{
    const char *use = getenv("MORVANE_E2E_USE_DISPLAY");
    if (use && *use && getenv("DISPLAY")) {
        display_name = getenv("DISPLAY");
        return true;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        return false;
    }
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);  // the write end must survive exec
    std::string fd_text = std::to_string(fds[1]);
    // With -displayfd the X server picks a free display number itself and reports it through the
    // pipe, so parallel tests do not have to agree on numbers.
    std::vector<std::string> argv = {"Xvfb", "-displayfd", fd_text, "-screen", "0", "1280x1024x24",
                                     "-nolisten", "tcp", "-noreset"};
    std::vector<char *> args = make_argv(argv);
    std::string xvfb_log = temp_dir + "/xvfb.log";
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        int log = open(xvfb_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log >= 0) {
            dup2(log, 1);
            dup2(log, 2);
        }
        execvp(args[0], args.data());
        _exit(127);
    }
    // With the parent's write end closed, an Xvfb that dies early shows as end of file at once
    // instead of using up the 15 seconds.
    close(fds[1]);
    xvfb_pid = pid;
    // Xvfb writes the display number once it accepts connections.
    std::string number;
    auto end = steady::now() + std::chrono::seconds(15);
    // The number may come in pieces, so only the newline says it is complete: "99\n" becomes
    // display ":99".
    while (number.find('\n') == std::string::npos) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, remaining_ms(end)) != 1) {
            break;
        }
        char buf[32];
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) {
            break;
        }
        number.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        stop_display();
        return false;
    }
    display_name = ":" + number.substr(0, number.find('\n'));
    return true;
}

void vesk_test_client::stop_display()
{
    if (xvfb_pid > 0) {
        // Not ended as a group: Xvfb was started without setpgid and belongs to the test program's
        // own group.
        end_process(xvfb_pid, false, 3000, nullptr);
        xvfb_pid = -1;
    }
}

std::vector<std::string> vesk_test_client::display_env() const
{
    return {"DISPLAY=" + display_name};
}

std::string build_binary(const std::string &name)
{
    char self[4096];
    // readlink adds no terminating null, so one byte is kept free for it. A test program at
    // /b/tests/e2e asked for "morvane" gives /b/tests/morvane.
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        return {};
    }
    self[n] = 0;
    std::string path = self;
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash) + "/" + name;
}

// $MORVANE_CLIENT, else "morvane" beside the test program.
static std::string client_binary()
{
    const char *client = getenv("MORVANE_CLIENT");
    if (client && *client) {
        return client;
    }
    return build_binary("morvane");
}

// True means only that the process was forked; find_window waits until it is usable. A failed exec
// shows later as exit code 127. A second start while a client is running is refused.
bool vesk_test_client::start(int server_port, const std::vector<std::string> &extra_env, int web_port)
{
    std::string client = client_binary();
    if (client.empty() || access(client.c_str(), X_OK) != 0 || client_pid > 0) {
        return false;
    }
    // Created once per object, so a client started again finds the home directory, and the
    // settings in it, that the earlier run left.
    if (temp_dir.empty()) {
        char pattern[] = "/tmp/morvane-e2e-XXXXXX";
        if (!mkdtemp(pattern)) {
            return false;
        }
        temp_dir = pattern;
        home_dir = temp_dir + "/home";
        log_path = temp_dir + "/client.log";
        if (mkdir(home_dir.c_str(), 0700) != 0) {
            return false;
        }
    }
    // A restart keeps the display: the earlier window is gone with its process.
    if (display_name.empty() && !start_display()) {
        return false;
    }
    // The old id belongs to a window of the previous process. Clearing it makes the input methods
    // fail until find_window has run again.
    window_id.clear();
    if (web_port == 0) {
        web_port = 1;  // nothing listens there: downloads fail fast
    }
    std::vector<std::string> env = {
        "HOME=" + home_dir,
        "XDG_CONFIG_HOME=" + home_dir + "/.config",
        "XDG_CACHE_HOME=" + home_dir + "/.cache",
        "XDG_DATA_HOME=" + home_dir + "/.local/share",
        "XDG_RUNTIME_DIR",
        "DISPLAY=" + display_name,
        "GDK_BACKEND=x11",
        "NO_AT_BRIDGE=1",
        "MORVANE_SERVER=127.0.0.1:" + std::to_string(server_port),
        "MORVANE_WEB=127.0.0.1:" + std::to_string(web_port),
    };
    // Appended last so that a test's entries override the defaults, for example its own
    // XDG_CONFIG_HOME.
    env.insert(env.end(), extra_env.begin(), extra_env.end());
    std::vector<std::string> argv = {client};
    std::vector<char *> args = make_argv(argv);
    std::string log = log_path;
    pid_t pid = fork();
    if (pid < 0) {
        return false;
    }
    if (pid == 0) {
        setpgid(0, 0);
        // Appended: after a restart the log still holds the earlier run.
        int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        int devnull = open("/dev/null", O_RDONLY);
        if (devnull >= 0) {
            dup2(devnull, 0);
        }
        apply_env(env);
        execv(args[0], args.data());
        _exit(127);
    }
    // Done in both parent and child because either may run first. The group then exists before
    // stop() can signal it; if the child has already called exec, this call fails without harm.
    setpgid(pid, pid);
    client_pid = pid;
    exit_status = -1;
    return true;
}

int vesk_test_client::xdotool(const std::vector<std::string> &args, int timeout_ms, std::string *out)
{
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_command(argv, display_env(), timeout_ms, out);
}

bool vesk_test_client::find_window(int timeout_ms, const std::string &title_regex)
{
    if (client_pid <= 0) {
        return false;
    }
    std::string out;
    // --sync lets xdotool itself wait for a match, so the time limit is the one run_command
    // enforces. --all demands that process and title both match. If several windows do, the first
    // is taken, and later input goes to it.
    int rc = xdotool({"search", "--sync", "--onlyvisible", "--all", "--pid", std::to_string(client_pid), "--name",
                      title_regex},
                     timeout_ms, &out);
    if (rc != 0) {
        return false;
    }
    std::istringstream lines(out);
    std::string first;
    std::getline(lines, first);
    if (first.empty()) {
        return false;
    }
    window_id = first;
    return true;
}

bool vesk_test_client::wait_for_window_gone(int timeout_ms, const std::string &title_regex)
{
    if (client_pid <= 0) {
        return false;
    }
    return wait_until(
        [&] {
            std::string out;
            const int rc = xdotool(
                {"search", "--onlyvisible", "--all", "--pid", std::to_string(client_pid), "--name", title_regex}, 5000,
                &out);
            return rc != 0 || out.find_first_not_of(" \n") == std::string::npos;
        },
        timeout_ms, 50);
}

// The keyboard methods send keys to whichever window has the focus, so they call this first. It
// fails until find_window has found a window.
bool vesk_test_client::focus()
{
    return !window_id.empty() && xdotool({"windowfocus", "--sync", window_id}) == 0;
}

bool vesk_test_client::type_text(const std::string &text)
{
    // "--" lets the text begin with a dash. At 15 ms a character, 1000 characters take about 15
    // seconds, hence the longer limit.
    return focus() && xdotool({"type", "--delay", "15", "--", text}, 30000) == 0;
}

bool vesk_test_client::type_line(const std::string &text)
{
    return type_text(text) && key("Return");
}

bool vesk_test_client::menu_keys(const std::vector<std::string> &names)
{
    if (!focus())
        return false;
    // All keys go out in one command, so no focus change comes between them while a menu is open.
    // The longer delay gives each menu time to react before the next key.
    std::vector<std::string> args = {"key", "--delay", "150"};
    args.insert(args.end(), names.begin(), names.end());
    return xdotool(args, 10000) == 0;
}

bool vesk_test_client::key(const std::string &keys)
{
    if (!focus()) {
        return false;
    }
    std::vector<std::string> args = {"key", "--delay", "15", "--"};
    // Keys are separated by blanks and pressed in turn: "ctrl+f Return" is two key presses.
    std::istringstream words(keys);
    std::string k;
    while (words >> k) {
        args.push_back(k);
    }
    return xdotool(args) == 0;
}

// The key stays down until key_up is called with the same name, so the two belong in pairs.
bool vesk_test_client::key_down(const std::string &key)
{
    return focus() && xdotool({"keydown", "--", key}) == 0;
}

bool vesk_test_client::key_up(const std::string &key)
{
    return !window_id.empty() && xdotool({"keyup", "--", key}) == 0;
}

// x and y count from the window's top left corner, menu bar included. For a spot found in a
// picture from window_image, add image.top to its y.
bool vesk_test_client::click(int x, int y, int button)
{
    return !window_id.empty() && xdotool({"mousemove", "--window", window_id, "--sync", std::to_string(x),
                                          std::to_string(y), "click", std::to_string(button)}) == 0;
}

std::string vesk_test_client::title()
{
    std::string out;
    if (window_id.empty() || xdotool({"getwindowname", window_id}, 5000, &out) != 0) {
        return {};
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) {
        out.pop_back();
    }
    return out;
}

bool vesk_test_client::wait_for_title(const std::string &wanted, int timeout_ms)
{
    return wait_until([&] { return title() == wanted; }, timeout_ms, 50);
}

bool vesk_test_client::geometry(int *x, int *y, int *width, int *height)
{
    std::string out;
    if (window_id.empty() || xdotool({"getwindowgeometry", "--shell", window_id}, 5000, &out) != 0) {
        return false;
    }
    int found = 0;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        size_t eq = line.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        std::string name = line.substr(0, eq);
        int value = atoi(line.c_str() + eq + 1);
        // A caller may pass null for a value it does not need; the name still counts as found.
        // Success needs all four names, and other lines of the output are ignored.
        int *target = name == "X" ? x : name == "Y" ? y : name == "WIDTH" ? width : name == "HEIGHT" ? height : nullptr;
        if (name == "X" || name == "Y" || name == "WIDTH" || name == "HEIGHT") {
            found++;
            if (target) {
                *target = value;
            }
        }
    }
    return found == 4;
}

// Takes the whole display, so open menus and dialogs are in the picture, unlike window_screenshot,
// which takes one window.
bool vesk_test_client::screenshot(const std::string &path)
{
    return run_command({"import", "-window", "root", path}, display_env(), 15000) == 0;
}

bool vesk_test_client::window_screenshot(const std::string &path)
{
    return !window_id.empty() && run_command({"import", "-window", window_id, path}, display_env(), 15000) == 0;
}

// The window's menu bar (GTK's default theme: background 0xF6F5F4, a line
// of 0xDEDDDC below it) is above the client area, where the panes' own
// coordinates start; the picture keeps only the client area.
static void strip_menu_bar(vesk_test_image *image)
{
    int rows = 0;
    while (rows < image->height && image->at(0, rows) == 0xF6F5F4) {
        rows++;
    }
    // The bar is cut only when its bottom line follows directly. A picture that is all background
    // ends with rows equal to the height, where at() gives -1, so it stays whole.
    if (rows == 0 || image->at(0, rows) != 0xDEDDDC) {
        return;
    }
    // The line goes too: with 25 background rows, 26 rows are removed, old row 26 becomes row 0
    // and top is 26.
    rows++;
    image->rgb.erase(image->rgb.begin(), image->rgb.begin() + (size_t)rows * image->width * 3);
    image->height -= rows;
    image->top = rows;
}

bool vesk_test_client::window_image(vesk_test_image *image, const std::string &png_path)
{
    if (window_id.empty() || !image) {
        return false;
    }
    std::string ppm;
    // With a path, the picture is taken once and the pixels are read back from that file, so the
    // saved PNG shows the very moment the test checks. It still has its menu bar. "-depth 8" gives
    // the maxval of 255 that load_ppm insists on.
    if (png_path.empty()) {
        if (run_command({"import", "-window", window_id, "-depth", "8", "ppm:-"}, display_env(), 15000, &ppm) != 0) {
            return false;
        }
    } else if (run_command({"import", "-window", window_id, png_path}, display_env(), 15000) != 0 ||
               run_command({"convert", png_path, "-depth", "8", "ppm:-"}, {}, 15000, &ppm) != 0) {
        return false;
    }
    if (!image->load_ppm(ppm)) {
        return false;
    }
    // load_ppm leaves top alone and strip_menu_bar may return early, so an image object used again
    // would otherwise keep the old offset.
    image->top = 0;
    strip_menu_bar(image);
    return true;
}

// Coordinates are those of the whole display, not of the window as in click. Returns 0xRRGGBB, or
// -1 on failure.
long vesk_test_client::pixel(int x, int y)
{
    std::string out;
    std::string crop = "1x1+" + std::to_string(x) + "+" + std::to_string(y);
    if (run_command({"import", "-window", "root", "-crop", crop, "+repage", "txt:-"}, display_env(), 15000, &out) != 0) {
        return -1;
    }
    // "# ImageMagick pixel enumeration: ...\n0,0: (r,g,b)  #RRGGBB  srgb(...)"
    size_t body = out.find("\n0,0:");
    // The search starts at the pixel's own line because the header line also begins with '#'.
    // "#1A2B3C" gives 0x1A2B3C.
    size_t hash = body == std::string::npos ? body : out.find('#', body);
    if (hash == std::string::npos || hash + 7 > out.size()) {
        return -1;
    }
    return strtol(out.substr(hash + 1, 6).c_str(), nullptr, 16);
}

bool vesk_test_client::running()
{
    if (client_pid <= 0) {
        return false;
    }
    int status = 0;
    pid_t r = waitpid(client_pid, &status, WNOHANG);
    // Asking also reaps: once waitpid has reported the exit, the pid may be given to another
    // process, so the status is saved and client_pid cleared here. Helpers left in the client's
    // group are killed along with it.
    if (r == client_pid) {
        exit_status = status;
        kill(-client_pid, SIGKILL);
        client_pid = -1;
        return false;
    }
    return r == 0;
}

// *status is the raw waitpid value, to be read with WIFEXITED and WEXITSTATUS. With no client
// running it returns true at once and gives the last stored status.
bool vesk_test_client::wait_for_exit(int timeout_ms, int *status)
{
    bool exited = wait_until([&] { return !running(); }, timeout_ms, 20);
    if (exited && status) {
        *status = exit_status;
    }
    return exited;
}

void vesk_test_client::stop(int timeout_ms)
{
    if (client_pid > 0) {
        end_process(client_pid, true, timeout_ms, &exit_status);
        client_pid = -1;
    }
}

std::string vesk_test_client::log() const
{
    std::ifstream in(log_path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// ---------------------------------------------------------------------------
// Session

bool vesk_test_session::start(const std::string &name, int timeout_ms)
{
    // The server must listen before the client starts, since the client is given its port. Waiting
    // for the first line proves that connection 0 is up before a tag is sent on it.
    if (!server.start() || !client.start(server.port()) || !client.find_window() ||
        !server.wait_for_line_count(0, 1, timeout_ms)) {
        return false;
    }
    // Without a name the session stays at the login prompt, for tests of what happens before a
    // login.
    if (name.empty()) {
        return true;
    }
    return server.send_tag(0, "login", name) && client.wait_for_title("Morvane - Player " + name, timeout_ms) &&
           server.wait_for_line(0, starts_with("qorinstatus "), timeout_ms);
}

std::vector<std::string> vesk_test_session::typed_lines(int conn) const
{
    std::vector<std::string> out;
    std::vector<std::string> all = server.lines(conn);
    for (size_t i = 1; i < all.size(); i++) {
        if (all[i].compare(0, 12, "qorinstatus ") != 0 && all[i] != "qorinping") {
            out.push_back(all[i]);
        }
    }
    return out;
}

bool vesk_test_session::quit_and_read_settings(const std::string &character, std::string *settings, int timeout_ms)
{
    int status = -1;
    // The settings are read only after the process has ended with code 0, so the file is no longer
    // being written. Afterwards the client is gone and needs a new start().
    if (!client.type_line("//quit") || !client.wait_for_exit(timeout_ms, &status) || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return false;
    }
    *settings = read_file(client.home() + "/.Morvane/" + character + ".cfg");
    return !settings->empty();
}

std::string alsa_capture_setup(const std::string &dir, int blocks)
{
    const std::string capture = dir + "/capture.raw";
    // The script appends up to `blocks` pieces of 64 KiB to the capture, pausing after each, then
    // lets cat swallow the rest. Without that last step the pipe would fill up and block the
    // program that is playing.
    std::ofstream(dir + "/reader.sh") << "i=0\n"
                                         "while [ $i -lt " << blocks << " ]; do\n"
                                         "  dd bs=65536 count=1 iflag=fullblock status=none >> '" << capture << "' || exit 0\n"
                                         "  i=$((i + 1)); sleep 0.05\n"
                                         "done\n"
                                         "exec cat > /dev/null\n";
    // ALSA finds this configuration only if the client runs with XDG_CONFIG_HOME set to dir +
    // "/xdg", so the caller has to pass that to start().
    mkdir((dir + "/xdg").c_str(), 0700);
    mkdir((dir + "/xdg/alsa").c_str(), 0700);
    std::ofstream rc(dir + "/xdg/alsa/asoundrc");
    // Sound goes to a null device while the file plugin pipes a raw copy into the script, so no
    // sound card is needed. The returned capture path names a file that appears only once the
    // script has run.
    rc << "pcm.!default { type file; slave.pcm \"null\"; file \"|sh " << dir << "/reader.sh\"; format \"raw\" }\n";
    return rc ? capture : std::string();
}
