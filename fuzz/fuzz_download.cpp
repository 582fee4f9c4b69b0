// The answer of the sound pack's web site, byte for byte, through the whole
// download: a server thread on 127.0.0.1 reads the request and sends the
// input as the whole response, then closes. The download runs exactly as on
// a worker thread (fuzz_http takes the answer reader alone, much faster). Invariants:
// no "<file>.part" is ever left behind; a file is installed only when the
// answer carries it as its body (the file is a tail of the answer), and when
// the answer announces a plain Content-Length, exactly that many bytes.
#include <arpa/inet.h>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <wx/init.h>

#include "fuzz_support.h"
#include "qorinconfig.h"
#include "util.h"
#include "vesk_download.h"
#include "web_host.h"

static std::string folder;
static int listener = -1;
static const char *const fetched = "soundpack/fuzz.ogg";

// One connection: the request up to its blank line (bounded), then the answer.
static void serve_once(const std::string &answer)
{
    pollfd p = {listener, POLLIN, 0};
    if (poll(&p, 1, 5000) != 1)
        return;
    int fd = accept(listener, nullptr, nullptr);
    if (fd < 0)
        return;
    std::string request;
    char buf[1024];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 8192) {
        pollfd q = {fd, POLLIN, 0};
        if (poll(&q, 1, 5000) != 1)
            break;
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        request.append(buf, static_cast<size_t>(n));
    }
    size_t sent = 0;
    while (sent < answer.size()) {
        ssize_t n = send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += static_cast<size_t>(n);
    }
    shutdown(fd, SHUT_WR);
    close(fd);
}

static bool read_file(const std::string &path, std::string *out)
{
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return false;
    char buf[8192];
    size_t n;
    out->clear();
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        out->append(buf, n);
    fclose(f);
    return true;
}

// The value of a header line "Content-Length: DIGITS" (any letter case) in
// the head of the answer, -1 when there is none or it is not plain digits.
static long announced_length(const std::string &answer)
{
    size_t end = answer.find("\n\r\n");
    const size_t end2 = answer.find("\n\n");
    if (end == std::string::npos || (end2 != std::string::npos && end2 < end))
        end = end2;
    if (end == std::string::npos)
        return -1;
    const std::string head = answer.substr(0, end + 1);
    long value = -1;
    for (size_t at = 0; at < head.size();) {
        size_t eol = head.find('\n', at);
        const std::string line = head.substr(at, eol - at);
        at = eol + 1;
        if (line.size() > 15 && strncasecmp(line.c_str(), "Content-Length:", 15) == 0) {
            size_t i = 15;
            while (i < line.size() && line[i] == ' ')
                i++;
            std::string digits;
            while (i < line.size() && isdigit(static_cast<unsigned char>(line[i])))
                digits += line[i++];
            if (i < line.size() && line[i] == '\r')
                i++;
            if (!digits.empty() && i == line.size() && digits.size() < 12)
                value = atol(digits.c_str());
        }
    }
    return value;
}

// The server runs on one thread for the whole run: a thread per input cost
// more than the download itself. Each input is handed over and waited for.
// Never destroyed: the server still waits on them when the run exits.
static std::mutex &handover = *new std::mutex;
static std::condition_variable &handover_changed = *new std::condition_variable;
static const std::string *pending = nullptr;
static bool served = false;

static void server_loop()
{
    for (;;) {
        std::unique_lock<std::mutex> lock(handover);
        handover_changed.wait(lock, [] { return pending != nullptr; });
        const std::string answer = *pending;
        pending = nullptr;
        lock.unlock();
        serve_once(answer);
        lock.lock();
        served = true;
        handover_changed.notify_all();
    }
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    static wxInitializer toolkit;
    if (!toolkit.IsOk())
        abort();
    folder = fuzz_scratch_folder("download");
    global_config_directory_path = strdup(folder.c_str());
    listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
        listen(listener, 4) != 0 || getsockname(listener, reinterpret_cast<sockaddr *>(&a), &len) != 0)
        abort();
    safe_strcpy(global_web_host, "127.0.0.1", WEB_HOST_SIZE);
    global_web_port = ntohs(a.sin_port);
    vesk_download::timeout_seconds = 2;
    vesk_download::retry_seconds = 1;
    vesk_download::max_body_bytes = 4096;
    std::thread(server_loop).detach();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string answer(reinterpret_cast<const char *>(data), size);
    const std::string local = folder + "/" + fetched;
    remove(local.c_str());

    {
        std::lock_guard<std::mutex> lock(handover);
        served = false;
        pending = &answer;
    }
    handover_changed.notify_all();
    vesk_download::load_from_http(fetched);
    {
        std::unique_lock<std::mutex> lock(handover);
        handover_changed.wait(lock, [] { return served; });
    }

    std::string installed;
    FUZZ_CHECK(!read_file(local + ".part", &installed));
    if (read_file(local, &installed)) {
        FUZZ_CHECK(installed.size() <= answer.size());
        FUZZ_CHECK(answer.compare(answer.size() - installed.size(), installed.size(), installed) == 0);
        FUZZ_CHECK(installed.size() <= static_cast<size_t>(vesk_download::max_body_bytes));
        const long announced = announced_length(answer);
        FUZZ_CHECK(announced < 0 || static_cast<long>(installed.size()) == announced);
    } else {
        FUZZ_CHECK(vesk_download::is_failed(fetched));
    }
    vesk_download::forget_failures();
    return 0;
}
