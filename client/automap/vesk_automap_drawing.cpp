/*
 * Turns the 23 by 23 automap grid into pixels: cells with two odd indices are rooms, those with
 * two even indices are corners, and those with one odd index are boundaries between neighbouring
 * rooms. draw_map composes the grid into a separate image, layer over layer, so the order of the
 * calls decides what stays visible. draw_map_pane copies that image at the current slide offset
 * and adds the player marker and compass, while draw_automap_frame paints the caption and border
 * around the pane. Nothing is kept between calls: textures are seeded from the rooms, so redrawing
 * the same model repeats the same picture.
 */
#include "vesk_automap_drawing.h"

#include <algorithm>
#include <cmath>

#include "vesk_automap_geometry.h"
#include "vesk_font.h"

namespace {

const vesk_color road_core(92, 51, 23);
const vesk_color road_edge(131, 90, 34);
const vesk_color passage_green(0, 128, 0);
const vesk_color passage_red(192, 0, 0);
const vesk_color arrow_fill(32, 32, 32);
const vesk_color arrow_idle(96, 96, 96);
const vesk_color exit_green(0, 255, 0);
const vesk_color no_exit_red(255, 64, 64);
const vesk_color combat_caption(255, 128, 128);

// The textures' generator: the C library's reference rand() (an LCG giving
// 0..32767), kept here so that a room's speckles and a road's wobble are the
// same on every platform and no other user of rand() disturbs them.
class texture_random {
public:
    // The cast brings a negative seed into unsigned range, where the wraparound below is well
    // defined.
    explicit texture_random(int seed) : next(static_cast<uint32_t>(seed)) {}
    int operator()()
    {
        // The unsigned product wraps modulo 2^32, which the generator depends on. Bits 16 to 30
        // form the result: seed 1 leads to state 1103527590 and returns 16838, seed 0 leads to
        // state 12345 and returns 0.
        next = next * 1103515245u + 12345u;
        return static_cast<int>((next / 65536u) % 32768u);
    }

private:
    uint32_t next;
};

// A missing room counts as black, so blends beside it fade into the cleared background and callers
// can pass a neighbour without testing it first.
vesk_color base_color(const vesk_automap_model &map, int x, int y)
{
    if (!map.room_exists(x, y))
        return vesk_BLACK;
    vesk_color dark, base, bright;
    get_terrain_color(dark, base, bright, map.cell(x, y).terrain);
    return base;
}

// A corner cell packs one value for each of its two diagonals into a single integer, in bits 0 to
// 5 and bits 16 to 21. From 0x40002 the first is 2 and the second is 4. As on straight boundaries,
// 4 closes the way and 2 or 3 gives a coloured passage.
int diagonal_first(int boundary) { return boundary & 63; }
int diagonal_second(int boundary) { return (boundary >> 16) & 63; }

// The columns and rows around a corner or boundary at grid index (X, Y).
struct corner_lines {
    int c, g;
    int cMin, cL, cC, cR, cR2, cMax, u;
    int rMin, rT, rC, rB, rB2, rMax, rTm;
    corner_lines(int X, int Y, int s)
    {
        // With s = 16 and X = 2, c is 32, cMin 33, u 39, cL 40, cC 41, cR 42, cR2 43 and cMax 49.
        // Using 2 * h instead of s keeps cMin and cMax equally far from the centre cC when s is
        // odd. cL to cR are the three columns of a wall and also of the blended corner block.
        const int h = s / 2;
        c = s * X;
        g = s * Y;
        cMin = c + 1, cL = c + h, cC = c + h + 1, cR = c + h + 2, cR2 = c + h + 3, cMax = c + 2 * h + 1,
        u = c + h - 1;
        rMin = g + 1, rT = g + h, rC = g + h + 1, rB = g + h + 2, rB2 = g + h + 3, rMax = g + 2 * h + 1,
        rTm = g + h - 1;
    }
};

// The wobble of a road: offset w in {0, 1, 2} from a seven-state walk that
// steps down on r <= 3, up on r >= 12 (r = rand() & 15).
class wobble_walk {
public:
    int w() const { return state <= 1 ? 0 : state <= 4 ? 1 : 2; }
    void advance(texture_random &rnd)
    {
        // No entry changes w by more than one, so the road shifts by at most one pixel per step
        // and stays connected. From state 3 it takes two moves the same way to leave the centre
        // line: up through 4 to 6, or down through 2 to 0.
        static const int down[7] = {0, 0, 0, 2, 3, 3, 5};
        static const int up[7] = {1, 3, 3, 4, 6, 6, 6};
        const int r = rnd() & 15;
        if (r <= 3)
            state = down[state];
        else if (r >= 12)
            state = up[state];
    }

private:
    // The middle state has w = 1, so the road starts exactly on m, as m + 1 - 1.
    int state = 3;
};

// Either road bit makes a room an end of a road; the existence test comes first so that an empty
// cell's leftover flags are not considered.
bool road_room(const vesk_automap_model &map, int x, int y)
{
    return map.room_exists(x, y) && (map.cell(x, y).roads & 6) != 0;
}

// Both ends must carry the wide bit, so a road from a wide room to a narrow one is drawn narrow.
// Callers have already checked both rooms with road_room.
bool wide_pair(const vesk_automap_model &map, int x1, int y1, int x2, int y2)
{
    return (map.cell(x1, y1).roads & 2) && (map.cell(x2, y2).roads & 2);
}

// One straight road between two rooms. `across` is the fixed coordinate of
// its centre line m, the road runs along from o - s + 1 to o + s; put(a, b)
// draws at (along a, across b) in the road's orientation.
template <typename Put>
void straight_road(int seed, bool wide, bool lead_pixel, int m, int o, int s, Put put)
{
    // One generator feeds everything in the road, so adding, dropping or reordering a draw changes
    // the look of all the pixels after it.
    texture_random rnd(seed);
    wobble_walk walk;
    if (wide) {
        if (lead_pixel)
            put(o - s, m, road_core);
        int j = o - s + 1;
        for (; j <= o + s; ++j) {
            const int q = m + 1 - walk.w();
            put(j, q - 1, road_edge);
            put(j, q + 1, road_edge);
            put(j, q, road_core);
            walk.advance(rnd);
        }
        // The loop leaves j at o + s + 1, the centre of the far room, and the road is closed there
        // without wobble. For the east-west road at x = 2 with s = 16, o is 40, the loop covers 25
        // to 56, and these pixels land on 57 and 58.
        put(j, m - 1, road_edge);
        put(j, m + 1, road_edge);
        put(j, m, road_core);
        put(j + 1, m, road_core);
    } else {
        for (int j = o - s + 1; j <= o + s; ++j) {
            // The first two and last two pixels stay on the centre line so that roads meet inside
            // the rooms. With o = 40 and s = 16 the wobble applies from 27 to 54 only.
            const int row = (o - s + 2 < j && j < o + s - 1) ? m + 1 - walk.w() : m;
            // Bits 4 to 7 are all zero for one value in sixteen, which leaves an occasional gap in
            // a narrow road.
            if (rnd() & 240)
                put(j, row, road_core);
            // The walk advances on the straight ends and in the gaps too, so each pixel uses
            // exactly two random numbers.
            walk.advance(rnd);
        }
    }
}

} // namespace

// Rooms form the ground, and the corner shapes must cover their blends. Roads go over the diagonal
// passage lines drawn with the corners, while the straight walls and passage lines come last and
// cross over the roads.
void draw_map(vesk_bitmap &image, const vesk_automap_model &map)
{
    image.Clear(vesk_BLACK);
    draw_rooms_layer(image, map);
    draw_corners_layer(image, map);
    draw_roads_layer(image, map);
    draw_marks_layer(image, map);
    draw_walls_layer(image, map);
}

// Rooms are two cells apart, so each square takes 2 * s pixels and the next begins right after it:
// with s = 16, room 1 spans 9 to 40 and room 3 starts at 41. The three-pixel blends then cover the
// seam at 40 to 42, stopping short of the 3 by 3 corner blocks that fill the crossings.
void draw_rooms_layer(vesk_bitmap &image, const vesk_automap_model &map)
{
    const int s = map.cell_size, h = s / 2;
    // 1. squares
    for (int y = 1; y < 23; y += 2)
        for (int x = 1; x < 23; x += 2)
            if (map.room_exists(x, y))
                image.DrawFilledRectangle(s * x - h + 1, s * y - h + 1, s * x - h + 2 * s, s * y - h + 2 * s,
                                          base_color(map, x, y));
    // 2. blends across the vertical boundaries (upper room to lower room)
    for (int y = 2; y <= 20; y += 2)
        for (int x = 1; x < 23; x += 2)
            if (map.room_exists(x, y - 1) || map.room_exists(x, y + 1))
                image.DrawYGradientRectangle(s * x + h - s + 3, s * y + h, s * x + h + s - 1, s * y + h + 2,
                                             base_color(map, x, y - 1), base_color(map, x, y + 1));
    // 3. blends across the horizontal boundaries (left room to right room)
    for (int y = 1; y < 23; y += 2)
        for (int x = 2; x <= 20; x += 2)
            if (map.room_exists(x - 1, y) || map.room_exists(x + 1, y))
                image.DrawXGradientRectangle(s * x + h, s * y + h - s + 3, s * x + h + 2, s * y + h + s - 1,
                                             base_color(map, x - 1, y), base_color(map, x + 1, y));
    // 4. corner blocks, interpolated between the four rooms
    for (int Y = 2; Y <= 20; Y += 2) {
        for (int X = 2; X <= 20; X += 2) {
            if (!map.room_exists(X - 1, Y - 1) && !map.room_exists(X + 1, Y - 1) && !map.room_exists(X - 1, Y + 1) &&
                !map.room_exists(X + 1, Y + 1))
                continue;
            const vesk_color nw = base_color(map, X - 1, Y - 1), ne = base_color(map, X + 1, Y - 1),
                             sw = base_color(map, X - 1, Y + 1), se = base_color(map, X + 1, Y + 1);
            // Interpolates one colour channel in quarter steps, first down both sides and then
            // across. The offsets k + 1 and j + 1 give 1/4, 2/4 and 3/4, because the pure room
            // colours lie just outside the block. With NW = 100 and SW = 60, E is -10 and the left
            // side runs 90, 80, 70.
            auto channel = [](int NW, int NE, int SW, int SE, int k, int j) {
                const int E = (SW - NW) / 4, I = (SE - NE) / 4;
                const int left = NW + (k + 1) * E, right = NE + (k + 1) * I;
                return left + (j + 1) * ((right - left) / 4);
            };
            for (int k = 0; k < 3; ++k)
                for (int j = 0; j < 3; ++j)
                    image.DrawPixel(s * X + h + j, s * Y + h + k,
                                    channel(nw.red, ne.red, sw.red, se.red, k, j),
                                    channel(nw.green, ne.green, sw.green, se.green, k, j),
                                    channel(nw.blue, ne.blue, sw.blue, se.blue, k, j));
        }
    }
    // 5. speckles: the room's seed picks them, so a room keeps its texture
    const int span = 2 * s - 3, count = span * span / 32;
    for (int y = 1; y < 23; y += 2) {
        for (int x = 1; x < 23; x += 2) {
            if (!map.room_exists(x, y))
                continue;
            vesk_color dark, base, bright;
            get_terrain_color(dark, base, bright, map.cell(x, y).terrain);
            texture_random rnd(map.cell(x, y).room_seed);
            // Both passes draw on the same sequence, so the dark speckles fall on other positions
            // than the bright ones and win where two happen to meet.
            for (int pass = 0; pass < 2; ++pass) {
                for (int i = 0; i < count; ++i) {
                    // Scales 0..32767 to 0..span - 1 without a modulo. With s = 16, span is 29 and
                    // count is 26, and the largest value gives 28, so room 1 gets speckles from 10
                    // to 38, inside its square of 9 to 40. Taking px and py in separate statements
                    // fixes the order of the two random numbers.
                    const int px = s * x - h + 2 + (((rnd() & 32767) * span) >> 15);
                    const int py = s * y - h + 2 + (((rnd() & 32767) * span) >> 15);
                    image.DrawPixel(px, py, pass == 0 ? bright : dark);
                }
            }
        }
    }
}

// For each corner, draws the diagonal strips that open between rooms touching only at that corner,
// with a wall along each closed side. Corners without such a strip get the straight joints that
// connect the wall pieces of draw_walls_layer.
void draw_corners_layer(vesk_bitmap &image, const vesk_automap_model &map)
{
    const int s = map.cell_size, G = s / 4;
    for (int Y = 0; Y < 23; Y += 2) {
        for (int X = 0; X < 23; X += 2) {
            const corner_lines k(X, Y, s);
            const int A = diagonal_first(map.cell(X, Y).boundary), B = diagonal_second(map.cell(X, Y).boundary);
            const bool NW = map.room_exists(X - 1, Y - 1), NE = map.room_exists(X + 1, Y - 1),
                       SW = map.room_exists(X - 1, Y + 1), SE = map.room_exists(X + 1, Y + 1);
            const bool north = map.cell(X, Y - 1).boundary != 0, south = map.cell(X, Y + 1).boundary != 0,
                       west = map.cell(X - 1, Y).boundary != 0, east = map.cell(X + 1, Y).boundary != 0;
            // Set as soon as a diagonal is open, even if neither of its edges needs drawing.
            bool band = false;
            auto line = [&](int x1, int y1, int x2, int y2) { image.DrawLine(x1, y1, x2, y2, vesk_WHITE); };

            if (A != 4 && (NW || SE)) { // first diagonal band, NW colour to SE colour
                band = true;
                const vesk_color from = base_color(map, X - 1, Y - 1), to = base_color(map, X + 1, Y + 1);
                bool ne_edge = false, sw_edge = false;
                // The north-east side is closed off when there is no room there, or when
                // boundaries on both the north and east arms separate that room from the corner.
                // Otherwise it stays open and the blend of the rooms layer shows through.
                if (!NE || (north && east)) {
                    ne_edge = true;
                    line(k.cC, k.rMin, k.cMax, k.rC);
                    line(k.cR, k.rMin, k.cMax, k.rT);
                    line(k.cR2, k.rMin, k.cMax, k.rTm);
                    line(k.cR2, k.g, k.cMax + 1, k.rTm);
                    // Each line runs at 45 degrees and is one pixel shorter at both ends of the
                    // side than the last, filling the half of the strip next to this wall. With X
                    // = Y = 2 and s = 16 they go from (40, 33)-(49, 42) to (40, 40)-(42, 42).
                    for (int m = k.rMin; m <= k.rT; ++m)
                        image.DrawGradientLine(k.cL, m, k.cMax - (m - k.rMin), k.rB, from, to);
                }
                if (!SW || (south && west)) {
                    sw_edge = true;
                    line(k.cMin, k.rC, k.cC, k.rMax);
                    line(k.cMin, k.rB, k.cL, k.rMax);
                    line(k.cMin, k.rB2, k.u, k.rMax);
                    line(k.c, k.rB2, k.u, k.rMax + 1);
                    for (int m = k.cMin; m <= k.cL; ++m)
                        image.DrawGradientLine(m, k.rT, k.cR, k.rMax - (m - k.cMin), from, to);
                }
                // The coloured bar is drawn only when both sides are walled, because only then
                // does the strip form a corridor for it to cross. The second line, one pixel off,
                // thickens it.
                if (ne_edge && sw_edge && (A == 2 || A == 3)) {
                    const vesk_color &c = A == 2 ? passage_green : passage_red;
                    image.DrawLine(k.cC + G - 1, k.rC - G + 1, k.cC - G + 1, k.rC + G - 1, c);
                    image.DrawLine(k.cC + G, k.rC - G + 1, k.cC - G + 1, k.rC + G, c);
                }
            }
            // Mirrors the first band. Both can be drawn at one corner, and this one then covers
            // the first where they cross.
            if (B != 4 && (NE || SW)) { // second diagonal band, SW colour to NE colour
                band = true;
                const vesk_color from = base_color(map, X - 1, Y + 1), to = base_color(map, X + 1, Y - 1);
                bool nw_edge = false, se_edge = false;
                if (!NW || (north && west)) {
                    nw_edge = true;
                    line(k.cMin, k.rC, k.cC, k.rMin);
                    line(k.cMin, k.rT, k.cL, k.rMin);
                    line(k.cMin, k.rTm, k.u, k.rMin);
                    line(k.c, k.rTm, k.u, k.g);
                    for (int m = k.cMin; m <= k.cL; ++m)
                        image.DrawGradientLine(m, k.rB, k.cR, k.rMin + (m - k.cMin), from, to);
                }
                if (!SE || (south && east)) {
                    se_edge = true;
                    line(k.cC, k.rMax, k.cMax, k.rC);
                    line(k.cR, k.rMax, k.cMax, k.rB);
                    line(k.cR2, k.rMax, k.cMax, k.rB2);
                    line(k.cR2, k.rMax + 1, k.cMax + 1, k.rB2);
                    // Runs h times, like the loops of the other three edges, since cMax - cC
                    // equals h.
                    for (int i = 0; k.cMax - i > k.cC; ++i)
                        image.DrawGradientLine(k.cL, k.rMax - i, k.cMax - i, k.rT, from, to);
                }
                if (nw_edge && se_edge && (B == 2 || B == 3)) {
                    const vesk_color &c = B == 2 ? passage_green : passage_red;
                    image.DrawLine(k.cC - G + 1, k.rC - G + 1, k.cC + G - 1, k.rC + G - 1, c);
                    image.DrawLine(k.cC - G + 1, k.rC - G, k.cC + G, k.rC + G - 1, c);
                }
            }
            // Joints are therefore left to corners where each diagonal is either closed by 4 or
            // has no room at either end.
            if (band)
                continue;
            // Wall joints: the straight walls meeting here, joined.
            if (Y > 0 && north) {
                // Each arm is three pixels thick, with the middle line reaching one pixel further
                // at both ends, just as in draw_walls_layer, so the pieces overlap without a
                // notch.
                line(k.cL, k.rMin, k.cL, k.rC);
                line(k.cC, k.g, k.cC, k.rB);
                line(k.cR, k.rMin, k.cR, k.rC);
            }
            if (Y != 22 && south) {
                line(k.cL, k.rC, k.cL, k.rMax);
                line(k.cC, k.rT, k.cC, k.rMax + 1);
                line(k.cR, k.rC, k.cR, k.rMax);
            }
            if (X > 0 && west) {
                line(k.cMin, k.rT, k.cC, k.rT);
                line(k.c, k.rC, k.cR, k.rC);
                line(k.cMin, k.rB, k.cC, k.rB);
            }
            if (X != 22 && east) {
                line(k.cC, k.rT, k.cMax, k.rT);
                line(k.cL, k.rC, k.cMax + 1, k.rC);
                line(k.cC, k.rB, k.cMax, k.rB);
            }
        }
    }
}

// A road needs a road room at both ends and a way between them that is not closed by 4. Seeds come
// from the rooms rather than from grid positions, so a road keeps its shape when the same rooms
// move to other cells.
void draw_roads_layer(vesk_bitmap &image, const vesk_automap_model &map)
{
    const int s = map.cell_size, h = s / 2;
    // East-west, between (x - 1, y) and (x + 1, y).
    for (int y = 1; y < 23; y += 2) {
        for (int x = 2; x <= 20; x += 2) {
            if (!road_room(map, x - 1, y) || !road_room(map, x + 1, y) || map.cell(x, y).boundary == 4)
                continue;
            straight_road(map.cell(x - 1, y).room_seed ^ map.cell(x + 1, y).room_seed,
                          wide_pair(map, x - 1, y, x + 1, y), true, s * y + h + 1, s * x + h, s,
                          [&](int a, int b, const vesk_color &c) { image.DrawPixel(a, b, c); });
        }
    }
    // North-south, between (x, y - 1) and (x, y + 1).
    for (int y = 2; y <= 20; y += 2) {
        for (int x = 1; x < 23; x += 2) {
            if (!road_room(map, x, y - 1) || !road_room(map, x, y + 1) || map.cell(x, y).boundary == 4)
                continue;
            // The same routine draws both directions: here m is a column and o a row, and the
            // callback swaps the two coordinates back.
            straight_road(map.cell(x, y + 1).room_seed ^ (map.cell(x, y - 1).room_seed * 2),
                          wide_pair(map, x, y - 1, x, y + 1), false, s * x + h + 1, s * y + h, s,
                          [&](int a, int b, const vesk_color &c) { image.DrawPixel(b, a, c); });
        }
    }
    // Diagonals through the inner corners.
    for (int Y = 2; Y <= 20; Y += 2) {
        for (int X = 2; X <= 20; X += 2) {
            const corner_lines k(X, Y, s);
            const int A = diagonal_first(map.cell(X, Y).boundary), B = diagonal_second(map.cell(X, Y).boundary);
            const int seed = map.cell(X - 1, Y + 1).room_seed ^ (map.cell(X + 1, Y - 1).room_seed * 2);
            if (A != 4 && road_room(map, X + 1, Y - 1) && road_room(map, X - 1, Y + 1)) { // NE-SW
                texture_random rnd(seed);
                if (wide_pair(map, X + 1, Y - 1, X - 1, Y + 1)) {
                    // The edges go first because the side pixels of the core fall on these same
                    // two diagonals and must cover them.
                    image.DrawLine(k.cC - s - 1, k.rC + s, k.cC + s, k.rC - s - 1, road_edge);
                    image.DrawLine(k.cC - s, k.rC + s + 1, k.cC + s + 1, k.rC - s, road_edge);
                }
                // The core itself runs through (p - 1, q + 1), which starts on the centre of the
                // south-west room. With X = Y = 2 and s = 16 that is (25, 57).
                int p = k.cC - s + 1, q = k.rC + s - 1, lp = p, lq = q;
                for (int i = 0; i < 2 * s; ++i) {
                    // Two diagonal neighbours touch only at a corner, so one extra pixel fills the
                    // step between them. Choosing its side at random roughens the road.
                    if (rnd() & 1)
                        image.DrawPixel(p - 1, q, road_core);
                    else
                        image.DrawPixel(p, q + 1, road_core);
                    image.DrawPixel(p - 1, q + 1, road_core);
                    lp = p, lq = q;
                    ++p, --q;
                }
                // The loop's core trails one step behind p and q, so the last position is drawn
                // here and reaches the far room's centre, (57, 25) in the same example.
                image.DrawPixel(lp, lq, road_core);
            }
            if (B != 4 && road_room(map, X - 1, Y - 1) && road_room(map, X + 1, Y + 1)) { // NW-SE
                texture_random rnd(seed);
                if (wide_pair(map, X - 1, Y - 1, X + 1, Y + 1)) {
                    image.DrawLine(k.cC + s + 1, k.rC + s, k.cC - s, k.rC - s - 1, road_edge);
                    image.DrawLine(k.cC + s, k.rC + s + 1, k.cC - s - 1, k.rC - s, road_edge);
                }
                int p = k.cC + s - 1, q = k.rC + s - 1, lp = p, lq = q;
                for (int i = 0; i < 2 * s; ++i) {
                    if (rnd() & 1)
                        image.DrawPixel(p + 1, q, road_core);
                    else
                        image.DrawPixel(p, q + 1, road_core);
                    image.DrawPixel(p + 1, q + 1, road_core);
                    lp = p, lq = q;
                    --p, --q;
                }
                image.DrawPixel(lp, lq, road_core);
            }
        }
    }
}

void draw_marks_layer(vesk_bitmap &image, const vesk_automap_model &map)
{
    // rho keeps the marks two pixels short of a cell's length from the room's centre, and t is the
    // reach of each chevron's arms.
    const int s = map.cell_size, h = s / 2, rho = s - 2, t = s / 3;
    const double deg = 3.1415926536 / 180;
    for (int y = 1; y < 23; y += 2) {
        for (int x = 1; x < 23; x += 2) {
            if (!map.room_exists(x, y))
                continue;
            const int marks = map.cell(x, y).marks, cx = s * x + h + 1, cy = s * y + h + 1;
            if (marks & 1) {
                // Steps of 135 degrees visit all eight directions before returning to 0, which
                // draws an eight-pointed star in one closed path. Angles count from the top and
                // turn left: with s = 16, 0 is (cx, cy - 14) and 135 is (cx - 9, cy + 9).
                static const int order[9] = {0, 135, 270, 45, 180, 315, 90, 225, 0};
                auto px = [&](int a) { return cx - static_cast<int>(std::sin(a * deg) * rho); };
                auto py = [&](int a) { return cy - static_cast<int>(std::cos(a * deg) * rho); };
                for (int i = 0; i < 8; ++i)
                    image.DrawLine(px(order[i]), py(order[i]), px(order[i + 1]), py(order[i + 1]), vesk_BLACK);
                // The star fills the room, so it replaces the two chevrons.
                continue;
            }
            // Bits 8 and 16 are independent, so a room can show a chevron at the top and another
            // at the bottom. Each is drawn twice, one pixel apart, for thickness.
            if (marks & 8) {
                for (int r = 0; r < 2; ++r) {
                    const int top = cy - s + 2 + r;
                    image.DrawLine(cx, top, cx - t, top + t, vesk_BLACK);
                    image.DrawLine(cx, top, cx + t, top + t, vesk_BLACK);
                }
            }
            if (marks & 16) {
                for (int r = 0; r < 2; ++r) {
                    const int bottom = cy + s - 2 - r;
                    image.DrawLine(cx, bottom, cx - t, bottom - t, vesk_BLACK);
                    image.DrawLine(cx, bottom, cx + t, bottom - t, vesk_BLACK);
                }
            }
        }
    }
}

void draw_walls_layer(vesk_bitmap &image, const vesk_automap_model &map)
{
    const int s = map.cell_size, h = s / 2;
    for (int y = 0; y < 23; ++y) {
        // Starting at 1 on even rows and 0 on odd ones visits exactly the cells with one odd
        // index, which are the boundaries.
        for (int x = (y + 1) % 2; x < 23; x += 2) {
            const int v = map.cell(x, y).boundary;
            // Other values draw nothing here, which leaves the blend between the rooms visible.
            if (v < 2 || v > 4)
                continue;
            if (x % 2) { // vertical boundary: a line across, between the rooms above and below
                const int X0 = s * x, yw = s * y + h;
                // A closed boundary covers the three rows of the blend. It spans only the middle
                // of the room's side, from 17 to 32 for x = 1 and s = 16, and the corners layer
                // supplies the rest up to the neighbouring walls.
                if (v == 4) {
                    image.DrawLine(X0 + 1, yw, X0 + s, yw, vesk_WHITE);
                    image.DrawLine(X0, yw + 1, X0 + s + 1, yw + 1, vesk_WHITE);
                    image.DrawLine(X0 + 1, yw + 2, X0 + s, yw + 2, vesk_WHITE);
                } else {
                    image.DrawLine(X0 + 1, yw + 1, X0 + s, yw + 1, v == 2 ? passage_green : passage_red);
                }
            } else { // horizontal boundary: a line down, between the rooms left and right
                const int Y0 = s * y, xw = s * x + h;
                if (v == 4) {
                    image.DrawLine(xw, Y0 + 1, xw, Y0 + s, vesk_WHITE);
                    image.DrawLine(xw + 1, Y0, xw + 1, Y0 + s + 1, vesk_WHITE);
                    image.DrawLine(xw + 2, Y0 + 1, xw + 2, Y0 + s, vesk_WHITE);
                } else {
                    image.DrawLine(xw + 1, Y0 + 1, xw + 1, Y0 + s, v == 2 ? passage_green : passage_red);
                }
            }
        }
    }
}

// The corners are relative to (x, y). Drawing the outline in black shifted to all eight
// neighbouring pixels first leaves a dark rim that sets the arrow off from any terrain; the
// polygon then covers the inside.
void draw_arrow(vesk_bitmap &bitmap, int x, int y, int angle, int size, const vesk_color &outline,
                const vesk_color &fill)
{
    vesk_point c[7];
    arrow_corners(angle, size, c);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy)
                for (int i = 0; i < 7; ++i) {
                    const vesk_point &a = c[i], &b = c[(i + 1) % 7];
                    bitmap.DrawLine(x + a.x + dx, y + a.y + dy, x + b.x + dx, y + b.y + dy, vesk_BLACK);
                }
    wxPoint points[7];
    for (int i = 0; i < 7; ++i)
        points[i] = wxPoint(c[i].x, c[i].y);
    bitmap.DrawPolygon(7, points, x, y, outline, fill);
}

// Draws a diamond of two nested outlines at the pane's centre. It takes no slide offset, so the
// map moves beneath a marker that stays put.
void draw_player_marker(vesk_bitmap &pane, const vesk_automap_model &map)
{
    const int b = map.pane_size() / 2, r = map.cell_size / 2;
    vesk_color color = vesk_WHITE;
    if (map.room_exists(11, 11)) {
        const vesk_color base = base_color(map, 11, 11);
        // Each channel is pushed to the far end from the room's colour to stay readable: a base of
        // (200, 100, 50) gives (0, 255, 255).
        color = vesk_color(base.red < 176 ? 255 : 0, base.green < 176 ? 255 : 0, base.blue < 176 ? 255 : 0);
    }
    for (int d = r; d >= r - 1; --d) {
        pane.DrawLine(b, b - d, b + d, b, color);
        pane.DrawLine(b + d, b, b, b + d, color);
        pane.DrawLine(b, b + d, b - d, b, color);
        pane.DrawLine(b - d, b, b, b - d, color);
    }
}

void draw_compass(vesk_bitmap &pane, const vesk_automap_model &map, int hover_sector)
{
    vesk_compass_arrow arrows[compass_arrow_count];
    compass_arrows(map.pane_size(), arrows);
    int w1, h1, w2, h2;
    // Labels are centred by the size of "W" or "NW" rather than their own, so one measurement
    // serves all labels of the same length.
    pane.GetTextSize(*global_font, "W", &w1, &h1);
    pane.GetTextSize(*global_font, "NW", &w2, &h2);
    for (const vesk_compass_arrow &a : arrows) {
        const bool hover = a.sector == hover_sector;
        const bool exit = (map.exit_mask >> a.exit_bit) & 1;
        // Only the arrow under the mouse shows by its outline whether there is an exit; the others
        // show it by the label colour.
        const vesk_color outline = hover ? (exit ? exit_green : no_exit_red) : arrow_idle;
        draw_arrow(pane, a.x, a.y, a.angle, a.size, outline, arrow_fill);
        const vesk_color label = hover ? vesk_WHITE : exit ? exit_green : arrow_idle;
        const bool two = a.label[1] != 0;
        pane.RenderTextTransparent(*global_font, a.label, a.x - (two ? w2 : w1) / 2, a.y - (two ? h2 : h1) / 2,
                                   label);
    }
}

void draw_map_pane(vesk_bitmap &pane, const vesk_automap_model &map, const vesk_bitmap &image,
                   const vesk_map_pane_state &state)
{
    pane.Clear(vesk_BLACK);
    if (!state.logged_in)
        return;
    const int s = map.cell_size, b = map.pane_size() / 2;
    // While the fade runs, the map is replaced by a square outline three pixels thick around the
    // centre, reaching s * k to each side. With s = 16 and step 3 it spans b - 48 to b + 48.
    if (map.fade_step != 0) {
        const int k = map.fade_step;
        for (int i = 0; i < 3; ++i) {
            const int lo = b + i - s * k, hi = b + s * k - i;
            pane.DrawLine(lo, lo, hi, lo, vesk_WHITE);
            pane.DrawLine(lo, lo, lo, hi, vesk_WHITE);
            pane.DrawLine(lo, hi, hi + 1, hi, vesk_WHITE);
            pane.DrawLine(hi, lo, hi, hi + 1, vesk_WHITE);
        }
        return;
    }
    // This offset puts the centre of room (11, 11) on the pane's centre when the slide is 0. With
    // s = 16 that centre is at 185 in the image, and b - 184 - 1 + 185 is b.
    pane.DrawBitmap(image, b - (23 * s) / 2 - map.slide_x - 1, b - (23 * s) / 2 - map.slide_y - 1);
    draw_player_marker(pane, map);
    if (state.mouse_inside)
        draw_compass(pane, map, state.hover_sector);
}

void draw_automap_frame(vesk_bitmap &pane, const vesk_automap_caption &caption)
{
    const int width = pane.GetWidth(), height = pane.GetHeight();
    pane.DrawFilledRectangle(1, 1, width - 2, height - 2, vesk_BLACK);
    int w, h;
    // All captions use the height of "Combat!", so the text does not jump vertically when the
    // caption changes.
    pane.GetTextSize(*global_button_large_font, "Combat!", &w, &h);
    const int row = (20 - h) / 2 + 1;
    const int centred = std::max(width / 2 - w / 2, 5);
    if (!caption.logged_in)
        pane.RenderTextTransparent(*global_button_large_font, "  Map  ", centred, row, vesk_WHITE);
    else if (caption.combat)
        pane.RenderTextTransparent(*global_button_large_font, "Combat!", centred, row, combat_caption);
    else
        pane.RenderTextTransparent(*global_button_large_font, caption.area_name ? caption.area_name : "", 4, row,
                                   vesk_WHITE);
    vesk_color border = caption.border;
    // Odd counts show white and even ones black, so a falling count blinks, ends on white at 1 and
    // returns to the caller's colour at 0.
    if (caption.flash_count > 0)
        border = (caption.flash_count & 1) ? vesk_WHITE : vesk_BLACK;
    pane.DrawLine(0, 0, width - 1, 0, border);
    pane.DrawLine(0, 0, 0, height - 1, border);
    pane.DrawLine(0, height - 1, width - 1, height - 1, border);
    pane.DrawLine(width - 1, 0, width - 1, height - 1, border);
    // Separates the caption from the map pane, which vesk_automap_display places from row 22.
    pane.DrawLine(0, 21, width - 1, 21, border);
    // The corner pixels are blacked out after the lines that cross them, giving the border
    // slightly rounded corners.
    pane.DrawPixel(0, 0, vesk_BLACK);
    pane.DrawPixel(width - 1, 0, vesk_BLACK);
    pane.DrawPixel(0, height - 1, vesk_BLACK);
    pane.DrawPixel(width - 1, height - 1, vesk_BLACK);
}
