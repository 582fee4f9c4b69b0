// The main window: construction, the 20 ms main loop and the other timers,
// the layout, client messages, the browser opener, the connection glue and the
// stream parser's sink. Its other parts have files of their own: the tag
// dispatcher (tag_dispatch.cpp), the command path (command_path.cpp), what the
// settings and the input line ask of it (main_interfaces.cpp) and the menus
// (menus.cpp).

#include "main.h"

#include <cstdlib>
#include <cstring>

#include <wx/menu.h>
#include <wx/utils.h>

#include "browser_address.h"
#include "qorinconfig.h"
#include "socket.h"
#include "util.h"
#include "vesk_ansi_display.h"
#include "vesk_font.h"
#include "main_channels.h"
#include "vesk_channel_window.h"
#include "vesk_layout.h"
#include "vesk_lineedit.h"
#include "vesk_main_window.h"
#include "vesk_popup_manager.h"

vesk_mw *main_window = nullptr;
int mw_constructor_finished = 0;
int global_shutdown_flag = 0;
int delayed_url_available = 0;
char delayed_url_buffer[1024];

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
    create_channel_panes(this);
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
    destroy_channel_panes(this);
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
    // The popup manager records its windows' positions into the settings first.
    popup_manager->clear();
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
    popup_manager->save_positions();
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
    in.channel_window = QorinConfig::GetChannelWindow() != 0;
    in.popup_bar = QorinConfig::GetPopupDisplay() != 0;
    // The bars, the automap, the group display, the status panes and the
    // channel window are laid out here as their panes join the window; until
    // then the text column takes their room.

    vesk_layout_result out = compute_layout(in);
    input_window->SetSize(out.input.x, out.input.y, out.input.w, out.input.h);
    main_display->SetSize(out.main_display.x, out.main_display.y, out.main_display.w, out.main_display.h);
    place_channel_panes(this, out);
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
    channel_window->change_font(global_font);
    popup_manager->change_font(global_font);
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
    main_display->write(SOCKET_MSG_CONNECTING);
    global_socket_fd = socket_open(connect_address, port, global_uuid);
    if (global_socket_fd == -1)
        socket_disconnect(SOCKET_MSG_UNABLE);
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
    // What was typed while hidden is a half-typed password: it goes before the
    // line turns readable, so it is neither shown nor stored by the next Return.
    vesk_line_edit *line_edit = input_window->get_line_edit();
    if (line_edit->echo_disabled())
        line_edit->clear_hidden_line();
    line_edit->enable_echo();
    logged_in = 0;
    SetTitle(SOCKET_WINDOW_TITLE);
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
    main_display->write(SOCKET_MSG_RECONNECT_BEFORE);
    main_display->set_color(1, 0x33);
    main_display->write(SOCKET_MSG_RECONNECT_WORD);
    main_display->set_color(0, 0x37);
    main_display->write(SOCKET_MSG_RECONNECT_AFTER);
    main_display->write(SOCKET_MSG_EXIT_HINT);
    main_display->write("\n");
    main_display->refresh_text();

    direction_buttons_enabled = 0;
    // The hint bar's command buttons are disabled and its disconnected-state
    // buttons enabled here, then the automap is cleared completely and the
    // popup manager cleared, as those panes join the window.
    popup_manager->clear();

    resize();
    Refresh();
}

// ---------------------------------------------------------------------------
// Stream sink

void vesk_mw::process_socket_data(const char *data, int len)
{
    channel_window->clear_all_displays_changed_flag();
    main_display->changed = 0;
    parser.process_socket_data(data, len);
    if (main_display->changed)
        main_display->refresh_text();
    channel_window->update_all_displays_changed_flag();
}

// Plain text from the stream. While a channel is diverted ("chdiv") it belongs
// to the channel window, and also to the main display when the channel window
// is off or duplicates its text there; otherwise it goes to the output target
// ("append", "divert").
void vesk_mw::display_socket_data(const char *data, int len)
{
    if (channel_diverted) {
        channel_window->display_socket_data(data, len);
        if (!QorinConfig::GetChannelWindow() || QorinConfig::GetChannelDupe())
            main_display->display_socket_data(data, len);
        return;
    }
    output_target->display_socket_data(data, len);
}

void vesk_mw::sound_bell() { wxBell(); }
