// The sky bar's stars, pixel by pixel: each star's colour channel is
// max(s x star channel / B, sky channel) with s the star level (halved when
// dim), at every level. At night the stars shine in their own colours; in
// daylight (level 0) a star is a pixel of plain sky colour, which shows where
// it falls on the dawn or dusk glow.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include <algorithm>
#include <map>
#include <utility>

#include "pixel_helpers.h"
#include "vesk_sky_bar.h"

namespace {

const int W = 400, H = 19;

class SkyStars : public ::testing::Test {
protected:
    wxFrame *frame = nullptr;
    vesk_sky_bar *sky = nullptr;

    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "sky", wxDefaultPosition, wxSize(500, 100));
        sky = new vesk_sky_bar(frame, wxID_ANY, "sky");
        sky->SetSize(0, 0, W, H);
        // Stars spread evenly over the doubled sky, all in the pane's height
        // (y fraction below 0.5), in varied colours.
        for (int i = 0; i < vesk_sky_bar::STAR_COUNT; i++) {
            vesk_sky_bar::star &s = sky->stars[i];
            s.x = (float)i / vesk_sky_bar::STAR_COUNT;
            s.y = (float)((i * 37) % 97) / 200.0f;
            s.red = 150 + (i * 7) % 100;
            s.green = 160 + (i * 11) % 90;
            s.blue = 192 + (i * 13) % 64;
        }
    }
    void TearDown() override { frame->Destroy(); }

    // Where each star lands and the colour the drawing rule gives it (a later
    // star on the same pixel wins), leaving out the border columns and the
    // neighbourhoods of the sun and the moon, which are drawn over the stars.
    std::map<std::pair<int, int>, vesk_color> expected_stars(int t, bool dim, vesk_color sky_colour, int S)
    {
        const int B = dim ? 208 : 255;
        const int s = dim ? S / 2 : S;
        const int scroll = 2 * W * t / 1440;
        auto wrap = [](int p) { return p > 2 * W ? p - 2 * W : p; };
        const int R = H / 5, cy = H / 2;
        const int sun_x = wrap(W * 2052 / 1440 + scroll), moon_x = wrap(W * 612 / 1440 + scroll);
        std::map<std::pair<int, int>, vesk_color> out;
        for (const vesk_sky_bar::star &st : sky->stars) {
            const int x = wrap((int)(W * st.x * 2) + scroll);
            const int y = (int)(st.y * H * 2);
            if (x >= W || x <= 0 || x == W - 1 || y >= H)
                continue;
            auto near = [&](int cx) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= (R + 2) * (R + 2); };
            if (near(sun_x) || near(moon_x))
                continue;
            out[{x, y}] = vesk_color(std::max(s * st.red / B, sky_colour.red), std::max(s * st.green / B, sky_colour.green),
                                     std::max(s * st.blue / B, sky_colour.blue));
        }
        return out;
    }

    vesk_bitmap paint(int outdoors, int overcast, int t)
    {
        sky->update_time(outdoors, 1, overcast, 0, t);
        vesk_bitmap b(W, H);
        sky->repaint_dc(b);
        return b;
    }
};

} // namespace

TEST_F(SkyStars, EveryStarFollowsTheDrawingRule)
{
    const struct {
        const char *name;
        int outdoors, overcast, t;
        vesk_color sky;
        int S;
    } rows[] = {
        {"clear midnight", 1, 0, 0, vesk_color(0, 0, 0), 255},
        {"overcast midnight", 1, 1, 0, vesk_color(0, 0, 0), 208},
        {"indoors late evening", 0, 0, 1300, vesk_color(0, 0, 0), 208},
        // Dawn, k = 10: sky (10 x 255 / 225, 2c / 3, c) with c = 34, S = 221.
        {"early dawn", 1, 0, 370, vesk_color(11, 22, 34), 221},
        {"dawn glow, daylight", 1, 0, 440, vesk_color(85, 170, 255), 0},
        {"dusk glow, daylight", 1, 0, 1100, vesk_color(85, 170, 255), 0},
        {"overcast noon", 1, 1, 720, vesk_color(69, 138, 208), 0},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        const vesk_bitmap b = paint(r.outdoors, r.overcast, r.t);
        const auto stars = expected_stars(r.t, !r.outdoors || r.overcast, r.sky, r.S);
        ASSERT_GT(stars.size(), 40u);
        for (const auto &s : stars)
            EXPECT_EQ(rgb_at(b, s.first.first, s.first.second), s.second) << "star at " << s.first.first << ","
                                                                          << s.first.second;
    }
}

// In daylight a star on the glow is plain sky colour: without the stars the
// same pixels show the glow.
TEST_F(SkyStars, DaylightStarsShowOnTheGlows)
{
    const vesk_color day(85, 170, 255);
    for (int t : {440, 1100}) {
        SCOPED_TRACE(t);
        const vesk_bitmap with = paint(1, 0, t);
        const auto stars = expected_stars(t, false, day, 0);
        for (vesk_sky_bar::star &s : sky->stars)
            s.y += 0.5f;  // below the pane
        const vesk_bitmap without = paint(1, 0, t);
        for (vesk_sky_bar::star &s : sky->stars)
            s.y -= 0.5f;
        int on_glow = 0;
        for (const auto &s : stars) {
            const int x = s.first.first, y = s.first.second;
            EXPECT_EQ(rgb_at(with, x, y), day) << x << "," << y;
            if (rgb_at(without, x, y) != day)
                on_glow++;
        }
        EXPECT_GE(on_glow, 3);
    }
}
