#ifndef VESK_CHANNEL_BUTTON_H
#define VESK_CHANNEL_BUTTON_H

#include "vesk_button.h"

class vesk_channel_paging_button;

// One tab of the channel window. Its button state is 0 while active
// (selected), else 1 while it has unread text, else 2; each state has a flat
// image of its own, which also serves while the pointer is over it. A left
// press in any state posts a click (wxEVT_BUTTON) to the tab; the channel
// window handles it. A small page button sits at the tab's right end.
class vesk_channel_button : public vesk_button {
public:
    vesk_channel_button(wxWindow *parent, const char *label);

    void resize(int changed) override;
    void redraw_bitmaps() override;
    void mouse_event_handler(wxMouseEvent &event) override;

    void set_notify(bool on);
    void set_active(bool on);
    bool notified() const { return notify; }
    bool is_active() const { return active; }

    vesk_channel_paging_button *page_button;

private:
    void update_state();
    bool notify = false;
    bool active = false;
};

#endif
