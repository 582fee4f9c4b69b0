#include "audio_driver_pa.h"

#include <cstdio>
#include <dlfcn.h>

#include "vesk_audio_base.h"

static PaStream *audio_stream = nullptr;
PaStreamCallback *audio_stream_callback = patestCallback;

// quiet_device_probe reaches ALSA and JACK through the symbols PortAudio loaded
// (dlsym on the running process), so the client links neither of them: a
// PortAudio built without JACK simply has no JACK symbols to find.
//   ALSA: int snd_lib_error_set_handler(snd_lib_error_handler_t), where the
//         handler is void (const char *file, int line, const char *function,
//         int err, const char *fmt, ...), with the current one kept in the
//         exported variable snd_lib_error.
//   JACK: void jack_set_error_function(void (*)(const char *)) and
//         jack_set_info_function, with the current ones kept in the exported
//         variables jack_error_callback and jack_info_callback.
namespace {

typedef void (*alsa_error_handler)(const char *, int, const char *, int, const char *, ...);
typedef int (*alsa_set_handler_fn)(alsa_error_handler);
typedef void (*jack_set_function_fn)(void (*)(const char *));

void alsa_quiet(const char *, int, const char *, int, const char *, ...) {}
void jack_quiet(const char *) {}

template <typename T> T process_symbol(const char *name)
{
    return reinterpret_cast<T>(dlsym(RTLD_DEFAULT, name));
}

}  // namespace

quiet_device_probe::quiet_device_probe()
{
    alsa_set_handler_fn alsa_set = process_symbol<alsa_set_handler_fn>("snd_lib_error_set_handler");
    alsa_error_handler *alsa_now = process_symbol<alsa_error_handler *>("snd_lib_error");
    if (alsa_set && alsa_now) {
        alsa_before = reinterpret_cast<void (*)()>(*alsa_now);
        alsa_set(alsa_quiet);
    }
    jack_set_function_fn set_error = process_symbol<jack_set_function_fn>("jack_set_error_function");
    jack_set_function_fn set_info = process_symbol<jack_set_function_fn>("jack_set_info_function");
    jack_message_fn *error_now = process_symbol<jack_message_fn *>("jack_error_callback");
    jack_message_fn *info_now = process_symbol<jack_message_fn *>("jack_info_callback");
    if (set_error && error_now) {
        jack_error_before = *error_now;
        set_error(jack_quiet);
    }
    if (set_info && info_now) {
        jack_info_before = *info_now;
        set_info(jack_quiet);
    }
}

quiet_device_probe::~quiet_device_probe()
{
    if (alsa_before) {
        process_symbol<alsa_set_handler_fn>("snd_lib_error_set_handler")(
            reinterpret_cast<alsa_error_handler>(alsa_before));
    }
    if (jack_error_before) {
        process_symbol<jack_set_function_fn>("jack_set_error_function")(jack_error_before);
    }
    if (jack_info_before) {
        process_symbol<jack_set_function_fn>("jack_set_info_function")(jack_info_before);
    }
}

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

    PaError err;
    {
        quiet_device_probe quiet;
        err = Pa_Initialize();
    }
    if (err != paNoError) {
        return start_failed("unable to initialize", err);
    }
    PaDeviceIndex device = Pa_GetDefaultOutputDevice();
    if (device == paNoDevice) {
        // The probe's own messages are hidden; this line says what they meant.
        fputs(MORVANE_NO_AUDIO_DEVICE_LINE "\n", stderr);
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
