#ifndef VESK_BUTTON_HOST_H
#define VESK_BUTTON_HOST_H

#include <functional>

// What the client-drawn buttons ask of the main window: send a command line,
// say whether the character is logged in, and, after a click, give the
// keyboard focus back to the input line and release the main text's scroll
// lock. The main window installs itself at start-up; without a host (pane
// tests) clicks send nothing.
class vesk_button_host {
public:
    virtual ~vesk_button_host() = default;
    // `echo` is 1 for a command the player chose (shown like a typed line),
    // 0 for a text the client composes.
    virtual void button_command(const char *line, int echo) = 0;
    virtual int button_logged_in() = 0;
    virtual void button_click_done() = 0;

    static vesk_button_host *current;
};

// The click of every client-drawn button: one call, set by whoever owns the
// sound voices; empty means silent.
extern std::function<void()> vesk_button_click_sound;

#endif
