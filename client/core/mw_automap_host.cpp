/*
 * Links the automap panes to the main window through the global main_window; calls that use that
 * pointer test it first, so without a window they do nothing or answer 0.
 */
#include "mw_automap_host.h"

#include "vesk_theme.h"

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

// The first (frame) colour of the current button theme.
vesk_color mw_automap_host::automap_border_color() { return theme_color(0); }
