#ifndef VESK_TEXTCTRL_H
#define VESK_TEXTCTRL_H

#include <cstddef>
#include <mutex>
#include <vector>

#include "vesk_color.h"
#include "vesk_embedded_window.h"
#include "vesk_text_layout.h"

class vesk_font;
class vesk_ansi_display;

// The scrollback pane: the store (vesk_text_layout) drawn into the pane's
// bitmap, newest line at the bottom (or from the top with top anchoring). It fills the
// interior of the vesk_ansi_display that owns it; mouse wheel and the right
// and middle buttons steer the owner's scrolling. Chunks' colours are resolved
// RGB values; the whole view shares one background colour.
class vesk_textctrl : public vesk_embedded_window, public vesk_text_layout {
public:
    vesk_textctrl(wxWindow *parent, wxWindowID id, const wxString &name);
    ~vesk_textctrl() override;

    void set_display_font(vesk_font *font);
    void recalc_font_sizes();
    vesk_font *get_display_font() const { return font; }

    void resize(int changed) override;
    int animation_callback(int ms) override;
    void repaint_dc(vesk_bitmap &bitmap) override;

    // "colorflash" event payload: starts a flash of the background.
    void parse_colorflash(const char *payload);

    // Selection state is owned by the selection code; the store only resets it.
    void clear_mouse_selection();
    bool has_mouse_selection() const { return selection_active; }

    vesk_ansi_display *owner = nullptr;

protected:
    void layout_changed() override;
    void selection_reset() override { clear_mouse_selection(); }

private:
    void render_line(vesk_bitmap &bitmap, const vesk_textctrl_line *line, int y);
    void mouse_event_handler(wxMouseEvent &event);
    void focus_handler(wxFocusEvent &event);

    vesk_font *font = nullptr;
    bool selection_active = false;
};

#endif
