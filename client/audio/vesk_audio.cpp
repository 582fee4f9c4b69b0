/*
 * Supplies the samples of five kinds of voice, two read from memory and three computed on the fly.
 * Each constructor ends in add_global: by the time that returns, the voice may be playing on the
 * audio thread or, with output off, already destroyed, so no member may be touched after it. The
 * mixer then calls fetch_data once per frame until it returns zero.
 */
#include "vesk_audio.h"

#include <cstring>

static short sample_at(const unsigned char *data, long position)
{
    short s;
    // Copied bytewise because data need not be aligned for a short.
    memcpy(&s, data + position, sizeof s);
    return s;
}

vesk_audio_playout_mono_memory::vesk_audio_playout_mono_memory(const unsigned char *data, long length)
    : length(length), data(data)
{
    add_global(this);
}

int vesk_audio_playout_mono_memory::fetch_data(short *left, short *right)
{
    // Needs a whole sample: with length 5 the samples at 0 and 2 play and the odd last byte is
    // dropped.
    if (position + 1 >= length) {
        return 0;
    }
    short s = sample_at(data, position);
    *left = s;
    *right = s;
    position += 2;
    return 1;
}

vesk_audio_playout_stereo_memory::vesk_audio_playout_stereo_memory(const unsigned char *data, long length)
    : length(length), data(data)
{
    add_global(this);
}

int vesk_audio_playout_stereo_memory::fetch_data(short *left, short *right)
{
    if (position + 3 >= length) {
        return 0;
    }
    *left = sample_at(data, position);
    *right = sample_at(data, position + 2);
    position += 4;
    return 1;
}

vesk_audio_wall_bump::vesk_audio_wall_bump()
{
    add_global(this);
}

int vesk_audio_wall_bump::fetch_data(short *left, short *right)
{
    value = static_cast<short>(value + step);  // 16-bit wrap
    // The turn comes just past the limit: 111 steps of 74 reach 8214, then 222 steps down reach
    // -8214.
    if (value >= limit) {
        step = -step;
    }
    if (value <= -limit) {
        step = -step;
    }
    *left = value;
    *right = value;
    remaining--;
    return remaining > 0;
}

vesk_audio_noise_tick::vesk_audio_noise_tick()
{
    add_global(this);
}

int vesk_audio_noise_tick::fetch_data(short *left, short *right)
{
    // Falls from 2048 at the first sample to 5 at the last (1 * 2048 / 352).
    int amplitude = remaining * 2048 / total;
    seed = seed * 1103515245u + 12345u;  // 32-bit wrap
    int noise = static_cast<int>(seed & 0xFFF) - 2048;
    // The state settles near 16 times amplitude * noise (at most 2^26): no overflow.
    state = state - (state >> 4) + amplitude * noise;
    short out = static_cast<short>(state / 4096);
    *left = out;
    *right = out;
    remaining--;
    return remaining > 0;
}

vesk_audio_white_noise::vesk_audio_white_noise(int milliseconds)
    : remaining(static_cast<int>(milliseconds * 44100.0 / 1000.0))
{
    add_global(this);
}

int vesk_audio_white_noise::fetch_data(short *left, short *right)
{
    *left = static_cast<short>(static_cast<int>(generator.rnd() & 0xFFF) - 2048);
    *right = static_cast<short>(static_cast<int>(generator.rnd() & 0xFFF) - 2048);
    remaining--;
    return remaining > 0;
}
