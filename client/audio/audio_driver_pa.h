#ifndef AUDIO_DRIVER_PA_H
#define AUDIO_DRIVER_PA_H

// The audio output: one PortAudio output stream on the default device,
// 2 interleaved channels of paInt16 at 44100 frames per second, 1024 frames
// per buffer, filled frame by frame from the mixer (vesk_audio_base.h).
//
// States (global_audio_enabled, global_audio_starting, stream):
//   off       0 0 none      -> starting on a successful start_audio
//   starting  1 1 running   -> running at the first callback; off by stop_audio
//   running   1 0 running   -> off by stop_audio
// A failed start leaves the state off. All three functions run on the
// user-interface thread; the callback on PortAudio's thread.
#include <portaudio.h>

// The one line written to standard error when a start finds no output device
// (the sound library's own probing messages are kept off the terminal).
#define MORVANE_NO_AUDIO_DEVICE_LINE "morvane: no audio output device found; sounds are off"

// 1 when the stream runs after the call; 0 when it could not be started and
// also when output is already running or still starting.
int start_audio();
// Stops output and silences and frees every voice; nothing when output is off.
void stop_audio();
// Stops and closes the stream (PortAudio stays initialised).
void release_audio();
// Common failure exit: terminates PortAudio. The step name, reason and error
// code are not shown or logged anywhere.
void audio_fail(const char *where, const char *reason, int error);

// Pa_Initialize probes every host API and device. On a machine without a
// sound card (or without a running JACK server, as on most desktops) ALSA and
// JACK then print dozens of error lines to the player's terminal through their
// own handlers. While a quiet_device_probe lives, ALSA's error handler and
// JACK's error and info functions drop their text; its destructor puts back
// the handlers that were set before, so later messages show as usual.
// Libraries that are not loaded are left alone.
class quiet_device_probe {
public:
    quiet_device_probe();
    ~quiet_device_probe();
    quiet_device_probe(const quiet_device_probe &) = delete;
    quiet_device_probe &operator=(const quiet_device_probe &) = delete;

private:
    typedef void (*jack_message_fn)(const char *);
    void (*alsa_before)() = nullptr;  // ALSA's handler (variadic), as a plain function pointer
    jack_message_fn jack_error_before = nullptr;
    jack_message_fn jack_info_before = nullptr;
};

int patestCallback(const void *input, void *output, unsigned long frame_count,
                   const PaStreamCallbackTimeInfo *time_info, PaStreamCallbackFlags status_flags,
                   void *user_data);

// The function start_audio gives PortAudio for the stream's buffers:
// patestCallback. A test may put its own in front of it (one that holds the
// buffers back from patestCallback), so the order of a stop and the first
// buffer is its choice rather than the scheduler's. Read by start_audio only.
extern PaStreamCallback *audio_stream_callback;

#endif
