// Saving a log: a render list of 1,000,000 coloured lines written as HTML
// (and as plain text) to a file in the temporary folder, through the same
// temporary-file-and-rename road as the menu item (fsync included).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "vesk_log_writer.h"

namespace {

// A decoder that only keeps its render list.
class render_only : public vesk_ansi_parser {
public:
    void set_color_direct(const vesk_color &, int) override {}

protected:
    void write_direct(const char *) override {}
    void clear_direct() override {}
    int visible_lines() override { return 40; }
};

// 1,000,000 lines of about 70 characters, a room name in bold cyan, text
// in the default colour with a <bracketed> & word, every fifth line a
// coloured chat line: about 1.4 million runs.
render_only &million_lines()
{
    static render_only *d = nullptr;
    if (d)
        return *d;
    d = new render_only;
    std::string chunk;
    for (int i = 0; i < 1000000; i++) {
        if (i % 5 == 0)
            chunk += "\x1b[1m\x1b[36mThe Village Square\x1b[0m ";
        chunk += "A <weathered> statue & a fountain stand here, line " + std::to_string(i) + ".\n";
        if (chunk.size() > 8000) {
            d->display_socket_data(chunk.data(), static_cast<int>(chunk.size()));
            chunk.clear();
        }
    }
    d->display_socket_data(chunk.data(), static_cast<int>(chunk.size()));
    d->rerender_flush();
    return *d;
}

std::string bench_path(const char *name)
{
    const char *tmp = getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/morvane-bench-" + std::to_string(getpid()) + name;
}

} // namespace

static void BM_log_save_html_1M_lines(benchmark::State &state)
{
    render_only &d = million_lines();
    std::string path = bench_path(".html");
    long bytes = 0;
    for (auto _ : state) {
        vesk_log_result r = vesk_save_log_file(path.c_str(), [&](FILE *f) {
            vesk_write_log_html(f, d.get_render_list(), 0);
            bytes = ftell(f);
        });
        if (r.status != LOG_SAVED)
            state.SkipWithError("the log was not saved");
    }
    state.counters["MB"] = bytes / 1e6;
    state.counters["runs"] = d.render_list_entries();
    unlink(path.c_str());
}
BENCHMARK(BM_log_save_html_1M_lines)->Iterations(3)->Unit(benchmark::kMillisecond);

static void BM_log_save_text_1M_lines(benchmark::State &state)
{
    render_only &d = million_lines();
    std::string path = bench_path(".txt");
    for (auto _ : state) {
        vesk_log_result r = vesk_save_log_file(path.c_str(), [&](FILE *f) { vesk_write_log_text(f, d.get_render_list()); });
        if (r.status != LOG_SAVED)
            state.SkipWithError("the log was not saved");
    }
    unlink(path.c_str());
}
BENCHMARK(BM_log_save_text_1M_lines)->Iterations(3)->Unit(benchmark::kMillisecond);
