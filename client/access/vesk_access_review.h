#ifndef VESK_ACCESS_REVIEW_H
#define VESK_ACCESS_REVIEW_H

// Reviewing a text display with the screen reader (the review setting): the
// main display, a channel tab's display or a popup window's. An invisible,
// focusable GTK widget inside the display whose accessible is a terminal
// (ATK_ROLE_TERMINAL) with the display's screen lines as its text
// (vesk_review_text). While it has the keyboard, Up and Down move its caret a
// line, Home and End to the first and last line, and the screen reader reads
// the line the caret moved to; new lines arrive as text inserted at the end
// (the screen reader speaks them) without moving the caret. The widget takes
// these keys itself (before the window's own key handling); Tab, Shift-Tab
// and Escape go to `leave` (+1, -1 and 0), which moves the keyboard on.
//
// Made only while the setting is on: with it off the display has no extra
// child and draws exactly as before. The display may be destroyed first (a
// channel cleared, a popup window made anew): its children go with it, and
// gone() then says so; the owner deletes the review.

#include <functional>
#include <string>

#include "vesk_review_text.h"

class vesk_ansi_display;
class wxNativeWindow;
class wxWindow;

class vesk_access_review {
public:
    vesk_access_review(vesk_ansi_display *display, const std::string &name, std::function<void(int)> leave);
    ~vesk_access_review();
    vesk_access_review(const vesk_access_review &) = delete;
    vesk_access_review &operator=(const vesk_access_review &) = delete;

    bool has_focus() const;
    // The display was destroyed (and the widget with it).
    bool gone() const { return holder == nullptr; }
    vesk_ansi_display *target() const { return display; }
    // Takes the display's lines (the last 2,000) and the keyboard (its
    // top-level window brought to the front first); the caret goes to the
    // last line.
    void focus();
    // New screen lines of the display since the last call: appended (insert
    // events). Called every tick while the widget has the keyboard.
    void tick();
    // A key (GDK key value and modifier state) while the widget has the
    // keyboard: true when it was used.
    bool key(unsigned keyval, unsigned state);

    vesk_review_text text;

private:
    void take_new_lines(bool announce);
    void caret_moved();

    vesk_ansi_display *display;
    std::function<void(int)> leave;
    wxNativeWindow *holder = nullptr;
    void *widget = nullptr;  // GtkWidget *
    int taken = 0;           // screen lines of the display taken so far
};

#endif
