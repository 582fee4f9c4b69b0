// Stopping the audio output before its first buffer reached the mixer, then
// starting it again. The first buffer is what clears the "starting" flag; a
// stop that came before it once left the flag set, and every later start was
// refused. Which came first used to be the scheduler's choice: here a callback
// put in front of the mixer's holds the buffers back until the test lets them
// through, so the stop comes before the first buffer on every run.
//
// ALSA's default device is its file plugin over the null device (no sound
// card needed); the null device has no clock, so every stream is stopped as
// soon as it has shown what the test waits for.
#include <gtest/gtest.h>

#include <alsa/asoundlib.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>

#include "audio_driver_pa.h"
#include "temp_home.h"
#include "vesk_audio.h"

namespace {

std::atomic<bool> let_buffers_through{false};
std::atomic<int> held_back{0};

// Until let through, each buffer is silence and never reaches the mixer's
// callback, so the output stays "starting" however long it runs.
int holding_callback(const void *input, void *output, unsigned long frame_count,
                     const PaStreamCallbackTimeInfo *time_info, PaStreamCallbackFlags status_flags, void *user_data)
{
    if (!let_buffers_through) {
        memset(output, 0, frame_count * 2 * sizeof(short));
        held_back++;
        return paContinue;
    }
    return patestCallback(input, output, frame_count, time_info, status_flags, user_data);
}

template <typename Done>
bool wait_for(Done done, int timeout_ms = 5000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

class AudioStartStop : public testing::Test {
protected:
    temp_home home{"morvane_audio_order"};

    void SetUp() override
    {
        ASSERT_TRUE(home.ok());
        mkdir(home.xdg.c_str(), 0700);
        mkdir((home.xdg + "/alsa").c_str(), 0700);
        std::ofstream(home.xdg + "/alsa/asoundrc")
            << "pcm.!default { type file; slave.pcm \"null\"; file \"" << home.root << "/out.raw\"; format \"raw\" }\n";
        snd_config_update_free_global();  // ALSA reads its configuration once per process
        let_buffers_through = false;
        held_back = 0;
        audio_stream_callback = holding_callback;
    }
    void TearDown() override
    {
        let_buffers_through = true;
        stop_audio();
        audio_stream_callback = patestCallback;
        vesk_audio_object::clear_queues();
    }
};

TEST_F(AudioStartStop, StopBeforeTheFirstBufferLetsOutputStartAgain)
{
    for (int round = 0; round < 3; round++) {
        SCOPED_TRACE(round);
        let_buffers_through = false;
        held_back = 0;
        ASSERT_EQ(start_audio(), 1);
        // The stream runs, but the mixer has had no buffer yet.
        ASSERT_TRUE(wait_for([] { return held_back > 0; }));
        EXPECT_EQ(vesk_audio_object::global_audio_starting, 1);
        EXPECT_EQ(start_audio(), 0);  // still starting: refused

        stop_audio();
        EXPECT_EQ(vesk_audio_object::global_audio_enabled, 0);
        EXPECT_EQ(vesk_audio_object::global_audio_starting, 0);

        // The next start is accepted, and its first buffer ends the starting state.
        let_buffers_through = true;
        ASSERT_EQ(start_audio(), 1);
        ASSERT_TRUE(wait_for([] { return vesk_audio_object::global_audio_starting == 0; }));
        EXPECT_EQ(vesk_audio_object::global_audio_enabled, 1);
        stop_audio();
    }
}

// The other order: the first buffer came, then the stop; output starts again too.
TEST_F(AudioStartStop, StopAfterTheFirstBufferLetsOutputStartAgain)
{
    let_buffers_through = true;
    ASSERT_EQ(start_audio(), 1);
    ASSERT_TRUE(wait_for([] { return vesk_audio_object::global_audio_starting == 0; }));
    EXPECT_EQ(start_audio(), 0);  // running: refused
    stop_audio();
    EXPECT_EQ(vesk_audio_object::global_audio_starting, 0);
    ASSERT_EQ(start_audio(), 1);
    stop_audio();
}

} // namespace
