#ifndef VESK_STATUS_BAR_H
#define VESK_STATUS_BAR_H

#include "vesk_status_bar_state.h"
#include "vesk_status_display.h"

class vesk_sky_bar;

// The strip along the bottom of the main window: condition icons, the sky
// bar, the game's time of day, the averaged ping and a padlock while the
// main text's scrolling is locked (a click on it unlocks). Each part has a
// tooltip.
class vesk_status_bar : public vesk_status_display_base {
public:
    static const char *const icon_tooltips[STATUS_ICON_COUNT];
    static const char *const lock_tooltip;

    vesk_status_bar(wxWindow *parent, wxWindowID id, const wxString &name, vesk_status_host *host);

    vesk_status_bar_state state;
    vesk_color time_colour{191, 191, 191};
    vesk_sky_bar *sky_bar;

    int bar_text_y = 0;
    int ping_x = 0, ping_right = 0;
    int time_left = 0, time_right = 0;
    int lock_x = 0, right_edge = 0;
    int sky_x = 100, sky_width = 21;

    void record_ping_time(int ms);
    void update_icon_display(const char *text);
    void update_sky_display(const char *text);
    // Shows or hides the sky bar (the setting "sky_bar").
    void show_sky(int show);
    void reset();
    void change_button_font() { ResetSize(); }

    // The main display locked or unlocked its scrolling: the padlock follows
    // at once (the main window calls this from the displays' lock hook; a
    // hidden bar draws the padlock when it is shown again).
    void lock_state_changed();

    void resize(int changed) override;
    void repaint_dc(vesk_bitmap &bitmap) override;

    // What the pointer at x shows or does: the tooltip (null for none).
    const char *tooltip_at(int x) const;

private:
    void mouse_event_handler(wxMouseEvent &event);
    bool lock_shown = false;  // whether the last picture has the padlock
};

#endif
