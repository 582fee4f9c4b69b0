// The selection model over a store laid out with synthetic widths (8 px per
// printable character, 17 px lines): positions from pane coordinates, what a
// selection copies, and addresses at a click.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "vesk_text_selection.h"

namespace {

const int char_w = 8;
const int line_h = 17;

// A store of `width` x (rows lines) pixels holding text.
struct store_fixture {
    vesk_text_layout store;
    store_fixture(int width, int rows, const std::string &text)
    {
        int widths[256];
        for (int c = 0; c < 256; c++)
            widths[c] = (c >= 32 && c <= 126) ? char_w : 0;
        store.set_metrics(widths, line_h);
        store.set_pane_size(width, rows * line_h);
        store.AppendRawText(text.c_str());
    }
};

vesk_text_selection select(int l1, int o1, int l2, int o2)
{
    vesk_text_selection s;
    s.anchor = {l1, o1};
    s.current = {l2, o2};
    s.active = true;
    s.normalise();
    return s;
}

} // namespace

TEST(TextSelection, NormalisesEitherDirection)
{
    vesk_text_selection s = select(3, 5, 1, 2);
    EXPECT_EQ(s.start, (vesk_text_position{1, 2}));
    EXPECT_EQ(s.end, (vesk_text_position{3, 5}));
    s = select(2, 9, 2, 4);
    EXPECT_EQ(s.start, (vesk_text_position{2, 4}));
    EXPECT_EQ(s.end, (vesk_text_position{2, 9}));
    s.clear();
    EXPECT_FALSE(s.active);
    EXPECT_EQ(s.end, vesk_text_position());
}

TEST(TextSelection, LineRanges)
{
    vesk_text_selection s = select(1, 4, 3, 2);
    int from, to;
    EXPECT_FALSE(s.line_range(0, &from, &to));
    ASSERT_TRUE(s.line_range(1, &from, &to));
    EXPECT_EQ(from, 4);
    EXPECT_EQ(to, INT_MAX);
    ASSERT_TRUE(s.line_range(2, &from, &to));
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, INT_MAX);
    ASSERT_TRUE(s.line_range(3, &from, &to));
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 2);
    EXPECT_FALSE(s.line_range(4, &from, &to));
    s.active = false;
    EXPECT_FALSE(s.line_range(2, &from, &to));
}

// What a selection copies. The store is 10 characters wide (80 px: nine
// characters fit, as a line must stay narrower than the pane), so the first
// server line wraps into two screen lines.
TEST(TextSelection, CopiedText)
{
    // Screen lines: 0 "alpha " (wrapped), 1 "bravo|", 2 "charlie|", 3 "delta|", 4 "".
    store_fixture f(80, 5, "alpha bravo\ncharlie\ndelta\n");
    ASSERT_EQ(f.store.get_last_line(), 4);
    struct copy_case {
        const char *name;
        vesk_text_position a, b;
        const char *text;
    } cases[] = {
        {"within_a_line", {2, 1}, {2, 3}, "har"},
        {"backwards_within_a_line", {2, 3}, {2, 1}, "har"},
        {"one_character", {3, 0}, {3, 0}, "d"},
        {"past_the_end_takes_the_rest", {2, 4}, {2, 40}, "lie"},
        {"wrapped_lines_join", {0, 0}, {1, 4}, "alpha bravo"},
        {"two_server_lines_one_line_feed", {1, 2}, {2, 2}, "avo\ncha"},
        {"from_line_three_back_to_line_one", {3, 2}, {1, 1}, "ravo\ncharlie\ndel"},
        {"whole_text", {0, 0}, {4, 0}, "alpha bravo\ncharlie\ndelta\n"},
    };
    for (const copy_case &c : cases) {
        vesk_text_selection s = select(c.a.line, c.a.offset, c.b.line, c.b.offset);
        EXPECT_EQ(s.text(f.store), c.text) << c.name;
    }
}

TEST(TextSelection, PositionFromCoordinates)
{
    // Bottom anchoring, 3 visible lines; the view is the last line (5), drawn
    // at the bottom: rows 34..50 are line 5, 17..33 line 4, 0..16 line 3.
    store_fixture f(800, 3, "l0\nl1\nl2\nline three\nl4\nl5 is here");
    ASSERT_EQ(f.store.get_view(), 5);
    struct xy_case {
        int x, y;
        vesk_text_position want;
    } cases[] = {
        {0, 34, {5, 0}},   {8, 34, {5, 0}},   {9, 34, {5, 1}},    {16, 50, {5, 1}},
        {17, 33, {4, 2}},  {500, 40, {5, 10}}, {20, 0, {3, 2}},   {-30, 40, {5, 0}},
        {0, -1, {2, 0}},   {0, -200, {0, 0}}, {0, 1000, {5, 0}},
    };
    for (const xy_case &c : cases) {
        vesk_text_position p;
        ASSERT_TRUE(vesk_translate_xy(f.store, c.x, c.y, &p));
        EXPECT_EQ(p, c.want) << "at " << c.x << "," << c.y << " got " << p.line << "/" << p.offset;
    }

    // Top anchoring from the view down.
    f.store.top_anchored = true;
    f.store.ShowPosition(1);
    vesk_text_position p;
    ASSERT_TRUE(vesk_translate_xy(f.store, 0, 0, &p));
    EXPECT_EQ(p, (vesk_text_position{1, 0}));
    ASSERT_TRUE(vesk_translate_xy(f.store, 24, 40, &p));
    EXPECT_EQ(p, (vesk_text_position{3, 2}));

    vesk_text_layout unmeasured;
    EXPECT_FALSE(vesk_translate_xy(unmeasured, 0, 0, &p));
}

TEST(TextSelection, AddressAtAClick)
{
    store_fixture f(800, 3, "visit www.example.com, or (http://a.org/x)\nno link here\n");
    Buffer url;
    int start = 0, end = 0;
    ASSERT_TRUE(vesk_url_at(f.store, {0, 10}, url, &start, &end));
    EXPECT_STREQ(url.c_str(), "www.example.com");
    EXPECT_EQ(start, 6);
    EXPECT_EQ(end, 20);
    ASSERT_TRUE(vesk_url_at(f.store, {0, 30}, url, &start, &end));
    EXPECT_STREQ(url.c_str(), "http://a.org/x");
    EXPECT_FALSE(vesk_url_at(f.store, {1, 3}, url, &start, &end));
    EXPECT_FALSE(vesk_url_at(f.store, {0, 200}, url, &start, &end));
    EXPECT_FALSE(vesk_url_at(f.store, {9, 0}, url, &start, &end));
}
