// End-to-end harness: a scripted game server on 127.0.0.1 and a launcher
// that runs the real client binary against it, drives it with xdotool and
// photographs it with ImageMagick. Everything waits with a predicate and a
// timeout; nothing waits forever.
//
// Typical test:
//     vesk_test_server server;
//     ASSERT_TRUE(server.start());
//     vesk_test_client client;
//     ASSERT_TRUE(client.start(server.port())) << client.log();
//     ASSERT_TRUE(client.find_window()) << client.log();
//     ASSERT_TRUE(server.wait_for_line(0, starts_with("_qorin "), 10000));
//     server.send_bare_tag(0, "login");
//     client.type_line("look");
//     ASSERT_TRUE(server.wait_for_line_equal(0, "look", 5000));
//
// Display: each client gets an Xvfb of its own (1280x1024x24), so e2e tests
// can run in parallel without stealing each other's keyboard focus. Set
// MORVANE_E2E_USE_DISPLAY=1 to use $DISPLAY instead (to watch a test).
// Each client runs in a temporary directory (HOME, client.log, xvfb.log),
// removed at the end unless MORVANE_E2E_KEEP is set. Starting the same
// client object again once its process has been reaped (wait_for_exit or
// stop) keeps that directory and the display: the new process sees the same
// HOME and XDG_CONFIG_HOME, as a player who restarts the program.
// The client binary is $MORVANE_CLIENT, else "morvane" in the directory of
// the test program.
#ifndef MORVANE_E2E_HARNESS_H
#define MORVANE_E2E_HARNESS_H

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

// Polls pred every step_ms until it is true or timeout_ms passed.
bool wait_until(const std::function<bool()> &pred, int timeout_ms, int step_ms = 10);

// Runs argv (no shell) with extra "NAME=value" environment entries, waits at
// most timeout_ms, kills it on timeout. Returns the exit status (0..255), or
// -1 when it could not run or timed out. Standard output goes to *out when
// given; standard error to *err when given.
int run_command(const std::vector<std::string> &argv, const std::vector<std::string> &env, int timeout_ms,
                std::string *out = nullptr, std::string *err = nullptr);

// A program of the build beside the test program (both live in the build
// directory), e.g. "morvane-practice"; "" when the test's own path is unknown.
std::string build_binary(const std::string &name);

// The whole file, or "" when it cannot be read.
std::string read_file(const std::string &path);

// ALSA's default device made a file device under dir: what a client started
// with XDG_CONFIG_HOME=<dir>/xdg plays is copied by a paced reader (64 KiB
// every 50 ms, `blocks` times, then thrown away) to <dir>/capture.raw, whose
// path is returned ("" when the files could not be written).
std::string alsa_capture_setup(const std::string &dir, int blocks);
// Where the end-to-end tests keep their pictures: <build>/e2e-shots/NAME.png
// (the folder is made when missing). Look at them after a run.
std::string e2e_shot_path(const std::string &name);

// The number a settings file (the client's XML) holds in <field>N</field>;
// false when the field is missing or holds no number.
bool settings_value(const std::string &xml, const std::string &field, long *value);

// An RGB picture (8 bits per channel) of the screen or of a window.
struct vesk_test_image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;  // row by row, 3 bytes per pixel
    // Rows of the window above the picture that window_image left out (the
    // menu bar): a point of the picture at (x, y) is at (x, y + top) in window
    // coordinates, as click and pixel take them.
    int top = 0;

    // 0xRRGGBB, or -1 outside the picture.
    long at(int x, int y) const;
    // Reads a binary PPM (P6, maxval 255), as ImageMagick writes it.
    bool load_ppm(const std::string &bytes);
    // Writes the picture as a PNG (through ImageMagick's convert).
    bool save_png(const std::string &path) const;
};

// Line predicates for wait_for_line.
std::function<bool(const std::string &)> starts_with(const std::string &prefix);
std::function<bool(const std::string &)> equals(const std::string &text);

// Scripted server. Listens on 127.0.0.1, port chosen by the kernel. A thread
// accepts connections and records, per connection in accept order (0, 1,
// ...), every byte and every complete line (line feed removed, a carriage
// return before it removed too). Sends happen on the caller's thread.
class vesk_test_server {
public:
    vesk_test_server() = default;
    ~vesk_test_server();
    vesk_test_server(const vesk_test_server &) = delete;
    vesk_test_server &operator=(const vesk_test_server &) = delete;

    bool start();
    void stop();
    int port() const { return listen_port; }

    // Connections accepted so far (closed ones included).
    int connection_count() const;
    bool wait_for_connection_count(int n, int timeout_ms);

    std::vector<std::string> lines(int conn) const;
    std::string received(int conn) const;

    // Waits for a complete line at index >= from_line that satisfies pred.
    // The matching line and its index are stored when pointers are given.
    bool wait_for_line(int conn, const std::function<bool(const std::string &)> &pred, int timeout_ms,
                       std::string *matched = nullptr, size_t from_line = 0, size_t *index = nullptr);
    bool wait_for_line_equal(int conn, const std::string &text, int timeout_ms, size_t from_line = 0);
    bool wait_for_line_count(int conn, size_t count, int timeout_ms);

    // Sends raw bytes (bounded wait for room). False when the connection is closed.
    bool send(int conn, const std::string &bytes);
    // ";s NAME ; PAYLOAD ; e NAME ;" and ";t NAME ;".
    bool send_tag(int conn, const std::string &name, const std::string &payload);
    bool send_bare_tag(int conn, const std::string &name);

    // Closes the server's end of the connection.
    bool close_connection(int conn);
    // False once either side has closed the connection.
    bool is_open(int conn) const;
    // Waits until the client has closed (or the server closed) the connection.
    bool wait_for_close(int conn, int timeout_ms);

private:
    struct connection {
        int fd = -1;
        bool open = false;
        std::string bytes;
        std::vector<std::string> lines;
        std::string partial;
    };

    void run();
    void wake();
    bool wait_locked(std::unique_lock<std::mutex> &lock, const std::function<bool()> &pred, int timeout_ms);

    int listen_fd = -1;
    int listen_port = 0;
    int wake_pipe[2] = {-1, -1};
    bool stopping = false;
    std::thread worker;
    mutable std::mutex mutex;
    std::mutex send_mutex;
    std::condition_variable changed;
    std::vector<connection> connections;
};

// The client under test, with a private HOME and (by default) its own Xvfb.
class vesk_test_client {
public:
    vesk_test_client() = default;
    ~vesk_test_client();
    vesk_test_client(const vesk_test_client &) = delete;
    vesk_test_client &operator=(const vesk_test_client &) = delete;

    // Starts the client with HOME=<temporary directory> (the same one as
    // before when this object already ran a client),
    // MORVANE_SERVER=127.0.0.1:<server_port>, MORVANE_WEB=127.0.0.1:<web_port>
    // (web_port 0: a port where nothing listens) and the extra "NAME=value"
    // entries. False when the display or the process could not be started.
    bool start(int server_port, const std::vector<std::string> &extra_env = {}, int web_port = 0);

    // Finds the client's window by title (regular expression, as xdotool
    // takes it) and remembers it. Must be called before the window actions.
    bool find_window(int timeout_ms = 20000, const std::string &title_regex = "^Morvane$");
    const std::string &window() const { return window_id; }
    // True once no visible window of the client has a title matching
    // title_regex (a dialog closed), false on timeout. The remembered window
    // is left alone.
    bool wait_for_window_gone(int timeout_ms, const std::string &title_regex);

    bool focus();
    bool type_text(const std::string &text);     // focuses, then types
    bool type_line(const std::string &text);     // type_text, then Return
    bool key(const std::string &keys);           // focuses, then e.g. "Return", "ctrl+c", "KP_8"
    // Focuses, then presses each key in turn with 150 ms between them, time
    // for a menu to open: {"alt+f", "d"} chooses File > Disconnect.
    bool menu_keys(const std::vector<std::string> &names);
    bool key_down(const std::string &key);       // focuses, then presses one key without releasing it
    bool key_up(const std::string &key);         // releases it
    bool click(int x, int y, int button = 1);    // window coordinates

    std::string title();
    bool wait_for_title(const std::string &title, int timeout_ms);
    // Window size and position (xdotool getwindowgeometry).
    bool geometry(int *x, int *y, int *width, int *height);

    // PNG of the whole screen / of the window only.
    bool screenshot(const std::string &path);
    bool window_screenshot(const std::string &path);
    // The pixels of the window's client area (below its menu bar), in client
    // coordinates; the whole window is also kept as a PNG at png_path when
    // one is given.
    bool window_image(vesk_test_image *image, const std::string &png_path = std::string());
    // Colour of one screen pixel as 0xRRGGBB, -1 on failure.
    long pixel(int x, int y);

    bool running();
    bool wait_for_exit(int timeout_ms, int *exit_status = nullptr);
    // SIGTERM, then SIGKILL after timeout_ms; always reaps the process.
    void stop(int timeout_ms = 3000);

    const std::string &home() const { return home_dir; }
    const std::string &display() const { return display_name; }
    pid_t pid() const { return client_pid; }
    // Everything the client wrote to standard output and error so far.
    std::string log() const;

private:
    bool start_display();
    void stop_display();
    int xdotool(const std::vector<std::string> &args, int timeout_ms = 5000, std::string *out = nullptr);
    std::vector<std::string> display_env() const;

    std::string temp_dir;
    std::string home_dir;
    std::string log_path;
    std::string display_name;
    std::string window_id;
    pid_t client_pid = -1;
    pid_t xvfb_pid = -1;
    int exit_status = -1;
};

// A client started against its own scripted server, logged in when a name is
// given (the status report that follows the login has arrived then).
class vesk_test_session {
public:
    bool start(const std::string &name = std::string(), int timeout_ms = 10000);

    // What the client sent on conn after its hello line, leaving out what it
    // sends by itself: status reports and the pings of its 15-second timer.
    std::vector<std::string> typed_lines(int conn = 0) const;

    // Types "//quit", waits for a clean exit and reads what the quit saved
    // for the character: ~/.Morvane/<character>.cfg.
    bool quit_and_read_settings(const std::string &character, std::string *settings, int timeout_ms = 10000);

    vesk_test_server server;
    vesk_test_client client;
};

#endif
