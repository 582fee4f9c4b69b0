// The socket layer: the one TCP connection to the game server, serviced once
// per 20 ms tick through two fixed 10,000-byte queues.
//
// Free functions over process-wide state. There is a single queue pair for
// the process; the descriptor arguments exist for symmetry only, and
// socket_send_command / append_outgoing_string ignore theirs.
//
// Wire, client to server: lines ending in a single line feed. The first line
// of every connection is the hello line
//     "_qorin " UUID " " CLIENT_VERSION "\n"
// queued by socket_open before anything else can be.
//
// Per tick the main window does:
//     const char *message = poll_socket(global_socket_fd);
//     if (message) { socket_disconnect(message); }
//     else { while ((n = socket_read_data(fd, block, sizeof block)) > 0) process_socket_data(block, n); }
// (or lets socket_service do the drain loop).
//
// No toolkit in here: this file is linked into the headless tests.
#ifndef MORVANE_SOCKET_H
#define MORVANE_SOCKET_H

#include "web_host.h"

// Size of each queue, in bytes. The incoming queue is drained every tick, so a
// tick never reads more than this from the socket.
constexpr int SOCKET_QUEUE_SIZE = 10000;

// Capacity of connect_address, NUL included.
constexpr int CONNECT_ADDRESS_SIZE = 256;

// Version sent in the hello line.
#define MORVANE_CLIENT_VERSION "0.989-mac-dev-7"

// The disconnect messages, exactly as the player sees them.
// poll_socket returns the first two; the main window passes the others to
// socket_disconnect itself.
extern const char SOCKET_MSG_ABNORMAL[];      // "Abnormal disconnect - network connection lost."
extern const char SOCKET_MSG_CLOSED[];        // "Connection closed by foreign host."
extern const char SOCKET_MSG_UNABLE[];        // "Unable to connect to server."
extern const char SOCKET_MSG_DISCONNECTING[]; // "Disconnecting."

// Texts of the disconnect notice around the message (the main window's
// socket_disconnect writes them with the colours named beside them):
//   normal white (0, 0x37) "\n" "\n" MESSAGE "\n" "\n" SOCKET_MSG_RECONNECT_BEFORE
//   bold yellow (1, 0x33) SOCKET_MSG_RECONNECT_WORD
//   normal white SOCKET_MSG_RECONNECT_AFTER SOCKET_MSG_EXIT_HINT "\n"
extern const char SOCKET_MSG_CONNECTING[];       // "Connecting...\n" (written after a "\n")
extern const char SOCKET_MSG_RECONNECT_BEFORE[]; // "To open another session, type '"
extern const char SOCKET_MSG_RECONNECT_WORD[];   // "connect"
extern const char SOCKET_MSG_RECONNECT_AFTER[];  // "'.\n"
extern const char SOCKET_MSG_EXIT_HINT[];        // "To exit this program, type 'exit' or 'quit'.\n"
extern const char SOCKET_WINDOW_TITLE[];         // "Morvane": the title restored on disconnect

// Descriptor of the connection, -1 when there is none.
extern int global_socket_fd;

// Incoming queue: bytes read from the socket, not yet handed to the parser.
extern char socket_read_buffer[SOCKET_QUEUE_SIZE];
extern int socket_read_offset;

// Outgoing queue: bytes not yet written to the socket.
extern char socket_write_buffer[SOCKET_QUEUE_SIZE];
extern int socket_write_offset;

// Port used when the player gives none (23 unless the build or MORVANE_SERVER says otherwise).
extern int connect_port;

// Host of the game server, used for every connection (NUL-terminated).
extern char connect_address[CONNECT_ADDRESS_SIZE];

// The game's web site (HTTP; the sound pack is fetched from it) lives in
// web_host.h, below this layer, so the downloader can read it. The
// information server (the help pages opened in the browser) is a build
// setting; its port is 8080. The menu's web links read it from here.
extern char global_info_host[CONNECT_ADDRESS_SIZE];
extern int global_info_port;

// Start-up hook; does nothing.
void socket_startup();

// Applies the environment variable MORVANE_SERVER ("host:port" or "host") to
// connect_address and connect_port. Returns 1 when it was set and used, else 0.
int socket_configure_from_environment();

// Applies the environment variable MORVANE_WEB ("host:port" or "host") to
// global_web_host and global_web_port. Returns 1 when it was set and used,
// else 0.
int web_configure_from_environment();

// The port for "connect PORT": the text read as a decimal integer (text that
// is not a number gives 0), only the low 16 bits kept. A null text gives
// connect_port.
int socket_port_from_text(const char *port_text);

// Opens the connection: dotted IPv4 address when the host starts with a digit,
// otherwise a name lookup (first address). Blocks until connected or failed.
// On success ignores SIGPIPE, empties both queues, queues the hello line and
// returns the descriptor. client_id is the installation identifier the hello
// line carries (32 characters; null or empty until the settings made one).
// Returns -1 on failure (socket and connect failures print a line on standard
// error; a failed lookup prints nothing).
int socket_open(const char *host, int port, const char *client_id);

// Closes the descriptor unless it is -1.
void socket_close(int fd);

// Services the socket once without waiting: reads what is readable into the
// incoming queue (as room allows) and writes the outgoing queue in one call.
// Returns null while the connection is healthy, else SOCKET_MSG_ABNORMAL or
// SOCKET_MSG_CLOSED. A partial write keeps the unsent remainder queued.
const char *poll_socket(int fd);

// Moves up to max bytes from the front of the incoming queue to dest and
// returns the count (0 when empty).
int socket_read_data(int fd, char *dest, int max);

// Appends the text's bytes to the outgoing queue; what does not fit is dropped
// without notice.
void append_outgoing_string(const char *text);

// Queues the text and a line feed. The line is queued whole or, when the
// queue lacks room for all of it, not at all, so a cut-off command never
// merges with the next one on the server. Always returns 1.
int socket_send_command(int fd, const char *text);

// Discards unsent and unread bytes.
void socket_clear_all_queues();

// One tick's service in one call: polls, and while healthy drains the
// incoming queue in blocks of at most SOCKET_QUEUE_SIZE bytes into
// consume(context, block, length). Returns what poll_socket returned
// (null, or the disconnect message for socket_disconnect). Does nothing and
// returns null when fd is -1.
typedef void (*socket_consumer)(void *context, const char *data, int len);
const char *socket_service(int fd, socket_consumer consume, void *context);

#endif
