// The sound pack's outside inputs: the "sound" tag (NAME [VERSION [preload]])
// and the version file it keeps in the settings folder (XML dialect). The
// first byte picks which. Invariants: a fetch is only ever asked for a
// relative path inside the sound pack, without a ".." segment, control bytes
// or an absolute start; the version file reads to its end whatever it holds.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "fuzz_support.h"
#include "qorinconfig.h"
#include "vesk_soundpack.h"

static std::string folder;

static void record_fetch(const char *path, vesk_download_callback callback, void *requester)
{
    FUZZ_CHECK(path && path[0] && path[0] != '/');
    // No ".." segment anywhere: not before a "/", not at the end.
    FUZZ_CHECK(!strstr(path, "../"));
    size_t n = strlen(path);
    FUZZ_CHECK(!(n >= 2 && !strcmp(path + n - 2, "..") && (n == 2 || path[n - 3] == '/')));
    for (const char *p = path; *p; ++p)
        FUZZ_CHECK(static_cast<unsigned char>(*p) >= 32 && *p != 127);
    FUZZ_CHECK(!strncmp(path, "soundpack/", 10));
    // The transfer fails at once, as with no web site.
    callback(requester, 0);
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    folder = fuzz_scratch_folder("sound");
    global_config_directory_path = strdup(folder.c_str());
    vesk_soundpack::fetch = record_fetch;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    if (data[0] & 1) {
        std::string payload = fuzz_payload(data + 1, size - 1);
        vesk_soundpack::parse_audio_tag(payload.c_str());
        vesk_soundpack::parse_audio_tag(payload.c_str()); // a second time: the failed path is not fetched again
    } else {
        FILE *f = fopen((folder + "/sound_version.cfg").c_str(), "wb");
        if (!f)
            return 0;
        fwrite(data + 1, 1, size - 1, f);
        fclose(f);
    }
    vesk_soundpack::reset_for_tests(); // forgets the effects and reloads the version file
    return 0;
}
