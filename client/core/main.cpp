// The main window: construction, the 20 ms main loop and the other timers,
// the layout, client messages, the browser opener, the connection glue and the
// stream parser's sink. Its other parts have files of their own: the tag
// dispatcher (tag_dispatch.cpp), the command path (command_path.cpp), what the
// settings and the input line ask of it (main_interfaces.cpp), the menus
// (menus.cpp) and the quit and disconnect warnings (dialogs.cpp).

#include "main.h"
#include "vesk_find_bar.h"

#include "mw_scripts.h"
#include "vesk_access.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "browser_address.h"
#include "mw_automap_host.h"
#include "dialogs.h"
#include "menus.h"
#include "qorinconfig.h"
#include "socket.h"
#include "tick_stats.h"
#include "util.h"
#include "vesk_ansi_display.h"
#include "vesk_automap_display.h"
#include "vesk_automap_frame.h"
#include "vesk_direction_buttons.h"
#include "vesk_fkey_manager.h"
#include "vesk_hint_buttons.h"
#include "vesk_font.h"
#include "main_channels.h"
#include "vesk_channel_window.h"
#include "vesk_layout.h"
#include "vesk_lineedit.h"
#include "vesk_main_window.h"
#include "vesk_soundpack.h"
#include "audio_driver_pa.h"
#include "vesk_audio.h"
#include "vesk_button_host.h"
#include "vesk_popup_manager.h"
#include "vesk_app.h"

vesk_mw *main_window = nullptr;
vesk_automap_frame *global_automap_frame = nullptr;
vesk_automap_display *global_automap_display = nullptr;
int mw_constructor_finished = 0;
int global_shutdown_flag = 0;
int delayed_url_available = 0;
// Reads from the game connection so far (a tick that read nothing changed
// nothing on the screen through the socket).
static unsigned long socket_reads = 0;
char delayed_url_buffer[1024];

wxBEGIN_EVENT_TABLE(vesk_mw, vesk_frame)
    EVT_TIMER(VESK_TIMER_MAIN, vesk_mw::OnTimer)
    EVT_TIMER(VESK_TIMER_PING, vesk_mw::PingTimer)
    EVT_TIMER(VESK_TIMER_SAVE, vesk_mw::SaveTimer)
    EVT_SIZE(vesk_mw::OnResize)
    EVT_SET_FOCUS(vesk_mw::OnFocusGot)
    EVT_CLOSE(vesk_mw::OnClose)
    EVT_ERASE_BACKGROUND(vesk_mw::OnEraseBackground)
    EVT_PAINT(vesk_mw::repaint_handler)
    EVT_MOUSE_EVENTS(vesk_mw::mouse_event_handler)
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
    main_display->offers_split_view = true;
    output_target = main_display;
    menu_bar = new wxMenuBar;
    create_button_bars();
    create_status_panes();
    create_channel_panes(this);
    create_find_bar();
    // The other panes are created here, in this order, as each becomes part
    // of the client: popup manager, channel window, group display (also given to the main display,
    // then hidden), status display, status bar (hidden), the floating automap
    // frame and the automap display (below), the disconnect dialog and the
    // quit dialog.
    automap_host = new mw_automap_host;
    global_automap_frame = new vesk_automap_frame(this, automap_host);
    automap_display = new vesk_automap_display(this, "main automap", automap_host, QorinConfig::GetAutomapSize());
    global_automap_display = automap_display;
    main_display->automap_link = automap_display;
    // The wall bump of a refused move: the mixer's wall-bump voice (a voice
    // made while sound output is off is dropped at once).
    automap_display->renderer->map.wall_bump = [] { new vesk_audio_wall_bump(); };
    // Every button click ticks (dropped at once while sound output is off).
    vesk_button_click_sound = [] { new vesk_audio_noise_tick(); };
    auto send_line = [this](const char *line, int echo) { handle_async_control_command(line, echo); };
    disconnect_warning = new disconnect_dialog(this, send_line);
    quit_warning = new quit_dialog(this, send_line, [this]() { system_shutdown_handler(); });

    // Every check item and radio group is set from the settings; the "Font
    // Colors" choice also selects the text palette.
    menus = new vesk_menus(this);
    menus->build(menu_bar);
    SetMenuBar(menu_bar);

    SetBackgroundColour(*wxBLACK);
    input_window->get_line_edit()->SetFont(*global_font);
    main_display->set_initial_font(global_font);
    input_window->SetFocus();
    // Panes that gain the focus or are clicked hand it back to the input line.
    vesk_ansi_display::focus_hook = transfer_focus_main;
    // Addresses clicked in any display open at the next tick.
    vesk_textctrl::open_url_hook = [this](const char *url) { open_url(url); };

    set_automap_dock_state();
    set_group_display_dock_state();
    enable_automap();
    direction_buttons->initial_setup();
    enable_menu_items();
    resize();
    Refresh();

    vesk_access_panes access_panes;
    access_panes.frame = this;
    access_panes.main_display = main_display;
    access_panes.input = input_window;
    access_panes.vitals = status_display;
    access_panes.values = &status_values;
    access_panes.group = group_display;
    access_panes.status_bar = status_bar;
    access_panes.automap = automap_display;
    access_panes.exit_mask = &exit_mask;
    access_panes.hints = hint_buttons;
    access_panes.fkeys = fkey_manager;
    access_panes.pad = direction_buttons;
    access_panes.channels = channel_window;
    access_panes.popups = popup_manager;
    access = new vesk_access(access_panes);

    QorinConfig::set_ui(this);
    mw_constructor_finished = 1;
    main_timer.Start(20);
    ping_timer.Start(15000);
    save_timer.Start(300000);
    // A failed start turns the sounds setting and its menu check off.
    if (QorinConfig::GetSystemAudio() && !::start_audio())
        QorinConfig::SetSystemAudio(0);
}

// MORVANE_TICK_LOG=FILE: the main loop's tick gaps are measured and their
// summary written to FILE every 250 ticks and when the window goes (for the
// benchmarks, which end the client with a signal).
static tick_stats *tick_log_stats()
{
    static tick_stats *stats = getenv("MORVANE_TICK_LOG") ? new tick_stats : nullptr;
    return stats;
}

static void write_tick_log()
{
    tick_stats *stats = tick_log_stats();
    if (!stats)
        return;
    if (FILE *f = fopen(getenv("MORVANE_TICK_LOG"), "w")) {
        fprintf(f, "%s\n", stats->summary().c_str());
        fclose(f);
    }
}

vesk_mw::~vesk_mw()
{
    write_tick_log();
    watch_scroll_lock(false);
    main_timer.Stop();
    ping_timer.Stop();
    save_timer.Stop();
    QorinConfig::set_ui(nullptr);
    delete access;
    access = nullptr;
    delete menus;
    menus = nullptr;
    destroy_channel_panes(this);
    if (main_window == this) {
        main_window = nullptr;
        vesk_ansi_display::focus_hook = nullptr;
        vesk_textctrl::open_url_hook = nullptr;
    }
    global_automap_display = nullptr;
    global_automap_frame = nullptr;
    delete automap_host;
    delete scripts;
}

// ---------------------------------------------------------------------------
// Main loop

void vesk_mw::OnTimer(wxTimerEvent &)
{
    if (tick_stats *stats = tick_log_stats()) {
        stats->tick(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
        if (stats->intervals() % 250 == 0)
            write_tick_log();
    }
    if (!mw_constructor_finished)
        return;
    // A tick that reads nothing, animates nothing and has nothing pending
    // changes no window: the toolkit's idle pass after it then skips the
    // windows (vesk_app::ProcessIdle). Anything else marks them.
    if (connect_on_first_tick || global_shutdown_flag > 0 || delayed_text_pending || delayed_url_available ||
        !vesk_embedded_window::animation_list_empty() || (find_bar && find_bar->IsShown()) ||
        (logged_in && status_report_due) || (scripts && !scripts->quiet()) || main_display->trigger_pending() ||
        tick_counter >= 100)
        vesk_app_windows_touched();
    const unsigned long reads_before = socket_reads;
    const int fd_before = global_socket_fd;
    socket_handler();
    if (socket_reads != reads_before || global_socket_fd != fd_before)
        vesk_app_windows_touched();
    if (!mw_constructor_finished)
        return;  // the shutdown countdown ended: the window is being destroyed

    vesk_embedded_window::animation_update(20);
    if (!vesk_embedded_window::animation_list_empty())
        vesk_app_windows_touched();
    if (find_bar)
        find_bar->tick();

    if (logged_in && status_report_due)
        send_config_update_to_server();

    if (scripts)
        scripts->tick();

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

    if (access)
        access->tick();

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
        try_voting_reminder();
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
            while ((n = socket_read_data(global_socket_fd, block, sizeof block)) > 0) {
                ++socket_reads;
                process_socket_data(block, n);
            }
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
    save_settings(true);
    vesk_soundpack::save_version_info();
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
    save_settings(false);
    vesk_soundpack::save_version_info();
}

// Every file is replaced only once its new content is complete, so a failed
// save keeps what was saved before; the player should still know that the
// latest changes are not kept.
void vesk_mw::save_settings(bool at_quit)
{
    static const char *const failure =
        "Error - unable to save your settings (is the disk full, or the folder read-only?). "
        "The settings saved before are kept.";
    if (save_system_config()) {
        settings_save_failed = false;
        return;
    }
    fprintf(stderr, "morvane: %s\n", failure);
    if (at_quit) {
        // A session ending cannot wait for an answer; a quit asked for can.
        if (global_shutdown_flag != 0)
            wxMessageBox(failure, "Morvane", wxOK | wxICON_ERROR, this);
    } else if (!settings_save_failed) {
        display_write((std::string("\n\n") + failure + "\n").c_str());
        main_display->refresh_text();
    }
    settings_save_failed = true;
}

void vesk_mw::OnClose(wxCloseEvent &event)
{
    if (global_shutdown_flag != 1 && event.CanVeto()) {
        event.Veto();
        verify_program_exit();
        return;
    }
    final_save_and_destroy();
}

void vesk_mw::system_shutdown_handler() { global_shutdown_flag = 5; }

// "quit -check" lets the game tell the player what quitting now would cost,
// while the dialog asks.
void vesk_mw::verify_program_exit()
{
    if (global_socket_fd != -1 && logged_in) {
        handle_async_control_command("quit -check", 0);
        quit_warning->Show();
        quit_warning->Raise();
        return;
    }
    system_shutdown_handler();
}

void vesk_mw::verify_disconnect()
{
    if (global_socket_fd == -1)
        return;
    disconnect_warning->Show();
    disconnect_warning->Raise();
}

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
    redraw_background(0);
    in.layout = QorinConfig::GetLayout();
    in.logged_in = logged_in != 0;
    in.input_height = QorinConfig::GetInputHeight();
    in.channel_height_percent = QorinConfig::GetChannelHeight();
    in.automap_docked = QorinConfig::GetAutomapDocked() != 0;
    in.automap_enabled = QorinConfig::GetAutomapEnable() != 0;
    in.automap_width = automap_display->get_x_size();
    in.automap_height = automap_display->get_y_size();
    in.direction_pad = QorinConfig::GetDirectionButton() != 0;
    in.hint_bar = QorinConfig::GetHintButton() != 0;
    in.fkey_bar = QorinConfig::GetFkeyButton() != 0;
    in.pad_min_width = vesk_direction_buttons::get_min_xsize();
    in.pad_min_height = vesk_direction_buttons::get_min_ysize();
    in.fkey_min_width = vesk_fkey_manager::calc_min_xsize(46);
    in.channel_window = QorinConfig::GetChannelWindow() != 0;
    in.popup_bar = QorinConfig::GetPopupDisplay() != 0;
    status_layout_input(in);

    vesk_layout_result out = compute_layout(in);
    if (out.automap_frame_sized) {
        global_automap_frame->SetClientSize(out.automap_floating.w, out.automap_floating.h);
        automap_display->SetSize(0, 0, out.automap_floating.w, out.automap_floating.h);
    }
    if (out.automap_placed)
        automap_display->SetSize(out.automap.x, out.automap.y, out.automap.w, out.automap.h);
    main_display->automap_cell_size = automap_display->cell_size();
    main_display->automap_logged_in = logged_in != 0;
    main_display->automap_enabled = QorinConfig::GetAutomapEnable() != 0;
    place_status_panes(out);
    input_window->SetSize(out.input.x, out.input.y, out.input.w, out.input.h);
    main_display->SetSize(out.main_display.x, out.main_display.y, out.main_display.w, out.main_display.h);
    place_find_bar();
    place_button_bars(out);
    place_channel_panes(this, out);
    main_display->enable_scrolling();
}

void vesk_mw::enable_automap()
{
    if (!automap_display)
        return;
    if (QorinConfig::GetAutomapEnable()) {
        if (!QorinConfig::GetAutomapDocked())
            global_automap_frame->Show();
        automap_display->Show();
        automap_display->repaint();
    } else {
        automap_display->Hide();
        global_automap_frame->Hide();
    }
}

void vesk_mw::set_automap_display_enable(int on)
{
    QorinConfig::SetAutomapEnable(on);
    check_menu_item(CHECK_AUTOMAP, on);
    enable_menu_items();
    enable_automap();
    resize();
}
// Docked: a child of the main window (layouts 1 and 2) or of the main text
// area (layout 0), which places it; floating: the only child of its frame.
void vesk_mw::set_automap_dock_state()
{
    if (!automap_display)
        return;
    automap_display->Show(QorinConfig::GetAutomapEnable() != 0);
    if (QorinConfig::GetAutomapDocked()) {
        wxWindow *parent = QorinConfig::GetLayout() == 0 ? static_cast<wxWindow *>(main_display) : this;
        if (automap_display->GetParent() != parent)
            automap_display->Reparent(parent);
        global_automap_frame->Hide();
    } else {
        if (automap_display->GetParent() != global_automap_frame)
            automap_display->Reparent(global_automap_frame);
        automap_display->SetSize(0, 0, automap_display->get_x_size(), automap_display->get_y_size());
        global_automap_frame->SetClientSize(automap_display->get_x_size(), automap_display->get_y_size());
        global_automap_frame->Show(QorinConfig::GetAutomapEnable() != 0);
        global_automap_frame->Refresh();
    }
}

void vesk_mw::global_font_resync()
{
    main_display->change_font(global_font);
    channel_window->change_font(global_font);
    popup_manager->change_font(global_font);
    input_window->get_line_edit()->SetFont(*global_font);
    QorinConfig::SetFont(global_font);
    automap_display->change_font();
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
    hint_buttons->disable_cmd_buttons();

    display_set_default_colors();
    main_display->abandon_escape();
    main_display->write("\n");
    main_display->write(SOCKET_MSG_CONNECTING);
    global_socket_fd = socket_open(connect_address, port, global_uuid);
    if (global_socket_fd == -1)
        socket_disconnect(SOCKET_MSG_UNABLE);
    main_display->refresh_text();
}

void vesk_mw::socket_disconnect(const char *message)
{
    if (access)
        access->connection_lost();
    if (scripts)
        scripts->disconnect();
    socket_close(global_socket_fd);
    socket_clear_all_queues();
    global_socket_fd = -1;

    // A new connection is a new stream: the server cannot end an "append",
    // "divert" or "chdiv" it began on this one, and the popup displays an
    // output target may point into are destroyed below. Text from here on
    // (this notice, the next login prompt) belongs in the main display.
    end_output_diversions();
    // The dialogs ask about a connection that no longer exists; their Logoff
    // would send to the disconnected command path, where "quit" ends the
    // program.
    if (quit_warning)
        quit_warning->Hide();
    if (disconnect_warning)
        disconnect_warning->Hide();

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
    fkey_manager->enable_buttons(0);
    reset_status_panes();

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
    direction_buttons->disable();
    hint_buttons->disable_cmd_buttons();
    hint_buttons->enable_disconnected_buttons();
    automap_display->full_clear();
    popup_manager->clear();

    resize();
    Refresh();
}

void vesk_mw::end_output_diversions()
{
    // A popup display diverted to has its updates suspended; it is about to
    // be destroyed, so only the pointer matters.
    output_target = main_display;
    if (channel_diverted)
        channel_undivert();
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
    if (scripts && scripts->filtering()) {
        scripts->feed(data, len);  // complete lines come back to route_socket_text
        return;
    }
    route_socket_text(data, len);
}

void vesk_mw::route_socket_text(const char *data, int len)
{
    if (channel_diverted) {
        if (access)
            access->channel_text(data, len);
        if (scripts)
            scripts->channel_text(data, len);
        channel_window->display_socket_data(data, len);
        if (!QorinConfig::GetChannelWindow() || QorinConfig::GetChannelDupe())
            main_display->display_socket_data(data, len);
        return;
    }
    if (access && output_target != main_display)
        access->popup_text(data, len);
    output_target->display_socket_data(data, len);
}

void vesk_mw::sound_bell() { wxBell(); }
