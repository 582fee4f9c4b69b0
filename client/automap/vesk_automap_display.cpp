#include "vesk_automap_display.h"

vesk_automap_display::vesk_automap_display(wxWindow *parent, const wxString &name, vesk_automap_host *host,
                                           int cell_size)
    : vesk_embedded_window(parent, wxID_ANY, name), host(host)
{
    renderer = new vesk_automap_renderer(this, name + " renderer", host, cell_size);
    // A new map, a bump or a new size starts the slide and fade steps again.
    renderer->map.active_hook = [this] { start_animation(); };
    recalc_size();
    Bind(wxEVT_SET_FOCUS, &vesk_automap_display::OnFocus, this);
    start_animation();
}

void vesk_automap_display::recalc_size()
{
    const int P = renderer->map.pane_size();
    SetSize(P + 2, P + 23);
    renderer->SetSize(1, 22, P, P);
}

void vesk_automap_display::set_size(int n)
{
    renderer->set_size(n);
    recalc_size();
}

void vesk_automap_display::incr_size()
{
    renderer->incr_size();
    recalc_size();
}

void vesk_automap_display::decr_size()
{
    renderer->decr_size();
    recalc_size();
}

void vesk_automap_display::set_area_name(const char *text)
{
    area.assign(text ? text : "(null)");
    if (area.size() > area_name_limit)
        area.resize(area_name_limit);
    repaint();
}

void vesk_automap_display::set_combat_mode(const char *)
{
    combat = true;
    repaint();
}

void vesk_automap_display::clear_combat_mode(const char *)
{
    combat = false;
    repaint();
}

void vesk_automap_display::full_clear()
{
    area.clear();
    combat = false;
    renderer->full_clear();
    repaint();
}

// Stays in the list while the map slides, fades or waits on queued maps and
// while the border flashes (one more tick after the last flash step, to draw
// it); the map's active hook brings it back.
int vesk_automap_display::animation_callback(int ms)
{
    renderer->periodic_update();
    if (flash_count != flash_shown) {
        flash_shown = flash_count;
        repaint();
    }
    if (flash_count > 0) {
        flash_elapsed += ms;
        if (flash_elapsed >= flash_period) {
            if (ms >= flash_period)
                flash_elapsed = 0;
            else
                flash_elapsed -= flash_period;
            --flash_count;
        }
    }
    return renderer->map.active || flash_count > 0 || flash_count != flash_shown;
}

void vesk_automap_display::repaint_dc(vesk_bitmap &bitmap)
{
    vesk_automap_caption caption;
    caption.logged_in = host && host->automap_logged_in();
    caption.combat = combat;
    caption.area_name = area.c_str();
    caption.border = host ? host->automap_border_color() : vesk_WHITE;
    caption.flash_count = flash_count;
    draw_automap_frame(bitmap, caption);
    renderer->repaint();
}

void vesk_automap_display::OnFocus(wxFocusEvent &)
{
    if (host)
        host->automap_focus_back(this);
}
