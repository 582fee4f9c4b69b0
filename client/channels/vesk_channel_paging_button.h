#ifndef VESK_CHANNEL_PAGING_BUTTON_H
#define VESK_CHANNEL_PAGING_BUTTON_H

#include "vesk_drawn_button.h"

// The small page button: the channel window's own one flips the pages (its
// state is the page shown), the one inside a tab moves that tab to the other
// page. State 0 draws a falling diagonal on the active face, any other state
// a rising one on the pressed face.
class vesk_channel_paging_button : public vesk_drawn_button {
public:
    vesk_channel_paging_button(wxWindow *parent, const wxString &name);

protected:
    void draw_state(vesk_bitmap &bitmap, int state) override;
};

#endif
