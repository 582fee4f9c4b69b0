// Costs of the raster primitives on a pane-sized bitmap (1000 x 700, about
// the main window's text area) and of one pane repaint including the blit.
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>

#include <vector>

#include "vesk_bitmap.h"
#include "vesk_embedded_window.h"
#include "vesk_font.h"

namespace {

// Every benchmark below draws on a bitmap of this size and, where it counts items, counts pixels
// or drawn units, so the item rate reads as a rate of those.
const int W = 1000, H = 700;

void BM_Clear(benchmark::State &state)
{
    vesk_bitmap bmp(W, H);
    for (auto _ : state)
        bmp.Clear(vesk_DARK_GREY);
    state.SetItemsProcessed(state.iterations() * W * H);
}
BENCHMARK(BM_Clear);

void BM_DrawFilledRectangle(benchmark::State &state)
{
    vesk_bitmap bmp(W, H);
    // The far corner is given as W - 1, H - 1, the last pixel of the bitmap, and the count below
    // takes the whole 700,000 pixels per pass.
    for (auto _ : state)
        bmp.DrawFilledRectangle(0, 0, W - 1, H - 1, vesk_BLUE);
    state.SetItemsProcessed(state.iterations() * W * H);
}
BENCHMARK(BM_DrawFilledRectangle);

void BM_DrawYGradientRectangle(benchmark::State &state)
{
    vesk_bitmap bmp(W, H);
    for (auto _ : state)
        bmp.DrawYGradientRectangle(0, 0, W - 1, H - 1, vesk_BLACK, vesk_BLUE);
    state.SetItemsProcessed(state.iterations() * W * H);
}
BENCHMARK(BM_DrawYGradientRectangle);

void BM_DrawBitmap100(benchmark::State &state)
{
    vesk_bitmap bmp(W, H);
    vesk_bitmap src(100, 100);
    src.Clear(vesk_GREEN);
    // At 450, 300 the 100 x 100 source ends at 549, 399, well inside the target, so the full
    // 10,000 pixels counted below are in range.
    for (auto _ : state)
        bmp.DrawBitmap(src, 450, 300);
    state.SetItemsProcessed(state.iterations() * 100 * 100);
}
BENCHMARK(BM_DrawBitmap100);

void BM_RenderTextTransparent80(benchmark::State &state)
{
    // Made here as well as in BM_RenderText80, because global_font is dereferenced in the loop and
    // either benchmark may be run alone.
    create_global_fonts();
    vesk_bitmap bmp(W, H);
    bmp.Clear(vesk_BLACK);
    const char *line = "The quick brown fox jumps over the lazy dog; 0123456789 and again: THE QUICK FOX.";
    for (auto _ : state)
        bmp.RenderTextTransparent(*global_font, line, 0, 100, vesk_WHITE);
    state.SetItemsProcessed(state.iterations() * 80);
}
BENCHMARK(BM_RenderTextTransparent80);

void BM_RenderText80(benchmark::State &state)
{
    create_global_fonts();
    vesk_bitmap bmp(W, H);
    const char *line = "The quick brown fox jumps over the lazy dog; 0123456789 and again: THE QUICK FOX.";
    for (auto _ : state)
        bmp.RenderText(*global_font, line, 0, 100, vesk_WHITE, vesk_BLACK);
    state.SetItemsProcessed(state.iterations() * 80);
}
BENCHMARK(BM_RenderText80);

void BM_DrawPixel1000(benchmark::State &state)
{
    vesk_bitmap bmp(W, H);
    // x runs from 0 to 999 and y steps by 7 rows, wrapping at H: i = 99 gives row 693, i = 100
    // gives row 0. All points stay inside the bitmap.
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i)
            bmp.DrawPixel(i, (i * 7) % H, vesk_RED);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_DrawPixel1000);

void BM_DrawLineAcross(benchmark::State &state)
{
    vesk_bitmap bmp(W, H);
    for (auto _ : state)
        bmp.DrawLine(0, 0, W - 1, H - 1, vesk_YELLOW);
    // The line is wider than it is tall, so it is counted as one pixel per column, W in all.
    state.SetItemsProcessed(state.iterations() * W);
}
BENCHMARK(BM_DrawLineAcross);

void BM_DrawFilledCircle(benchmark::State &state)
{
    vesk_bitmap bmp(W, H);
    // The circle spans 200 to 800 across and 50 to 650 down, so it does not touch the bitmap's
    // edges.
    for (auto _ : state)
        bmp.DrawFilledCircle(500, 350, 300, vesk_CYAN);
}
BENCHMARK(BM_DrawFilledCircle);

// The screen format copy that every blit makes of the pixels it puts on the
// screen: a whole 1000 x 700 frame.
void BM_CopyToXrgb(benchmark::State &state)
{
    vesk_bitmap bmp(W, H);
    bmp.Clear(vesk_DARK_GREY);
    // Four bytes per pixel, 2,800,000 in all, allocated before the loop so that the timing holds
    // the copy alone.
    std::vector<unsigned char> out(static_cast<size_t>(W) * H * 4);
    for (auto _ : state) {
        bmp.CopyToXrgb(wxRect(0, 0, W, H), out.data(), static_cast<size_t>(W) * 4);
        // Keeps the compiler from treating the copied pixels as unused.
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * W * H);
}
BENCHMARK(BM_CopyToXrgb);

void BM_FontRebuild(benchmark::State &state)
{
    // One font object serves all passes, so its construction stays outside the timing.
    vesk_font font(10, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    for (auto _ : state)
        font.rebuild_font_glyphs();
}
BENCHMARK(BM_FontRebuild)->Unit(benchmark::kMillisecond);

// The smallest pane that can be repainted: its drawing is a single Clear, the cost BM_Clear
// measures on its own.
class bench_pane : public vesk_embedded_window {
public:
    explicit bench_pane(wxWindow *parent) : vesk_embedded_window(parent, wxID_ANY, "bench pane") {}
    void resize(int) override {}
    void repaint_dc(vesk_bitmap &bitmap) override { bitmap.Clear(vesk_DARK_GREY); }
};

// One full render (a Clear) and the blit of a 1000 x 700 pane to a shown window.
void BM_PaneRepaint(benchmark::State &state)
{
    auto *frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(W + 20, H + 40));
    auto *pane = new bench_pane(frame);
    pane->SetSize(0, 0, W, H);
    frame->Show();
    // Lets the events from showing the frame be handled before the timing starts.
    for (int i = 0; i < 20; ++i)
        wxTheApp->Yield(true);
    for (auto _ : state)
        pane->repaint();
    // The pane is a child of the frame and is destroyed with it, so it must not be deleted
    // separately.
    delete frame;
}
BENCHMARK(BM_PaneRepaint)->Unit(benchmark::kMicrosecond);

} // namespace
