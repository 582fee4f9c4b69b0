/*
 * Draws the looks of the page button into images and hands them to the button base. Each hover
 * image equals its plain one, and the disabled look shares the clicked image. The theme colours
 * are fixed in the images, so redraw_bitmaps() has to run again after a theme change.
 */
#include "vesk_channel_paging_button.h"

#include "borders.h"
#include "vesk_theme.h"

vesk_channel_paging_button::vesk_channel_paging_button(wxWindow *parent, const wxString &name, int toggle_mode)
    : vesk_button(parent, wxID_ANY, "", toggle_mode)
{
    SetName(name);
    // Virtual calls made inside the base constructor do not reach this class, so its first images
    // are drawn here.
    redraw_bitmaps();
}

void vesk_channel_paging_button::redraw_bitmaps()
{
    const int w = back_buffer().GetWidth(), h = back_buffer().GetHeight();
    vesk_bitmap down(w, h);
    draw_button_background(down, theme_color(THEME_HIGHLIGHT_FACE), theme_color(THEME_HIGHLIGHT_FACE), 0);
    draw_thin_border(down, vesk_WHITE, w, h);
    down.DrawLine(3, 3, w - 4, h - 4, vesk_WHITE);
    set_image_default(down);
    set_image_default_hover(down);

    vesk_bitmap up(w, h);
    draw_button_background(up, theme_color(THEME_TOGGLED_FACE), theme_color(THEME_TOGGLED_FACE), 0);
    draw_thin_border(up, vesk_LIGHT_GREY, w, h);
    up.DrawLine(3, h - 4, w - 4, 3, vesk_LIGHT_GREY);
    set_image_clicked(up);
    set_image_clicked_hover(up);
    set_image_disabled(up);
}

void vesk_channel_paging_button::mouse_event_handler(wxMouseEvent &event)
{
    left_press_clicks(event);
}
