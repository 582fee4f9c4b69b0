#ifndef VESK_GROUP_DISPLAY_H
#define VESK_GROUP_DISPLAY_H

#include <string>
#include <vector>

#include "vesk_embedded_window.h"
#include "vesk_group_rows.h"

class vesk_status_host;
class wxMouseEvent;
class wxFocusEvent;

// The group display: one row per member with the name and small health,
// mana and movement bars, and two-bar rows for the "." and "-" rows of the
// "group" message. The pane is as tall as its rows need; in the "Left
// Bottom" layout it grows upwards (its bottom edge stays).
//
// dock_mode 1: docked in the left column, bars fill from the left and names
// sit to their right. dock_mode 2: over the text area, bars fill from the
// right and names are right-aligned.
class vesk_group_display : public vesk_embedded_window {
public:
    vesk_group_display(wxWindow *parent, wxWindowID id, const wxString &name, vesk_status_host *host);

    std::vector<hpbar_display_data> rows;
    int row_height_large = 24;
    int row_height_small = 13;
    int dock_mode = 0;

    // Replaces the rows from a "group" message; 1 when the height changed.
    int update(const char *text);
    int get_ysize() const { return group_rows_height(rows, row_height_large, row_height_small); }
    int reposition_window();
    void reset();
    void change_button_font();
    void change_theme();

    void resize(int changed) override;
    void repaint_dc(vesk_bitmap &bitmap) override;

    // The tooltip for the pointer at height y; empty for none.
    std::string tooltip_at(int y) const;

    // One row at (x, y), w x h, in the given dock mode and group setting.
    static void draw_hp_bars(vesk_bitmap &bitmap, const hpbar_display_data &row, int x, int y, int w, int h,
                             int mode, int setting);
    static void draw_bar(vesk_bitmap &bitmap, const vesk_color &body, const vesk_color &edge, int value, int max,
                         int x, int y, int w, int h, int mode, bool centre_line);

private:
    void mouse_event_handler(wxMouseEvent &event);
    void OnFocus(wxFocusEvent &event);
    vesk_status_host *host;
};

#endif
