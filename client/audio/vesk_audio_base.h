#ifndef VESK_AUDIO_BASE_H
#define VESK_AUDIO_BASE_H

// The software mixer: every sound that plays is a voice (a subclass of
// vesk_audio_object) on the play list; the audio callback asks the mixer for
// one output frame at a time (fetch_channel_data), the mixer asks every voice
// for its next frame, sums and clips. Output is signed 16-bit stereo at
// 44100 frames per second.
//
// Lifetime: a voice is owned by the list that holds it. Creating a voice
// hands it to the mixer (each constructor ends with add_global(this)); the
// creator keeps no pointer. A voice that has finished is moved from the play
// list to the delete list by the audio thread, which never frees memory; the
// user-interface thread frees parked voices in clear_queues(), which runs
// whenever a voice is added and whenever output starts or stops. While output
// is off (global_audio_enabled 0) clear_queues() also destroys every voice on
// the play list, so a voice made then is never heard.
//
// Locks: play_mutex guards the play list, delete_mutex the delete list. The
// only nesting is in fetch_channel_data (play_mutex held while delete_mutex is
// taken to park a voice); nothing takes them in the other order. Neither is
// held by the interface thread during slow work: clear_queues only unlinks
// under a lock and destroys voices after releasing it.
#include <atomic>
#include <mutex>

class vesk_audio_object {
public:
    // Writes the voice's next left and right sample. Returns nonzero when the
    // voice has further samples after this one, zero when this call delivered
    // its last sample or had nothing left to deliver.
    virtual int fetch_data(short *left, short *right) = 0;
    virtual ~vesk_audio_object();

    vesk_audio_object *next = nullptr;

    static vesk_audio_object *global_audio_play_list;
    static vesk_audio_object *global_audio_delete_list;
    // Written by the output stream (audio_driver_pa) on the interface thread;
    // the callback clears global_audio_starting and reads
    // global_audio_enabled. Shared without a lock; atomic so that the two
    // threads' plain loads and stores are well defined.
    static std::atomic<int> global_audio_enabled;
    static std::atomic<int> global_audio_starting;
    static std::mutex play_mutex;
    static std::mutex delete_mutex;

    // Puts the voice at the front of the play list, then runs clear_queues().
    static void add_global(vesk_audio_object *voice);
    // Output off: destroys every voice on the play list. Always: destroys every
    // voice on the delete list. Interface thread only.
    static void clear_queues();
    // Destroys the voices of one list front to back and leaves it empty
    // (the caller holds the list's mutex).
    static void clear_queue(vesk_audio_object **list);
    // Mixes one output frame; the output callback calls it once per frame.
    static void fetch_channel_data(short *left, short *right);

    // Number of voices on each list (tests).
    static int play_list_length();
    static int delete_list_length();

protected:
    vesk_audio_object() = default;
};

#endif
