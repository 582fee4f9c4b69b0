#include "vesk_main_window.h"

#include "qorinconfig.h"

vesk_main_window::vesk_main_window(wxWindow *parent, wxWindowID id, const wxString &name)
    : vesk_ansi_display(parent, id, name)
{
}

// The scrollbar follows the setting; the text is laid out again when the size
// really changed or the scrollbar came or went. Then the automap of the
// "Embedded" layout is placed over the top right corner.
void vesk_main_window::resize(int changed)
{
    const bool want = QorinConfig::GetMwScrollbar() != 0;
    const bool shown = get_scrollbar_width() > 0;
    if (want != shown)
        set_scrollbar_enable(want);  // lays the text out again through resize(1)
    else if (changed)
        vesk_ansi_display::resize(changed);
    place_floating_panes();
}

// The group pane's place beside the automap joins here with the group display.
void vesk_main_window::place_floating_panes()
{
    if (!automap_link || automap_link->GetParent() != this)
        return;
    const int W = GetSize().x, s = automap_cell_size;
    const wxSize a = automap_link->GetSize();
    automap_link->Move(W - a.x - 2 * s, 2 * s);
    if (automap_logged_in)
        automap_link->Show(automap_enabled);
}

void vesk_main_window::single_line_trigger(Buffer &) {}
