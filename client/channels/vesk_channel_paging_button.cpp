#include "vesk_channel_paging_button.h"

#include "borders.h"
#include "vesk_theme.h"

vesk_channel_paging_button::vesk_channel_paging_button(wxWindow *parent, const wxString &name)
    : vesk_drawn_button(parent, "", name)
{
}

void vesk_channel_paging_button::draw_state(vesk_bitmap &bitmap, int s)
{
    const int w = bitmap.GetWidth(), h = bitmap.GetHeight();
    if (s == 0) {
        bitmap.Clear(theme_color(3));
        draw_thin_border(bitmap, vesk_WHITE, w, h);
        bitmap.DrawLine(3, 3, w - 4, h - 4, vesk_WHITE);
    } else {
        bitmap.Clear(theme_color(18));
        draw_thin_border(bitmap, vesk_LIGHT_GREY, w, h);
        bitmap.DrawLine(3, h - 4, w - 4, 3, vesk_LIGHT_GREY);
    }
}
