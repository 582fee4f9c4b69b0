#ifndef VESK_AUTOMAP_RENDERER_H
#define VESK_AUTOMAP_RENDERER_H

#include "vesk_automap_drawing.h"
#include "vesk_automap_host.h"
#include "vesk_automap_model.h"
#include "vesk_embedded_window.h"

// The square map pane inside the automap pane: owns the map model and the
// rendered map image, paints the image at the slide offset with the player
// marker and the compass, and walks on a click on a compass arrow.
class vesk_automap_renderer : public vesk_embedded_window {
public:
    vesk_automap_renderer(wxWindow *parent, const wxString &name, vesk_automap_host *host, int cell_size);
    ~vesk_automap_renderer() override;

    void display_socket_data(const char *text, int length) { map.display_socket_data(text, length); }
    int walk_fail(const char *text) { return map.walk_fail(text); }
    void periodic_update() { map.periodic_update(); }
    void full_clear() { map.full_clear(); }
    void set_exit_mask(int mask);
    void set_size(int n) { map.set_size(n); }
    void incr_size() { map.incr_size(); }
    void decr_size() { map.decr_size(); }
    // Renders the map image from the model (black while not logged in).
    void redraw();

    void resize(int changed) override;
    void repaint_dc(vesk_bitmap &bitmap) override;
    void mouse_event_handler(wxMouseEvent &event);

    const vesk_bitmap &map_image() const { return *map_bitmap; }
    int hover() const { return hover_sector; }
    bool pointer_inside() const { return mouse_inside; }

    vesk_automap_model map;

private:
    void recalc_sizes();
    void OnFocus(wxFocusEvent &event);

    // What the pane showed last; a repaint with the same state draws nothing.
    struct shown_state {
        int slide_x = 0, slide_y = 0, fade_step = 0, exit_mask = 0, hover = 0, cell_size = 0;
        unsigned image = 0;
        bool inside = false, logged_in = false, valid = false;
        bool operator==(const shown_state &o) const;
    };

    vesk_automap_host *host;
    vesk_bitmap *map_bitmap = nullptr;
    unsigned image_generation = 0;
    bool mouse_inside = false;
    int hover_sector = 0;
    shown_state shown;
};

#endif
