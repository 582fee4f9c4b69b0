// The player's triggers on a flood of server text: one complete coloured
// line at a time through the script engine, as the receive path hands them
// over, with no triggers, with the 100 triggers of bench/triggers_100.lua
// (a fixed phrase each, matching nothing here) and with the 100 of
// bench/triggers_100_no_literal.lua (no phrase to look for: every line
// enters Lua once per trigger). Toolkit-free.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "random.h"
#include "vesk_script_engine.h"
#include "vesk_script_host.h"

namespace {

struct quiet_host : vesk_script_host {
    void script_send(const std::string &) override {}
    void script_echo(const std::string &, int, int) override {}
    void script_message(const std::string &) override {}
    void script_sound(const std::string &) override {}
};

const char *const words[] = {
    "the", "a", "dark", "stone", "corridor", "leads", "north", "into", "shadows", "of", "ancient", "hall",
    "torches", "flicker", "on", "walls", "carved", "with", "runes", "you", "see", "guard", "standing",
    "here", "silver", "sword", "lies", "floor", "smell", "damp", "earth", "fills", "air", "distant", "echo",
};

// Lines of about 70 bytes of words, every fourth in colour as the server
// colours room titles and says.
const std::vector<std::string> &flood_lines()
{
    static std::vector<std::string> lines;
    if (!lines.empty())
        return lines;
    NRandom rng;
    rng.seed(29);
    for (int i = 0; i < 4096; i++) {
        std::string line = (i % 4 == 0) ? "\x1b[1m\x1b[36m" : "";
        while (line.size() < 70) {
            line += words[rng.rnd(sizeof words / sizeof *words) - 1];
            line += ' ';
        }
        line += (i % 4 == 0) ? "\x1b[0m\r\n" : "\r\n";
        lines.push_back(line);
    }
    return lines;
}

void triggers(benchmark::State &state, const char *file)
{
    quiet_host host;
    vesk_script_engine engine(host, "/nonexistent", "bench");
    if (file) {
        std::ifstream in(std::string(MORVANE_SOURCE_DIR "/bench/") + file);
        std::stringstream code;
        code << in.rdbuf();
        if (!engine.run_code(code.str(), file) || !engine.has_triggers()) {
            state.SkipWithError("the triggers did not load");
            return;
        }
    }
    const std::vector<std::string> &lines = flood_lines();
    std::string shown;
    size_t i = 0, bytes = 0;
    for (auto _ : state) {
        const std::string &line = lines[i++ % lines.size()];
        // The receive path calls the engine only when there are triggers.
        if (engine.has_triggers())
            benchmark::DoNotOptimize(engine.process_line(line, shown));
        else
            benchmark::DoNotOptimize(line.data());
        bytes += line.size();
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

}  // namespace

BENCHMARK_CAPTURE(triggers, none, nullptr);
BENCHMARK_CAPTURE(triggers, 100_with_phrase, "triggers_100.lua");
BENCHMARK_CAPTURE(triggers, 100_without_phrase, "triggers_100_no_literal.lua");
