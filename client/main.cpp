// The application object and the main window: start-up, the 20 ms main loop,
// the connection glue, the stream parser's sink, the tag dispatcher and the
// command path.

#include "main.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <unistd.h>

#include <wx/clipbrd.h>
#include <wx/display.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/socket.h>
#include <wx/utils.h>

#include "images.h"
#include "qorinconfig.h"
#include "random.h"
#include "socket.h"
#include "util.h"
#include "vesk_ansi_display.h"
#include "vesk_font.h"
#include "vesk_layout.h"
#include "vesk_lineedit.h"
#include "vesk_main_window.h"

vesk_mw *main_window = nullptr;
int mw_constructor_finished = 0;
int global_shutdown_flag = 0;
int delayed_url_available = 0;
char delayed_url_buffer[1024];
int global_display_xsize = 640;
int global_display_ysize = 480;

wxBEGIN_EVENT_TABLE(vesk_mw, vesk_frame)
    EVT_TIMER(VESK_TIMER_MAIN, vesk_mw::OnTimer)
    EVT_TIMER(VESK_TIMER_PING, vesk_mw::PingTimer)
    EVT_TIMER(VESK_TIMER_SAVE, vesk_mw::SaveTimer)
    EVT_SIZE(vesk_mw::OnResize)
    EVT_SET_FOCUS(vesk_mw::OnFocusGot)
    EVT_CLOSE(vesk_mw::OnClose)
    EVT_ERASE_BACKGROUND(vesk_mw::OnEraseBackground)
wxEND_EVENT_TABLE()

// ---------------------------------------------------------------------------
// Start-up

// A failed toolkit assertion must never open a modal dialog in front of the
// player (or hang a test run): it is reported on stderr and play goes on.
static void client_assert_handler(const wxString &file, int line, const wxString &func, const wxString &cond,
                                  const wxString &msg)
{
    fprintf(stderr, "morvane: internal check failed at %s:%d in %s: %s %s\n", (const char *)file.utf8_str(),
            line, (const char *)func.utf8_str(), (const char *)cond.utf8_str(), (const char *)msg.utf8_str());
}

bool vesk_app::OnInit()
{
    wxSetAssertHandler(client_assert_handler);
    delete wxLog::SetActiveTarget(new wxLogStderr);

    xrand_initialize();
    wxSocketBase::Initialize();
    wxImage::AddHandler(new wxPNGHandler);
    construct_all_images();
    create_global_fonts();
    load_system_config();
    // The themes are initialised and the current one applied here once the
    // theme module is part of the client.
    socket_configure_from_environment();
    web_configure_from_environment();

    frame = new vesk_mw("Morvane", wxDefaultPosition, wxSize(984, 728));
    frame->Show(true);

    int display_index = wxDisplay::GetFromWindow(frame);
    wxDisplay display(display_index == wxNOT_FOUND ? 0u : (unsigned)display_index);
    wxRect area = display.GetClientArea();
    global_display_xsize = area.width > 0 ? area.width : 640;
    global_display_ysize = area.height > 0 ? area.height : 480;
    return true;
}

// ---------------------------------------------------------------------------
// Construction

vesk_mw::vesk_mw(const wxString &title, const wxPoint &pos, const wxSize &size)
    : vesk_frame(nullptr, wxID_ANY, title, pos, size, wxDEFAULT_FRAME_STYLE),
      parser(this),
      main_timer(this, VESK_TIMER_MAIN),
      ping_timer(this, VESK_TIMER_PING),
      save_timer(this, VESK_TIMER_SAVE)
{
    ping_watch.Start();
    status_report_due = 0;
    logged_in = 0;
    main_window = this;

    input_window = new vesk_input_window(this, wxID_ANY, "main input window");
    input_window->get_line_edit()->set_host(this);
    main_display = new vesk_main_window(this, wxID_ANY, "");
    output_target = main_display;
    menu_bar = new wxMenuBar;
    // The other panes are created here, in this order, as each becomes part
    // of the client: direction buttons, hint buttons, F-key bar, popup
    // manager, channel window, group display (also given to the main display,
    // then hidden), status display, status bar (hidden), the floating automap
    // frame "Morvane Map", the automap display (also global_automap_display
    // and given to the main display), the disconnect dialog and the quit
    // dialog.

    // The menus are built into the menu bar here, with every check item and
    // radio group set from the settings; the "Font Colors" choice already
    // selects the text palette.
    SetMenuBar(menu_bar);
    ansi_palette = ansi_palette_for_setting(QorinConfig::GetFontColors());

    SetBackgroundColour(*wxBLACK);
    input_window->get_line_edit()->SetFont(*global_font);
    main_display->set_initial_font(global_font);
    input_window->SetFocus();
    // Panes that gain the focus or are clicked hand it back to the input line.
    vesk_ansi_display::focus_hook = transfer_focus_main;

    set_automap_dock_state();
    set_group_display_dock_state();
    enable_automap();
    // The direction buttons' initial setup joins here.
    enable_menu_items();
    resize();
    Refresh();

    QorinConfig::set_ui(this);
    mw_constructor_finished = 1;
    main_timer.Start(20);
    ping_timer.Start(15000);
    save_timer.Start(300000);
    // When sounds are on, the audio output starts here; a failed start turns
    // the sounds setting and its menu check off. Until the audio stream is
    // part of the client the setting is left as the player stored it.
}

vesk_mw::~vesk_mw()
{
    main_timer.Stop();
    ping_timer.Stop();
    save_timer.Stop();
    QorinConfig::set_ui(nullptr);
    if (main_window == this) {
        main_window = nullptr;
        vesk_ansi_display::focus_hook = nullptr;
    }
}

// ---------------------------------------------------------------------------
// Main loop

void vesk_mw::OnTimer(wxTimerEvent &)
{
    if (!mw_constructor_finished)
        return;
    socket_handler();
    if (!mw_constructor_finished)
        return;  // the shutdown countdown ended: the window is being destroyed

    vesk_embedded_window::animation_update(20);

    if (logged_in && status_report_due)
        send_config_update_to_server();

    if (delayed_text_pending) {
        display_set_default_colors();
        main_display->write(delayed_text.c_str());
        main_display->refresh_text();
        delayed_text_pending = 0;
        delayed_text.clear();
    }

    if (delayed_url_available) {
        delayed_url_available = 0;
        http_fork(delayed_url_buffer);
    }

    if (main_display->trigger_pending()) {
        if (++force_trigger_counter > 2) {
            main_display->force_trigger_line();
            force_trigger_counter = 0;
        }
    } else {
        force_trigger_counter = 0;
    }

    if (++tick_counter > 100) {
        tick_counter = 0;
        // The voting reminder check runs here once the voting menu exists.
    }
}

void vesk_mw::socket_handler()
{
    if (connect_on_first_tick) {
        connect_on_first_tick = false;
        socket_startup();
        socket_connect(nullptr);
    }

    if (global_socket_fd != -1) {
        const char *message = poll_socket(global_socket_fd);
        if (message) {
            socket_disconnect(message);
        } else {
            static char block[10000];
            int n;
            while ((n = socket_read_data(global_socket_fd, block, sizeof block)) > 0)
                process_socket_data(block, n);
        }
    }

    if (global_shutdown_flag > 0) {
        global_shutdown_flag--;
        if (global_shutdown_flag == 1)
            final_save_and_destroy();
    }
}

void vesk_mw::final_save_and_destroy()
{
    mw_constructor_finished = 0;
    main_timer.Stop();
    // The popup manager is cleared first (it records its windows' positions
    // into the settings) once it is part of the window.
    save_system_config();
    // The sound pack's version file is saved here once the sound pack exists.
    Destroy();
}

void vesk_mw::PingTimer(wxTimerEvent &) { send_ping(); }

void vesk_mw::send_ping()
{
    if (!logged_in)
        return;
    socket_send_command(global_socket_fd, "qorinping");
    ping_watch.Start(0);
}

void vesk_mw::SaveTimer(wxTimerEvent &) { periodic_save(); }

void vesk_mw::periodic_save()
{
    // The popup manager saves its windows' positions into the settings first
    // once it is part of the window.
    save_system_config();
    // The sound pack's version file is saved here once the sound pack exists.
}

void vesk_mw::OnClose(wxCloseEvent &event)
{
    if (global_shutdown_flag != 1 && event.CanVeto()) {
        event.Veto();
        // verify_program_exit: while logged in the quit dialog asks first;
        // until that dialog is part of the window every close request quits
        // at once, as it does when not logged in.
        system_shutdown_handler();
        return;
    }
    final_save_and_destroy();
}

void vesk_mw::system_shutdown_handler() { global_shutdown_flag = 5; }

void vesk_mw::OnFocusGot(wxFocusEvent &)
{
    if (input_window)
        input_window->SetFocus();
}

void vesk_mw::OnEraseBackground(wxEraseEvent &) {}

// ---------------------------------------------------------------------------
// Layout

void vesk_mw::OnResize(wxSizeEvent &)
{
    if (!mw_constructor_finished)
        return;
    wxSize s = GetClientSize();
    if (s.x == last_client_width && s.y == last_client_height)
        return;
    if (s.x != 0 && s.y != 0) {
        last_client_width = s.x;
        last_client_height = s.y;
    }
    resize();
    Refresh();
}

void vesk_mw::resize()
{
    wxSize s = GetClientSize();
    vesk_layout_input in;
    in.width = s.x;
    in.height = s.y;
    if ((in.width == 0 || in.height == 0) && last_client_width > 0) {
        in.width = last_client_width;
        in.height = last_client_height;
    }
    // The frame background is redrawn here (without forcing) once the
    // backgrounds are part of the client.
    in.layout = QorinConfig::GetLayout();
    in.logged_in = logged_in != 0;
    in.input_height = QorinConfig::GetInputHeight();
    in.channel_height_percent = QorinConfig::GetChannelHeight();
    in.automap_docked = QorinConfig::GetAutomapDocked() != 0;
    // The bars, the automap, the group display, the status panes and the
    // channel window are laid out here as their panes join the window; until
    // then the text column takes their room.

    vesk_layout_result out = compute_layout(in);
    input_window->SetSize(out.input.x, out.input.y, out.input.w, out.input.h);
    main_display->SetSize(out.main_display.x, out.main_display.y, out.main_display.w, out.main_display.h);
    main_display->enable_scrolling();
}

void vesk_mw::enable_automap() {}

void vesk_mw::set_automap_display_enable(int on)
{
    QorinConfig::SetAutomapEnable(on);
    check_menu_item(CHECK_AUTOMAP, on);
    enable_menu_items();
    enable_automap();
    resize();
}
void vesk_mw::set_automap_dock_state() {}
void vesk_mw::set_group_display_dock_state() {}

void vesk_mw::global_font_resync()
{
    main_display->change_font(global_font);
    input_window->get_line_edit()->SetFont(*global_font);
    QorinConfig::SetFont(global_font);
}

// ---------------------------------------------------------------------------
// Messages, URLs, focus

void vesk_mw::display_write(const char *text)
{
    if (main_display)
        main_display->write(text);
}

void vesk_mw::display_set_default_colors()
{
    main_display->enable_scrolling();
    main_display->reset_colors();
    main_display->write("\n");
    parser.reset();
}

void vesk_mw::delayed_write(const char *text)
{
    delayed_text.append(text ? text : "(null)");
    delayed_text_pending = 1;
}

void vesk_mw::open_url(const char *url)
{
    safe_strcpy(delayed_url_buffer, url, sizeof delayed_url_buffer);
    delayed_url_available = 1;
}

// The platform's "open with the default application" program, found on PATH.
// The URL is its one argument; no command interpreter is involved, so nothing
// in the URL can change what runs.
static bool find_in_path(const char *program, char *out, size_t size)
{
    const char *path = getenv("PATH");
    if (!path)
        return false;
    while (*path) {
        const char *end = strchr(path, ':');
        size_t len = end ? (size_t)(end - path) : strlen(path);
        if (len > 0 && len + strlen(program) + 2 <= size) {
            memcpy(out, path, len);
            out[len] = '/';
            strcpy(out + len + 1, program);
            if (access(out, X_OK) == 0)
                return true;
        }
        if (!end)
            break;
        path = end + 1;
    }
    return false;
}

// Addresses reach the opener only as web addresses. The opener hands any
// other kind ("file:", a local path, a scheme of some other program) to
// whatever application is registered for it, and addresses come from the
// server's text and voting list, so an address without an http, https or ftp
// scheme is taken as a host name and gets "http://" in front.
static void web_address_for_opener(const char *url, Buffer &out)
{
    static const char *const schemes[] = {"http://", "https://", "ftp://"};
    out.clear();
    for (const char *scheme : schemes) {
        if (strncasecmp(url, scheme, strlen(scheme)) == 0) {
            out.append(url);
            return;
        }
    }
    out.append("http://");
    out.append(url);
}

int vesk_mw::http_fork(const char *url)
{
    char opener[4096];
    if (url && *url && find_in_path("xdg-open", opener, sizeof opener)) {
        Buffer address;
        web_address_for_opener(url, address);
        const char *argv[] = {opener, address.c_str(), nullptr};
        if (wxExecute(argv, wxEXEC_ASYNC) > 0)
            return 1;
    }
    delayed_write("\n");
    delayed_write("\n");
    delayed_write("Sorry, but I can't seem open your browser.\n");
    delayed_write("\n");
    delayed_write(url);
    delayed_write("\n");
    delayed_write("\n");
    return 0;
}

int transfer_focus_main(wxWindow *window)
{
    if (!window)
        return 0;
    for (wxWindow *w = window; w; w = w->GetParent()) {
        if (w->GetWindowStyleFlag() & wxFRAME_FLOAT_ON_PARENT)
            return 0;
        if (w == main_window) {
            if (main_window->input_window)
                main_window->input_window->SetFocus();
            main_window->Raise();
            return 1;
        }
        if (!w->GetParent())
            break;
    }
    if (window->GetParent()) {
        window->GetParent()->SetFocus();
        return 1;
    }
    return 0;
}

void vesk_mw::enable_local_echo() { input_window->get_line_edit()->enable_echo(); }

void vesk_mw::disable_local_echo()
{
    if (!logged_in)
        input_window->get_line_edit()->disable_echo();
}

void vesk_mw::scroll_up() { main_display->disable_scrolling(); main_display->scroll_up(); }
void vesk_mw::scroll_down() { main_display->disable_scrolling(); main_display->scroll_down(); }
void vesk_mw::scroll_up(int n) { main_display->disable_scrolling(); main_display->scroll_up(n); }
void vesk_mw::scroll_down(int n) { main_display->disable_scrolling(); main_display->scroll_down(n); }
void vesk_mw::enable_scrolling() { main_display->enable_scrolling(); }
void vesk_mw::disable_scrolling() { main_display->disable_scrolling(); }
int vesk_mw::scrolling_enabled() { return main_display->scrolling_enabled(); }

// ---------------------------------------------------------------------------
// Connection

void vesk_mw::socket_connect(const char *port_text)
{
    int port = socket_port_from_text(port_text);
    // The hint bar's command buttons are disabled here once the hint bar exists.

    display_set_default_colors();
    main_display->write("\n");
    main_display->write("Connecting...\n");
    global_socket_fd = socket_open(connect_address, port);
    if (global_socket_fd == -1)
        socket_disconnect("Unable to connect to server.");
    main_display->refresh_text();
}

void vesk_mw::socket_disconnect(const char *message)
{
    socket_close(global_socket_fd);
    socket_clear_all_queues();
    global_socket_fd = -1;

    if (logged_in)
        input_window->get_line_edit()->swap_history(0);
    // A connection lost at the password prompt must not leave the input line
    // hidden: the "connect" typed next would be invisible and not remembered.
    input_window->get_line_edit()->enable_echo();
    logged_in = 0;
    SetTitle("Morvane");
    enable_automap();
    // The F-key buttons are disabled and the status bar reset here once those
    // panes exist.
    status_values.reset();
    status_display_repaint();
    // The group display is reset here once it exists.

    main_display->set_color(0, 0x37);
    main_display->write("\n");
    main_display->write("\n");
    main_display->write(message);
    main_display->write("\n");
    main_display->write("\n");
    main_display->write("To open another session, type '");
    main_display->set_color(1, 0x33);
    main_display->write("connect");
    main_display->set_color(0, 0x37);
    main_display->write("'.\n");
    main_display->write("To exit this program, type 'exit' or 'quit'.\n");
    main_display->write("\n");
    main_display->refresh_text();

    direction_buttons_enabled = 0;
    // The hint bar's command buttons are disabled and its disconnected-state
    // buttons enabled here, then the automap is cleared completely and the
    // popup manager cleared, as those panes join the window.

    resize();
    Refresh();
}

// ---------------------------------------------------------------------------
// Stream sink

void vesk_mw::process_socket_data(const char *data, int len)
{
    // The channel displays' changed flags are cleared here, and refreshed
    // below, once the channel window is part of the window.
    main_display->changed = 0;
    parser.process_socket_data(data, len);
    if (main_display->changed)
        main_display->refresh_text();
}

// Plain text from the stream. While a channel is diverted ("chdiv") it belongs
// to the channel window, and also to the main display when the channel window
// is off or duplicates its text there; otherwise it goes to the output target
// ("append", "divert").
void vesk_mw::display_socket_data(const char *data, int len)
{
    if (channel_diverted) {
        // The channel window's display_socket_data joins here.
        if (!QorinConfig::GetChannelWindow() || QorinConfig::GetChannelDupe())
            main_display->display_socket_data(data, len);
        return;
    }
    output_target->display_socket_data(data, len);
}

void vesk_mw::sound_bell() { wxBell(); }

// ---------------------------------------------------------------------------
// Command path

vesk_client_command match_client_command(const char *line, bool connected, bool logged_in)
{
    static const struct {
        const char *word;
        int minimum;          // abbreviation length; 0 = whole word only
        vesk_client_command command;
    } client_commands[] = {
        {"//commands", 3, CMD_COMMANDS}, {"//help", 3, CMD_HELP},       {"//echo", 3, CMD_ECHO},
        {"//break", 3, CMD_BREAK},       {"//history", 3, CMD_HISTORY}, {"//quit", 6, CMD_QUIT},
        {"//exit", 6, CMD_QUIT},         {"//disconnect", 6, CMD_DISCONNECT},
        {"//clear", 4, CMD_CLEAR},       {"//debugfill", 0, CMD_DEBUGFILL},
        {"//icons", 0, CMD_ICONS},       {"//soundtest", 0, CMD_SOUNDTEST},
        {"//chanclear", 0, CMD_CHANCLEAR},
    };
    static const struct {
        const char *word;
        int minimum;
        vesk_client_command command;
    } offline_commands[] = {
        {"connect", 1, CMD_CONNECT}, {"restart", 2, CMD_CONNECT}, {"start", 2, CMD_CONNECT},
        {"login", 4, CMD_CONNECT},   {"quit", 3, CMD_OFFLINE_QUIT}, {"exit", 2, CMD_OFFLINE_QUIT},
    };
    if (!line)
        return CMD_NONE;
    for (const auto &c : client_commands) {
        if (c.minimum ? is_abbrev(line, c.word, c.minimum) : wordcmp(line, c.word))
            return c.command;
    }
    if (logged_in && wordcmp(line, "qorinping"))
        return CMD_PING;
    if (connected)
        return CMD_NONE;
    for (const auto &c : offline_commands) {
        if (is_abbrev(line, c.word, c.minimum))
            return c.command;
    }
    return CMD_NONE;
}

void vesk_mw::handle_async_control_command(const char *line, int echo)
{
    if (!line)
        line = "";
    last_command_time = time(nullptr);

    if (logged_in && QorinConfig::GetLocalEcho() && echo == 1) {
        const bool separator = QorinConfig::GetCommandSeparator() && line[0];
        main_display->reset_colors();
        main_display->write("\n");
        if (separator)
            main_display->write("\n");
        main_display->set_color(1, 0x33);
        main_display->write(">");
        main_display->reset_colors();
        main_display->write(line);
        main_display->set_color(1, 0x33);
        main_display->write("<");
        if (separator) {
            main_display->set_color(1, 0x37);
            main_display->write("\n-------------------------------------------------------------------------");
        }
        main_display->reset_colors();
        main_display->refresh_text();
    }

    const bool connected = global_socket_fd != -1;
    const char *rest = next_arg(line);
    switch (match_client_command(line, connected, logged_in != 0)) {
    case CMD_COMMANDS:
        send_command_help();
        return;
    case CMD_HELP:
        menu_help_kb_shortcuts();
        return;
    case CMD_ECHO:
        main_display->write("\n");
        main_display->write(rest ? rest : "");
        main_display->refresh_text();
        return;
    case CMD_BREAK:
        handle_async_control_break();
        return;
    case CMD_HISTORY:
        history_display();
        return;
    case CMD_QUIT:
    case CMD_OFFLINE_QUIT:
        global_shutdown_flag = 5;
        return;
    case CMD_DISCONNECT:
        socket_disconnect("Disconnecting.");
        return;
    case CMD_CLEAR:
        main_display->clear_scrollback();
        main_display->refresh_text();
        return;
    case CMD_DEBUGFILL:
        main_display->generate_debug_fill_data();
        main_display->refresh_text();
        return;
    case CMD_ICONS:
        process_tagged_data("icons", rest ? rest : "", rest ? (int)strlen(rest) : 0);
        main_display->refresh_text();
        return;
    case CMD_SOUNDTEST:
        process_tagged_data("sound", rest ? rest : "", rest ? (int)strlen(rest) : 0);
        main_display->refresh_text();
        return;
    case CMD_CHANCLEAR:
        // The channel window joins here once it exists.
        main_display->refresh_text();
        return;
    case CMD_PING:
        send_ping();
        return;
    case CMD_CONNECT: {
        char port[100];
        if (rest) {
            safe_strcpy(port, rest, sizeof port);
            port[strcspn(port, " \t\n")] = 0;
        }
        socket_connect(rest ? port : nullptr);
        return;
    }
    case CMD_NONE:
        break;
    }
    if (connected)
        socket_send_command(global_socket_fd, line);
}

void vesk_mw::send_command_help()
{
    static const char *const lines[] = {
        "\n",
        "\nQorin Control Commands -------------------------------",
        "\n//commands               - this help screen",
        "\n//help                   - show keyboard shortcuts",
        "\n//echo                   - echo the given string",
        "\n//break                  - send TTY *break*",
        "\n//history                - show recent client history",
        "\n//clear                  - quick clear of all backscroll",
        "\n//quit                   - quick program exit",
        "\n//disconnect             - quick disconnect",
        "\n",
        "\nCommands Used While Disconnected -----------------------",
        "\nconnect <port>           - connect on a specified port",
        "\nquit                     - quick program exit",
        "\n",
    };
    main_display->reset_colors();
    for (const char *l : lines)
        main_display->write(l);
    main_display->refresh_text();
}

void vesk_mw::menu_help_kb_shortcuts()
{
    static const char *const rule = "\n-----------------------------------------------------";
    static const char *const lines[] = {
        "\nKeyboard controls you can use with this client:",
        "\n",
        "\nPgUp/PgDn         - lock and scroll the screen (any other key to unlock)",
        "\nEscape            - erase current line",
        "\nControl C         - (break) erase current line and stop all aliases",
        "\nControl \\         - (abort) erase current line and stop all aliases",
        "\nControl K         - erase/kill current line",
        "\nControl M         - toggle automap window",
        "\nControl P         - toggle hitpoint display bar",
        "\nControl S         - freeze screen scrolling",
        "\nControl Z         - freeze screen scrolling",
        "\nControl Q         - unfreeze screen scrolling",
        "\nControl -         - decrease font size",
        "\nControl +         - increase font size",
        "\nControl [         - decrease automap size",
        "\nControl ]         - increase automap size",
        "\nControl {         - decrease input window size",
        "\nControl }         - increase input window size",
        "\nControl 1-9       - quick open/close of popup windows",
        "\nControl-Shift 1-9 - quick enable/disable of various features",
    };
    display_set_default_colors();
    main_display->write(rule);
    for (const char *l : lines)
        main_display->write(l);
    if (logged_in)
        main_display->write("\nF1-F12            - trigger aliases 'f01' through 'f12'");
    main_display->write("\nUp/Down           - look through previous commands");
    main_display->write(rule);
    main_display->write("\n");
    main_display->refresh_text();
}

static void control_break_with(vesk_mw *mw, const char *byte)
{
    socket_clear_all_queues();
    socket_send_command(global_socket_fd, byte);
    mw->display_set_default_colors();
    mw->enable_scrolling();
}

void vesk_mw::handle_async_control_break() { control_break_with(this, "\x03"); }
void vesk_mw::handle_async_control_abort() { control_break_with(this, "\x1a"); }
void vesk_mw::history_display() { input_window->get_line_edit()->history_display(); }

// ---------------------------------------------------------------------------
// Tag dispatcher

vesk_tag match_tag_name(const char *name, int *number)
{
    static const struct {
        const char *name;
        vesk_tag tag;
    } whole_names[] = {
        {"login", TAG_LOGIN},       {"map", TAG_MAP},
        {"walkfail", TAG_WALKFAIL}, {"dirs", TAG_DIRS},
        {"areaname", TAG_AREANAME}, {"combat", TAG_COMBAT},
        {"ncombat", TAG_NCOMBAT},   {"uuid", TAG_UUID},
        {"enemyhp", TAG_ENEMYHP},   {"group", TAG_GROUP},
        {"xpp", TAG_XPP},           {"event", TAG_EVENT},
        {"hp", TAG_HP},             {"sound", TAG_SOUND},
        {"bclear", TAG_BCLEAR},     {"window_create", TAG_WINDOW_CREATE},
        {"append", TAG_APPEND},     {"unappend", TAG_UNAPPEND},
        {"chdiv", TAG_CHDIV},       {"chudiv", TAG_CHUDIV},
        {"divert", TAG_DIVERT},     {"undivert", TAG_UNDIVERT},
        {"config", TAG_CONFIG},     {"skystate", TAG_SKYSTATE},
        {"icons", TAG_ICONS},
    };
    if (number)
        *number = 0;
    if (!name)
        return TAG_UNKNOWN;
    for (const auto &w : whole_names) {
        if (strcmp(name, w.name) == 0)
            return w.tag;
    }
    if (strncmp(name, "votemenu", 8) == 0) {
        if (number)
            *number = atoi(name + 8);
        return TAG_VOTEMENU;
    }
    if (name[0] == 'b' && name[1] == 'f') {
        int n = atoi(name + 2);
        if (number)
            *number = n;
        return n >= 1 ? TAG_FKEY_BUTTON : TAG_UNKNOWN;
    }
    if (name[0] == 'b' && name[1] != 'f') {
        int n = atoi(name + 1);
        if (number)
            *number = n;
        return n >= 1 ? TAG_HINT_BUTTON : TAG_UNKNOWN;
    }
    return TAG_UNKNOWN;
}

// Tags arrive as a name and a payload cut from the stream (payload at most
// 14,999 bytes, NUL-terminated). Payloads are blank-separated words; numbers
// follow atoi (a word that is no number reads as 0). A tag whose pane is not
// part of this build is accepted and ignored.
void vesk_mw::process_tagged_data(const char *name, const char *payload, int len)
{
    if (!payload)
        payload = "";
    int number = 0;
    switch (match_tag_name(name, &number)) {
    case TAG_LOGIN:
        handle_login(payload);
        break;
    case TAG_MAP:      // the automap model queues the update
    case TAG_WALKFAIL: // the automap renderer bumps
    case TAG_AREANAME:
    case TAG_COMBAT:
        break;
    case TAG_DIRS:
        handle_dirs(payload);
        break;
    case TAG_NCOMBAT:
        // The automap leaves combat mode; the enemy bar empties.
        display_enemy_hp("");
        break;
    case TAG_UUID:
        set_uuid(payload);
        break;
    case TAG_ENEMYHP:
        display_enemy_hp(payload);
        break;
    case TAG_GROUP: // the group display's update
        break;
    case TAG_XPP:
        display_xp_percentages(payload);
        break;
    case TAG_EVENT:
        handle_event(payload);
        break;
    case TAG_HP:
        display_hp(payload);
        break;
    case TAG_SOUND:
        if (QorinConfig::GetSystemAudio()) {
            // The sound pack's parse_audio_tag plays or fetches the effect.
        }
        break;
    case TAG_BCLEAR:        // the hint bar clears its buttons
    case TAG_WINDOW_CREATE: // the popup manager creates the window
        break;
    case TAG_APPEND:
        qorin_append(payload);
        break;
    case TAG_UNAPPEND:
        qorin_unappend();
        break;
    case TAG_CHDIV:
        channel_divert(payload);
        break;
    case TAG_CHUDIV:
        channel_undivert();
        break;
    case TAG_DIVERT:
        qorin_divert(payload);
        break;
    case TAG_UNDIVERT:
        qorin_undivert();
        break;
    case TAG_CONFIG:
        config_cmd_process(payload);
        break;
    case TAG_SKYSTATE: // the status bar's sky display
    case TAG_ICONS:    // the status bar's condition icons
        break;
    case TAG_VOTEMENU:
        handle_votemenu(name, payload);
        break;
    case TAG_FKEY_BUTTON: // the F-key bar's setup_button(name, payload)
    case TAG_HINT_BUTTON: // the hint bar's setup_button(name, payload)
        break;
    case TAG_UNKNOWN:
        break;
    }
    (void)len;
}

// "login" NAME: the character's name up to the first line feed; empty for a
// login that keeps the current title and configuration.
void vesk_mw::handle_login(const char *payload)
{
    if (payload[0]) {
        char name[Buffer::capacity];
        safe_strcpy(name, payload, sizeof name);
        name[strcspn(name, "\n")] = 0;
        // Server text is single-byte.
        wxString character(name, wxConvISO8859_1);
        SetTitle(wxString("Morvane - Player ") + character);
        QorinConfig::UseConfig(character);
    }
    login_time = time(nullptr);
    logged_in = 1;
    input_window->get_line_edit()->swap_history(1);
    enable_automap();
    // The F-key buttons are enabled here once the F-key bar exists.

    show_status_bar(QorinConfig::GetStatusBar());
    show_sky_bar(QorinConfig::GetSkyBar());

    const int enemy = QorinConfig::GetEnemyHpbarEnable(), exp = QorinConfig::GetExpDisplay(),
              hpbar = QorinConfig::GetHpbarEnable();
    show_status_display(enemy || hpbar || exp);
    status_display_show_enemy_hp(enemy);
    status_display_show_exp(exp);
    status_display_show_hp(hpbar);

    input_window->get_line_edit()->enable_echo();
    resize();
    Refresh();
    status_report_due = 1;
}

void parse_dirs(const char *payload, int *switch_to, int *mask)
{
    *switch_to = -1;
    *mask = -1;
    if (!payload)
        return;
    while (*payload == ' ' || *payload == '\t' || *payload == '\n')
        payload++;
    if (wordcmp(payload, "on"))
        *switch_to = 1;
    else if (wordcmp(payload, "off"))
        *switch_to = 0;
    const char *exits = next_arg(payload);
    // Two characters of 5 bits each, "A" (65) = 0 to "`" (96) = 31, the first
    // one the high bits: bits 0..4 north, north-east, east, south-east, south;
    // bits 5..9 south-west, west, north-west, up, down. Characters out of that
    // range keep only their low 5 bits, so the set stays 10 bits wide.
    if (!exits || !exits[1] || exits[1] == ' ' || exits[1] == '\t' || exits[1] == '\n')
        return;
    *mask = (((unsigned char)exits[0] - 65) & 31) << 5 | (((unsigned char)exits[1] - 65) & 31);
}

void vesk_mw::handle_dirs(const char *payload)
{
    int switch_to, mask;
    parse_dirs(payload, &switch_to, &mask);
    if (switch_to != -1)
        direction_buttons_enabled = switch_to;
    if (mask != -1)
        exit_mask = mask;
}

// The vital bars pane repaints from status_values; until it is part of the
// window only the request is counted.
void vesk_mw::status_display_repaint() { status_values.repaint_count++; }

void vesk_mw::display_hp(const char *payload)
{
    if (status_values.store_hp(payload))
        status_display_repaint();
}

void vesk_mw::display_enemy_hp(const char *payload)
{
    if (!payload[0]) {
        status_values.clear_enemy();
        if (QorinConfig::GetEnemyHpbarEnable())
            status_display_repaint();
        else
            status_values.enemy_enabled = 0;
    } else {
        switch (status_values.store_enemy_hp(payload)) {
        case vesk_status_values::ENEMY_PERCENT_ONLY:
            return;
        case vesk_status_values::ENEMY_NAME_CHANGED:
        case vesk_status_values::ENEMY_PERCENT_CHANGED:
            status_display_repaint();
            break;
        case vesk_status_values::ENEMY_UNCHANGED:
            break;
        }
    }
    show_status_display(QorinConfig::GetEnemyHpbarEnable() || QorinConfig::GetHpbarEnable() ||
                        QorinConfig::GetExpDisplay());
}

void vesk_mw::display_xp_percentages(const char *payload)
{
    if (status_values.store_xp_percentages(payload) && QorinConfig::GetExpDisplay())
        status_display_repaint();
}

// "event": "colorflash FROM TO STEPS ..." flashes the background of the
// current output target; "qorinpong" answers the ping.
void vesk_mw::handle_event(const char *payload)
{
    if (wordcmp(payload, "colorflash")) {
        if (QorinConfig::GetColorFlash())
            output_target->get_textctrl()->parse_colorflash(next_arg(payload));
        return;
    }
    if (strcmp(payload, "qorinpong") == 0)
        last_ping_ms = (int)ping_watch.Time();
}

void vesk_mw::channel_divert(const char *name)
{
    // The channel window's set_divert_channel(name) joins here.
    channel_diverted = 1;
}

void vesk_mw::channel_undivert()
{
    // The channel window's clear_divert_channel joins here.
    channel_diverted = 0;
}

// "votemenuN": entry N of the voting table; then the "&Vote" menu, when the
// menu bar has one, is built again in its place.
void vesk_mw::handle_votemenu(const char *name, const char *payload)
{
    setup_vote_menu(name + 8, payload);
    if (!menu_bar)
        return;
    int pos = menu_bar->FindMenu("&Vote");
    if (pos == wxNOT_FOUND)
        return;
    delete menu_bar->Remove((size_t)pos);
    wxMenu *menu = create_voting_menu();
    if (menu)
        menu_bar->Insert((size_t)pos, menu, "&Vote");
}

// Output targets. Popup windows are looked up by name; without a window of
// that name the text stays in the main display and the player is told.
vesk_ansi_display *vesk_mw::find_popup_display(const char *name) { return nullptr; }

void vesk_mw::no_such_popup()
{
    output_target = main_display;
    main_display->reset_colors();
    main_display->write("\n");
    main_display->write("Sorry, no popup window by that name has been defined.\n");
    main_display->write("\n");
    main_display->refresh_text();
}

void vesk_mw::qorin_append(const char *name)
{
    vesk_ansi_display *popup = find_popup_display(name);
    if (!popup) {
        no_such_popup();
        return;
    }
    output_target = popup;
}

void vesk_mw::qorin_unappend()
{
    output_target->refresh_text();
    output_target->scroll_to_bottom();
    output_target = main_display;
}

void vesk_mw::qorin_divert(const char *name)
{
    vesk_ansi_display *popup = find_popup_display(name);
    if (!popup) {
        no_such_popup();
        return;
    }
    popup->suspend_updates();
    popup->clear_scrollback();
    output_target = popup;
}

void vesk_mw::qorin_undivert()
{
    output_target->refresh_text();
    saved_scroll_position = output_target->get_scroll_position();
    output_target->resume_updates();
    output_target->disable_and_set_scroll_position(saved_scroll_position);
    output_target = main_display;
}

void vesk_mw::config_cmd_process(const char *payload)
{
    if (!payload || !payload[0])
        return;
    const char *action = next_arg(payload);
    if (!action)
        return;
    const bool enable = wordcmp(action, "enable"), disable = wordcmp(action, "disable"),
               flash = wordcmp(action, "flash");
    auto toggle = [&](void (*setter)(int), bool can_flash) {
        if (enable || (flash && can_flash))
            setter(1);
        else if (disable)
            setter(0);
    };
    if (wordcmp(payload, "automap")) {
        if ((enable || flash) && !QorinConfig::GetAutomapEnable())
            set_automap_display_enable(1);
        else if (disable && QorinConfig::GetAutomapEnable())
            set_automap_display_enable(0);
        // "flash": the automap display's demonstration flashing joins here.
    } else if (wordcmp(payload, "hint_buttons"))
        toggle(QorinConfig::SetHintButton, true);
    else if (wordcmp(payload, "fkey_buttons"))
        toggle(QorinConfig::SetFkeyButton, false);
    else if (wordcmp(payload, "status_bar"))
        toggle(QorinConfig::SetHpbarEnable, true);
    else if (wordcmp(payload, "popup_buttons"))
        toggle(QorinConfig::SetPopupDisplay, true);
    else if (wordcmp(payload, "direction_buttons"))
        toggle(QorinConfig::SetDirectionButton, false);
    else if (wordcmp(payload, "exp_bar"))
        toggle(QorinConfig::SetExpDisplay, false);
    else if (wordcmp(payload, "main_window") && flash)
        main_display->start_newbie_demo_mode_flashing();
    else if (wordcmp(payload, "input_window") && flash)
        input_window->start_newbie_demo_mode_flashing();
}

// ---------------------------------------------------------------------------
// Status report

void build_status_report(Buffer &line)
{
    auto sw = [](int v) { return v ? '1' : '0'; };
    auto one_two = [](int v) { return v == 1 ? '1' : v == 2 ? '2' : '0'; };
    const int colors = QorinConfig::GetFontColors();
    const char digits[20] = {
        sw(QorinConfig::GetSystemAudio()),      sw(QorinConfig::GetCommandSeparator()),
        sw(QorinConfig::GetDirectionButton()),  sw(QorinConfig::GetHintButton()),
        sw(QorinConfig::GetFkeyButton()),       sw(QorinConfig::GetStatusBar()),
        sw(QorinConfig::GetSkyBar()),           sw(QorinConfig::GetExpDisplay()),
        sw(QorinConfig::GetHpbarEnable()),      sw(QorinConfig::GetEnemyHpbarEnable()),
        sw(QorinConfig::GetPopupDisplay()),     one_two(QorinConfig::GetGroupStatus()),
        one_two(QorinConfig::GetLayout()),      sw(QorinConfig::GetAutomapEnable()),
        sw(QorinConfig::GetAutomapDocked()),    sw(QorinConfig::GetChannelWindow()),
        sw(QorinConfig::GetChannelDupe()),      sw(QorinConfig::GetColorFlash()),
        (char)(colors >= 0 && colors <= 3 ? '0' + colors : '9'), 0};
    line.clear();
    line.append("qorinstatus ");
    line.append(digits);
    line.appendf(" %2d %2d %2d", QorinConfig::GetButtonTheme(), QorinConfig::GetBackgroundColor(),
                 QorinConfig::GetBackgroundStyle());
}

void vesk_mw::send_config_update_to_server()
{
    status_report_due = 0;
    Buffer line;
    build_status_report(line);
    handle_async_control_command(line.c_str(), 0);
}

// ---------------------------------------------------------------------------
// What the settings ask of the user interface

// Menu items are found by their label, so a setting's check mark follows it
// in whichever menu carries the item.
void vesk_mw::check_menu_item(vesk_check_item item, int on)
{
    if (!menu_bar)
        return;
    for (size_t m = 0; m < menu_bar->GetMenuCount(); m++) {
        int id = menu_bar->GetMenu(m)->FindItem(vesk_check_item_label(item));
        if (id != wxNOT_FOUND) {
            wxMenuItem *mi = menu_bar->FindItem(id);
            if (mi && mi->IsCheckable())
                mi->Check(on != 0);
            return;
        }
    }
}

void vesk_mw::check_radio_item(vesk_radio_group group, int value) {}

int vesk_mw::panes_exist() { return mw_constructor_finished; }

void vesk_mw::relayout()
{
    resize();
    Refresh();
}

void vesk_mw::layout_change()
{
    set_automap_dock_state();
    set_group_display_dock_state();
    resize();
    Refresh();
}

void vesk_mw::reset_scrollbars()
{
    main_display->resize(1);
    main_display->refresh();
}

void vesk_mw::global_change_theme(int redraw)
{
    resize();
    Refresh();
}

void vesk_mw::button_font_resync() { QorinConfig::SetButtonFont(global_button_small_font); }
void vesk_mw::show_channel_window(int show) { relayout(); }
void vesk_mw::show_status_bar(int show) {}
void vesk_mw::show_sky_bar(int show) {}
void vesk_mw::show_status_display(int show) { status_values.shown = show != 0; }
void vesk_mw::hide_group_display() {}
void vesk_mw::status_display_show_exp(int on) { status_values.exp_enabled = on != 0; }
void vesk_mw::status_display_show_hp(int on) { status_values.hp_enabled = on != 0; }
void vesk_mw::status_display_show_enemy_hp(int on) { status_values.enemy_enabled = on != 0; }
void vesk_mw::set_automap_size(int size) {}
void vesk_mw::enable_menu_items() {}
void vesk_mw::update_automap() { enable_automap(); }
int vesk_mw::start_audio() { return 0; }
void vesk_mw::stop_audio() {}

// ---------------------------------------------------------------------------
// What the input line asks of the main window

void vesk_mw::handle_async_tty_start() { main_display->enable_scrolling(); }
void vesk_mw::handle_async_tty_stop() { main_display->disable_scrolling(); }
int vesk_mw::has_mouse_selection() { return main_display->get_textctrl()->has_mouse_selection() ? 1 : 0; }
void vesk_mw::clear_mouse_selection() { main_display->get_textctrl()->clear_mouse_selection(); }
int vesk_mw::channel_window_scrolling_enabled() { return 1; }
void vesk_mw::set_channel_window_scrolling(int on) {}
void vesk_mw::channel_window_clear_mouse_selection() {}
void vesk_mw::toggle_popup_window(int n) {}
// Through set_automap_display_enable, so the menu check mark and the layout
// follow the key as they follow the menu item.
void vesk_mw::toggle_automap_display() { set_automap_display_enable(!QorinConfig::GetAutomapEnable()); }
void vesk_mw::incr_automap_size() {}
void vesk_mw::decr_automap_size() {}

static void apply_font_size(vesk_mw *mw)
{
    global_font->SetPointSize(global_font_size);
    mw->enable_scrolling();
    mw->global_font_resync();
}

void vesk_mw::zoom_in()
{
    global_font_size++;
    apply_font_size(this);
}

void vesk_mw::zoom_out()
{
    if (global_font_size <= 3)
        return;
    global_font_size--;
    apply_font_size(this);
}

void vesk_mw::incr_input_window_size()
{
    QorinConfig::SetInputHeight(QorinConfig::GetInputHeight() + 12);
    relayout();
}

void vesk_mw::decr_input_window_size()
{
    int h = QorinConfig::GetInputHeight() - 12;
    QorinConfig::SetInputHeight(h < 24 ? 24 : h);
    relayout();
}

void vesk_mw::incr_chan_window_size()
{
    int h = QorinConfig::GetChannelHeight() + 5;
    QorinConfig::SetChannelHeight(h > 80 ? 80 : h);
    resize();
}

void vesk_mw::decr_chan_window_size()
{
    int h = QorinConfig::GetChannelHeight() - 5;
    QorinConfig::SetChannelHeight(h < 10 ? 10 : h);
    resize();
}

// Text pasted into the input line carries no formatting: the clipboard's text
// is read and put back as plain text, cut at its first NUL.
void vesk_mw::sanitize_clipboard_data()
{
    // A busy or missing clipboard is no reason for an error box.
    wxLogNull no_log;
    if (!wxTheClipboard->Open())
        return;
    if (wxTheClipboard->IsSupported(wxDF_TEXT)) {
        wxTextDataObject data;
        if (wxTheClipboard->GetData(data)) {
            wxString text = data.GetText();
            int nul = text.Find(wxUniChar(0));
            if (nul != wxNOT_FOUND)
                text.Truncate(nul);
            wxTheClipboard->SetData(new wxTextDataObject(text));
        }
    }
    wxTheClipboard->Close();
}
