// The text display's costs: the receive path (decoding, render list, store,
// layout) on realistic coloured game text, re-layout after a width change,
// repaints of a full pane (everything, nothing changed, new text, and new
// text put on the screen), the resident memory of stored lines, and the
// growth of the line index under floods of line feeds.
// Needs the toolkit (started by the benchmark main) and DejaVu Sans Mono.
#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "random.h"
#include "vesk_ansi_display.h"
#include "vesk_font.h"
#include "vesk_text_layout.h"
#include "vesk_textctrl.h"

namespace {

const char *const words[] = {
    "the", "a", "dark", "stone", "corridor", "leads", "north", "into", "shadows", "of", "ancient", "hall",
    "torches", "flicker", "on", "walls", "carved", "with", "runes", "you", "see", "guard", "standing",
    "here", "silver", "sword", "lies", "floor", "smell", "damp", "earth", "fills", "air", "distant", "echo",
    "footsteps", "and", "dripping", "water", "from", "ceiling", "above", "narrow", "bridge", "spans",
};
const int word_count = sizeof words / sizeof words[0];

// Game text as a server sends it: room titles, wrapped descriptions, exits,
// objects, creatures, chat and a prompt, each with its colour escapes,
// "\r\n" line ends and now and then a redundant code.
class mud_text {
public:
    explicit mud_text(uint32_t seed) { rng.seed(seed); }

    void sentence_line(std::string &out, int columns)
    {
        int used = 0;
        for (;;) {
            const char *w = words[rng.rnd(word_count) - 1];
            int len = static_cast<int>(strlen(w));
            if (used + len + 1 > columns)
                break;
            out += w;
            out += ' ';
            used += len + 1;
        }
        out += "\r\n";
    }

    // Appends one room's worth of text; returns its line count.
    int room(std::string &out)
    {
        int lines = 0;
        out += "\x1b[1m\x1b[36mThe Hall of ";
        out += words[rng.rnd(word_count) - 1];
        out += "\x1b[0m\r\n";
        lines++;
        int desc = 3 + rng.rnd(3);
        for (int i = 0; i < desc; i++, lines++)
            sentence_line(out, 60 + rng.rnd(18));
        out += "\x1b[32m[Exits: north east \x1b[1msouth\x1b[0m\x1b[32m down]\x1b[0m\r\n";
        lines++;
        int things = rng.rnd(4);
        for (int i = 0; i < things; i++, lines++) {
            out += "\x1b[33mA ";
            out += words[rng.rnd(word_count) - 1];
            out += " ";
            out += words[rng.rnd(word_count) - 1];
            out += " lies here.\x1b[0m\r\n";
        }
        if (rng.rnd(2) == 1) {
            out += "\x1b[1m\x1b[31mA ";
            out += words[rng.rnd(word_count) - 1];
            out += " guard stands here, watching you.\x1b[0m\r\n";
            lines++;
        }
        if (rng.rnd(3) == 1) {
            out += "\x1b[35m[chat] Someone: ";
            sentence_line(out, 50);
            out.insert(out.size() - 2, "\x1b[0m");
            lines++;
        }
        out += "\r\n\x1b[0m\x1b[37m<\x1b[1m\x1b[32m";
        out += std::to_string(rng.rnd(500));
        out += "hp \x1b[0m\x1b[37m\x1b[36m";
        out += std::to_string(rng.rnd(300));
        out += "m \x1b[33m";
        out += std::to_string(rng.rnd(200));
        out += "mv\x1b[37m> ";
        lines++;
        return lines;
    }

private:
    NRandom rng;
};

struct text_block {
    std::string bytes;
    long lines = 0;
};

const text_block &mud_megabytes(size_t megabytes)
{
    static text_block block;
    static size_t made = 0;
    if (made != megabytes) {
        block = text_block();
        mud_text gen(4242);
        while (block.bytes.size() < megabytes * 1000000)
            block.lines += gen.room(block.bytes);
        made = megabytes;
    }
    return block;
}

// A stored line of exactly `columns_wanted` columns as game text colours it:
// a tag in one colour, the body in another with one highlighted word, so four
// colour runs (and one redundant code, which makes no run).
std::string coloured_line(NRandom &rng, int columns_wanted = 80)
{
    static const char *const codes[] = {"\x1b[31m", "\x1b[32m", "\x1b[33m", "\x1b[35m", "\x1b[36m"};
    std::string line = "\x1b[1m";
    line += codes[rng.rnd(5) - 1];
    line += "[chat] ";
    int columns = 7;
    const char *body = codes[rng.rnd(5) - 1];
    line += "\x1b[0m";
    line += body;
    line += body;
    int highlight_at = 20 + rng.rnd(30);
    bool highlighted = false;
    while (columns < columns_wanted) {
        const char *w = words[rng.rnd(word_count) - 1];
        bool hl = !highlighted && columns >= highlight_at;
        if (hl)
            line += "\x1b[1m";
        for (const char *p = w; *p && columns < columns_wanted; p++, columns++)
            line += *p;
        if (hl) {
            line += "\x1b[0m";
            line += body;
            highlighted = true;
        }
        if (columns < columns_wanted) {
            line += ' ';
            columns++;
        }
    }
    line += "\r\n";
    return line;
}

struct pane {
    wxFrame *frame;
    vesk_ansi_display *display;

    pane(int text_w, int text_h)
    {
        create_global_fonts();
        frame = new wxFrame(nullptr, wxID_ANY, "bench");
        display = new vesk_ansi_display(frame, wxID_ANY, "bench display");
        display->SetSize(0, 0, text_w + 4 + display->get_scrollbar_width(), text_h + 4);
    }
    ~pane() { delete frame; }

    void fill_lines(long n)
    {
        NRandom rng;
        rng.seed(99);
        std::string chunk;
        for (long i = 0; i < n; i++) {
            chunk += coloured_line(rng);
            if (chunk.size() > 4000) {
                display->display_socket_data(chunk.data(), static_cast<int>(chunk.size()));
                chunk.clear();
            }
        }
        display->display_socket_data(chunk.data(), static_cast<int>(chunk.size()));
    }
};

long resident_bytes()
{
    FILE *f = fopen("/proc/self/statm", "r");
    long pages = 0, resident = 0;
    if (f) {
        if (fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

} // namespace

// Resident memory of 100,000 stored 80-column coloured lines (store, render
// list, layout): the growth of the process's RSS while they arrive. Run it
// first in a fresh process, before other benchmarks leave freed heap behind.
static void BM_text_memory_100k_lines(benchmark::State &state)
{
    for (auto _ : state) {
        pane p(984, 600);
        long before = resident_bytes();
        p.fill_lines(100000);
        long after = resident_bytes();
        state.counters["rss_MB_per_100k_lines"] = (after - before) / 1e6;
        state.counters["rss_bytes_per_line"] = (after - before) / 1e5;
        state.counters["render_list_entries"] = p.display->render_list_entries();
    }
}
BENCHMARK(BM_text_memory_100k_lines)->Iterations(1)->Unit(benchmark::kMillisecond);

// The receive path on 20 MB of game text in 4,096-byte reads, as the socket
// hands it over.
static void BM_text_receive_20MB(benchmark::State &state)
{
    const text_block &text = mud_megabytes(20);
    for (auto _ : state) {
        state.PauseTiming();
        pane *p = new pane(984, 600);
        state.ResumeTiming();
        const char *data = text.bytes.data();
        size_t left = text.bytes.size();
        while (left > 0) {
            int n = static_cast<int>(left < 4096 ? left : 4096);
            p->display->display_socket_data(data, n);
            data += n;
            left -= n;
        }
        state.PauseTiming();
        delete p;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.bytes.size()));
    state.counters["lines_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * text.lines), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_text_receive_20MB)->Iterations(3)->Unit(benchmark::kMillisecond);

// Re-layout of the whole history after the pane's width changed.
static void BM_text_relayout(benchmark::State &state)
{
    pane p(984, 600);
    p.fill_lines(state.range(0));
    vesk_textctrl *store = p.display->get_textctrl();
    int widths[2] = {700, 984};
    int k = 0;
    for (auto _ : state) {
        store->SetSize(2, 2, widths[k], 600);
        k ^= 1;
    }
    state.counters["screen_lines"] = store->get_last_line();
}
BENCHMARK(BM_text_relayout)->Arg(100000)->Arg(1000000)->Iterations(3)->Unit(benchmark::kMillisecond);

// A 984 x 600 text pane (35 lines of 120 columns) holding 200 lines.
struct full_pane : pane {
    full_pane() : pane(984, 600)
    {
        rng.seed(7);
        for (int i = 0; i < 200; i++)
            add_line();
        store = display->get_textctrl();
        store->repaint_dc(store->back_buffer());
    }
    void add_line()
    {
        std::string line = coloured_line(rng, 120);
        display->display_socket_data(line.data(), static_cast<int>(line.size()));
    }
    NRandom rng;
    vesk_textctrl *store = nullptr;
};

// Everything drawn: repaint_dc into a bitmap other than the pane's back
// buffer draws the whole view.
static void BM_text_repaint_full_pane(benchmark::State &state)
{
    full_pane p;
    vesk_bitmap target(p.store->back_buffer().GetWidth(), p.store->back_buffer().GetHeight());
    for (auto _ : state)
        p.store->repaint_dc(target);
}
BENCHMARK(BM_text_repaint_full_pane)->Unit(benchmark::kMicrosecond);

// A repaint of the back buffer when nothing changed.
static void BM_text_repaint_unchanged(benchmark::State &state)
{
    full_pane p;
    for (auto _ : state)
        p.store->repaint_dc(p.store->back_buffer());
}
BENCHMARK(BM_text_repaint_unchanged)->Unit(benchmark::kMicrosecond);

// One new line arrived while the view follows the bottom: the repaint of the
// back buffer alone (the line's arrival is not timed).
static void BM_text_repaint_new_line(benchmark::State &state)
{
    full_pane p;
    for (auto _ : state) {
        state.PauseTiming();
        p.add_line();
        state.ResumeTiming();
        p.store->repaint_dc(p.store->back_buffer());
    }
}
BENCHMARK(BM_text_repaint_new_line)->Unit(benchmark::kMicrosecond);

// A few characters added to the last line (a prompt being completed).
static void BM_text_repaint_partial_line(benchmark::State &state)
{
    full_pane p;
    p.display->display_socket_data("> ", 2);
    p.store->repaint_dc(p.store->back_buffer());
    for (auto _ : state) {
        state.PauseTiming();
        p.display->display_socket_data("x", 1);
        state.ResumeTiming();
        p.store->repaint_dc(p.store->back_buffer());
    }
}
BENCHMARK(BM_text_repaint_partial_line)->Unit(benchmark::kMicrosecond);

// The whole road for text as a flood brings it, on a shown window: a read of
// `lines` new lines, then the text pane's repaint (drawing and blit).
static void BM_text_pane_lines_on_screen(benchmark::State &state)
{
    full_pane p;
    p.frame->SetSize(0, 0, 1040, 660);
    p.frame->Show();
    for (int i = 0; i < 20; ++i)
        wxTheApp->Yield(true);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < state.range(0); i++)
            p.add_line();
        state.ResumeTiming();
        p.store->repaint();
    }
}
BENCHMARK(BM_text_pane_lines_on_screen)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

// Drawing all of the display's own bitmap (the frame around a 984 x 600 pane).
static void BM_text_display_frame_repaint(benchmark::State &state)
{
    pane p(984, 600);
    vesk_bitmap target(p.display->back_buffer().GetWidth(), p.display->back_buffer().GetHeight());
    for (auto _ : state)
        p.display->repaint_dc(target);
}
BENCHMARK(BM_text_display_frame_repaint)->Unit(benchmark::kMicrosecond);

// 16,777,216 empty lines appended to a store without a window, 1,000 line
// feeds per append: the line index must grow in proportion to the lines, not
// copy itself over and over.
static void BM_text_append_16M_empty_lines(benchmark::State &state)
{
    const long total = 16L << 20;
    const std::string feeds(1000, '\n');
    for (auto _ : state) {
        state.PauseTiming();
        vesk_text_layout *store = new vesk_text_layout;
        int widths[256];
        for (int &w : widths)
            w = 8;
        store->set_metrics(widths, 17);
        store->set_pane_size(984, 600);
        store->AppendRawText("x"); // so that the line feeds are not leading ones
        state.ResumeTiming();
        long left = total;
        while (left > 0) {
            long n = left < 1000 ? left : 1000;
            store->AppendRawText(feeds.c_str() + (1000 - n));
            left -= n;
        }
        state.PauseTiming();
        state.counters["screen_lines"] = store->get_last_line();
        delete store;
        state.ResumeTiming();
    }
    state.counters["lines_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * total), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_text_append_16M_empty_lines)->Iterations(1)->Unit(benchmark::kMillisecond);

// 100 KB of "ESC c" from a hostile server through the display's decoder: each
// two bytes reset the colours and push 2 x visible lines + 1 line feeds.
static void BM_text_reset_flood_100KB(benchmark::State &state)
{
    std::string flood;
    while (flood.size() < 100000)
        flood += "\x1b" "c";
    for (auto _ : state) {
        state.PauseTiming();
        pane *p = new pane(984, 600);
        state.ResumeTiming();
        for (size_t at = 0; at < flood.size(); at += 4096) {
            size_t n = std::min<size_t>(4096, flood.size() - at);
            p->display->display_socket_data(flood.data() + at, static_cast<int>(n));
        }
        state.PauseTiming();
        state.counters["screen_lines"] = p->display->get_textctrl()->get_last_line();
        delete p;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * flood.size()));
}
BENCHMARK(BM_text_reset_flood_100KB)->Iterations(1)->Unit(benchmark::kMillisecond);
