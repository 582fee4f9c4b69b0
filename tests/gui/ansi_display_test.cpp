// The text display as the player sees it: pixels of the text store's and the
// display's bitmaps (text colours in their palette slots, the reverse
// background, the frame), and the scroll states.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/rawbmp.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "qorinconfig.h"
#include "random.h"
#include "vesk_ansi_display.h"
#include "vesk_font.h"
#include "vesk_textctrl.h"

namespace {

// DejaVu Sans Mono 10 pt: 8 x 17 glyphs.
const int cw = 8;
const int lh = 17;
const int visible = 10;

struct image {
    int w = 0, h = 0;
    std::vector<vesk_color> px;
    vesk_color at(int x, int y) const { return px[y * w + x]; }
};

image grab(vesk_bitmap &bitmap)
{
    image im;
    im.w = bitmap.GetWidth();
    im.h = bitmap.GetHeight();
    im.px.resize(im.w * im.h);
    wxAlphaPixelData data(bitmap);
    wxAlphaPixelData::Iterator row(data);
    for (int y = 0; y < im.h; y++) {
        wxAlphaPixelData::Iterator p = row;
        for (int x = 0; x < im.w; x++, ++p)
            im.px[y * im.w + x] = vesk_color(p.Red(), p.Green(), p.Blue());
        row.OffsetY(data, 1);
    }
    return im;
}

// The most strongly inked pixel in a rectangle (largest channel sum).
vesk_color brightest(const image &im, int x0, int y0, int w, int h)
{
    vesk_color best;
    for (int y = y0; y < y0 + h && y < im.h; y++)
        for (int x = x0; x < x0 + w && x < im.w; x++) {
            vesk_color c = im.at(x, y);
            if (c.red + c.green + c.blue > best.red + best.green + best.blue)
                best = c;
        }
    return best;
}

// Full glyph coverage blends a channel v into black as v * 255 / 256.
vesk_color inked(int rgb)
{
    return vesk_color(((rgb >> 16) & 255) * 255 / 256, ((rgb >> 8) & 255) * 255 / 256, (rgb & 255) * 255 / 256);
}

class DisplayTest : public testing::Test {
protected:
    void SetUp() override
    {
        create_global_fonts();
        ansi_palette = ansi_color_default;
        frame = new wxFrame(nullptr, wxID_ANY, "display test");
        display = new vesk_ansi_display(frame, wxID_ANY, "main display");
        store = display->get_textctrl();
        // Text area 400 x (10 lines) inside the 2-pixel frame.
        int sw = display->get_scrollbar_width();
        display->SetSize(0, 0, 400 + 4 + sw, visible * lh + 4);
    }
    void TearDown() override
    {
        ansi_palette = ansi_color_default;
        delete frame;
    }

    void feed(const std::string &bytes)
    {
        display->display_socket_data(bytes.data(), static_cast<int>(bytes.size()));
    }
    image text_pixels()
    {
        store->repaint_dc(store->back_buffer());
        return grab(store->back_buffer());
    }
    image frame_pixels()
    {
        display->repaint_dc(display->back_buffer());
        return grab(display->back_buffer());
    }
    // Top of the line drawn at the bottom of the pane.
    int bottom_y() { return store->back_buffer().GetHeight() - lh - 1; }
    void lines(int from, int to)
    {
        for (int i = from; i < to; i++)
            feed("line " + std::to_string(i) + "\n");
    }

    wxFrame *frame = nullptr;
    vesk_ansi_display *display = nullptr;
    vesk_textctrl *store = nullptr;
};

} // namespace

TEST_F(DisplayTest, GeometryInsideTheFrame)
{
    EXPECT_EQ(store->GetPosition(), wxPoint(2, 2));
    EXPECT_EQ(store->GetSize(), wxSize(400, visible * lh));
    EXPECT_EQ(store->get_visible_line_count(), visible);
    int w = 0, h = 0;
    store->get_character_pixel_sizes(&w, &h);
    EXPECT_EQ(w, cw);
    EXPECT_EQ(h, lh);

    // Without the scrollbar the text takes its place and the frame goes
    // round the whole display.
    int sw = display->get_scrollbar_width();
    ASSERT_GT(sw, 0);
    display->set_scrollbar_enable(0);
    EXPECT_FALSE(display->get_scrollbar()->IsShown());
    EXPECT_EQ(display->get_scrollbar_width(), 0);
    EXPECT_EQ(store->GetSize(), wxSize(400 + sw, visible * lh));
    display->repaint_dc(display->back_buffer());
    image im = grab(display->back_buffer());
    EXPECT_EQ(im.at(im.w - 1, im.h / 2), vesk_color(255, 255, 255));
    EXPECT_EQ(im.at(im.w - 2, im.h / 2), vesk_color(128, 128, 128));
    display->set_scrollbar_enable(1);
    EXPECT_TRUE(display->get_scrollbar()->IsShown());
    EXPECT_EQ(store->GetSize(), wxSize(400, visible * lh));
}

TEST_F(DisplayTest, TextIsDrawnInItsPaletteSlot)
{
    struct {
        const char *name;
        const int *palette;
        std::string bytes;
        std::vector<int> colours; // 0xRRGGBB of each group of four characters
    } cases[] = {
        {"red then bold red", ansi_color_default, "\x1b[31mHHHH\x1b[1mHHHH", {0xAA0000, 0xFF5555}},
        {"dim green, cyan, default after reset", ansi_color_default,
         "\x1b[2m\x1b[32mHHHH\x1b[0m\x1b[36mHHHH\x1b[0mHHHH", {0x005500, 0x0080AA, 0xA0A0A0}},
        {"GMud whites", ansi_color_gmud, "\x1b[37mHHHH\x1b[1mHHHH", {0xFFFFFF, 0x808080}},
        {"bright palette yellow", ansi_color_bright, "\x1b[33mHHHH\x1b[2mHHHH", {0xCCCC00, 0x808000}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        display->clear_scrollback();
        ansi_palette = c.palette;
        display->resync_colors();
        feed(c.bytes);
        image im = text_pixels();
        for (size_t k = 0; k < c.colours.size(); k++) {
            SCOPED_TRACE("group " + std::to_string(k));
            EXPECT_EQ(brightest(im, 1 + static_cast<int>(k) * 4 * cw, bottom_y(), 4 * cw, lh),
                      inked(c.colours[k]));
        }
        // Nothing is drawn past the text.
        int end = 1 + static_cast<int>(c.colours.size()) * 4 * cw;
        EXPECT_EQ(brightest(im, end, 0, im.w - end, im.h), vesk_color(0, 0, 0));
    }
}

TEST_F(DisplayTest, PaletteSwitchKeepsShownText)
{
    feed("\x1b[31mHHHH");
    ansi_palette = ansi_color_zmud;
    display->resync_colors();
    feed("HHHH");
    image im = text_pixels();
    EXPECT_EQ(brightest(im, 1, bottom_y(), 4 * cw, lh), inked(0xAA0000));          // default red
    EXPECT_EQ(brightest(im, 1 + 4 * cw, bottom_y(), 4 * cw, lh), inked(0x800000)); // ZMud red
}

TEST_F(DisplayTest, ReverseTurnsTheWholeBackgroundDarkGrey)
{
    feed("one\n\x1b[7mtwo");
    image im = text_pixels();
    EXPECT_EQ(im.at(im.w - 1, 0), vesk_color(64, 64, 64));
    EXPECT_EQ(im.at(im.w - 1, im.h - 1), vesk_color(64, 64, 64));
    feed("\x1b[0m");
    im = text_pixels();
    EXPECT_EQ(im.at(im.w - 1, 0), vesk_color(0, 0, 0));
}

TEST_F(DisplayTest, FrameIsRedWhileLockedAndBlinksWhileFlashing)
{
    auto check = [&](const char *what, vesk_color inner, vesk_color outer) {
        SCOPED_TRACE(what);
        image im = frame_pixels();
        int w = im.w - display->get_scrollbar_width();
        EXPECT_EQ(im.at(0, 0), outer);
        EXPECT_EQ(im.at(w - 1, im.h - 1), outer);
        EXPECT_EQ(im.at(1, 1), inner);
        EXPECT_EQ(im.at(w - 2, im.h - 2), inner);
        EXPECT_EQ(im.at(1, im.h / 2), inner);
    };
    check("following", vesk_color(128, 128, 128), vesk_color(255, 255, 255));
    display->disable_scrolling();
    EXPECT_FALSE(display->scrolling_enabled());
    check("locked", vesk_color(192, 0, 0), vesk_color(255, 0, 0));

    display->start_newbie_demo_mode_flashing();
    check("flash step 16", vesk_color(0, 0, 0), vesk_color(0, 0, 0));
    display->animation_callback(200);
    check("flash step 15", vesk_color(255, 255, 255), vesk_color(255, 255, 255));
    for (int i = 0; i < 15; i++)
        display->animation_callback(200);
    EXPECT_EQ(display->flash_count, 0);
    check("flash over, still locked", vesk_color(192, 0, 0), vesk_color(255, 0, 0));

    display->enable_scrolling();
    check("unlocked", vesk_color(128, 128, 128), vesk_color(255, 255, 255));

    display->frame = false;
    display->resize(1);
    EXPECT_EQ(store->GetPosition(), wxPoint(0, 0));
    EXPECT_EQ(frame_pixels().at(0, 0), vesk_color(0, 0, 0));
}

TEST_F(DisplayTest, LockedViewStaysWhileTextArrives)
{
    int hook_calls = 0;
    vesk_ansi_display::lock_state_hook = [&](vesk_ansi_display *) { hook_calls++; };
    lines(0, 30);
    EXPECT_EQ(store->get_view(), 30);
    display->disable_scrolling();
    EXPECT_EQ(hook_calls, 1);
    display->disable_scrolling(); // already locked: nothing
    EXPECT_EQ(hook_calls, 1);
    image before = text_pixels();
    lines(30, 130);
    EXPECT_EQ(store->get_view(), 30);
    EXPECT_EQ(display->get_position(), 30);
    image after = text_pixels();
    // Everything above the bottom line (the open line the view stopped at,
    // which the new text filled) is unchanged.
    int changed = 0;
    for (int i = 0; i < bottom_y() * before.w; i++)
        changed += before.px[i] != after.px[i];
    EXPECT_EQ(changed, 0);
    EXPECT_NE(brightest(before, 0, 0, before.w, bottom_y()), vesk_color(0, 0, 0));

    display->scroll_up(); // half a page of 10 lines
    EXPECT_EQ(store->get_view(), 25);
    display->scroll_up(2);
    EXPECT_EQ(store->get_view(), 23);
    display->scroll_up(100); // capped at half a page
    EXPECT_EQ(store->get_view(), 18);
    for (int i = 0; i < 10; i++)
        display->scroll_up();
    EXPECT_EQ(store->get_view(), visible - 1); // the first line at the top
    EXPECT_FALSE(display->scrolling_enabled());

    for (int i = 0; i < 40 && !display->scrolling_enabled(); i++)
        display->scroll_down();
    EXPECT_TRUE(display->scrolling_enabled());
    EXPECT_EQ(store->get_view(), 130);
    EXPECT_EQ(hook_calls, 2);
    lines(130, 131);
    EXPECT_EQ(store->get_view(), 131);
    vesk_ansi_display::lock_state_hook = nullptr;
}

// A scroll starts from the view shown, also after the store moved the view by
// itself (new lines while following, a clear) without the display scrolling.
TEST_F(DisplayTest, ScrollStartsFromTheViewShown)
{
    struct {
        const char *name;
        bool top;
        bool clear_after_bottom;
        bool down;
        int expected_view;
    } cases[] = {
        {"never-lock display following 30 lines, half a page up", false, false, false, 25},
        {"top-anchored popup cleared and refilled, half a page down", true, true, true, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        display->clear_scrollback();
        display->never_lock = true;
        store->top_anchored = c.top;
        display->resize(1);
        if (c.clear_after_bottom) {
            lines(0, 100);
            display->scroll_to_bottom();
            display->clear_scrollback();
            lines(0, 100);
        } else {
            lines(0, 30);
        }
        ASSERT_EQ(store->get_view(), c.top ? 0 : 30);
        if (c.down)
            display->scroll_down();
        else
            display->scroll_up();
        EXPECT_EQ(store->get_view(), c.expected_view);
        EXPECT_EQ(display->get_position(), c.expected_view);
    }
}

TEST_F(DisplayTest, ScrollbarFollowsTheViewAndDraggingLocks)
{
    lines(0, 100);
    display->set_scrollbar();
    EXPECT_EQ(display->get_scroll_position(), 90);
    EXPECT_EQ(display->get_scrollbar()->GetRange(), 100);
    EXPECT_EQ(display->get_scrollbar()->GetThumbSize(), visible);

    display->disable_and_set_scroll_position_i(20);
    EXPECT_EQ(store->get_view(), 30);
    EXPECT_FALSE(display->scrolling_enabled());
    EXPECT_TRUE(store->locked);

    display->disable_and_set_scroll_position_i(90);
    EXPECT_TRUE(display->scrolling_enabled());
    EXPECT_EQ(store->get_view(), 100);

    // The never-lock flag keeps a display following.
    display->never_lock = true;
    display->disable_scrolling();
    EXPECT_TRUE(display->scrolling_enabled());
    display->disable_and_set_scroll_position_i(20);
    EXPECT_TRUE(display->scrolling_enabled());
}

// Text arriving within the interval after an update leaves the native bar
// behind for a moment; what the player does with the bar meanwhile means
// what it shows, and the bar catches up by itself.
TEST_F(DisplayTest, ScrollbarCatchesUpWithArrivingText)
{
    vesk_ansi_scrollbar *bar = display->get_scrollbar();
    auto move_thumb = [&](int p) {
        wxScrollEvent event(wxEVT_SCROLL_THUMBRELEASE, bar->GetId(), p, wxVERTICAL);
        event.SetEventObject(bar);
        bar->ProcessWindowEvent(event);
    };
    struct interval {
        int was = vesk_ansi_display::scrollbar_interval_ms;
        ~interval() { vesk_ansi_display::scrollbar_interval_ms = was; }
    } restore;
    vesk_ansi_display::scrollbar_interval_ms = 60000; // every update below waits
    lines(0, 100);
    display->set_scrollbar();
    EXPECT_FALSE(display->scrollbar_update_pending());

    // The thumb left at the old bottom follows on to the new one.
    lines(100, 120);
    display->refresh_text();
    ASSERT_TRUE(display->scrollbar_update_pending());
    EXPECT_EQ(bar->GetRange(), 100);
    move_thumb(90);
    EXPECT_TRUE(display->scrolling_enabled());
    EXPECT_EQ(store->get_view(), 120);

    // A line above the old bottom is the same line: the view locks on it.
    lines(120, 130);
    display->refresh_text();
    ASSERT_TRUE(display->scrollbar_update_pending());
    move_thumb(50);
    EXPECT_FALSE(display->scrolling_enabled());
    EXPECT_EQ(store->get_view(), 60);

    // Asked for its position, the bar is brought up to date first.
    lines(130, 140);
    display->refresh_text();
    display->enable_scrolling();
    lines(140, 150);
    display->refresh_text();
    ASSERT_TRUE(display->scrollbar_update_pending());
    EXPECT_EQ(display->get_scroll_position(), 140);
    EXPECT_EQ(bar->GetRange(), 150);

    // Left alone, it catches up once the interval has passed.
    vesk_ansi_display::scrollbar_interval_ms = 1000;
    lines(150, 160);
    display->refresh_text();
    ASSERT_TRUE(display->scrollbar_update_pending());
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (display->scrollbar_update_pending() && std::chrono::steady_clock::now() < end) {
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(display->scrollbar_update_pending());
    EXPECT_EQ(bar->GetRange(), 160);
    EXPECT_EQ(bar->GetThumbPosition(), 150);
}

TEST_F(DisplayTest, TopAnchoredStoreKeepsItsFirstLines)
{
    display->never_lock = true;
    display->frame = false;
    store->top_anchored = true;
    display->resize(1);
    feed("\x1b[31mHHHH\n");
    image first = text_pixels();
    EXPECT_EQ(brightest(first, 1, 0, 4 * cw, lh), inked(0xAA0000));
    feed("\x1b[0m");
    lines(0, 100);
    EXPECT_EQ(store->get_view(), 0);
    EXPECT_EQ(brightest(text_pixels(), 1, 0, 4 * cw, lh), inked(0xAA0000));

    display->scroll_to_bottom();
    EXPECT_EQ(store->get_view(), store->get_last_line() + 1 - visible);
    display->scroll_up();
    EXPECT_EQ(store->get_view(), store->get_last_line() + 1 - visible - 5);
    for (int i = 0; i < 30; i++)
        display->scroll_up();
    EXPECT_EQ(store->get_view(), 0);
}

TEST_F(DisplayTest, ResetEscapePushesOldTextOutOfView)
{
    feed("\x1b[32mHHHH\nHHHH\n\x1b" "c");
    image im = text_pixels();
    EXPECT_EQ(brightest(im, 0, 0, im.w, im.h), vesk_color(0, 0, 0));
    feed("HHHH");
    im = text_pixels();
    EXPECT_EQ(brightest(im, 1, bottom_y(), 4 * cw, lh), inked(0xA0A0A0));
    EXPECT_EQ(display->color_code, 0x37);
}

TEST_F(DisplayTest, ColourFlashOfTheBackground)
{
    vesk_color corner;
    auto tick = [&]() {
        vesk_embedded_window::animation_update(20);
        corner = text_pixels().at(0, 0);
    };
    store->parse_colorflash("000000 ff0000 10 000000 10");
    EXPECT_EQ(store->flash_count, 22);
    EXPECT_TRUE(store->in_animation_list());
    for (int i = 0; i < 10; i++)
        tick();
    EXPECT_EQ(corner, vesk_color(255, 0, 0));
    for (int i = 0; i < 11; i++)
        tick();
    EXPECT_EQ(corner, vesk_color(0, 0, 0));
    EXPECT_EQ(store->flash_count, 1);
    tick();
    EXPECT_EQ(store->flash_count, 0);
    EXPECT_FALSE(store->in_animation_list());

    // A segment of 0 steps shows its target for one tick, then the base colour.
    store->parse_colorflash("000000 00ff00 0");
    EXPECT_EQ(text_pixels().at(0, 0), vesk_color(0, 255, 0));
    tick();
    EXPECT_EQ(corner, vesk_color(0, 0, 0));
    EXPECT_FALSE(store->in_animation_list());

    // Ignored payload: no animation.
    store->parse_colorflash("000000 ff0000 soon");
    EXPECT_FALSE(store->in_animation_list());
}

TEST_F(DisplayTest, SuspendedTextAppearsOnResumeInItsColours)
{
    display->suspend_updates();
    feed("\x1b[32mHHHH\x1b[31m");
    image im = text_pixels();
    EXPECT_EQ(brightest(im, 0, 0, im.w, im.h), vesk_color(0, 0, 0));
    display->resume_updates();
    feed("HHHH");
    im = text_pixels();
    EXPECT_EQ(brightest(im, 1, bottom_y(), 4 * cw, lh), inked(0x00AA00));
    // The colour set while suspended holds for the text after the resume.
    EXPECT_EQ(brightest(im, 1 + 4 * cw, bottom_y(), 4 * cw, lh), inked(0xAA0000));
}

TEST_F(DisplayTest, RerenderKeepsRunsLongerThanOneAppend)
{
    std::string run(10000, 'x');
    display->write(run.c_str());
    display->set_line_wrap_enable(0);
    EXPECT_EQ(store->get_last_line(), 0);
    EXPECT_EQ(store->line_width(store->get_line(0)), 10000 * cw);
    display->set_line_wrap_enable(1);
    // 49 characters fit in 400 pixels (a line must stay narrower than the pane).
    EXPECT_EQ(store->get_last_line(), (10000 + 48) / 49 - 1);
}

TEST_F(DisplayTest, ClearScrollbackEmptiesEverything)
{
    feed("\x1b[1m\x1b[35msomething\nmore");
    display->clear_scrollback();
    EXPECT_EQ(display->get_render_list(), nullptr);
    EXPECT_EQ(store->get_last_line(), 0);
    EXPECT_EQ(store->get_line(0)->first, nullptr);
    // The first append after a clear drops its leading line feeds (the decoder
    // hands each line feed on as its own append).
    feed("\nHHHH");
    EXPECT_EQ(store->get_last_line(), 0);
    EXPECT_EQ(brightest(text_pixels(), 1, bottom_y(), 4 * cw, lh), inked(0xA0A0A0));
}

TEST_F(DisplayTest, OnlyAWidthChangeRelaysOut)
{
    std::string words;
    for (int i = 0; i < 30; i++)
        words += "word ";
    feed(words + "\n");
    int wrapped = store->get_last_line();
    EXPECT_EQ(wrapped, 4); // 150 characters over 50-character lines, plus the open line
    display->SetSize(0, 0, display->GetSize().GetWidth(), 5 * lh + 4);
    EXPECT_EQ(store->get_last_line(), wrapped);
    display->SetSize(0, 0, 800 + 4 + display->get_scrollbar_width(), 5 * lh + 4);
    EXPECT_EQ(store->get_last_line(), 2);
}

TEST_F(DisplayTest, WheelLocksAndScrollsRightClickUnlocks)
{
    lines(0, 50);
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.m_wheelRotation = 120;
    wheel.m_wheelDelta = 120;
    store->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_FALSE(display->scrolling_enabled());
    EXPECT_EQ(store->get_view(), 47);
    wheel.m_wheelRotation = -120;
    store->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_EQ(store->get_view(), 50);
    EXPECT_TRUE(display->scrolling_enabled()); // scrolled down to the last line

    wheel.m_wheelRotation = 120;
    store->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_FALSE(display->scrolling_enabled());
    wxMouseEvent right(wxEVT_RIGHT_DOWN);
    store->GetEventHandler()->ProcessEvent(right);
    EXPECT_TRUE(display->scrolling_enabled());
    EXPECT_EQ(store->get_view(), 50);
}

TEST_F(DisplayTest, FontChangeRelaysOutWithTheNewMetrics)
{
    vesk_font big(20, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    int big_w = 0, big_h = 0;
    big.GetCharacterSize('f', &big_w, &big_h);
    ASSERT_GT(big_w, cw);
    std::string text(100, 'x');
    feed(text + "\n");
    EXPECT_EQ(store->get_last_line(), 3); // 49 + 49 + 2 characters, then the new line
    display->change_font(&big);
    int per_line = (400 - 1) / big_w;
    EXPECT_EQ(store->get_last_line(), (100 + per_line - 1) / per_line);
    EXPECT_EQ(store->get_visible_line_count(), visible * lh / big_h);
    display->change_font(global_font);
    EXPECT_EQ(store->get_last_line(), 3);
}

TEST_F(DisplayTest, CompactModeTakesOnePixelOffTheLineHeight)
{
    bool had_config = QorinConfig::current() != nullptr;
    if (!had_config)
        QorinConfig::UseConfig("compact mode test");
    QorinConfig::SetCompactMode(1);
    ASSERT_EQ(QorinConfig::GetCompactMode(), 1);
    store->recalc_font_sizes();
    int h = 0;
    store->get_character_pixel_sizes(nullptr, &h);
    QorinConfig::SetCompactMode(0);
    EXPECT_EQ(h, lh - 1);
    EXPECT_EQ(store->get_visible_line_count(), visible * lh / (lh - 1));
    store->recalc_font_sizes();
    store->get_character_pixel_sizes(nullptr, &h);
    EXPECT_EQ(h, lh);
    if (!had_config)
        QorinConfig::reset();
}

TEST_F(DisplayTest, FocusGoesToTheInputLineThroughTheHook)
{
    std::vector<wxWindow *> asked;
    vesk_ansi_display::focus_hook = [&](wxWindow *w) {
        asked.push_back(w);
        return 1;
    };
    wxFocusEvent got(wxEVT_SET_FOCUS);
    store->GetEventHandler()->ProcessEvent(got);
    display->GetEventHandler()->ProcessEvent(got);
    display->get_scrollbar()->GetEventHandler()->ProcessEvent(got);
    EXPECT_EQ(asked.size(), 3u);
    vesk_ansi_display::focus_hook = nullptr;
}

// "//debugfill": 100,000 lines of words like "dcb " in random colours go
// straight into the store (the render list only gets the closing message);
// the record sizes are printed on standard output.
TEST_F(DisplayTest, DebugFillWritesWordsAndReportsSizes)
{
    xrand_test_reset();
    feed("before\n");
    display->rerender_flush();
    int runs_before = display->render_list_entries();
    testing::internal::CaptureStdout();
    display->generate_debug_fill_data();
    std::string printed = testing::internal::GetCapturedStdout();

    long characters = 0, line_feeds = 0, bad = 0;
    std::string message;
    for (const vesk_textctrl_chunk *c = store->get_raw_chunks(); c; c = c->next) {
        std::string t = c->text;
        if (t.find("characters written") != std::string::npos) {
            message = t;
            continue;
        }
        if (t == "before\n")
            continue;
        characters += static_cast<long>(t.size());
        if (t == "\n") {
            line_feeds++;
            continue;
        }
        // L letters from the L-th after "a" down to "b", then a space.
        size_t n = t.size() - 1;
        bool ok = n >= 1 && n <= 10 && t.back() == ' ';
        for (size_t k = 0; ok && k < n; k++)
            ok = t[k] == static_cast<char>('a' + n - k);
        bad += !ok;
    }
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(line_feeds, 100000);
    char expected[100];
    snprintf(expected, sizeof expected, "%ld characters written (%ld kb).\n", characters, characters / 1000);
    EXPECT_EQ(message, expected);
    EXPECT_GE(store->get_last_line(), 100000);

    // The message is the only new run (still open when the entries were counted).
    display->rerender_flush();
    EXPECT_EQ(display->render_list_entries(), runs_before + 1);
    char sizes[400];
    snprintf(sizes, sizeof sizes,
             "size of vesk_textctrl_chunk %5d\nsize of vesk_textctrl_line  %5d\nsize of wxString            %5d\n"
             "size of vesk_render_list    %5d\nentries in render list   %8d\n",
             static_cast<int>(sizeof(vesk_textctrl_chunk)), static_cast<int>(sizeof(vesk_textctrl_line)),
             static_cast<int>(sizeof(wxString)), static_cast<int>(sizeof(vesk_render_list)), runs_before);
    EXPECT_EQ(printed, sizes);
    // The random word colours do not stay behind: the view is black again
    // and the next text has the current colour.
    feed("HHHH");
    image im = text_pixels();
    EXPECT_EQ(im.at(im.w - 1, 0), vesk_color(0, 0, 0));
    EXPECT_EQ(brightest(im, 1, bottom_y(), 4 * cw, lh), inked(0xA0A0A0));
}
