#include "vesk_channel_button.h"

#include "borders.h"
#include "vesk_theme.h"
#include "vesk_channel_paging_button.h"

vesk_channel_button::vesk_channel_button(wxWindow *parent, const std::string &label)
    : vesk_drawn_button(parent, label, "channel tab " + wxString(label.c_str(), wxConvISO8859_1))
{
    page_button = new vesk_channel_paging_button(this, "channel tab page button");
    update_state();
}

void vesk_channel_button::resize(int changed)
{
    const wxSize s = GetClientSize();
    page_button->SetSize(s.x + 2 - s.y, 3, s.y - 6, s.y - 6);
    vesk_drawn_button::resize(changed);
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

void vesk_channel_button::update_state() { set_state(active ? 0 : notify ? 1 : 2); }

// Background, centred label, then a frame open at the bottom so the tab
// joins the display below it.
void vesk_channel_button::draw_state(vesk_bitmap &bitmap, int s)
{
    const int w = bitmap.GetWidth(), h = bitmap.GetHeight();
    const vesk_color grey(128, 128, 128);
    const vesk_color background = s == 0 ? theme_color(3) : theme_color(18);
    const vesk_color text = s == 0 ? theme_color(4) : s == 1 ? vesk_RED : vesk_LIGHT_GREY;
    const vesk_color frame = s == 0 ? vesk_WHITE : grey;
    bitmap.Clear(background);
    draw_label(bitmap, text);
    draw_strong_border(bitmap, w, h, STRONG_BORDER_LEFT | STRONG_BORDER_RIGHT | STRONG_BORDER_TOP, &frame);
    bitmap.DrawPixel(2, 1, frame);
    bitmap.DrawPixel(w - 3, 1, frame);
    bitmap.DrawPixel(0, 0, vesk_BLACK);
    bitmap.DrawPixel(w - 1, 0, vesk_BLACK);
}
