#include "vesk_button.h"

#include <algorithm>
#include <cstring>

#include "borders.h"
#include "util.h"
#include "vesk_font.h"
#include "vesk_theme.h"

vesk_button::vesk_button(wxWindow *parent, wxWindowID id, const char *label, int toggle_mode)
    : vesk_image_button(parent, id, "vesk button", toggle_mode)
{
    safe_strcpy(name, label ? label : "", sizeof name);
    redraw_bitmaps();
}

// The images always show the current name, highlight, size, theme and
// font (each of the others redraws them when it changes), so setting what
// is already set draws nothing: a disconnect clears every hint button, and
// five full images per button were redrawn for labels that were empty already.
void vesk_button::set_name(const char *text)
{
    char next[sizeof name];
    safe_strcpy(next, text ? text : "", sizeof next);
    if (strcmp(next, name) == 0)
        return;
    memcpy(name, next, sizeof name);
    redraw_bitmaps();
}

void vesk_button::highlight(int on)
{
    if (highlighted == on)
        return;
    highlighted = on;
    redraw_bitmaps();
}

void vesk_button::resize(int changed)
{
    if (changed)
        redraw_bitmaps();
}

void vesk_button::draw_button_text(vesk_bitmap &bitmap, const char *text, const vesk_color &color)
{
    if (!global_button_large_font || !text)
        return;
    const int w = bitmap.GetWidth(), h = bitmap.GetHeight();
    // Labels are single-byte server text: a byte of 128 or above shows as
    // ".", as in the text panes (the glyphs cover 32..126 only).
    char shown[256];
    size_t len = 0;
    for (; len < sizeof shown - 1 && text[len]; len++)
        shown[len] = (static_cast<unsigned char>(text[len]) >= 128) ? '.' : text[len];
    shown[len] = 0;
    const int n = std::min(get_max_char_count(*global_button_large_font, shown, w, h), 255);
    shown[n] = 0;
    int tw = 0, th = 0;
    bitmap.GetTextSize(*global_button_large_font, shown, &tw, &th);
    bitmap.RenderTextTransparent(*global_button_large_font, shown, std::max(w / 2 - tw / 2, 0),
                                 std::max(h / 2 - th / 2, 0), color);
}

// One image: the background in `face` with the given shading, a thin border
// in `edge` when given, the label in `text`.
static vesk_bitmap button_image(vesk_button &b, int w, int h, int face, int style, int edge, int text)
{
    vesk_bitmap image(w, h);
    vesk_image_button::draw_button_background(image, theme_color(face), theme_color(face), style);
    if (edge >= 0)
        draw_thin_border(image, theme_color(edge), w, h);
    b.draw_button_text(image, b.get_name(), theme_color(text));
    return image;
}

void vesk_button::redraw_bitmaps()
{
    const int w = back_buffer().GetWidth(), h = back_buffer().GetHeight();
    if (toggle_mode) {
        set_image_clicked(button_image(*this, w, h, THEME_TOGGLED_FACE, 2, -1, THEME_TOGGLED_TEXT));
        set_image_clicked_hover(button_image(*this, w, h, THEME_TOGGLED_HOVER_FACE, 2, THEME_TOGGLED_HOVER_EDGE,
                                             THEME_TOGGLED_HOVER_TEXT));
    } else {
        set_image_clicked(button_image(*this, w, h, THEME_PUSHED_FACE, 2, -1, THEME_PUSHED_TEXT));
        set_image_clicked_hover(
            button_image(*this, w, h, THEME_PUSHED_FACE, 2, THEME_PUSHED_EDGE, THEME_PUSHED_TEXT));
    }
    if (highlighted) {
        set_image_default(button_image(*this, w, h, THEME_HIGHLIGHT_FACE, 1, -1, THEME_HIGHLIGHT_TEXT));
        set_image_default_hover(button_image(*this, w, h, THEME_HIGHLIGHT_HOVER_FACE, 1,
                                             THEME_HIGHLIGHT_HOVER_EDGE, THEME_HIGHLIGHT_HOVER_TEXT));
    } else {
        set_image_default(button_image(*this, w, h, THEME_NORMAL_FACE, 1, -1, THEME_NORMAL_TEXT));
        set_image_default_hover(button_image(*this, w, h, THEME_NORMAL_HOVER_FACE, 1, THEME_NORMAL_HOVER_EDGE,
                                             THEME_NORMAL_HOVER_TEXT));
    }
    set_image_disabled(button_image(*this, w, h, THEME_DISABLED_FACE, 1, -1, THEME_DISABLED_TEXT));
}
