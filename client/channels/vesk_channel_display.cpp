#include "vesk_channel_display.h"

#include "vesk_channel_button.h"

vesk_channel_display::vesk_channel_display(wxWindow *parent, const wxString &name, vesk_channel_button *tab)
    : vesk_ansi_display(parent, wxID_ANY, name), tab(tab)
{
}

// The frame of every display, except that its top edge leaves the tab's
// inside open: with bx the tab's x relative to the display and bw its width,
// the inner top line runs (1,1)-(bx+1,1) and (bx+bw-1,1)-(W-1,1), the outer
// one (0,0)-(bx+2,0) and (bx+bw-2,0)-(W,0). The strip under the scrollbar is
// the scrollbar's own.
void vesk_channel_display::repaint_dc(vesk_bitmap &bitmap)
{
    drawn now;
    now.valid = true;
    now.w = bitmap.GetWidth();
    now.h = bitmap.GetHeight();
    now.sw = get_scrollbar_width();
    if (tab) {
        now.bx = tab->GetPosition().x - GetPosition().x;
        now.bw = tab->GetSize().x;
    }
    frame_colors(&now.inner, &now.outer);
    const bool own = &bitmap == &back_buffer();
    if (own && last_bitmap == &bitmap && now == last)
        return;

    const int W = now.w - now.sw, h = now.h, bx = now.bx, bw = now.bw;
    bitmap.Clear(vesk_BLACK);
    if (frame) {
        const vesk_color &in = now.inner, &out = now.outer;
        bitmap.DrawLine(1, 1, bx + 1, 1, in);
        bitmap.DrawLine(bx + bw - 1, 1, W - 1, 1, in);
        bitmap.DrawLine(1, 1, 1, h - 1, in);
        bitmap.DrawLine(1, h - 2, W - 1, h - 2, in);
        bitmap.DrawLine(W - 2, 1, W - 2, h - 1, in);
        bitmap.DrawLine(0, 0, bx + 2, 0, out);
        bitmap.DrawLine(bx + bw - 2, 0, W, 0, out);
        bitmap.DrawLine(0, 0, 0, h, out);
        bitmap.DrawLine(0, h - 1, W, h - 1, out);
        bitmap.DrawLine(W - 1, 0, W - 1, h, out);
    }
    if (own) {
        last = now;
        last_bitmap = &bitmap;
        mark_changed(wxRect(0, 0, std::max(W, 1), h));
    }
}
