// The mixer and its voices, frame by frame, with output "on" but no stream:
// the test itself plays the audio callback by calling fetch_channel_data.
#include <gtest/gtest.h>

#include <vector>

#include "vesk_audio.h"

namespace {

struct frame {
    short left, right;
};

class MixerTest : public testing::Test {
protected:
    void SetUp() override
    {
        vesk_audio_object::global_audio_enabled = 1;
        vesk_audio_object::global_audio_starting = 0;
    }
    void TearDown() override
    {
        // Output off: clear_queues frees every voice on both lists.
        vesk_audio_object::global_audio_enabled = 0;
        vesk_audio_object::clear_queues();
    }

    static frame mix()
    {
        frame f{1234, 1234};
        vesk_audio_object::fetch_channel_data(&f.left, &f.right);
        return f;
    }
    // Mixes until the play list is empty (at most limit frames).
    static std::vector<frame> mix_all(int limit = 100000)
    {
        std::vector<frame> out;
        while (vesk_audio_object::play_list_length() > 0 && (int)out.size() < limit)
            out.push_back(mix());
        return out;
    }
};

TEST_F(MixerTest, EmptyPlayListGivesSilence)
{
    frame f = mix();
    EXPECT_EQ(f.left, 0);
    EXPECT_EQ(f.right, 0);
}

TEST_F(MixerTest, WallBumpIsA661SampleTriangle)
{
    new vesk_audio_wall_bump();
    std::vector<frame> out = mix_all();
    ASSERT_EQ(out.size(), 661u);
    EXPECT_EQ(out[0].left, 74);
    EXPECT_EQ(out[1].left, 148);
    EXPECT_EQ(out[2].left, 222);
    EXPECT_EQ(out[110].left, 8214);  // the 111th sample passes 8192 ...
    EXPECT_EQ(out[111].left, 8140);  // ... and the values fall by 74
    int expected = 0, step = 74;
    for (size_t i = 0; i < out.size(); i++) {
        expected = (short)(expected + step);
        if (expected >= 8192)
            step = -step;
        if (expected <= -8192)
            step = -step;
        ASSERT_EQ(out[i].left, expected) << "sample " << i;
        ASSERT_EQ(out[i].right, expected) << "sample " << i;
    }
    // The 661st frame was mixed and its voice parked in the same frame.
    EXPECT_EQ(vesk_audio_object::play_list_length(), 0);
    EXPECT_EQ(vesk_audio_object::delete_list_length(), 1);
    vesk_audio_object::clear_queues();
    EXPECT_EQ(vesk_audio_object::delete_list_length(), 0);
}

TEST_F(MixerTest, NoiseTickIs352EqualFramesFadingOut)
{
    new vesk_audio_noise_tick();
    std::vector<frame> out = mix_all();
    ASSERT_EQ(out.size(), 352u);
    // The same recurrence, written out independently.
    unsigned seed = 689052;
    int state = 0;
    int nonzero = 0;
    for (int i = 0; i < 352; i++) {
        int amplitude = (352 - i) * 2048 / 352;
        seed = seed * 1103515245u + 12345u;
        state = state - (state >> 4) + amplitude * ((int)(seed & 0xFFF) - 2048);
        ASSERT_EQ(out[i].left, out[i].right) << "frame " << i;
        ASSERT_EQ(out[i].left, (short)(state / 4096)) << "frame " << i;
        nonzero += out[i].left != 0;
    }
    EXPECT_GT(nonzero, 300);
}

TEST_F(MixerTest, MemoryVoicesPlayWholeFramesOnly)
{
    // Mono: 5 bytes are 2 frames; the third call reports the end and adds silence.
    static const short mono[3] = {1000, -2000, 7};
    new vesk_audio_playout_mono_memory(reinterpret_cast<const unsigned char *>(mono), 5);
    frame a = mix(), b = mix();
    EXPECT_EQ(a.left, 1000);
    EXPECT_EQ(a.right, 1000);
    EXPECT_EQ(b.left, -2000);
    EXPECT_EQ(b.right, -2000);
    EXPECT_EQ(vesk_audio_object::play_list_length(), 1);
    frame c = mix();
    EXPECT_EQ(c.left, 0);
    EXPECT_EQ(c.right, 0);
    EXPECT_EQ(vesk_audio_object::play_list_length(), 0);

    // Stereo: 7 bytes are 1 frame.
    static const short stereo[4] = {300, -400, 5, 6};
    new vesk_audio_playout_stereo_memory(reinterpret_cast<const unsigned char *>(stereo), 7);
    frame d = mix();
    EXPECT_EQ(d.left, 300);
    EXPECT_EQ(d.right, -400);
    frame e = mix();
    EXPECT_EQ(e.left, 0);
    EXPECT_EQ(e.right, 0);
    EXPECT_EQ(vesk_audio_object::play_list_length(), 0);
}

TEST_F(MixerTest, SumsAreClippedSymmetrically)
{
    static const short samples[][2] = {
        {30000, 30000},    // 60000 -> 32767
        {-30000, -30000},  // -60000 -> -32767, never -32768
        {-32768, 0},       // one voice alone at -32768 -> -32767
        {20000, -5000},    // inside the range: the plain sum
    };
    static const short expected[] = {32767, -32767, -32767, 15000};
    for (size_t i = 0; i < sizeof expected / sizeof expected[0]; i++) {
        new vesk_audio_playout_mono_memory(reinterpret_cast<const unsigned char *>(&samples[i][0]), 2);
        new vesk_audio_playout_mono_memory(reinterpret_cast<const unsigned char *>(&samples[i][1]), 2);
        frame f = mix();
        EXPECT_EQ(f.left, expected[i]) << "case " << i;
        EXPECT_EQ(f.right, expected[i]) << "case " << i;
        mix_all();
    }
}

TEST_F(MixerTest, WhiteNoiseStaysInRangeForItsLength)
{
    new vesk_audio_white_noise(10);  // 441 frames
    std::vector<frame> out = mix_all();
    ASSERT_EQ(out.size(), 441u);
    bool differ = false;
    for (const frame &f : out) {
        ASSERT_GE(f.left, -2048);
        ASSERT_LE(f.left, 2047);
        ASSERT_GE(f.right, -2048);
        ASSERT_LE(f.right, 2047);
        differ = differ || f.left != f.right;
    }
    EXPECT_TRUE(differ);
}

TEST_F(MixerTest, VoicesMadeWhileOutputIsOffAreDroppedAtOnce)
{
    vesk_audio_object::global_audio_enabled = 0;
    static const short data[4] = {1, 2, 3, 4};
    new vesk_audio_wall_bump();
    new vesk_audio_noise_tick();
    new vesk_audio_white_noise(100);
    new vesk_audio_playout_mono_memory(reinterpret_cast<const unsigned char *>(data), 8);
    new vesk_audio_playout_stereo_memory(reinterpret_cast<const unsigned char *>(data), 8);
    EXPECT_EQ(vesk_audio_object::play_list_length(), 0);
    EXPECT_EQ(vesk_audio_object::delete_list_length(), 0);
    frame f = mix();
    EXPECT_EQ(f.left, 0);
}

TEST_F(MixerTest, ParkedVoicesAreFreedWhenTheNextVoiceIsAdded)
{
    new vesk_audio_noise_tick();
    mix_all();
    EXPECT_EQ(vesk_audio_object::delete_list_length(), 1);
    new vesk_audio_wall_bump();
    EXPECT_EQ(vesk_audio_object::delete_list_length(), 0);
    EXPECT_EQ(vesk_audio_object::play_list_length(), 1);
}

TEST_F(MixerTest, OrderOfVoicesNeverChangesTheClippedSum)
{
    // Newest first: +30000 then +30000 then -30000 would clip early if the
    // mixer clipped per voice; only the final sum is clipped.
    static const short a = 30000, b = 30000, c = -30000;
    new vesk_audio_playout_mono_memory(reinterpret_cast<const unsigned char *>(&a), 2);
    new vesk_audio_playout_mono_memory(reinterpret_cast<const unsigned char *>(&b), 2);
    new vesk_audio_playout_mono_memory(reinterpret_cast<const unsigned char *>(&c), 2);
    EXPECT_EQ(mix().left, 30000);
}

}  // namespace
