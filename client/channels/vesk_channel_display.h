#ifndef VESK_CHANNEL_DISPLAY_H
#define VESK_CHANNEL_DISPLAY_H

#include "vesk_ansi_display.h"

class vesk_channel_button;

// A channel's scrollback: a text display whose frame leaves a gap in its top
// edge under its tab, so tab and display read as one shape.
class vesk_channel_display : public vesk_ansi_display {
public:
    vesk_channel_display(wxWindow *parent, const wxString &name, vesk_channel_button *tab);

    void repaint_dc(vesk_bitmap &bitmap) override;

private:
    struct drawn {
        bool valid = false;
        int w = 0, h = 0, sw = 0, bx = 0, bw = 0;
        vesk_color inner, outer;
        bool operator==(const drawn &o) const
        {
            return valid && o.valid && w == o.w && h == o.h && sw == o.sw && bx == o.bx && bw == o.bw &&
                   inner == o.inner && outer == o.outer;
        }
    };
    vesk_channel_button *tab;
    drawn last;
    const vesk_bitmap *last_bitmap = nullptr;
};

#endif
