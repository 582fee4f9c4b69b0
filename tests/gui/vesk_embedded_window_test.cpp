#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "pixel_helpers.h"
#include "vesk_embedded_window.h"
#include "vesk_frame.h"
#include "vesk_transparent_window.h"

namespace {

// Records what the base class asks of it. Paints the whole pane in `colour`.
class test_pane : public vesk_embedded_window {
public:
    test_pane(wxWindow *parent, std::string label, std::vector<std::string> *journal = nullptr,
              wxSize size = wxSize(20, 20))
        : vesk_embedded_window(parent, wxID_ANY, "test pane", wxDefaultPosition, size), label(std::move(label)),
          journal(journal)
    {
    }
    void resize(int changed) override { resizes.push_back(changed); }
    void repaint_dc(vesk_bitmap &bitmap) override
    {
        ++paints;
        painted = &bitmap;
        bitmap.Clear(colour);
    }
    int animation_callback(int ms) override
    {
        if (journal)
            journal->push_back(label);
        return on_animate ? on_animate(*this, ms) : vesk_embedded_window::animation_callback(ms);
    }

    std::string label;
    std::vector<std::string> *journal;
    std::vector<int> resizes;
    int paints = 0;
    vesk_bitmap *painted = nullptr;
    vesk_color colour = vesk_RED;
    std::function<int(test_pane &, int)> on_animate;
};

// Waits for a condition while the toolkit handles its events.
bool wait_for(const std::function<bool()> &done, long timeout_ms = 20000)
{
    wxStopWatch watch;
    while (!done()) {
        if (watch.Time() > timeout_ms)
            return false;
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    return true;
}

class PaneTest : public testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "panes", wxPoint(0, 0), wxSize(300, 200));
        frame->Show();
    }
    void TearDown() override { delete frame; }

    test_pane *make(const std::string &label = "pane")
    {
        auto *pane = new test_pane(frame, label, &journal);
        pane->SetSize(10, 10, 40, 30);
        pane->resizes.clear();
        return pane;
    }

    wxFrame *frame = nullptr;
    std::vector<std::string> journal;
};

} // namespace

TEST_F(PaneTest, Construction)
{
    auto *pane = new test_pane(frame, "a");
    EXPECT_EQ(pane->GetSize(), wxSize(20, 20));
    EXPECT_EQ(pane->back_buffer().GetWidth(), 20);
    EXPECT_EQ(pane->back_buffer().GetHeight(), 20);
    EXPECT_FALSE(pane->in_animation_list());
    EXPECT_EQ(pane->flash_count, 0);
    EXPECT_EQ(pane->flash_period, 200);
    EXPECT_TRUE(pane->resizes.empty());

    auto *empty = new test_pane(frame, "b", nullptr, wxSize(0, 0));
    EXPECT_EQ(empty->back_buffer().GetWidth(), 1);
    EXPECT_EQ(empty->back_buffer().GetHeight(), 1);
}

TEST_F(PaneTest, SizeProtocol)
{
    test_pane *pane = make();
    // Below 1 becomes 1; the first time the size changed, the second time not.
    pane->SetSize(0, 0);
    pane->SetSize(0, -4);
    EXPECT_EQ(pane->resizes, (std::vector<int>{1, 0}));
    EXPECT_EQ(pane->GetSize(), wxSize(1, 1));
    EXPECT_EQ(pane->GetPosition(), wxPoint(10, 10)); // the two-argument form keeps the position
    EXPECT_EQ(pane->back_buffer().GetWidth(), 1);
    EXPECT_EQ(pane->back_buffer().GetHeight(), 1);

    pane->resizes.clear();
    pane->SetSize(5, 6, 50, 0);
    pane->SetSize(7, 8, 50, 1);
    EXPECT_EQ(pane->resizes, (std::vector<int>{1, 0}));
    EXPECT_EQ(pane->GetRect(), wxRect(7, 8, 50, 1));
    EXPECT_EQ(pane->back_buffer().GetWidth(), 50);
    EXPECT_EQ(pane->back_buffer().GetHeight(), 1);

    pane->resizes.clear();
    pane->ResetSize();
    EXPECT_EQ(pane->resizes, (std::vector<int>{1}));
    EXPECT_EQ(pane->back_buffer().GetWidth(), 50);
}

TEST_F(PaneTest, SameSizeKeepsTheBackBufferAndItsContent)
{
    test_pane *pane = make();
    vesk_bitmap *before = &pane->back_buffer();
    before->Clear(vesk_BLUE);
    before->DrawPixel(3, 4, vesk_YELLOW);
    pane->SetSize(40, 30);
    pane->SetSize(0, 0, 40, 30);
    EXPECT_EQ(pane->resizes, (std::vector<int>{0, 0}));
    EXPECT_EQ(&pane->back_buffer(), before);
    EXPECT_EQ(rgb_at(pane->back_buffer(), 3, 4), vesk_YELLOW);
    EXPECT_EQ(rgb_at(pane->back_buffer(), 39, 29), vesk_BLUE);

    pane->SetSize(41, 30);
    EXPECT_EQ(pane->resizes, (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(pane->back_buffer().GetWidth(), 41);
}

// Sizes set through the toolkit's own calls (as sizers and frames do) end in
// the same protocol, so the back buffer always matches the window.
TEST_F(PaneTest, ToolkitResizesFollowTheProtocol)
{
    test_pane *pane = make();
    wxWindow *as_window = pane;
    as_window->SetSize(wxRect(3, 4, 60, 25));
    EXPECT_EQ(pane->GetRect(), wxRect(3, 4, 60, 25));
    EXPECT_EQ(pane->back_buffer().GetWidth(), 60);
    EXPECT_EQ(pane->back_buffer().GetHeight(), 25);
    EXPECT_EQ(pane->resizes, (std::vector<int>{1}));

    pane->SetSize(wxSize(61, 26));
    EXPECT_EQ(pane->back_buffer().GetWidth(), 61);
    EXPECT_EQ(pane->resizes, (std::vector<int>{1, 1}));
    as_window->SetSize(wxSize(61, 26));
    EXPECT_EQ(pane->resizes, (std::vector<int>{1, 1, 0}));
}

// The colour the display shows at a point of the pane, read from the X
// server by another process (the toolkit's own screen DC returns stale pixels
// under GTK3).
static vesk_color on_screen_at(wxWindow *pane, wxPoint at)
{
    at = pane->ClientToScreen(at);
    std::string command = "import -window root -crop 1x1+" + std::to_string(at.x) + "+" + std::to_string(at.y) +
                          " -depth 8 rgb:- 2>/dev/null";
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return vesk_color(-1, -1, -1);
    unsigned char rgb[3];
    size_t got = fread(rgb, 1, 3, pipe);
    pclose(pipe);
    return got == 3 ? vesk_color(rgb[0], rgb[1], rgb[2]) : vesk_color(-1, -1, -1);
}

// The colour of the middle of the pane as the display shows it.
static vesk_color on_screen(wxWindow *pane)
{
    return on_screen_at(pane, wxPoint(pane->GetClientSize().x / 2, pane->GetClientSize().y / 2));
}

// A round trip to the X server (the pointer query waits for its reply): every
// request sent before it, the blit included, has been carried out when it
// returns. No toolkit event is handled on the way.
static void x_round_trip()
{
    wxGetMousePosition();
}

TEST_F(PaneTest, RepaintBlitsAtOnceWhenShown)
{
    test_pane *pane = make();
    ASSERT_TRUE(wait_for([&] { return pane->IsShownOnScreen() && pane->paints > 0; }));

    // Other test processes share the display and may map a window over this
    // one at any moment. So each attempt raises the frame, repaints in a
    // colour no earlier attempt used and reads the screen straight away,
    // without handling any event: only the immediate blit can put that colour
    // there (a paint event would come later and could at most show an older
    // colour). An attempt spoiled by a window on top is repeated.
    vesk_color shown(-1, -1, -1), wanted;
    int attempts = 0;
    wxStopWatch watch;
    do {
        if (attempts > 0) {
            wxTheApp->Yield(true);
            wxMilliSleep(50);
        }
        frame->Raise();
        x_round_trip();
        wanted = vesk_color(10 + attempts % 200, 200, 30 + attempts / 200);
        int paints = pane->paints;
        pane->colour = wanted;
        pane->repaint();
        ASSERT_EQ(pane->paints, paints + 1);
        ASSERT_EQ(pane->painted, &pane->back_buffer());
        ASSERT_EQ(pixel_at(pane->back_buffer(), 39, 29), (rgba{wanted.red, wanted.green, wanted.blue, 255}));
        x_round_trip();
        shown = on_screen(pane);
        ASSERT_EQ(pane->paints, paints + 1); // no paint event came in between
        ++attempts;
    } while (shown != wanted && watch.Time() < 30000);
    EXPECT_EQ(shown, wanted) << "after " << attempts << " attempts";

    int paints = pane->paints;
    pane->Hide();
    pane->colour = vesk_BLUE;
    pane->repaint();
    EXPECT_EQ(pane->paints, paints);
}

// Panes are built and painted before the main window is first shown.
TEST(PaneBeforeShow, RepaintRendersWithoutAWindowOnScreen)
{
    auto *frame = new wxFrame(nullptr, wxID_ANY, "not shown yet");
    auto *pane = new test_pane(frame, "early");
    pane->repaint();
    EXPECT_EQ(pane->paints, 1);
    EXPECT_EQ(rgb_at(pane->back_buffer(), 0, 0), vesk_RED);
    delete frame;
}

TEST_F(PaneTest, PaintEventsRepaintTheWholePane)
{
    test_pane *pane = make();
    // The first paint has come, so the one counted below is the refresh's.
    ASSERT_TRUE(wait_for([&] { return pane->IsShownOnScreen() && pane->paints > 0; }));
    int before = pane->paints;
    pane->Refresh();
    EXPECT_TRUE(wait_for([&] { return pane->paints > before; }));
    EXPECT_EQ(pane->painted, &pane->back_buffer());
}

TEST_F(PaneTest, AnimationListIsNewestFirst)
{
    test_pane *a = make("a");
    test_pane *b = make("b");
    auto keep = [](test_pane &, int) { return 1; };
    a->on_animate = keep;
    b->on_animate = keep;
    a->start_animation();
    b->start_animation();
    a->start_animation(); // already in: stays once, keeps its place
    vesk_embedded_window::animation_update(20);
    EXPECT_EQ(journal, (std::vector<std::string>{"b", "a"}));

    journal.clear();
    a->stop_animation();
    a->stop_animation();
    EXPECT_FALSE(a->in_animation_list());
    vesk_embedded_window::animation_update(20);
    EXPECT_EQ(journal, (std::vector<std::string>{"b"}));
    b->stop_animation();
}

TEST_F(PaneTest, CallbackReturningZeroLeavesTheList)
{
    test_pane *a = make("a");
    test_pane *b = make("b");
    int rounds = 0;
    a->on_animate = [&](test_pane &, int ms) {
        EXPECT_EQ(ms, 20);
        return ++rounds < 2;
    };
    b->start_animation(); // default callback: returns 0
    a->start_animation();
    vesk_embedded_window::animation_update(20);
    vesk_embedded_window::animation_update(20);
    vesk_embedded_window::animation_update(20);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b", "a"}));
    EXPECT_FALSE(a->in_animation_list());
    EXPECT_FALSE(b->in_animation_list());
}

TEST_F(PaneTest, PanesMayLeaveOrDieDuringTheWalk)
{
    test_pane *a = make("a");
    test_pane *b = make("b");
    test_pane *c = make("c");
    test_pane *d = make("d");
    // d leaves during its own call but returns 1: it stays out and the walk goes on.
    d->on_animate = [](test_pane &self, int) {
        self.stop_animation();
        return 1;
    };
    // c destroys b, the pane due next: b is skipped, a still gets its call.
    c->on_animate = [&](test_pane &, int) {
        delete b;
        return 1;
    };
    a->on_animate = [](test_pane &, int) { return 1; };
    for (test_pane *p : {a, b, c, d})
        p->start_animation();
    vesk_embedded_window::animation_update(20);
    EXPECT_EQ(journal, (std::vector<std::string>{"d", "c", "a"}));
    EXPECT_FALSE(d->in_animation_list());

    journal.clear();
    c->on_animate = [](test_pane &, int) { return 1; };
    vesk_embedded_window::animation_update(20);
    EXPECT_EQ(journal, (std::vector<std::string>{"c", "a"}));
    a->stop_animation();
    c->stop_animation();

    // A pane destroyed while animating leaves the list with it.
    test_pane *e = make("e");
    e->start_animation();
    delete e;
    journal.clear();
    vesk_embedded_window::animation_update(20);
    EXPECT_TRUE(journal.empty());
}

TEST_F(PaneTest, Flashing)
{
    test_pane *pane = make();
    pane->on_animate = [](test_pane &self, int ms) { return self.flash_animation_step(ms); };
    pane->flash_period = 999;
    pane->flash_elapsed = 77;
    pane->start_newbie_demo_mode_flashing();
    EXPECT_EQ(pane->flash_count, 16);
    EXPECT_EQ(pane->flash_shown, 16);
    EXPECT_EQ(pane->flash_elapsed, 0);
    EXPECT_EQ(pane->flash_period, 200);
    EXPECT_TRUE(pane->in_animation_list());
    EXPECT_EQ(pane->paints, 1);

    // Ten ticks of 20 ms make one step and one repaint.
    for (int i = 0; i < 9; ++i)
        vesk_embedded_window::animation_update(20);
    EXPECT_EQ(pane->flash_count, 16);
    EXPECT_EQ(pane->paints, 1);
    vesk_embedded_window::animation_update(20);
    EXPECT_EQ(pane->flash_count, 15);
    EXPECT_EQ(pane->flash_shown, 15);
    EXPECT_EQ(pane->flash_elapsed, 0);
    EXPECT_EQ(pane->paints, 2);

    // A long tick makes one step and starts the period afresh.
    vesk_embedded_window::animation_update(150);
    vesk_embedded_window::animation_update(250);
    EXPECT_EQ(pane->flash_count, 14);
    EXPECT_EQ(pane->flash_elapsed, 0);
    vesk_embedded_window::animation_update(150);
    vesk_embedded_window::animation_update(90);
    EXPECT_EQ(pane->flash_count, 13);
    EXPECT_EQ(pane->flash_elapsed, 40);

    // Restarting while it flashes begins the 16 steps again.
    pane->start_newbie_demo_mode_flashing();
    EXPECT_EQ(pane->flash_count, 16);
    EXPECT_EQ(pane->flash_elapsed, 0);
    int ticks = 0;
    while (pane->in_animation_list() && ticks < 1000) {
        vesk_embedded_window::animation_update(20);
        ++ticks;
    }
    EXPECT_EQ(ticks, 160); // 16 steps of 200 ms: 3.2 seconds
    EXPECT_EQ(pane->flash_count, 0);
    EXPECT_EQ(pane->flash_shown, 0);
}

namespace {

class test_group : public vesk_transparent_window {
public:
    using vesk_transparent_window::vesk_transparent_window;
    void show_handler(int show) override { calls.push_back("show " + std::to_string(show)); }
    void resize() override
    {
        calls.push_back("resize " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width) + "x" +
                        std::to_string(height));
    }
    void change_theme() override { calls.push_back("theme"); }
    std::vector<std::string> calls;
};

} // namespace

TEST_F(PaneTest, TransparentWindowStoresThenNotifies)
{
    test_group group(frame);
    EXPECT_EQ(group.parent, frame);
    EXPECT_EQ(wxRect(group.x, group.y, group.width, group.height), wxRect(0, 0, 10, 10));
    EXPECT_EQ(group.shown, 1);
    group.SetSize(1, 2, 30, 4);
    group.Show(0);
    EXPECT_EQ(group.shown, 0);
    EXPECT_EQ(group.calls, (std::vector<std::string>{"resize 1,2 30x4", "show 0"}));
}

TEST(VeskFrame, NameCarriesTheTitle)
{
    auto *frame = new vesk_frame(nullptr, wxID_ANY, "Automap");
    EXPECT_EQ(frame->GetName(), "vesk frame Automap");
    EXPECT_EQ(frame->GetTitle(), "Automap");
    delete frame;
}

namespace {

// A pane that tracks its changes: each repaint fills `area` (if not empty)
// with `colour` and reports just that.
class tracking_pane : public vesk_embedded_window {
public:
    explicit tracking_pane(wxWindow *parent) : vesk_embedded_window(parent, wxID_ANY, "tracking pane")
    {
        track_changes();
    }
    void resize(int) override {}
    void repaint_dc(vesk_bitmap &bitmap) override
    {
        ++paints;
        if (area.IsEmpty())
            return;
        bitmap.DrawFilledRectangle(area.x, area.y, area.GetRight(), area.GetBottom(), colour);
        mark_changed(area);
        area = wxRect();
    }
    wxRect area;
    vesk_color colour;
    int paints = 0;
};

} // namespace

// A pane that tracks its changes puts only the areas it reported on the
// screen, and nothing when it reported nothing, whatever else its back buffer
// holds. As in RepaintBlitsAtOnceWhenShown, each attempt uses fresh colours,
// handles no events, and is repeated when another test's window covered it.
TEST_F(PaneTest, TrackingPaneBlitsOnlyWhatItReported)
{
    auto *pane = new tracking_pane(frame);
    pane->SetSize(10, 10, 40, 30);
    ASSERT_TRUE(wait_for([&] { return pane->IsShownOnScreen() && pane->paints > 0; }));
    const wxPoint left(5, 15), right(35, 15);
    bool good = false;
    int attempts = 0;
    std::string failure;
    wxStopWatch watch;
    while (!good && watch.Time() < 30000) {
        if (attempts > 0) {
            wxTheApp->Yield(true);
            wxMilliSleep(50);
        }
        frame->Raise();
        x_round_trip();
        int k = attempts++;
        vesk_color first(20 + k % 200, 40, 60), second(30, 20 + k % 200, 70), third(90, 80, 20 + k % 200);

        pane->colour = first;
        pane->area = wxRect(0, 0, 40, 30);
        pane->repaint();
        x_round_trip();
        if (on_screen_at(pane, left) != first || on_screen_at(pane, right) != first) {
            failure = "whole pane";
            continue;
        }
        // The buffer changes everywhere, but only the left half is reported.
        pane->back_buffer().Clear(second);
        pane->colour = third;
        pane->area = wxRect(0, 0, 20, 30);
        pane->repaint();
        x_round_trip();
        vesk_color shown_left = on_screen_at(pane, left), shown_right = on_screen_at(pane, right);
        if (shown_left != third || shown_right != first) {
            failure = "left half reported";
            continue;
        }
        // Nothing reported: nothing goes to the screen.
        int paints = pane->paints;
        pane->repaint();
        ASSERT_EQ(pane->paints, paints + 1);
        EXPECT_TRUE(pane->pending_changes().empty());
        x_round_trip();
        good = on_screen_at(pane, left) == third && on_screen_at(pane, right) == first;
        failure = "nothing reported";
    }
    EXPECT_TRUE(good) << failure << ", after " << attempts << " attempts";
}

TEST_F(PaneTest, RequestsBeforeTheRepaintMakeOne)
{
    test_pane *pane = make();
    ASSERT_TRUE(wait_for([&] { return pane->IsShownOnScreen() && pane->paints > 0; }));
    // Paint events (windows of other tests come and go on the display) also
    // render the pane; they are counted apart. This handler runs before the
    // pane's own, bound earlier.
    int paint_events = 0;
    pane->Bind(wxEVT_PAINT, [&](wxPaintEvent &event) {
        ++paint_events;
        event.Skip();
    });
    auto requested = [&] { return pane->paints - paint_events; };
    int before = requested();
    pane->request_repaint();
    pane->request_repaint();
    pane->request_repaint();
    EXPECT_EQ(requested(), before); // not at once
    ASSERT_TRUE(wait_for([&] { return requested() > before; }));
    for (int i = 0; i < 10; i++)
        wxTheApp->Yield(true);
    EXPECT_EQ(requested(), before + 1);
}
