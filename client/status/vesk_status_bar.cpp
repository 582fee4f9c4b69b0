/*
 * Lays out and paints the status strip and answers the mouse on it. Server texts and ping times go
 * into state or on to the sky bar, and a repaint follows; resize computes the x positions that
 * repaint_dc, tooltip_at and the mouse handler share, so drawing and hit tests agree. The padlock
 * is not stored as state but asked of the host each time, with lock_shown recording what was last
 * painted.
 */
#include "vesk_status_bar.h"

#include <wx/event.h>
#include <wx/tooltip.h>

#include "images.h"
#include "qorinconfig.h"
#include "vesk_font.h"
#include "vesk_sky_bar.h"
#include "vesk_status_host.h"

// Indexed by icon number, so the order must match icon_flags and icon_bitmaps.
const char *const vesk_status_bar::icon_tooltips[STATUS_ICON_COUNT] = {
    "You are not wielding anything.", "You are asleep.", "Spell 'burning hands'", "Spell 'shocking grasp'",
    "Spell 'sickening touch'",
};
const char *const vesk_status_bar::lock_tooltip = "Scrolling is locked (click to unlock).";

vesk_status_bar::vesk_status_bar(wxWindow *parent, wxWindowID id, const wxString &name, vesk_status_host *host)
    : vesk_status_display_base(parent, id, name, host)
{
    border_flags = 15;
    // The sky bar is a child window, which wxWidgets destroys with its parent. It must exist
    // before reset() below, which shows or hides it.
    sky_bar = new vesk_sky_bar(this, wxID_ANY, name + " sky bar");
    Bind(wxEVT_MOTION, &vesk_status_bar::mouse_event_handler, this);
    Bind(wxEVT_ENTER_WINDOW, &vesk_status_bar::mouse_event_handler, this);
    Bind(wxEVT_LEAVE_WINDOW, &vesk_status_bar::mouse_event_handler, this);
    Bind(wxEVT_LEFT_DOWN, &vesk_status_bar::mouse_event_handler, this);
    reset();
}

void vesk_status_bar::lock_state_changed()
{
    // Repaints only if the last picture disagrees with the host, so repeated notices of the same
    // lock state cost nothing.
    if (IsShown() && host && (host->scrolling_locked() != 0) != lock_shown)
        repaint();
}

void vesk_status_bar::record_ping_time(int ms)
{
    state.record_ping_time(ms);
    repaint();
}

void vesk_status_bar::update_icon_display(const char *text)
{
    state.update_icons(text);
    repaint();
}

void vesk_status_bar::update_sky_display(const char *text)
{
    vesk_sky_state sky;
    std::string time;
    // A message that does not read leaves the sky, the time text and its colour as they were.
    if (!parse_skystate(text, &sky, &time))
        return;
    sky_bar->update_time(sky.outdoors, sky.sky_visible, sky.overcast, sky.sky_value, sky.time_minutes);
    state.time_text = time;
    time_colour = vesk_color(192, 192, 192);
    repaint();
}

void vesk_status_bar::show_sky(int show) { sky_bar->Show(show != 0); }

void vesk_status_bar::reset()
{
    state.reset();
    time_colour = vesk_color(191, 191, 191);
    Hide();
    show_sky(QorinConfig::GetSkyBar());
}

void vesk_status_bar::resize(int changed)
{
    const wxSize size = GetClientSize();
    const int W = size.x, H = size.y;
    const vesk_font &font = *global_button_large_font;
    const vesk_bitmap &b = back_buffer();
    // Sample texts fix the column widths, so the layout does not shift as the ping or time
    // changes.
    int pw = 0, ph = 0, tw = 0, th = 0;
    b.GetTextSize(font, "00000 ms", &pw, &ph);
    b.GetTextSize(font, "00:00 pm", &tw, &th);
    const int lock_w = lock_bitmap ? lock_bitmap->GetWidth() : 21;

    // Works from the right edge leftwards with gaps of 10. With W = 800, a lock of 21 and both
    // texts 60 wide, lock_x is 779, ping_x 709, time_left 639 and d 529, so the sky covers 100 to
    // 629, again 10 short of the time.
    right_edge = W;
    lock_x = W - lock_w;
    bar_text_y = (H - ph) / 2;
    ping_right = lock_x - 10;
    ping_x = ping_right - pw;
    time_right = ping_x - 10;
    time_left = ping_x - tw - 10;
    int d = ping_x - tw - 120;
    if (d <= 20) {
        // Too narrow: the sky keeps 21 pixels and the rest moves right.
        const int push = 21 - d;
        // These constants move the time and ping by the same push as the lines below. If ping_x
        // was 169 and tw is 60, d is -11, push 32 and ping_x becomes 201. right_edge then lies
        // beyond the pane.
        time_right = tw + 131;
        time_left = 131;
        ping_x = tw + 141;
        ping_right += push;
        lock_x += push;
        right_edge += push;
        d = 21;
    }
    sky_x = 100;
    sky_width = d;
    sky_bar->SetSize(100, 1, d, H - 2);
    repaint();
}

void vesk_status_bar::repaint_dc(vesk_bitmap &bitmap)
{
    const vesk_font &font = *global_button_large_font;
    bitmap.Clear(vesk_BLACK);
    if (state.ping_count > 0)
        bitmap.RenderTextTransparent(font, state.ping_text().c_str(), ping_x, bar_text_y, vesk_GREEN);
    if (!state.time_text.empty()) {
        int w = 0, h = 0;
        bitmap.GetTextSize(font, state.time_text.c_str(), &w, &h);
        bitmap.RenderTextTransparent(font, state.time_text.c_str(), time_right - w, bar_text_y, time_colour);
    }
    // Recorded even when there is no bitmap to draw, since lock_state_changed compares against it.
    lock_shown = host && host->scrolling_locked();
    if (lock_shown && lock_bitmap)
        bitmap.DrawBitmapNukeAlpha(*lock_bitmap, lock_x, 0);
    for (int i = 0; i < STATUS_ICON_COUNT; i++)
        if (state.icon_flags[i] && icon_bitmaps[i])
            bitmap.DrawBitmapNukeAlpha(*icon_bitmaps[i], 2 + 18 * i, 2);
    draw_frame(bitmap);
    if (sky_bar->IsShown())
        sky_bar->request_repaint();
}

const char *vesk_status_bar::tooltip_at(int x) const
{
    // Slots are 18 wide and touch: 2 to 19, 20 to 37, up to 91. A hidden icon's slot answers null
    // at once.
    for (int i = 0; i < STATUS_ICON_COUNT; i++)
        if (x >= 2 + 18 * i && x <= 19 + 18 * i)
            return state.icon_flags[i] ? icon_tooltips[i] : nullptr;
    if (x >= ping_x && x <= ping_right)
        return "This is the round trip server ping time.\nValues above 500 ms indicate network lag.";
    if (x >= time_left && x <= time_right)
        return "This is the in-game time of day.";
    if (host && host->scrolling_locked() && x >= lock_x && x <= right_edge)
        return lock_tooltip;
    return nullptr;
}

void vesk_status_bar::mouse_event_handler(wxMouseEvent &event)
{
    const int x = event.GetX();
    // Tests whether the button is held, not the event type, so dragging onto the padlock unlocks
    // too. The event is not skipped, so it goes no further.
    if (host && host->scrolling_locked() && event.LeftIsDown() && x >= lock_x && x <= right_edge) {
        host->unlock_scrolling();
        repaint();
        return;
    }
    const char *tip = event.Leaving() ? nullptr : tooltip_at(x);
    const wxToolTip *current = GetToolTip();
    if (!tip) {
        if (current)
            UnsetToolTip();
    } else if (!current || current->GetTip() != tip) {
        SetToolTip(tip);
    }
    event.Skip();
}
