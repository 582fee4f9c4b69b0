// Finding text in a long scrollback: a million stored lines of game text (a
// room's worth of words per line, each line in three appends as colour
// changes cut it), searched for a word that is not there (the whole store is
// read), for a capitalised word (case counts), and for the newest match of a
// word near the end (what the player sees at once: one slice of the search).
// Toolkit-free.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "random.h"
#include "vesk_find.h"
#include "vesk_text_layout.h"

namespace {

const int stored_lines = 1000000;

const char *const words[] = {
    "the", "a", "dark", "stone", "corridor", "leads", "north", "into", "shadows", "of", "ancient", "hall",
    "torches", "flicker", "on", "walls", "carved", "with", "runes", "you", "see", "guard", "standing",
    "here", "silver", "sword", "lies", "floor", "smell", "damp", "earth", "fills", "air", "distant", "echo",
    "footsteps", "and", "dripping", "water", "from", "ceiling", "above", "narrow", "bridge", "spans",
};
const int word_count = sizeof words / sizeof words[0];

// Built once: about 70 MB of text.
vesk_text_layout &million_lines()
{
    static std::unique_ptr<vesk_text_layout> store;
    if (store)
        return *store;
    store.reset(new vesk_text_layout);
    int widths[256];
    for (int c = 0; c < 256; c++)
        widths[c] = (c >= 32 && c <= 126) ? 8 : 0;
    store->set_metrics(widths, 17);
    store->set_pane_size(8 * 100, 17 * 40);
    NRandom rng;
    rng.seed(27);
    std::string line;
    for (int i = 0; i < stored_lines; i++) {
        line.clear();
        while (line.size() < 70) {
            line += words[rng.rnd(word_count) - 1];
            line += ' ';
        }
        if (i == stored_lines - 50)
            line += "a dragon ";
        size_t a = line.size() / 3, b = 2 * line.size() / 3;
        store->AppendRawText(line.substr(0, a).c_str());
        store->AppendRawText(line.substr(a, b - a).c_str());
        store->AppendRawText((line.substr(b) + "\n").c_str());
    }
    return *store;
}

void search_everything(benchmark::State &state, const char *word)
{
    vesk_text_layout &store = million_lines();
    vesk_find find;
    for (auto _ : state) {
        find.start(store, word);
        find.finish(store);
        benchmark::DoNotOptimize(find.count());
    }
    if (find.count() != 0)
        state.SkipWithError("the word is in the text");
    state.counters["lines"] = stored_lines;
}

} // namespace

static void BM_Find_WordNotThere_1M_Lines(benchmark::State &state)
{
    search_everything(state, "dragonfly");
}
BENCHMARK(BM_Find_WordNotThere_1M_Lines)->Unit(benchmark::kMillisecond);

static void BM_Find_CapitalWordNotThere_1M_Lines(benchmark::State &state)
{
    search_everything(state, "Sword");
}
BENCHMARK(BM_Find_CapitalWordNotThere_1M_Lines)->Unit(benchmark::kMillisecond);

static void BM_Find_FirstMatchNearTheEnd_1M_Lines(benchmark::State &state)
{
    vesk_text_layout &store = million_lines();
    vesk_find find;
    for (auto _ : state) {
        find.start(store, "dragon");
        benchmark::DoNotOptimize(find.select_first(store));
    }
    if (find.current() != 0)
        state.SkipWithError("the match near the end was not found");
}
BENCHMARK(BM_Find_FirstMatchNearTheEnd_1M_Lines)->Unit(benchmark::kMicrosecond);
