#include "vesk_drawn_button.h"

#include "vesk_font.h"
#include "vesk_image_button.h"

#include <algorithm>

vesk_drawn_button::vesk_drawn_button(wxWindow *parent, const std::string &label, const wxString &name)
    : vesk_embedded_window(parent, wxID_ANY, name), label(label)
{
    Bind(wxEVT_LEFT_DOWN, &vesk_drawn_button::left_down, this);
    Bind(wxEVT_LEFT_DCLICK, &vesk_drawn_button::left_down, this);
}

void vesk_drawn_button::resize(int) { request_repaint(); }

void vesk_drawn_button::repaint_dc(vesk_bitmap &bitmap) { draw_state(bitmap, state); }

void vesk_drawn_button::set_state(int s)
{
    if (s == state)
        return;
    state = s;
    request_repaint();
}

void vesk_drawn_button::redraw_bitmaps() { request_repaint(); }

void vesk_drawn_button::draw_label(vesk_bitmap &bitmap, const vesk_color &color)
{
    const vesk_font *font = global_button_small_font;
    if (!font)
        return;
    // Server text is single-byte; the glyphs cover 32..126 only.
    std::string shown = label;
    for (char &c : shown)
        if ((unsigned char)c < 32 || (unsigned char)c > 126)
            c = '.';
    // A label wider than the button keeps the leading characters that fit,
    // as every client-drawn button does, centred but never left of the edge.
    shown.resize(vesk_image_button::get_max_char_count(*font, shown.c_str(), bitmap.GetWidth(), bitmap.GetHeight()));
    int w = 0, h = 0;
    bitmap.GetTextSize(*font, shown.c_str(), &w, &h);
    bitmap.RenderTextTransparent(*font, shown.c_str(), std::max(bitmap.GetWidth() / 2 - w / 2, 0),
                                 std::max(bitmap.GetHeight() / 2 - h / 2, 0), color);
}

void vesk_drawn_button::left_down(wxMouseEvent &)
{
    // The action may destroy this button (a tab of a cleared window): copy it.
    std::function<void()> action = on_press;
    if (action)
        action();
}
