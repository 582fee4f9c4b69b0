// The sky bar's picture away from clear noon and midnight: dawn and dusk
// colours with their glows at the left and right ends, overcast and indoor
// skies dimmed (level 208, stars at half their level, grey sun and moon), and
// the sun and moon where the time scrolls them. The expected picture is built
// here from the sky's rules and compared with the pane's own back buffer
// pixel for pixel. Star positions and colours are the pane's own (its random
// stars are an input); where the star level is 0 the star pixels are not
// checked.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "pixel_helpers.h"
#include "vesk_sky_bar.h"

namespace {

struct sky_case {
    const char *name;
    int outdoors, overcast, minutes;
};

class SkyBarPixels : public testing::Test {
protected:
    wxFrame *frame = nullptr;
    void SetUp() override { frame = new wxFrame(nullptr, wxID_ANY, "sky", wxDefaultPosition, wxSize(400, 100)); }
    void TearDown() override { frame->Destroy(); }
};

struct expected_sky {
    int W, H;
    std::vector<vesk_color> px;
    std::vector<bool> unchecked;
    expected_sky(int w, int h) : W(w), H(h), px(w * h), unchecked(w * h, false) {}
    void set(int x, int y, const vesk_color &c)
    {
        if (x >= 0 && y >= 0 && x < W && y < H) {
            px[y * W + x] = c;
            unchecked[y * W + x] = false;
        }
    }
    // A filled disc: rows cy - r .. cy + r, half width trunc(sqrt(r (r + 1) - d^2)).
    void disc(int cx, int cy, int r, const vesk_color &c)
    {
        for (int y = cy - r; y <= cy + r; ++y) {
            const int d = y - cy;
            const int half = (int)std::sqrt((float)std::max(r * (r + 1) - d * d, 0));
            for (int x = cx - half; x <= cx + half; ++x)
                set(x, y, c);
        }
    }
    // Columns x1..x2 (clipped) from c1 towards c2: steps x2 - x1 + 2 in 8.8
    // fixed point, one step before each column.
    void x_gradient(int x1, int x2, const vesk_color &c1, const vesk_color &c2)
    {
        const int steps = x2 - x1 + 2;
        const int sr = (c2.red * 256 - c1.red * 256) / steps, sg = (c2.green * 256 - c1.green * 256) / steps,
                  sb = (c2.blue * 256 - c1.blue * 256) / steps;
        int r = c1.red * 256, g = c1.green * 256, b = c1.blue * 256;
        for (int x = x1; x <= std::min(x2, W - 1); ++x) {
            r += sr, g += sg, b += sb;
            for (int y = 0; y < H; ++y)
                set(x, y, vesk_color(r / 256, g / 256, b / 256));
        }
    }
};

expected_sky sky_by_the_rules(const vesk_sky_bar &bar, const sky_case &c, int W, int H)
{
    expected_sky e(W, H);
    const int t = c.minutes, scroll = 2 * W * t / 1440;
    auto wrap = [W](int p) { return p > 2 * W ? p - 2 * W : p; };
    const bool dim = c.overcast || !c.outdoors;
    const int B = dim ? 208 : 255;

    // Sky colour and star level by time.
    int r = 0, g = 0, b = 0, S = B;
    int k = -1;
    if (t >= 360 && t <= 434)
        k = t - 360;
    if (t >= 1125 && t <= 1199)
        k = 1200 - t;
    if (k >= 0) {
        const int cc = k * B / 75;
        r = k * B / 225, g = 2 * cc / 3, b = cc, S = B - cc;
    } else if (t >= 435 && t <= 1124) {
        r = B / 3, g = 2 * B / 3, b = B, S = 0;
    }
    const vesk_color sky(r, g, b);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            e.set(x, y, sky);

    auto mirrored = [](int v) { return v > 255 ? 510 - v : v; };
    if (t >= 330 && t <= 479) {
        const int v = mirrored((t - 330) * 510 / 150);
        e.x_gradient(0, W / 8, vesk_color(std::max(v, r), std::max(v / 2, g), std::max(v / 3, b)), sky);
    }
    if (t >= 1050 && t <= 1229) {
        const int v = mirrored((1230 - t) * 510 / 180);
        e.x_gradient(W - W / 8, W - 1, sky, vesk_color(std::max(v, r), std::max(v / 2, g), std::max(v / 3, b)));
    }

    const int s = dim ? S / 2 : S;
    for (const vesk_sky_bar::star &st : bar.stars) {
        const int x = wrap((int)(W * st.x * 2) + scroll), y = (int)(st.y * H * 2);
        if (x >= W || y >= H)
            continue;
        if (S == 0) {
            e.unchecked[y * W + x] = true;
            continue;
        }
        e.set(x, y, vesk_color(std::max(s * st.red / B, r), std::max(s * st.green / B, g), std::max(s * st.blue / B, b)));
    }

    const int R = H / 5, cy = H / 2;
    const int sun_x = wrap(W * 2052 / 1440 + scroll), moon_x = wrap(W * 612 / 1440 + scroll);
    e.disc(sun_x, cy, R + 1, dim ? vesk_color(208, 208, 208) : vesk_color(255, 255, 0));
    e.disc(sun_x, cy, R, dim ? vesk_color(224, 224, 224) : vesk_WHITE);
    e.disc(moon_x, cy, R + 1, dim ? vesk_color(128, 128, 128) : vesk_color(192, 192, 192));
    e.disc(moon_x, cy, R, dim ? vesk_color(192, 192, 192) : vesk_WHITE);
    for (int y = 0; y < H; ++y) {
        e.set(0, y, vesk_WHITE);
        e.set(W - 1, y, vesk_WHITE);
    }
    return e;
}

TEST_F(SkyBarPixels, GlowsAndDimmingFollowTheSkyRules)
{
    const sky_case cases[] = {
        {"dawn, clear, outdoors: sunrise glow", 1, 0, 400},
        {"dawn, overcast: dimmed sky, half-level stars, grey moon", 1, 1, 400},
        {"dusk, clear, indoors: dimmed, sunset glow", 0, 0, 1150},
        {"night before dawn: the glow begins", 1, 0, 340},
        {"night after dusk, overcast indoors: the glow ends", 0, 1, 1220},
        {"night, overcast: dim moon and stars", 1, 1, 60},
        {"day seen from indoors: dim blue and a grey sun", 0, 0, 600},
        {"last minute of the day", 1, 0, 1439},
    };
    const int W = 160, H = 19;
    auto *bar = new vesk_sky_bar(frame, wxID_ANY, "sky");
    bar->SetSize(0, 0, W, H);
    for (const sky_case &c : cases) {
        SCOPED_TRACE(c.name);
        bar->update_time(c.outdoors, 1, c.overcast, 7, c.minutes);
        const vesk_bitmap &got = bar->back_buffer();
        ASSERT_EQ(got.GetWidth(), W);
        ASSERT_EQ(got.GetHeight(), H);
        const expected_sky want = sky_by_the_rules(*bar, c, W, H);
        int mismatches = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (!want.unchecked[y * W + x] && rgb_at(got, x, y) != want.px[y * W + x] && ++mismatches <= 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << testing::PrintToString(rgb_at(got, x, y))
                                  << ", the rules give " << testing::PrintToString(want.px[y * W + x]);
        EXPECT_EQ(mismatches, 0);
    }
}

// A worked example: dawn at 6:40 (minute 400), clear and outdoors, on a sky
// 160 pixels wide. k = 40, c = 40 x 255 / 75 = 136: the sky is 45, 90, 136
// and the stars shine at 255 - 136 = 119. The glow is v = 70 x 510 / 150 =
// 238: 238, 119, 136 at the left end, running over columns 0..20 in 22
// steps towards the sky.
TEST_F(SkyBarPixels, DawnWorkedExample)
{
    auto *bar = new vesk_sky_bar(frame, wxID_ANY, "sky");
    bar->SetSize(0, 0, 160, 19);
    bar->update_time(1, 1, 0, 0, 400);
    const vesk_bitmap &got = bar->back_buffer();
    auto is_star = [&](int x, int y) {
        for (const vesk_sky_bar::star &st : bar->stars) {
            int p = (int)(160 * st.x * 2) + 320 * 400 / 1440;
            if (p > 320)
                p -= 320;
            if (p == x && (int)(st.y * 19 * 2) == y)
                return true;
        }
        return false;
    };
    // Column x has x + 1 steps of (sky - glow) x 256 / 22 (red -2245, green -337).
    const int steps[3] = {(45 - 238) * 256 / 22, (90 - 119) * 256 / 22, 0};
    const vesk_color col1(((238 * 256) + 2 * steps[0]) / 256, ((119 * 256) + 2 * steps[1]) / 256, 136);
    const vesk_color col20(((238 * 256) + 21 * steps[0]) / 256, ((119 * 256) + 21 * steps[1]) / 256, 136);
    for (int y = 0; y < 19; ++y) {
        if (!is_star(1, y)) {
            EXPECT_EQ(rgb_at(got, 1, y), col1) << y;
        }
        if (!is_star(20, y)) {
            EXPECT_EQ(rgb_at(got, 20, y), col20) << y;
        }
        if (!is_star(21, y)) {
            EXPECT_EQ(rgb_at(got, 21, y), vesk_color(45, 90, 136)) << y;
        }
    }
    EXPECT_EQ(col1, vesk_color(220, 116, 136));
    EXPECT_EQ(col20, vesk_color(53, 91, 136));
}

} // namespace
