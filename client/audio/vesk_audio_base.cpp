/*
 * Keeps playing and finished voices on two linked lists and mixes the playing ones into one
 * clipped stereo frame per call. add_global puts a voice on the play list, fetch_channel_data
 * pulls samples from it and parks it when it finishes, and clear_queues frees it later. Both lists
 * run through the same next field, so a voice can be on only one of them at a time.
 */
#include "vesk_audio_base.h"

vesk_audio_object *vesk_audio_object::global_audio_play_list = nullptr;
vesk_audio_object *vesk_audio_object::global_audio_delete_list = nullptr;
std::atomic<int> vesk_audio_object::global_audio_enabled{0};
std::atomic<int> vesk_audio_object::global_audio_starting{0};
std::mutex vesk_audio_object::play_mutex;
std::mutex vesk_audio_object::delete_mutex;

vesk_audio_object::~vesk_audio_object() = default;

void vesk_audio_object::add_global(vesk_audio_object *voice)
{
    {
        std::lock_guard<std::mutex> hold(play_mutex);
        voice->next = global_audio_play_list;
        global_audio_play_list = voice;
    }
    // With output off this destroys the voice just added, so it must not be used after this line.
    clear_queues();
}

void vesk_audio_object::clear_queue(vesk_audio_object **list)
{
    vesk_audio_object *v = *list;
    *list = nullptr;
    while (v) {
        vesk_audio_object *following = v->next;
        delete v;
        v = following;
    }
}

// Each list is detached under its mutex and destroyed after the mutex is
// released, so the audio callback never waits for destructors.
void vesk_audio_object::clear_queues()
{
    if (!global_audio_enabled) {
        vesk_audio_object *playing;
        {
            std::lock_guard<std::mutex> hold(play_mutex);
            playing = global_audio_play_list;
            global_audio_play_list = nullptr;
        }
        clear_queue(&playing);
    }
    vesk_audio_object *parked;
    {
        std::lock_guard<std::mutex> hold(delete_mutex);
        parked = global_audio_delete_list;
        global_audio_delete_list = nullptr;
    }
    clear_queue(&parked);
}

void vesk_audio_object::fetch_channel_data(short *left, short *right)
{
    // Summed as int: two voices at 30000 give 60000, clipped to 32767 below, where a short would
    // wrap to -5536.
    int sum_left = 0;
    int sum_right = 0;
    {
        std::lock_guard<std::mutex> hold(play_mutex);
        // link is the pointer that leads to v, so unlinking the first voice needs no special case.
        vesk_audio_object **link = &global_audio_play_list;
        vesk_audio_object *v = global_audio_play_list;
        while (v) {
            // Read first: once parked, the voice's next leads into the delete list, and the voice
            // may be freed as soon as delete_mutex is released.
            vesk_audio_object *following = v->next;
            short l = 0;
            short r = 0;
            if (v->fetch_data(&l, &r)) {
                link = &v->next;
            } else {
                // Finished: relinked, never freed here (this is the audio thread).
                *link = following;
                std::lock_guard<std::mutex> hold_delete(delete_mutex);
                v->next = global_audio_delete_list;
                global_audio_delete_list = v;
            }
            // A finished voice still counts here, since the call that returned zero may have
            // written its last sample.
            sum_left += l;
            sum_right += r;
            v = following;
        }
    }
    // -32768 is never produced: the range is symmetric.
    *left = static_cast<short>(sum_left < -32767 ? -32767 : sum_left > 32767 ? 32767 : sum_left);
    *right = static_cast<short>(sum_right < -32767 ? -32767 : sum_right > 32767 ? 32767 : sum_right);
}

static int list_length(vesk_audio_object *v)
{
    int n = 0;
    for (; v; v = v->next) {
        n++;
    }
    return n;
}

int vesk_audio_object::play_list_length()
{
    std::lock_guard<std::mutex> hold(play_mutex);
    return list_length(global_audio_play_list);
}

int vesk_audio_object::delete_list_length()
{
    std::lock_guard<std::mutex> hold(delete_mutex);
    return list_length(global_audio_delete_list);
}
