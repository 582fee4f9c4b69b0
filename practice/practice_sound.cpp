/*
 * Fills a folder with short test tones made by an outside program and serves it over loopback HTTP
 * from background threads, answering some paths with deliberately broken replies.
 * practice_sound_site_open creates the folder, fills it and starts the server;
 * practice_sound_site_close stops the server before it deletes the files. One thread accepts
 * connections and starts a worker for each, so the open sockets, the workers and the request
 * counts are shared under one mutex. A pipe wakes the accepting thread and a socket shutdown wakes
 * the workers, which lets stop() join them.
 */
#include "practice_sound.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

const practice_sound PRACTICE_SOUNDS[] = {
    {"step", 1}, {"door", 2}, {"hit", 1}, {"victory", 1}, {"world/bell", 1},
};
const int PRACTICE_SOUND_COUNT = sizeof PRACTICE_SOUNDS / sizeof PRACTICE_SOUNDS[0];
const char *const PRACTICE_SOUND_FAULTS[] = {
    "missing", "cut", "huge", "silent", "corrupt", "empty", "stereo", "rate", "long", "headcut", "head8bit",
};
const int PRACTICE_SOUND_FAULT_COUNT = sizeof PRACTICE_SOUND_FAULTS / sizeof PRACTICE_SOUND_FAULTS[0];

namespace {

// Runs a program found on PATH without a shell, so spaces or quotes in an argument reach it
// unchanged. A nonzero exit status or death by a signal gives false.
bool run(const std::vector<std::string> &args)
{
    pid_t pid = fork();
    if (pid < 0) {
        return false;
    }
    if (pid == 0) {
        std::vector<char *> argv;
        for (const std::string &a : args) {
            argv.push_back(const_cast<char *>(a.c_str()));
        }
        argv.push_back(nullptr);
        int null_fd = open("/dev/null", O_WRONLY);
        if (null_fd >= 0) {
            dup2(null_fd, 1);
            dup2(null_fd, 2);
        }
        execvp(argv[0], argv.data());
        // Reached only when execvp fails. _exit skips the atexit handlers and stdio buffers
        // inherited from the parent, which the child must not run or flush a second time.
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool sox_tone(const std::string &file, const char *rate, const char *channels, const char *seconds,
              const char *frequency)
{
    return run({"sox", "-q", "-n", "-r", rate, "-c", channels, file, "synth", seconds, "sine", frequency,
                "vol", "0.4"});
}

bool write_file(const std::string &file, const std::string &bytes)
{
    std::ofstream out(file, std::ios::binary);
    out << bytes;
    return bool(out);
}

std::string read_file(const std::string &file, bool *ok)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    // An empty file sets failbit on s, not on in, so *ok stays true and faults/empty is answered
    // with 200. A file that could not be opened makes it false.
    s << in.rdbuf();
    *ok = bool(in);
    return s.str();
}

bool write_all(int fd, const std::string &bytes)
{
    // send may take only part of the data, so done moves on by what it took. MSG_NOSIGNAL makes a
    // client that has gone an error return instead of a SIGPIPE, which would end the process.
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string header(int status, const char *reason, long length)
{
    std::string h = "HTTP/1.0 " + std::to_string(status) + " " + reason + "\r\n";
    h += "Content-Type: application/ogg\r\n";
    if (length >= 0) {
        h += "Content-Length: " + std::to_string(length) + "\r\n";
    }
    return h + "Connection: close\r\n\r\n";
}

}  // namespace

bool practice_make_sound_pack(const std::string &folder)
{
    std::string pack = folder + "/soundpack";
    // The results are ignored: a folder that exists already will do, and one that could not be
    // made shows up when sox cannot write into it.
    mkdir(folder.c_str(), 0755);
    mkdir(pack.c_str(), 0755);
    mkdir((pack + "/world").c_str(), 0755);
    mkdir((pack + "/faults").c_str(), 0755);
    static const char *const frequencies[] = {"220", "330", "440", "550", "660"};
    for (int i = 0; i < PRACTICE_SOUND_COUNT; i++) {
        std::string file = pack + "/" + PRACTICE_SOUNDS[i].name + ".ogg";
        if (!sox_tone(file, "44100", "1", "0.25", frequencies[i % 5])) {
            return false;
        }
    }
    // Only the faults that are files of their own are written here. cut, huge, silent, headcut and
    // head8bit are built in serve(), and missing needs no file.
    return sox_tone(pack + "/faults/stereo.ogg", "44100", "2", "0.25", "440") &&
           sox_tone(pack + "/faults/rate.ogg", "22050", "1", "0.25", "440") &&
           sox_tone(pack + "/faults/long.ogg", "44100", "1", "11", "440") &&
           write_file(pack + "/faults/corrupt.ogg", std::string(3000, '\x5a') + "OggS but not really") &&
           write_file(pack + "/faults/empty.ogg", "");
}

practice_web_server::~practice_web_server() { stop(); }

bool practice_web_server::start(const std::string &dir, int port)
{
    folder = dir;
    listen_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listen_fd < 0) {
        return false;
    }
    int one = 1;
    setsockopt(listen_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a;
    memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t len = sizeof a;
    // getsockname writes the bound address back into a, which is how port 0 turns into the real
    // number read below. The accept thread starts only after this whole chain, as it needs both
    // the socket and the pipe.
    if (bind(listen_fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || listen(listen_fd, 16) != 0 ||
        getsockname(listen_fd, reinterpret_cast<sockaddr *>(&a), &len) != 0 || pipe2(wake_pipe, O_CLOEXEC) != 0) {
        close(listen_fd);
        listen_fd = -1;
        return false;
    }
    bound_port = ntohs(a.sin_port);
    acceptor = std::thread(&practice_web_server::accept_loop, this);
    return true;
}

void practice_web_server::stop()
{
    // listen_fd is -1 before start() and after a stop, so the destructor can follow an explicit
    // stop() without closing anything twice.
    if (listen_fd < 0) {
        return;
    }
    // The order matters: the flag and the pipe byte end accept_loop, and once it is joined no
    // socket or worker can be added. Only then do the shutdowns below reach every open connection.
    stopping = true;
    (void)!write(wake_pipe[1], "x", 1);
    acceptor.join();
    {
        std::lock_guard<std::mutex> hold(lock);
        for (int fd : open_fds) {
            shutdown(fd, SHUT_RDWR);
        }
    }
    // Joined without the lock, because each worker takes it at its end to remove its socket;
    // holding it here would deadlock.
    for (std::thread &t : workers) {
        t.join();
    }
    workers.clear();
    close(listen_fd);
    close(wake_pipe[0]);
    close(wake_pipe[1]);
    listen_fd = -1;
}

int practice_web_server::requests(const std::string &path)
{
    std::lock_guard<std::mutex> hold(lock);
    auto it = counts.find(path);
    return it == counts.end() ? 0 : it->second;
}

void practice_web_server::accept_loop()
{
    while (!stopping) {
        pollfd fds[2] = {{listen_fd, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (fds[1].revents || stopping) {
            return;
        }
        int fd = accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        // The socket is listed before its thread starts, so the worker finds its entry to remove.
        // Finished threads stay in workers until stop() joins them.
        std::lock_guard<std::mutex> hold(lock);
        open_fds.push_back(fd);
        workers.emplace_back(&practice_web_server::serve, this, fd);
    }
}

// One request per connection (HTTP/1.0): read the head, answer, close.
void practice_web_server::serve(int fd)
{
    std::string head;
    char block[2048];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 16384) {
        ssize_t n = recv(fd, block, sizeof block, 0);
        if (n <= 0) {
            break;
        }
        head.append(block, static_cast<size_t>(n));
    }
    std::string path;
    if (head.compare(0, 4, "GET ") == 0) {
        size_t end = head.find_first_of(" \r\n", 4);
        path = head.substr(4, end == std::string::npos ? std::string::npos : end - 4);
    }
    {
        std::lock_guard<std::mutex> hold(lock);
        counts[path]++;
    }
    std::string fault;
    const std::string prefix = "/soundpack/faults/";
    // Cuts out the name between the prefix and a four-character ending:
    // "/soundpack/faults/cut.ogg" has 25 characters, less 18 and 4, which leaves the 3 of "cut".
    if (path.compare(0, prefix.size(), prefix) == 0 && path.size() > prefix.size() + 4) {
        fault = path.substr(prefix.size(), path.size() - prefix.size() - 4);
    }
    bool ok = false;
    std::string body;
    if (!path.empty() && path.find("..") == std::string::npos) {
        body = read_file(folder + path, &ok);
    }
    if (path.empty() || path.find("..") != std::string::npos) {
        write_all(fd, header(403, "Forbidden", 0));
    } else if (fault == "silent") {
        // Hold the connection until the client or stop() closes it.
        while (!stopping && recv(fd, block, sizeof block, 0) > 0) {
        }
    } else if (fault == "cut") {
        write_all(fd, header(200, "OK", 4000) + std::string(1000, '\x11'));
    } else if (fault == "headcut") {
        write_all(fd, "HTTP/1.0 200 OK\r\nContent-Len");
    } else if (fault == "head8bit") {
        bool step_ok = false;
        std::string real = read_file(folder + "/soundpack/step.ogg", &step_ok);
        write_all(fd, "HTTP/1.0 200 OK\r\nX-Note: caf\xe9 \xff\r\nContent-Length: " + std::to_string(real.size()) +
                          "\r\n\r\n" + real);
    } else if (fault == "huge") {
        bool step_ok = false;
        std::string real = read_file(folder + "/soundpack/step.ogg", &step_ok);
        write_all(fd, header(200, "OK", 16) + real + std::string(200000, '\x22'));
    } else if (!ok) {
        write_all(fd, header(404, "Not Found", 0));
    } else {
        write_all(fd, header(200, "OK", static_cast<long>(body.size())) + body);
    }
    // Removing and closing under one lock keeps stop() from shutting down a descriptor number that
    // the system has already given to something else.
    std::lock_guard<std::mutex> hold(lock);
    for (size_t i = 0; i < open_fds.size(); i++) {
        if (open_fds[i] == fd) {
            open_fds.erase(open_fds.begin() + static_cast<long>(i));
            break;
        }
    }
    close(fd);
}

namespace {
practice_web_server *site = nullptr;
std::string site_folder;
}  // namespace

int practice_sound_site_open(int port)
{
    char pattern[] = "/tmp/morvane_practice_site_XXXXXX";
    if (!mkdtemp(pattern)) {
        return -1;
    }
    site_folder = pattern;
    // A failed pack is only reported. The server still starts, and faults that read no file, such
    // as cut and headcut, answer as usual.
    if (!practice_make_sound_pack(site_folder)) {
        fprintf(stderr, "morvane-practice: cannot make the sound pack (is sox installed?)\n");
    }
    site = new practice_web_server();
    if (!site->start(site_folder, port)) {
        practice_sound_site_close();
        return -1;
    }
    return site->port();
}

void practice_sound_site_close()
{
    // Deleting the server runs stop(), so no worker is reading the files when the folder goes.
    // Without an open site both steps do nothing.
    delete site;
    site = nullptr;
    if (!site_folder.empty()) {
        run({"rm", "-rf", "--", site_folder});
        site_folder.clear();
    }
}

std::string practice_sound_command(const std::string &rest, std::string *help)
{
    // Only leading blanks are cut, so "  door 2" gives "door 2". *help is left untouched when
    // there is a name.
    size_t start = rest.find_first_not_of(" \t");
    if (start != std::string::npos) {
        return rest.substr(start);
    }
    std::string text = "Sounds:";
    for (int i = 0; i < PRACTICE_SOUND_COUNT; i++) {
        text += std::string(" ") + PRACTICE_SOUNDS[i].name;
    }
    text += "\r\nFaults of the web site (sound faults/NAME):";
    for (int i = 0; i < PRACTICE_SOUND_FAULT_COUNT; i++) {
        text += std::string(" ") + PRACTICE_SOUND_FAULTS[i];
    }
    *help = text + "\r\n";
    return "";
}
