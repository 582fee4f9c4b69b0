// Version file "sound_version.cfg" (the client's XML dialect, vesk_xml.h):
//
//   <?xml version="1.0" encoding="ISO-8859-1"?>
//   (empty line)
//   <comment>
//   \tThis file contains version info ... (four lines, each after a tab)
//   </comment>
//   (empty line)
//   <version_info>                  one per entry, in list order
//       <filename>soundpack/door.ogg</filename>
//       <version>3</version>
//   </version_info>
//
// On loading, entries with an empty file name or version 0 are dropped.
#include "vesk_soundpack.h"

#include "qorinconfig.h"
#include "util.h"
#include "vesk_audio.h"
#include "vesk_sound_decoder.h"
#include "vesk_xml.h"

#include <cstring>
#include <string>

vesk_soundpack *vesk_soundpack::instance = nullptr;
// Called through a pointer so that another download function can be put in; start_fetch skips the
// call when it is null.
void (*vesk_soundpack::fetch)(const char *, vesk_download_callback, void *) = vesk_download::download;

static const char VERSION_FILE[] = "sound_version.cfg";

vesk_soundpack::vesk_soundpack() = default;

vesk_soundpack *vesk_soundpack::Instance()
{
    if (!instance) {
        // Set before loading, because load_version_info puts its entries straight into instance.
        instance = new vesk_soundpack();
        load_version_info();
    }
    return instance;
}

void vesk_soundpack::reset_for_tests()
{
    // The block below ends the lock before load_version_info, which takes the same mutex for each
    // entry it adds.
    vesk_soundpack *s = Instance();
    {
        wxMutexLocker hold(s->mutex);
        while (s->effects) {
            vesk_sound_effect *e = s->effects;
            s->effects = e->next;
            delete e;
        }
        while (s->versions) {
            vesk_sound_version *v = s->versions;
            s->versions = v->next;
            delete v;
        }
    }
    load_version_info();
}

// A name is refused when its path would hold ".." right before a "/" (it
// could leave the sound pack folder) or when it holds control bytes (they
// would reach the request line of the download).
static bool name_refused(const char *name)
{
    // Read as unsigned so that bytes from 0x80 up pass; as signed char they could be negative and
    // fall under the 0x20 test.
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(name); *p; p++) {
        if (*p < 0x20 || *p == 0x7F) {
            return true;
        }
    }
    // The fixed parts take 14 characters, so a name of 85 gives a path of 99 and fits with its end
    // byte, while one of 86 is refused.
    std::string path = std::string("soundpack/") + name + ".ogg";
    // A path longer than the effect's 100-byte path would be cut, and a cut
    // path can end in "/.." or name another sound: such names are refused.
    return path.size() >= 100 || path.find("../") != std::string::npos;
}

// path must hold 100 bytes. The name must have passed name_refused, which rules out a path that
// would be cut here.
static void effect_path(const char *name, char *path)
{
    std::string full = std::string("soundpack/") + name + ".ogg";
    safe_strcpy(path, full.c_str(), 100);
}

// Keeps one effect per path, so state and data are shared by all requests for that sound. An
// effect stays listed until reset_for_tests deletes it, which lets a running download hold the
// pointer.
vesk_sound_effect *vesk_soundpack::find_or_create_sound_effect(const char *path)
{
    vesk_soundpack *s = Instance();
    wxMutexLocker hold(s->mutex);
    for (vesk_sound_effect *e = s->effects; e; e = e->next) {
        if (!strcmp(e->path, path)) {
            return e;
        }
    }
    vesk_sound_effect *e = new vesk_sound_effect;
    safe_strcpy(e->path, path, sizeof e->path);
    e->next = s->effects;
    s->effects = e;
    return e;
}

// Locked because download_callback_function changes the state under the same mutex. The result is
// a snapshot and may be out of date once returned.
int vesk_soundpack::effect_state(const vesk_sound_effect *effect)
{
    wxMutexLocker hold(Instance()->mutex);
    return effect->state;
}

// Returns 1 when the file could be opened, even if it proved unsuitable, so a caller that needs a
// playable sound must also look at the state. With 0 the effect is unchanged. An unsuitable file
// sets SOUND_BAD but leaves the earlier data in place.
int vesk_soundpack::load_from_file(vesk_sound_effect *effect, const char *relative_path)
{
    if (!global_config_directory_path) {
        return 0;
    }
    std::string file = std::string(global_config_directory_path) + "/" + relative_path;
    vesk_decoded_sound sound;
    // Decoded before the mutex is taken, so file reading does not hold up other users of the
    // lists.
    vesk_decode_result result = vesk_decode_sound_file(file.c_str(), &sound);
    if (result == VESK_DECODE_NO_FILE) {
        return 0;
    }
    wxMutexLocker hold(Instance()->mutex);
    if (result == VESK_DECODE_OK) {
        // The previous buffer is kept: a voice may still be playing it.
        effect->data = sound.data;
        effect->size = sound.size;
        effect->channels = sound.channels;
        effect->state = SOUND_LOADED;
    } else {
        effect->state = SOUND_BAD;
    }
    return 1;
}

static vesk_sound_version *find_version(vesk_sound_version *v, const char *path)
{
    for (; v; v = v->next) {
        if (!strcmp(v->file_name, path)) {
            return v;
        }
    }
    return nullptr;
}

// Returns 1 when a listed version below 1000 differs from the requested one in either direction:
// stored 2 against requested 3 gives 1, and so does stored 5 against 3. A path not in the list
// gives 0.
int vesk_soundpack::check_sound_version(const char *path, int version)
{
    vesk_soundpack *s = Instance();
    wxMutexLocker hold(s->mutex);
    vesk_sound_version *v = find_version(s->versions, path);
    return v && v->version != version && v->version < 1000 ? 1 : 0;
}

int vesk_soundpack::stored_version(const char *path)
{
    vesk_soundpack *s = Instance();
    wxMutexLocker hold(s->mutex);
    vesk_sound_version *v = find_version(s->versions, path);
    return v ? v->version : 0;
}

// The caller holds the mutex, and Instance() must have run before, since instance is used
// directly. download_callback_function needs this form because it already holds the lock.
void vesk_soundpack::update_sound_version_unlocked(const char *path, int version)
{
    char key[100];
    safe_strcpy(key, path, sizeof key);
    // Looked up by the cut key, the same text a new entry stores.
    vesk_sound_version *v = find_version(instance->versions, key);
    if (!v) {
        v = new vesk_sound_version;
        safe_strcpy(v->file_name, key, sizeof v->file_name);
        v->next = instance->versions;
        instance->versions = v;
    }
    v->version = version;
}

void vesk_soundpack::update_sound_version(const char *path, int version)
{
    vesk_soundpack *s = Instance();
    wxMutexLocker hold(s->mutex);
    update_sound_version_unlocked(path, version);
}

// Success only marks the file as ready; decoding waits for the next get_sound_data. The version is
// recorded only then too, so after a failed refresh the stored number still differs and the next
// request tries again.
void vesk_soundpack::download_callback_function(vesk_sound_effect *effect, int result)
{
    vesk_soundpack *s = Instance();
    wxMutexLocker hold(s->mutex);
    if (result == 0) {
        effect->state = SOUND_FETCHED;
        update_sound_version_unlocked(effect->path, effect->version);
    } else {
        effect->state = SOUND_BAD;
    }
}

// Adapts the callback to the download function: requester is the effect that start_fetch passed
// in.
static void download_finished(void *requester, int result)
{
    vesk_soundpack::download_callback_function(static_cast<vesk_sound_effect *>(requester), result);
}

// The state is set before the fetch starts: the callback may run at once.
void vesk_soundpack::start_fetch(vesk_sound_effect *effect, int version, int state)
{
    {
        wxMutexLocker hold(Instance()->mutex);
        // Kept in the effect so that the callback can record which version was fetched.
        effect->version = version;
        effect->state = state;
    }
    if (fetch) {
        // Called with the mutex released, because the callback takes it and may run before fetch
        // returns.
        fetch(effect->path, download_finished, effect);
    }
}

// Finds the effect for a name, loading or downloading as its state demands, and returns null when
// there is nothing to play yet. Example: a loaded sound is stored as version 2 and version 3 is
// requested. The old sound is returned while the download runs as SOUND_REFRESHING; the callback
// stores 3 and sets SOUND_FETCHED, and the next request loads the new file.
vesk_sound_effect *vesk_soundpack::get_sound_data(const char *name, int version)
{
    if (!name || name_refused(name)) {
        return nullptr;
    }
    char path[100];
    effect_path(name, path);
    vesk_sound_effect *effect = find_or_create_sound_effect(path);

    int state = effect_state(effect);
    if (state == SOUND_NEW) {
        const char *slash = strrchr(name, '/');
        // Only the part after the last slash counts for a custom sound: "door/creak" looks for
        // "soundpack/custom/creak.ogg".
        std::string custom = std::string("soundpack/custom/") + (slash ? slash + 1 : name) + ".ogg";
        if (load_from_file(effect, custom.c_str()) && effect_state(effect) == SOUND_LOADED) {
            wxMutexLocker hold(Instance()->mutex);
            // From now on requests return this effect at once, with no version check and no
            // download.
            effect->state = SOUND_CUSTOM;
            return effect;
        }
        wxMutexLocker hold(Instance()->mutex);
        // An unsuitable custom file has set SOUND_BAD; back to new, so that the ordinary file gets
        // its turn.
        effect->state = SOUND_NEW;
    } else if (state == SOUND_CUSTOM) {
        return effect;
    }

    int outdated = check_sound_version(path, version);
    if (!outdated) {
        // Gives an unlisted sound its first entry, so that a later request for another version
        // counts as outdated.
        update_sound_version(path, version);
    }

    state = effect_state(effect);
    switch (state) {
    case SOUND_NEW:
        if (load_from_file(effect, path)) {
            // Also reached with SOUND_BAD after an unsuitable file, which is why parse_audio_tag
            // tests data itself.
            return effect;
        }
        start_fetch(effect, version, SOUND_FETCHING);
        return nullptr;
    case SOUND_FETCHING:
        // A download is under way, so no second one starts. If this request wants another version,
        // that shows once the file has arrived.
        return nullptr;
    case SOUND_FETCHED:
        if (load_from_file(effect, path)) {
            if (!outdated) {
                return effect;
            }
            // The version wanted changed during the download: the file that came is played and the
            // wanted one is fetched behind it.
            start_fetch(effect, version, SOUND_REFRESHING);
            return effect;
        }
        // The fetched file could not be opened, so it is downloaded again.
        start_fetch(effect, version, SOUND_FETCHING);
        return nullptr;
    default:  // loaded, refreshing, bad
        // A bad sound is fetched again only when outdated; repeating the same version does not
        // retry a failed first download.
        if (outdated && state != SOUND_REFRESHING) {
            start_fetch(effect, version, SOUND_REFRESHING);
        }
        // state is the value from before start_fetch, so a bad sound gives null even when its
        // refresh has just begun.
        return state == SOUND_BAD ? nullptr : effect;
    }
}

// Takes a name, an optional version and further words. "door 3 preload" loads or fetches version 3
// of soundpack/door.ogg without playing it; "door" alone asks for version 1 and plays it if it is
// ready.
void vesk_soundpack::parse_audio_tag(const char *payload)
{
    if (!payload) {
        return;
    }
    while (is_blank(*payload)) {
        payload++;
    }
    char name[8000];
    int n = 0;
    const char *p = payload;
    while (*p && !is_blank(*p)) {
        // An overlong name is cut but still read to its end; at 7999 characters name_refused turns
        // it down anyway.
        if (n < (int)sizeof name - 1) {
            name[n++] = *p;
        }
        p++;
    }
    name[n] = 0;
    if (!n) {
        return;
    }
    vesk_sound_effect *effect;
    const char *second = next_arg(payload);
    if (second) {
        int version = 1;
        if (!is_int(second, &version)) {
            version = 1;
        }
        effect = get_sound_data(name, version);
        // Searched from the third word on, and after get_sound_data, so that a preload still
        // starts the loading or the download.
        for (const char *word = next_arg(second); word; word = next_arg(word)) {
            if (wordcmp(word, "preload")) {
                return;
            }
        }
    } else {
        effect = get_sound_data(name, 1);
    }
    if (!effect) {
        return;
    }
    const unsigned char *data;
    long size;
    int channels;
    {
        // The three values are copied under one lock so that they describe the same buffer, even
        // if a reload replaces it right after.
        wxMutexLocker hold(Instance()->mutex);
        data = effect->data;
        size = effect->size;
        channels = effect->channels;
    }
    if (!data) {
        return;
    }
    if (channels == 1) {
        new vesk_audio_playout_mono_memory(data, size);
    } else if (channels == 2) {
        new vesk_audio_playout_stereo_memory(data, size);
    }
}

// Callers check global_config_directory_path first; a null pointer must not reach std::string.
static std::string version_file_path()
{
    return std::string(global_config_directory_path) + "/" + VERSION_FILE;
}

// Adds entries without looking for earlier ones, so the list should be empty before. Each goes to
// the front: of two entries for one file, the later in the file is found first, and a load
// followed by a save reverses the order.
void vesk_soundpack::load_version_info()
{
    if (!global_config_directory_path) {
        return;
    }
    FILE *f = fopen(version_file_path().c_str(), "rb");
    if (!f) {
        return;
    }
    // The header line is not part of the dialect.
    int ch;
    // The EOF test ends the loop for a file without a line break.
    while ((ch = fgetc(f)) != EOF && ch != '\n') {
    }
    vesk_xml_reader r(f);
    char tag[8000];
    while (r.read_tag(tag, sizeof tag)) {
        if (!wordcmp(tag, "version_info")) {
            r.skip_data();
            continue;
        }
        // Cleared for each entry, so a missing child cannot take its value from the entry before.
        char file_name[100] = {0};
        int version = 0;
        char child[8000];
        while (r.read_tag(child, sizeof child)) {
            if (wordcmp(child, "filename")) {
                r.read_data(file_name, sizeof file_name);
            } else if (wordcmp(child, "version")) {
                r.read_data(&version);
            } else {
                r.skip_data();
            }
        }
        if (file_name[0] && version != 0) {
            wxMutexLocker hold(instance->mutex);
            vesk_sound_version *v = new vesk_sound_version;
            safe_strcpy(v->file_name, file_name, sizeof v->file_name);
            v->version = version;
            v->next = instance->versions;
            instance->versions = v;
        }
    }
    fclose(f);
}

void vesk_soundpack::save_version_info()
{
    if (!global_config_directory_path) {
        return;
    }
    // Comes before the open, so that a first call reads the stored entries before the file is
    // written.
    vesk_soundpack *s = Instance();
    vesk_safe_file file;
    FILE *f = file.open(version_file_path().c_str());
    if (!f) {
        return;
    }
    fputs(VESK_XML_HEADER, f);
    fputs("<comment>\n", f);
    fputs("\tThis file contains version info for offical Morvane sound effects.\n", f);
    fputs("\tTo create a custom sound pack, create a folder named 'custom' in the\n", f);
    fputs("\t'soundpack' folder and place your .ogg files directly in the 'custom'\n", f);
    fputs("\tfolder.\n", f);
    fputs("</comment>\n\n", f);
    {
        vesk_xml_writer w(f);
        wxMutexLocker hold(s->mutex);
        for (vesk_sound_version *v = s->versions; v; v = v->next) {
            w.start_tag("version_info", 1);
            // Turns each byte into the character of the same number, so names with bytes above
            // 0x7F need not be valid UTF-8.
            w.write_single_field("filename", wxString::From8BitData(v->file_name));
            w.write_single_field("version", v->version);
            w.end_tag(1);
        }
    }
    // Reached after the block has ended the writer and released the mutex.
    file.commit();
}
