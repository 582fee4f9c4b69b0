// The scrollback store's layout without its window: wrapping, tabs, limits,
// view and scrollbar mapping, colour flash. Widths are synthetic (8 px per
// printable character, 0 for the rest) so every break can be worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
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

// Monospaced metrics, the case's wrap and width, then its appends in order.
void lay_out(vesk_text_layout &store, const layout_case &c)
{
    mono_metrics(store);
    store.wrap = c.wrap;
    store.set_pane_size(c.width, 100);
    for (const auto &a : c.appends)
        store.AppendRawText(a.c_str());
}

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
        lay_out(store, c);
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

// ---- the layout as one scan over the raw text --------------------------------

namespace {

// Widths that are not all the same, so a line can be near the edge without
// every character being the widest: "i" 3 px, "m" and "W" 12, carriage return
// and other controls 0, the rest of the printable characters 8.
void uneven_metrics(vesk_text_layout &store)
{
    int widths[256];
    for (int c = 0; c < 256; c++)
        widths[c] = (c >= 32 && c <= 126) ? char_w : 0;
    widths['i'] = 3;
    widths['m'] = 12;
    widths['W'] = 12;
    store.set_metrics(widths, line_h);
}

int uneven_width(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    if (c == 'i')
        return 3;
    if (c == 'm' || c == 'W')
        return 12;
    return (u >= 32 && u <= 126) ? char_w : 0;
}

// The wrapping rule worked out character by character on the whole text, the
// way a reader would: after each character, while the line is at least W
// wide, cut it after its last space before the first character that reaches
// W, else before that character, unless that is the line's first.
lines reference_layout(const std::string &text, int width, bool wrap)
{
    lines out;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            out.push_back(line + "|");
            line.clear();
            continue;
        }
        line += c;
        while (wrap) {
            int sum = 0;
            size_t cut = std::string::npos, space_cut = std::string::npos;
            for (size_t k = 0; k < line.size(); k++) {
                sum += uneven_width(line[k]);
                if (sum >= width) {
                    cut = space_cut != std::string::npos ? space_cut : (k > 0 ? k : std::string::npos);
                    break;
                }
                if (line[k] == ' ')
                    space_cut = k + 1;
            }
            if (cut == std::string::npos)
                break;
            out.push_back(line.substr(0, cut));
            line = line.substr(cut);
        }
    }
    out.push_back(line);
    return out;
}

// Game-like text: words of varied letters and length (some longer than any
// pane), single and double spaces, carriage returns, empty lines. With
// widest_only the words are of the widest letters alone, so lines end
// exactly at the edge as often as not.
std::string random_text(std::mt19937 &rng, size_t size, bool widest_only)
{
    const std::string letters = widest_only ? "mW" : "abcdefghijklmnopqrstuvwxyzimWWmi";
    std::string text = widest_only ? "mmmm " : "start ";
    while (text.size() < size) {
        int r = static_cast<int>(rng() % 100);
        if (r < 8) {
            text += '\n';
        } else if (r < 10) {
            text += "\r\n";
        } else if (r < 25) {
            text += r < 13 ? "  " : " ";
        } else {
            size_t length = r < 27 ? 40 + rng() % 100 : 1 + rng() % 9;
            for (size_t k = 0; k < length; k++)
                text += letters[rng() % letters.size()];
        }
    }
    return text;
}

// The text cut into appends of random sizes, from single bytes to the
// store's 7,999-byte limit.
std::vector<std::string> random_pieces(std::mt19937 &rng, const std::string &text)
{
    std::vector<std::string> pieces;
    for (size_t at = 0; at < text.size();) {
        size_t r = rng() % 10;
        size_t n = r < 3 ? 1 + rng() % 3 : r < 9 ? 1 + rng() % 200 : 1 + rng() % 7999;
        n = std::min(n, text.size() - at);
        pieces.push_back(text.substr(at, n));
        at += n;
    }
    return pieces;
}

} // namespace

TEST(TextLayout, AppendsAndRelayoutsMatchTheRuleOnTheWholeText)
{
    std::mt19937 rng(2024);
    const int widths[] = {1, 10, 41, 83, 120, 241, 643, 2000};
    for (int round = 0; round < 16; round++) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::string text = random_text(rng, round < 14 ? 3000 : 40000, round % 2 == 1);
        std::vector<std::string> pieces = random_pieces(rng, text);
        int first = widths[rng() % 8], second = widths[rng() % 8];
        bool wrap = round != 3;
        SCOPED_TRACE("widths " + std::to_string(first) + " then " + std::to_string(second));

        vesk_text_layout store;
        uneven_metrics(store);
        store.wrap = wrap;
        store.set_pane_size(first, 100);
        for (const auto &p : pieces)
            store.AppendRawText(p.c_str());
        // The text never starts with a line feed here (those would be
        // dropped as leading line feeds).
        ASSERT_NE(text[0], '\n');
        EXPECT_EQ(dump(store), reference_layout(text, first, wrap));

        store.set_pane_size(second, 100);
        EXPECT_EQ(dump(store), reference_layout(text, second, wrap));

        // The same appends made at the second width from the start.
        vesk_text_layout fresh;
        uneven_metrics(fresh);
        fresh.wrap = wrap;
        fresh.set_pane_size(second, 100);
        for (const auto &p : pieces)
            fresh.AppendRawText(p.c_str());
        EXPECT_EQ(dump(fresh), dump(store));
        if (testing::Test::HasFailure())
            break;
    }
}

TEST(TextLayout, ChunkBoundariesTable)
{
    const std::string a7999(7999, 'a'), b7999(7999, 'b');
    const layout_case cases[] = {
        {"the break is at a space several appends back", 81, true, {"aa b", "b", "bbbb", "bbb", "x\n"},
         {"aa ", "bbbbbbbbbx|", ""}},
        {"a line feed alone ends the line of the appends before", 1000, true, {"ab", "cd", "\n", "ef"},
         {"abcd|", "ef"}},
        {"a line feed ending an append, more text in the next", 1000, true, {"ab\n", "cd\n", "e"},
         {"ab|", "cd|", "e"}},
        {"a space at the very end of an append is the break", 41, true, {"abc ", "defgh"}, {"abc ", "defgh"}},
        {"an unbreakable first character stays unbroken across appends", 5, true, {"ab", "cd", "\nx"},
         {"abcd|", "x"}},
        {"7,999-byte appends fill several raw blocks without a line feed", 1000, false,
         {a7999, b7999, a7999, b7999, a7999, b7999, a7999, b7999, a7999, "z"},
         {a7999 + b7999 + a7999 + b7999 + a7999 + b7999 + a7999 + b7999 + a7999 + "z"}},
        {"an 8,000-byte append keeps 7,999 and the next follows on", 1000, false, {a7999 + "c", "d\ne"},
         {a7999 + "d|", "e"}},
        {"tab after a line feed in an earlier append counts from there", 1000, true, {"xyz\nab", "\tX"},
         {"xyz|", "ab      X"}},
        {"tab after a carriage return counts from it", 1000, true, {"abc\rd", "\tX"}, {"abc\rd       X"}},
        {"tab column after a cut append counts every byte", 1000, false, {a7999 + "a", "\tX"},
         {a7999 + "        X"}},
        {"bytes 128..255 with a tab", 1000, true, {"\xe9\t\xe8"}, {"e       e"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        vesk_text_layout store;
        lay_out(store, c);
        EXPECT_EQ(dump(store), c.expected);
        // The raw chunk list holds the appends as converted, one chunk each.
        size_t chunks = 0;
        for (const vesk_textctrl_chunk *raw = store.get_raw_chunks(); raw; raw = raw->next) {
            EXPECT_EQ(raw->length, strlen(raw->text));
            chunks++;
        }
        EXPECT_EQ(chunks, c.appends.size());
    }
    // A line of 9 x 7,999 + 1 bytes is one line of that width.
    vesk_text_layout store;
    mono_metrics(store);
    store.wrap = false;
    for (int i = 0; i < 9; i++)
        store.AppendRawText(a7999.c_str());
    EXPECT_EQ(store.line_width(store.get_line(0)), 9 * 7999 * char_w);
}

TEST(TextLayout, LineIndexKeepsEveryLineAcrossGrowthSteps)
{
    vesk_text_layout store;
    mono_metrics(store);
    store.set_pane_size(1000, 100);
    const int n = 5 * vesk_text_layout::line_index_step + 3;
    for (int i = 0; i < n; i++)
        store.AppendRawText((std::to_string(i) + "\n").c_str());
    ASSERT_EQ(store.get_last_line(), n);
    int wrong = 0;
    for (int i = 0; i < n; i++) {
        const vesk_textctrl_line *line = store.get_line(i);
        wrong += line_text(line) != std::to_string(i) || !line->ended;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(line_text(store.get_line(n)), "");

    // Narrower: every number of up to 5 digits still fits (6 characters do
    // not fit in 41 px), so the same lines come back after the re-layout.
    store.set_pane_size(41, 100);
    ASSERT_EQ(store.get_last_line(), n);
    EXPECT_EQ(line_text(store.get_line(n - 1)), std::to_string(n - 1));
    EXPECT_EQ(line_text(store.get_line(vesk_text_layout::line_index_step)),
              std::to_string(vesk_text_layout::line_index_step));
}

TEST(TextLayout, ClearThenAppendKeepsNothingOld)
{
    vesk_text_layout store;
    mono_metrics(store);
    store.set_pane_size(41, 100);
    std::string long_text;
    for (int i = 0; i < 2000; i++)
        long_text += "old words\n";
    for (size_t at = 0; at < long_text.size(); at += 999)
        store.AppendRawText(long_text.substr(at, 999).c_str());
    ASSERT_GT(store.get_last_line(), 2000);
    store.Clear();
    store.AppendRawText("new\ntext");
    EXPECT_EQ(dump(store), (lines{"new|", "text"}));
    store.set_pane_size(1000, 100);
    EXPECT_EQ(dump(store), (lines{"new|", "text"}));
    std::string raw;
    for (const vesk_textctrl_chunk *c = store.get_raw_chunks(); c; c = c->next)
        raw += c->text;
    EXPECT_EQ(raw, "new\ntext");
}

TEST(TextLayout, LinesStayValidForTheGivenNumberOfCalls)
{
    vesk_text_layout store;
    mono_metrics(store);
    store.set_pane_size(1000, 100);
    store.AppendRawText("zero\none\ntwo\nthree\nfour");
    const vesk_textctrl_line *first = store.get_line(0);
    for (int i = 1; i < vesk_text_layout::line_slots; i++)
        store.get_line(i);
    EXPECT_EQ(line_text(first), "zero");
    EXPECT_EQ(store.get_line(-1), nullptr);
    EXPECT_EQ(store.get_line(1000)->first, nullptr);
}
