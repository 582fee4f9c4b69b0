#ifndef VESK_SOUNDPACK_H
#define VESK_SOUNDPACK_H

// The sound pack: Ogg Vorbis files under the configuration directory, fetched
// from the game's web site when missing or outdated, decoded once into memory
// and played through the mixer.
//
//   soundpack/NAME.ogg          the downloaded file (NAME may hold "/")
//   soundpack/custom/BASE.ogg   the player's replacement, BASE being NAME
//                               after its last "/"; always preferred, never
//                               fetched or versioned
//   sound_version.cfg           which version of each downloaded file is held
//
// The "sound" tag (wire: NAME [VERSION [WORD...]], words separated by space,
// tab or line feed): the version is 1 unless the second word is a number;
// a "preload" word after the version fetches or loads without playing.
//
// Effect states: 0 new, 1 fetching (nothing to play), 2 fetched (loaded at
// the next request), 3 loaded, 4 refreshing (the loaded data keeps playing),
// 5 custom (final), 99 bad. Moves: 0->5, 0->3|99, 0->1->2->3, 3->4->2->3,
// 1|4->99, 99->4.
//
// Threads: everything runs on the interface thread except
// download_callback_function, which the download worker calls. The mutex
// guards both lists and every effect's state and version; decoding and file
// I/O run without it. Decoded buffers are never freed while the program
// runs, so a voice still playing an older buffer stays valid after a reload.
#include "vesk_download.h"

#include <wx/thread.h>

enum {
    SOUND_NEW = 0,
    SOUND_FETCHING = 1,
    SOUND_FETCHED = 2,
    SOUND_LOADED = 3,
    SOUND_REFRESHING = 4,
    SOUND_CUSTOM = 5,
    SOUND_BAD = 99,
};

struct vesk_sound_effect {
    unsigned char *data = nullptr;
    long size = 0;
    int channels = 0;
    char path[100] = {0};  // "soundpack/" NAME ".ogg", cut to 99 characters: the key
    int state = SOUND_NEW;
    int version = 0;       // the version last asked for when a fetch was started
    vesk_sound_effect *next = nullptr;
};

struct vesk_sound_version {
    char file_name[100];
    int version;
    vesk_sound_version *next;
};

class vesk_soundpack {
public:
    static vesk_soundpack *Instance();

    static void parse_audio_tag(const char *payload);
    static vesk_sound_effect *get_sound_data(const char *name, int version);
    static vesk_sound_effect *find_or_create_sound_effect(const char *path);
    static int load_from_file(vesk_sound_effect *effect, const char *relative_path);
    static int check_sound_version(const char *path, int version);
    static void update_sound_version(const char *path, int version);
    static void update_sound_version_unlocked(const char *path, int version);
    static void download_callback_function(vesk_sound_effect *effect, int result);
    static void load_version_info();
    static void save_version_info();

    // The state and version of an effect, read under the mutex (the download
    // callback may change them at any time).
    static int effect_state(const vesk_sound_effect *effect);
    // The version the version file holds for a path, 0 when none.
    static int stored_version(const char *path);

    // How a fetch is started: vesk_download::download unless a test puts its
    // own here.
    static void (*fetch)(const char *path, vesk_download_callback callback, void *requester);

    // Forgets every effect and version entry and reloads the version file
    // (tests; effects' buffers stay allocated, as voices may use them).
    static void reset_for_tests();

private:
    vesk_soundpack();
    static void start_fetch(vesk_sound_effect *effect, int version, int state);

    static vesk_soundpack *instance;
    vesk_sound_effect *effects = nullptr;
    vesk_sound_version *versions = nullptr;
    wxMutex mutex;
};

#endif
