#ifndef VESK_STATUS_DISPLAY_H
#define VESK_STATUS_DISPLAY_H

#include <string>

#include "vesk_embedded_window.h"
#include "vesk_status_values.h"

class vesk_status_host;
class wxMouseEvent;
class wxFocusEvent;

// A pane with the strong frame on the sides given by border_flags, which
// blinks white and black while the pane flashes.
class vesk_status_display_base : public vesk_embedded_window {
public:
    vesk_status_display_base(wxWindow *parent, wxWindowID id, const wxString &name, vesk_status_host *host);

    int border_flags = 0;
    int animation_callback(int ms) override;

protected:
    void draw_frame(vesk_bitmap &bitmap);
    void OnFocus(wxFocusEvent &event);
    vesk_status_host *host;
};

// The vital bars: health, mana and movement with their numbers, the current
// enemy's health and the experience towards the next level, in one or two
// rows. The numbers live in a vesk_status_values that the main window's tag
// handlers fill; the pane reads them whenever it draws.
//
// Layout: the longest label set whose bars stay wider than a tenth (four
// items) or a seventh (three items) of the pane wins; when none fits the pane
// shows bars only, each at least 15 pixels wide. The enemy and experience
// bars take the upper row when the health bars and the enemy bar are both on.
//
// Drawing is skipped when nothing the pane shows changed since it last drew,
// so repaints on every message cost nothing when the numbers stayed.
class vesk_status_display : public vesk_status_display_base {
public:
    vesk_status_display(wxWindow *parent, wxWindowID id, const wxString &name, vesk_status_values *values,
                        vesk_status_host *host);

    vesk_status_values *values;

    int text_mode = 0;  // 0 long labels, 1 short labels, 2 values only, 3 no text
    int bar_width = 1, bar_height = 1;
    int hp_x = 10, mana_x = 10, move_x = 10, exp_x = 10;
    int bar_y = 0, row2_y = 0;
    int text_y = 0, row2_text_y = 0;

    void resize(int changed) override;
    void repaint_dc(vesk_bitmap &bitmap) override;
    void reset();
    void change_button_font();
    void change_theme();
    void sort_exp_array() { values->sort_exp_array(); }

    // The tooltip the pointer at (x, y) gets; null for none.
    const char *tooltip_at(int x, int y) const;

    static void draw_large_bar(vesk_bitmap &bitmap, int x, int y, int w, int h, int fill, const vesk_color &body,
                               const vesk_color &edge);
    static void draw_large_bar_bounds(vesk_bitmap &bitmap, int x, int y, int w, int h);

private:
    void mouse_event_handler(wxMouseEvent &event);
    bool two_rows() const;
    void draw_texts(vesk_bitmap &bitmap);
    void draw_vital_bar(vesk_bitmap &bitmap, int x, int value, int max, const vesk_color &body,
                        const vesk_color &edge);
    void draw_exp_bar(vesk_bitmap &bitmap);
    std::string drawn_state() const;

    std::string last_drawn;  // drawn_state() of the picture in the back buffer
    bool redraw_all = true;
};

#endif
