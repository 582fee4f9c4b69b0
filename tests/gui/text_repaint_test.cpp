// The text display draws only what changed: after every step of each case
// the back buffers of the text pane and of the display around it must equal,
// pixel for pixel and alpha included, what drawing everything gives for the
// same state (repaint_dc into any other bitmap draws everything). Then the
// claims themselves: what moved was moved, not drawn again, and a repaint of
// nothing draws nothing.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/rawbmp.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "qorinconfig.h"
#include "vesk_ansi_display.h"
#include "vesk_font.h"
#include "vesk_text_tail.h"
#include "vesk_textctrl.h"

namespace {

// DejaVu Sans Mono 10 pt: 8 x 17 glyphs.
const int lh = 17;
// Text rows in the default pane. The line counts in the cases are chosen against it, so changing
// it changes what they cover.
const int visible = 10;

// A bitmap copied out row by row, one number per pixel with red in the highest byte and alpha in
// the lowest, so a difference prints as RGBA in hex.
struct pixels {
    int w = 0, h = 0;
    std::vector<uint32_t> rgba;
};

pixels grab(vesk_bitmap &bitmap)
{
    pixels p;
    p.w = bitmap.GetWidth();
    p.h = bitmap.GetHeight();
    wxAlphaPixelData data(bitmap);
    wxAlphaPixelData::Iterator row(data);
    for (int y = 0; y < p.h; y++) {
        // A second iterator walks along the row, so that the outer one stays in column 0 and can
        // step straight down to the next row.
        wxAlphaPixelData::Iterator it = row;
        for (int x = 0; x < p.w; x++, ++it)
            p.rgba.push_back(static_cast<uint32_t>(it.Red()) << 24 | it.Green() << 16 | it.Blue() << 8 | it.Alpha());
        row.OffsetY(data, 1);
    }
    return p;
}

// "" when equal, else where and how they first differ.
std::string difference(const pixels &got, const pixels &want)
{
    std::ostringstream out;
    // Sizes are compared first because the loop below indexes both vectors by the length of the
    // first one.
    if (got.w != want.w || got.h != want.h) {
        out << "size " << got.w << "x" << got.h << " instead of " << want.w << "x" << want.h;
        return out.str();
    }
    // Every differing pixel is counted, but the index is kept only while the count is still 0. The
    // index turns back into a position through the width: in a bitmap 400 wide, 805 is (5, 2).
    int bad = 0, first = -1;
    for (size_t i = 0; i < got.rgba.size(); i++)
        if (got.rgba[i] != want.rgba[i] && bad++ == 0)
            first = static_cast<int>(i);
    if (bad == 0)
        return "";
    out << bad << " pixels differ, the first at (" << first % got.w << ", " << first / got.w << "): RGBA " << std::hex
        << got.rgba[first] << " instead of " << want.rgba[first];
    return out.str();
}

// The members are public because the steps in the table of cases are lambdas outside the class
// that drive the fixture through a reference. The main test also calls SetUp and TearDown itself,
// once per case, so both must work repeatedly on the same object.
class TextRepaint : public testing::Test {
public:
    void SetUp() override
    {
        create_global_fonts();
        // The palette is global, so it is put back here and in TearDown to keep one test's colours
        // out of the next.
        ansi_palette = ansi_color_default;
        frame = new wxFrame(nullptr, wxID_ANY, "repaint test");
        display = new vesk_ansi_display(frame, wxID_ANY, "main display");
        store = display->get_textctrl();
        size(400, visible * lh);
    }
    void TearDown() override
    {
        ansi_palette = ansi_color_default;
        QorinConfig::SetSplitView(0);
        delete frame;
    }

    // Text area w x h inside the 2-pixel frame.
    void size(int w, int h) { display->SetSize(0, 0, w + 4 + display->get_scrollbar_width(), h + 4); }
    // Text enters as bytes from the connection would, so escape sequences are interpreted and a
    // missing line feed leaves the last line open.
    void feed(const std::string &bytes) { display->display_socket_data(bytes.data(), static_cast<int>(bytes.size())); }
    void lines(int from, int to)
    {
        std::string text;
        for (int i = from; i < to; i++)
            text += "\x1b[3" + std::to_string(1 + i % 7) + "mline " + std::to_string(i) + " of the test\n";
        // One call for the whole batch, so no repaint comes between the lines and the next one has
        // to cope with all of them at once.
        feed(text);
    }

    // The panes draw what changed into their back buffers (the lower part of
    // a split display too, while it is shown); each must equal a full render
    // of the same state.
    void check(const std::string &step)
    {
        SCOPED_TRACE(step);
        std::vector<vesk_embedded_window *> panes = {store, display};
        // The lower part is compared only while shown; the pointer is tested first because it can
        // be null.
        if (display->get_tail() && display->get_tail()->IsShown())
            panes.push_back(display->get_tail());
        for (vesk_embedded_window *pane : panes) {
            // Drawing into the pane's own back buffer takes the incremental path, while the new
            // bitmap below forces the full one. Both happen without any change of state in
            // between, so any difference comes from the incremental drawing.
            pane->repaint_dc(pane->back_buffer());
            vesk_bitmap full(pane->back_buffer().GetWidth(), pane->back_buffer().GetHeight());
            pane->repaint_dc(full);
            EXPECT_EQ(difference(grab(pane->back_buffer()), grab(full)), "") << pane->GetName();
        }
    }

    // Puts what is pending on the screen (nothing is shown: it is dropped).
    void flush()
    {
        // Tests that inspect pending_changes() call this first, so that the list afterwards holds
        // only what their own step caused.
        store->repaint();
        display->repaint();
    }

    // DejaVu Sans Mono 9 pt inks the last of its 15 rows ('_', 'g', 'j',
    // 'p', 'q', 'y'); compact mode puts its lines 14 pixels apart, so each
    // line's glyphs reach into the first row of the line below.
    void overhanging_font()
    {
        // Compact mode is a setting of the current configuration, so there has to be one.
        // made_config remembers that it was created here, and the main test then discards it after
        // the case.
        if (!QorinConfig::current()) {
            QorinConfig::UseConfig("text repaint test");
            made_config = true;
        }
        // The setting comes before the font change, here and in normal_font(), so that the new
        // line distance is in force when the display takes the font.
        QorinConfig::SetCompactMode(1);
        small.reset(new vesk_font(9, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
        display->change_font(small.get());
        int h = 0;
        store->get_character_pixel_sizes(nullptr, &h);
        ASSERT_EQ(h, 14);
        ASSERT_EQ(small->glyph('_')->GetHeight(), 15);
    }
    // The main display's split view, switched on.
    void split_view()
    {
        if (!QorinConfig::current()) {
            QorinConfig::UseConfig("text repaint test");
            made_config = true;
        }
        // Both the setting and the display's own flag are switched on. The flag belongs to the
        // display, which is new for each case, so every split case has to call this.
        QorinConfig::SetSplitView(1);
        display->offers_split_view = true;
    }
    // Also takes the display off the small font, which the fixture replaces the next time a case
    // asks for it.
    void normal_font()
    {
        QorinConfig::SetCompactMode(0);
        display->change_font(global_font);
    }

    // The frame is the parent of the display, so deleting it in TearDown destroys the display and
    // its text pane too; the two pointers below are not owned.
    wxFrame *frame = nullptr;
    vesk_ansi_display *display = nullptr;
    vesk_textctrl *store = nullptr;
    bool made_config = false;
    // The display is given a bare pointer to this font. As a member it outlives the frame, which
    // TearDown deletes before the fixture itself is destroyed.
    std::unique_ptr<vesk_font> small;
};

// The name goes into the failure trace, and the function receives the fixture with a newly built
// display.
struct repaint_case {
    const char *name;
    std::function<void(TextRepaint &)> run;
};

// Each case changes the state step by step and checks after every step.
const std::vector<repaint_case> cases = {
    {"one line at a time while following",
     [](TextRepaint &t) {
         t.check("empty");
         // Fourteen lines in a pane of ten rows: the pane first fills up and then has to move its
         // contents for every further line.
         for (int i = 0; i < 14; i++) {
             t.lines(i, i + 1);
             t.check("line " + std::to_string(i));
         }
     }},
    {"many lines at once",
     [](TextRepaint &t) {
         // Batches of 3, 37, 7, 10 and 9 lines against ten rows fall on both sides of the point
         // where nothing drawn earlier is left in view to be moved.
         t.lines(0, 3);
         t.check("three lines");
         t.lines(3, 40);
         t.check("more than a screen");
         t.lines(40, 47);
         t.check("seven more");
         t.lines(47, 57);
         t.check("exactly a screen");
         t.lines(57, 66);
         t.check("one short of a screen");
     }},
    {"partial line, then its completion",
     [](TextRepaint &t) {
         t.lines(0, 4);
         t.check("four lines");
         // Without a line feed the line stays open, so each further piece changes a row that has
         // already been drawn.
         t.feed("\x1b[33mthe start");
         t.check("partial");
         t.feed(" \x1b[36mand more");
         t.check("longer");
         t.feed(" of it\n");
         t.check("completed");
         t.feed("\x1b[32mnext");
         t.check("next partial");
         // The first line feed ends the open line, the second adds an empty one.
         t.feed("\n\n");
         t.check("two line feeds");
     }},
    {"a long line wraps its start onto new lines",
     [](TextRepaint &t) {
         t.lines(0, 12);
         t.check("full screen");
         // The words make 200 characters, fed as 40, 80 and 80. The pane is 400 pixels wide, at
         // most 50 glyphs of 8, so the first piece fits on one line and the later ones must wrap
         // text that began on a row already drawn.
         std::string words;
         for (int i = 0; i < 30; i++)
             words += "word" + std::to_string(i) + " ";
         t.feed(words.substr(0, 40));
         t.check("part fits");
         t.feed(words.substr(40, 80));
         t.check("wrapped once");
         t.feed(words.substr(120) + "\n");
         t.check("wrapped again and ended");
     }},
    {"colour flash",
     [](TextRepaint &t) {
         t.lines(0, 6);
         t.check("before");
         t.store->parse_colorflash("000000 204060 3 000000 2");
         t.check("flash starts");
         for (int i = 0; i < 7; i++) {
             // Animations are advanced by hand, so the steps do not depend on a timer.
             vesk_embedded_window::animation_update(20);
             // Lines arriving in the middle of the flash combine moved rows with changed colours
             // in one repaint.
             if (i == 2)
                 t.lines(6, 8);
             t.check("tick " + std::to_string(i));
         }
         // The flash must have ended within the seven ticks, and the pane must have taken itself
         // off the animation list.
         EXPECT_FALSE(t.store->in_animation_list());
     }},
    {"reverse video background",
     [](TextRepaint &t) {
         t.lines(0, 3);
         t.check("normal");
         t.feed("\x1b[7mreversed\n");
         t.check("reverse");
         t.feed("\x1b[0mnormal again\n");
         t.check("normal again");
     }},
    {"scroll lock and unlock",
     [](TextRepaint &t) {
         t.lines(0, 30);
         t.check("following");
         // Locking alone moves nothing, so this step covers the state before any scrolling back.
         t.display->disable_scrolling();
         t.check("locked");
         t.lines(30, 34);
         t.check("text arrives while locked");
         t.display->scroll_up(3);
         t.check("three up");
         t.display->scroll_up(5);
         t.check("five up");
         t.lines(34, 36);
         t.check("text arrives while scrolled back");
         t.display->scroll_down(2);
         t.check("two down");
         // A jump much longer than the pane, unlike the short scrolls before it that leave most
         // rows in view.
         t.display->disable_and_set_scroll_position_i(4);
         t.check("scrollbar dragged near the top");
         t.display->scroll_down(1);
         t.check("one down");
         t.display->enable_scrolling();
         t.check("unlocked");
         t.lines(36, 38);
         t.check("following again");
     }},
    {"resize",
     [](TextRepaint &t) {
         t.lines(0, 20);
         t.check("before");
         // The extra 5 pixels make the height no multiple of the line height, so a line is cut off
         // at the edge.
         t.size(480, 14 * lh + 5);
         t.check("larger");
         t.lines(20, 22);
         t.check("text after growing");
         t.size(240, 5 * lh);
         t.check("smaller and narrower");
         t.feed("a partial line");
         t.check("text after shrinking");
     }},
    {"clear",
     [](TextRepaint &t) {
         t.lines(0, 15);
         t.check("before");
         t.display->clear_scrollback();
         t.check("cleared");
         t.lines(15, 17);
         t.check("after");
     }},
    {"font change",
     [](TextRepaint &t) {
         vesk_font big(14, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
         t.lines(0, 15);
         t.check("before");
         t.display->change_font(&big);
         t.check("bigger font");
         t.lines(15, 18);
         t.check("text in the bigger font");
         // More than another step to check: big is destroyed when this function returns, while the
         // display lives on until TearDown, so the display has to be off that font by then.
         t.display->change_font(global_font);
         t.check("back");
     }},
    {"top anchoring",
     [](TextRepaint &t) {
         // These are plain members, set directly on a display that already exists. resize(1) comes
         // after them so that the display is laid out with the new values.
         t.display->never_lock = true;
         t.display->frame = false;
         t.store->top_anchored = true;
         t.display->resize(1);
         t.check("empty");
         t.lines(0, 3);
         t.check("three lines");
         t.feed("partial");
         t.check("partial");
         t.lines(3, 8);
         t.check("completed and more");
         t.lines(8, 30);
         t.check("past the bottom");
         t.display->scroll_down(3);
         t.check("three down");
         t.display->scroll_to_bottom();
         t.check("to the bottom");
         t.display->scroll_up();
         t.check("half a page up");
         t.lines(30, 32);
         t.check("text below the view");
     }},
    {"compact mode: glyphs reach into the next line",
     [](TextRepaint &t) {
         t.overhanging_font();
         t.check("switched");
         for (int i = 0; i < 4; i++) {
             t.feed("\x1b[3" + std::to_string(i + 1) + "mgjpqy|_ line " + std::to_string(i) + "\n");
             t.check("line " + std::to_string(i));
         }
         // The underscores ink the row shared with the line below while their own line is still
         // open; completing it must draw that shared row correctly again.
         t.feed("\x1b[36m____");
         t.check("partial");
         t.feed("yyyy|\n");
         t.check("completed");
         t.lines(4, 20);
         t.check("many");
         t.display->scroll_up(2);
         t.check("scrolled back");
         t.display->scroll_down(1);
         t.check("scrolled forward");
         t.display->enable_scrolling();
         t.check("following");
         t.normal_font();
         t.check("switched back");
     }},
    {"compact mode: a line that leaves at the top no longer inks the first row",
     [](TextRepaint &t) {
         t.overhanging_font();
         // 141 = 10 * 14 + 1: with lines 14 pixels apart, the line before
         // the first one drawn starts at -14, where the last row of its
         // glyphs would ink row 0 if it were drawn.
         t.size(400, 141);
         // Neighbouring lines have different colours, so a row of ink left behind by a line that
         // has gone differs from the full render.
         for (int i = 0; i < 14; i++) {
             t.feed("\x1b[3" + std::to_string(1 + i % 7) + "m____________ " + std::to_string(i) + "\n");
             t.check("line " + std::to_string(i));
         }
         t.display->scroll_up(2);
         t.check("scrolled back");
         t.display->scroll_down(2);
         t.check("scrolled forward");
         t.normal_font();
     }},
    {"compact mode with top anchoring",
     [](TextRepaint &t) {
         // Combines the shared row between lines with a pane that fills from the top, where the
         // open line is not at the bottom edge until the pane is full.
         t.overhanging_font();
         t.display->never_lock = true;
         t.store->top_anchored = true;
         t.display->resize(1);
         for (int i = 0; i < 5; i++) {
             t.feed("\x1b[3" + std::to_string(i + 1) + "mgjpqy|_ line " + std::to_string(i) + "\n");
             t.check("line " + std::to_string(i));
         }
         t.feed("____");
         t.check("partial");
         t.lines(5, 25);
         t.check("past the bottom");
         t.display->scroll_down(2);
         t.check("two down");
         t.display->scroll_up(1);
         t.check("one up");
         t.normal_font();
     }},
    {"split view: opening, new text below, scrolling above, unlocking",
     [](TextRepaint &t) {
         t.split_view();
         t.lines(0, 40);
         t.check("following");
         // Locking at the newest line leaves nothing below the view, so the display stays in one
         // part; scrolling back is what opens the split.
         t.display->disable_scrolling();
         EXPECT_FALSE(t.display->split_is_open());
         t.check("locked at the newest line: one part");
         t.display->scroll_up(3);
         EXPECT_TRUE(t.display->split_is_open());
         t.check("scrolled back: split");
         t.lines(40, 43);
         t.check("new lines in the lower part");
         t.feed("\x1b[35ma partial line");
         t.check("a partial line in the lower part");
         t.feed(" \x1b[36mcompleted\n");
         t.check("completed");
         t.display->scroll_up(2);
         t.check("upper part up");
         t.display->scroll_down(1);
         t.check("upper part down");
         // Seventeen lines are more than the whole display shows, so nothing the lower part drew
         // before can be reused.
         t.lines(43, 60);
         t.check("more than the lower part holds");
         t.display->disable_and_set_scroll_position_i(3);
         t.check("scrollbar dragged near the top");
         t.display->enable_scrolling();
         EXPECT_FALSE(t.display->split_is_open());
         t.check("unlocked: one part again");
         t.lines(60, 62);
         t.check("following again");
         // Opens the split a second time, so that anything left over from the first one would
         // show.
         t.display->disable_scrolling();
         t.display->scroll_up(2);
         EXPECT_TRUE(t.display->split_is_open());
         t.check("split again");
     }},
    {"split view: scrolling down to the newest line closes it",
     [](TextRepaint &t) {
         t.split_view();
         t.lines(0, 30);
         t.display->disable_scrolling();
         t.display->scroll_up(4);
         t.check("split");
         // The bound of 12 ends the loop if the split never closes, and the expectation after it
         // then reports that. Reaching the newest line must also unlock the display, not only
         // close the split.
         for (int i = 0; i < 12 && t.display->split_is_open(); i++) {
             t.display->scroll_down(1);
             t.check("one down");
         }
         EXPECT_FALSE(t.display->split_is_open());
         EXPECT_TRUE(t.display->scrolling_enabled());
     }},
    {"split view: frozen at the newest line, text arriving opens it",
     [](TextRepaint &t) {
         t.split_view();
         t.lines(0, 20);
         t.display->disable_scrolling();
         t.check("frozen");
         // A single line is enough: the frozen view stays where it is, so the new line can only be
         // shown in a lower part.
         t.lines(20, 21);
         EXPECT_TRUE(t.display->split_is_open());
         t.check("a line below the frozen view");
         t.lines(21, 25);
         t.check("more");
     }},
    {"split view: resize during the split",
     [](TextRepaint &t) {
         t.split_view();
         t.lines(0, 40);
         t.display->disable_scrolling();
         t.display->scroll_up(3);
         t.check("split");
         t.size(480, 14 * lh + 5);
         EXPECT_FALSE(t.display->split_is_open()); // a resize unlocks
         t.check("larger");
         t.display->disable_scrolling();
         t.display->scroll_up(3);
         EXPECT_TRUE(t.display->split_is_open());
         t.check("split in the larger display");
         t.lines(40, 42);
         t.check("text in the larger split");
         t.size(240, 5 * lh);
         t.check("smaller and narrower");
         t.display->disable_scrolling();
         t.display->scroll_up(1);
         EXPECT_FALSE(t.display->split_is_open()); // no room for four lines and one above
         t.check("too low to split");
         t.lines(42, 44);
         t.check("text while too low");
     }},
    {"split view: the find match in the upper part",
     [](TextRepaint &t) {
         t.split_view();
         t.lines(0, 40);
         t.display->disable_scrolling();
         t.display->scroll_up(5);
         int line = t.store->get_view() - 1;
         t.store->set_find_highlight(t.store->line_start_place(line) + 5, 2);
         t.check("match above");
         t.lines(40, 42);
         t.check("text below while the match shows");
         // The text ends with a line feed, so the last line is empty and the one before it is the
         // newest with text. Four places cover the word "line".
         t.store->set_find_highlight(t.store->line_start_place(t.store->get_last_line() - 1), 4);
         t.check("match in both parts");
         t.store->clear_find_highlight();
         t.check("no match");
     }},
    {"split view: clear, font change and colour flash",
     [](TextRepaint &t) {
         // The flash, the font change and the clear follow one another in one display, so each
         // starts from what the previous one left in both parts.
         t.split_view();
         t.lines(0, 40);
         t.display->disable_scrolling();
         t.display->scroll_up(3);
         t.store->parse_colorflash("000000 204060 3 000000 2");
         t.check("flash starts");
         for (int i = 0; i < 6; i++) {
             vesk_embedded_window::animation_update(20);
             if (i == 2)
                 t.lines(40, 42);
             t.check("tick " + std::to_string(i));
         }
         vesk_font big(14, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
         t.display->change_font(&big);
         t.check("bigger font while locked");
         t.display->scroll_up(2);
         t.check("scrolled in the bigger font");
         t.display->clear_scrollback();
         EXPECT_FALSE(t.display->split_is_open());
         t.check("cleared");
         t.lines(42, 50);
         t.check("after the clear");
         // As above, the display must leave the local font before this function returns.
         t.display->change_font(global_font);
         t.check("back");
     }},
    {"split view: compact mode, glyphs reach into the next line",
     [](TextRepaint &t) {
         t.split_view();
         t.overhanging_font();
         for (int i = 0; i < 20; i++)
             t.feed("\x1b[3" + std::to_string(1 + i % 7) + "mgjpqy|_ line " + std::to_string(i) + "\n");
         t.display->disable_scrolling();
         t.display->scroll_up(3);
         EXPECT_TRUE(t.display->split_is_open());
         t.check("split");
         // The open line is now in the lower part, a pane with its own back buffer, so the shared
         // row has to be right there as well.
         t.feed("\x1b[36m____");
         t.check("partial below");
         t.feed("yyyy|\n");
         t.check("completed below");
         t.display->scroll_up(1);
         t.check("scrolled back");
         t.display->enable_scrolling();
         t.check("following");
         t.normal_font();
     }},
};

} // namespace

TEST_F(TextRepaint, IncrementalEqualsFullRender)
{
    // One display per case, built afresh, so every case starts from nothing.
    for (const repaint_case &c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp, so the first pass discards that display. The
        // display of the last case is left for the framework's own TearDown.
        TearDown();
        SetUp();
        c.run(*this);
        // Only a configuration made by a case is discarded. Compact mode and split view are stored
        // in it and would otherwise carry over into the next case.
        if (made_config)
            QorinConfig::reset();
        made_config = false;
    }
}

// Three new lines while following: the rows already drawn move up three lines
// in the buffer (a mark put into the old text moves with it) and the new
// lines are drawn; the whole pane goes to the screen.
TEST_F(TextRepaint, NewLinesMoveTheDrawnRowsUp)
{
    lines(0, 20);
    // Brings the buffer up to date, and the flush empties the pending list, so that what follows
    // shows the effect of the three new lines alone.
    store->repaint_dc(store->back_buffer());
    flush();
    vesk_bitmap &buffer = store->back_buffer();
    const vesk_color mark(1, 2, 3);
    // The mark is at y = 5 * 17 + 3 = 88 and must turn up at 88 - 51 = 37. At x = 390 it lies
    // right of the text, which is why painting the background colour over it later restores the
    // full render.
    int y = 5 * lh + 3;
    buffer.DrawPixel(390, y, mark);
    lines(20, 23);
    store->repaint_dc(buffer);
    vesk_bitmap full(buffer.GetWidth(), buffer.GetHeight());
    store->repaint_dc(full);
    wxAlphaPixelData data(buffer);
    wxAlphaPixelData::Iterator p(data);
    p.Offset(data, 390, y - 3 * lh);
    EXPECT_EQ(vesk_color(p.Red(), p.Green(), p.Blue()), mark);
    // Apart from the mark, the buffer is the full render.
    buffer.DrawPixel(390, y - 3 * lh, store->background);
    EXPECT_EQ(difference(grab(buffer), grab(full)), "");
    // A move changes every row on the screen even though few were drawn, so one rectangle covers
    // the whole pane.
    ASSERT_EQ(store->pending_changes().size(), 1u);
    EXPECT_EQ(store->pending_changes()[0], wxRect(0, 0, buffer.GetWidth(), buffer.GetHeight()));
}

// Text added to the last line without a line feed changes the rows of that
// line only, and only those are drawn and blitted.
TEST_F(TextRepaint, APartialLineDrawsItsRowsOnly)
{
    lines(0, 20);
    store->repaint_dc(store->back_buffer());
    flush();
    vesk_bitmap &buffer = store->back_buffer();
    const vesk_color mark(1, 2, 3);
    // One mark at the very top and one in the row just above the last line: a repaint that reached
    // even one row too far would wipe the second.
    buffer.DrawPixel(390, 0, mark);
    buffer.DrawPixel(390, buffer.GetHeight() - lh - 2, mark);
    feed("more text");
    store->repaint_dc(buffer);
    // One spare pixel row lies below the last line: in a pane 170 high the line starts at 152 and
    // ends at 168.
    int bottom_line = buffer.GetHeight() - lh - 1;
    ASSERT_EQ(store->pending_changes().size(), 1u);
    EXPECT_EQ(store->pending_changes()[0], wxRect(0, bottom_line, buffer.GetWidth(), lh));
    wxAlphaPixelData data(buffer);
    for (int y : {0, bottom_line - 1}) {
        wxAlphaPixelData::Iterator p(data);
        p.Offset(data, 390, y);
        EXPECT_EQ(vesk_color(p.Red(), p.Green(), p.Blue()), mark) << "row " << y;
    }
}

// Nothing changed: no pixel is drawn and nothing is pending for the screen.
TEST_F(TextRepaint, RepaintOfNothingDrawsNothing)
{
    lines(0, 20);
    // Locking recolours the frame, so it is done before both buffers are brought up to date; later
    // it would count as a change.
    display->disable_scrolling();
    store->repaint_dc(store->back_buffer());
    display->repaint_dc(display->back_buffer());
    flush();
    const vesk_color mark(1, 2, 3);
    for (vesk_embedded_window *pane : {static_cast<vesk_embedded_window *>(store),
                                       static_cast<vesk_embedded_window *>(display)}) {
        SCOPED_TRACE(pane->GetName());
        vesk_bitmap &buffer = pane->back_buffer();
        // The marks are drawn straight into the buffer, behind the pane's back, so the pane has no
        // reason to repaint them. The one at half height is read back below.
        for (int y = 0; y < buffer.GetHeight(); y++)
            buffer.DrawPixel(buffer.GetWidth() / 2, y, mark);
        pane->repaint_dc(buffer);
        EXPECT_TRUE(pane->pending_changes().empty());
        wxAlphaPixelData data(buffer);
        wxAlphaPixelData::Iterator p(data);
        p.Offset(data, buffer.GetWidth() / 2, buffer.GetHeight() / 2);
        EXPECT_EQ(vesk_color(p.Red(), p.Green(), p.Blue()), mark);
    }
}

// Locking recolours the frame: only its four strips, left of the scrollbar,
// are drawn again and blitted.
TEST_F(TextRepaint, LockingRedrawsTheFrameStripsOnly)
{
    // The first drawing of the display is finished and flushed, so only the change of frame colour
    // is pending afterwards.
    display->repaint_dc(display->back_buffer());
    flush();
    display->disable_scrolling();
    display->repaint_dc(display->back_buffer());
    int w = display->back_buffer().GetWidth() - display->get_scrollbar_width();
    int h = display->back_buffer().GetHeight();
    // The vectors are compared whole, so the order top, bottom, left, right matters too. For a
    // text area of 400 x 170 the strips span 404 x 174 and overlap at the corners.
    std::vector<wxRect> strips = {wxRect(0, 0, w, 2), wxRect(0, h - 2, w, 2), wxRect(0, 0, 2, h),
                                  wxRect(w - 2, 0, 2, h)};
    EXPECT_EQ(display->pending_changes(), strips);
}
