#ifndef VESK_STATUS_HOST_H
#define VESK_STATUS_HOST_H

#include "vesk_color.h"

class wxWindow;

// What the status panes ask of the main window, and nothing more: the main
// display's scroll lock (the status bar shows a padlock and unlocks on a
// click), the keyboard focus (panes hand it back to the input line) and the
// frame colour of the current button theme.
class vesk_status_host {
public:
    virtual ~vesk_status_host() = default;
    virtual int scrolling_locked() = 0;
    virtual void unlock_scrolling() = 0;
    virtual void give_focus_back(wxWindow *pane) = 0;
    // The button theme's second colour (index 1): frames and separators.
    virtual vesk_color theme_frame_colour() = 0;
};

#endif
