// A whole session of the client: the real main window (every pane, the
// menus, the input line, the popup manager) driven in process by a sequence
// of steps decoded from the input. The parser programs each see one payload;
// faults that need an order of events (a popup named by "append", then the
// connection lost, then "connect" typed, then one more line from the server)
// are only reachable here.
//
// The game server is a listening socket of this program on 127.0.0.1 (port
// chosen by the kernel): the client connects to it for real, what the
// "server" steps send arrives through the socket and the 20 ms tick exactly
// as in play, and the server closing or resetting the connection is a real
// close. "connect PORT" typed by the player goes to that listener or to a
// port of 127.0.0.1 held bound but not listening (refused at once): no other
// port and no other host is ever reached. The web site (sound downloads)
// points at that dead port too, and the sound pack's fetch is replaced by
// one that fails at once (no download thread). PATH holds no "xdg-open", so
// the browser opener never starts anything (the client says it cannot open
// the browser instead).
//
// Input: byte 0 chooses the start (bit 0: connected, else after the server
// closed the connection; bit 1: the sounds setting on), then steps until the
// input ends. A step is a byte whose low 7 bits pick the kind (modulo the
// number of kinds) and whose high bit adds one tick after it; its arguments
// follow (see the step functions below). Lengths are clamped to what is left.
//
// Every input starts from the same state: the window is kept between inputs
// (building one costs tens of milliseconds) and brought back after each
// input to a fresh start - disconnected, popups and channels gone, settings
// files removed, default configuration, empty scrollback and histories,
// original size. A fingerprint of that state is compared with the first
// one, so a leak between inputs stops the run ("state leaked") rather than
// making findings irreproducible. What the reset cannot reach: the wall
// clock (ping times, login times, the voting reminder's day count) and the
// tick counter of the voting reminder. MORVANE_FUZZ_FRESH_WINDOW=1 builds a
// new window for every input instead (slow; to rule the reset out when a
// finding does not reproduce). MORVANE_FUZZ_PROFILE=1 prints, every 100
// inputs, the milliseconds each spent starting, in its steps and in the reset.
//
// Runs under Xvfb (scripts/fuzz.sh starts one); stops by itself like every
// libFuzzer program.
#include <algorithm>
#include <arpa/inet.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/menu.h>

#include "dialogs.h"
#include "fuzz_support.h"
#include "images.h"
#include "main.h"
#include "menu_tree.h"
#include "qorinconfig.h"
#include "socket.h"
#include "util.h"
#include "vesk_ansi_display.h"
#include "vesk_ansi_parser.h"
#include "vesk_automap_display.h"
#include "vesk_channel_window.h"
#include "vesk_command_match.h"
#include "vesk_fkey_manager.h"
#include "vesk_font.h"
#include "vesk_hint_buttons.h"
#include "vesk_lineedit.h"
#include "vesk_main_window.h"
#include "vesk_popup_manager.h"
#include "vesk_popup_rules.h"
#include "vesk_soundpack.h"
#include "vesk_textctrl.h"
#include "vesk_theme.h"
#include "vote.h"
#include "vesk_xml.h"
#include "web_host.h"

namespace {

// ---------------------------------------------------------------------------
// The input, read front to back; reads past the end give zeros and empty
// strings, so every input is a complete session.

struct reader {
    const uint8_t *p;
    size_t n;
    bool empty() const { return n == 0; }
    uint8_t u8()
    {
        if (!n)
            return 0;
        n--;
        return *p++;
    }
    size_t u16() { return u8() | (size_t)u8() << 8; }
    std::string bytes(size_t len)
    {
        if (len > n)
            len = n;
        std::string s(reinterpret_cast<const char *>(p), len);
        p += len;
        n -= len;
        return s;
    }
};

// ---------------------------------------------------------------------------
// The world around the window

std::string home_dir;       // HOME; the configuration folder is inside it
int listener_fd = -1;       // the game server's listening socket
int listener_port = 0;
int dead_fd = -1;           // bound, never listening: connections are refused
int dead_port = 0;
int peer_fd = -1;           // the server's end of the current connection
vesk_mw *mw = nullptr;
wxTimer *tick_source = nullptr;
std::string canonical;      // fingerprint of the fresh start
bool session_over = false;  // the player quit: the countdown would destroy the window

// The three global fonts of the fresh start: a new configuration takes its
// font sizes from them.
int initial_font_size;
wxFont initial_fonts[3];
vesk_font **const global_fonts[3] = {&global_font, &global_button_small_font, &global_button_large_font};

void toolkit_assert(const wxString &file, int line, const wxString &func, const wxString &cond,
                    const wxString &msg)
{
    fprintf(stderr, "toolkit assertion at %s:%d in %s: %s %s\n", (const char *)file.utf8_str(), line,
            (const char *)func.utf8_str(), (const char *)cond.utf8_str(), (const char *)msg.utf8_str());
    abort();
}

int loopback_socket(bool listening, int *port)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    FUZZ_CHECK(fd >= 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    FUZZ_CHECK(bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0);
    if (listening) {
        FUZZ_CHECK(listen(fd, 16) == 0);
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    *port = ntohs(a.sin_port);
    return fd;
}

void remove_tree_contents(const std::string &dir)
{
    DIR *d = opendir(dir.c_str());
    if (!d)
        return;
    while (dirent *e = readdir(d)) {
        if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, ".."))
            continue;
        std::string path = dir + "/" + e->d_name;
        struct stat st;
        if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            remove_tree_contents(path);
            rmdir(path.c_str());
        } else {
            unlink(path.c_str());
        }
    }
    closedir(d);
}

// The newest connection to the listener becomes the server's end; an older
// one is closed (the client has already let it go).
void accept_connections()
{
    for (;;) {
        int fd = accept4(listener_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            break;
        if (peer_fd >= 0)
            close(peer_fd);
        peer_fd = fd;
    }
}

// What the client sent is read and dropped, so its queue never stalls.
void drain_peer()
{
    if (peer_fd < 0)
        return;
    char buf[16384];
    while (recv(peer_fd, buf, sizeof buf, MSG_DONTWAIT) > 0) {
    }
}

void server_send(const std::string &bytes)
{
    if (peer_fd < 0)
        return;
    size_t off = 0;
    while (off < bytes.size()) {
        ssize_t k = send(peer_fd, bytes.data() + off, bytes.size() - off, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (k <= 0)
            break;  // the client is not reading: the rest is lost, as on a full link
        off += (size_t)k;
    }
}

void server_close(bool reset)
{
    if (peer_fd < 0)
        return;
    if (reset) {
        linger l{1, 0};  // closing with a zero linger sends a reset
        setsockopt(peer_fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    }
    close(peer_fd);
    peer_fd = -1;
}

// What the toolkit's event loop does between two timer events: queued
// events, then the idle time, in which windows scheduled for destruction
// (popup windows) go.
void idle()
{
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
}

// One 20 ms tick of the main loop. The quit countdown is followed up to the
// tick that would destroy the window; the session ends there.
void tick()
{
    if (session_over)
        return;
    if (global_shutdown_flag > 0 && global_shutdown_flag <= 2) {
        session_over = true;
        return;
    }
    wxTimerEvent event(*tick_source);
    mw->OnTimer(event);
    idle();
}

// ---------------------------------------------------------------------------
// The tag vocabulary, with payloads of the right shape for each. A step
// picks a sample, sends its own bytes instead, or mixes the two.

// A map update as the practice world sends it (a grid of cells, then the
// rooms' details).
const char map_sample[] =
    "@@@@@@@@@@@@\n"
    "@@@@@@@@@@@\n"
    "@@@@@@@@@@@\n"
    "@@@@@@@@@@@\n"
    "@@@@@@@@@@@\n"
    "@@@@D@D@@@@\n"
    "@@@@D@D@@@@\n"
    "@@@@@D@@@@@\n"
    "@@@@@B@@@@@\n"
    "@@@@@@@@@@@\n"
    "@@@@@@@@@@@\n"
    "@@@@@@@@@@@\n"
    "@@@@@@@@@@@@\n"
    "@@@@@@@@@@@@\n"
    "@@@@@@@@@@@@\n"
    "@@@@@@@@@@@@\n"
    "@@@@@DD@@@@@\n"
    "@@@@D@@D@@@@\n"
    "@@@@@@@@@@@@\n"
    "@@@@@@@@@@@@\n"
    "@@@@@@@@@@@@\n"
    "@@@@@@@@@@@@\n"
    "@@@@@@@@@@@@\n"
    "DDDDDDDDDDDD\n"
    "DDDDDDDDDDDD\n"
    "DDDDDDDDDDDD\n"
    "DD@DDD@DDDDD\n"
    "DDDDDDDDDDDD\n"
    "DDDDDDDDDDDD\n"
    "DDDDDDDDDDDD\n"
    "DDDD@DDDDDDD\n"
    "DDDDDDDDDDDD\n"
    "DDDDDDDDDDDD\n"
    "DDDDDDDDDDDD\n"
    "DDDDDDDDDDDD\n"
    "DDDDDDDDDDDD\n"
    "DDDDDDDDDDDD\n"
    "DDDDDDDDDDDD\n"
    "DD@DDD@DDDDD\n"
    "DDDDDDDDDDDD\n"
    "DDDDDDDDDDDD\n"
    "DDDDDDDDDDDD\n"
    "DDDDDDD@DDDD\n"
    "DDDDDDDDDDDD\n"
    "DDDDDDDDDDDD\n"
    "DDDDDDDDDDDD\n"
    "DDDDDDDDDDDD\n"
    "@@@@J@O@J@V@J@]@J@d@@@@@@@@@@@@@T@F@T@M@T@T@\n"
    "J@U@J@\\@B@c@BDjPB@qPF@x@@@@@T@L@T@S@T@Z@T@a@\n"
    "F@b@B@i@BDp@BDw@B@D@F@K@FDR@@@@@T@`@T@g@T@n@\n"
    "F@o@DDv@B@C@D@J@B@Q@BDXHF@_@F@f@D@m@T@t@N@A@\n"
    "D@B@D@I@D@P@D@W@D@^@KBe@D@l@I@s@I@z@N@G@N@N@\n"
    "D@O@D@V@D@]@D@d@\\Dk@KBrA\\Dy@D@F@I@M@I@T@N@[@\n"
    "@@@@D@c@D@j@F@q@D@x@KBE@D@L@D@S@@@@@N@a@N@h@\n"
    "@@@@F@p@F@w@F@D@F@K@KBR@F@Y@F@`@@@@@N@n@N@u@\n"
    "@@@@@@@@F@J@F@Q@D@X@KB_@KBf@KBm@D@t@D@A@@@@@\n"
    "@@@@@@@@@@@@F@^@@@@@@@@@D@s@D@z@D@G@D@N@@@@@\n"
    "@@@@@@@@@@@@@@@@@@@@@@@@D@F@D@M@@@@@@@@@@@@@\n";

struct tag_kind {
    const char *name;  // "votemenu", "b" and "bf" get a number appended
    std::vector<std::string> samples;
};

const std::vector<tag_kind> &tags()
{
    static const std::vector<tag_kind> table = {
        {"login", {"Fuzzer", "Seeder\nsecond line", "", "Tester"}},
        {"map", {map_sample, ""}},
        {"walkfail", {"0", "3", "7", "-1"}},
        {"dirs", {"on AB", "off", "on `A", "on CV", "on", "off KW"}},
        {"areaname", {"The Practice Yard", ""}},
        {"combat", {"", "1"}},
        {"ncombat", {""}},
        {"uuid", {"0123456789abcdef0123456789abcdef", ""}},
        {"enemyhp", {"75 a large rat", "50", "", "100 a large rat"}},
        {"group",
         {"120 120 80 80 100 100 Seeder\n150 150 27 90 110 110 Borin\n25 40 0 0 120 120 .a sturdy pony\n"
          "7 12 0 0 8 10 -a charmed rat",
          " Leader 120 120 80 80 100 100\n. Pony 30 30 0 0 60 60", ""}},
        {"xpp", {"10 20 30 40 50 60 70 80", "5", "", "999 1000"}},
        {"event", {"colorflash 000000 806000 8 000000 12", "colorflash 000000 ff0000 5 00ff00 3", "qorinpong",
                   "colorflash", "other"}},
        {"hp", {"10 20 30 40 50 60", "1 2 3 4 5", "120 120 80 80 100 100", "0 0 0 0 0 0"}},
        {"sound", {"step 1", "door 2", "door 2 preload", "victory 1", "../x 1"}},
        {"bclear", {""}},
        {"window_create",
         {"who\nWho is playing\n50 12\nwho\n", "score\nScore sheet\n44 10\nscore\nnoscroll",
          "inventory\nInventory\n40 12\ninventory\n", "journal\nJournal of what you heard\n60 15\n\nmenuonly",
          "wide\nWide\n1000 1000\n\nnowrap"}},
        {"append", {"who", "score", "inventory", "journal", "nosuch", ""}},
        {"unappend", {""}},
        {"chdiv", {"gossip", "tell", "auction", ""}},
        {"chudiv", {""}},
        {"divert", {"who", "score", "inventory", "journal", "nosuch", ""}},
        {"undivert", {""}},
        {"config",
         {"automap enable", "automap disable", "automap flash", "hint_buttons flash", "hint_buttons disable",
          "fkey_buttons enable", "status_bar flash", "status_bar disable", "popup_buttons flash",
          "popup_buttons disable", "main_window flash", "input_window flash", "direction_buttons disable",
          "exp_bar enable", "exp_bar disable"}},
        {"skystate", {"110 0 400 6:40 am", "1 1 0 3 720 12:00 noon", ""}},
        {"icons", {"10101", "10000", "11000", ""}},
        {"votemenu", {"Practice Vote One\nhttp://127.0.0.1/vote/one", "Bad\nfile:///etc/passwd", ""}},
        {"b", {"North\nnorth", "Look\nlook", "", "Label only"}},
        {"bf", {"Score\nscore", "Who\nwho", ""}},
    };
    return table;
}

// Tag step: [tag] [mode] [number for votemenu/b/bf] then by mode:
//   mode % 4 = 0  sample [index]
//   mode % 4 = 1  own bytes [length] [bytes]
//   mode % 4 = 2  sample [index] followed by own bytes [length] [bytes]
//   mode % 4 = 3  sample [index] cut after [n] bytes
// and the framing by (mode / 4) % 4: 0 the usual ";sNAME;PAYLOAD;eNAME;",
// 1 the bare ";tNAME;" (payload dropped), 2 no end marker (the next bytes
// continue the payload), 3 an end marker with another name.
void step_tag(reader &in)
{
    const auto &table = tags();
    const tag_kind &kind = table[in.u8() % table.size()];
    const int mode = in.u8();
    std::string name = kind.name;
    if (name == "votemenu" || name == "b" || name == "bf")
        name += std::to_string(in.u8() % 12);
    std::string payload;
    const std::string &sample = kind.samples[in.u8() % kind.samples.size()];
    switch (mode % 4) {
    case 0: payload = sample; break;
    case 1: payload = in.bytes(in.u8()); break;
    case 2: payload = sample + in.bytes(in.u8()); break;
    case 3: payload = sample.substr(0, in.u8()); break;
    }
    std::string framed;
    switch ((mode / 4) % 4) {
    case 0: framed = ";s" + name + ";" + payload + ";e" + name + ";"; break;
    case 1: framed = ";t" + name + ";"; break;
    case 2: framed = ";s" + name + ";" + payload; break;
    case 3: framed = ";s" + name + ";" + payload + ";eother;"; break;
    }
    server_send(framed);
}

// Telnet step: [which].
void step_telnet(reader &in)
{
    static const char *const sequences[] = {
        "Password: \xff\xfe\x01",  // IAC DONT ECHO: the password prompt
        "\xff\xfd\x01",            // IAC DO ECHO
        "\xff\xfb\x01",            // IAC WILL ECHO
        "\xff\xfc\x01",            // IAC WONT ECHO
        "\xff\xff",                // IAC IAC
        "\xff\xf1",                // IAC NOP
        "\xff\xfd\x18",            // IAC DO TERMINAL-TYPE
        "\xff",                    // a lone IAC (the next read continues it)
        "\a",                      // the bell
    };
    server_send(sequences[in.u8() % (sizeof sequences / sizeof *sequences)]);
}

// ---------------------------------------------------------------------------
// The player

// A "connect" with a port may only reach this program's listener or the
// dead port: the port word is replaced by one of them.
std::string safe_line(const std::string &line, uint8_t choice)
{
    std::string text = line.c_str();  // the input line stops at a NUL too
    const char *first = text.c_str();
    while (*first == ' ' || *first == '\t' || *first == '\n')
        first++;
    const char *rest = next_arg(first);
    if (rest && *rest && match_client_command(first, global_socket_fd != -1, mw->logged_in != 0) == CMD_CONNECT) {
        std::string word(first, strcspn(first, " \t\n"));
        const int port = choice % 3 == 0 ? listener_port : choice % 3 == 1 ? dead_port : 0;
        return word + " " + (port ? std::to_string(port) : std::string("x"));
    }
    return text;
}

// A key goes down, is typed unless the key-down handler kept it, and comes
// up, as the toolkit delivers it.
void press_key(int code, bool control, bool shift)
{
    vesk_line_edit *edit = mw->input_window->get_line_edit();
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.m_keyCode = code;
    down.m_controlDown = control;
    down.m_shiftDown = shift;
    edit->keyDownEvent(down);
    if (down.GetSkipped()) {
        wxKeyEvent press(wxEVT_CHAR);
        press.m_keyCode = code;
        press.m_controlDown = control;
        press.m_shiftDown = shift;
        edit->keyPressEvent(press);
    }
    wxKeyEvent up(wxEVT_KEY_UP);
    up.m_keyCode = code;
    edit->keyUpEvent(up);
}

void type_line(const std::string &line)
{
    vesk_line_edit *edit = mw->input_window->get_line_edit();
    edit->ChangeValue(vesk_line_edit::from_client_text(line));
    edit->SetInsertionPointEnd();
    press_key(WXK_RETURN, false, false);
}

// Typed line step: [choice] [length] [bytes].
void step_type(reader &in)
{
    const uint8_t choice = in.u8();
    type_line(safe_line(in.bytes(in.u8()), choice));
}

// Client command step: [which] [choice] [length] [argument bytes].
// "//debugfill" is left out: its thousands of lines take seconds under the
// sanitizers and teach nothing the server's text does not.
void step_command(reader &in)
{
    static const char *const commands[] = {
        "//commands", "//help", "//echo", "//break", "//history", "//clear", "//disconnect",
        "//icons", "//soundtest", "//chanclear", "qorinping", "connect", "connect", "restart", "login",
        "quit", "exit", "//quit", "look", "qorinwindow open who",
    };
    const char *command = commands[in.u8() % (sizeof commands / sizeof *commands)];
    const uint8_t choice = in.u8();
    std::string arg = in.bytes(in.u8());
    std::string line = command;
    if (!arg.empty())
        line += " " + arg;
    type_line(safe_line(line, choice));
}

// The map's cell size and the font size have no upper limit: every
// Control-] or Control-= makes the next drawing larger (a map of cell size
// 500 needs bitmaps of hundreds of megabytes). Past a size that a player
// would use, the session stops growing them, or every long input would end
// in a time-out that says nothing new.
bool grow_allowed(int command)
{
    if (command == MENU_INCREASE_MAP)
        return mw->automap_display->cell_size() < 41;
    if (command == MENU_BIGGER_FONT)
        return global_font_size < 40;
    return true;
}

// Key step: [which]. Control-V is left out: a paste waits on the X
// selection.
void step_key(reader &in)
{
    struct key {
        int code;
        bool control, shift;
    };
    static const key keys[] = {
        {WXK_RETURN, 0, 0}, {WXK_NUMPAD_ENTER, 0, 0}, {WXK_ESCAPE, 0, 0}, {WXK_UP, 0, 0}, {WXK_DOWN, 0, 0},
        {WXK_UP, 1, 0}, {WXK_DOWN, 1, 0}, {WXK_PAGEUP, 0, 0}, {WXK_PAGEDOWN, 0, 0}, {WXK_HOME, 0, 0},
        {WXK_LEFT, 0, 0}, {WXK_F1, 0, 0}, {WXK_F5, 1, 0}, {WXK_F12, 0, 1}, {WXK_NUMPAD8, 0, 0},
        {WXK_NUMPAD5, 0, 0}, {WXK_NUMPAD_UP, 0, 0}, {WXK_NUMPAD_ADD, 0, 0}, {WXK_NUMPAD_SUBTRACT, 1, 0},
        {'C', 1, 0}, {'D', 1, 0}, {'K', 1, 0}, {'P', 1, 0}, {'Q', 1, 0}, {'S', 1, 0}, {'Z', 1, 0},
        {'M', 1, 0}, {'1', 1, 0}, {'2', 1, 0}, {'3', 1, 0}, {'0', 1, 0}, {'1', 1, 1}, {'2', 1, 1},
        {'3', 1, 1}, {'4', 1, 1}, {'5', 1, 1}, {'7', 1, 1}, {'8', 1, 1}, {'9', 1, 1}, {'=', 1, 0},
        {'-', 1, 0}, {'+', 1, 1}, {'_', 1, 1}, {'[', 1, 0}, {']', 1, 0}, {'{', 1, 1}, {'}', 1, 1},
        {'\\', 1, 0}, {'a', 0, 0}, {' ', 0, 0},
    };
    const key &k = keys[in.u8() % (sizeof keys / sizeof *keys)];
    if (k.control && !k.shift && !grow_allowed(k.code == ']' ? MENU_INCREASE_MAP : k.code == '=' ? MENU_BIGGER_FONT : 0))
        return;
    press_key(k.code, k.control, k.shift);
}

// Menu step: [which] of the ids 12345..12463 (the main menus, the voting
// menu and the "&Windows" menu's entries). The items that open a modal
// dialog (log file, the two fonts) and "Enable Sounds" (which opens the
// audio device) are left out.
void step_menu(reader &in)
{
    const int id = MENU_FIRST_ID + in.u8() % (VESK_POPUP_MENU_RESET_ID - MENU_FIRST_ID + 1);
    if (id == MENU_SAVE_LOGFILE || id == MENU_CHANGE_FONT || id == MENU_CHANGE_BUTTON_FONT ||
        id == MENU_ENABLE_SOUNDS || !grow_allowed(id))
        return;
    wxMenuItem *item = mw->GetMenuBar() ? mw->GetMenuBar()->FindItem(id) : nullptr;
    if (!item || !item->IsEnabled())
        return;  // nothing to choose
    // The toolkit moves a check mark before it tells the handler.
    if (item->IsCheckable())
        item->Check(item->GetKind() == wxITEM_RADIO ? true : !item->IsChecked());
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(mw);
    event.SetInt(item->IsCheckable() && item->IsChecked());
    mw->ProcessWindowEvent(event);
}

// Resize step: [w] [h], a client area of 160..1180 x 120..1140 pixels.
void step_resize(reader &in)
{
    const int w = 160 + in.u8() * 4, h = 120 + in.u8() * 4;
    mw->SetClientSize(w, h);
    wxSizeEvent event(mw->GetSize(), mw->GetId());
    mw->OnResize(event);
}

// Dialog step: [which]: a button of the quit or the disconnect warning,
// when that warning is shown.
void step_dialog(reader &in)
{
    const int which = in.u8();
    wxDialog *dialog = (which & 1) ? static_cast<wxDialog *>(mw->disconnect_warning)
                                   : static_cast<wxDialog *>(mw->quit_warning);
    if (!dialog->IsShown())
        return;
    static const int buttons[] = {wxID_OK, wxID_NO, wxID_CANCEL};
    wxCommandEvent event(wxEVT_BUTTON, buttons[(which >> 1) % 3]);
    event.SetEventObject(dialog);
    if (dialog->ProcessWindowEvent(event))
        return;
    if (event.GetId() == wxID_CANCEL)
        dialog->Hide();  // what the dialog's own Cancel does
}

// ---------------------------------------------------------------------------
// The fresh start and the check that it is always the same

// Every setting of the configuration in use, the configurations known and
// the sounds switch, as text.
std::string settings_text()
{
    // Only a login names another configuration: with the unnamed one still
    // in use, no other was made.
    std::string f = std::string(loaded_config_name.utf8_str()) + "|" + std::to_string(QorinConfig::GetSystemAudio()) +
                    "|" + std::to_string(global_font_size) + "|" + std::to_string(QorinConfig::GetButtonTheme()) + "|";
    char *text = nullptr;
    size_t len = 0;
    FILE *memory = open_memstream(&text, &len);
    if (memory) {
        if (qorinconfig *c = QorinConfig::current()) {
            vesk_xml_writer w(memory);
            c->save_xml_single_system_config(&w);
        }
        fclose(memory);
        f.append(text, len);
        free(text);
    }
    return f;
}

std::string canonical_settings;  // settings_text() of the fresh start
int canonical_look[4];           // its button theme, background colour and style, font colours

std::string fingerprint()
{
    std::string f;
    Buffer report;
    build_status_report(report);
    f += report.c_str();
    auto add = [&f](const char *what, long v) { f += std::string(" ") + what + "=" + std::to_string(v); };
    add("socket", global_socket_fd != -1);
    add("logged_in", mw->logged_in);
    add("target_main", mw->output_target == mw->main_display);
    add("channel_diverted", mw->channel_diverted);
    add("popups", (long)(mw->popup_manager->bar_buttons().size() + mw->popup_manager->menu_only_buttons().size()));
    add("menu_entries", mw->popup_manager->menu_entry_count());
    add("font", global_font_size);
    for (vesk_font **font : global_fonts)
        f += " " + std::string((*font)->GetNativeFontInfoDesc().utf8_str());
    add("hp", mw->status_values.hp);
    add("exits", mw->exit_mask);
    add("pad", mw->direction_buttons_enabled);
    add("delayed", mw->delayed_text_pending + 2 * delayed_url_available);
    add("shutdown", global_shutdown_flag);
    add("quit_dialog", mw->quit_warning->IsShown());
    add("disconnect_dialog", mw->disconnect_warning->IsShown());
    add("scrolling", mw->main_display->scrolling_enabled());
    for (wxWindow *w : {static_cast<wxWindow *>(mw->main_display), static_cast<wxWindow *>(mw->input_window),
                        static_cast<wxWindow *>(mw->automap_display)}) {
        const wxRect r = w->GetRect();
        f += " [" + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
             std::to_string(r.height) + "," + std::to_string(w->IsShown()) + "]";
    }
    for (const vesk_transparent_window *t : {static_cast<vesk_transparent_window *>(mw->channel_window),
                                             static_cast<vesk_transparent_window *>(mw->popup_manager)})
        f += " {" + std::to_string(t->x) + "," + std::to_string(t->y) + "," + std::to_string(t->width) + "," +
             std::to_string(t->height) + "," + std::to_string(t->shown) + "}";
    f += " title=" + std::string(mw->GetTitle().utf8_str());
    std::string settings = settings_text();
    for (char &c : settings)
        if (c == '\n')
            c = '~';
    f += " settings=" + settings;
    f += " config=" + std::string(QorinConfig::GetName().utf8_str());
    f += " uuid=" + std::string(global_uuid);
    for (const auto &v : voting_urls)
        f += std::string(" vote=") + (v.name ? v.name : "-") + "," + (v.url ? v.url : "-");
    for (size_t i = 0; mw->GetMenuBar() && i < mw->GetMenuBar()->GetMenuCount(); i++)
        f += " menu=" + std::string(mw->GetMenuBar()->GetMenuLabel(i).utf8_str());
    const vesk_line_edit *edit = mw->input_window->get_line_edit();
    f += " line=" + std::string(edit->GetValue().utf8_str());
    add("echo_off", edit->echo_disabled());
    add("history", edit->get_history().line(1) != nullptr);
    add("history_set", edit->get_history().set_in_use());
    std::string text;
    for (const vesk_textctrl_chunk *c = mw->main_display->get_textctrl()->get_raw_chunks(); c; c = c->next)
        text += c->text;
    f += " text=" + text;
    return f;
}


char initial_uuid[sizeof global_uuid];
long initial_times[4];
wxSize initial_size;

// A new window, and its first tick, which connects to the game server as
// at start-up; the reset that follows takes it to the fresh start.
void make_window()
{
    mw = new vesk_mw("Morvane", wxDefaultPosition, wxSize(984, 728));
    initial_size = mw->GetClientSize();
    session_over = false;
    tick();
    accept_connections();
}

// Back to the fresh start - disconnected after a first connection: the
// client's own disconnect first (so a fault on the way out still belongs to
// this input), then what a new window and a first start would have.
void end_session()
{
    if (mw && getenv("MORVANE_FUZZ_FRESH_WINDOW")) {
        global_shutdown_flag = 0;
        wxPendingDelete.DeleteObject(mw);
        delete mw;
        mw = nullptr;
        idle();
    }
    if (!mw) {
        QorinConfig::set_ui(nullptr);
        QorinConfig::reset();
        QorinConfig::SetSystemAudio(0);
        QorinConfig::UseConfig("");
        make_window();
    }
    global_shutdown_flag = 0;
    mw->quit_warning->Hide();
    mw->disconnect_warning->Hide();
    // (Redrawing every hint button, a disconnect is worth skipping when the
    // input ended disconnected: the client has done it then.)
    if (global_socket_fd != -1 || mw->logged_in)
        mw->socket_disconnect(SOCKET_MSG_DISCONNECTING);
    idle();
    mw->output_target = mw->main_display;
    mw->channel_undivert();
    mw->channel_window->clear();
    mw->popup_manager->clear();
    idle();
    // Let every flash and slide run out.
    for (int i = 0; i < 300; i++)
        vesk_embedded_window::animation_update(20);
    server_close(false);
    accept_connections();
    server_close(false);
    socket_clear_all_queues();
    global_socket_fd = -1;

    remove_tree_contents(home_dir);
    mkdir(global_config_directory_path, 0700);
    // Making the default configuration current again redraws every pane and
    // button (a good part of a second under the sanitizers): only when a
    // setting changed.
    QorinConfig::set_ui(nullptr);
    QorinConfig::SetSystemAudio(0);
    bool fonts_changed = !canonical_settings.empty() && global_font_size != initial_font_size;
    for (int i = 0; i < 3 && !canonical_settings.empty(); i++)
        fonts_changed |= (*global_fonts[i])->GetNativeFontInfoDesc() != initial_fonts[i].GetNativeFontInfoDesc();
    if (fonts_changed) {
        global_font_size = initial_font_size;
        for (int i = 0; i < 3; i++)
            (*global_fonts[i])->bulk_change_font(initial_fonts[i]);
    }
    const bool settings_changed = fonts_changed || canonical_settings.empty() || settings_text() != canonical_settings;
    const int look[4] = {QorinConfig::GetButtonTheme(), QorinConfig::GetBackgroundColor(),
                         QorinConfig::GetBackgroundStyle(), QorinConfig::GetFontColors()};
    const bool look_changed = canonical_settings.empty() || memcmp(look, canonical_look, sizeof look) != 0;
    if (settings_changed)
        QorinConfig::reset();
    QorinConfig::SetSystemAudio(0);
    memcpy(global_uuid, initial_uuid, sizeof global_uuid);
    global_uuid_create_time = initial_times[0];
    global_last_voting_time = initial_times[1];
    global_last_voting_reminder_time = initial_times[2];
    global_voting_reminder_enable = (int)initial_times[3];
    global_status_report_due = 0;
    for (auto &v : voting_urls) {
        free_string(&v.name);
        free_string(&v.url);
    }
    delayed_url_available = 0;
    vesk_soundpack::reset_for_tests();

    // The default configuration made current and applied to every pane, as
    // at start-up (the first call makes it, the second applies it).
    QorinConfig::set_ui(mw);
    if (settings_changed) {
        // What making a known configuration current does (UseConfig), with
        // the costly parts - every button redrawn for a theme or a font -
        // only when their settings changed.
        QorinConfig::UseConfig("");  // makes the unnamed default
        if (look_changed)
            QorinConfig::RefreshThemes();
        QorinConfig::RefreshPrefs();
        if (fonts_changed || canonical_settings.empty()) {
            QorinConfig::apply_font();
            mw->global_font_resync();
            mw->button_font_resync();
        }
        mw->layout_change();
    }
    ansi_palette = ansi_palette_for_setting(QorinConfig::GetFontColors());
    mw->handle_votemenu("votemenu0", "");  // the "&Vote" menu goes with its entries
    mw->hint_buttons->clear();
    mw->fkey_manager->clear_buttons();
    mw->input_window->get_line_edit()->reset_history();
    mw->input_window->get_line_edit()->ChangeValue("");
    mw->delayed_text.clear();
    mw->delayed_text_pending = 0;
    mw->status_report_due = 0;
    mw->exit_mask = 0;
    mw->saved_scroll_position = 0;
    mw->last_ping_ms = -1;
    mw->status_values.reset();
    if (settings_changed || mw->GetClientSize() != initial_size) {
        mw->SetClientSize(initial_size);
        wxSizeEvent event(mw->GetSize(), mw->GetId());
        mw->OnResize(event);
        mw->resize();
    }
    mw->main_display->abandon_escape();
    mw->main_display->clear_scrollback();
    mw->main_display->reset_colors();
    mw->main_display->enable_scrolling();
    mw->parser.reset();
    idle();
}

void start_session(int flags)
{
    session_over = false;
    // The sounds setting without an audio device: the switch alone, so the
    // "sound" tag reaches the sound pack (whose fetch fails at once).
    QorinConfig::set_ui(nullptr);
    QorinConfig::SetSystemAudio(flags & 2 ? 1 : 0);
    QorinConfig::set_ui(mw);
    if (flags & 1) {
        // What typing "connect" does, with its tick.
        mw->socket_connect(nullptr);
        accept_connections();
        tick();
        drain_peer();
    }
}

// ---------------------------------------------------------------------------
// Coverage of the session's state, beside the coverage of the code
//
// The faults this program is for sit where one part leaves state behind for
// another: the same code runs for "the server closed the connection" whether
// or not the text was going to a popup window, so code coverage alone does
// not tell an input that closes the connection in the middle of an "append"
// from one that closes it anywhere else, and libFuzzer keeps neither. Each
// step therefore also counts (its kind, the state it ran in) in counters
// libFuzzer reads like its own: an input that reaches a step in a state no
// input reached before is kept, and its next mutations start from there.
// The state is what a disconnect, a reconnect or a login must deal with.

__attribute__((used, section("__libfuzzer_extra_counters"))) uint8_t state_counters[1 << 14];

unsigned session_state()
{
    unsigned s = 0;
    int bit = 0;
    auto put = [&](unsigned value, int bits) {
        s |= value << bit;
        bit += bits;
    };
    const size_t popups = mw->popup_manager->bar_buttons().size() + mw->popup_manager->menu_only_buttons().size();
    put(global_socket_fd != -1, 1);
    put(mw->logged_in != 0, 1);
    put(mw->output_target != mw->main_display, 1);
    put(mw->channel_diverted != 0, 1);
    put(popups < 3 ? (unsigned)popups : 3, 2);
    put(mw->quit_warning->IsShown(), 1);
    put(mw->disconnect_warning->IsShown(), 1);
    put(mw->input_window->get_line_edit()->echo_disabled(), 1);
    put(mw->parser.position() != 0, 1);  // inside a tag
    return s;  // 10 bits
}

void count_state(unsigned step_kind)
{
    uint8_t &c = state_counters[(step_kind << 10 | session_state()) % sizeof state_counters];
    if (c < 255)
        c++;
}

// ---------------------------------------------------------------------------
// Mutations by whole steps
//
// libFuzzer's own mutations work on bytes: inserting a step where a step
// begins (the server closing the connection right after an "append", then
// "connect" typed) takes the right byte at the right place by chance. This
// program's mutator also works on the sequence: it inserts a new step made
// from the vocabulary above at a step boundary, deletes, duplicates,
// replaces or swaps whole steps, and crosses two inputs over at step
// boundaries; a third of the time it leaves the input to libFuzzer's byte
// mutations (which keep the dictionary and the comparisons' values).

const int step_kinds = 14;

// The bytes the step at p takes, its step byte included, read exactly as
// the step functions read them (the session checks that they agree).
size_t step_size(const uint8_t *p, size_t n)
{
    reader in{p, n};
    const uint8_t step = in.u8();
    switch ((step & 0x7f) % step_kinds) {
    case 0: in.bytes(in.u16() % 8192); break;
    case 1: {
        const tag_kind &kind = tags()[in.u8() % tags().size()];
        const int mode = in.u8();
        const std::string name = kind.name;
        if (name == "votemenu" || name == "b" || name == "bf")
            in.u8();
        in.u8();  // the sample
        if (mode % 4 == 1 || mode % 4 == 2)
            in.bytes(in.u8());
        else if (mode % 4 == 3)
            in.u8();
        break;
    }
    case 2: in.bytes(in.u8()); break;
    case 7: in.u8(); in.bytes(in.u8()); break;
    case 8: in.u8(); in.u8(); in.bytes(in.u8()); break;
    case 11: in.u8(); in.u8(); break;
    case 4: case 5: break;
    default: in.u8(); break;  // 3, 6, 9, 10, 12, 13: one argument byte
    }
    return n - in.n;
}

// A new step, as a player, a server or the toolkit would make it: usual
// arguments most of the time, any byte now and then.
std::string random_step(std::mt19937 &rng)
{
    auto byte = [&rng](unsigned below) { return (char)(rng() % below); };
    auto words = [&rng](size_t most) {
        static const char *const pool[] = {"north", "look", "who", "say hi", "Password", "Tester", "\x1b[1m",
                                           "\x1b[31m", "\x1b[0m", ";", "\n", "\r\n", " ", "score", "\xff", "connect"};
        std::string w;
        for (size_t n = rng() % (most + 1); n > 0; n--)
            w += pool[rng() % (sizeof pool / sizeof *pool)];
        return w;
    };
    const int kind = (int)(rng() % step_kinds);
    std::string s(1, (char)(kind | (rng() % 2 ? 0x80 : 0)));
    switch (kind) {
    case 0: {
        std::string text = words(12);
        s += (char)(text.size() & 255);
        s += (char)(text.size() >> 8);
        s += text;
        break;
    }
    case 1: {
        const size_t t = rng() % tags().size();
        const int mode = rng() % 4 ? 0 : (int)(rng() % 16);
        s += (char)t;
        s += (char)mode;
        const std::string name = tags()[t].name;
        if (name == "votemenu" || name == "b" || name == "bf")
            s += byte(12);
        s += byte((unsigned)tags()[t].samples.size());
        if (mode % 4 == 1 || mode % 4 == 2) {
            std::string text = words(4);
            s += (char)std::min<size_t>(text.size(), 255);
            s += text.substr(0, 255);
        } else if (mode % 4 == 3) {
            s += byte(64);
        }
        break;
    }
    case 2:
    case 7: {
        if (kind == 7)
            s += byte(3);
        std::string text = words(4).substr(0, 255);
        s += (char)text.size();
        s += text;
        break;
    }
    case 8: {
        s += byte(20);
        s += byte(3);
        std::string arg = rng() % 4 ? std::string() : words(2).substr(0, 255);
        s += (char)arg.size();
        s += arg;
        break;
    }
    case 4: case 5: break;
    case 11: s += byte(256); s += byte(256); break;
    default: s += byte(256); break;
    }
    return s;
}

// The steps of an input, each with its arguments (the start byte left out).
std::vector<std::string> split_steps(const uint8_t *data, size_t size)
{
    std::vector<std::string> steps;
    for (size_t at = 1; at < size;) {
        const size_t len = step_size(data + at, size - at);
        steps.emplace_back(reinterpret_cast<const char *>(data + at), len);
        at += len;
    }
    return steps;
}

size_t join_steps(uint8_t first, const std::vector<std::string> &steps, uint8_t *out, size_t max_size)
{
    std::string all(1, (char)first);
    for (const std::string &step : steps)
        all += step;
    if (all.size() > max_size)
        return 0;
    memcpy(out, all.data(), all.size());
    return all.size();
}

} // namespace

extern "C" size_t LLVMFuzzerMutate(uint8_t *data, size_t size, size_t max_size);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *data, size_t size, size_t max_size, unsigned int seed)
{
    std::mt19937 rng(seed);
    if (size == 0 || rng() % 3 == 0)
        return LLVMFuzzerMutate(data, size, max_size);
    uint8_t first = data[0];
    std::vector<std::string> steps = split_steps(data, size);
    const size_t n = steps.size();
    switch (rng() % 6) {
    case 0:
    case 1: {
        const long at = (long)(rng() % (n + 1));
        std::string step = random_step(rng);
        const int kind = (step[0] & 0x7f) % step_kinds;
        // A player whose connection drops mostly connects again: half the
        // drops come with a tick and "connect" typed after them.
        if ((kind == 4 || kind == 5) && rng() % 2)
            step += std::string("\x86\x00", 2) + std::string("\x88\x0b\x00\x00", 4);
        steps.insert(steps.begin() + at, step);
        break;
    }
    case 2:
        if (n)
            steps.erase(steps.begin() + (long)(rng() % n));
        break;
    case 3:
        if (n) {
            const std::string copy = steps[rng() % n];
            steps.insert(steps.begin() + (long)(rng() % (n + 1)), copy);
        }
        break;
    case 4:
        if (n)
            steps[rng() % n] = random_step(rng);
        else
            first ^= (uint8_t)(1u << (rng() % 2));  // the other start
        break;
    case 5:
        if (n > 1) {
            const size_t i = rng() % (n - 1);
            std::swap(steps[i], steps[i + 1]);
        }
        break;
    }
    const size_t out = join_steps(first, steps, data, max_size);
    return out ? out : LLVMFuzzerMutate(data, size, max_size);
}

// The beginning of one session, the rest of another, cut where steps begin.
extern "C" size_t LLVMFuzzerCustomCrossOver(const uint8_t *a, size_t a_size, const uint8_t *b, size_t b_size,
                                            uint8_t *out, size_t max_out_size, unsigned int seed)
{
    if (!a_size || !b_size)
        return 0;
    std::mt19937 rng(seed);
    std::vector<std::string> first = split_steps(a, a_size), second = split_steps(b, b_size);
    first.resize(first.empty() ? 0 : rng() % (first.size() + 1));
    const size_t from = second.empty() ? 0 : rng() % (second.size() + 1);
    first.insert(first.end(), second.begin() + (long)from, second.end());
    while (!first.empty()) {
        const size_t n = join_steps(a[0], first, out, max_out_size);
        if (n)
            return n;
        first.pop_back();
    }
    return join_steps(a[0], first, out, max_out_size);
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    if (!getenv("DISPLAY") || !*getenv("DISPLAY")) {
        fprintf(stderr, "fuzz_session needs a display: run it under scripts/with-xvfb.sh\n");
        exit(1);
    }
    const std::string scratch = fuzz_scratch_folder("session");
    home_dir = scratch + "/home";
    mkdir(home_dir.c_str(), 0700);
    setenv("HOME", home_dir.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home_dir + "/xdg").c_str(), 1);
    // No browser opener anywhere on PATH; the sanitizers' symbolizer stays
    // reachable.
    const std::string bin = scratch + "/bin";
    mkdir(bin.c_str(), 0700);
    for (const char *dir : {"/usr/bin", "/usr/lib/llvm-14/bin"}) {
        std::string symbolizer = std::string(dir) + "/llvm-symbolizer";
        if (access(symbolizer.c_str(), X_OK) == 0) {
            symlink(symbolizer.c_str(), (bin + "/llvm-symbolizer").c_str());
            break;
        }
    }
    setenv("PATH", bin.c_str(), 1);
    setenv("GDK_GL", "disable", 0);
    setenv("FONTCONFIG_FILE", MORVANE_SOURCE_DIR "/tests/support/fonts.conf", 0);

    listener_fd = loopback_socket(true, &listener_port);
    dead_fd = loopback_socket(false, &dead_port);
    strcpy(connect_address, "127.0.0.1");
    connect_port = listener_port;
    strcpy(global_web_host, "127.0.0.1");
    global_web_port = dead_port;
    strcpy(global_info_host, "127.0.0.1");
    global_info_port = dead_port;
    vesk_soundpack::fetch = [](const char *, vesk_download_callback callback, void *requester) {
        callback(requester, 0);
    };

    wxApp::SetInstance(new wxApp);
    int wx_argc = 1;
    char *wx_argv[] = {(*argv)[0], nullptr};
    if (!wxEntryStart(wx_argc, wx_argv)) {
        fprintf(stderr, "fuzz_session: the toolkit did not start\n");
        exit(1);
    }
    wxSetAssertHandler(toolkit_assert);
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxTheApp->CallOnInit();
    wxImage::AddHandler(new wxPNGHandler);
    construct_all_images();
    create_global_fonts();
    initialize_themes();
    tick_source = new wxTimer;

    QorinConfig::set_ui(nullptr);
    QorinConfig::reset();
    QorinConfig::SetSystemAudio(0);
    free(global_config_directory_path);
    global_config_directory_path = strdup((home_dir + "/.Morvane").c_str());
    create_default_uuid();
    memcpy(initial_uuid, global_uuid, sizeof global_uuid);
    initial_times[0] = global_uuid_create_time;
    initial_times[1] = global_last_voting_time;
    initial_times[2] = global_last_voting_reminder_time;
    initial_times[3] = global_voting_reminder_enable;
    reset_theme(QorinConfig::GetButtonTheme(), QorinConfig::GetBackgroundColor());
    end_session();  // the state every input starts from
    canonical_settings = settings_text();
    initial_font_size = global_font_size;
    for (int i = 0; i < 3; i++)
        initial_fonts[i] = **global_fonts[i];
    canonical_look[0] = QorinConfig::GetButtonTheme();
    canonical_look[1] = QorinConfig::GetBackgroundColor();
    canonical_look[2] = QorinConfig::GetBackgroundStyle();
    canonical_look[3] = QorinConfig::GetFontColors();
    canonical = fingerprint();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string now = fingerprint();
    if (now != canonical) {
        // The first place where the two differ, with some context.
        size_t at = 0;
        while (at < now.size() && at < canonical.size() && now[at] == canonical[at])
            at++;
        const size_t from = at > 80 ? at - 80 : 0;
        fprintf(stderr, "fuzz_session: state leaked from the input before\nfresh: ...%s\nnow:   ...%s\n",
                canonical.substr(from, 240).c_str(), now.substr(from, 240).c_str());
        abort();
    }
    static const bool profile = getenv("MORVANE_FUZZ_PROFILE") != nullptr;
    static double spent[4];
    static long inputs;
    clock_t t0 = clock();
    reader in{data, size};
    start_session(in.u8());
    clock_t t1 = clock();
    while (!in.empty() && !session_over) {
        const size_t expected = step_size(in.p, in.n), before = in.n;
        const uint8_t step = in.u8();
        count_state((step & 0x7f) % 14);
        switch ((step & 0x7f) % 14) {
        case 0: server_send(in.bytes(in.u16() % 8192)); break;  // raw server bytes [2-byte length] [bytes]
        case 1: step_tag(in); break;
        case 2: server_send(in.bytes(in.u8()) + "\r\n"); break;  // a line of text [length] [bytes]
        case 3: step_telnet(in); break;
        case 4: server_close(false); break;                      // the server closes
        case 5: server_close(true); break;                       // the connection is reset
        case 6: for (int i = 1 + in.u8() % 8; i > 0; i--) tick(); break;
        case 7: step_type(in); break;
        case 8: step_command(in); break;
        case 9: step_menu(in); break;
        case 10: step_key(in); break;
        case 11: step_resize(in); break;
        case 12: (in.u8() & 1) ? mw->send_ping() : mw->periodic_save(); break;  // the 15 s and 5 min timers
        case 13: step_dialog(in); break;
        }
        FUZZ_CHECK(before - in.n == expected);  // the mutator cuts where the steps really begin
        idle();
        accept_connections();
        drain_peer();
        if (step & 0x80)
            tick();
        FUZZ_CHECK(socket_read_offset >= 0 && socket_read_offset <= SOCKET_QUEUE_SIZE);
        FUZZ_CHECK(socket_write_offset >= 0 && socket_write_offset <= SOCKET_QUEUE_SIZE);
        FUZZ_CHECK(mw->parser.position() >= 0 && mw->parser.position() < vesk_stream_parser::PAYLOAD_SIZE);
    }
    // What arrived last is read before the session ends.
    tick();
    clock_t t2 = clock();
    end_session();
    if (profile) {
        clock_t t3 = clock();
        spent[0] += t1 - t0;
        spent[1] += t2 - t1;
        spent[2] += t3 - t2;
        if (++inputs % 100 == 0)
            fprintf(stderr, "profile: %ld inputs, ms each: start %.1f steps %.1f end %.1f\n", inputs,
                    spent[0] * 1000 / CLOCKS_PER_SEC / inputs, spent[1] * 1000 / CLOCKS_PER_SEC / inputs,
                    spent[2] * 1000 / CLOCKS_PER_SEC / inputs);
    }
    return 0;
}
