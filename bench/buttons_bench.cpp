// Costs of the themed drawing: rebuilding the main window's background
// bitmap in each style at the size a 1000 x 700 window gets (1024 x 768) and
// at 1280 x 1024, and re-rendering one hint button's five images (what a
// label, highlight or theme change costs per button).
#include <benchmark/benchmark.h>
#include <wx/frame.h>

#include "backgrounds.h"
#include "vesk_bitmap.h"
#include "vesk_command_button.h"
#include "vesk_font.h"
#include "vesk_theme.h"

namespace {

void BM_BackgroundStyle(benchmark::State &state)
{
    reset_theme(1, 70);
    const int style = static_cast<int>(state.range(0)), w = static_cast<int>(state.range(1)),
              h = static_cast<int>(state.range(2));
    vesk_bitmap bmp(w, h);
    for (auto _ : state)
        paint_background_style(bmp, w, h, style);
    state.SetItemsProcessed(state.iterations() * w * h);
}
BENCHMARK(BM_BackgroundStyle)
    ->ArgNames({"style", "w", "h"})
    ->Args({1, 1024, 768})
    ->Args({2, 1024, 768})
    ->Args({3, 1024, 768})
    ->Args({4, 1024, 768})
    ->Args({3, 1280, 1024})
    ->Args({4, 1280, 1024})
    ->Unit(benchmark::kMicrosecond);

void BM_ButtonRedrawBitmaps(benchmark::State &state)
{
    create_global_fonts();
    reset_theme(1, 1);
    wxFrame *frame = new wxFrame(nullptr, wxID_ANY, "bench");
    vesk_command_button *b = new vesk_command_button(frame, wxID_ANY, "Inventory", "inventory");
    b->SetSize(0, 0, 97, 26);
    for (auto _ : state)
        b->redraw_bitmaps();
    frame->Destroy();
}
BENCHMARK(BM_ButtonRedrawBitmaps)->Unit(benchmark::kMicrosecond);

} // namespace
