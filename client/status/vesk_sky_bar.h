#ifndef VESK_SKY_BAR_H
#define VESK_SKY_BAR_H

#include "vesk_embedded_window.h"
#include "vesk_sky_state.h"

class wxFocusEvent;

// The sky picture inside the status bar: day colours, dawn and dusk glows,
// stars, sun and moon on a sky twice the pane's width that scrolls by one
// sky per game day. It has no timer: it redraws when a new sky state comes
// and when the status bar repaints. A sky overcast or seen from indoors is
// dimmed.
class vesk_sky_bar : public vesk_embedded_window {
public:
    enum { STAR_COUNT = 200 };
    struct star {
        float x, y;  // fractions of the doubled sky, [0, 1)
        int red, green, blue;
    };

    vesk_sky_bar(wxWindow *parent, wxWindowID id, const wxString &name);

    vesk_sky_state state;
    star stars[STAR_COUNT];

    void update_time(int outdoors, int sky_visible, int overcast, int sky_value, int time_minutes);
    void reset();
    void resize(int changed) override;
    void repaint_dc(vesk_bitmap &bitmap) override;

private:
    void OnFocus(wxFocusEvent &event);
};

#endif
