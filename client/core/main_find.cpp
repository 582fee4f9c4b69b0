// The find bar in the main window: where it sits (a strip at the bottom of
// the text area, right above the input line, while it is open) and what it
// searches (the main display, or the channel window's current channel).
#include "main.h"

#include <algorithm>
#include <memory>

#include "vesk_channel_display.h"
#include "vesk_channel_window.h"
#include "vesk_find_bar.h"
#include "vesk_main_window.h"

namespace {

class mw_find_host : public vesk_find_host {
public:
    explicit mw_find_host(vesk_mw *window) : mw(window) {}

    vesk_ansi_display *find_display(bool channel) override
    {
        if (!channel)
            return mw->main_display;
        return mw->channel_window ? mw->channel_window->current_display() : nullptr;
    }
    bool find_display_exists(vesk_ansi_display *display) override
    {
        if (display == mw->main_display)
            return true;
        if (!mw->channel_window)
            return false;
        if (display == mw->channel_window->get_blank_display())
            return true;
        for (const vesk_channel &c : mw->channel_window->channels().channels())
            if (mw->channel_window->display_of(&c) == display)
                return true;
        return false;
    }
    void find_bar_layout() override { mw->resize(); }
    void find_bar_closed() override { transfer_focus_main(mw); }

private:
    vesk_mw *mw;
};

} // namespace

void vesk_mw::create_find_bar()
{
    static std::unique_ptr<mw_find_host> host;
    host.reset(new mw_find_host(this));
    find_bar = new vesk_find_bar(this, host.get());
}

// The bar takes its height from the bottom of the main display; while it is
// hidden nothing changes.
void vesk_mw::place_find_bar()
{
    if (!find_bar || !find_bar->IsShown() || !main_display)
        return;
    wxRect r = main_display->GetRect();
    int h = find_bar->GetBestSize().GetHeight();
    if (h >= r.height)
        h = r.height / 2;
    main_display->SetSize(r.x, r.y, r.width, std::max(r.height - h, 1));
    find_bar->SetSize(r.x, r.y + r.height - h, r.width, std::max(h, 1));
}

void vesk_mw::open_find_bar()
{
    if (find_bar)
        find_bar->open();
}
