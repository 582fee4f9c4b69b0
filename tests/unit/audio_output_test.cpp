// Real audio through PortAudio: ALSA's default device is pointed at its file
// plugin (over the null device, no sound card needed), which writes every
// frame PortAudio plays to a raw file (S16LE, interleaved stereo). The voices
// are then found in that file sample by sample. The null device has no clock,
// so the stream is stopped as soon as the voices have been played; the file
// stays a few megabytes at most.
#include <gtest/gtest.h>

#include <alsa/asoundlib.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "audio_driver_pa.h"
#include "temp_home.h"
#include "vesk_audio.h"

namespace {

// ALSA reads its configuration once per process: forget it, so the device
// file written by this test is the one ALSA uses.
void use_alsa_config(const std::string &xdg, const std::string &text)
{
    mkdir(xdg.c_str(), 0700);
    mkdir((xdg + "/alsa").c_str(), 0700);
    std::ofstream(xdg + "/alsa/asoundrc") << text;
    snd_config_update_free_global();
}

bool wait_for(bool (*done)(), int timeout_ms)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

bool play_list_empty() { return vesk_audio_object::play_list_length() == 0; }
bool first_buffer_done() { return vesk_audio_object::global_audio_starting == 0; }

std::vector<short> read_samples(const std::string &file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<short> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); i++)
        samples[i] = (short)((unsigned char)bytes[2 * i] | ((unsigned char)bytes[2 * i + 1] << 8));
    return samples;
}

// Index of the first frame at or after `from` whose left sample is not 0.
size_t first_sound(const std::vector<short> &s, size_t from)
{
    for (size_t f = from; 2 * f + 1 < s.size(); f++)
        if (s[2 * f] != 0 || s[2 * f + 1] != 0)
            return f;
    return std::string::npos;
}

class AudioOutputTest : public testing::Test {
protected:
    temp_home home{"morvane_audio"};
    std::string raw;

    void SetUp() override
    {
        ASSERT_TRUE(home.ok());
        raw = home.root + "/out.raw";
        use_alsa_config(home.xdg, "pcm.!default { type file; slave.pcm \"null\"; file \"" + raw +
                                      "\"; format \"raw\" }\n");
    }
    void TearDown() override
    {
        stop_audio();
        vesk_audio_object::clear_queues();
    }
};

TEST_F(AudioOutputTest, VoicesReachTheDeviceSampleBySample)
{
    ASSERT_EQ(start_audio(), 1);
    EXPECT_EQ(vesk_audio_object::global_audio_enabled, 1);
    // Running or still starting: a second start is refused and changes nothing.
    EXPECT_EQ(start_audio(), 0);
    ASSERT_TRUE(wait_for(first_buffer_done, 5000));
    EXPECT_EQ(start_audio(), 0);

    new vesk_audio_wall_bump();
    ASSERT_TRUE(wait_for(play_list_empty, 5000));
    static short pattern[300];
    for (int i = 0; i < 300; i++)
        pattern[i] = (short)(i * 97 - 14000);
    new vesk_audio_playout_mono_memory(reinterpret_cast<const unsigned char *>(pattern), sizeof pattern);
    ASSERT_TRUE(wait_for(play_list_empty, 5000));
    stop_audio();
    EXPECT_EQ(vesk_audio_object::global_audio_enabled, 0);
    EXPECT_EQ(vesk_audio_object::global_audio_starting, 0);

    std::vector<short> s = read_samples(raw);
    ASSERT_GT(s.size(), 2u * (2048 + 661 + 300));
    // PortAudio writes 2,048 frames of silence first.
    EXPECT_GE(first_sound(s, 0), 2048u);
    size_t bump = first_sound(s, 0);
    ASSERT_NE(bump, std::string::npos);
    int value = 0, step = 74;
    for (int i = 0; i < 661; i++) {
        value = (short)(value + step);
        if (value >= 8192)
            step = -step;
        if (value <= -8192)
            step = -step;
        ASSERT_EQ(s[2 * (bump + i)], value) << "bump frame " << i;
        ASSERT_EQ(s[2 * (bump + i) + 1], value) << "bump frame " << i;
    }
    size_t tone = first_sound(s, bump + 661);
    ASSERT_NE(tone, std::string::npos);
    for (int i = 0; i < 300; i++) {
        ASSERT_EQ(s[2 * (tone + i)], pattern[i]) << "memory frame " << i;
        ASSERT_EQ(s[2 * (tone + i) + 1], pattern[i]) << "memory frame " << i;
    }
    EXPECT_EQ(first_sound(s, tone + 300), std::string::npos);
}

TEST_F(AudioOutputTest, StopWhenOffDoesNothingAndRestartWorks)
{
    stop_audio();
    EXPECT_EQ(vesk_audio_object::global_audio_enabled, 0);
    ASSERT_EQ(start_audio(), 1);
    stop_audio();
    // Stopped before or after its first buffer, the stream can start again.
    ASSERT_EQ(start_audio(), 1);
    stop_audio();
}

TEST(AudioNoDevice, StartFailsAndLeavesOutputOff)
{
    temp_home home("morvane_noaudio");
    // No default device at all.
    use_alsa_config(home.xdg, "pcm.!default { type hw; card 99 }\n");
    EXPECT_EQ(start_audio(), 0);
    EXPECT_EQ(vesk_audio_object::global_audio_enabled, 0);
    EXPECT_EQ(vesk_audio_object::global_audio_starting, 0);
    new vesk_audio_wall_bump();
    EXPECT_EQ(vesk_audio_object::play_list_length(), 0);
    EXPECT_EQ(vesk_audio_object::delete_list_length(), 0);
}

}  // namespace
