// Costs of the automap: rendering a full map image at the three standard
// cell sizes, one repaint of the map pane with the compass, and one animation
// tick while a move slides the map (and while the map is still).
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>

#include "vesk_automap_display.h"
#include "vesk_automap_drawing.h"
#include "vesk_font.h"

namespace {

// Every room present, roads and paths, some walls, diagonal ways and marks:
// the busiest map the layers can get.
void fill_full_map(vesk_automap_model &m)
{
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 23; ++x) {
            vesk_automap_cell &c = m.cell_ref(x, y);
            if (x % 2 && y % 2)
                c = {(x * 3 + y) % 33, (x + y) % 3 == 0 ? 4 : 2, 1 + (x * 7 + y * 13) % 58, (x == 11 && y == 11) ? 1 : 0,
                     0};
            else if (x % 2 == 0 && y % 2 == 0)
                c.boundary = (x + y) % 8 == 0 ? 0 : 4 | (4 << 16);
            else
                c.boundary = (x * y) % 7 == 0 ? 4 : 0;
        }
}

class all_logged_in : public vesk_automap_host {
public:
    int automap_logged_in() override { return 1; }
    void automap_command(const char *) override {}
    void automap_focus_back(wxWindow *) override {}
    void automap_closed() override {}
    vesk_color automap_border_color() override { return vesk_color(192, 192, 0); }
};

void BM_AutomapRedraw(benchmark::State &state)
{
    vesk_automap_model m;
    m.cell_size = static_cast<int>(state.range(0));
    fill_full_map(m);
    vesk_bitmap image(m.map_side(), m.map_side());
    for (auto _ : state)
        draw_map(image, m);
}
BENCHMARK(BM_AutomapRedraw)->Arg(7)->Arg(11)->Arg(15)->Unit(benchmark::kMicrosecond);

void BM_AutomapPaneRepaintWithCompass(benchmark::State &state)
{
    if (!global_font)
        create_global_fonts();
    vesk_automap_model m;
    fill_full_map(m);
    m.exit_mask = 0x55;
    vesk_bitmap image(m.map_side(), m.map_side());
    draw_map(image, m);
    vesk_bitmap pane(m.pane_size(), m.pane_size());
    vesk_map_pane_state st;
    st.logged_in = true;
    st.mouse_inside = true;
    st.hover_sector = 7;
    for (auto _ : state)
        draw_map_pane(pane, m, image, st);
}
BENCHMARK(BM_AutomapPaneRepaintWithCompass)->Unit(benchmark::kMicrosecond);

// The pane's animation tick on a shown window: the slide step, the repaint
// of the map pane and its blit. A fresh slide starts whenever one ends, so
// every measured tick moves the map.
void BM_AutomapTickWhileSliding(benchmark::State &state)
{
    if (!global_font)
        create_global_fonts();
    all_logged_in host;
    wxFrame *frame = new wxFrame(nullptr, wxID_ANY, "automap bench", wxDefaultPosition, wxSize(300, 300));
    vesk_automap_display *display = new vesk_automap_display(frame, "main automap", &host, 11);
    frame->Show();
    wxTheApp->Yield(true);
    vesk_automap_renderer *r = display->renderer;
    fill_full_map(r->map);
    r->redraw();
    for (auto _ : state) {
        if (!r->map.map_in_transition()) {
            state.PauseTiming();
            r->map.slide_x = 22;
            r->map.slide_y = 22;
            r->map.active = 1;
            state.ResumeTiming();
        }
        display->animation_callback(20);
    }
    frame->Destroy();
    wxTheApp->Yield(true);
}
BENCHMARK(BM_AutomapTickWhileSliding)->Unit(benchmark::kMicrosecond);

void BM_AutomapTickStill(benchmark::State &state)
{
    if (!global_font)
        create_global_fonts();
    all_logged_in host;
    wxFrame *frame = new wxFrame(nullptr, wxID_ANY, "automap bench", wxDefaultPosition, wxSize(300, 300));
    vesk_automap_display *display = new vesk_automap_display(frame, "main automap", &host, 11);
    frame->Show();
    wxTheApp->Yield(true);
    for (int i = 0; i < 5; ++i)
        display->animation_callback(20); // the render at construction settles
    for (auto _ : state)
        display->animation_callback(20);
    frame->Destroy();
    wxTheApp->Yield(true);
}
BENCHMARK(BM_AutomapTickStill)->Unit(benchmark::kNanosecond);

} // namespace
