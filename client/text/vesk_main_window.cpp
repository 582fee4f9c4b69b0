#include "vesk_main_window.h"

#include "qorinconfig.h"

vesk_main_window::vesk_main_window(wxWindow *parent, wxWindowID id, const wxString &name)
    : vesk_ansi_display(parent, id, name)
{
}

// The scrollbar follows the setting; the text is laid out again when the size
// really changed or the scrollbar came or went. The floating automap and group
// panes of the "Embedded" layout are placed here once those panes exist.
void vesk_main_window::resize(int changed)
{
    const bool want = QorinConfig::GetMwScrollbar() != 0;
    const bool shown = get_scrollbar_width() > 0;
    if (want != shown)
        set_scrollbar_enable(want);  // lays the text out again through resize(1)
    else if (changed)
        vesk_ansi_display::resize(changed);
}

void vesk_main_window::single_line_trigger(Buffer &) {}
