#ifndef VESK_DRAWN_BUTTON_H
#define VESK_DRAWN_BUTTON_H

#include <functional>
#include <string>

#include "vesk_color.h"
#include "vesk_embedded_window.h"

// A small client-drawn button of the channel window and the popup bar: a
// label, a state (the subclass says what each state looks like) and a press
// action run on a left press. The button is redrawn whole whenever its
// state, label or size changes; it is a few hundred pixels.
class vesk_drawn_button : public vesk_embedded_window {
public:
    vesk_drawn_button(wxWindow *parent, const std::string &label, const wxString &name);

    void resize(int changed) override;
    void repaint_dc(vesk_bitmap &bitmap) override;

    void set_state(int state);
    int get_state() const { return state; }
    const std::string &get_label() const { return label; }
    // Draws every image again (the theme or the font changed).
    void redraw_bitmaps();

    std::function<void()> on_press;

protected:
    virtual void draw_state(vesk_bitmap &bitmap, int state) = 0;
    // The label centred in colour, in the small button font.
    void draw_label(vesk_bitmap &bitmap, const vesk_color &color);

    std::string label;
    int state = 0;

private:
    void left_down(wxMouseEvent &event);
};

#endif
