#ifndef VESK_AUTOMAP_DISPLAY_H
#define VESK_AUTOMAP_DISPLAY_H

#include <string>

#include "vesk_automap_host.h"
#include "vesk_automap_renderer.h"
#include "vesk_embedded_window.h"

// The automap pane: a caption strip (the area name, "Combat!" or "  Map  ")
// and a border around the map pane. It stays in the animation list for the
// whole run: its tick drives the map's slides and its own border flashing.
// Docked in the main window or moved into the floating vesk_automap_frame,
// it keeps its map, queue and area name.
class vesk_automap_display : public vesk_embedded_window {
public:
    // Area names keep at most this many characters.
    static const size_t area_name_limit = 7999;

    vesk_automap_display(wxWindow *parent, const wxString &name, vesk_automap_host *host, int cell_size);

    void recalc_size();
    void set_size(int n);
    void incr_size();
    void decr_size();
    int get_x_size() const { return GetSize().x; }
    int get_y_size() const { return GetSize().y; }
    int cell_size() const { return renderer->map.cell_size; }

    void set_area_name(const char *text);
    void set_combat_mode(const char *text);
    void clear_combat_mode(const char *text);
    void full_clear();
    const std::string &area_name() const { return area; }
    bool combat_mode() const { return combat; }

    void change_font() { repaint(); }
    void change_button_font() { repaint(); }
    void change_theme() { repaint(); }

    int animation_callback(int ms) override;
    void repaint_dc(vesk_bitmap &bitmap) override;
    void resize(int changed) override {}

    vesk_automap_renderer *renderer;

private:
    void OnFocus(wxFocusEvent &event);

    vesk_automap_host *host;
    std::string area;
    bool combat = false;
};

#endif
