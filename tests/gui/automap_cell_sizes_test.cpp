// The map image and the map pane at the smallest and largest cell sizes (7
// and 15), pixel for pixel against a picture built here from the drawing
// rules: room squares, the blends between rooms and black, the corner
// blocks, the wall joints at corners, a wall and a marked passage, and the
// pane's placement of the image with the player marker. Speckles come from
// a generator the drawing may choose; here they are held to their area, their
// two colours and their number per room.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pixel_helpers.h"
#include "vesk_automap_drawing.h"
#include "vesk_automap_model.h"

namespace {

struct terrain {
    int code;
    vesk_color base;
};
// Base colours of three terrain codes; dark is 9/10 and bright 12/10 of each
// channel, capped at 255.
const terrain plains{12, vesk_color(240, 240, 64)};
const terrain earth{2, vesk_color(128, 90, 34)};
const terrain forest{17, vesk_color(32, 192, 64)};

vesk_color scaled(const vesk_color &c, int num, int den)
{
    auto one = [&](int v) { return std::min(v * num / den, 255); };
    return vesk_color(one(c.red), one(c.green), one(c.blue));
}

// The picture the rules give, with the speckle area of each room: there a
// pixel may also be the room's bright or dark colour.
struct picture {
    int side;
    std::vector<vesk_color> px;
    std::vector<int> speckle_room;  // index into rooms, -1 none

    explicit picture(int n) : side(n), px(n * n, vesk_BLACK), speckle_room(n * n, -1) {}
    void set(int x, int y, const vesk_color &c)
    {
        if (x < 0 || y < 0 || x >= side || y >= side)
            return;
        px[y * side + x] = c;
        speckle_room[y * side + x] = -1;
    }
    void vline(int x, int y1, int y2, const vesk_color &c)
    {
        for (int y = y1; y <= y2; ++y)
            set(x, y, c);
    }
    void hline(int y, int x1, int x2, const vesk_color &c)
    {
        for (int x = x1; x <= x2; ++x)
            set(x, y, c);
    }
};

struct placed_room {
    int x, y;
    terrain t;
    int seed;
};

// Gradient rectangle along one axis: steps = cells + 1 counted from the
// corners, 8.8 fixed point, one step added before each drawn row or column.
int gradient(int c1, int c2, int cells, int i)
{
    const int step = (c2 * 256 - c1 * 256) / (cells + 1);
    return (c1 * 256 + (i + 1) * step) / 256;
}

class AutomapCellSizes : public testing::TestWithParam<int> {
protected:
    int s = 0;
    vesk_automap_model m;
    std::vector<placed_room> rooms;

    void SetUp() override
    {
        s = GetParam();
        m.cell_size = s;
        // No diagonal passages anywhere.
        for (int y = 0; y < 23; y += 2)
            for (int x = 0; x < 23; x += 2)
                m.cell_ref(x, y).boundary = 4 | (4 << 16);
        rooms = {{11, 11, plains, 5}, {13, 11, earth, 9}, {11, 13, forest, 3}};
        for (const placed_room &r : rooms)
            m.cell_ref(r.x, r.y) = {r.t.code, 0, r.seed, 0, 0};
        m.cell_ref(12, 11).boundary = 4;  // a wall between the plains and the earth
        m.cell_ref(11, 12).boundary = 2;  // a green passage between the plains and the forest
    }

    vesk_color base_at(int x, int y) const
    {
        for (const placed_room &r : rooms)
            if (r.x == x && r.y == y)
                return r.t.base;
        return vesk_BLACK;
    }
    bool room_at(int x, int y) const
    {
        for (const placed_room &r : rooms)
            if (r.x == x && r.y == y)
                return true;
        return false;
    }

    picture expected() const
    {
        const int h = s / 2;
        picture p(23 * s + 1);
        // Rooms: squares of side 2s.
        for (size_t i = 0; i < rooms.size(); ++i) {
            const placed_room &r = rooms[i];
            for (int y = s * r.y - h + 1; y <= s * r.y - h + 2 * s; ++y)
                p.hline(y, s * r.x - h + 1, s * r.x - h + 2 * s, r.t.base);
        }
        // Blends across vertical boundaries, upper room to lower room.
        for (int y = 2; y <= 20; y += 2)
            for (int x = 1; x <= 21; x += 2) {
                if (!room_at(x, y - 1) && !room_at(x, y + 1))
                    continue;
                const vesk_color a = base_at(x, y - 1), b = base_at(x, y + 1);
                for (int k = 0; k < 3; ++k)
                    p.hline(s * y + h + k, s * x + h - s + 3, s * x + h + s - 1,
                            vesk_color(gradient(a.red, b.red, 3, k), gradient(a.green, b.green, 3, k),
                                       gradient(a.blue, b.blue, 3, k)));
            }
        // Blends across horizontal boundaries, left room to right room.
        for (int y = 1; y <= 21; y += 2)
            for (int x = 2; x <= 20; x += 2) {
                if (!room_at(x - 1, y) && !room_at(x + 1, y))
                    continue;
                const vesk_color a = base_at(x - 1, y), b = base_at(x + 1, y);
                for (int k = 0; k < 3; ++k)
                    p.vline(s * x + h + k, s * y + h - s + 3, s * y + h + s - 1,
                            vesk_color(gradient(a.red, b.red, 3, k), gradient(a.green, b.green, 3, k),
                                       gradient(a.blue, b.blue, 3, k)));
            }
        // Corner blocks between the four rooms around a corner.
        for (int Y = 2; Y <= 20; Y += 2)
            for (int X = 2; X <= 20; X += 2) {
                if (!room_at(X - 1, Y - 1) && !room_at(X + 1, Y - 1) && !room_at(X - 1, Y + 1) &&
                    !room_at(X + 1, Y + 1))
                    continue;
                const vesk_color nw = base_at(X - 1, Y - 1), ne = base_at(X + 1, Y - 1), sw = base_at(X - 1, Y + 1),
                                 se = base_at(X + 1, Y + 1);
                auto ch = [](int NW, int NE, int SW, int SE, int k, int j) {
                    const int E = (SW - NW) / 4, I = (SE - NE) / 4;
                    const int left = NW + (k + 1) * E, right = NE + (k + 1) * I;
                    return left + (j + 1) * ((right - left) / 4);
                };
                for (int k = 0; k < 3; ++k)
                    for (int j = 0; j < 3; ++j)
                        p.set(s * X + h + j, s * Y + h + k,
                              vesk_color(ch(nw.red, ne.red, sw.red, se.red, k, j),
                                         ch(nw.green, ne.green, sw.green, se.green, k, j),
                                         ch(nw.blue, ne.blue, sw.blue, se.blue, k, j)));
            }
        // Speckle areas: 2s - 3 columns and rows from (s x - s/2 + 2, s y - s/2 + 2).
        for (size_t i = 0; i < rooms.size(); ++i) {
            const placed_room &r = rooms[i];
            for (int y = s * r.y - h + 2; y < s * r.y - h + 2 + 2 * s - 3; ++y)
                for (int x = s * r.x - h + 2; x < s * r.x - h + 2 + 2 * s - 3; ++x)
                    p.speckle_room[y * p.side + x] = (int)i;
        }
        // Wall joints at the corners (no diagonal bands anywhere), white.
        for (int Y = 0; Y <= 22; Y += 2)
            for (int X = 0; X <= 22; X += 2) {
                const int c = s * X, g = s * Y;
                const int cMin = c + 1, cL = c + h, cC = c + h + 1, cR = c + h + 2, cMax = c + 2 * h + 1;
                const int rMin = g + 1, rT = g + h, rC = g + h + 1, rB = g + h + 2, rMax = g + 2 * h + 1;
                auto boundary = [&](int x, int y) { return x < 0 || y < 0 || x > 22 || y > 22 ? 0 : m.cell(x, y).boundary; };
                if (Y > 0 && boundary(X, Y - 1)) {
                    p.vline(cL, rMin, rC, vesk_WHITE);
                    p.vline(cC, g, rB, vesk_WHITE);
                    p.vline(cR, rMin, rC, vesk_WHITE);
                }
                if (Y != 22 && boundary(X, Y + 1)) {
                    p.vline(cL, rC, rMax, vesk_WHITE);
                    p.vline(cC, rT, rMax + 1, vesk_WHITE);
                    p.vline(cR, rC, rMax, vesk_WHITE);
                }
                if (X > 0 && boundary(X - 1, Y)) {
                    p.hline(rT, cMin, cC, vesk_WHITE);
                    p.hline(rC, c, cR, vesk_WHITE);
                    p.hline(rB, cMin, cC, vesk_WHITE);
                }
                if (X != 22 && boundary(X + 1, Y)) {
                    p.hline(rT, cC, cMax, vesk_WHITE);
                    p.hline(rC, cL, cMax + 1, vesk_WHITE);
                    p.hline(rB, cC, cMax, vesk_WHITE);
                }
            }
        // The green passage below the plains: one line across the boundary.
        {
            const int X0 = s * 11, yw = s * 12 + h;
            p.hline(yw + 1, X0 + 1, X0 + s, vesk_color(0, 128, 0));
        }
        // The wall right of the plains: three white columns.
        {
            const int Y0 = s * 11, xw = s * 12 + h;
            p.vline(xw, Y0 + 1, Y0 + s, vesk_WHITE);
            p.vline(xw + 1, Y0, Y0 + s + 1, vesk_WHITE);
            p.vline(xw + 2, Y0 + 1, Y0 + s, vesk_WHITE);
        }
        return p;
    }
};

TEST_P(AutomapCellSizes, MapImageFollowsTheDrawingRules)
{
    vesk_bitmap image(m.map_side(), m.map_side());
    draw_map(image, m);
    const picture want = expected();
    ASSERT_EQ(image.GetWidth(), 23 * s + 1);

    std::vector<int> bright(rooms.size(), 0), dark(rooms.size(), 0);
    int mismatches = 0;
    for (int y = 0; y < want.side; ++y)
        for (int x = 0; x < want.side; ++x) {
            const vesk_color got = rgb_at(image, x, y), exact = want.px[y * want.side + x];
            if (got == exact)
                continue;
            const int r = want.speckle_room[y * want.side + x];
            if (r >= 0 && got == scaled(rooms[r].t.base, 12, 10)) {
                bright[r]++;
                continue;
            }
            if (r >= 0 && got == scaled(rooms[r].t.base, 9, 10)) {
                dark[r]++;
                continue;
            }
            if (++mismatches <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << testing::PrintToString(got)
                              << ", the rules give " << testing::PrintToString(exact);
        }
    EXPECT_EQ(mismatches, 0);
    // (2s - 3)^2 / 32 bright speckles, then as many dark ones; some may land
    // on each other or on a pixel of the same colour.
    const int count = (2 * s - 3) * (2 * s - 3) / 32;
    for (size_t i = 0; i < rooms.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(bright[i] + dark[i], count / 2);
        EXPECT_LE(bright[i], count);
        EXPECT_LE(dark[i], count);
        EXPECT_GT(dark[i], 0);
    }
}

// The pane shows the image at (b - 23s/2 - 1) on both axes, b the pane's
// centre, with the player marker over it: two diamonds with points s/2 and
// s/2 - 1 from the centre, per channel 255 where the room's base colour is
// below 176 (plains: 240, 240, 64 gives blue).
TEST_P(AutomapCellSizes, PaneShowsTheImageCentredWithTheMarker)
{
    vesk_bitmap image(m.map_side(), m.map_side());
    draw_map(image, m);
    const int P = 18 * s + 3, b = P / 2, off = b - (23 * s) / 2 - 1;
    vesk_bitmap pane(P, P);
    vesk_map_pane_state st;
    st.logged_in = true;
    draw_map_pane(pane, m, image, st);

    std::vector<vesk_color> want(P * P);
    for (int y = 0; y < P; ++y)
        for (int x = 0; x < P; ++x)
            want[y * P + x] = rgb_at(image, x - off, y - off);
    const vesk_color marker(0, 0, 255);
    for (int h : {s / 2, s / 2 - 1})
        for (int i = 0; i <= h; ++i) {
            want[(b - h + i) * P + b + i] = marker;  // top to right
            want[(b + i) * P + b + h - i] = marker;  // right to bottom
            want[(b + h - i) * P + b - i] = marker;  // bottom to left
            want[(b - i) * P + b - h + i] = marker;  // left to top
        }
    int mismatches = 0;
    for (int y = 0; y < P; ++y)
        for (int x = 0; x < P; ++x)
            if (rgb_at(pane, x, y) != want[y * P + x] && ++mismatches <= 5)
                ADD_FAILURE() << "pane pixel (" << x << ", " << y << ") is "
                              << testing::PrintToString(rgb_at(pane, x, y)) << ", want "
                              << testing::PrintToString(want[y * P + x]);
    EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(SmallestAndLargest, AutomapCellSizes, testing::Values(7, 15),
                         [](const testing::TestParamInfo<int> &info) { return "cell" + std::to_string(info.param); });

} // namespace
