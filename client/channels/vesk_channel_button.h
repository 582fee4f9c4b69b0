#ifndef VESK_CHANNEL_BUTTON_H
#define VESK_CHANNEL_BUTTON_H

#include "vesk_drawn_button.h"

class vesk_channel_paging_button;

// One tab of the channel window. Its state is 0 while active (selected),
// else 1 while it has unread text, else 2. A small page button sits at its
// right end.
class vesk_channel_button : public vesk_drawn_button {
public:
    vesk_channel_button(wxWindow *parent, const std::string &label);

    void resize(int changed) override;
    void set_notify(bool on);
    void set_active(bool on);
    bool notified() const { return notify; }
    bool is_active() const { return active; }

    vesk_channel_paging_button *page_button;

protected:
    void draw_state(vesk_bitmap &bitmap, int state) override;

private:
    void update_state();
    bool notify = false;
    bool active = false;
};

#endif
