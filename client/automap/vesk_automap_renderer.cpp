/*
 * Connects the map model to its pane through two drawing stages. The model's redraw hook renders
 * the grid into map_bitmap, and repaint_dc combines that image with slide, fade and compass, but
 * only when the recorded state differs from the last one drawn. Mouse events update the hover
 * state that repaint_dc reads and pass clicks to the host as commands.
 */
#include "vesk_automap_renderer.h"

#include "qorinconfig.h"
#include "vesk_automap_geometry.h"

vesk_automap_renderer::vesk_automap_renderer(wxWindow *parent, const wxString &name, vesk_automap_host *host,
                                             int cell_size)
    : vesk_embedded_window(parent, wxID_ANY, name), host(host)
{
    track_changes();
    // Assigned directly, so the size hook does not run and the setting is not written back;
    // map_side below depends on it, 5 giving an image of side 116.
    map.cell_size = cell_size < 5 ? 5 : cell_size;
    map.size_hook = [this] { recalc_sizes(); };
    map.redraw_hook = [this] { redraw(); };
    map.repaint_hook = [this] { repaint(); };
    map_bitmap = new vesk_bitmap(map.map_side(), map.map_side());
    map_bitmap->Clear(vesk_BLACK);
    Bind(wxEVT_ENTER_WINDOW, &vesk_automap_renderer::mouse_event_handler, this);
    Bind(wxEVT_LEAVE_WINDOW, &vesk_automap_renderer::mouse_event_handler, this);
    Bind(wxEVT_MOTION, &vesk_automap_renderer::mouse_event_handler, this);
    Bind(wxEVT_LEFT_DOWN, &vesk_automap_renderer::mouse_event_handler, this);
    Bind(wxEVT_SET_FOCUS, &vesk_automap_renderer::OnFocus, this);
}

vesk_automap_renderer::~vesk_automap_renderer() { delete map_bitmap; }

bool vesk_automap_renderer::shown_state::operator==(const shown_state &o) const
{
    // An invalid state equals nothing, itself included, which is how resize forces the next draw.
    return valid && o.valid && slide_x == o.slide_x && slide_y == o.slide_y && fade_step == o.fade_step &&
           exit_mask == o.exit_mask && hover == o.hover && cell_size == o.cell_size && image == o.image &&
           inside == o.inside && logged_in == o.logged_in;
}

// A new cell size: the setting follows, the image is replaced (black until
// the render that comes next).
void vesk_automap_renderer::recalc_sizes()
{
    QorinConfig::SetAutomapSize(map.cell_size);
    delete map_bitmap;
    map_bitmap = new vesk_bitmap(map.map_side(), map.map_side());
    map_bitmap->Clear(vesk_BLACK);
}

void vesk_automap_renderer::redraw()
{
    if (host && host->automap_logged_in())
        draw_map(*map_bitmap, map);
    else
        map_bitmap->Clear(vesk_BLACK);
    // Counts clears too, since repaint_dc compares this number and does not look at the pixels.
    ++image_generation;
}

void vesk_automap_renderer::set_exit_mask(int mask)
{
    map.exit_mask = mask;
    // With the pointer outside there is no compass to update; a later repaint picks up the mask.
    if (mouse_inside)
        repaint();
}

void vesk_automap_renderer::resize(int changed)
{
    if (changed)
        shown.valid = false;
}

void vesk_automap_renderer::repaint_dc(vesk_bitmap &bitmap)
{
    shown_state now;
    now.slide_x = map.slide_x;
    now.slide_y = map.slide_y;
    now.fade_step = map.fade_step;
    now.exit_mask = map.exit_mask;
    now.hover = hover_sector;
    now.cell_size = map.cell_size;
    now.image = image_generation;
    now.inside = mouse_inside;
    now.logged_in = host && host->automap_logged_in();
    now.valid = true;
    // Returning here leaves the bitmap as it is and marks nothing changed.
    if (now == shown)
        return;
    shown = now;
    vesk_map_pane_state state;
    state.logged_in = now.logged_in;
    state.mouse_inside = mouse_inside;
    state.hover_sector = hover_sector;
    draw_map_pane(bitmap, map, *map_bitmap, state);
    mark_all_changed();
}

void vesk_automap_renderer::mouse_event_handler(wxMouseEvent &event)
{
    // Comes first so that default mouse handling also goes on when the handler returns early.
    event.Skip();
    if (!host || !host->automap_logged_in())
        return;
    const int before = hover_sector;
    const bool was_inside = mouse_inside;
    const int sector = calc_mouseover_sector(event.GetX(), event.GetY(), map.pane_size(), map.cell_size);
    if (event.Entering()) {
        mouse_inside = true;
        // Sector 0 matches no arrow, so none is selected until a further mouse event.
        hover_sector = 0;
    } else if (event.Leaving()) {
        mouse_inside = false;
        hover_sector = sector;
    } else {
        mouse_inside = true;
        hover_sector = sector;
        if (event.LeftDown()) {
            // The centre yields null, so a click there sends nothing.
            const char *command = sector_command(sector);
            if (command)
                host->automap_command(command);
        }
    }
    // Motion within one sector repaints nothing; crossing from sector 1 to 2 does.
    if (hover_sector != before || mouse_inside != was_inside)
        repaint();
}

void vesk_automap_renderer::OnFocus(wxFocusEvent &)
{
    // Passing this window tells the host which pane took the focus.
    if (host)
        host->automap_focus_back(this);
}
