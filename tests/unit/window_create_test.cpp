/*
 * Checks how a "window_create" payload is turned into a window definition, and then the arithmetic
 * that labels, selects, sizes and places popup windows. The parser reads the payload by line and
 * either accepts it or reports failure, so a definition is looked at only after success. The popup
 * functions get their measurements as arguments and hand results back through pointers or return
 * values, so no real window or screen is needed. The tests share no state and can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <string>

#include "vesk_popup_rules.h"
#include "vesk_window_create.h"

namespace {

// One payload with the definition expected from it. For refused payloads the name is null and the
// remaining fields are fillers.
struct create_case {
    const char *what;
    std::string payload;
    bool accepted;
    const char *name;
    int columns, rows;
    bool noscroll, nowrap, menuonly;
};

} // namespace

// Good and bad "window_create" payloads: what is defined, or that nothing is.
TEST(WindowCreate, PayloadTable)
{
    const std::string long_line(9000, 'x');
    // The lines are name, title, "columns rows", refresh command and options. Four line feeds are
    // required, so the option line may be empty or lack its own line feed, but a command without
    // one is refused. Options match as whole words in any case: "noscrollbar" does not set
    // noscroll. A bad or missing size becomes 0 and does not cause refusal, while a number too
    // large for 64 bits must end at the limit and not wrap round.
    const create_case cases[] = {
        {"plain who window", "who\nWho is online\n40 20\nwho\n", true, "who", 40, 20, false, false, false},
        {"option line ends the payload", "score\nScore\n60 30\nscore\nnowrap", true, "score", 60, 30, false, true,
         false},
        {"all options, mixed case, blanks", "inv\nInventory\n30 10\ninv\n  NoScroll nowrap   menuonly \n", true,
         "inv", 30, 10, true, true, true},
        {"unknown options ignored", "w\nt\n1 2\nc\nflashy noscrollbar nowrap\n", true, "w", 1, 2, false, true,
         false},
        {"three line feeds: ignored", "who\nWho\n40 20\nwho", false, nullptr, 0, 0, false, false, false},
        {"no line feed at all", "who", false, nullptr, 0, 0, false, false, false},
        {"empty payload", "", false, nullptr, 0, 0, false, false, false},
        {"empty name: ignored", "\nTitle\n10 10\ncmd\n", false, nullptr, 0, 0, false, false, false},
        {"missing size", "w\nt\n\nc\n", true, "w", 0, 0, false, false, false},
        {"size not numeric", "w\nt\nwide tall\nc\n", true, "w", 0, 0, false, false, false},
        {"one size number", "w\nt\n12\nc\n", true, "w", 12, 0, false, false, false},
        {"negative sizes read as 0", "w\nt\n-5 -9\nc\n", true, "w", 0, 0, false, false, false},
        {"huge sizes held to the limit", "w\nt\n99999999999999999999 2000000\nc\n", true, "w",
         VESK_POPUP_TEXT_SIZE_MAX, VESK_POPUP_TEXT_SIZE_MAX, false, false, false},
        {"name with slashes stays a name", "../../etc/passwd\nt\n1 1\nc\n", true, "../../etc/passwd", 1, 1, false,
         false, false},
        {"name with control bytes", std::string("a\x01\x1b[b\tc\nt\n1 1\nc\n"), true, "a\x01\x1b[b\tc", 1, 1, false,
         false, false},
        {"line feeds beyond the fifth line", "w\nt\n3 4\nc\nnowrap\nmenuonly\n", true, "w", 3, 4, false, true,
         false},
    };
    for (const create_case &c : cases) {
        vesk_window_definition def;
        bool ok = parse_window_create(c.payload.c_str(), (int)c.payload.size(), def);
        EXPECT_EQ(ok, c.accepted) << c.what;
        // A wrong verdict has already been reported above. Going on with a refused row would
        // compare def.name with a null pointer.
        if (!ok || !c.accepted)
            continue;
        EXPECT_EQ(def.name, c.name) << c.what;
        EXPECT_EQ(def.columns, c.columns) << c.what;
        EXPECT_EQ(def.rows, c.rows) << c.what;
        EXPECT_EQ(def.noscroll, c.noscroll) << c.what;
        EXPECT_EQ(def.nowrap, c.nowrap) << c.what;
        EXPECT_EQ(def.menuonly, c.menuonly) << c.what;
    }
}

TEST(WindowCreate, LinesAreCutAndTheRefreshCommandAt400)
{
    // Each overlong line is cut by itself, and its surplus must be skipped up to the line feed. If
    // it spilled over, the rest of the name would be taken for the title and the later lines would
    // shift.
    std::string payload = std::string(9000, 'n') + "\n" + std::string(9000, 't') + "\n1 1\n" +
                          std::string(500, 'r') + "\n\n";
    vesk_window_definition def;
    ASSERT_TRUE(parse_window_create(payload.c_str(), (int)payload.size(), def));
    EXPECT_EQ(def.name.size(), 7999u);
    EXPECT_EQ(def.title.size(), 7999u);
    EXPECT_EQ(def.refresh_command, std::string(400, 'r'));
}

TEST(WindowCreate, ANulEndsThePayload)
{
    // The length passed on leaves out the literal's own terminator but includes the NUL in the
    // middle. Counted in full, the payload has four line feeds and would be accepted; up to the
    // NUL it has two, so it is refused.
    const char payload[] = "w\nt\n1 1\0c\n\n";
    vesk_window_definition def;
    EXPECT_FALSE(parse_window_create(payload, (int)sizeof payload - 1, def));
}

TEST(WindowCreate, MenuLabelShowsTheNameAsItIs)
{
    EXPECT_EQ(popup_menu_label("who"), "who");
    EXPECT_EQ(popup_menu_label("R&D"), "R&&D");
    // Each control byte turns into one dot here, where the voting menu's labels use a space.
    EXPECT_EQ(popup_menu_label(std::string("a\x01\tb\x7f")), "a..b.");
}

// Numbers start at 1 and run through the bar windows first, then the menu-only ones. List 0 is the
// bar, 1 the menu and -1 means no such window. With 3 on the bar and 2 in the menu, n = 5 gives
// list 1, index 5 - 3 - 1 = 1.
TEST(PopupRules, ControlNCountsBarWindowsThenMenuOnly)
{
    struct {
        int n, bar, menu, list, index;
    } cases[] = {
        {1, 3, 0, 0, 0}, {3, 3, 0, 0, 2}, {4, 3, 0, -1, 0}, {0, 3, 1, -1, 0}, {-2, 3, 1, -1, 0},
        {4, 3, 2, 1, 0}, {5, 3, 2, 1, 1}, {6, 3, 2, -1, 0}, {1, 0, 1, 1, 0}, {10, 9, 1, 1, 0},
    };
    for (const auto &c : cases) {
        // No pick can yield -7, so an index that was never written shows up as a mismatch.
        int index = -7;
        int list = popup_pick(c.n, c.bar, c.menu, &index);
        EXPECT_EQ(list, c.list) << "n=" << c.n;
        if (list >= 0) {
            EXPECT_EQ(index, c.index) << "n=" << c.n;
        }
    }
}

TEST(PopupRules, TextSizeArithmetic)
{
    // Width is columns times cw, height is rows times lh plus 8: 40 by 20 at 8 by 17 gives 320 and
    // 340 + 8 = 348. Counts below one are taken as one, hence 8 by 25 for 0 by 0.
    struct {
        int columns, rows, cw, lh, w, h;
    } cases[] = {
        {40, 20, 8, 17, 320, 348}, {0, 0, 8, 17, 8, 25}, {-3, 1, 8, 17, 8, 25}, {80, 1, 7, 16, 560, 24},
        {1000, 1000, 8, 17, 1280, 1024},  // held to the screen
    };
    for (const auto &c : cases) {
        int w = 0, h = 0;
        popup_client_size(c.columns, c.rows, c.cw, c.lh, 1280, 1024, &w, &h);
        EXPECT_EQ(w, c.w) << c.columns << "x" << c.rows;
        EXPECT_EQ(h, c.h) << c.columns << "x" << c.rows;
    }
}

TEST(PopupRules, OffScreenPlacementsMoveTo50)
{
    // Each axis is judged alone, so an x of -150 moves to 50 while its y of 0 stays. For a width
    // of 300 on a 1024 by 768 screen, x may lie from -149 to 873 and y from 0 to 747.
    struct {
        int x, y, w, X, Y, ex, ey;
    } cases[] = {
        {100, 100, 300, 1024, 768, 100, 100},  // on screen
        {-149, 0, 300, 1024, 768, -149, 0},    // half off to the left still counts
        {-150, 0, 300, 1024, 768, 50, 0},      // x < 1 - w/2
        {873, 747, 300, 1024, 768, 873, 747},  // last places that stay
        {874, 748, 300, 1024, 768, 50, 50},    // x >= X - w/2, y >= Y - 20
        {5000, -1, 300, 1024, 768, 50, 50},
    };
    for (const auto &c : cases) {
        int x = c.x, y = c.y;
        popup_bring_on_screen(&x, &y, c.w, c.X, c.Y);
        EXPECT_EQ(x, c.ex) << c.x << "," << c.y;
        EXPECT_EQ(y, c.ey) << c.x << "," << c.y;
    }
}

TEST(PopupRules, BarButtonsAreSquaresNewestLeftmost)
{
    int bx, by, s;
    popup_bar_button_place(0, 10, 600, 30, &bx, &by, &s);
    // The button sits 4 pixels in from the bar's corner, and its side is the bar height less 7: 30
    // - 7 = 23.
    EXPECT_EQ(bx, 14);
    EXPECT_EQ(by, 604);
    EXPECT_EQ(s, 23);
    popup_bar_button_place(2, 10, 600, 30, &bx, &by, &s);
    // Neighbours are one side plus a gap of 4 apart, 27 pixels, so index 2 lands at 68.
    EXPECT_EQ(bx, 14 + 2 * 27);
    popup_bar_button_place(0, 0, 0, 3, &bx, &by, &s);
    // A bar 3 pixels high would give 3 - 7 = -4; the side is held to at least 1.
    EXPECT_EQ(s, 1);
}
