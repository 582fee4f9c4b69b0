#ifndef MAIN_H
#define MAIN_H

#include <ctime>

#include <wx/stopwatch.h>
#include <wx/timer.h>

#include "backgrounds.h"
#include "buffer.h"
#include "qorinconfig.h"
#include "vesk_frame.h"
#include "vesk_lineedit.h"
#include "vesk_status_values.h"
#include "vesk_stream_parser.h"

class vesk_ansi_display;
class vesk_main_window;
class vesk_input_window;
class vesk_bitmap;
class vesk_automap_display;
class vesk_automap_frame;
class vesk_automap_host;
class vesk_direction_buttons;
class vesk_fkey_manager;
class vesk_hint_buttons;
class vesk_group_display;
class vesk_status_display;
class vesk_status_bar;
class vesk_status_host;
struct vesk_layout_input;
struct vesk_layout_result;
class vesk_channel_window;
class vesk_find_bar;
class vesk_popup_manager;
class wxMenu;
class wxMenuBar;
class vesk_menus;
class quit_dialog;
class disconnect_dialog;
class vesk_mw_scripts;
class vesk_access;

// Event ids of the main window's three timers.
enum {
    VESK_TIMER_MAIN = 12464,   // 20 ms main loop tick
    VESK_TIMER_PING = 12465,   // 15 s ping while logged in
    VESK_TIMER_SAVE = 12466,   // 5 min periodic save
};

// The one main window. It owns every pane, the connection state, the stream
// parser (it is the parser's sink), the tag dispatcher and the command path,
// and runs the client's only main loop: a 20 ms timer.
class vesk_mw : public vesk_frame, public vesk_stream_sink, public vesk_settings_ui,
               public vesk_line_edit_host {
public:
    vesk_mw(const wxString &title, const wxPoint &pos, const wxSize &size);
    ~vesk_mw() override;

    // Panes. The others join as members here when they become part of the
    // client: direction_buttons, hint_buttons, fkey_manager, popup_manager,
    // channel_window, group_display, status_display, status_bar (with the sky
    // bar) and the disconnect and quit dialogs.
    vesk_main_window *main_display = nullptr;
    vesk_automap_display *automap_display = nullptr;  // also global_automap_display
    vesk_automap_host *automap_host = nullptr;
    vesk_ansi_display *output_target = nullptr;
    vesk_input_window *input_window = nullptr;
    vesk_popup_manager *popup_manager = nullptr;
    vesk_channel_window *channel_window = nullptr;
    vesk_find_bar *find_bar = nullptr; // above the input line while open (main_find.cpp)
    wxMenuBar *menu_bar = nullptr;
    vesk_menus *menus = nullptr;
    quit_dialog *quit_warning = nullptr;
    disconnect_dialog *disconnect_warning = nullptr;
    vesk_direction_buttons *direction_buttons = nullptr;
    vesk_hint_buttons *hint_buttons = nullptr;
    vesk_fkey_manager *fkey_manager = nullptr;
    // The status panes (status_panes.cpp) and what they ask of this window.
    vesk_group_display *group_display = nullptr;
    vesk_status_display *status_display = nullptr;
    vesk_status_bar *status_bar = nullptr;
    vesk_status_host *status_host = nullptr;
    // The screen reader's side (client/access): announcements, pane names,
    // the keys that read a pane.
    vesk_access *access = nullptr;

    // Connection and login state.
    int logged_in = 0;
    // The settings' setters mark the report due; the tick sends it.
    int &status_report_due = global_status_report_due;
    time_t login_time = 0;
    time_t last_command_time = 0;
    int channel_diverted = 0;
    int saved_scroll_position = 0;
    Buffer delayed_text;
    int delayed_text_pending = 0;
    int last_client_width = -1;
    int last_client_height = -1;
    wxStopWatch ping_watch;

    // What the vital bars show ("hp", "enemyhp", "xpp"); the pane draws it.
    vesk_status_values status_values;
    // The direction pad's state from "dirs": all buttons enabled or not, and
    // the exits of the player's room (also the automap's exit set).
    int direction_buttons_enabled = 0;
    int exit_mask = 0;

    // Operations other parts call.
    void resize();
    void create_find_bar();
    void place_find_bar();
    void open_find_bar() override;
    void enable_automap();
    void set_automap_dock_state();
    void set_group_display_dock_state();
    void global_font_resync() override;
    void display_write(const char *text) override;
    void display_set_default_colors() override;
    void delayed_write(const char *text);
    void open_url(const char *url);
    int http_fork(const char *url);
    // "&Save Logfile": the save dialog, then save_logfile_to (save_logfile.cpp).
    void save_logfile();
    void save_logfile_to(const char *path, bool plain_text);
    void enable_local_echo() override;
    void disable_local_echo() override;
    void system_shutdown_handler();
    // Quit and disconnect, asking first while a character is logged in.
    void verify_program_exit();
    void verify_disconnect();
    void scroll_up() override;
    void scroll_down() override;
    void scroll_up(int n) override;
    void scroll_down(int n) override;
    void enable_scrolling() override;
    void disable_scrolling();
    int scrolling_enabled() override;

    // Connection (socket layer glue).
    void socket_connect(const char *port_text = nullptr);
    void socket_disconnect(const char *message);
    // The main display becomes the output target again and a channel
    // diversion ends (part of every disconnect).
    void end_output_diversions();
    void socket_handler();

    // Stream parser sink.
    void process_socket_data(const char *data, int len);
    void display_socket_data(const char *data, int len) override;
    void process_tagged_data(const char *name, const char *payload, int len) override;
    void sound_bell() override;

    // Command path.
    void handle_async_control_command(const char *line, int echo) override;
    void send_command_help();
    void menu_help_kb_shortcuts();
    void handle_async_control_break() override;
    void handle_async_control_abort() override;
    void history_display();

    // Ping and status report.
    void send_config_update_to_server();

    // What the settings ask of the user interface.
    void check_menu_item(vesk_check_item item, int on) override;
    void check_radio_item(vesk_radio_group group, int value) override;
    int panes_exist() override;
    void relayout() override;
    void layout_change() override;
    void reset_scrollbars() override;
    void global_change_theme(int redraw) override;
    void button_font_resync() override;
    void show_channel_window(int show) override;
    void show_status_bar(int show) override;
    void show_sky_bar(int show) override;
    void show_status_display(int show) override;
    void hide_group_display() override;
    void status_display_show_exp(int on) override;
    void status_display_show_hp(int on) override;
    void status_display_show_enemy_hp(int on) override;
    void set_automap_size(int size) override;
    void enable_menu_items() override;
    void update_automap() override;
    int start_audio() override;
    void stop_audio() override;

    // What the input line asks of the main window.
    int is_logged_in() override { return logged_in; }
    void handle_async_tty_start() override;
    void handle_async_tty_stop() override;
    int has_mouse_selection() override;
    void clear_mouse_selection() override;
    int channel_window_scrolling_enabled() override;
    void set_channel_window_scrolling(int on) override;
    void channel_window_clear_mouse_selection() override;
    void toggle_popup_window(int n) override;
    void toggle_automap_display() override;
    void zoom_in() override;
    void zoom_out() override;
    void incr_chan_window_size() override;
    void decr_chan_window_size() override;
    void incr_automap_size() override;
    void decr_automap_size() override;
    void incr_input_window_size() override;
    void decr_input_window_size() override;
    void sanitize_clipboard_data() override;
    int GetKeypadWalking() override { return QorinConfig::GetKeypadWalking(); }
    int GetCommandPushthrough() override { return QorinConfig::GetCommandPushthrough(); }
    int GetLockingScrollback() override { return QorinConfig::GetLockingScrollback(); }
    int GetGroupStatus() override { return QorinConfig::GetGroupStatus(); }
    void SetGroupStatus(int v) override { QorinConfig::SetGroupStatus(v); }
    int GetHpbarEnable() override { return QorinConfig::GetHpbarEnable(); }
    void SetHpbarEnable(int v) override { QorinConfig::SetHpbarEnable(v); }
    int GetEnemyHpbarEnable() override { return QorinConfig::GetEnemyHpbarEnable(); }
    void SetEnemyHpbarEnable(int v) override { QorinConfig::SetEnemyHpbarEnable(v); }
    int GetExpDisplay() override { return QorinConfig::GetExpDisplay(); }
    void SetExpDisplay(int v) override { QorinConfig::SetExpDisplay(v); }
    int GetFkeyButton() override { return QorinConfig::GetFkeyButton(); }
    void SetFkeyButton(int v) override { QorinConfig::SetFkeyButton(v); }
    int GetPopupDisplay() override { return QorinConfig::GetPopupDisplay(); }
    void SetPopupDisplay(int v) override { QorinConfig::SetPopupDisplay(v); }
    int GetMwScrollbar() override { return QorinConfig::GetMwScrollbar(); }
    void SetMwScrollbar(int v) override { QorinConfig::SetMwScrollbar(v); }

    // Event handlers.
    void OnTimer(wxTimerEvent &event);
    void PingTimer(wxTimerEvent &event);
    void SaveTimer(wxTimerEvent &event);
    void OnResize(wxSizeEvent &event);
    void OnFocusGot(wxFocusEvent &event);
    void OnClose(wxCloseEvent &event);
    void OnEraseBackground(wxEraseEvent &event);

    // The frame's own area: background bitmap, logo and web address in a
    // corner, the logo click (main_background.cpp); the button bars
    // (main_buttons.cpp).
    void redraw_background(int force);
    void repaint_handler(wxPaintEvent &event);
    void mouse_event_handler(wxMouseEvent &event);
    void create_button_bars();
    void place_button_bars(const vesk_layout_result &layout);
    vesk_frame_background background;
    wxRect logo_box = wxRect(0, 0, 0, 0);

    void send_ping();
    int last_ping_ms = -1;  // round trip of the last answered ping (the status bar shows it)
    void periodic_save();
    // Saves every setting; a failure is told to the player once until a save
    // succeeds again (in the text at the periodic save, in a message box at
    // a normal quit).
    void save_settings(bool at_quit);
    bool settings_save_failed = false;

    // Tag handlers.
    void handle_login(const char *payload);
    void handle_event(const char *payload);
    void handle_dirs(const char *payload);
    void display_hp(const char *payload);
    void display_enemy_hp(const char *payload);
    void display_xp_percentages(const char *payload);
    void status_display_repaint();
    void display_group(const char *payload);
    void display_skystate(const char *payload);
    void display_icons(const char *payload);
    // The status panes' part of construction, layout and disconnect.
    void create_status_panes();
    void watch_scroll_lock(bool on);
    void status_layout_input(vesk_layout_input &in);
    void place_status_panes(const vesk_layout_result &out);
    void reset_status_panes();
    void record_ping(int ms);
    void status_panes_change_theme();
    void status_panes_change_button_font();
    void channel_divert(const char *name);
    void channel_undivert();
    void set_automap_display_enable(int on);
    void handle_votemenu(const char *name, const char *payload);
    // Voting menu: stores one entry of a "votemenu" tag; builds the menu
    // from the table (null when it has no site).
    void setup_vote_menu(const char *index_text, const char *payload);
    wxMenu *create_voting_menu();
    // Every 101st tick: reminds the player to vote when it is time.
    void try_voting_reminder();
    void qorin_append(const char *name);
    void qorin_unappend();
    void qorin_divert(const char *name);
    void qorin_undivert();
    void config_cmd_process(const char *payload);
    vesk_ansi_display *find_popup_display(const char *name);
    void no_such_popup();
    void final_save_and_destroy();

    vesk_stream_parser parser;

    // The player's aliases, triggers and scripts (mw_scripts.h); null until
    // a character with scripts logs in or the player defines one.
    vesk_mw_scripts *scripts = nullptr;
    void scripts_at_login();
    void scripts_before_tag(int tag);
    void scripts_after_tag(int tag, const char *payload);
    // Plain server text to its display (the main display, a popup window
    // or the channel window), after the triggers when there are any.
    void route_socket_text(const char *data, int len);

private:
    wxTimer main_timer;
    wxTimer ping_timer;
    wxTimer save_timer;
    int tick_counter = 0;
    int force_trigger_counter = 0;
    bool connect_on_first_tick = true;

    wxDECLARE_EVENT_TABLE();
};

extern vesk_mw *main_window;
extern vesk_automap_frame *global_automap_frame;
extern vesk_automap_display *global_automap_display;
extern int mw_constructor_finished;
extern int global_shutdown_flag;
extern int delayed_url_available;
extern char delayed_url_buffer[1024];

// Gives the keyboard focus back to the input line when the walk from `window`
// up its parents reaches the main window (see main.cpp). Returns 1 when it
// moved the focus.
int transfer_focus_main(wxWindow *window);

// The client status report line, "qorinstatus " + 19 digits + " %2d %2d %2d",
// from the current settings (format_status_report of vesk_tag_protocol).
void build_status_report(Buffer &line);

#endif
