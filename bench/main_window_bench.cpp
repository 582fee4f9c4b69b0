// The "//debugfill" client command end to end on a real main window: command
// matching, 100,000 generated lines through the main display's store and
// layout, and the repaint of the pane.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "main.h"
#include "qorinconfig.h"
#include "vesk_font.h"
#include "vesk_main_window.h"

static vesk_mw *bench_main_window()
{
    static vesk_mw *mw = nullptr;
    if (!mw) {
        char home[] = "/tmp/morvane_bench_XXXXXX";
        if (!mkdtemp(home))
            return nullptr;
        setenv("HOME", home, 1);
        setenv("XDG_CONFIG_HOME", (std::string(home) + "/xdg").c_str(), 1);
        create_global_fonts();
        QorinConfig::UseConfig("");
        mw = new vesk_mw("Morvane", wxDefaultPosition, wxSize(984, 728));
        mw->Show();
    }
    return mw;
}

static void BM_DebugFillCommand(benchmark::State &state)
{
    vesk_mw *mw = bench_main_window();
    if (!mw) {
        state.SkipWithError("no main window");
        return;
    }
    // The command prints its record sizes on stdout; keep the report readable.
    fflush(stdout);
    int saved = dup(1);
    FILE *quiet = freopen("/dev/null", "w", stdout);
    (void)quiet;
    for (auto _ : state) {
        mw->handle_async_control_command("//debugfill", 1);
        mw->main_display->repaint();
        state.PauseTiming();
        mw->handle_async_control_command("//clear", 1);
        state.ResumeTiming();
    }
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
    state.counters["lines/s"] = benchmark::Counter(100000.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DebugFillCommand)->Unit(benchmark::kMillisecond)->Iterations(5);
