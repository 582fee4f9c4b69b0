#include "audio_driver_pa.h"

#include "vesk_audio_base.h"

static PaStream *audio_stream = nullptr;
PaStreamCallback *audio_stream_callback = patestCallback;

void audio_fail(const char *where, const char *reason, int error)
{
    Pa_Terminate();
}

int patestCallback(const void *input, void *output, unsigned long frame_count,
                   const PaStreamCallbackTimeInfo *time_info, PaStreamCallbackFlags status_flags,
                   void *user_data)
{
    short *out = static_cast<short *>(output);
    for (unsigned long i = 0; i < frame_count; i++) {
        vesk_audio_object::fetch_channel_data(out, out + 1);
        out += 2;
    }
    vesk_audio_object::global_audio_starting = 0;
    return vesk_audio_object::global_audio_enabled ? paContinue : paComplete;
}

static int start_failed(const char *reason, int error)
{
    audio_fail("start_audio_internal", reason, error);
    vesk_audio_object::global_audio_starting = 0;
    vesk_audio_object::global_audio_enabled = 0;
    audio_stream = nullptr;
    return 0;
}

int start_audio()
{
    if (vesk_audio_object::global_audio_starting || vesk_audio_object::global_audio_enabled) {
        return 0;
    }
    vesk_audio_object::clear_queues();
    vesk_audio_object::global_audio_enabled = 1;

    PaError err = Pa_Initialize();
    if (err != paNoError) {
        return start_failed("unable to initialize", err);
    }
    PaDeviceIndex device = Pa_GetDefaultOutputDevice();
    if (device == paNoDevice) {
        return start_failed("no device available", 0);
    }
    const PaDeviceInfo *info = Pa_GetDeviceInfo(device);
    if (!info) {
        return start_failed("bad device index?", 0);
    }
    PaStreamParameters parameters;
    parameters.device = device;
    parameters.channelCount = 2;
    parameters.sampleFormat = paInt16;
    parameters.suggestedLatency = info->defaultLowOutputLatency;
    parameters.hostApiSpecificStreamInfo = nullptr;
    err = Pa_OpenStream(&audio_stream, nullptr, &parameters, 44100.0, 1024, paClipOff, audio_stream_callback, nullptr);
    if (err != paNoError) {
        return start_failed("unable to open stream", err);
    }
    err = Pa_StartStream(audio_stream);
    if (err != paNoError) {
        // Pa_Terminate in the failure exit closes the opened stream.
        return start_failed("unable to start stream", err);
    }
    vesk_audio_object::global_audio_starting = 1;
    return 1;
}

void release_audio()
{
    if (!audio_stream) {
        audio_fail("release_audio", "stream not yet allocated?", 0);
        return;
    }
    PaError err = Pa_StopStream(audio_stream);
    if (err != paNoError) {
        audio_fail("release_audio", "unable to stop stream", err);
        return;
    }
    err = Pa_CloseStream(audio_stream);
    if (err != paNoError) {
        audio_fail("release_audio", "unable to close stream", err);
        return;
    }
    audio_stream = nullptr;
}

void stop_audio()
{
    if (!vesk_audio_object::global_audio_enabled) {
        return;
    }
    vesk_audio_object::global_audio_enabled = 0;
    release_audio();
    // A stream stopped before its first buffer never cleared the starting
    // flag; left set, it would refuse every later start.
    vesk_audio_object::global_audio_starting = 0;
    vesk_audio_object::clear_queues();
}
