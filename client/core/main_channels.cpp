/*
 * Creates, places and deletes two panes of the main window, the popup manager and the channel
 * window. Both start hidden; placement sizes each from the layout result before showing or hiding
 * it, and it needs both panes to exist, so it belongs between creation and destruction.
 */
#include "main_channels.h"

#include "main.h"
#include "vesk_access.h"
#include "vesk_app.h"
#include "vesk_channel_window.h"
#include "vesk_layout.h"
#include "vesk_popup_manager.h"

void create_channel_panes(vesk_mw *mw)
{
    vesk_popup_host host;
    // The callbacks keep the bare mw pointer, so the window has to outlive the popup manager.
    host.send_command = [mw](const char *line) { mw->handle_async_control_command(line, 0); };
    host.focus_main = [mw] {
        transfer_focus_main(mw);
        // A popup window opened or closed just before: one that opened is read out.
        if (mw->access)
            mw->access->popups_toggled();
    };
    host.screen_size = [](int *w, int *h) {
        *w = global_display_xsize;
        *h = global_display_ysize;
    };
    mw->popup_manager = new vesk_popup_manager(mw, host);
    mw->popup_manager->Show(0);
    mw->channel_window = new vesk_channel_window(mw);
    mw->channel_window->Show(0);
}

void place_channel_panes(vesk_mw *mw, const vesk_layout_result &out)
{
    const vesk_rect &p = out.popup_bar;
    mw->popup_manager->SetSize(p.x, p.y, p.w, p.h);
    if (mw->popup_manager->shown != (int)out.popup_bar_shown)
        mw->popup_manager->Show(out.popup_bar_shown);
    const vesk_rect &c = out.channel;
    mw->channel_window->SetSize(c.x, c.y, c.w, c.h);
    mw->channel_window->Show(out.channel_shown);
}

void destroy_channel_panes(vesk_mw *mw)
{
    delete mw->popup_manager;
    mw->popup_manager = nullptr;
    delete mw->channel_window;
    // The find bar's host tests this pointer for null before it searches the channels.
    mw->channel_window = nullptr;
}
