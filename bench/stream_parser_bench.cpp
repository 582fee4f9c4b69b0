// Stream framing throughput on a stream shaped like a game session: coloured
// room and combat text, a prompt, an "hp" tag after most lines and a "map"
// tag with a grid payload every few rooms; fed in 10,000-byte blocks, the
// most a tick reads.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "socket.h"
#include "vesk_stream_parser.h"

namespace {

// Receives what the parser has sorted out, plain text or whole tags, and does next to nothing with
// it, so the time measured is the parser's.
class counting_sink : public vesk_stream_sink {
public:
    long text_bytes = 0;
    long tags = 0;
    void display_socket_data(const char *data, int len) override
    {
        text_bytes += len;
        benchmark::DoNotOptimize(data[0]);
    }
    void process_tagged_data(const char *name, const char *payload, int len) override
    {
        tags++;
        // Using a byte of each argument keeps the compiler from dropping the work. It also means
        // payload[0] must be readable even when len is 0.
        benchmark::DoNotOptimize(name[0] + payload[0] + len);
    }
    void enable_local_echo() override {}
    void disable_local_echo() override {}
    void sound_bell() override {}
};

// Builds the same stream on every call. The size is checked only between rounds, so the result
// runs past target by less than one round and never ends inside a tag.
std::string session_stream(size_t target)
{
    std::string out;
    char line[256];
    int hp = 500;
    for (int i = 0; out.size() < target; i++) {
        snprintf(line, sizeof line,
                 "\x1b[1;36mThe Old Road\x1b[0m\r\nA rutted road winds between hedges; crows argue in the "
                 "elms.\r\n\x1b[0;32m[Exits: north south]\x1b[0m\r\n\x1b[1;31mThe bandit hits you! (%d)\x1b[0m\r\n",
                 i % 37);
        out += line;
        // Stays within 200 to 499 and varies from round to round: the starting 500 gives 200 +
        // 3513 % 300 = 413, and the tag then reads "413 500 53 120 53 90".
        hp = 200 + (hp * 7 + 13) % 300;
        snprintf(line, sizeof line, ";shp;%d 500 %d 120 %d 90;ehp;", hp, hp % 120, hp % 90);
        out += line;
        out += "\x1b[0;32m<500hp 120m 90mv> \x1b[0m";
        if (i % 4 == 0) {
            out += ";smap;";
            for (int row = 0; row < 11; row++) {
                for (int col = 0; col < 40; col++) {
                    // Only letters 'a' to 't' come out, so no ';' can appear inside the grid; i
                    // shifts the pattern from map to map.
                    out += static_cast<char>('a' + (row * 7 + col * 3 + i) % 20);
                }
                out += "\r\n";
            }
            out += ";emap;";
        }
    }
    return out;
}

void BM_StreamParserMixedSession(benchmark::State &state)
{
    std::string stream = session_stream(1 << 20);
    counting_sink sink;
    // One parser serves all blocks and passes, because a block may end in the middle of a tag that
    // the next block completes.
    vesk_stream_parser parser(&sink);
    for (auto _ : state) {
        for (size_t pos = 0; pos < stream.size(); pos += SOCKET_QUEUE_SIZE) {
            // The last block is whatever remains: with a queue size of 10,000, a stream of 25,000
            // bytes goes in as 10,000, 10,000 and 5,000.
            size_t n = stream.size() - pos < SOCKET_QUEUE_SIZE ? stream.size() - pos : SOCKET_QUEUE_SIZE;
            parser.process_socket_data(stream.data() + pos, static_cast<int>(n));
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stream.size()));
    // The sink counts over all passes, hence the division by the iterations before scaling to
    // 1,048,576 bytes.
    state.counters["tags_per_MB"] = static_cast<double>(sink.tags) / static_cast<double>(state.iterations()) /
                                    (static_cast<double>(stream.size()) / 1048576.0);
}
BENCHMARK(BM_StreamParserMixedSession);

}  // namespace
