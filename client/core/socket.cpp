// The socket layer; see socket.h for the tick protocol and the hello line.
//
// The socket stays in blocking mode so connect() completes before
// socket_open returns. Every read and write afterwards is preceded by a
// zero-timeout poll() and carries MSG_DONTWAIT, so a tick never waits even
// when the kernel has less room than the queue holds.
#include "socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#ifndef MORVANE_GAME_HOST
#define MORVANE_GAME_HOST "localhost"
#endif
#ifndef MORVANE_GAME_PORT
#define MORVANE_GAME_PORT 23
#endif
#ifndef MORVANE_INFO_HOST
#define MORVANE_INFO_HOST "localhost"
#endif

const char SOCKET_MSG_ABNORMAL[] = "Abnormal disconnect - network connection lost.";
const char SOCKET_MSG_CLOSED[] = "Connection closed by foreign host.";
const char SOCKET_MSG_UNABLE[] = "Unable to connect to server.";
const char SOCKET_MSG_DISCONNECTING[] = "Disconnecting.";
const char SOCKET_MSG_CONNECTING[] = "Connecting...\n";
const char SOCKET_MSG_RECONNECT_BEFORE[] = "To open another session, type '";
const char SOCKET_MSG_RECONNECT_WORD[] = "connect";
const char SOCKET_MSG_RECONNECT_AFTER[] = "'.\n";
const char SOCKET_MSG_EXIT_HINT[] = "To exit this program, type 'exit' or 'quit'.\n";
const char SOCKET_WINDOW_TITLE[] = "Morvane";

int global_socket_fd = -1;
char socket_read_buffer[SOCKET_QUEUE_SIZE];
int socket_read_offset = 0;
char socket_write_buffer[SOCKET_QUEUE_SIZE];
int socket_write_offset = 0;
int connect_port = MORVANE_GAME_PORT;
char connect_address[CONNECT_ADDRESS_SIZE] = MORVANE_GAME_HOST;
char global_info_host[CONNECT_ADDRESS_SIZE] = MORVANE_INFO_HOST;
int global_info_port = 8080;

void socket_startup()
{
}

int socket_port_from_text(const char *port_text)
{
    if (!port_text) {
        return connect_port;
    }
    // atoi semantics ("abc" is 0) without atoi's undefined overflow: digits
    // beyond what matters are folded into the low 16 bits as they come.
    const char *p = port_text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') {
        p++;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = (*p == '-');
        p++;
    }
    unsigned value = 0;
    while (*p >= '0' && *p <= '9') {
        value = (value * 10u + static_cast<unsigned>(*p - '0')) & 0xFFFFu;
        p++;
    }
    if (negative) {
        value = (0u - value) & 0xFFFFu;
    }
    return static_cast<int>(value);
}

// "host:port" or "host" from the environment variable `name` into host and
// *port (the port only when one is given). An unset or empty variable, or a
// host that is empty or too long, changes nothing and gives 0.
static int host_port_from_environment(const char *name, char *host, size_t host_size, int *port)
{
    const char *value = getenv(name);
    if (!value || !*value) {
        return 0;
    }
    const char *colon = strrchr(value, ':');
    size_t host_len = colon ? static_cast<size_t>(colon - value) : strlen(value);
    if (host_len == 0 || host_len >= host_size) {
        return 0;
    }
    memcpy(host, value, host_len);
    host[host_len] = 0;
    if (colon) {
        *port = socket_port_from_text(colon + 1);
    }
    return 1;
}

int socket_configure_from_environment()
{
    return host_port_from_environment("MORVANE_SERVER", connect_address, sizeof connect_address, &connect_port);
}

int web_configure_from_environment()
{
    return host_port_from_environment("MORVANE_WEB", global_web_host, sizeof global_web_host, &global_web_port);
}

void socket_clear_all_queues()
{
    socket_read_offset = 0;
    socket_write_offset = 0;
}

void append_outgoing_string(const char *text)
{
    if (!text) {
        return;
    }
    size_t len = strlen(text);
    size_t room = static_cast<size_t>(SOCKET_QUEUE_SIZE - socket_write_offset);
    if (len > room) {
        len = room;
    }
    memcpy(socket_write_buffer + socket_write_offset, text, len);
    socket_write_offset += static_cast<int>(len);
}

int socket_send_command(int fd, const char *text)
{
    if (!text) {
        text = "";
    }
    size_t len = strlen(text);
    // A prefix of a command without its line feed would be glued to the next
    // command by the server, so an overflowing line is dropped entirely.
    if (len + 1 > static_cast<size_t>(SOCKET_QUEUE_SIZE - socket_write_offset)) {
        return 1;
    }
    append_outgoing_string(text);
    append_outgoing_string("\n");
    return 1;
}

// Resolves host into addr. Returns 0 on success, -1 on failure.
static int resolve_ipv4(const char *host, struct in_addr *addr)
{
    if (host[0] >= '0' && host[0] <= '9') {
        return inet_aton(host, addr) ? 0 : -1;
    }
    struct addrinfo hints;
    memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    struct addrinfo *result = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &result) != 0 || !result) {
        return -1;
    }
    *addr = reinterpret_cast<struct sockaddr_in *>(result->ai_addr)->sin_addr;
    freeaddrinfo(result);
    return 0;
}

int socket_open(const char *host, int port, const char *client_id)
{
    if (!host || !*host) {
        return -1;
    }
    struct sockaddr_in address;
    memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port & 0xFFFF));
    if (resolve_ipv4(host, &address.sin_addr) != 0) {
        return -1;
    }

    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        fprintf(stderr, "Unable to create socket to open connection: %s\n", strerror(errno));
        return -1;
    }
    if (connect(fd, reinterpret_cast<struct sockaddr *>(&address), sizeof address) != 0) {
        fprintf(stderr, "Unable to connect: %s\n", strerror(errno));
        close(fd);
        return -1;
    }

    signal(SIGPIPE, SIG_IGN);
    socket_clear_all_queues();
    // The hello line is the first thing queued, so it is the first line the
    // server receives on every connection.
    char hello[96];
    snprintf(hello, sizeof hello, "_qorin %s %s", client_id ? client_id : "", MORVANE_CLIENT_VERSION);
    socket_send_command(fd, hello);
    return fd;
}

void socket_close(int fd)
{
    if (fd != -1) {
        close(fd);
    }
}

static bool would_block(int err)
{
    return err == EAGAIN || err == EWOULDBLOCK || err == EINTR;
}

const char *poll_socket(int fd)
{
    if (fd < 0) {
        return SOCKET_MSG_ABNORMAL;
    }
    struct pollfd p;
    p.fd = fd;
    p.events = POLLIN | POLLPRI | POLLOUT;
    p.revents = 0;
    int ready = poll(&p, 1, 0);
    if (ready < 0) {
        return would_block(errno) ? nullptr : SOCKET_MSG_ABNORMAL;
    }
    if (ready == 0) {
        return nullptr;
    }
    // Urgent data or a descriptor that is no longer valid: the connection is
    // not in a state we can read from.
    if (p.revents & (POLLPRI | POLLNVAL)) {
        return SOCKET_MSG_ABNORMAL;
    }
    // A reset or a hang-up reads as an error or end of stream below, which
    // is the peer closing the connection.
    if ((p.revents & (POLLIN | POLLERR | POLLHUP)) && socket_read_offset < SOCKET_QUEUE_SIZE) {
        ssize_t n = recv(fd, socket_read_buffer + socket_read_offset,
                         static_cast<size_t>(SOCKET_QUEUE_SIZE - socket_read_offset), MSG_DONTWAIT);
        if (n == 0 || (n < 0 && !would_block(errno))) {
            return SOCKET_MSG_CLOSED;
        }
        if (n > 0) {
            socket_read_offset += static_cast<int>(n);
        }
    }
    if ((p.revents & POLLOUT) && socket_write_offset > 0) {
        ssize_t n = send(fd, socket_write_buffer, static_cast<size_t>(socket_write_offset),
                         MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0 && would_block(errno)) {
            return nullptr;
        }
        if (n <= 0) {
            return SOCKET_MSG_CLOSED;
        }
        // Keep what the kernel did not take, in order, for the next tick.
        int rest = socket_write_offset - static_cast<int>(n);
        if (rest > 0) {
            memmove(socket_write_buffer, socket_write_buffer + n, static_cast<size_t>(rest));
        }
        socket_write_offset = rest;
    }
    return nullptr;
}

int socket_read_data(int fd, char *dest, int max)
{
    if (!dest || max <= 0 || socket_read_offset <= 0) {
        return 0;
    }
    int count = socket_read_offset < max ? socket_read_offset : max;
    memcpy(dest, socket_read_buffer, static_cast<size_t>(count));
    int rest = socket_read_offset - count;
    if (rest > 0) {
        memmove(socket_read_buffer, socket_read_buffer + count, static_cast<size_t>(rest));
    }
    socket_read_offset = rest;
    return count;
}

const char *socket_service(int fd, socket_consumer consume, void *context)
{
    if (fd == -1) {
        return nullptr;
    }
    const char *message = poll_socket(fd);
    if (message) {
        return message;
    }
    static char block[SOCKET_QUEUE_SIZE];
    int n;
    while ((n = socket_read_data(fd, block, SOCKET_QUEUE_SIZE)) > 0) {
        if (consume) {
            consume(context, block, n);
        }
    }
    return nullptr;
}
