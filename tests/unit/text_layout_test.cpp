// The scrollback store's layout without its window: wrapping, tabs, limits,
// view and scrollbar mapping, colour flash. Widths are synthetic (8 px per
// printable character, 0 for the rest) so every break can be worked out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vesk_text_layout.h"

namespace {

const int char_w = 8;
const int line_h = 17;

void mono_metrics(vesk_text_layout &store)
{
    int widths[256];
    for (int c = 0; c < 256; c++)
        widths[c] = (c >= 32 && c <= 126) ? char_w : 0;
    store.set_metrics(widths, line_h);
}

std::string line_text(const vesk_textctrl_line *line)
{
    std::string s;
    if (line)
        for (const vesk_textctrl_chunk *c = line->first; c; c = c->next)
            s += c->text;
    return s;
}

// Every line up to the last, "|" after a line ended by a line feed.
std::vector<std::string> dump(const vesk_text_layout &store)
{
    std::vector<std::string> out;
    for (int i = 0; i <= store.get_last_line(); i++) {
        const vesk_textctrl_line *line = store.get_line(i);
        out.push_back(line_text(line) + (line && line->ended ? "|" : ""));
    }
    return out;
}

using lines = std::vector<std::string>;

struct layout_case {
    const char *name;
    int width;
    bool wrap;
    std::vector<std::string> appends;
    lines expected;
};

} // namespace

TEST(TextLayout, WrapsAndExpandsAsTabled)
{
    const std::string long_run(9000, 'a');
    const layout_case cases[] = {
        // 5 characters (40 px) fit in 41 px; the sixth reaches the width.
        {"word longer than the pane is cut after the last fitting character", 41, true,
         {"abcdefghijkl\n"}, {"abcde", "fghij", "kl|", ""}},
        {"break after the last space; the space stays on the upper line", 81, true,
         {"hello world again\n"}, {"hello ", "world ", "again|", ""}},
        {"a line exactly as wide as the pane wraps", 80, true, {"abcdefghij"}, {"abcdefghi", "j"}},
        {"one pixel wider and it fits", 81, true, {"abcdefghij"}, {"abcdefghij"}},
        {"break across chunks of two appends", 81, true, {"aaaa ", "bbbbbbb"}, {"aaaa ", "bbbbbbb"}},
        {"break exactly between two chunks", 41, true, {"abcd ", "efgh"}, {"abcd ", "efgh"}},
        {"tab at column 5 gives 3 spaces, at column 8 gives 8", 1000, true,
         {"abcde\tX\n", "abcdefgh\tY"}, {"abcde   X|", "abcdefgh        Y"}},
        {"tab column runs on across appends", 1000, true, {"ab", "c\tX"}, {"abc     X"}},
        {"carriage return resets the tab column and stays in the text", 1000, true, {"ab\r\tX"},
         {"ab\r        X"}},
        {"line feed after line feed makes an empty ended line", 1000, true, {"a\n\nb"}, {"a|", "|", "b"}},
        {"leading line feeds of the first append after creation are dropped", 1000, true,
         {"\n\nabc\n", "\n"}, {"abc|", "|", ""}},
        {"bytes 128..255 are transliterated", 1000, true, {"caf\xe9 \x93q\x94 \xa9\xdf\xff"},
         {"cafe \"q\" CSy"}},
        {"a pane narrower than one character never breaks", 5, true, {"abc def\n"}, {"abc def|", ""}},
        {"wrap off keeps long lines", 41, false, {"abcdefghijkl"}, {"abcdefghijkl"}},
        {"an append over 7,999 bytes keeps the first 7,999", 1000, false, {long_run},
         {std::string(7999, 'a')}},
        {"several breaks in one append", 25, true, {"aaaaaaa"}, {"aaa", "aaa", "a"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        vesk_text_layout store;
        mono_metrics(store);
        store.wrap = c.wrap;
        store.set_pane_size(c.width, 100);
        for (const auto &a : c.appends)
            store.AppendRawText(a.c_str());
        EXPECT_EQ(dump(store), c.expected);
        for (int i = 0; i <= store.get_last_line(); i++) {
            if (c.wrap && store.line_width(store.get_line(i)) >= c.width && c.width > char_w)
                ADD_FAILURE() << "line " << i << " is not narrower than the pane";
        }
    }
}

TEST(TextLayout, ClearEmptiesAndDropsLeadingLineFeedsOnce)
{
    vesk_text_layout store;
    mono_metrics(store);
    store.set_pane_size(1000, 100);
    store.AppendRawText("one\ntwo\nthree\n");
    ASSERT_EQ(store.get_last_line(), 3);
    store.Clear();
    EXPECT_EQ(dump(store), (lines{""}));
    EXPECT_EQ(store.get_raw_chunks(), nullptr);
    store.AppendRawText("\n\nfirst\n");
    store.AppendRawText("\nsecond");
    EXPECT_EQ(dump(store), (lines{"first|", "|", "second"}));
}

TEST(TextLayout, ChunksKeepTheirColourAcrossBreaks)
{
    vesk_text_layout store;
    mono_metrics(store);
    store.set_pane_size(81, 100);
    store.SetTextColor(vesk_color(255, 0, 0), vesk_color(0, 0, 0));
    store.AppendRawText("red ");
    store.SetTextColor(vesk_color(0, 255, 0), vesk_color(0, 0, 0));
    store.AppendRawText("greengreen");
    ASSERT_EQ(dump(store), (lines{"red ", "greengreen"}));
    const vesk_textctrl_chunk *c = store.get_line(1)->first;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->color, vesk_color(0, 255, 0));
    EXPECT_EQ(store.get_line(0)->first->color, vesk_color(255, 0, 0));
    // The width of every chunk is the sum of its characters after a split.
    for (int i = 0; i <= store.get_last_line(); i++)
        for (c = store.get_line(i)->first; c; c = c->next)
            EXPECT_EQ(c->width, store.calc_chunk_size(c->text));
}

TEST(TextLayout, WidthChangeRelaysOutEverythingHeightChangeDoesNot)
{
    vesk_text_layout store;
    mono_metrics(store);
    store.set_pane_size(41, 100);
    store.AppendRawText("the quick brown fox\njumps over\n");
    lines narrow = dump(store);

    EXPECT_EQ(store.set_pane_size(41, 300), 0);
    EXPECT_EQ(dump(store), narrow);

    EXPECT_EQ(store.set_pane_size(200, 300), 1);
    EXPECT_EQ(dump(store), (lines{"the quick brown fox|", "jumps over|", ""}));

    // Back to the narrow width: the same layout as appending at that width.
    store.set_pane_size(41, 300);
    EXPECT_EQ(dump(store), narrow);
}

TEST(TextLayout, LineIndexGrowsPastItsFirstBlock)
{
    vesk_text_layout store;
    mono_metrics(store);
    store.set_pane_size(1000, 100);
    const int n = vesk_text_layout::line_index_step + 10;
    for (int i = 0; i < n; i++)
        store.AppendRawText("x\n");
    EXPECT_EQ(store.get_last_line(), n);
    EXPECT_EQ(line_text(store.get_line(n - 1)), "x");
    EXPECT_EQ(store.get_view(), n);
    // Clear and refill reuses the line records.
    store.Clear();
    store.AppendRawText("y\nz");
    EXPECT_EQ(dump(store), (lines{"y|", "z"}));
    EXPECT_EQ(store.get_line(5)->first, nullptr);
}

TEST(TextLayout, ViewFollowsUnlessLockedOrTopAnchored)
{
    struct {
        const char *name;
        bool top;
        bool locked;
        int expected_view;
    } cases[] = {
        {"bottom, following", false, false, 105},
        {"bottom, locked", false, true, 5},
        {"top anchored", true, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        vesk_text_layout store;
        mono_metrics(store);
        store.set_pane_size(1000, 10 * line_h);
        store.top_anchored = c.top;
        for (int i = 0; i < 5; i++)
            store.AppendRawText("line\n");
        if (c.top)
            store.ShowPosition(0);
        store.locked = c.locked;
        for (int i = 0; i < 100; i++)
            store.AppendRawText("more\n");
        EXPECT_EQ(store.get_view(), c.expected_view);
    }
}

TEST(TextLayout, ScrollbarMapping)
{
    vesk_text_layout store;
    mono_metrics(store);
    store.set_pane_size(1000, 10 * line_h + 5);
    EXPECT_EQ(store.get_visible_line_count(), 10);
    for (int i = 0; i < 100; i++)
        store.AppendRawText("x\n");

    int pos, range, thumb;
    store.get_scrollbar_data(&pos, &range, &thumb);
    EXPECT_EQ(thumb, 10);
    EXPECT_EQ(pos, 90);
    EXPECT_EQ(range, 100);
    EXPECT_EQ(store.set_scrollbar_position(30), 40);
    EXPECT_EQ(store.get_view(), 40);
    store.ShowPosition(1000);
    EXPECT_EQ(store.get_view(), 110); // last line + visible lines
    store.ShowPosition(-5);
    EXPECT_EQ(store.get_view(), 0);

    store.top_anchored = true;
    store.ShowPosition(1000);
    EXPECT_EQ(store.get_view(), 100);
    EXPECT_EQ(store.set_scrollbar_position(30), 30);
    store.get_scrollbar_data(&pos, &range, &thumb);
    EXPECT_EQ(pos, 30);
    EXPECT_EQ(range, 111);

    vesk_text_layout no_font;
    EXPECT_EQ(no_font.get_visible_line_count(), 20);
    int w = -1, h = -1;
    store.get_character_pixel_sizes(&w, &h);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 17);
    store.get_character_pixel_sizes(nullptr, nullptr);
}

TEST(TextLayout, ColourFlashRunsThereAndBack)
{
    vesk_text_layout store;
    // Black to red over 10 steps, back to black over 10: 22 ticks.
    EXPECT_EQ(store.add_colorflash("000000 FF0000 10 000000 10"), 22);
    // The first step is taken at once.
    EXPECT_EQ(store.background, vesk_color(0, 0, 0));
    std::vector<int> reds{0};
    for (int tick = 1; tick < 22; tick++)
        reds.push_back(store.calc_colorflash_color().red);
    EXPECT_EQ(reds, (std::vector<int>{0, 25, 51, 76, 102, 127, 153, 178, 204, 229, 255, 255, 229, 204,
                                      178, 153, 127, 102, 76, 51, 25, 0}));
    EXPECT_TRUE(store.colorflash_active());
    store.calc_colorflash_color();
    EXPECT_FALSE(store.colorflash_active());
    EXPECT_EQ(store.background, store.base_background);
}

TEST(TextLayout, ColourFlashPayloads)
{
    struct {
        const char *name;
        const char *payload;
        int length;
        vesk_color first;
    } cases[] = {
        {"steps not a number: ignored", "000000 ff0000 x", 0, vesk_color(0, 0, 0)},
        {"no steps: ignored", "000000 ff0000", 0, vesk_color(0, 0, 0)},
        {"empty: ignored", "", 0, vesk_color(0, 0, 0)},
        {"zero steps: the target at once, one tick", "000000 00ff00 0", 1, vesk_color(0, 255, 0)},
        {"negative steps count as zero", "000000 00ff00 -7", 1, vesk_color(0, 255, 0)},
        {"malformed later pair ends the list", "112233 445566 2 778899 x 000000 4", 3,
         vesk_color(0x11, 0x22, 0x33)},
        {"bad hex gives black", "zz0000 ffffff 1", 2, vesk_color(0, 0, 0)},
        {"lower and upper case hex", "aAbBcC 000000 1", 2, vesk_color(0xaa, 0xbb, 0xcc)},
        {"huge step counts are capped", "ffffff 000000 2147483647", 1000001, vesk_color(255, 255, 255)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        vesk_text_layout store;
        EXPECT_EQ(store.add_colorflash(c.payload), c.length);
        EXPECT_EQ(store.background, c.first);
        // Runs to its end without trouble and returns to the base colour.
        for (int i = 0; i < 50 && store.colorflash_active(); i++)
            store.calc_colorflash_color();
    }
    // A long colour sequence keeps all its segments.
    std::string rainbow = "000000 ff0000 1";
    for (int i = 0; i < 200; i++)
        rainbow += (i % 2) ? " ff0000 1" : " 0000ff 1";
    vesk_text_layout store;
    EXPECT_EQ(store.add_colorflash(rainbow.c_str()), 201 * 2);

    EXPECT_EQ(vesk_text_layout::GetColorFromHexString("12345"), vesk_color(0, 0, 0));
    EXPECT_EQ(vesk_text_layout::GetColorFromHexString("123456 rest"), vesk_color(0x12, 0x34, 0x56));
}

TEST(TextLayout, OverlappingFlashesShowTheBrighterChannel)
{
    vesk_text_layout store;
    store.add_colorflash("ff0000 ff0000 4");
    store.add_colorflash("00ff00 00ff00 1");
    EXPECT_EQ(store.background, vesk_color(255, 255, 0));
    store.calc_colorflash_color(); // green flash ends its segment
    store.calc_colorflash_color(); // green flash is dropped; red goes on
    EXPECT_EQ(store.background, vesk_color(255, 0, 0));
}
