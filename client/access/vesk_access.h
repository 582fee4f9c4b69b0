#ifndef VESK_ACCESS_H
#define VESK_ACCESS_H

// The screen reader's side of the main window: the game text announced as it
// arrives, the panes' accessible names and state descriptions, and the keys
// that read a pane's state at once. The main window owns one and calls into
// it; it never changes what the panes draw, what is sent or what is stored.
//
// Game text: the main display's text tap (vesk_access_text) gathers what the
// display shows; channel text and popup window text come from the main
// window's routing. Once per main-loop tick (tick) the oldest lines go out as
// one announcement of at most 1,000 characters on the main display's
// accessible (vesk_access_announcer), in the ways the setting
// access_announce chooses. With the setting off, or with no assistive
// technology listening on the accessibility bus (vesk_access_listeners), the
// display has no tap: nothing is gathered.
//
// Keys (caught before the focused window sees them, so the input line's
// default handling never unlocks a locked display for them): Alt-1 the vital
// bars, Alt-2 experience, Alt-3 the group, Alt-4 the status bar (with the
// text lock), Alt-5 the
// map's area and exits, Alt-6 the hint buttons, Alt-7 the function-key
// buttons, Alt-8 the popup windows, Alt-0 these keys.
//
// With the review setting on, Tab and Shift-Tab walk the keyboard round a
// fixed order of stops: the input line, the main display, the channel
// window's current tab, the open popup windows (in the order they opened),
// then the buttons (hint buttons, function-key buttons, popup buttons; the
// enabled ones shown) and round to the input line. A display is reviewed
// through a terminal over it (vesk_access_review); Escape there goes back to
// the input line. A button with the keyboard is pressed by Space or Enter,
// as a click presses it. With the setting off no stop but the input line
// takes the keyboard and Tab is the input line's as before.

#include <string>
#include <vector>

#include "vesk_access_announcer.h"
#include "vesk_access_listeners.h"
#include "vesk_access_review.h"
#include "vesk_access_speech.h"
#include "vesk_access_text.h"

class wxFrame;
class wxKeyEvent;
class wxWindow;
class vesk_ansi_display;
class vesk_automap_display;
class vesk_channel_window;
class vesk_direction_buttons;
class vesk_fkey_manager;
class vesk_group_display;
class vesk_hint_buttons;
class vesk_input_window;
class vesk_popup_manager;
class vesk_status_bar;
class vesk_status_display;
class vesk_status_values;

// The panes, none owned. All are set before the first tick.
struct vesk_access_panes {
    wxFrame *frame = nullptr;
    vesk_ansi_display *main_display = nullptr;
    vesk_input_window *input = nullptr;
    vesk_status_display *vitals = nullptr;
    const vesk_status_values *values = nullptr;
    vesk_group_display *group = nullptr;
    vesk_status_bar *status_bar = nullptr;
    vesk_automap_display *automap = nullptr;
    const int *exit_mask = nullptr;
    vesk_hint_buttons *hints = nullptr;
    vesk_fkey_manager *fkeys = nullptr;
    vesk_direction_buttons *pad = nullptr;
    vesk_channel_window *channels = nullptr;
    vesk_popup_manager *popups = nullptr;
};

class vesk_access {
public:
    explicit vesk_access(const vesk_access_panes &panes);
    ~vesk_access();
    vesk_access(const vesk_access &) = delete;
    vesk_access &operator=(const vesk_access &) = delete;

    // Once per main-loop tick: one announcement at most, and the panes'
    // descriptions when their state changed.
    void tick();
    // A tag changed what a pane shows (its description is made again at the
    // next tick).
    void panes_changed() { descriptions_due = true; }

    // Channel text ("chdiv" .. "chudiv"): announced as "NAME: line".
    void channel_begin(const char *name);
    void channel_text(const char *data, int len);
    void channel_end();
    // Text diverted or appended to a popup window; popup_end announces it
    // under the window's name when the window is open.
    void popup_begin(const char *name);
    void popup_text(const char *data, int len);
    void popup_end();
    // A popup window may have opened or closed: one that opened is read out
    // (its name and what it shows).
    void popups_toggled();

    // Urgent news for speech-dispatcher (it interrupts game text): a fight
    // starts, the connection dropped. Health below a quarter is noticed
    // from the vital bars at the tick.
    void combat_started();
    void connection_lost();

    // "//access [announce MODE]": the screen-reader help, or the setting.
    void command(const char *args);
    // What the keys and the command say (the screen-reader help).
    static const char *const help_lines[];

    // What a key reads (Alt-digit), for the keys and the tests; "" for a
    // digit without a meaning.
    std::string read_pane(int digit);
    // Says text at once (ahead of game text waiting), as the keys do.
    void say(const std::string &text);

    const vesk_access_text &pending_text() const { return text; }

    // With the review setting on: the names of the stops Tab visits, in
    // order (the first is the input line), and the one with the keyboard
    // (-1 when none of them has it).
    std::vector<std::string> focus_order_names();
    int focused_stop();

private:
    // One place Tab visits: the input line, a display (reviewed) or a button.
    struct stop {
        vesk_ansi_display *display = nullptr;
        wxWindow *button = nullptr;
        std::string name;
    };
    std::vector<stop> focus_stops();
    int focused_stop(const std::vector<stop> &stops);
    // direction +1 the next stop, -1 the one before, 0 the input line.
    void focus_step(int direction);
    void focus_stop(const stop &s);
    bool is_stop_button(wxWindow *w);
    void on_char_hook(wxKeyEvent &event);
    void attach_tap(bool on);
    void set_static_names();
    void update_descriptions();
    void update_speech();
    int key_mode() const;
    std::string describe_status_bar() const;
    std::string describe_hints() const;
    std::string describe_fkeys() const;
    std::string describe_popups() const;

    vesk_access_panes p;
    vesk_access_text text;
    vesk_access_announcer announcer;
    vesk_access_listeners listeners;
    vesk_access_speech speech;
    bool speech_failed = false;  // told once; tried again when switched on anew
    bool health_low = false;
    vesk_access_review *review = nullptr;  // the main display's, while the review setting is on
    // A channel tab's or popup window's display under review: one at a
    // time, made when Tab reaches it, replaced when Tab reaches another.
    vesk_access_review *other_review = nullptr;
    bool popups_raise_due = false;
    bool tapped = false;
    bool in_channel = false;
    bool descriptions_due = true;
    bool text_locked = false;
    std::string popup_name;
    std::string popup_capture;
    std::vector<std::string> open_popups;  // in the order they opened
};

#endif
