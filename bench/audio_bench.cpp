// Audio cost: one second of output (44100 frames, as the output callback asks
// for them, 1024 at a time) with eight voices playing: the real-time budget
// is 1 s, so the time per iteration over one second is the share of a core.
// The voices last the whole second: long memory voices, mono and stereo, plus
// synthetic ones that are renewed every buffer, as walk bumps and clicks are.
#include <benchmark/benchmark.h>

#include <vector>

#include "audio_driver_pa.h"
#include "vesk_audio.h"

namespace {

void BM_MixEightVoicesOneSecond(benchmark::State &state)
{
    const long frames = 44100;
    std::vector<short> mono(frames + 1024), stereo(2 * (frames + 1024));
    for (size_t i = 0; i < mono.size(); i++)
        mono[i] = static_cast<short>((i * 37) % 20000 - 10000);
    for (size_t i = 0; i < stereo.size(); i++)
        stereo[i] = static_cast<short>((i * 53) % 20000 - 10000);
    std::vector<short> buffer(2 * 1024);
    vesk_audio_object::global_audio_enabled = 1;
    for (auto _ : state) {
        for (int v = 0; v < 3; v++)
            new vesk_audio_playout_mono_memory(reinterpret_cast<const unsigned char *>(mono.data()),
                                               static_cast<long>(mono.size() * 2));
        for (int v = 0; v < 3; v++)
            new vesk_audio_playout_stereo_memory(reinterpret_cast<const unsigned char *>(stereo.data()),
                                                 static_cast<long>(stereo.size() * 2));
        new vesk_audio_white_noise(1100);
        for (long done = 0; done < frames; done += 1024) {
            // A click at every buffer keeps the eighth voice busy (352 of 1024 frames).
            new vesk_audio_noise_tick();
            patestCallback(nullptr, buffer.data(), 1024, nullptr, 0, nullptr);
            benchmark::DoNotOptimize(buffer.data());
        }
        // The output stops: every voice is freed.
        vesk_audio_object::global_audio_enabled = 0;
        vesk_audio_object::clear_queues();
        vesk_audio_object::global_audio_enabled = 1;
    }
    vesk_audio_object::global_audio_enabled = 0;
    vesk_audio_object::clear_queues();
}
BENCHMARK(BM_MixEightVoicesOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace
