// The automap model: the "map" grammar as a table of texts and cells, the
// queue and its backlog, the walk-fail bump, sizes, colours and the compass.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "random.h"
#include "vesk_automap_geometry.h"
#include "vesk_automap_model.h"
#include "vesk_tag_protocol.h"

namespace {

// Writes a whole map message for `m`: slide code, the five sections, trailer.
std::string write_map(const vesk_automap_model &m, char slide, const char *trailer = "")
{
    // Adding 64 moves each small value into the printable range starting at '@', so a value of 0
    // never becomes a NUL that would end the text early. The newline is appended in each outer
    // loop's increment, after a row is complete, which also ends the last row of each section.
    std::string out(1, slide);
    for (int y = 0; y <= 22; y += 2, out += '\n')
        for (int x = 1; x <= 21; x += 2)
            out += static_cast<char>(m.cell(x, y).boundary + 64);
    for (int y = 1; y <= 21; y += 2, out += '\n')
        for (int x = 0; x <= 22; x += 2)
            out += static_cast<char>(m.cell(x, y).boundary + 64);
    // A corner cell holds two diagonals in one int: bits 0 to 5 go out here, bits 16 to 21 in the
    // next section. The mask keeps each byte in 64..127, so neither diagonal can turn into a
    // newline.
    for (int y = 0; y <= 22; y += 2, out += '\n')
        for (int x = 0; x <= 22; x += 2)
            out += static_cast<char>(64 | (m.cell(x, y).boundary & 63));
    for (int y = 0; y <= 22; y += 2, out += '\n')
        for (int x = 0; x <= 22; x += 2)
            out += static_cast<char>(64 | ((m.cell(x, y).boundary >> 16) & 63));
    for (int y = 1; y <= 21; y += 2, out += '\n')
        for (int x = 1; x <= 21; x += 2) {
            const vesk_automap_cell &c = m.cell(x, y);
            // This order is the wire order: four bytes per room, so 11 rooms make a line of 44
            // characters plus its newline. The offsets 45 and 4 used in the tests below come from
            // this.
            for (int v : {c.terrain, c.roads, c.room_seed, c.marks})
                out += static_cast<char>(v + 64);
        }
    return out + trailer;
}

// Twelve lines of `line` (sections 1, 3, 4) or eleven (2, 5).
std::string lines(int n, const std::string &line)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += line + "\n";
    return out;
}

// A message with every boundary and corner 0 ("@") and the given room lines.
std::string empty_sections_1_to_4()
{
    return lines(12, std::string(11, '@')) + lines(11, std::string(12, '@')) + lines(12, std::string(12, '@')) +
           lines(12, std::string(12, '@'));
}

std::string empty_rooms() { return lines(11, std::string(44, '@')); }

// One text and the state expected right after a single parse, before any tick has moved the slide
// or the fade. Only the listed cells are checked.
struct grammar_case {
    const char *name;
    std::string text;
    // (x, y, field, value): field 0 terrain, 1 roads, 2 seed, 3 marks, 4 boundary
    std::vector<std::vector<int>> cells;
    int slide_x, slide_y, fade_mode, fade_step;
};

int field(const vesk_automap_cell &c, int f)
{
    switch (f) {
    case 0: return c.terrain;
    case 1: return c.roads;
    case 2: return c.room_seed;
    case 3: return c.marks;
    default: return c.boundary;
    }
}

} // namespace

TEST(AutomapGrammar, TableOfTextsToCells)
{
    const std::string s14 = empty_sections_1_to_4();
    std::string centre = empty_rooms();
    // A room line takes 45 bytes, so the offset is 5 * 45 + 5 * 4 = 245. Row and room index 5 mean
    // coordinate 2 * 5 + 1 = 11, and each letter is its value plus 64.
    centre.replace(5 * 45 + 5 * 4, 4, "CBDI"); // row y = 11, room x = 11: terrain 3, roads 2, seed 4, marks 9

    // The first byte picks the slide: A gives (0, 22), B (-22, 0), C (0, -22), F (-22, -22), H
    // (22, 22), and a code outside the set gives no slide. The trailer less 64 is fade_mode; A
    // starts fade_step at 1, B at 9, and E leaves it 0. In the case with both diagonals, byte 0xC2
    // is 194, and (194 - 64) & 63 = 2.
    const std::vector<grammar_case> cases = {
        {"slide code only", "A", {{11, 11, 2, 0}}, 0, 22, 0, 0},
        {"empty text", "", {}, 0, 0, 0, 0},
        {"east slide, unknown code for none", "B", {}, -22, 0, 0, 0},
        {"unknown slide code", "Z", {}, 0, 0, 0, 0},
        {"diagonal slide", "F", {}, -22, -22, 0, 0},
        {"centre room and a growing fade", "H" + s14 + centre + "A", {{11, 11, 0, 3}, {11, 11, 1, 2},
                                                                      {11, 11, 2, 4}, {11, 11, 3, 9}},
         22, 22, 1, 1},
        {"shrinking fade", "C" + s14 + empty_rooms() + "B", {}, 0, -22, 2, 9},
        {"other trailer: mode only", "C" + s14 + empty_rooms() + "E", {}, 0, -22, 5, 0},
        {"no trailer", "C" + s14 + empty_rooms(), {}, 0, -22, 0, 0},
        // Section 1 line of 14 characters: the last three are skipped, the
        // next line is still row 2.
        {"over-long section 1 line", "ADDDDDDDDDDDXYZ\nB\n", {{21, 0, 4, 4}, {1, 2, 4, 2}, {3, 2, 4, 0}}, 0, 22, 0, 0},
        // A run of newlines is one line end; a newline as byte 1 makes line 1 empty.
        {"newline runs", "A\nB\n\n\nC\n", {{1, 0, 4, 0}, {1, 2, 4, 2}, {1, 4, 4, 3}}, 0, 22, 0, 0},
        {"second diagonal", "A" + lines(12, "@") + lines(11, "@") + lines(12, "@") + "@D\n",
         {{2, 0, 4, 4 << 16}}, 0, 22, 0, 0},
        {"both diagonals, bits outside 0..5 dropped", "A" + lines(12, "@") + lines(11, "@") + "@\xC2\n" +
                                                          lines(11, "@") + "@\x82\n",
         {{2, 0, 4, 2 | (2 << 16)}}, 0, 22, 0, 0},
        // A newline inside a section-5 group is a value (10 - 64), not a line end.
        {"newline inside a room group", "A" + s14 + "CB\nD\n", {{1, 1, 0, 3}, {1, 1, 1, 2}, {1, 1, 2, -54},
                                                                 {1, 1, 3, 4}}, 0, 22, 0, 0},
        // A cut group keeps what it read; the rest stays 0 and no trailer follows.
        {"cut room group", "A" + s14 + "CB", {{1, 1, 0, 3}, {1, 1, 1, 2}, {1, 1, 2, 0}}, 0, 22, 0, 0},
        {"over-long room line", "A" + s14 + std::string(44, 'A') + "CCCC\n", {{21, 1, 0, 1}, {1, 3, 0, 0}},
         0, 22, 0, 0},
    };
    for (const grammar_case &c : cases) {
        SCOPED_TRACE(c.name);
        vesk_automap_model m;
        m.parse_socket_data(c.text.c_str(), static_cast<int>(c.text.size()));
        for (const auto &cell : c.cells)
            EXPECT_EQ(field(m.cell(cell[0], cell[1]), cell[2]), cell[3]) << cell[0] << "," << cell[1];
        EXPECT_EQ(m.slide_x, c.slide_x);
        EXPECT_EQ(m.slide_y, c.slide_y);
        EXPECT_EQ(m.fade_mode, c.fade_mode);
        EXPECT_EQ(m.fade_step, c.fade_step);
        // A parse switches the animation on whatever the text holds, even for an empty text or an
        // unknown slide code.
        EXPECT_EQ(m.active, 1);
    }
}

TEST(AutomapGrammar, WrittenMapReadsBackCellForCell)
{
    vesk_automap_model a;
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 23; ++x) {
            // The parity of the coordinates tells what a cell is: both odd is a room, both even a
            // corner with two diagonals, one of each an edge between rooms. Only the fields that
            // the message carries for that kind are filled, because the others could not come back
            // equal.
            vesk_automap_cell &c = a.cell_ref(x, y);
            if (x % 2 && y % 2) {
                c.terrain = (x * 3 + y) % 33;
                c.roads = (x + y) % 7;
                // Seeds run from 1 to 40 and the other values stay below 64 as well, so no written
                // byte is a newline or a NUL and the round trip is exact.
                c.room_seed = (x * y) % 40 + 1;
                c.marks = (x + 2 * y) % 32;
            } else if (x % 2 == 0 && y % 2 == 0) {
                c.boundary = (x % 5) | ((y % 5) << 16);
            } else {
                c.boundary = (x + y) % 5;
            }
        }
    const std::string text = write_map(a, 'G', "B");
    vesk_automap_model b;
    // With a length of 0 the whole text must still be read, up to its terminating NUL.
    b.parse_socket_data(text.c_str(), 0);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 23; ++x)
            for (int f = 0; f < 5; ++f)
                ASSERT_EQ(field(a.cell(x, y), f), field(b.cell(x, y), f)) << x << "," << y << " field " << f;
    EXPECT_EQ(b.slide_x, 22);
    EXPECT_EQ(b.slide_y, -22);
    EXPECT_EQ(b.fade_step, 9);
}

// Every malformed payload is read as far as it goes: no crash, no read past
// the text (the sanitizer build runs this too), cells not reached stay 0.
TEST(AutomapGrammar, MalformedPayloadsReadAsFarAsTheyGo)
{
    // Each room gets non-zero values, so a room the parser did not reach can be told from one it
    // read.
    vesk_automap_model full;
    for (int y = 1; y < 23; y += 2)
        for (int x = 1; x < 23; x += 2)
            full.cell_ref(x, y) = {1, 2, 3, 4, 0};
    const std::string good = write_map(full, 'A', "A");
    std::vector<std::string> payloads = {
        "", "\n", "\n\n\n\n", std::string(5000, 'Z'), std::string(5000, '\n'), std::string(3000, '\xff'),
        "A" + std::string(20000, '@'), good + std::string(4000, 'Q'), std::string("\x01\x02\x7f\x80", 4),
    };
    // The full message is 1096 bytes. A step of 7 shares no factor with the 45-byte room line, so
    // the cuts inside section 5 fall on every position of such a line.
    for (size_t cut = 0; cut <= good.size(); cut += 7)
        payloads.push_back(good.substr(0, cut));
    for (int i = 0; i < 200; ++i) { // bytes of every value in every position
        std::string bytes;
        // The result lies in 1..255, so no NUL gets into the text and all 600 bytes belong to the
        // payload.
        for (int j = 0; j < 600; ++j)
            bytes += static_cast<char>(1 + (i * 131 + j * 17) % 255);
        payloads.push_back(bytes);
    }
    for (const std::string &p : payloads) {
        vesk_automap_model m;
        m.parse_socket_data(p.c_str(), static_cast<int>(p.size()));
        // These limits hold for any input: a slide starts at most 22 away, and a fade step lies in
        // 0..9.
        EXPECT_LE(std::abs(m.slide_x), 22);
        EXPECT_LE(std::abs(m.slide_y), 22);
        EXPECT_GE(m.fade_step, 0);
        EXPECT_LE(m.fade_step, 9);
    }
    // A cut in the middle of section 5 leaves the rooms after it empty.
    const size_t room_start = good.size() - 11 * 45 - 1;
    // Section 5 starts at byte 600. The cut keeps five full lines (y = 1 to 9), three rooms of the
    // line y = 11 (x = 1, 3, 5) and two bytes of the room at x = 7. That room therefore has its
    // terrain and roads but no seed.
    const std::string cut = good.substr(0, room_start + 45 * 5 + 4 * 3 + 2);
    vesk_automap_model m;
    m.parse_socket_data(cut.c_str(), 0);
    EXPECT_EQ(m.cell(5, 11).room_seed, 3);
    EXPECT_EQ(m.cell(7, 11).terrain, 1);
    EXPECT_EQ(m.cell(7, 11).room_seed, 0);
    EXPECT_EQ(m.cell(9, 11).room_seed, 0);
    EXPECT_EQ(m.cell(1, 21).terrain, 0);
    // The trailer lies behind the cut, so no fade starts.
    EXPECT_EQ(m.fade_step, 0);
}

TEST(AutomapQueue, SecondMapWaitsForTheFirstSlide)
{
    vesk_automap_model m;
    m.display_socket_data("A", 1);
    // The first map is applied at once because the model is idle; this one arrives during its
    // slide and has to wait.
    m.display_socket_data("B", 1);
    EXPECT_EQ(m.slide_y, 22);
    EXPECT_EQ(m.queued(), 1u);
    int ticks = 0;
    // The next map is taken in the same tick that brings the slide to 0, so the loop ends after 11
    // calls, not 12. The limit of 100 ends the loop if the queue never drains.
    while (m.queued() && ticks < 100) {
        m.periodic_update(0);
        ++ticks;
    }
    EXPECT_EQ(ticks, 11); // 22 pixels at (11 + 0) >> 2 = 2 per tick
    EXPECT_EQ(m.slide_x, -22);
    EXPECT_EQ(m.slide_y, 0);
}

TEST(AutomapQueue, LongMessagesAreCutWhenQueued)
{
    vesk_automap_model m;
    m.display_socket_data("A", 1);
    const std::string big(6000, 'x');
    m.display_socket_data(big.c_str(), static_cast<int>(big.size()));
    // A null text still takes a place in the queue. The count is then 2, the long message and this
    // one, since "A" was applied directly and never queued.
    m.queue_socket_data(nullptr, 0);
    EXPECT_EQ(m.queued(), 2u);
    m.clear_queued_data();
    // On an empty queue a take returns 0.
    EXPECT_EQ(m.dequeue_socket_data(), 0);
}

TEST(AutomapQueue, BacklogRisesOverTenQueuedMapsAndDecays)
{
    vesk_automap_model m;
    m.display_socket_data("A", 1);
    for (int i = 0; i < 10; ++i)
        m.display_socket_data("C", 1);
    std::vector<int> backlog_at_take, ticks_per_slide;
    int ticks = 0, max_backlog = 0;
    for (int guard = 0; guard < 1000 && m.active; ++guard) {
        const size_t before = m.queued();
        m.periodic_update(0);
        ++ticks;
        max_backlog = std::max(max_backlog, m.backlog);
        // A change in the queue length marks the tick that took the next map, so the count is the
        // duration of the slide before it. Eleven maps slide but only ten are recorded: no take
        // follows the last one.
        if (m.queued() != before) {
            ticks_per_slide.push_back(ticks);
            ticks = 0;
        }
    }
    // This must be an ASSERT, because front() and back() on an empty vector are undefined.
    ASSERT_EQ(ticks_per_slide.size(), 10u);
    EXPECT_EQ(ticks_per_slide.front(), 11); // 22 px at 2 per tick, no backlog yet
    // The pixels moved per tick grow with the backlog. At a backlog of 7 the step is (11 + 7) >> 2
    // = 4 instead of 2, so a late slide needs roughly half the ticks.
    EXPECT_LT(ticks_per_slide.back(), ticks_per_slide.front());
    // +1 for each take that leaves two or more (9 ... 2 left), -1 for the take
    // that leaves one, -1 on the idle tick that ends the animation.
    EXPECT_EQ(max_backlog, 8);
    EXPECT_EQ(m.queued(), 0u);
    EXPECT_FALSE(m.active);
    // Going idle does not reset the backlog; it drops by one only: 8 - 1 - 1 = 6.
    EXPECT_EQ(m.backlog, 6);
}

TEST(AutomapQueue, FadesRunNineTicks)
{
    for (const char *trailer : {"A", "B"}) {
        vesk_automap_model m;
        // The trailer is read only behind all five sections, so even an empty map has to be
        // written in full.
        const std::string text = write_map(m, '@', trailer);
        m.parse_socket_data(text.c_str(), 0);
        // The list starts with the step set by the parse itself, so ten entries stand for nine
        // ticks.
        std::vector<int> steps{m.fade_step};
        for (int i = 0; i < 20 && m.fade_step; ++i) {
            m.periodic_update(0);
            steps.push_back(m.fade_step);
        }
        if (trailer[0] == 'A')
            EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
        else
            EXPECT_EQ(steps, (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    }
}

TEST(AutomapWalkFail, BumpValues)
{
    // A digit from 0 to 7 names the direction and moves the map 7 pixels. "west" and "" are here
    // because a plain number conversion would turn both into 0, which is a valid direction.
    struct {
        const char *text;
        int started, slide_x, slide_y;
    } cases[] = {
        {"3", 1, -7, 0},  {"0", 1, 0, -7}, {"1", 1, 7, 0},  {"2", 1, 0, 7},  {"4", 1, 7, -7},
        {"7", 1, -7, -7}, {"8", 0, 0, 0},  {"-1", 0, 0, 0}, {"west", 0, 0, 0}, {"", 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        vesk_automap_model m;
        int bumps = 0;
        // The hook has to run exactly once for a bump that starts and not at all for a refused
        // one.
        m.wall_bump = [&] { ++bumps; };
        EXPECT_EQ(m.walk_fail(c.text), c.started);
        EXPECT_EQ(m.slide_x, c.slide_x);
        EXPECT_EQ(m.slide_y, c.slide_y);
        EXPECT_EQ(bumps, c.started);
        EXPECT_EQ(m.active, c.started);
    }
    vesk_automap_model m;
    EXPECT_EQ(m.walk_fail(nullptr), 0);
    m.display_socket_data("A", 1);
    EXPECT_EQ(m.walk_fail("3"), 0); // dropped during a slide
    EXPECT_EQ(m.slide_x, 0);
}

TEST(AutomapSize, Steps)
{
    // Shrinking stops at 5, while set_size accepts 3. Sizes stay odd: 8 becomes 9, and 6 - 2 = 4
    // is raised to 5.
    struct {
        int start;
        char op;
        int arg, result;
    } cases[] = {{5, '-', 0, 5}, {6, '-', 0, 5}, {11, '-', 0, 9}, {11, '+', 0, 13}, {11, 's', 8, 9},
                 {11, 's', 2, 3}, {11, 's', 15, 15}, {401, '+', 0, 403}};
    for (const auto &c : cases) {
        vesk_automap_model m;
        int resized = 0, redrawn = 0;
        m.size_hook = [&] { ++resized; };
        m.redraw_hook = [&] { ++redrawn; };
        m.cell_size = c.start;
        if (c.op == '-')
            m.decr_size();
        else if (c.op == '+')
            m.incr_size();
        else
            m.set_size(c.arg);
        EXPECT_EQ(m.cell_size, c.result) << c.start << c.op << c.arg;
        // Both hooks run once even when the size stays the same, as for 5 with '-'.
        EXPECT_EQ(resized, 1);
        EXPECT_EQ(redrawn, 1);
    }
    vesk_automap_model m;
    // For size 11 the pane is 11 * 18 + 3 = 201, the width used in the geometry tests below, and
    // the full map of 23 cells is 11 * 23 + 1 = 254.
    for (int s : {7, 11, 15}) {
        m.set_size(s);
        EXPECT_EQ(m.pane_size(), s * 18 + 3);
        EXPECT_EQ(m.map_side(), s * 23 + 1);
    }
}

TEST(AutomapDirs, ExitMasks)
{
    // The two characters are base-32 digits counted from 'A', the high one first: "EA" is 4 * 32 +
    // 0 = 128, and "``" is 31 * 32 + 31 = 1023. "off" carries no mask and gives -1. The keyword
    // may be in capitals, and a trailing space is ignored.
    struct {
        const char *payload;
        int switch_to, mask;
    } cases[] = {{"on AB", 1, 1}, {"on EA", 1, 128}, {"off", 0, -1}, {"ON `` ", 1, 1023}, {"on BA", 1, 32}};
    for (const auto &c : cases) {
        int sw, mask;
        parse_dirs(c.payload, &sw, &mask);
        EXPECT_EQ(sw, c.switch_to) << c.payload;
        EXPECT_EQ(mask, c.mask) << c.payload;
    }
}

TEST(AutomapGeometry, TerrainColours)
{
    // Dark is usually 90 percent of the base and bright 120 percent, rounded down and capped at
    // 255: 64 gives 57 and 76. Codes 19 and 25 have shades of their own. Codes outside the table,
    // such as 33 and -54, get the colours of code 0.
    struct {
        int code;
        vesk_color dark, base, bright;
    } cases[] = {
        {0, {57, 57, 57}, {64, 64, 64}, {76, 76, 76}},        {2, {115, 81, 30}, {128, 90, 34}, {153, 108, 40}},
        {3, {0, 229, 0}, {0, 255, 0}, {0, 255, 0}},           {31, {229, 229, 229}, {255, 255, 255}, {255, 255, 255}},
        {19, {0, 192, 240}, {0, 240, 240}, {128, 255, 255}},  {25, {224, 0, 0}, {255, 32, 0}, {255, 160, 0}},
        {32, {0, 14, 144}, {0, 16, 160}, {0, 19, 192}},       {33, {57, 57, 57}, {64, 64, 64}, {76, 76, 76}},
        {-54, {57, 57, 57}, {64, 64, 64}, {76, 76, 76}},
    };
    for (const auto &c : cases) {
        vesk_color d, b, br;
        get_terrain_color(d, b, br, c.code);
        EXPECT_EQ(d, c.dark) << c.code;
        EXPECT_EQ(b, c.base) << c.code;
        EXPECT_EQ(br, c.bright) << c.code;
    }
}

TEST(AutomapGeometry, SectorsAtCellSize11)
{
    // b is the centre of a pane 201 wide. With s = 11 the centre box reaches 12 pixels each way,
    // so b + 12 is still sector 0 and b + 13 is already east. Since y grows downward, the sectors
    // 1 to 8 run clockwise from east.
    const int P = 201, s = 11, b = 100;
    struct {
        int x, y, sector;
    } cases[] = {
        {b, b, 0},          {b + 12, b - 12, 0},  {b + 13, b, 1},     {b + 60, b + 60, 2}, {b, b + 60, 3},
        {b - 60, b + 60, 4}, {b - 60, b, 5},      {b - 60, b - 60, 6}, {b, b - 60, 7},      {b + 60, b - 60, 8},
        {190, 190, 9},      {190, 10, 10},        {168, 32, 10},      {168, 33, 8},        {b + 60, b - 5, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(calc_mouseover_sector(c.x, c.y, P, s), c.sector) << c.x << "," << c.y;
    const char *expected[] = {nullptr, "east",  "southeast", "south", "southwest", "west",
                              "northwest", "north", "northeast", "down", "up"};
    // EXPECT_STREQ treats two null pointers as equal, so sector 0, which has no command, fits in
    // the same loop.
    for (int i = 0; i <= 10; ++i)
        EXPECT_STREQ(sector_command(i), expected[i]);
    EXPECT_EQ(sector_command(11), nullptr);
}

TEST(AutomapGeometry, ArrowCornersAndCompassPlaces)
{
    vesk_point c[7];
    arrow_corners(0, 16, c); // q = 4, pointing up
    const vesk_point up[7] = {{0, -16}, {16, 0}, {8, 0}, {8, 12}, {-8, 12}, {-8, 0}, {-16, 0}};
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(c[i].x == up[i].x && c[i].y == up[i].y) << i;
    arrow_corners(90, 16, c); // pointing right: the tip at +x
    EXPECT_EQ(c[0].x, 16);
    EXPECT_EQ(c[0].y, 0);
    // The unit vector is rounded before it is multiplied: 5 * 0.707 = 3.54 becomes 4, and the wing
    // lies at 4 * 4 = 16. Rounding only at the end would give 14.
    arrow_corners(45, 20, c); // q = 5: U = (4, 4) after rounding 3.54
    EXPECT_EQ(c[1].x, 16);
    EXPECT_EQ(c[1].y, 16);

    vesk_compass_arrow a[compass_arrow_count];
    compass_arrows(201, a);
    EXPECT_STREQ(a[0].label, "N");
    EXPECT_EQ(a[0].y, 100 - 82);
    EXPECT_EQ(a[0].size, 16);
    // Integer division rounds down: 201 * 92 / 100 is 184, and 201 * 8 / 100 is 16.
    EXPECT_EQ(a[4].x, 184); // "D" at P * 92 / 100
    EXPECT_EQ(a[5].y, 16);  // "U" at P * 8 / 100
    // A diagonal arrow is as far from the centre as "N": 82 * 0.707 is about 58 along each axis.
    EXPECT_EQ(a[6].x, 100 - 58);
    EXPECT_EQ(a[6].size, 20);
}
