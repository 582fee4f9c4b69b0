// The input line's shortcut keys typed with xdotool into the real client, as
// GTK delivers them: Control with a digit or punctuation arrives as the plain
// character with the Control flag ('1', '!', '[', '{'), not as a control
// code. Each key is checked where its effect shows: what the server receives,
// what the quit saves in the character's settings file, and the panes on
// screen (the main display's frame is red while its scrollback is locked).
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "harness.h"
#include "text_pane.h"

namespace {

const int wait_ms = 10000;
const char character[] = "Keyes";

// ---------------------------------------------------------------------------
// The main display on screen. The server's lines are rows of 'o' whose length
// is their number (1, 2, ... 66), so a text row tells which line it holds
// ('o' keeps to the middle of its cell, as the text reader wants).
// The window is 984 x 728. In the default layout the automap column takes
// its left 207 pixels and the hint column its right 101, which leaves the
// main display about 676 pixels: its text area at (2, 2) inside a 2-pixel
// frame, the scrollbar at its right edge, room for 82 cells of 8 pixels and
// 73 of 9. The longest line (76, once FreezeKeys sent ten more) with its 4
// blank cells fits at 8 pixels, and line 66 unwrapped at 9; 66 lines still
// fill the display's 31 rows and the two half pages Page Up goes back.

const int last_line = 66;

std::string numbered_lines(int from, int to)
{
    std::string text;
    for (int n = from; n <= to; n++)
        text += std::string(static_cast<size_t>(n), 'o') + "\r\n";
    return text;
}

std::string inked(int n) { return std::string(static_cast<size_t>(n), '*'); }

// Every table's rows name their tests.
template <class Case> std::string case_name(const testing::TestParamInfo<Case> &info) { return info.param.name; }

// The window picture from the text pane's left edge on (main_text_image), or
// the whole window where no frame edge is found.
bool text_pane_image(vesk_test_client &client, vesk_test_image *image)
{
    return main_text_image(client, image) || client.window_image(image);
}

// Where the text rows are. The text area starts at x = 2, its first cell
// 1 pixel further, and the rows are anchored at its bottom; following, line
// 66 is the last full row and the open line after it (blank) is the bottom
// row.
struct text_rows {
    static const int x = 3;
    int bottom = -1; // top of the bottom row
    int last = -1;   // top of the row above it, line 66's while following
    int count = 0;   // whole rows the pane shows, the bottom row included

    // The number of the line a row shows: 0 blank, -1 none of ours.
    int line_at(const vesk_test_image &im, int y) const
    {
        int n = 0;
        while (n < 120 && text_cell_class(im, x + n * text_cell_width, y) != ' ')
            n++;
        return text_line_at(im, inked(n), x, y, 4, 0) ? n : -1;
    }
    int bottom_line(const vesk_test_image &im) const { return line_at(im, bottom); }
    // What a Page Up or Down moves: half the rows.
    int half_page() const { return count / 2; }
};

// The row below the text area: the frame's inner edge, the first pixel of
// the text area's first column (the margin left of the text) that is not
// black.
int text_area_end(const vesk_test_image &im)
{
    for (int y = 100; y < im.height; y++) {
        if (im.at(2, y) != 0x000000)
            return y;
    }
    return -1;
}

// Shows lines 1..last_line and finds their rows.
bool show_numbered_lines(vesk_test_session &s, text_rows *rows, vesk_test_image *image)
{
    if (!s.server.send(0, numbered_lines(1, last_line)))
        return false;
    bool shown = wait_until([&] {
        if (!text_pane_image(s.client, image))
            return false;
        rows->bottom = text_area_end(*image) - text_cell_height;
        rows->last = rows->bottom - text_cell_height;
        return rows->bottom_line(*image) == 0 && rows->line_at(*image, rows->last) == last_line;
    }, wait_ms, 50);
    if (!shown) {
        image->save_png(e2e_shot_path("keys_numbered_lines_missing"));
        return false;
    }
    // Whole rows, each holding the line before the one below it.
    rows->count = 1;
    while (rows->bottom - rows->count * text_cell_height >= 2 &&
           rows->line_at(*image, rows->bottom - rows->count * text_cell_height) == last_line + 1 - rows->count)
        rows->count++;
    return true;
}

// Photographs the window until pred holds; the last picture stays in *image.
bool wait_for_picture(vesk_test_client &client, const std::function<bool(const vesk_test_image &)> &pred,
                      vesk_test_image *image, const std::string &png = std::string())
{
    bool seen = wait_until([&] { return text_pane_image(client, image) && pred(*image); }, wait_ms, 50);
    if (!png.empty())
        image->save_png(e2e_shot_path(png));
    return seen;
}

// A shortcut whose pane does not exist yet has no effect to look at, but the
// line's key handling still takes it: a locked scrollback stays locked,
// where a key left to the line's default handling unlocks it. Lock two half
// pages up, press the keys, then Page Down: locked, the view comes down one
// half page; unlocked, Page Down finds it at the bottom and it follows again.
testing::AssertionResult keys_keep_the_lock(vesk_test_session &s, const std::string &keys, const std::string &png)
{
    text_rows rows;
    vesk_test_image im;
    if (!show_numbered_lines(s, &rows, &im))
        return testing::AssertionFailure() << "the numbered lines did not show";
    const int h = rows.half_page();
    if (!s.client.key("Prior Prior") ||
        !wait_for_picture(s.client, [&](const vesk_test_image &p) {
            return main_text_locked(p) && rows.bottom_line(p) == last_line + 1 - 2 * h;
        }, &im))
        return testing::AssertionFailure() << "Page Up did not lock two half pages up";
    if (!s.client.key(keys) || !s.client.key("Next"))
        return testing::AssertionFailure() << "xdotool failed";
    wait_for_picture(s.client, [&](const vesk_test_image &p) {
        return (main_text_locked(p) && rows.bottom_line(p) == last_line + 1 - h) ||
               (main_text_following(p) && rows.bottom_line(p) == 0);
    }, &im, png);
    if (!main_text_locked(im))
        return testing::AssertionFailure() << "the key unlocked the scrollback";
    if (rows.bottom_line(im) != last_line + 1 - h)
        return testing::AssertionFailure() << "bottom row shows line " << rows.bottom_line(im) << ", not "
                                           << last_line + 1 - h;
    return testing::AssertionSuccess();
}

// ---------------------------------------------------------------------------
// Each key between typing "say a" and "b" + Return: what the server then has
// received (less what the client sends by itself) and the settings the quit
// saves.

// The settings the shortcuts change, with what a new character has.
const std::vector<std::pair<std::string, long>> watched_settings = {
    {"automap_display", 1},     {"automap_size", 11},        {"input_height", 48},
    {"channel_window_height", 25}, {"font_size", 10},        {"hpbar_enable", 1},
    {"enemy_hpbar_enable", 1},  {"exp_display", 1},          {"group_status_display", 1},
    {"fkey_button_display", 0}, {"popup_display", 1},        {"mw_scrollbar_enable", 1},
};

struct key_case {
    const char *name;
    const char *keys; // xdotool key names, blank-separated
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, long>> changed; // watched settings that differ from a new character's
    // The key has no effect of its own yet: it is also pressed on a locked
    // scrollback, which it must leave locked.
    bool keeps_lock;
};

void PrintTo(const key_case &c, std::ostream *os) { *os << c.name; }

const std::vector<std::string> kept = {"say ab"};

const key_case key_cases[] = {
    // Nothing pressed: the baseline the other rows differ from.
    {"NoKey", "", kept, {}, false},
    // Control-digit toggles popup window 1..10; no popup window exists yet
    // (toggle_popup_window is empty).
    {"ControlOneTogglesPopupOne", "ctrl+1", kept, {}, true},
    {"ControlZeroTogglesPopupTen", "ctrl+0", kept, {}, true},
    // Control-Shift-digit arrives as the shifted character ('!', '@', ...).
    {"ControlShiftOneTogglesTheAutomap", "ctrl+shift+1", kept, {{"automap_display", 0}}, false},
    {"ControlShiftTwoTogglesTheGroupDisplay", "ctrl+shift+2", kept, {{"group_status_display", 0}}, false},
    {"ControlShiftThreeTogglesTheHpBar", "ctrl+shift+3", kept, {{"hpbar_enable", 0}}, false},
    {"ControlShiftFourTogglesTheEnemyBar", "ctrl+shift+4", kept, {{"enemy_hpbar_enable", 0}}, false},
    {"ControlShiftFiveTogglesTheExpBar", "ctrl+shift+5", kept, {{"exp_display", 0}}, false},
    {"ControlShiftSixDoesNothing", "ctrl+shift+6", kept, {}, true},
    {"ControlShiftSevenTogglesTheFkeyBar", "ctrl+shift+7", kept, {{"fkey_button_display", 1}}, false},
    {"ControlShiftEightTogglesThePopupBar", "ctrl+shift+8", kept, {{"popup_display", 0}}, false},
    {"ControlShiftNineTogglesTheScrollbar", "ctrl+shift+9", kept, {{"mw_scrollbar_enable", 0}}, false},
    {"ControlShiftZeroDoesNothing", "ctrl+shift+0", kept, {}, true},
    {"ControlMTogglesTheAutomap", "ctrl+m", kept, {{"automap_display", 0}}, false},
    {"ControlPTogglesTheHpBar", "ctrl+p", kept, {{"hpbar_enable", 0}}, false},
    // Control-[ and Control-] size the automap; without an automap pane
    // (incr/decr_automap_size are empty) its size setting stays.
    {"ControlBracketLeftSizesTheAutomap", "ctrl+bracketleft", kept, {{"automap_size", 9}}, false},
    {"ControlBracketRightSizesTheAutomap", "ctrl+bracketright", kept, {{"automap_size", 13}}, false},
    // Control-{ and Control-}: the input pane by 12 pixels.
    {"ControlBraceLeftShrinksTheInputPane", "ctrl+braceleft", kept, {{"input_height", 36}}, false},
    {"ControlBraceRightGrowsTheInputPane", "ctrl+braceright", kept, {{"input_height", 60}}, false},
    // Font size: Control-minus at key-down, Control-= and the keypad's plus
    // and minus (with Control they do not walk) as characters.
    {"ControlMinusShrinksTheFont", "ctrl+minus", kept, {{"font_size", 9}}, false},
    {"ControlEqualGrowsTheFont", "ctrl+equal", kept, {{"font_size", 11}}, false},
    {"ControlKeypadPlusGrowsTheFont", "ctrl+KP_Add", kept, {{"font_size", 11}}, false},
    {"ControlKeypadMinusShrinksTheFont", "ctrl+KP_Subtract", kept, {{"font_size", 9}}, false},
    // With Shift the same keys size the channel window, 5 per cent a step.
    {"ControlPlusGrowsTheChannelWindow", "ctrl+plus", kept, {{"channel_window_height", 30}}, false},
    {"ControlUnderscoreShrinksTheChannelWindow", "ctrl+underscore", kept, {{"channel_window_height", 20}}, false},
    // Function keys send their alias (without echo) and leave the line alone.
    {"FunctionKeySendsItsAlias", "F5", {"f05", "say ab"}, {}, false},
    // F10 is also GTK's key for opening a window's menu bar.
    {"FunctionKeyTenSendsItsAlias", "F10", {"f10", "say ab"}, {}, false},
    {"ShiftFunctionKeySendsItsAlias", "shift+F1", {"sf01", "say ab"}, {}, false},
    {"ControlFunctionKeySendsItsAlias", "ctrl+F12", {"cf12", "say ab"}, {}, false},
    {"AltFunctionKeySendsNothing", "alt+F5", kept, {}, false},
    // Keys that empty the line, sending a break or abort byte first.
    {"ControlKEmptiesTheLine", "ctrl+k", {"b"}, {}, false},
    {"ControlDBreaks", "ctrl+d", {"\x03", "b"}, {}, false},
    {"ControlBackslashAborts", "ctrl+backslash", {"\x1a", "b"}, {}, false},
    {"EscapeEmptiesTheLine", "Escape", {"b"}, {}, false},
    // Tab keeps the keyboard in the input line: what is typed after it is sent
    {"TabKeepsTheKeyboard", "Tab", kept, {}, true},
    {"ShiftTabKeepsTheKeyboard", "shift+Tab", kept, {}, false},
    {"ControlTabKeepsTheKeyboard", "ctrl+Tab", kept, {}, false},
};

class InputKeys : public testing::TestWithParam<key_case> {};

TEST_P(InputKeys, ReachTheServerAndTheSettingsFile)
{
    const key_case &c = GetParam();
    vesk_test_session s;
    ASSERT_TRUE(s.start(character)) << s.client.log();
    ASSERT_TRUE(s.client.type_text("say a"));
    if (c.keeps_lock) {
        EXPECT_TRUE(keys_keep_the_lock(s, c.keys, std::string("keys_keep_lock_") + c.name));
    } else if (*c.keys) {
        ASSERT_TRUE(s.client.key(c.keys));
    }
    ASSERT_TRUE(s.client.type_line("b"));
    ASSERT_TRUE(s.server.wait_for_line(0, [](const std::string &l) { return !l.empty() && l.back() == 'b'; },
                                       wait_ms))
        << testing::PrintToString(s.server.lines(0));
    EXPECT_EQ(s.typed_lines(), c.lines);

    std::string settings;
    ASSERT_TRUE(s.quit_and_read_settings(character, &settings)) << s.client.log();
    for (const auto &w : watched_settings) {
        long want = w.second;
        for (const auto &changed : c.changed) {
            if (changed.first == w.first)
                want = changed.second;
        }
        long got = -1;
        EXPECT_TRUE(settings_value(settings, w.first, &got)) << w.first;
        EXPECT_EQ(got, want) << w.first;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, InputKeys, testing::ValuesIn(key_cases), case_name<key_case>);

// ---------------------------------------------------------------------------
// The tables below start logged in with lines 1..last_line on show.
template <class Case> class NumberedLines : public testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s.start(character)) << s.client.log();
        ASSERT_TRUE(show_numbered_lines(s, &rows, &im));
        ASSERT_TRUE(main_text_following(im));
    }

    vesk_test_session s;
    text_rows rows;
    vesk_test_image im; // the last picture taken
};

// ---------------------------------------------------------------------------
// Keys whose effect is the picture: measured before and after the keys.

// The default settings show the hint column at the right: the text column
// and the input line end this many pixels before the window's right edge.
const int hint_column = 101;

// The width of the text's cells, from the rightmost inked column: the end
// of the last line, whose last glyph is inked within its last_line-th cell.
// Only the rows above the input line count (the popup bar may lie below it).
int text_cell_width_seen(const vesk_test_image &im)
{
    // Above the text area's bottom: the vital bars below it have text too.
    const int text_bottom = text_area_end(im);
    for (int x = im.width - hint_column - 24; x >= 2; x--) {
        if (ink_pixels(im, x, 2, x + 1, text_bottom - 24) > 0)
            return (x - text_rows::x) / (last_line - 1);
    }
    return -1;
}

// Rows of the input line's grey (the pane's height less its 1-pixel border
// at top and bottom), counted at the right, where no text is.
int input_line_height(const vesk_test_image &im)
{
    int n = 0;
    for (int y = 0; y < im.height; y++)
        n += im.at(im.width - hint_column - 10, y) == 0x404040;
    return n;
}

// 1 when the main display's frame runs along the text column's right edge,
// where the scrollbar otherwise is.
int frame_at_right_edge(const vesk_test_image &im)
{
    const int y = im.height / 3, right = im.width - hint_column;
    return im.at(right - 1, y) == 0xFFFFFF && im.at(right - 2, y) == 0x808080 ? 1 : 0;
}

struct picture_case {
    const char *name;
    const char *keys;
    int (*measure)(const vesk_test_image &);
    int before, after;
};

void PrintTo(const picture_case &c, std::ostream *os) { *os << c.name; }

const picture_case picture_cases[] = {
    // 10 pt DejaVu Sans Mono has 8-pixel cells, 11 pt 9 and 9 pt 7.
    {"ControlEqualDrawsLargerText", "ctrl+equal", text_cell_width_seen, 8, 9},
    {"ControlMinusDrawsSmallerText", "ctrl+minus", text_cell_width_seen, 8, 7},
    {"ControlBraceRightGrowsTheInputLine", "ctrl+braceright", input_line_height, 46, 58},
    // 48, 36, then the smallest pane, 24 pixels.
    {"ControlBraceLeftStopsAtTheSmallestInputLine", "ctrl+braceleft ctrl+braceleft ctrl+braceleft",
     input_line_height, 46, 22},
    {"ControlShiftNineHidesTheScrollbar", "ctrl+shift+9", frame_at_right_edge, 0, 1},
};

class PictureKeys : public NumberedLines<picture_case> {};

TEST_P(PictureKeys, ChangeWhatTheWindowShows)
{
    const picture_case &c = GetParam();
    EXPECT_EQ(c.measure(im), c.before);
    ASSERT_TRUE(s.client.key(c.keys));
    wait_for_picture(s.client, [&](const vesk_test_image &p) { return c.measure(p) == c.after; }, &im,
                     std::string("keys_picture_") + c.name);
    EXPECT_EQ(c.measure(im), c.after);
    EXPECT_TRUE(s.typed_lines().empty()) << testing::PrintToString(s.typed_lines());
}

INSTANTIATE_TEST_SUITE_P(Table, PictureKeys, testing::ValuesIn(picture_cases), case_name<picture_case>);

// ---------------------------------------------------------------------------
// Scrolling back: a key that locks the scrollback and moves it up half a
// page, and one that moves it down and unlocks it at the bottom.

struct scroll_case {
    const char *name;
    const char *up, *down;
};

void PrintTo(const scroll_case &c, std::ostream *os) { *os << c.name; }

const scroll_case scroll_cases[] = {
    {"PageUpAndPageDown", "Prior", "Next"},
    {"ControlUpAndControlDown", "ctrl+Up", "ctrl+Down"},
};

class ScrollKeys : public NumberedLines<scroll_case> {};

TEST_P(ScrollKeys, LockScrollAndUnlockAtTheBottom)
{
    const scroll_case &c = GetParam();
    const int h = rows.half_page();
    // The bottom row while following is the open line after the last line.
    const struct {
        const char *key;
        int bottom_line;
        bool locked;
    } steps[] = {
        {c.up, last_line + 1 - h, true},
        {c.up, last_line + 1 - 2 * h, true},
        {c.down, last_line + 1 - h, true},
        {c.down, 0, false},
    };
    int step = 0;
    for (const auto &st : steps) {
        SCOPED_TRACE(testing::Message() << "step " << step << ": " << st.key);
        ASSERT_TRUE(s.client.key(st.key));
        bool seen = wait_for_picture(s.client, [&](const vesk_test_image &p) {
            return rows.bottom_line(p) == st.bottom_line && (st.locked ? main_text_locked(p) : main_text_following(p));
        }, &im, std::string("keys_scroll_") + c.name + "_" + std::to_string(step));
        EXPECT_TRUE(seen) << "bottom row shows line " << rows.bottom_line(im) << ", frame pixel " << std::hex
                          << im.at(0, 0);
        step++;
    }
    EXPECT_EQ(rows.line_at(im, rows.last), last_line);
    EXPECT_TRUE(s.typed_lines().empty()) << testing::PrintToString(s.typed_lines());
}

INSTANTIATE_TEST_SUITE_P(Table, ScrollKeys, testing::ValuesIn(scroll_cases), case_name<scroll_case>);

// ---------------------------------------------------------------------------
// Freezing: a key that locks the scrollback where it is, so text arriving
// meanwhile fills only the open line, and one that unfreezes it.

struct freeze_case {
    const char *name;
    const char *freeze, *unfreeze;
};

void PrintTo(const freeze_case &c, std::ostream *os) { *os << c.name; }

const freeze_case freeze_cases[] = {
    {"ControlSThenControlQ", "ctrl+s", "ctrl+q"},
    {"ControlZThenControlQ", "ctrl+z", "ctrl+q"},
    {"ControlSThenEscape", "ctrl+s", "Escape"},
    // Any key that reaches the line unfreezes (without locking scrollback).
    {"ControlZThenTyping", "ctrl+z", "x"},
};

class FreezeKeys : public NumberedLines<freeze_case> {};

TEST_P(FreezeKeys, HoldTheViewUntilUnfrozen)
{
    const freeze_case &c = GetParam();
    ASSERT_TRUE(s.client.key(c.freeze));
    ASSERT_TRUE(wait_for_picture(s.client, main_text_locked, &im));
    ASSERT_TRUE(s.server.send(0, numbered_lines(last_line + 1, last_line + 10)));
    // The open line the view stopped at takes line 81; the rest waits below.
    bool seen = wait_for_picture(s.client, [&](const vesk_test_image &p) {
        return rows.bottom_line(p) == last_line + 1;
    }, &im, std::string("keys_frozen_") + c.name);
    EXPECT_TRUE(seen) << "bottom row shows line " << rows.bottom_line(im);
    EXPECT_TRUE(main_text_locked(im));
    EXPECT_EQ(rows.line_at(im, rows.last), last_line);

    ASSERT_TRUE(s.client.key(c.unfreeze));
    seen = wait_for_picture(s.client, [&](const vesk_test_image &p) {
        return main_text_following(p) && rows.line_at(p, rows.last) == last_line + 10 && rows.bottom_line(p) == 0;
    }, &im, std::string("keys_unfrozen_") + c.name);
    EXPECT_TRUE(seen) << "last row shows line " << rows.line_at(im, rows.last) << ", frame pixel " << std::hex
                      << im.at(0, 0);
    EXPECT_TRUE(s.typed_lines().empty()) << testing::PrintToString(s.typed_lines());
}

INSTANTIATE_TEST_SUITE_P(Table, FreezeKeys, testing::ValuesIn(freeze_cases), case_name<freeze_case>);

// ---------------------------------------------------------------------------
// Up and Down browse what was sent; Down past the newest line brings back
// what was being typed.
TEST(InputKeysHistory, UpAndDownBrowseTheSentLines)
{
    vesk_test_session s;
    ASSERT_TRUE(s.start(character)) << s.client.log();
    ASSERT_TRUE(s.client.type_line("one"));
    ASSERT_TRUE(s.client.type_line("two"));
    ASSERT_TRUE(s.client.key("Up Up Return"));
    ASSERT_TRUE(s.client.type_text("draft"));
    ASSERT_TRUE(s.client.key("Up Down Return"));
    ASSERT_TRUE(s.client.key("Up Up Up Down Return"));
    ASSERT_TRUE(wait_until([&] { return s.typed_lines().size() >= 5; }, wait_ms));
    EXPECT_EQ(s.typed_lines(), (std::vector<std::string>{"one", "two", "one", "draft", "one"}));
}

} // namespace
