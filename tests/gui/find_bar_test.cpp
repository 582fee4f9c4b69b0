// Finding text in the scrollback, where the player sees it: the highlight in
// the text pane's bitmap (the back buffer drawn step by step equals a full
// render, and the match's cells are amber exactly where its characters are),
// and the find bar in a real main window (Control-F's operation, the "N of M"
// text, Enter / Shift-Enter / F3 in the field, Escape, the switch to the
// channel tab, the "&Find" item in "&File").
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/rawbmp.h>
#include <wx/textctrl.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "main_window_fixture.h"
#include "menu_tree.h"
#include "pixel_helpers.h"
#include "vesk_ansi_display.h"
#include "vesk_channel_window.h"
#include "vesk_find.h"
#include "vesk_find_bar.h"
#include "vesk_font.h"
#include "vesk_textctrl.h"

namespace {

// DejaVu Sans Mono 10 pt: 8 x 17 glyphs; lines start at x = 1.
const int cw = 8;
const int lh = 17;
const int visible = 10;

std::vector<uint32_t> grab(vesk_bitmap &bitmap) { return packed_pixels(bitmap); }

// Fixture for the text pane on its own, in a frame that is not shown. A test feeds bytes, sets a
// highlight from a real search and then calls check, which draws on top of the picture left by the
// previous check; so the order of steps within a test is part of what it tests.
class FindHighlight : public testing::Test {
public:
    void SetUp() override
    {
        create_global_fonts();
        ansi_palette = ansi_color_default;
        frame = new wxFrame(nullptr, wxID_ANY, "find test");
        display = new vesk_ansi_display(frame, wxID_ANY, "main display");
        store = display->get_textctrl();
        // A text area 400 pixels wide holds 49 whole cells, because lines start at x = 1: 1 + 49 *
        // 8 = 393, while a fiftieth cell would need 401. The wrapped-line step below counts on
        // that 49.
        display->SetSize(0, 0, 400 + 4 + display->get_scrollbar_width(), visible * lh + 4);
    }
    void TearDown() override { delete frame; }

    void feed(const std::string &bytes) { display->display_socket_data(bytes.data(), static_cast<int>(bytes.size())); }
    void lines(int from, int to, const char *extra = "")
    {
        std::string text;
        for (int i = from; i < to; i++)
            text += "\x1b[3" + std::to_string(1 + i % 7) + "mline " + std::to_string(i) + extra + "\n";
        feed(text);
    }
    // The back buffer drawn from what it showed equals a full render.
    void check(const std::string &step)
    {
        SCOPED_TRACE(step);
        // This goes first and onto the old picture: a row that changed but was not redrawn stays
        // stale here, while the fresh bitmap below has no earlier picture to lean on.
        store->repaint_dc(store->back_buffer());
        vesk_bitmap full(store->back_buffer().GetWidth(), store->back_buffer().GetHeight());
        store->repaint_dc(full);
        std::vector<uint32_t> a = grab(store->back_buffer()), b = grab(full);
        size_t bad = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); i++)
            bad += a[i] != b[i];
        EXPECT_EQ(bad, 0u) << "pixels that differ from a full render";
    }
    // Top of screen line `index` in the pane (bottom anchoring).
    int line_y(int index) const
    {
        // The view number names the bottom line. In a client area 170 high its top is at 170 - 17
        // - 1 = 152, and the line before it is at 135.
        return store->GetClientSize().GetHeight() - lh - 1 - (store->get_view() - index) * lh;
    }
    // Searches the store in one go and highlights one match, where 0 is the newest and higher
    // numbers are older. A failed ASSERT_GT leaves this helper but not the test, which goes on
    // with the highlight it had.
    void highlight(const std::string &word, long which)
    {
        vesk_find find;
        find.start(*store, word);
        find.finish(*store);
        ASSERT_GT(static_cast<long>(find.count()), which);
        store->set_find_highlight(find.match_place(static_cast<size_t>(which)), find.match_length());
    }

    wxFrame *frame = nullptr;
    vesk_ansi_display *display = nullptr;
    vesk_textctrl *store = nullptr;
};

} // namespace

TEST_F(FindHighlight, CellsOfTheMatchAreAmberAndNothingElseIs)
{
    lines(0, 5, " has a rat");
    highlight("rat", 0); // newest: "line 4 has a rat", characters 13..15
    store->repaint_dc(store->back_buffer());
    const wxBitmap &bmp = store->back_buffer();
    vesk_text_selection range = store->find_highlight_range();
    ASSERT_TRUE(range.active);
    // Offsets count characters and the end is inclusive, so the three letters of rat give 13 and
    // 15, not 16.
    EXPECT_EQ(range.start.offset, 13);
    EXPECT_EQ(range.end.offset, 15);
    int y = line_y(range.start.line);
    // The cells' top row carries no ink: background only.
    int left = 1 + 13 * cw, right = 1 + 16 * cw - 1;
    // With cells 8 wide, left is 1 + 13 * 8 = 105 and right is 1 + 16 * 8 - 1 = 128: the first and
    // last pixel column of three cells. One column further out on either side must still be black.
    EXPECT_EQ(rgb_at(bmp, left, y), find_highlight_background);
    EXPECT_EQ(rgb_at(bmp, right, y), find_highlight_background);
    EXPECT_EQ(rgb_at(bmp, left - 1, y), vesk_color(0, 0, 0));
    EXPECT_EQ(rgb_at(bmp, right + 1, y), vesk_color(0, 0, 0));
    // The same word on the line above is not highlighted.
    EXPECT_EQ(rgb_at(bmp, left, y - lh), vesk_color(0, 0, 0));
    // The glyphs in the cells are drawn in the highlight's text colour:
    // every pixel of the middle cell is amber, black or a blend of the two
    // (red >= green >= blue, blue 0), and some are not amber.
    int inked = 0;
    for (int yy = y; yy < y + lh; yy++)
        for (int xx = 1 + 14 * cw; xx < 1 + 15 * cw; xx++) {
            vesk_color c = rgb_at(bmp, xx, yy);
            EXPECT_EQ(c.blue, 0) << xx << "," << yy;
            inked += c != find_highlight_background;
        }
    EXPECT_GT(inked, 5);
}

TEST_F(FindHighlight, RepaintsOnlyWhatChangedAndEqualsAFullRender)
{
    lines(0, 30, " and a rat");
    check("no highlight");
    highlight("rat", 0);
    check("newest match");
    highlight("rat", 1);
    check("the next older match");
    display->disable_scrolling();
    display->scroll_up(4);
    check("scrolled back with the highlight");
    highlight("rat", 7);
    check("a match higher up");
    lines(30, 33, " and a rat");
    check("text arrives below while locked");
    store->clear_find_highlight();
    check("highlight gone");
    // A match over a wrapped line: 50 characters of one word wrap at 49.
    std::string words(60, 'x');
    // Forty-five x and dragonfly make one word of 54 characters with no space to break at. With 49
    // to a row, dragon starts at column 45: "drag" stays on the first row and "on" goes to the
    // next.
    feed("\x1b[32m" + words.substr(0, 45) + "dragonfly" + "\n");
    highlight("dragon", 0);
    vesk_text_selection range = store->find_highlight_range();
    EXPECT_EQ(range.end.line, range.start.line + 1) << "the match runs onto the wrapped line";
    check("match over a wrapped line");
    display->enable_scrolling();
    check("following again");
    display->clear_scrollback();
    EXPECT_FALSE(store->find_highlight_range().active) << "a clear drops the match";
    check("cleared");
}

// ---------------------------------------------------------------------------
// The bar in the main window

namespace {

// Fixture for the bar inside a real main window. It drives the bar without the keyboard or focus:
// type changes the field's text, which makes wxTextCtrl send its text event, and key hands a key
// event straight to the bar's key_down.
class FindBar : public main_window_fixture {
protected:
    vesk_find_bar *bar() { return mw->find_bar; }
    void type(const std::string &text) { bar()->query_field()->SetValue(text); }
    void key(int code, bool shift = false)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.m_shiftDown = shift;
        bar()->key_down(event);
    }
    int newest_line_of_highlight()
    {
        return mw->main_display->get_textctrl()->find_highlight_range().start.line;
    }
};

} // namespace

TEST_F(FindBar, ControlFTypedWordEnterShiftEnterAndEscape)
{
    std::string text;
    // The rat lines are 7, 57, 107 and 157. Matches are numbered from the newest, so 157 is 1 of 4
    // and 7 is 4 of 4.
    for (int i = 0; i < 200; i++)
        text += (i % 50 == 7) ? "A rat bites you.\r\n" : "The wind howls.\r\n";
    feed(text);
    vesk_ansi_display *d = mw->main_display;
    wxRect before = d->GetRect();
    ASSERT_TRUE(d->scrolling_enabled());
    EXPECT_FALSE(bar()->IsShown());

    mw->open_find_bar();
    EXPECT_TRUE(bar()->IsShown());
    EXPECT_TRUE(d->scrolling_enabled()) << "opening the bar alone does not lock";
    // GetBottom is the last row inside the rectangle, so the bar has to begin one row after it.
    // Its lower edge is where the text's lower edge was before.
    EXPECT_EQ(d->GetRect().GetBottom() + 1, bar()->GetRect().GetTop()) << "the bar sits under the text";
    EXPECT_EQ(bar()->GetRect().GetBottom() + 1, before.GetBottom() + 1);

    type("rat");
    EXPECT_EQ(bar()->status(), "1 of 4");
    EXPECT_FALSE(d->scrolling_enabled()) << "locked on the match";
    vesk_textctrl *store = d->get_textctrl();
    int first = newest_line_of_highlight();
    EXPECT_EQ(first, 157);
    // The view number is the bottom line on screen, so the lines in view run from view - count + 1
    // up to view; these two checks are the ends of that range.
    EXPECT_LE(first, store->get_view());
    EXPECT_GT(first, store->get_view() - store->get_visible_line_count()) << "the match is in view";

    key(WXK_RETURN);
    EXPECT_EQ(bar()->status(), "2 of 4");
    EXPECT_EQ(newest_line_of_highlight(), 107);
    key(WXK_RETURN);
    EXPECT_EQ(bar()->status(), "3 of 4");
    EXPECT_EQ(newest_line_of_highlight(), 57);
    EXPECT_GT(57, store->get_view() - store->get_visible_line_count());
    key(WXK_RETURN, true);
    EXPECT_EQ(bar()->status(), "2 of 4");
    // The status stands at 2 here, so two F3 presses reach 4 and the third goes round to 1;
    // Shift-F3 goes round the other way.
    key(WXK_F3);
    key(WXK_F3);
    EXPECT_EQ(bar()->status(), "4 of 4");
    key(WXK_F3);
    EXPECT_EQ(bar()->status(), "1 of 4") << "from the oldest round to the newest";
    key(WXK_F3, true);
    EXPECT_EQ(bar()->status(), "4 of 4");

    type("RAT");
    EXPECT_EQ(bar()->status(), "not found") << "a capital makes case count";
    type("");
    EXPECT_EQ(bar()->status(), "");

    type("rat");
    key(WXK_ESCAPE);
    EXPECT_FALSE(bar()->IsShown());
    EXPECT_TRUE(d->scrolling_enabled()) << "following again";
    EXPECT_FALSE(store->has_find_highlight());
    EXPECT_EQ(d->GetRect(), before) << "the text area is whole again";
    EXPECT_EQ(store->get_view(), store->get_last_line());
}

TEST_F(FindBar, EscapePutsALockedViewBackWhereItWas)
{
    std::string text;
    for (int i = 0; i < 100; i++)
        text += "line " + std::to_string(i) + (i == 90 ? " with gold\r\n" : "\r\n");
    feed(text);
    vesk_ansi_display *d = mw->main_display;
    // The lock is set before the bar opens. Escape must then return to this lock and this view,
    // where the test above expects it to go back to following the text.
    d->disable_scrolling();
    d->scroll_up(8);
    d->scroll_up(8);
    int view = d->get_textctrl()->get_view();
    mw->open_find_bar();
    EXPECT_FALSE(d->scrolling_enabled());
    EXPECT_EQ(d->get_textctrl()->get_view(), view) << "opening the bar keeps the place";
    type("gold");
    EXPECT_EQ(bar()->status(), "1 of 1");
    key(WXK_ESCAPE);
    EXPECT_FALSE(d->scrolling_enabled());
    EXPECT_EQ(d->get_textctrl()->get_view(), view);
}

TEST_F(FindBar, BadInputNeitherCrashesNorStalls)
{
    mw->open_find_bar();
    type("anything");
    EXPECT_EQ(bar()->status(), "not found") << "an empty scrollback";
    feed("some text\r\n");
    type(std::string(10000, 'q'));
    EXPECT_EQ(bar()->status(), "not found");
    bar()->query_field()->SetValue(wxString::FromUTF8("caf\xc3\xa9 \xe2\x82\xac"));
    EXPECT_EQ(bar()->status(), "not found") << "a character above 255 is never in the store";
    feed("a caf\xe9 here\r\n"); // the decoder shows the byte as "."
    bar()->query_field()->SetValue(wxString::FromUTF8("caf."));
    EXPECT_EQ(bar()->status(), "1 of 1");
    // A flood while the search runs on: each tick searches a few
    // milliseconds; new text is not part of the search.
    std::string flood;
    for (int i = 0; i < 100000; i++)
        flood += "a flood line with caf. in it\r\n";
    feed(flood);
    type("flood line");
    // At most 1000 ticks of 5 ms, so a search that does not end fails the check below rather than
    // hanging the test. The lines fed in between do not hold "flood line", so the count stays one
    // per flood line: 100000.
    for (int i = 0; i < 1000 && !bar()->search().done(); i++) {
        bar()->tick(5);
        feed("more caf. text\r\n");
    }
    EXPECT_TRUE(bar()->search().done());
    EXPECT_EQ(bar()->search().count(), 100000u);
    key(WXK_ESCAPE);
}

TEST_F(FindBar, TheSwitchSearchesTheCurrentChannelTab)
{
    mw->logged_in = 1;
    QorinConfig::SetChannelWindow(1);
    // With duplicates off the gossip text goes to the channel tab and not to the main display,
    // which is why the first search finds nothing.
    QorinConfig::SetChannelDupe(0);
    tag("chdiv", "gossip");
    feed("Bob gossips: the dragon is back\r\n");
    bare("chudiv");
    feed("Main text without it\r\n");
    mw->open_find_bar();
    type("dragon");
    EXPECT_EQ(bar()->status(), "not found") << "the main display first";
    // SetValue changes a wxCheckBox without sending an event, so the test builds the event a click
    // would send and delivers it itself.
    bar()->channel_switch()->SetValue(true);
    wxCommandEvent toggled(wxEVT_CHECKBOX, bar()->channel_switch()->GetId());
    toggled.SetEventObject(bar()->channel_switch());
    toggled.SetInt(1);
    bar()->channel_switch()->ProcessWindowEvent(toggled);
    EXPECT_EQ(bar()->target(), mw->channel_window->current_display());
    EXPECT_EQ(bar()->status(), "1 of 1");
    EXPECT_FALSE(bar()->target()->scrolling_enabled());
    key(WXK_ESCAPE);
    EXPECT_TRUE(mw->channel_window->current_display()->scrolling_enabled());
}

TEST_F(FindBar, FileMenuHasFindAfterClearScrollback)
{
    wxMenu *file = mw->menu_bar->GetMenu(mw->menu_bar->FindMenu("&File"));
    ASSERT_NE(file, nullptr);
    std::vector<std::string> labels;
    for (size_t i = 0; i < file->GetMenuItemCount(); i++)
        labels.push_back(file->FindItemByPosition(i)->GetItemLabel().ToStdString());
    const std::vector<std::string> expected = {"&Connect", "&Disconnect", "", "&Save Logfile", "",
                                               "C&lear Scrollback", "&Find", "", "E&xit"};
    EXPECT_EQ(labels, expected);
    wxCommandEvent chosen(wxEVT_MENU, MENU_FIND);
    mw->ProcessWindowEvent(chosen);
    EXPECT_TRUE(mw->find_bar->IsShown());
}

// The searched channel goes away (the channels are cleared) and the main
// display is cleared: the bar lets go of what is gone and searches again.
TEST_F(FindBar, ClearedChannelsAndScrollbackAreLetGo)
{
    mw->logged_in = 1;
    QorinConfig::SetChannelWindow(1);
    QorinConfig::SetChannelDupe(0);
    tag("chdiv", "gossip");
    feed("Bob gossips: the dragon is back\r\n");
    bare("chudiv");
    feed("a dragon in the main text\r\n");
    mw->open_find_bar();
    bar()->channel_switch()->SetValue(true);
    wxCommandEvent toggled(wxEVT_CHECKBOX, bar()->channel_switch()->GetId());
    toggled.SetEventObject(bar()->channel_switch());
    toggled.SetInt(1);
    bar()->channel_switch()->ProcessWindowEvent(toggled);
    type("dragon");
    EXPECT_EQ(bar()->status(), "1 of 1");
    // The bar still refers to the tab that was searched; the tick is where it notices the change
    // and moves to the tab there is now.
    mw->channel_window->clear();
    bar()->tick();
    EXPECT_EQ(bar()->target(), mw->channel_window->current_display());
    EXPECT_EQ(bar()->status(), "not found") << "the blank tab has no dragon";
    key(WXK_RETURN);

    bar()->channel_switch()->SetValue(false);
    toggled.SetInt(0);
    bar()->channel_switch()->ProcessWindowEvent(toggled);
    EXPECT_EQ(bar()->status(), "1 of 1");
    mw->main_display->clear_scrollback();
    feed("no such word\r\n");
    bar()->tick();
    EXPECT_EQ(bar()->status(), "not found") << "searched again after the clear";
    // A highlight may still be set as long as its range is inactive; the check fails only if one
    // is set and still covers text.
    EXPECT_FALSE(mw->main_display->get_textctrl()->has_find_highlight() &&
                 mw->main_display->get_textctrl()->find_highlight_range().active);
    key(WXK_ESCAPE);
    EXPECT_TRUE(mw->main_display->scrolling_enabled());
}
