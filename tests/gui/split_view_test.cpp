// The split view of the main display, where the player sees it: while the
// display is locked above its newest line, the store's pane keeps the place
// scrolled to and a pane below a red separator shows the newest lines. Each
// part must look exactly like a display of that size showing the same thing
// (a display of the tail's height following the text, one of the upper
// part's height locked at the same view); the separator is in the frame's
// colour; the parts' sizes follow the text area; the mouse selects in both;
// the find bar's match shows above while new text shows below. Then the
// setting in the character file and the status report.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/rawbmp.h>
#include <wx/textctrl.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "main.h"
#include "main_window_fixture.h"
#include "menu_tree.h"
#include "pixel_helpers.h"
#include "qorinconfig.h"
#include "single_config.h"
#include "temp_home.h"
#include "util.h"
#include "vesk_ansi_display.h"
#include "vesk_find_bar.h"
#include "vesk_font.h"
#include "vesk_text_tail.h"
#include "vesk_textctrl.h"
#include "vesk_xml.h"

namespace {

// DejaVu Sans Mono 10 pt: 8 x 17 glyphs.
const int cw = 8;
const int lh = 17;
const int text_width = 400;

std::vector<uint32_t> grab(vesk_bitmap &bitmap) { return packed_pixels(bitmap); }

// "" when equal, else how many pixels differ and the first of them.
std::string difference(vesk_bitmap &got, vesk_bitmap &want)
{
    if (got.GetWidth() != want.GetWidth() || got.GetHeight() != want.GetHeight())
        return "size " + std::to_string(got.GetWidth()) + "x" + std::to_string(got.GetHeight()) + " instead of " +
               std::to_string(want.GetWidth()) + "x" + std::to_string(want.GetHeight());
    std::vector<uint32_t> a = grab(got), b = grab(want);
    size_t bad = 0, first = 0;
    for (size_t i = 0; i < a.size(); i++)
        if (a[i] != b[i] && bad++ == 0)
            first = i;
    if (!bad)
        return "";
    std::ostringstream out;
    out << bad << " pixels differ, the first at (" << first % got.GetWidth() << ", " << first / got.GetWidth()
        << "): " << std::hex << a[first] << " instead of " << b[first];
    return out.str();
}

// A full render of a pane (what it shows when drawn from nothing).
std::unique_ptr<vesk_bitmap> full_render(vesk_embedded_window *pane)
{
    std::unique_ptr<vesk_bitmap> b(new vesk_bitmap(pane->back_buffer().GetWidth(), pane->back_buffer().GetHeight()));
    pane->repaint_dc(*b);
    return b;
}

std::string numbered_lines(int from, int to)
{
    std::string text;
    for (int i = from; i < to; i++)
        text += "\x1b[3" + std::to_string(1 + i % 7) + "mline " + std::to_string(i) + " of the split test\n";
    return text;
}

class SplitView : public testing::Test {
public:
    void SetUp() override
    {
        create_global_fonts();
        ansi_palette = ansi_color_default;
        if (!QorinConfig::current()) {
            QorinConfig::UseConfig("split view test");
            made_config = true;
        }
        QorinConfig::SetSplitView(1);
        frame = new wxFrame(nullptr, wxID_ANY, "split view test");
        display = make_display(true);
        store = display->get_textctrl();
        // Shown (the panes capture the mouse while dragging), and the
        // toolkit's own size events handled first: a late one would unlock.
        frame->Show();
        for (int i = 0; i < 5; i++)
            wxYield();
        size(display, 20 * lh);
        for (int i = 0; i < 5; i++)
            wxYield();
    }
    void TearDown() override
    {
        QorinConfig::SetSplitView(0);
        delete frame;
        if (made_config)
            QorinConfig::reset();
        made_config = false;
    }

    vesk_ansi_display *make_display(bool offers)
    {
        vesk_ansi_display *d = new vesk_ansi_display(frame, wxID_ANY, "main display");
        d->offers_split_view = offers;
        return d;
    }
    // Text area text_width x h inside the 2-pixel frame.
    static void size(vesk_ansi_display *d, int h)
    {
        d->SetSize(0, 0, text_width + 4 + d->get_scrollbar_width(), h + 4);
    }
    static void feed(vesk_ansi_display *d, const std::string &bytes)
    {
        d->display_socket_data(bytes.data(), static_cast<int>(bytes.size()));
    }
    void feed(const std::string &bytes) { feed(display, bytes); }
    vesk_text_tail *tail() { return display->get_tail(); }

    void mouse(wxWindow *pane, wxEventType type, int x, int y, bool left_held)
    {
        wxMouseEvent e(type);
        e.m_x = x;
        e.m_y = y;
        e.m_leftDown = left_held;
        if (type == wxEVT_MOUSEWHEEL) {
            e.m_wheelRotation = 120;
            e.m_wheelDelta = 120;
        }
        e.SetEventObject(pane);
        pane->GetEventHandler()->ProcessEvent(e);
    }
    // Each pane drawn from what it showed equals its full render.
    void expect_incremental_equals_full(const std::string &step)
    {
        SCOPED_TRACE(step);
        std::vector<vesk_embedded_window *> panes = {store, display};
        if (tail() && tail()->IsShown())
            panes.push_back(tail());
        for (vesk_embedded_window *pane : panes) {
            pane->repaint_dc(pane->back_buffer());
            EXPECT_EQ(difference(pane->back_buffer(), *full_render(pane)), "") << pane->GetName();
        }
    }

    wxFrame *frame = nullptr;
    vesk_ansi_display *display = nullptr;
    vesk_textctrl *store = nullptr;
    bool made_config = false;
};

} // namespace

// 20 lines of text area: the tail takes a third in whole lines (6 lines and
// the bottom row, 103 pixels), the separator 2 rows, the store's pane the
// other 235. Each part is pixel for pixel what a display of its size shows:
// the tail a display that follows the text, the upper part a display locked
// at the same view; new text changes the tail and leaves the upper part.
TEST_F(SplitView, EachPartLooksLikeADisplayOfItsSize)
{
    const int th = 20 * lh;
    const int tail_h = 6 * lh + 1, upper = th - tail_h - 2;
    feed(numbered_lines(0, 60));
    display->disable_scrolling();
    EXPECT_FALSE(display->split_is_open()) << "locked at the newest line: nothing to split";
    display->scroll_up(5);
    ASSERT_TRUE(display->split_is_open());
    EXPECT_EQ(store->GetRect(), wxRect(2, 2, text_width, upper));
    ASSERT_NE(tail(), nullptr);
    EXPECT_TRUE(tail()->IsShown());
    EXPECT_EQ(tail()->GetRect(), wxRect(2, 2 + upper + 2, text_width, tail_h));
    EXPECT_EQ(display->separator_top(), 2 + upper);
    const int view = store->get_view();

    vesk_ansi_display *newest = make_display(false);
    size(newest, tail_h);
    feed(newest, numbered_lines(0, 60));
    vesk_ansi_display *above = make_display(false);
    size(above, upper);
    feed(above, numbered_lines(0, 60));
    above->disable_scrolling();
    above->get_textctrl()->ShowPosition(view);

    auto compare = [&](const std::string &step) {
        SCOPED_TRACE(step);
        store->repaint_dc(store->back_buffer());
        tail()->repaint_dc(tail()->back_buffer());
        EXPECT_EQ(difference(tail()->back_buffer(), *full_render(newest->get_textctrl())), "") << "lower part";
        EXPECT_EQ(difference(store->back_buffer(), *full_render(above->get_textctrl())), "") << "upper part";
        EXPECT_EQ(store->get_view(), view) << "the upper part stays where it was put";
    };
    compare("split opened");
    std::string more = numbered_lines(60, 63) + "\x1b[1;33mthe newest line\n";
    feed(more);
    feed(newest, more);
    feed(above, more);
    compare("four new lines");
    feed("\x1b[32ma partial");
    feed(newest, "\x1b[32ma partial");
    feed(above, "\x1b[32ma partial");
    compare("a partial line");

    // The separator: two rows in the frame's outer colour across the text
    // area; the frame red around it.
    display->repaint_dc(display->back_buffer());
    vesk_bitmap &b = display->back_buffer();
    const int sep = display->separator_top();
    for (int x : {2, 100, text_width + 1})
        for (int y : {sep, sep + 1})
            EXPECT_EQ(rgb_at(b, x, y), vesk_color(255, 0, 0)) << x << "," << y;
    EXPECT_EQ(rgb_at(b, 100, sep - 1), vesk_color(0, 0, 0));
    EXPECT_EQ(rgb_at(b, 100, sep + 2), vesk_color(0, 0, 0));
    EXPECT_EQ(rgb_at(b, 0, 100), vesk_color(255, 0, 0));
    expect_incremental_equals_full("with the separator");

    display->enable_scrolling();
    EXPECT_FALSE(display->split_is_open());
    EXPECT_FALSE(tail()->IsShown());
    EXPECT_EQ(store->GetRect(), wxRect(2, 2, text_width, th));
    EXPECT_EQ(display->separator_top(), -1);
    expect_incremental_equals_full("unlocked");
    display->repaint_dc(display->back_buffer());
    EXPECT_EQ(rgb_at(display->back_buffer(), 100, sep), vesk_color(0, 0, 0)) << "the separator is gone";
}

// While split, text arriving is drawn and blitted in the lower part only: a
// partial line the rows of its line, whole lines the tail (its rows move);
// the upper part and the display around them draw and blit nothing.
TEST_F(SplitView, NewTextDrawsOnlyInTheLowerPart)
{
    feed(numbered_lines(0, 60));
    display->disable_scrolling();
    display->scroll_up(5);
    ASSERT_TRUE(display->split_is_open());
    for (vesk_embedded_window *pane : {static_cast<vesk_embedded_window *>(store),
                                       static_cast<vesk_embedded_window *>(display),
                                       static_cast<vesk_embedded_window *>(tail())})
        pane->repaint();
    const vesk_color mark(1, 2, 3);
    store->back_buffer().DrawPixel(300, 10, mark);
    feed("\x1b[36ma partial line");
    store->repaint_dc(store->back_buffer());
    display->repaint_dc(display->back_buffer());
    tail()->repaint_dc(tail()->back_buffer());
    EXPECT_TRUE(store->pending_changes().empty());
    EXPECT_TRUE(display->pending_changes().empty());
    int h = tail()->back_buffer().GetHeight(), w = tail()->back_buffer().GetWidth();
    ASSERT_EQ(tail()->pending_changes().size(), 1u);
    EXPECT_EQ(tail()->pending_changes()[0], wxRect(0, h - lh - 1, w, lh));
    EXPECT_EQ(rgb_at(store->back_buffer(), 300, 10), mark) << "the upper part drew nothing";
    store->repaint();
    display->repaint();
    tail()->repaint();

    feed(" ended\n" + numbered_lines(60, 62));
    store->repaint_dc(store->back_buffer());
    tail()->repaint_dc(tail()->back_buffer());
    EXPECT_TRUE(store->pending_changes().empty());
    ASSERT_EQ(tail()->pending_changes().size(), 1u);
    EXPECT_EQ(tail()->pending_changes()[0], wxRect(0, 0, w, h));
    EXPECT_EQ(rgb_at(store->back_buffer(), 300, 10), mark);
    store->back_buffer().DrawPixel(300, 10, store->background);
    expect_incremental_equals_full("after");
}

// The parts' sizes for text areas of several heights: a third in whole lines,
// at least four lines, one line at least above; lower than that, no split
// (and never a size below one pixel).
TEST_F(SplitView, PartSizesFollowTheTextArea)
{
    struct row {
        int height;
        bool split;
        int tail_lines;
    } rows[] = {
        {10 * lh, true, 4},  {20 * lh, true, 6},  {30 * lh + 9, true, 10},
        {89, true, 4},       // 4 lines and a row, the separator, one line and a row
        {88, false, 0},      {3 * lh, false, 0}, {5, false, 0}, {1, false, 0},
    };
    for (const row &r : rows) {
        SCOPED_TRACE("text area height " + std::to_string(r.height));
        size(display, r.height);
        feed(numbered_lines(0, 40));
        display->disable_scrolling();
        display->scroll_up(1);
        EXPECT_FALSE(display->scrolling_enabled());
        EXPECT_EQ(display->split_is_open(), r.split);
        if (r.split) {
            int tail_h = r.tail_lines * lh + 1;
            EXPECT_EQ(tail()->GetSize(), wxSize(text_width, tail_h));
            EXPECT_EQ(store->GetSize(), wxSize(text_width, r.height - tail_h - 2));
            EXPECT_GE(store->GetSize().y, lh + 1);
            EXPECT_EQ(store->get_visible_line_count(), (r.height - tail_h - 2) / lh);
        } else {
            EXPECT_EQ(store->GetSize(), wxSize(text_width, std::max(r.height, 1)));
            EXPECT_TRUE(!tail() || !tail()->IsShown());
        }
        expect_incremental_equals_full("scrolled back");
        feed(numbered_lines(40, 43));
        expect_incremental_equals_full("new lines");
        display->enable_scrolling();
    }
}

// Off, the display is what it always was: no tail is ever made. Displays
// that do not offer it (channel tabs, popups) never split either.
TEST_F(SplitView, OffOrNotOfferedNothingSplits)
{
    struct row {
        const char *name;
        int setting;
        bool offers;
        bool never_lock;
    } rows[] = {
        {"setting off", 0, true, false},
        {"not the main display", 1, false, false},
        {"a popup that never locks", 1, true, true},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        QorinConfig::SetSplitView(r.setting);
        vesk_ansi_display *d = make_display(r.offers);
        d->never_lock = r.never_lock;
        size(d, 20 * lh);
        feed(d, numbered_lines(0, 60));
        d->disable_scrolling();
        d->scroll_up(5);
        feed(d, numbered_lines(60, 62));
        EXPECT_FALSE(d->split_is_open());
        EXPECT_EQ(d->get_tail(), nullptr);
        EXPECT_EQ(d->get_textctrl()->GetSize(), wxSize(text_width, 20 * lh));
    }
    // Switched off while split: the next look closes it.
    QorinConfig::SetSplitView(1);
    feed(numbered_lines(0, 60));
    display->disable_scrolling();
    display->scroll_up(5);
    ASSERT_TRUE(display->split_is_open());
    QorinConfig::SetSplitView(0);
    display->update_split();
    EXPECT_FALSE(display->split_is_open());
    EXPECT_FALSE(display->scrolling_enabled()) << "still locked, in one part";
    EXPECT_EQ(store->GetSize(), wxSize(text_width, 20 * lh));
    expect_incremental_equals_full("closed by the setting");
}

// Dragging in the lower part selects the newest lines' text; in the upper
// part the old text. The wheel over the lower part scrolls the upper part; a
// right click there unlocks and closes the split.
TEST_F(SplitView, TheMouseInEitherPart)
{
    feed(numbered_lines(0, 60));
    display->disable_scrolling();
    display->scroll_up(5);
    ASSERT_TRUE(display->split_is_open());
    const int last_full = store->get_last_line() - 1; // "line 59 ..." above the empty open line
    const int tail_h = tail()->GetSize().y;
    // Rows of the tail: the open (empty) last line at the bottom, line 59 above it.
    int y59 = tail_h - lh - 1 - lh + lh / 2;
    mouse(tail(), wxEVT_LEFT_DOWN, 0 * cw + 1, y59, true);
    // The selection ends with the character under the pointer.
    mouse(tail(), wxEVT_MOTION, 6 * cw + 1, y59, true);
    mouse(tail(), wxEVT_LEFT_UP, 6 * cw + 1, y59, false);
    ASSERT_TRUE(store->has_mouse_selection());
    EXPECT_EQ(store->get_selection().start.line, last_full);
    EXPECT_EQ(store->get_selection().text(*store), "line 59");
    EXPECT_TRUE(display->split_is_open()) << "selecting below keeps the place above";
    expect_incremental_equals_full("selected in the lower part");

    // Dragging past the tail's top stays in its lines: no scrolling.
    int view = store->get_view();
    mouse(tail(), wxEVT_LEFT_DOWN, 1, y59, true);
    mouse(tail(), wxEVT_MOTION, 1, -40, true);
    mouse(tail(), wxEVT_LEFT_UP, 1, -40, false);
    EXPECT_EQ(store->get_view(), view);
    EXPECT_GE(store->get_selection().start.line, store->get_last_line() - 6);

    // The upper part: its lowest line is the view.
    int h = store->GetClientSize().y;
    int y_view = h - lh - 1 + lh / 2;
    mouse(store, wxEVT_LEFT_DOWN, 1, y_view, true);
    mouse(store, wxEVT_MOTION, 3 * cw + 1, y_view, true);
    mouse(store, wxEVT_LEFT_UP, 3 * cw + 1, y_view, false);
    EXPECT_EQ(store->get_selection().start.line, view);
    EXPECT_EQ(store->get_selection().text(*store), "line");
    expect_incremental_equals_full("selected in the upper part");

    mouse(tail(), wxEVT_MOUSEWHEEL, 10, 10, false);
    EXPECT_EQ(store->get_view(), view - 3) << "the wheel below scrolls the text above";
    EXPECT_TRUE(display->split_is_open());
    expect_incremental_equals_full("wheel");

    mouse(tail(), wxEVT_RIGHT_DOWN, 10, 10, false);
    EXPECT_TRUE(display->scrolling_enabled());
    EXPECT_FALSE(display->split_is_open());
    expect_incremental_equals_full("right click");
}

// ---------------------------------------------------------------------------
// In the main window: the menu item, the find bar, the seams.

namespace {

class SplitViewWindow : public main_window_fixture {
protected:
    vesk_find_bar *bar() { return mw->find_bar; }
    void type(const std::string &text) { bar()->query_field()->SetValue(text); }
    void key(int code)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        bar()->key_down(event);
    }
    void choose(int id)
    {
        wxCommandEvent chosen(wxEVT_MENU, id);
        mw->ProcessWindowEvent(chosen);
    }
};

} // namespace

// The item sits in "&Preferences" right after "Locking Scrollback", off at
// first; choosing it switches the setting and splits a display already
// scrolled back at once; choosing it again closes the split.
TEST_F(SplitViewWindow, PreferencesItemSwitchesItAtOnce)
{
    wxMenu *prefs = mw->menu_bar->GetMenu(mw->menu_bar->FindMenu("&Preferences"));
    ASSERT_NE(prefs, nullptr);
    int id = prefs->FindItem("Split View While Scrolled Back");
    ASSERT_NE(id, wxNOT_FOUND);
    wxMenuItem *item = prefs->FindItem(id);
    EXPECT_EQ(item->GetItemLabel(), "Spl&it View While Scrolled Back");
    EXPECT_TRUE(item->IsCheckable());
    EXPECT_FALSE(item->IsChecked());
    size_t at = 0;
    while (at < prefs->GetMenuItemCount() && prefs->FindItemByPosition(at) != item)
        at++;
    ASSERT_GT(at, 0u);
    EXPECT_EQ(prefs->FindItemByPosition(at - 1)->GetItemLabel(), "Locking Scrollback");

    std::string text;
    for (int i = 0; i < 100; i++)
        text += "line " + std::to_string(i) + "\r\n";
    feed(text);
    vesk_ansi_display *d = mw->main_display;
    d->disable_scrolling();
    d->scroll_up(8);
    EXPECT_FALSE(d->split_is_open());
    global_status_report_due = 0;
    choose(id);
    EXPECT_EQ(QorinConfig::GetSplitView(), 1);
    EXPECT_TRUE(item->IsChecked());
    EXPECT_TRUE(d->split_is_open());
    EXPECT_EQ(global_status_report_due, 0) << "the server never hears of it";
    choose(id);
    EXPECT_EQ(QorinConfig::GetSplitView(), 0);
    EXPECT_FALSE(item->IsChecked());
    EXPECT_FALSE(d->split_is_open());
    EXPECT_FALSE(d->scrolling_enabled());

    // "Use Default Preferences" switches it off, and the split closes with it.
    choose(id);
    ASSERT_TRUE(d->split_is_open());
    choose(MENU_DEFAULT_PREFS);
    EXPECT_EQ(QorinConfig::GetSplitView(), 0);
    EXPECT_FALSE(item->IsChecked());
    EXPECT_FALSE(d->split_is_open());
}

// The find bar locks on a match: the match in the upper part, in view; new
// text arrives in the lower part while the match stays; Escape closes both.
TEST_F(SplitViewWindow, TheFindMatchAboveTheNewestLinesBelow)
{
    QorinConfig::SetSplitView(1);
    std::string text;
    for (int i = 0; i < 200; i++)
        text += (i % 50 == 7) ? "A rat bites you.\r\n" : "The wind howls.\r\n";
    feed(text);
    vesk_ansi_display *d = mw->main_display;
    vesk_textctrl *store = d->get_textctrl();
    mw->open_find_bar();
    type("rat");
    EXPECT_EQ(bar()->status(), "1 of 4");
    ASSERT_TRUE(d->split_is_open());
    for (int step = 0; step < 5; step++) {
        SCOPED_TRACE("match " + std::to_string(step));
        int line = store->find_highlight_range().start.line;
        EXPECT_LE(line, store->get_view());
        EXPECT_GT(line, store->get_view() - store->get_visible_line_count()) << "the match is in the upper part";
        key(WXK_F3);
    }
    int view = store->get_view();
    feed("A fresh line arrives.\r\n");
    EXPECT_EQ(store->get_view(), view);
    EXPECT_TRUE(d->split_is_open());
    vesk_text_tail *tail = d->get_tail();
    tail->repaint_dc(tail->back_buffer());
    EXPECT_EQ(difference(tail->back_buffer(), *full_render(tail)), "");
    // The last full line is in the tail's lowest full row: amber-free text.
    Buffer newest;
    vesk_line_text(*store, store->get_last_line() - 1, newest);
    EXPECT_STREQ(newest.c_str(), "A fresh line arrives.");

    key(WXK_ESCAPE);
    EXPECT_TRUE(d->scrolling_enabled());
    EXPECT_FALSE(d->split_is_open());
    EXPECT_EQ(store->get_view(), store->get_last_line());
}

// Escape puts a locked view back where it was, with the split as it was.
TEST_F(SplitViewWindow, EscapePutsTheSplitViewBack)
{
    QorinConfig::SetSplitView(1);
    std::string text;
    for (int i = 0; i < 100; i++)
        text += "line " + std::to_string(i) + (i == 90 ? " with gold\r\n" : "\r\n");
    feed(text);
    vesk_ansi_display *d = mw->main_display;
    d->disable_scrolling();
    d->scroll_up(8);
    d->scroll_up(8);
    ASSERT_TRUE(d->split_is_open());
    int view = d->get_textctrl()->get_view();
    mw->open_find_bar();
    type("gold");
    EXPECT_EQ(bar()->status(), "1 of 1");
    key(WXK_ESCAPE);
    EXPECT_FALSE(d->scrolling_enabled());
    EXPECT_EQ(d->get_textctrl()->get_view(), view);
    EXPECT_TRUE(d->split_is_open());
}

// The seams: the font grows (which unlocks first), the scrollback is cleared,
// the window is resized, a disconnect message is written: each closes the
// split, and nothing is left half split.
TEST_F(SplitViewWindow, FontClearResizeAndMessagesCloseIt)
{
    QorinConfig::SetSplitView(1);
    vesk_ansi_display *d = mw->main_display;
    auto scrolled_back = [&] {
        std::string text;
        for (int i = 0; i < 80; i++)
            text += "line " + std::to_string(i) + "\r\n";
        feed(text);
        d->disable_scrolling();
        d->scroll_up(6);
        return d->split_is_open();
    };
    auto whole = [&](const char *what) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(d->split_is_open());
        EXPECT_TRUE(!d->get_tail() || !d->get_tail()->IsShown());
        wxSize text = d->get_textctrl()->GetSize();
        wxSize outer = d->GetClientSize();
        EXPECT_EQ(text.y, outer.y - 4);
    };
    ASSERT_TRUE(scrolled_back());
    mw->zoom_in();
    whole("bigger font");
    ASSERT_TRUE(scrolled_back());
    mw->zoom_out();
    whole("smaller font");
    ASSERT_TRUE(scrolled_back());
    d->clear_scrollback();
    EXPECT_FALSE(d->split_is_open()) << "nothing above the newest line";
    ASSERT_TRUE(scrolled_back());
    mw->SetSize(wxSize(900, 600));
    mw->resize();
    whole("resized");
    ASSERT_TRUE(scrolled_back());
    mw->display_set_default_colors();
    mw->display_write("\nYou have been disconnected.\n");
    whole("a client message");
}

// ---------------------------------------------------------------------------
// The setting in the character file and the status report.

namespace {

std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SplitViewSetting : public testing::Test {
protected:
    void SetUp() override
    {
        folder.reset(new temp_home("split_view_setting"));
        ASSERT_TRUE(folder->ok());
        QorinConfig::set_ui(nullptr);
        QorinConfig::reset();
    }
    void TearDown() override
    {
        QorinConfig::reset();
        folder.reset();
    }
    std::string write(const qorinconfig &c)
    {
        std::string path = folder->root + "/written.cfg";
        FILE *f = fopen(path.c_str(), "wb");
        {
            vesk_xml_writer w(f);
            const_cast<qorinconfig &>(c).save_xml_single_system_config(&w);
        }
        fclose(f);
        return read_file(path);
    }
    qorinconfig *read(const std::string &file_text)
    {
        std::string path = folder->root + "/read.cfg";
        std::ofstream(path, std::ios::binary) << file_text;
        FILE *f = fopen(path.c_str(), "rb");
        load_single_configs(f);
        fclose(f);
        return QorinConfig::get("T");
    }
    std::unique_ptr<temp_home> folder;
};

} // namespace

TEST_F(SplitViewSetting, LeafAfterColorflashWhenOnAbsentReadsOff)
{
    qorinconfig c;
    c.name = "T";
    EXPECT_EQ(c.split_view_enable, 0) << "off by default";
    std::string off = write(c);
    EXPECT_EQ(off.find("split_view_enable"), std::string::npos) << "an off setting leaves the file as it was";
    c.split_view_enable = 1;
    std::string on = write(c);
    const std::string leaf = "    <colorflash_enable>1</colorflash_enable>\n    <split_view_enable>1</split_view_enable>\n"
                             "    <popup_window_list>\n";
    EXPECT_NE(on.find(leaf), std::string::npos) << on;
    // Apart from the leaf, the same file.
    std::string without = on;
    without.erase(without.find("    <split_view_enable>"), std::string("    <split_view_enable>1</split_view_enable>\n").size());
    EXPECT_EQ(without, off);

    struct row {
        const char *name;
        std::string file;
        int expected;
    } rows[] = {
        {"written on", on, 1},
        {"written off", off, 0},
        {"an older file without it", "<single_config><name>T</name><colorflash_enable>0</colorflash_enable>"
                                     "</single_config>", 0},
        {"odd values keep the low bit", "<single_config><name>T</name><split_view_enable>3</split_view_enable>"
                                        "</single_config>", 1},
        {"unknown leaves around it are skipped",
         "<single_config><name>T</name><later_setting><a>1</a></later_setting><split_view_enable>1"
         "</split_view_enable><also_later>7</also_later><sky_bar>0</sky_bar></single_config>", 1},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        QorinConfig::reset();
        qorinconfig *loaded = read(r.file);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->split_view_enable, r.expected);
    }
    QorinConfig::reset();
    qorinconfig *skipped = read(rows[4].file);
    EXPECT_EQ(skipped->sky_bar, 0) << "the leaves after the unknown ones are read";

    // Copies keep it (the list keeps copies of what was read).
    qorinconfig copy(c);
    EXPECT_EQ(copy.split_view_enable, 1);
}

TEST_F(SplitViewSetting, StatusReportIsTheSameEitherWay)
{
    QorinConfig::UseConfig("T");
    Buffer off, on;
    build_status_report(off);
    global_status_report_due = 0;
    QorinConfig::SetSplitView(1);
    EXPECT_EQ(global_status_report_due, 0);
    build_status_report(on);
    EXPECT_STREQ(on.c_str(), off.c_str());
    QorinConfig::UseDefaultPrefs();
    EXPECT_EQ(QorinConfig::GetSplitView(), 0) << "default preferences switch it off";
}
