#ifndef VESK_ACCESS_REVIEW_H
#define VESK_ACCESS_REVIEW_H

// Reviewing the main display with the screen reader (the review setting):
// an invisible, focusable GTK widget inside the display whose accessible is a
// terminal (ATK_ROLE_TERMINAL) with the display's screen lines as its text
// (vesk_review_text). While it has the keyboard, Up and Down move its caret a
// line, Home and End to the first and last line, and the screen reader reads
// the line the caret moved to; new lines arrive as text inserted at the end
// (the screen reader speaks them) without moving the caret; Escape and Tab
// give the keyboard back to the input line.
//
// Made only while the setting is on: with it off the display has no extra
// child and draws exactly as before.

#include "vesk_review_text.h"

class vesk_ansi_display;
class wxNativeWindow;
class wxWindow;

class vesk_access_review {
public:
    // back is where Escape and Tab send the keyboard (the input line).
    vesk_access_review(vesk_ansi_display *display, wxWindow *back);
    ~vesk_access_review();
    vesk_access_review(const vesk_access_review &) = delete;
    vesk_access_review &operator=(const vesk_access_review &) = delete;

    bool has_focus() const;
    // Takes the display's lines (the last 2,000) and the keyboard; the caret
    // goes to the last line.
    void focus();
    // New screen lines of the display since the last call: appended (insert
    // events). Called every tick while the widget has the keyboard.
    void tick();
    // A key while the widget has the keyboard: true when it was used.
    bool key(int wx_key_code, bool shift);

    vesk_review_text text;

private:
    void take_new_lines(bool announce);
    void caret_moved();

    vesk_ansi_display *display;
    wxWindow *back;
    wxNativeWindow *holder = nullptr;
    void *widget = nullptr;  // GtkWidget *
    int taken = 0;           // screen lines of the display taken so far
};

#endif
