#ifndef VESK_MAIN_WINDOW_H
#define VESK_MAIN_WINDOW_H

#include "vesk_ansi_display.h"

// The main text pane: the text display that shows the game, which in the
// "Embedded" layout also places the automap and group panes floating over
// its top right corner.
class vesk_main_window : public vesk_ansi_display {
public:
    vesk_main_window(wxWindow *parent, wxWindowID id, const wxString &name);

    void resize(int changed) override;
    void single_line_trigger(Buffer &line) override;

    // Non-owning links, set by the main window once those panes exist.
    wxWindow *automap_link = nullptr;
    wxWindow *group_link = nullptr;
    // Set by the main window before it sizes this pane: the automap's cell
    // size (its distance from the corner is two cells), the login state and
    // the automap setting (while logged in the setting shows or hides it).
    int automap_cell_size = 11;
    bool automap_logged_in = false;
    bool automap_enabled = false;

private:
    void place_floating_panes();
};

#endif
