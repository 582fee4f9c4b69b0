#ifndef VESK_LINEEDIT_H
#define VESK_LINEEDIT_H

#include <string>

#include <wx/event.h>
#include <wx/font.h>
#include <wx/textctrl.h>

#include "vesk_command_history.h"
#include "vesk_embedded_window.h"

// Everything the input line asks of the rest of the client. The main window
// implements it and hands itself to vesk_line_edit::set_host; tests use a
// recording fake. Names follow the main window's own operations so it can
// implement them directly.
class vesk_line_edit_host {
public:
    virtual ~vesk_line_edit_host() = default;

    // Command path. `echo` is 1 for what the player typed or walked, 0 for what
    // the client composes (function-key aliases).
    virtual void handle_async_control_command(const char *line, int echo) = 0;
    virtual void handle_async_control_break() = 0;
    virtual void handle_async_control_abort() = 0;
    virtual int is_logged_in() = 0;

    // Client messages into the main display (the history listing).
    virtual void display_set_default_colors() = 0;
    virtual void display_write(const char *text) = 0;

    // Main display: scroll lock, scrolling, mouse selection. The scroll
    // operations lock the display first.
    virtual int scrolling_enabled() = 0;
    virtual void handle_async_tty_start() = 0;
    virtual void handle_async_tty_stop() = 0;
    virtual void enable_scrolling() = 0;
    virtual void scroll_up() = 0;             // half a page
    virtual void scroll_down() = 0;           // half a page; unlocks at the bottom
    virtual void scroll_up(int lines) = 0;
    virtual void scroll_down(int lines) = 0;
    virtual int has_mouse_selection() = 0;
    virtual void clear_mouse_selection() = 0;

    // The channel window's current channel.
    virtual int channel_window_scrolling_enabled() = 0;
    virtual void set_channel_window_scrolling(int on) = 0;
    virtual void channel_window_clear_mouse_selection() = 0;

    // Panes, popups and sizes.
    virtual void toggle_popup_window(int n) = 0;
    // Control-F: the find bar.
    virtual void open_find_bar() {}
    virtual void toggle_automap_display() = 0;
    virtual void zoom_in() = 0;
    virtual void zoom_out() = 0;
    virtual void incr_chan_window_size() = 0;
    virtual void decr_chan_window_size() = 0;
    virtual void incr_automap_size() = 0;
    virtual void decr_automap_size() = 0;
    virtual void incr_input_window_size() = 0;
    virtual void decr_input_window_size() = 0;

    // Rewrites the clipboard as plain text before a paste.
    virtual void sanitize_clipboard_data() = 0;

    // Settings read by the key handling.
    virtual int GetKeypadWalking() = 0;
    virtual int GetCommandPushthrough() = 0;
    virtual int GetLockingScrollback() = 0;

    // Settings the Control shortcuts toggle (through their setters, which
    // update menus and panes).
    virtual int GetGroupStatus() = 0;
    virtual void SetGroupStatus(int value) = 0;
    virtual int GetHpbarEnable() = 0;
    virtual void SetHpbarEnable(int value) = 0;
    virtual int GetEnemyHpbarEnable() = 0;
    virtual void SetEnemyHpbarEnable(int value) = 0;
    virtual int GetExpDisplay() = 0;
    virtual void SetExpDisplay(int value) = 0;
    virtual int GetFkeyButton() = 0;
    virtual void SetFkeyButton(int value) = 0;
    virtual int GetPopupDisplay() = 0;
    virtual void SetPopupDisplay(int value) = 0;
    virtual int GetMwScrollbar() = 0;
    virtual void SetMwScrollbar(int value) = 0;
};

// The line the player types into: a native multi-line rich text control with
// the client's key handling on top (sending, the two command histories,
// scroll lock, break and abort, keypad walking, function-key aliases, Control
// shortcuts). Without a host every key is simply typed.
class vesk_line_edit : public wxTextCtrl {
public:
    // The longest line handed to the command path; the history keeps it whole.
    static const int max_line_length = 4999;

    vesk_line_edit(wxWindow *parent, wxWindowID id, const wxString &name);

    void set_host(vesk_line_edit_host *h) { host = h; }
    vesk_line_edit_host *get_host() const { return host; }

    void handle_line_input();
    void history_store(const std::string &line);
    void history_up();
    void history_down();
    void history_display();
    void swap_history(int set);
    // Forgets both histories, as a new input line starts.
    void reset_history() { history.reset(); }

    void disable_echo();
    void enable_echo();
    bool echo_disabled() const { return history.echo_off(); }
    // Empties the line while echo is off (a disconnect at the password prompt).
    void clear_hidden_line() { empty_line(); }

    void force_set_color();
    void set_initial_font(const wxFont &font);
    void change_font(const wxFont &font);
    bool is_selection_empty() const;

    // The direction word of a keypad key (either NumLock state), or null.
    static const char *get_keypad_command_string(int key);
    void process_keypad_key_press(const char *word);
    // The function-key alias; false when the key is not used (left to the control).
    bool process_function_key_press(const wxKeyEvent &event);

    void keyDownEvent(wxKeyEvent &event);
    void keyPressEvent(wxKeyEvent &event);
    void keyUpEvent(wxKeyEvent &event);
    void mouseWheelEvent(wxMouseEvent &event);
    void pasteEvent(wxClipboardTextEvent &event);
    void focusLostEvent(wxFocusEvent &event);

    const vesk_command_history &get_history() const { return history; }

    // The control's text as the client's single-byte text and back: characters
    // beyond 255 become "?".
    static std::string to_client_text(const wxString &text);
    static wxString from_client_text(const std::string &text);

private:
    void empty_line();
    void show_text(const std::string &text);
    void unlock_main_display();
    void default_handling(wxKeyEvent &event);
    bool control_shortcut(int code, bool shift);
    void toggle_setting(int (vesk_line_edit_host::*get)(), void (vesk_line_edit_host::*set)(int));

    vesk_line_edit_host *host = nullptr;
    vesk_command_history history;
    bool key_down = false;
    int last_key_control = 0;
    int last_key_code = -1;
    int wheel_rotation = 0;

    wxDECLARE_EVENT_TABLE();
};

// The input pane: a black pane with a strong white border (2 pixels at the
// sides, 1 at top and bottom) around the line editor. The server can make the
// border blink to point a new player at it.
class vesk_input_window : public vesk_embedded_window {
public:
    vesk_input_window(wxWindow *parent, wxWindowID id, const wxString &name);

    void resize(int changed) override;
    void repaint_dc(vesk_bitmap &bitmap) override;
    int animation_callback(int ms) override;
    void SetFocus() override;

    vesk_line_edit *get_line_edit() const { return line_edit; }

private:
    vesk_line_edit *line_edit;
};

#endif
