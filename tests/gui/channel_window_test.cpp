// The tabbed channel window on a real main window: what "chdiv" text does to
// its tabs and displays, the pages, "//chanclear", and the tab pictures.
#include <gtest/gtest.h>

#include <string>

#include "vesk_channel_button.h"
#include "vesk_channel_display.h"
#include "vesk_channel_paging_button.h"
#include "vesk_channel_window.h"

#include "golden.h"
#include "main_window_fixture.h"
#include "pixel_helpers.h"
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
            out += (out.empty() ? "" : " ") + c->name + ":" + std::to_string(t->get_state()) +
                   (cw->display_of(c)->IsShown() ? "*" : "");
        }
        return out;
    }

    vesk_channel *channel(const char *name) { return const_cast<vesk_channel_list &>(cw->channels()).find(name); }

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
    cw->tab_of(channel("say"))->on_press();
    EXPECT_EQ(tabs(), "(all):2 gossip:1 say:0*");
    say("say", "three\n");
    EXPECT_EQ(tabs(), "(all):1 gossip:1 say:0*");
    cw->tab_of(channel("(all)"))->on_press();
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
    cw->tab_of(channel("(all)"))->page_button->on_press();
    EXPECT_EQ(tabs(), "gossip:0* say:1");
    cw->get_page_button()->on_press();
    EXPECT_EQ(cw->get_page_button()->get_state(), 1);
    EXPECT_EQ(tabs(), "(all):0*");
    cw->get_page_button()->on_press();
    EXPECT_EQ(tabs(), "gossip:0* say:1");
    // Both tabs away: the page shows the "(no channel)" tab and the blank display.
    cw->tab_of(channel("gossip"))->page_button->on_press();
    cw->tab_of(channel("say"))->page_button->on_press();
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

// The three tab pictures one above the other, in the default (yellow)
// button theme: active (joins the display below, white frame), unread (red
// label) and other (grey label); then the window's page button in its two
// states.
TEST_F(ChannelWindow, TabPictures)
{
    switch_button_theme(0);
    vesk_channel_button tab(mw, "gossip");
    tab.SetSize(0, 0, 60, 15);
    vesk_bitmap sheet(60, 3 * 15 + 12);
    sheet.Clear(vesk_color(0, 0, 255));
    for (int s = 0; s < 3; s++) {
        tab.set_active(s == 0);
        tab.set_notify(s == 1);
        ASSERT_EQ(tab.get_state(), s);
        vesk_bitmap one(60, 15);
        tab.repaint_dc(one);
        sheet.DrawBitmapNukeAlpha(one, 0, s * 15);
    }
    vesk_channel_paging_button page(mw, "page");
    page.SetSize(0, 0, 12, 12);
    for (int s = 0; s < 2; s++) {
        page.set_state(s);
        vesk_bitmap one(12, 12);
        page.repaint_dc(one);
        sheet.DrawBitmapNukeAlpha(one, s * 14, 45);
    }
    EXPECT_TRUE(matches_golden(sheet, "channel_tabs"));
}

// Tabs take their colours from the current button theme, like every other
// client-drawn button: the active tab's face is colour 3, the others'
// colour 18.
TEST_F(ChannelWindow, TabsFollowTheButtonTheme)
{
    vesk_channel_button tab(mw, "gossip");
    tab.SetSize(0, 0, 60, 15);
    for (int code : {0, 40, 70}) {
        switch_button_theme(code);
        tab.redraw_bitmaps();
        for (int s = 0; s < 3; s += 2) {
            tab.set_active(s == 0);
            vesk_bitmap one(60, 15);
            tab.repaint_dc(one);
            const vesk_color want = theme_color(s == 0 ? 3 : 18);
            const vesk_color got = rgb_at(one, 30, 12);
            EXPECT_TRUE(got == want) << "theme " << code << " state " << s << ": " << got.red << "," << got.green
                                     << "," << got.blue;
        }
    }
    switch_button_theme(0);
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
