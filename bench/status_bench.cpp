// One repaint of each status pane into its back buffer: the vital bars (full
// and with nothing changed), the group display with five rows, the status
// bar and the sky bar at night (200 stars). Needs the toolkit (started by the
// benchmark main) and DejaVu Sans Mono.
#include <benchmark/benchmark.h>

#include <wx/frame.h>
#include <wx/image.h>

#include "images.h"
#include "qorinconfig.h"
#include "vesk_font.h"
#include "vesk_group_display.h"
#include "vesk_sky_bar.h"
#include "vesk_status_bar.h"
#include "vesk_status_display.h"
#include "vesk_status_host.h"

namespace {

// Gives the panes constant answers and ignores their requests, so a repaint can be timed with no
// main window behind it.
class bench_host : public vesk_status_host {
public:
    int scrolling_locked() override { return 1; }
    void unlock_scrolling() override {}
    void give_focus_back(wxWindow *) override {}
    vesk_color theme_frame_colour() override { return vesk_color(192, 192, 0); }
};

// Everything a pane needs before it can paint. Each benchmark makes its own fixture ahead of the
// timed loop and creates its pane as a child of the frame, so the frame's Destroy() takes the pane
// along and no benchmark deletes one itself.
struct status_fixture {
    wxFrame *frame;
    bench_host host;
    vesk_status_values values;

    status_fixture()
    {
        create_global_fonts();
        // Image handlers are registered for the whole process, while a fixture is built on every
        // call of a benchmark function, so the handler is added only if no earlier fixture has
        // done it.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        // The images are shared by all fixtures too; a set lock_bitmap means they have already
        // been built.
        if (!lock_bitmap)
            construct_all_images();
        frame = new wxFrame(nullptr, wxID_ANY, "status bench", wxDefaultPosition, wxSize(1000, 300));
        values.hp_enabled = values.enemy_enabled = values.exp_enabled = 1;
        values.store_hp("150 230 80 100 35 1200");
        values.store_xp_percentages("640 300 200 100");
        values.enemy_percent = 70;
    }
    ~status_fixture() { frame->Destroy(); }
};

void BM_VitalBarsRepaint(benchmark::State &state)
{
    status_fixture f;
    auto *pane = new vesk_status_display(f.frame, wxID_ANY, "bars", &f.values, &f.host);
    pane->border_flags = 15;
    pane->SetSize(0, 0, 980, 42);
    // The theme change sits inside the timed loop, so its own cost is part of the reported time.
    for (auto _ : state) {
        pane->change_theme();  // forces the full picture
        pane->repaint_dc(pane->back_buffer());
    }
}
BENCHMARK(BM_VitalBarsRepaint)->Unit(benchmark::kMicrosecond);

void BM_VitalBarsRepaintUnchanged(benchmark::State &state)
{
    status_fixture f;
    auto *pane = new vesk_status_display(f.frame, wxID_ANY, "bars", &f.values, &f.host);
    pane->SetSize(0, 0, 980, 42);
    // The first repaint, with everything still to draw, happens before timing starts; the loop
    // then sees only repaints where no value, size or theme has changed.
    pane->repaint_dc(pane->back_buffer());
    for (auto _ : state)
        pane->repaint_dc(pane->back_buffer());
}
BENCHMARK(BM_VitalBarsRepaintUnchanged)->Unit(benchmark::kMicrosecond);

void BM_GroupRepaint(benchmark::State &state)
{
    status_fixture f;
    auto *group = new vesk_group_display(f.frame, wxID_ANY, "group", &f.host);
    group->dock_mode = 1;
    group->SetSize(0, 0, 160, 1);
    // One row per line: six numbers, then the name. The text is handed over once, before the loop,
    // so reading it is not timed.
    group->update("230 230 80 100 60 120 Arwen\n40 200 10 90 100 100 Borin\n60 80 140 140 70 100 Lira\n"
                  "12 20 0 0 30 30 .a pony\n5 10 0 0 0 10 -a rat\n");
    for (auto _ : state)
        group->repaint_dc(group->back_buffer());
}
BENCHMARK(BM_GroupRepaint)->Unit(benchmark::kMicrosecond);

void BM_StatusBarRepaint(benchmark::State &state)
{
    status_fixture f;
    auto *bar = new vesk_status_bar(f.frame, wxID_ANY, "bar", &f.host);
    bar->SetSize(0, 0, 980, 21);
    // Ping time, icons and sky are all filled in before the loop, so that each timed repaint works
    // on the same populated bar.
    bar->record_ping_time(87);
    bar->update_icon_display("11111");
    bar->update_sky_display("110 0 30 12:30 am");
    for (auto _ : state)
        bar->repaint_dc(bar->back_buffer());
}
BENCHMARK(BM_StatusBarRepaint)->Unit(benchmark::kMicrosecond);

void BM_SkyBarRepaintNight(benchmark::State &state)
{
    status_fixture f;
    auto *sky = new vesk_sky_bar(f.frame, wxID_ANY, "sky");
    sky->SetSize(0, 0, 600, 19);
    sky->update_time(1, 1, 0, 0, 1150);  // dusk: glow, stars, moon
    for (auto _ : state)
        sky->repaint_dc(sky->back_buffer());
}
BENCHMARK(BM_SkyBarRepaintNight)->Unit(benchmark::kMicrosecond);

} // namespace
