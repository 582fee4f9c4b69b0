#ifndef VESK_APP_H
#define VESK_APP_H

#include <wx/app.h>

class vesk_mw;

// The application object. OnInit seeds the process random generator, builds
// the embedded images and the global fonts, loads the system configuration,
// reads the server and web overrides from the environment and opens the main
// window.
class vesk_app : public wxApp {
public:
    bool OnInit() override;
    int FilterEvent(wxEvent &event) override;
    bool ProcessIdle() override;
    vesk_mw *frame = nullptr;
};

// The main loop's tick changed something (text read, a pane animating, a
// script, a disconnect...): the toolkit's next idle pass visits the windows.
// Ticks that change nothing do not call it, and the idle pass that follows
// them leaves the windows alone.
void vesk_app_windows_touched();

// The usable area of the screen the main window opened on, in pixels.
extern int global_display_xsize;
extern int global_display_ysize;

#endif
