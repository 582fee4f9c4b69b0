// Reading configuration files: a file of deeply nested unknown elements (the
// client never writes one) must cost no more than its size in reading.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "vesk_xml.h"

static void BM_XmlSkipDeeplyNested(benchmark::State &state)
{
    // About 1 MB: <cfg><unknown> then 150,000 opened and closed levels.
    std::string text = "<cfg><unknown>";
    for (int i = 0; i < 150000; ++i)
        text += "<n>";
    for (int i = 0; i < 150000; ++i)
        text += "</n>";
    text += "</unknown><font_size>12</font_size></cfg>";
    FILE *f = tmpfile();
    fwrite(text.data(), 1, text.size(), f);
    for (auto _ : state) {
        rewind(f);
        vesk_xml_reader r(f);
        char tag[100];
        r.read_tag(tag, sizeof(tag));
        r.read_tag(tag, sizeof(tag));
        r.skip_data();
        int v = 0;
        r.read_tag(tag, sizeof(tag));
        r.read_data(&v);
        benchmark::DoNotOptimize(v);
    }
    fclose(f);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_XmlSkipDeeplyNested)->Unit(benchmark::kMillisecond);
