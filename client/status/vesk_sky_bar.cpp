/*
 * Paints a small picture of the sky for one minute of the game day. update_time stores the new
 * state, picks the tooltip and asks for a repaint; repaint_dc then works from that state and the
 * star field, back to front: sky colour, glows, stars, sun and moon, side lines. The stars are
 * made once, in the constructor, so they keep their pattern while the sky scrolls.
 */
#include "vesk_sky_bar.h"

#include <algorithm>

#include <wx/event.h>

#include "random.h"

vesk_sky_bar::vesk_sky_bar(wxWindow *parent, wxWindowID id, const wxString &name)
    : vesk_embedded_window(parent, id, name)
{
    // Three of four stars bluish, the others reddish; all fairly bright.
    for (star &s : stars) {
        s.x = frand();
        s.y = frand();
        const int b = 192 + xrand(64);
        if (xrand() & 3) {
            s.blue = b;
            // Green takes three parts of blue to one of chance, and red three parts of green, so
            // both stay near the blue. The other branch turns the weights round, so green and blue
            // can fall well below red.
            s.green = (xrand(b) + 3 * b) >> 2;
            s.red = (3 * s.green + xrand(s.green)) >> 2;
        } else {
            s.red = b;
            s.green = (3 * xrand(b) + b) >> 2;
            s.blue = (s.green + 3 * xrand(s.green)) >> 2;
        }
    }
    Bind(wxEVT_SET_FOCUS, &vesk_sky_bar::OnFocus, this);
    reset();
}

void vesk_sky_bar::update_time(int outdoors, int sky_visible, int overcast, int sky_value, int time_minutes)
{
    state.outdoors = outdoors;
    state.sky_visible = sky_visible;
    state.overcast = overcast;
    state.sky_value = sky_value;
    state.time_minutes = time_minutes;
    SetToolTip(sky_tooltip(state));
    repaint();
}

void vesk_sky_bar::reset() { SetToolTip("The current view of the sky is displayed here."); }

void vesk_sky_bar::resize(int changed) { repaint(); }

void vesk_sky_bar::repaint_dc(vesk_bitmap &bitmap)
{
    const int W = bitmap.GetWidth(), H = bitmap.GetHeight();
    if (!state.sky_visible) {
        bitmap.Clear(vesk_BLACK);
        bitmap.DrawLine(0, 0, 0, H - 1, vesk_color(160, 160, 160));
        bitmap.DrawLine(W - 1, 0, W - 1, H - 1, vesk_color(160, 160, 160));
        return;
    }
    const int t = sky_draw_minutes(state.time_minutes);
    // 2LL makes the product 64 bits wide. At t = 720 the scroll is W, half of the doubled sky.
    const int scroll = (int)(2LL * W * t / SKY_MINUTES_PER_DAY);
    // Positions on the doubled sky wrap once around it.
    auto wrap = [W](int p) { return p > 2 * W ? p - 2 * W : p; };
    const bool dim = state.overcast || !state.outdoors;
    const int B = dim ? 208 : 255;

    const vesk_sky_colours sky = sky_colours_at(t, B);
    const vesk_color sky_colour(sky.r, sky.g, sky.b);
    bitmap.Clear(sky_colour);

    const int rise = sunrise_glow(t);
    if (rise >= 0) {
        // Taking the larger of glow and sky per channel keeps the glow from darkening the sky. At
        // t = 405 undimmed, rise is 255 and the sky (51, 102, 153), which gives (255, 127, 153).
        const vesk_color glow(std::max(rise, sky.r), std::max(rise / 2, sky.g), std::max(rise / 3, sky.b));
        bitmap.DrawXGradientRectangle(0, 0, W / 8, H, glow, sky_colour);
    }
    const int set = sunset_glow(t);
    if (set >= 0) {
        const vesk_color glow(std::max(set, sky.r), std::max(set / 2, sky.g), std::max(set / 3, sky.b));
        bitmap.DrawXGradientRectangle(W - W / 8, 0, W - 1, H, sky_colour, glow);
    }

    // Stars are drawn at every level: in daylight (level 0) each is a pixel
    // of plain sky colour, which shows only where it falls on a glow.
    const int s = dim ? sky.star_level / 2 : sky.star_level;
    for (const star &st : stars) {
        // Each term is at most 2 * W, so the single subtraction in wrap is enough.
        const int x = wrap((int)(W * st.x * 2) + scroll);
        if (x >= W)
            continue;
        const vesk_color c(std::max(s * st.red / B, sky.r), std::max(s * st.green / B, sky.g),
                           std::max(s * st.blue / B, sky.b));
        bitmap.DrawPixel(x, (int)(st.y * H * 2), c);
    }

    const int R = H / 5, cy = H / 2;
    // Sun and moon start 1440/1440 of W apart, half the doubled sky, so one enters on the left as
    // the other leaves on the right, near minutes 414 and 1134.
    const int sun_x = wrap(W * 2052 / 1440 + scroll);
    bitmap.DrawFilledCircle(sun_x, cy, R + 1, dim ? vesk_color(208, 208, 208) : vesk_color(255, 255, 0));
    bitmap.DrawFilledCircle(sun_x, cy, R, dim ? vesk_color(224, 224, 224) : vesk_WHITE);
    const int moon_x = wrap(W * 612 / 1440 + scroll);
    bitmap.DrawFilledCircle(moon_x, cy, R + 1, dim ? vesk_color(128, 128, 128) : vesk_color(192, 192, 192));
    bitmap.DrawFilledCircle(moon_x, cy, R, dim ? vesk_color(192, 192, 192) : vesk_WHITE);

    bitmap.DrawLine(0, 0, 0, H - 1, vesk_WHITE);
    bitmap.DrawLine(W - 1, 0, W - 1, H - 1, vesk_WHITE);
}

void vesk_sky_bar::OnFocus(wxFocusEvent &event)
{
    if (GetParent())
        GetParent()->SetFocus();
}
