#ifndef VESK_BUTTON_H
#define VESK_BUTTON_H

#include "vesk_image_button.h"

// An image button that renders its five images itself, at its current size,
// from its label and the current button theme: highlighted or not for the
// default images, push or toggle for the clicked ones. The images are made
// again whenever the label, the highlight, the size or the theme changes
// (change_theme of the bars calls redraw_bitmaps).
class vesk_button : public vesk_image_button {
public:
    enum { max_name = 400 };

    vesk_button(wxWindow *parent, wxWindowID id, const char *label, int toggle_mode = 0);

    void set_name(const char *text);
    const char *get_name() const { return name; }
    void highlight(int on);
    int is_highlighted() const { return highlighted; }
    virtual void redraw_bitmaps();
    // The label cut to what fits, centred, in `color` (large button font).
    void draw_button_text(vesk_bitmap &bitmap, const char *text, const vesk_color &color);
    void resize(int changed) override;

protected:
    char name[max_name + 1];
    int highlighted = 1;
};

#endif
