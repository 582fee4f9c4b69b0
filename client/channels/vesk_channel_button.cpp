#include "vesk_channel_button.h"

#include "borders.h"
#include "vesk_channel_paging_button.h"
#include "vesk_theme.h"

vesk_channel_button::vesk_channel_button(wxWindow *parent, const char *label)
    : vesk_button(parent, wxID_ANY, label, 0)
{
    SetName("channel tab " + wxString(get_name(), wxConvISO8859_1));
    page_button = new vesk_channel_paging_button(this, "channel tab page button");
    redraw_bitmaps();
    update_state();
}

void vesk_channel_button::resize(int changed)
{
    const wxSize s = GetClientSize();
    page_button->SetSize(s.x + 2 - s.y, 3, s.y - 6, s.y - 6);
    vesk_button::resize(changed);
}

void vesk_channel_button::set_notify(bool on)
{
    notify = on;
    update_state();
}

void vesk_channel_button::set_active(bool on)
{
    active = on;
    update_state();
}

void vesk_channel_button::update_state()
{
    const int s = active ? 0 : notify ? 1 : 2;
    if (s != button_state)
        set_button_state(s);
}

// Flat background, centred label, then a frame open at the bottom so the tab
// joins the display below it: a two-pixel edge on the left, right and top,
// the inner corners (2, 1) and (w - 3, 1) filled, the outer corners black.
static vesk_bitmap tab_image(vesk_button &tab, int w, int h, const vesk_color &background,
                             const vesk_color &label, const vesk_color &frame)
{
    vesk_bitmap image(w, h);
    vesk_image_button::draw_button_background(image, background, background, 0);
    tab.draw_button_text(image, tab.get_name(), label);
    draw_strong_border(image, w, h, STRONG_BORDER_LEFT | STRONG_BORDER_RIGHT | STRONG_BORDER_TOP, &frame);
    image.DrawPixel(2, 1, frame);
    image.DrawPixel(w - 3, 1, frame);
    image.DrawPixel(0, 0, vesk_BLACK);
    image.DrawPixel(w - 1, 0, vesk_BLACK);
    return image;
}

void vesk_channel_button::redraw_bitmaps()
{
    const int w = back_buffer().GetWidth(), h = back_buffer().GetHeight();
    const vesk_color grey(128, 128, 128);
    const vesk_bitmap active_image =
        tab_image(*this, w, h, theme_color(THEME_HIGHLIGHT_FACE), theme_color(THEME_HIGHLIGHT_TEXT), vesk_WHITE);
    const vesk_bitmap unread_image = tab_image(*this, w, h, theme_color(THEME_TOGGLED_FACE), vesk_RED, grey);
    set_image_default(active_image);
    set_image_default_hover(active_image);
    set_image_clicked(unread_image);
    set_image_clicked_hover(unread_image);
    set_image_disabled(tab_image(*this, w, h, theme_color(THEME_TOGGLED_FACE), vesk_LIGHT_GREY, grey));
}

// The pointer never changes a tab's look or state (the channel window sets
// the state); a left press on any tab, also one of the other tabs (state 2),
// is a click.
void vesk_channel_button::mouse_event_handler(wxMouseEvent &event)
{
    left_press_clicks(event);
}
