/*
 * Performs one HTTP/1.0 GET over a non-blocking socket and feeds the answer block by block to a
 * parser. The parser goes from head to body and ends as done or failed, handing body bytes to the
 * caller's sink as they arrive instead of gathering them. Waits on the socket share one poll
 * helper, so the timeout limits each silence and not the whole transfer. A connected socket
 * belongs to the caller until it is passed to the get call, which closes it on every path.
 */
#include "vesk_http_client.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

vesk_http_response::vesk_http_response(body_sink s) : sink(std::move(s)) {}

// A block may end anywhere in the head, so an unfinished line stays in `line` until a later call
// brings its newline. Bytes after the empty line in the same block are already body. Once done or
// failed, input is ignored.
void vesk_http_response::feed(const char *data, size_t size)
{
    size_t i = 0;
    while (current == HEAD && i < size) {
        const char c = data[i++];
        if (++head_bytes > max_head_bytes) {
            current = FAILED;
            return;
        }
        if (c != '\n') {
            line += c;
            continue;
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::string done;
        done.swap(line);
        if (!status_read)
            head_line(done);  // the status line
        else if (done.empty())
            end_of_head();
        else
            head_line(done);
    }
    if (current == BODY && i < size)
        body(data + i, size - i);
}

void vesk_http_response::head_line(const std::string &text)
{
    if (!status_read) {
        status_read = true;
        // "HTTP/" DIGIT "." DIGIT SP 3DIGIT, then a space or the end.
        const char *s = text.c_str();
        // The shortest valid line has 12 characters: in "HTTP/1.0 200" the code sits at 9 to 11
        // and gives 2 * 100 + 0 * 10 + 0 = 200. The size is tested first to keep the fixed indexes
        // inside the text.
        if (text.size() < 12 || strncmp(s, "HTTP/", 5) != 0 || !isdigit((unsigned char)s[5]) || s[6] != '.' ||
            !isdigit((unsigned char)s[7]) || s[8] != ' ' || !isdigit((unsigned char)s[9]) ||
            !isdigit((unsigned char)s[10]) || !isdigit((unsigned char)s[11]) || (text.size() > 12 && s[12] != ' ')) {
            current = FAILED;
            return;
        }
        status_code = (s[9] - '0') * 100 + (s[10] - '0') * 10 + (s[11] - '0');
        return;
    }
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon != 14 || strncasecmp(text.c_str(), "Content-Length", 14) != 0)
        return;
    size_t at = colon + 1;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        at++;
    size_t end = text.size();
    while (end > at && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        end--;
    long long value = 0;
    // At most 15 digits are taken, so the sum below cannot overflow a long long. A sign or an
    // inner space fails at the digit test.
    if (at == end || end - at > 15) {
        current = FAILED;
        return;
    }
    for (size_t k = at; k < end; k++) {
        if (!isdigit((unsigned char)text[k])) {
            current = FAILED;
            return;
        }
        value = value * 10 + (text[k] - '0');
    }
    // The same length given twice is accepted.
    if (length >= 0 && length != value) {
        current = FAILED;  // two lengths: no way to know which body is meant
        return;
    }
    length = value;
}

void vesk_http_response::end_of_head() { current = BODY; }

void vesk_http_response::body(const char *data, size_t size)
{
    // A negative length means none was announced. With 10 announced and 8 received, a block of 3
    // exceeds the remaining 2 and fails before the sink sees it.
    if (length >= 0 && (long long)size > length - received) {
        current = FAILED;  // more than announced
        return;
    }
    received += (long long)size;
    if (!sink(data, size))
        current = FAILED;
}

// The server's close marks the end of the body. A close within the head fails; without an
// announced length, any close during the body counts as complete.
void vesk_http_response::finish()
{
    current = current == BODY && (length < 0 || received == length) ? DONE : FAILED;
}

// ---------------------------------------------------------------------------

static bool wait_for(int fd, short events, int timeout_seconds)
{
    pollfd p = {fd, events, 0};
    for (;;) {
        const int n = poll(&p, 1, timeout_seconds * 1000);
        if (n < 0 && errno == EINTR)
            continue;
        // poll also returns 1 for an error or a hangup, which the next call on the socket then
        // reports; 0 is a timeout.
        return n == 1;
    }
}

int vesk_http_connect(const char *host, int port, int timeout_seconds)
{
    if (!host || !*host || port <= 0 || port > 65535)
        return -1;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(host, service.c_str(), &hints, &found) != 0)
        return -1;
    int fd = -1;
    // Addresses are tried in turn until one connects, each with its own timeout: two silent ones
    // at 30 seconds can take 60.
    for (addrinfo *a = found; a && fd < 0; a = a->ai_next) {
        fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0)
            continue;
        int error = 0;
        socklen_t size = sizeof error;
        // A pending connect makes the socket writable when it ends, whether it worked or not, so
        // SO_ERROR must be read to tell which.
        if (connect(fd, a->ai_addr, a->ai_addrlen) != 0 &&
            (errno != EINPROGRESS || !wait_for(fd, POLLOUT, timeout_seconds) ||
             getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)) {
            close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    return fd;
}

void vesk_http_get(int fd, const char *host, const char *path, int timeout_seconds, vesk_http_response *response)
{
    bool clean = path != nullptr;
    // Control characters are refused because a line break in the path would end the request line
    // early.
    for (const char *p = path; clean && *p; p++)
        if ((unsigned char)*p < 32 || *p == 127)
            clean = false;
    const std::string request =
        clean ? "GET /" + std::string(path) + " HTTP/1.0\r\nHost: " + host + "\r\n\r\n" : std::string();
    size_t sent = 0;
    while (clean && sent < request.size()) {
        // send may take only part of the request, hence the offset. MSG_NOSIGNAL turns a closed
        // connection into an error return instead of a SIGPIPE that could end the process.
        const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n > 0)
            sent += (size_t)n;
        else if (n < 0 && errno == EINTR)
            continue;
        else if (n < 0 && errno == EAGAIN && wait_for(fd, POLLOUT, timeout_seconds))
            continue;
        else
            clean = false;
    }
    if (!clean) {
        response->abandon();
        close(fd);
        return;
    }
    char block[8192];
    // Reaching the announced length does not end the loop; it reads on until the server closes, so
    // surplus bytes are still noticed.
    while (response->state() == vesk_http_response::HEAD || response->state() == vesk_http_response::BODY) {
        if (!wait_for(fd, POLLIN, timeout_seconds)) {
            response->abandon();  // a silent server
            break;
        }
        const ssize_t n = recv(fd, block, sizeof block, 0);
        if (n > 0) {
            response->feed(block, (size_t)n);
        } else if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        } else if (n == 0) {
            response->finish();
        } else {
            response->abandon();
        }
    }
    close(fd);
}
