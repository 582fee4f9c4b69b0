#ifndef VESK_FIND_BAR_H
#define VESK_FIND_BAR_H

#include <string>

#include <wx/panel.h>

#include "vesk_find.h"

class wxCheckBox;
class wxStaticText;
class wxTextCtrl;
class wxKeyEvent;
class vesk_ansi_display;

// What the find bar asks of the main window.
class vesk_find_host {
public:
    virtual ~vesk_find_host() = default;
    // The display searched: the main display, or the channel window's current
    // channel (null when there is none).
    virtual vesk_ansi_display *find_display(bool channel) = 0;
    // Whether a display the bar searched still exists (a channel's display
    // goes with its channel).
    virtual bool find_display_exists(vesk_ansi_display *display) = 0;
    // The bar was shown or hidden: lay the window out again.
    virtual void find_bar_layout() = 0;
    // The bar closed: the keyboard focus goes back to the input line.
    virtual void find_bar_closed() = 0;
};

// The find bar above the input line: a text field, a switch that searches the
// current channel tab instead of the main display, and the state of the
// search ("3 of 41", "not found"). Typing searches from the newest line
// backwards (vesk_find) and shows the newest match: the display locks on it
// (red frame) and the match is highlighted over the text. In the field,
// Enter and F3 go to the next older match, Shift-Enter and Shift-F3 to the
// next newer one, Escape closes the bar and puts the display back where it
// was: following again, or at the place it was locked at. The search runs
// on over the main loop's ticks (tick), a few milliseconds each.
class vesk_find_bar : public wxPanel {
public:
    vesk_find_bar(wxWindow *parent, vesk_find_host *host);

    // Control-F and the menu: shows the bar (or keeps it) and focuses the field.
    void open();
    // Escape: hides the bar, drops the highlight, restores the display.
    void close();
    bool is_open() const { return IsShown(); }
    // One main-loop tick: carries the search on for at most budget_ms.
    void tick(int budget_ms = 8);

    // For tests and the main window.
    wxTextCtrl *query_field() const { return query; }
    wxCheckBox *channel_switch() const { return in_channel; }
    std::string status() const;
    const vesk_find &search() const { return find; }
    vesk_ansi_display *target() const { return display; }

    // The keys of the field (Enter, Shift-Enter, F3, Shift-F3, Escape).
    void key_down(wxKeyEvent &event);

private:
    void follow_target();
    void text_changed();
    void switch_changed();
    void start_search();
    void show_match();
    void show_status();
    void take_display(vesk_ansi_display *d);
    void release_display();
    void restore_display();

    vesk_find_host *host;
    wxTextCtrl *query;
    wxCheckBox *in_channel;
    wxStaticText *state;
    vesk_find find;
    vesk_ansi_display *display = nullptr;
    // How the display was when the bar took it.
    bool was_following = true;
    int saved_view = 0;
};

#endif
