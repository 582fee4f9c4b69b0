#ifndef VESK_IMAGE_BUTTON_H
#define VESK_IMAGE_BUTTON_H

#include "vesk_embedded_window.h"

class vesk_font;

// A button that shows one of five images (deep copies) by its state and the
// pointer, and reports clicks as a wxEVT_BUTTON command event posted to
// itself (it travels up to the parent when the button does not handle it).
//
// States: 0 normal, 1 pressed (push button) or on (toggle button), 2 disabled.
// Image choice: state 0 the default-hover image when the pointer is inside
// and one was given, else the default image; state 1 likewise with the
// clicked images; state 2 always the disabled image.
class vesk_image_button : public vesk_embedded_window {
public:
    vesk_image_button(wxWindow *parent, wxWindowID id, const wxString &name, int toggle_mode = 0);

    void set_image_default(const vesk_bitmap &image);
    void set_image_default_hover(const vesk_bitmap &image);
    void set_image_clicked(const vesk_bitmap &image);
    void set_image_clicked_hover(const vesk_bitmap &image);
    void set_image_disabled(const vesk_bitmap &image);

    void set_button_state(int state);
    int get_button_state() const { return button_state; }
    void set_enabled(int enabled);
    int is_hover() const { return hover; }
    int get_toggle_mode() const { return toggle_mode; }
    bool Show(bool show = true) override;
    // A click never takes the keyboard away from the input line, not even a
    // click on a disabled button (which hands nothing back).
    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }

    void resize(int changed) override;
    void repaint_dc(vesk_bitmap &bitmap) override;
    int animation_callback(int ms) override;

    // A press from the keyboard (the screen reader's Space or Enter on a
    // button that has the keyboard): what a left click does, the click's
    // sound included; a disabled button ignores it.
    void press();

    // Pointer events: enter, leave and the buttons (see the .cpp). Buttons
    // that answer the pointer in their own way (the channel tabs) override it.
    virtual void mouse_event_handler(wxMouseEvent &event);

    // Clears the bitmap to `color`, then shades its edges (second colour unused).
    static void draw_button_background(vesk_bitmap &bitmap, const vesk_color &color, const vesk_color &second,
                                       int style);
    // Style 0 nothing, 1 raised, 2 sunken: two-pixel edges, light on one side
    // and dark on the other, from `color`.
    static void draw_shading(vesk_bitmap &bitmap, int w, int h, const vesk_color &color, int style);
    // How many leading characters of `text` fit in w - 2 pixels: at least 1
    // (0 for an empty text), at most 254.
    static int get_max_char_count(const vesk_font &font, const char *text, int w, int h);

protected:
    vesk_bitmap image_default;
    vesk_bitmap image_default_hover;
    vesk_bitmap image_clicked;
    vesk_bitmap image_clicked_hover;
    vesk_bitmap image_disabled;
    int has_default_hover = 0;
    int has_clicked_hover = 0;
    int toggle_mode;
    int button_state = 0;
    int hover = 0;

    // Posts the click (a wxEVT_BUTTON to the button itself), without a sound.
    void post_click_event();
    // For buttons whose look and state their owner sets (the channel window's
    // tabs and page buttons): the pointer only tracks hover, and a left press
    // or double click in any state is a click.
    void left_press_clicks(wxMouseEvent &event);

private:
    // The click with its sound.
    void post_click();
};

#endif
