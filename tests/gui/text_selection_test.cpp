// Selecting in a text pane with the mouse, where the player sees it: events
// go to the real pane, the selection is read back from the pane and its
// pixels. The clipboard cannot be read back from the same process under Xvfb;
// the end-to-end tests check it from outside with xclip.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/rawbmp.h>

#include <memory>
#include <string>
#include <vector>

#include "golden.h"
#include "qorinconfig.h"
#include "vesk_ansi_display.h"
#include "vesk_font.h"
#include "vesk_textctrl.h"

namespace {

// DejaVu Sans Mono 10 pt: 8 x 17 glyphs.
const int cw = 8;
const int lh = 17;
const int visible = 6;

class TextSelection : public testing::Test {
public:
    void SetUp() override
    {
        create_global_fonts();
        ansi_palette = ansi_color_default;
        if (!QorinConfig::current()) {
            QorinConfig::UseConfig("selection test");
            made_config = true;
        }
        QorinConfig::SetUrlHotlinking(1);
        frame = new wxFrame(nullptr, wxID_ANY, "selection test");
        display = new vesk_ansi_display(frame, wxID_ANY, "main display");
        store = display->get_textctrl();
        // Shown (the pane captures the mouse while dragging), and the
        // toolkit's own size events handled before the test begins: a late
        // one would unlock the display.
        frame->Show();
        for (int i = 0; i < 5; i++)
            wxYield();
        display->SetSize(0, 0, 40 * cw + 4 + display->get_scrollbar_width(), visible * lh + 4);
        for (int i = 0; i < 5; i++)
            wxYield();
        vesk_textctrl::open_url_hook = [this](const char *url) { opened.push_back(url); };
    }
    void TearDown() override
    {
        vesk_textctrl::open_url_hook = nullptr;
        delete frame;
        if (made_config)
            QorinConfig::reset();
    }

    void feed(const std::string &bytes) { display->display_socket_data(bytes.data(), static_cast<int>(bytes.size())); }

    // Pane coordinates of character `column` of the screen line drawn
    // `row` lines from the top (bottom anchoring, the last line at the bottom).
    int x_of(int column) { return column * cw + cw / 2; }
    int y_of(int row)
    {
        int h = store->GetClientSize().GetHeight();
        return h - lh - 1 - (visible - 1 - row) * lh + lh / 2;
    }

    void mouse(wxEventType type, int x, int y, bool left_held)
    {
        wxMouseEvent e(type);
        e.m_x = x;
        e.m_y = y;
        e.m_leftDown = left_held;
        e.SetEventObject(store);
        store->GetEventHandler()->ProcessEvent(e);
    }
    void press(int x, int y) { mouse(wxEVT_LEFT_DOWN, x, y, true); }
    void drag(int x, int y) { mouse(wxEVT_MOTION, x, y, true); }
    void release(int x, int y) { mouse(wxEVT_LEFT_UP, x, y, false); }

    std::string selected() { return store->get_selection().text(*store); }

    // The back buffer after a repaint, and whether it equals a full render.
    void expect_same_as_full_render(const std::string &step)
    {
        store->repaint_dc(store->back_buffer());
        vesk_bitmap full(store->back_buffer().GetWidth(), store->back_buffer().GetHeight());
        store->repaint_dc(full);
        wxImage a = store->back_buffer().ConvertToImage(), b = full.ConvertToImage();
        ASSERT_EQ(a.GetWidth(), b.GetWidth());
        EXPECT_EQ(memcmp(a.GetData(), b.GetData(), static_cast<size_t>(a.GetWidth()) * a.GetHeight() * 3), 0)
            << step;
    }

    wxFrame *frame = nullptr;
    vesk_ansi_display *display = nullptr;
    vesk_textctrl *store = nullptr;
    bool made_config = false;
    std::vector<std::string> opened;
};

// Six lines on screen: rows 0..5 hold the last six screen lines.
const char *six_lines = "first line of text\n"
                        "\x1b[1m\x1b[33mbold yellow line\x1b[0m\n"
                        "third one here\n"
                        "\x1b[31mred\x1b[0m and white\n"
                        "fifth line\n"
                        "last";

} // namespace

TEST_F(TextSelection, DragSelectsAndCopiesWhileDragging)
{
    feed(six_lines);
    press(x_of(6), y_of(2)); // "one here"
    EXPECT_FALSE(store->has_mouse_selection());
    drag(x_of(9), y_of(2));
    EXPECT_TRUE(store->has_mouse_selection());
    EXPECT_EQ(selected(), "one ");
    expect_same_as_full_render("one line");
    drag(x_of(2), y_of(3));
    EXPECT_EQ(selected(), "one here\nred");
    expect_same_as_full_render("two lines");
    // Back up to line 1: from there to the anchor, both ends included.
    drag(x_of(5), y_of(1));
    EXPECT_EQ(selected(), "yellow line\nthird o");
    expect_same_as_full_render("backwards");
    release(x_of(5), y_of(1));
    EXPECT_TRUE(store->has_mouse_selection());
    EXPECT_EQ(selected(), "yellow line\nthird o");
    // Dragging locked the display.
    EXPECT_FALSE(display->scrolling_enabled());

    // Only the lines whose selection changed are drawn again.
    store->repaint();
    press(x_of(0), y_of(4));
    drag(x_of(3), y_of(4));
    store->repaint_dc(store->back_buffer());
    int top = store->back_buffer().GetHeight(), bottom = -1;
    for (const wxRect &r : store->pending_changes()) {
        top = std::min(top, r.GetTop());
        bottom = std::max(bottom, r.GetBottom());
    }
    EXPECT_GE(top, y_of(1) - lh / 2);
    EXPECT_LE(bottom, y_of(4) + lh / 2 + lh);
    expect_same_as_full_render("new selection");

    store->clear_mouse_selection();
    EXPECT_FALSE(store->has_mouse_selection());
    expect_same_as_full_render("cleared");
}

TEST_F(TextSelection, ClickWithoutMovementSelectsNothing)
{
    feed(six_lines);
    press(x_of(3), y_of(0));
    drag(x_of(5), y_of(0));
    release(x_of(5), y_of(0));
    ASSERT_TRUE(store->has_mouse_selection());
    // A new click drops the old selection and makes none.
    press(x_of(1), y_of(2));
    release(x_of(1), y_of(2));
    EXPECT_FALSE(store->has_mouse_selection());
}

TEST_F(TextSelection, DraggingLeftOfThePaneTakesTheLineAbove)
{
    feed(six_lines);
    press(x_of(4), y_of(4));
    drag(-5, y_of(4));
    release(-5, y_of(4));
    // From the end of line 3 (one past it) to the anchor.
    EXPECT_EQ(selected(), "\nfifth");
}

TEST_F(TextSelection, WrappedParagraphCopiesAsOneLine)
{
    feed("one two three four five six seven eight nine ten eleven twelve\nafter\n");
    // 40 columns minus the frame: the paragraph wraps into two screen lines.
    ASSERT_EQ(store->get_last_line(), 3);
    press(x_of(0), y_of(visible - 4));
    drag(x_of(30), y_of(visible - 2));
    EXPECT_EQ(selected(), "one two three four five six seven eight nine ten eleven twelve\nafter");
}

TEST_F(TextSelection, SelectionIsDrawnOnTheSelectionBackground)
{
    feed(six_lines);
    press(x_of(5), y_of(1));
    drag(x_of(3), y_of(3));
    release(x_of(3), y_of(3));
    store->repaint_dc(store->back_buffer());
    EXPECT_TRUE(matches_golden(store->back_buffer().ConvertToImage(), "text_selection"));
    // Inside a selected cell, outside the glyph: the selection background.
    // Outside: the display's black.
    vesk_bitmap &b = store->back_buffer();
    wxImage image = b.ConvertToImage();
    int top1 = y_of(1) - lh / 2;
    EXPECT_EQ(image.GetRed(1 + 5 * cw, top1), 64);
    EXPECT_EQ(image.GetRed(1 + 4 * cw, top1), 0);
    EXPECT_EQ(image.GetBlue(1 + 30 * cw, top1 + lh), 0); // line 2 ends at its text
}

TEST_F(TextSelection, ClickOnAnAddressOpensAndSelectsIt)
{
    feed("news at www.example.com/news, or http://a.example.org/x(1)\nmore\n");
    int row = visible - 4; // the address line wraps: its start is four lines up
    press(x_of(12), y_of(row));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "www.example.com/news");
    EXPECT_TRUE(store->has_mouse_selection());
    EXPECT_EQ(selected(), "www.example.com/news");
    // The rest of the click is ignored: no drag, no new selection.
    drag(x_of(2), y_of(row));
    release(x_of(2), y_of(row));
    EXPECT_EQ(selected(), "www.example.com/news");
    EXPECT_TRUE(display->scrolling_enabled());
    // The next click is an ordinary one again.
    press(x_of(1), y_of(row));
    EXPECT_FALSE(store->has_mouse_selection());
    release(x_of(1), y_of(row));
}

TEST_F(TextSelection, WithLinkingOffAClickOnAnAddressStartsASelection)
{
    QorinConfig::SetUrlHotlinking(0);
    feed("see www.example.com\n");
    press(x_of(6), y_of(visible - 2));
    drag(x_of(9), y_of(visible - 2));
    release(x_of(9), y_of(visible - 2));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(selected(), "w.ex");
}

// Holding the button below the pane scrolls the locked display down every
// fourth tick, and the selection reaches the end of the lowest line in view.
TEST_F(TextSelection, DraggingBelowThePaneScrolls)
{
    std::string text;
    for (int i = 0; i < 60; i++)
        text += "line " + std::to_string(i) + "\n";
    feed(text);
    display->disable_scrolling();
    for (int i = 0; i < 4; i++)
        display->scroll_up(3);
    int view = store->get_view();
    ASSERT_EQ(view, 48);
    press(x_of(0), y_of(0));
    int h = store->GetClientSize().GetHeight();
    drag(x_of(2), h + h / 2); // speed 2 x 17 x (h / 2) / h = 17 lines, capped at half a page (3)
    EXPECT_EQ(selected(), "line 43\nline 44\nline 45\nline 46\nline 47\nline 48");
    EXPECT_EQ(store->get_view(), view);
    int steps = 0;
    for (int tick = 0; tick < 8; tick++) {
        int before = store->get_view();
        store->animation_callback(20);
        if (store->get_view() != before)
            steps++;
    }
    EXPECT_EQ(steps, 2); // every fourth tick
    EXPECT_EQ(store->get_view(), view + 6);
    EXPECT_FALSE(display->scrolling_enabled());
    EXPECT_EQ(store->get_selection().end, (vesk_text_position{54, 7}));
    EXPECT_EQ(store->get_selection().end.line, store->get_view());

    // Back inside the pane the scrolling stops.
    drag(x_of(2), y_of(3));
    int stopped = store->get_view();
    for (int tick = 0; tick < 8; tick++)
        store->animation_callback(20);
    EXPECT_EQ(store->get_view(), stopped);
    release(x_of(2), y_of(3));
}

TEST_F(TextSelection, DraggingAboveThePaneScrollsUp)
{
    std::string text;
    for (int i = 0; i < 40; i++)
        text += "line " + std::to_string(i) + "\n";
    feed(text);
    press(x_of(3), y_of(5));
    drag(x_of(3), -store->GetClientSize().GetHeight()); // 2 x -h x 17 / h = -34, capped at 3
    int view = store->get_view();
    for (int tick = 0; tick < 4; tick++)
        store->animation_callback(20);
    EXPECT_EQ(store->get_view(), view - 3);
    // The selection starts at the top line in view.
    EXPECT_EQ(store->get_selection().start, (vesk_text_position{store->get_view() - visible + 1, 0}));
    release(x_of(3), -10);
}

TEST_F(TextSelection, ReLayoutDropsTheSelection)
{
    feed(six_lines);
    press(x_of(1), y_of(1));
    drag(x_of(4), y_of(2));
    ASSERT_TRUE(store->has_mouse_selection());
    display->SetSize(0, 0, 30 * cw, visible * lh + 4);
    EXPECT_FALSE(store->has_mouse_selection());
    release(x_of(4), y_of(2));
}
