// The main window's button bars: the direction pad and the hint column on the
// right, the function-key bar at the bottom, and the host the buttons call
// back into for sending commands.

#include "main.h"

#include "vesk_button_host.h"
#include "vesk_direction_buttons.h"
#include "vesk_fkey_manager.h"
#include "vesk_hint_buttons.h"
#include "vesk_layout.h"
#include "vesk_main_window.h"

namespace {

// What a click asks of the main window: the command path, the login flag,
// and afterwards the focus back in the input line and the scroll lock off.
class main_window_button_host : public vesk_button_host {
public:
    void button_command(const char *line, int echo) override
    {
        if (main_window)
            main_window->handle_async_control_command(line, echo);
    }
    int button_logged_in() override { return main_window ? main_window->logged_in : 0; }
    void button_click_done() override
    {
        if (!main_window)
            return;
        transfer_focus_main(main_window);
        main_window->enable_scrolling();
    }
};

main_window_button_host button_host;

} // namespace

void vesk_mw::create_button_bars()
{
    vesk_button_host::current = &button_host;
    direction_buttons = new vesk_direction_buttons(this);
    hint_buttons = new vesk_hint_buttons(this);
    fkey_manager = new vesk_fkey_manager(this);
}

// The bars follow their settings; a bar that is off hides its buttons.
void vesk_mw::place_button_bars(const vesk_layout_result &out)
{
    if (out.direction_pad_shown)
        direction_buttons->SetSize(out.direction_pad.x, out.direction_pad.y, out.direction_pad.w,
                                   out.direction_pad.h);
    direction_buttons->Show(out.direction_pad_shown);
    if (out.hint_bar_shown)
        hint_buttons->SetSize(out.hint_bar.x, out.hint_bar.y, out.hint_bar.w, out.hint_bar.h);
    hint_buttons->Show(out.hint_bar_shown);
    if (out.fkey_bar_shown)
        fkey_manager->SetSize(out.fkey_bar.x, out.fkey_bar.y, out.fkey_bar.w, out.fkey_bar.h);
    fkey_manager->Show(out.fkey_bar_shown);
}
