#ifndef VESK_HTTP_CLIENT_H
#define VESK_HTTP_CLIENT_H
// A plain HTTP/1.0 GET for the downloader: one request per connection, the
// body streamed to a sink. The answer is read by vesk_http_response, which
// bounds everything it keeps, so no answer (cut anywhere, any bytes in its
// head, endless lines) can make a transfer hang or grow without end: the
// toolkit's own HTTP client loops for ever on a head cut short or a head
// byte above 127, and took every later download with it.
//
// Request:   "GET /PATH HTTP/1.0" CRLF "Host: HOST" CRLF CRLF
// Answer:    STATUS-LINE, header lines, a blank line, the body to the close.
//   status   "HTTP/" DIGIT "." DIGIT SP 3DIGIT [SP reason]
//   lines    end in LF, a CR before it dropped; "Name: value" (name without
//            case); a line without ":" is ignored
//   length   "Content-Length": digits only; two that differ make the answer
//            invalid; the body must then be exactly that long, up to the
//            close (a byte more, and the answer is not the file announced)
//   limits   the status line and the head together at most 16,384 bytes
#include <cstddef>
#include <functional>
#include <string>

class vesk_http_response {
public:
    enum state_t { HEAD, BODY, DONE, FAILED };
    static const size_t max_head_bytes = 16384;

    // The body's bytes as they arrive; false stops the transfer (FAILED).
    typedef std::function<bool(const char *data, size_t size)> body_sink;

    explicit vesk_http_response(body_sink sink);

    // Bytes read from the connection, in any split.
    void feed(const char *data, size_t size);
    // The connection ended, which ends every answer (HTTP/1.0): a head cut
    // short or a body not as long as its Content-Length fails.
    void finish();
    // The transfer was given up (a silent server, a failed read): fails
    // whatever arrived.
    void abandon() { current = FAILED; }

    state_t state() const { return current; }
    int status() const { return status_code; }        // -1 until the status line is read
    long long content_length() const { return length; } // -1 when not announced
    long long body_bytes() const { return received; }
    // The whole answer arrived as status 200, with every byte announced.
    bool complete_ok() const { return current == DONE && status_code == 200; }

private:
    void head_line(const std::string &line);
    void end_of_head();
    void body(const char *data, size_t size);

    body_sink sink;
    state_t current = HEAD;
    std::string line;
    size_t head_bytes = 0;
    bool status_read = false;
    int status_code = -1;
    long long length = -1;
    long long received = 0;
};

// Connects to host:port (a name or an address) within timeout_seconds.
// Returns the socket, or -1.
int vesk_http_connect(const char *host, int port, int timeout_seconds);

// Sends the GET for path (sent as it is after "/") on a connected socket
// and reads the answer into response until it is complete, fails, or no byte
// came for timeout_seconds. Closes the socket. A path with control bytes is
// never sent (it could add lines to the request); the response then fails.
void vesk_http_get(int fd, const char *host, const char *path, int timeout_seconds, vesk_http_response *response);

#endif
