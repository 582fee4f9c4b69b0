#ifndef VESK_AUDIO_H
#define VESK_AUDIO_H

// The mixer's voices. Each constructor hands the new voice to the mixer
// (vesk_audio_object::add_global); callers write `new vesk_audio_wall_bump();`
// and keep no pointer. A voice made while output is off is destroyed at once
// and never heard, so callers never check whether sound is on.
//
// All sample arithmetic is integer. "Frame" means one left and one right
// sample at 44100 frames per second.
#include "random.h"
#include "vesk_audio_base.h"

// Mono 16-bit samples in the machine's byte order; floor(length / 2) frames.
// The data is not owned: the sound pack keeps every decoded buffer alive for
// the whole run.
class vesk_audio_playout_mono_memory : public vesk_audio_object {
public:
    vesk_audio_playout_mono_memory(const unsigned char *data, long length);
    int fetch_data(short *left, short *right) override;

private:
    long position = 0;
    long length;
    const unsigned char *data;
};

// Interleaved left, right 16-bit samples; floor(length / 4) frames.
class vesk_audio_playout_stereo_memory : public vesk_audio_object {
public:
    vesk_audio_playout_stereo_memory(const unsigned char *data, long length);
    int fetch_data(short *left, short *right) override;

private:
    long position = 0;
    long length;
    const unsigned char *data;
};

// The bump of a refused move: a triangle wave of amplitude 8192 (step 74 per
// sample, about 100 Hz) for 661 samples (15 ms). The automap's walk-fail
// handler starts one per accepted bump.
class vesk_audio_wall_bump : public vesk_audio_object {
public:
    vesk_audio_wall_bump();
    int fetch_data(short *left, short *right) override;

private:
    int remaining = 661;
    int limit = 8192;
    int step = 74;
    short value = 0;
};

// The click of an image button: 352 samples (8 ms) of leaky-integrated noise
// whose amplitude falls linearly to zero, the same on both channels.
class vesk_audio_noise_tick : public vesk_audio_object {
public:
    vesk_audio_noise_tick();
    int fetch_data(short *left, short *right) override;

private:
    int remaining = 352;
    int total = 352;
    int state = 0;
    unsigned int seed = 689052;
};

// White noise in the range -2048..2047 on each channel for the given time.
// Its generator belongs to the voice and is used only on the audio thread.
class vesk_audio_white_noise : public vesk_audio_object {
public:
    explicit vesk_audio_white_noise(int milliseconds);
    int fetch_data(short *left, short *right) override;

private:
    int remaining;
    NRandom generator;
};

#endif
