#ifndef VESK_CHANNEL_PAGING_BUTTON_H
#define VESK_CHANNEL_PAGING_BUTTON_H

#include "vesk_button.h"

// The small page button: the channel window's own one (a toggle button whose
// state is the page shown) flips the pages, the one inside a tab moves that
// tab to the other page. It answers a left press only, with a click event
// (wxEVT_BUTTON) to itself; its owner sets its state. The default images
// show a falling diagonal on the active tab's face, the clicked and disabled
// ones a rising diagonal on the other tabs' face; the pointer changes
// nothing.
class vesk_channel_paging_button : public vesk_button {
public:
    vesk_channel_paging_button(wxWindow *parent, const wxString &name, int toggle_mode = 0);

    void redraw_bitmaps() override;
    void mouse_event_handler(wxMouseEvent &event) override;
};

#endif
