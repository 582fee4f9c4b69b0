// What a player's theme changes cost: a dozen background colour changes at
// 1000 x 700, each rebuilding the background bitmap through the same path as
// the main window (vesk_frame_background::redraw). The bitmap's final size is
// reported: it stays 1024 x 768, so each rebuild costs what the first did.
#include <benchmark/benchmark.h>

#include "backgrounds.h"
#include "vesk_bitmap.h"
#include "vesk_theme.h"

namespace {

void BM_BackgroundTwelveThemeChanges(benchmark::State &state)
{
    const int colours[] = {0, 1, 2, 40, 50, 60, 70, 80, 90, 0, 1, 2};
    int width = 0, height = 0;
    for (auto _ : state) {
        vesk_frame_background bg;
        for (int colour : colours) {
            reset_theme(1, colour);
            bg.redraw(1000, 700, BG_STYLE_MAZE2, colour, 0);
        }
        width = bg.width;
        height = bg.height;
    }
    state.counters["final_width"] = width;
    state.counters["final_height"] = height;
    reset_theme(1, 1);
}
BENCHMARK(BM_BackgroundTwelveThemeChanges)->Unit(benchmark::kMillisecond);

} // namespace
