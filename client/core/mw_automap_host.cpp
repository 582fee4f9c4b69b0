#include "mw_automap_host.h"

#include "main.h"

int mw_automap_host::automap_logged_in() { return main_window && main_window->logged_in; }

void mw_automap_host::automap_command(const char *line)
{
    if (main_window)
        main_window->handle_async_control_command(line, 1);
}

void mw_automap_host::automap_focus_back(wxWindow *window) { transfer_focus_main(window); }

void mw_automap_host::automap_closed()
{
    if (main_window)
        main_window->set_automap_display_enable(0);
}

// The first (frame) colour of each button theme, by theme code.
vesk_color mw_automap_host::automap_border_color()
{
    switch (QorinConfig::GetButtonTheme()) {
    case 1: return vesk_color(48, 48, 192);
    case 2: return vesk_color(192, 0, 0);
    case 40: return vesk_color(160, 96, 64);
    case 50: return vesk_color(144, 192, 0);
    case 60: return vesk_color(0, 192, 0);
    case 70: return vesk_color(48, 144, 192);
    case 80: return vesk_color(192, 96, 192);
    case 90: return vesk_color(192, 192, 192);
    default: return vesk_color(192, 192, 0);
    }
}
