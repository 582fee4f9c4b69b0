// The tabbed channel window on a real main window: what "chdiv" text does to
// its tabs and displays, the pages, "//chanclear", and the tab pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <wx/app.h>

#include "vesk_channel_button.h"
#include "vesk_channel_display.h"
#include "vesk_channel_paging_button.h"
#include "vesk_channel_window.h"

#include "golden.h"
#include "main_window_fixture.h"
#include "pixel_helpers.h"
#include "vesk_font.h"
#include "vesk_theme.h"

namespace {

class ChannelWindow : public main_window_fixture {
protected:
    void SetUp() override
    {
        main_window_fixture::SetUp();
        QorinConfig::SetChannelWindow(1);
        QorinConfig::SetChannelDupe(0);
        tag("login", "Tester");
        cw = mw->channel_window;
    }

    void say(const std::string &channel, const std::string &text)
    {
        tag("chdiv", channel);
        feed(text);
        bare("chudiv");
    }

    // The tabs of the page shown, left to right, as "name:state" (state 0
    // active, 1 unread, 2 other), "*" after the one whose display is shown.
    std::string tabs()
    {
        std::string out;
        for (const vesk_channel *c : const_cast<vesk_channel_list &>(cw->channels()).on_page(cw->channels().page)) {
            vesk_channel_button *t = cw->tab_of(c);
            if (!t->IsShown())
                continue;
            out += (out.empty() ? "" : " ") + c->name + ":" + std::to_string(t->get_button_state()) +
                   (cw->display_of(c)->IsShown() ? "*" : "");
        }
        return out;
    }

    vesk_channel *channel(const char *name) { return const_cast<vesk_channel_list &>(cw->channels()).find(name); }

    // A mouse button goes down on a button, as the toolkit delivers it; the
    // click it posts is handled before this returns.
    static void press(wxWindow *button, wxEventType type = wxEVT_LEFT_DOWN)
    {
        wxMouseEvent e(type);
        e.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(e);
        wxTheApp->ProcessPendingEvents();
    }

    vesk_channel_window *cw = nullptr;
};

TEST_F(ChannelWindow, FirstChdivMakesAllFirstAndCurrent)
{
    EXPECT_TRUE(cw->get_empty_tab()->IsShown());
    EXPECT_TRUE(cw->get_blank_display()->IsShown());
    say("gossip", "Bob gossips 'hi'\n");
    EXPECT_EQ(tabs(), "(all):0* gossip:1");
    EXPECT_FALSE(cw->get_empty_tab()->IsShown());
    EXPECT_FALSE(cw->get_blank_display()->IsShown());
    EXPECT_EQ(text_of(cw->display_of(channel("gossip"))),
              " \nTabbed display for channel 'gossip'\nBob gossips 'hi'\n");
    EXPECT_EQ(text_of(cw->display_of(channel("(all)"))),
              " \nTabbed display for all channels combined.\nBob gossips 'hi'\n");
    // Channel window on, duplication off: the main display does not get it.
    EXPECT_EQ(main_text().find("Bob gossips"), std::string::npos);
    // Tabs and the display line up: the display starts under the tabs.
    vesk_channel_button *all = cw->tab_of(channel("(all)"));
    EXPECT_EQ(cw->display_of(channel("(all)"))->GetPosition().y, all->GetPosition().y - 1 + all->GetSize().y + 1);
}

TEST_F(ChannelWindow, ClickingATabShowsItAndClearsOnlyItsMark)
{
    say("gossip", "one\n");
    say("say", "two\n");
    EXPECT_EQ(tabs(), "(all):0* gossip:1 say:1");
    press(cw->tab_of(channel("say")));
    EXPECT_EQ(tabs(), "(all):2 gossip:1 say:0*");
    say("say", "three\n");
    EXPECT_EQ(tabs(), "(all):1 gossip:1 say:0*");
    press(cw->tab_of(channel("(all)")));
    EXPECT_EQ(tabs(), "(all):0* gossip:1 say:2");
}

TEST_F(ChannelWindow, ChanclearDuringADiversionDropsTextUntilTheNextChdiv)
{
    tag("chdiv", "gossip");
    feed("kept\n");
    mw->handle_async_control_command("//chanclear", 0);
    feed("dropped\n");
    bare("chudiv");
    EXPECT_TRUE(cw->channels().channels().empty());
    EXPECT_TRUE(cw->get_empty_tab()->IsShown());
    EXPECT_EQ(main_text().find("dropped"), std::string::npos);
    say("gossip", "again\n");
    EXPECT_EQ(text_of(cw->display_of(channel("gossip"))), " \nTabbed display for channel 'gossip'\nagain\n");
}

TEST_F(ChannelWindow, PagesMoveAndFlip)
{
    say("gossip", "g\n");
    say("say", "s\n");
    // The current tab's small page button sends it to the other page; the
    // first remaining tab becomes current.
    press(cw->tab_of(channel("(all)"))->page_button);
    EXPECT_EQ(tabs(), "gossip:0* say:1");
    press(cw->get_page_button());
    EXPECT_EQ(cw->get_page_button()->get_button_state(), 1);
    EXPECT_EQ(tabs(), "(all):0*");
    press(cw->get_page_button());
    EXPECT_EQ(tabs(), "gossip:0* say:1");
    // Both tabs away: the page shows the "(no channel)" tab and the blank display.
    press(cw->tab_of(channel("gossip"))->page_button);
    press(cw->tab_of(channel("say"))->page_button);
    EXPECT_EQ(tabs(), "");
    EXPECT_TRUE(cw->get_empty_tab()->IsShown());
    EXPECT_TRUE(cw->get_blank_display()->IsShown());
}

TEST_F(ChannelWindow, ManyTabsGetNarrowerDownToOnePixel)
{
    for (int i = 0; i < 300; i++)
        say("c" + std::to_string(1000 + i), "x\n");
    vesk_channel_button *t = cw->tab_of(channel("c1000"));
    EXPECT_EQ(t->GetSize().x, 1);
    EXPECT_EQ(cw->channels().channels().size(), 301u);
}

TEST_F(ChannelWindow, HeightStepsStayBetween10And80)
{
    for (int i = 0; i < 20; i++)
        mw->incr_chan_window_size();
    EXPECT_EQ(QorinConfig::GetChannelHeight(), 80);
    for (int i = 0; i < 20; i++)
        mw->decr_chan_window_size();
    EXPECT_EQ(QorinConfig::GetChannelHeight(), 10);
}

// The tab strip's height and the window's page button's side, as the layout
// gives them: the height of "123456789012345678" in the large button font.
int large_font_height()
{
    int tw = 0, th = 0;
    global_button_large_font->GetTextSize("123456789012345678", &tw, &th);
    return th;
}

// The label as the tab table says it is drawn: `text` in the large button
// font, centred (x = max(w/2 - tw/2, 0), y = max(h/2 - th/2, 0)), on a flat
// `background`.
vesk_bitmap centred_label(int w, int h, const char *text, const vesk_color &background, const vesk_color &color)
{
    vesk_bitmap b(w, h);
    b.Clear(background);
    int tw = 0, th = 0;
    global_button_large_font->GetTextSize(text, &tw, &th);
    b.RenderTextTransparent(*global_button_large_font, text, std::max(w / 2 - tw / 2, 0), std::max(h / 2 - th / 2, 0),
                            color);
    return b;
}

// The three tab pictures one above the other, in the default (yellow)
// button theme, at the tab height of the layout: active (face 96,96,96,
// white label, white frame), unread (face 48,48,48, red label, grey frame)
// and other (the same face, light grey label); then the window's page button
// in its two states (white falling diagonal on 96,96,96; light grey rising
// one on 48,48,48). Every frame is open at the bottom, its top corners black.
TEST_F(ChannelWindow, TabPictures)
{
    switch_button_theme(0);
    const int th = large_font_height(), h = th + 4;
    vesk_channel_button tab(mw, "gossip");
    tab.SetSize(0, 0, 60, h);
    vesk_bitmap sheet(60, 3 * h + th + 2);
    sheet.Clear(vesk_color(0, 0, 255));
    for (int s = 0; s < 3; s++) {
        tab.set_active(s == 0);
        tab.set_notify(s == 1);
        ASSERT_EQ(tab.get_button_state(), s);
        vesk_bitmap one(60, h);
        tab.repaint_dc(one);
        sheet.DrawBitmapNukeAlpha(one, 0, s * h);
    }
    vesk_channel_paging_button page(mw, "page", 1);
    page.SetSize(0, 0, th, th);
    for (int s = 0; s < 2; s++) {
        page.set_button_state(s);
        vesk_bitmap one(th, th);
        page.repaint_dc(one);
        sheet.DrawBitmapNukeAlpha(one, s * (th + 2), 3 * h + 2);
    }
    EXPECT_TRUE(matches_golden(sheet, "channel_tabs"));
}

// Each tab image against its row of the tab table, in three button themes:
// the flat background (no shading), the label in the large button font
// centred in its colour, the frame open at the bottom (two pixels on the
// left, right and top in the frame colour, (2, 1) and (w - 3, 1) filled,
// the top corners black). The pointer over a tab changes nothing.
TEST_F(ChannelWindow, TabImagesFollowTheirTable)
{
    const int w = 70, h = large_font_height() + 4;
    vesk_channel_button tab(mw, "gossip");
    tab.SetSize(0, 0, w, h);
    const struct {
        bool active, notify;
        int background;          // theme index
        vesk_color label;        // fixed colour, or
        int label_index;         // theme index when >= 0
        vesk_color frame;
    } rows[] = {
        {true, false, 3, vesk_color(), 4, vesk_color(255, 255, 255)},
        {false, true, 18, vesk_RED, -1, vesk_color(128, 128, 128)},
        {false, false, 18, vesk_LIGHT_GREY, -1, vesk_color(128, 128, 128)},
    };
    for (int code : {0, 40, 70}) {
        switch_button_theme(code);
        tab.redraw_bitmaps();
        for (const auto &r : rows) {
            tab.set_active(r.active);
            tab.set_notify(r.notify);
            const std::string where = "theme " + std::to_string(code) + " state " + std::to_string(tab.get_button_state());
            const vesk_color bg = theme_color(r.background);
            const vesk_color label = r.label_index >= 0 ? theme_color(r.label_index) : r.label;
            for (wxEventType pointer : {wxEVT_LEAVE_WINDOW, wxEVT_ENTER_WINDOW}) {
                wxMouseEvent e(pointer);
                tab.GetEventHandler()->ProcessEvent(e);
                vesk_bitmap one(w, h);
                tab.repaint_dc(one);
                const vesk_bitmap want = centred_label(w, h, "gossip", bg, label);
                for (int y = 2; y < h; y++)
                    for (int x = 2; x < w - 2; x++)
                        ASSERT_EQ(rgb_at(one, x, y), rgb_at(want, x, y)) << where << " at " << x << "," << y;
                EXPECT_EQ(rgb_at(one, 0, 0), vesk_BLACK) << where;
                EXPECT_EQ(rgb_at(one, w - 1, 0), vesk_BLACK) << where;
                for (int x = 1; x < w - 1; x++)
                    EXPECT_EQ(rgb_at(one, x, 0), r.frame) << where << " top " << x;
                for (int y = 1; y < h; y++)
                    for (int x : {0, 1, w - 2, w - 1})
                        EXPECT_EQ(rgb_at(one, x, y), r.frame) << where << " side " << x << "," << y;
                EXPECT_EQ(rgb_at(one, 2, 1), r.frame) << where;
                EXPECT_EQ(rgb_at(one, w - 3, 1), r.frame) << where;
                EXPECT_EQ(rgb_at(one, 3, 1), bg) << where;
                EXPECT_EQ(rgb_at(one, 3, h - 1), bg) << where << ": open at the bottom";
            }
        }
    }
    switch_button_theme(0);
}

// A new button font of the same height changes no size, yet the tabs draw
// their labels in it at once.
TEST_F(ChannelWindow, TabsTakeANewButtonFontOfTheSameHeight)
{
    say("gossip", "g\n");
    vesk_channel_button *tab = cw->tab_of(channel("(all)"));
    const wxSize size = tab->GetSize();
    const wxFont saved = *global_button_large_font;
    wxFont bold = saved;
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    global_button_large_font->bulk_change_font(bold);
    const int th = large_font_height();
    cw->change_button_font();
    vesk_bitmap got(size.x, size.y);
    tab->repaint_dc(got);
    const vesk_bitmap want = centred_label(size.x, size.y, "(all)", theme_color(3), theme_color(4));
    global_button_large_font->bulk_change_font(saved);
    cw->change_button_font();
    ASSERT_EQ(th + 4, size.y) << "the bold font changed the height; the test needs one that does not";
    EXPECT_EQ(tab->GetSize(), size);
    for (int y = 2; y < size.y; y++)
        for (int x = 2; x < size.x / 2; x++)  // left of the small page button
            ASSERT_EQ(rgb_at(got, x, y), rgb_at(want, x, y)) << x << "," << y;
}

// The page buttons: the default image (also under the pointer) is colour 3
// with a thin white border and a white line from (3, 3) to (w - 4, h - 4);
// every other image colour 18 with light grey border and line from
// (3, h - 4) to (w - 4, 3).
TEST_F(ChannelWindow, PageButtonImages)
{
    switch_button_theme(70);
    const int n = large_font_height();
    vesk_channel_paging_button page(mw, "page", 1);
    page.SetSize(0, 0, n, n);
    for (int state : {0, 1, 2}) {
        page.set_button_state(state);
        for (wxEventType pointer : {wxEVT_LEAVE_WINDOW, wxEVT_ENTER_WINDOW}) {
            wxMouseEvent e(pointer);
            page.GetEventHandler()->ProcessEvent(e);
            vesk_bitmap one(n, n);
            page.repaint_dc(one);
            const vesk_color face = theme_color(state == 0 ? 3 : 18);
            const vesk_color ink = state == 0 ? vesk_WHITE : vesk_LIGHT_GREY;
            EXPECT_EQ(rgb_at(one, 0, 0), vesk_BLACK) << state;
            EXPECT_EQ(rgb_at(one, n / 2, 0), ink) << state;
            EXPECT_EQ(rgb_at(one, 0, n / 2), ink) << state;
            EXPECT_EQ(rgb_at(one, n - 1, n / 2), ink) << state;
            EXPECT_EQ(rgb_at(one, 2, 2), face) << state;
            EXPECT_EQ(rgb_at(one, 4, 4), state == 0 ? ink : face) << state;
            EXPECT_EQ(rgb_at(one, 4, n - 5), state == 0 ? face : ink) << state;
        }
    }
    switch_button_theme(0);
}

// Only a left press switches tabs, also on a tab that shows neither the
// active nor the unread image; a right or middle press does nothing. The
// press leaves the looks to the window (no pressed picture).
TEST_F(ChannelWindow, OnlyALeftPressSwitchesTabs)
{
    say("gossip", "one\n");
    say("say", "two\n");
    cw->switch_tab("say");
    ASSERT_EQ(tabs(), "(all):2 gossip:1 say:0*");
    press(cw->tab_of(channel("gossip")), wxEVT_RIGHT_DOWN);
    press(cw->tab_of(channel("gossip")), wxEVT_MIDDLE_DOWN);
    press(cw->tab_of(channel("(all)")), wxEVT_RIGHT_DCLICK);
    EXPECT_EQ(tabs(), "(all):2 gossip:1 say:0*");
    press(cw->tab_of(channel("(all)")));
    EXPECT_EQ(tabs(), "(all):0* gossip:1 say:2");
    press(cw->tab_of(channel("say")));
    EXPECT_EQ(tabs(), "(all):2 gossip:1 say:0*");
    wxMouseEvent up(wxEVT_LEFT_UP);
    cw->tab_of(channel("say"))->GetEventHandler()->ProcessEvent(up);
    EXPECT_EQ(tabs(), "(all):2 gossip:1 say:0*");
    // The page buttons too answer only the left button.
    press(cw->get_page_button(), wxEVT_RIGHT_DOWN);
    EXPECT_EQ(cw->channels().page, 0);
    press(cw->tab_of(channel("say"))->page_button, wxEVT_RIGHT_DOWN);
    EXPECT_EQ(tabs(), "(all):2 gossip:1 say:0*");
}

// The display's frame leaves its top edge open under the tab.
TEST_F(ChannelWindow, DisplayFrameHasAGapUnderTheTab)
{
    say("gossip", "g\n");
    vesk_channel_display *d = cw->display_of(channel("(all)"));
    vesk_channel_button *t = cw->tab_of(channel("(all)"));
    vesk_bitmap b(d->GetSize().x, d->GetSize().y);
    d->repaint_dc(b);
    const int bx = t->GetPosition().x - d->GetPosition().x, bw = t->GetSize().x;
    EXPECT_EQ(rgb_at(b, 0, 0), vesk_color(255, 255, 255));
    EXPECT_EQ(rgb_at(b, bx + 2, 0), vesk_color(255, 255, 255));
    EXPECT_EQ(rgb_at(b, bx + 3, 0), vesk_color(0, 0, 0));
    EXPECT_EQ(rgb_at(b, bx + bw - 3, 0), vesk_color(0, 0, 0));
    EXPECT_EQ(rgb_at(b, bx + bw - 2, 0), vesk_color(255, 255, 255));
    EXPECT_EQ(rgb_at(b, bx + 2, 1), vesk_color(0, 0, 0));
    EXPECT_EQ(rgb_at(b, bx + 1, 1), vesk_color(128, 128, 128));
}

} // namespace
