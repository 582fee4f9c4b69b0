#ifndef VESK_AUTOMAP_HOST_H
#define VESK_AUTOMAP_HOST_H

#include "vesk_color.h"

class wxWindow;

// What the automap panes ask of the main window.
class vesk_automap_host {
public:
    virtual ~vesk_automap_host() = default;
    virtual int automap_logged_in() = 0;
    // A click on a compass arrow: the walking command, through the command path.
    virtual void automap_command(const char *line) = 0;
    // A pane took the keyboard focus: hand it back to the input line.
    virtual void automap_focus_back(wxWindow *window) = 0;
    // The floating window's close box: the automap setting goes off.
    virtual void automap_closed() = 0;
    // The pane's border: the current button theme's first colour.
    virtual vesk_color automap_border_color() = 0;
};

#endif
