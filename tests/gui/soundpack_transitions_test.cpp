// The sound pack's rarer state moves: fetched but already outdated (2 -> 4),
// bad and then asked for a newer version (99 -> 4), a failed fetch asked of
// the site only once, and a fetch the downloader refuses leaving the effect
// where it was. Where the order of fetch and completion matters, the fetch
// hook records the request and the test completes it (no thread, no timing);
// the rest goes through the real downloader to the practice site.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sound_site.h"
#include "vesk_audio_base.h"
#include "vesk_soundpack.h"

namespace {

// Fetches asked for through the sound pack's hook, completed by the test.
struct asked_fetch {
    std::string path;
    vesk_download_callback callback;
    void *requester;
};
std::vector<asked_fetch> asked;

void record_fetch(const char *path, vesk_download_callback callback, void *requester)
{
    asked.push_back({path, callback, requester});
}

class SoundPackTransitions : public testing::Test {
protected:
    sound_site site;

    void SetUp() override
    {
        ASSERT_TRUE(site.ok);
        vesk_soundpack::reset_for_tests();
        vesk_audio_object::global_audio_enabled = 1;
        asked.clear();
    }
    void TearDown() override
    {
        vesk_soundpack::fetch = vesk_download::download;
        vesk_audio_object::global_audio_enabled = 0;
        vesk_audio_object::clear_queues();
    }

    // Runs one "sound" payload; true when it started a voice.
    static bool plays(const char *payload)
    {
        vesk_audio_object::global_audio_enabled = 0;
        vesk_audio_object::clear_queues();
        vesk_audio_object::global_audio_enabled = 1;
        vesk_soundpack::parse_audio_tag(payload);
        return vesk_audio_object::play_list_length() == 1;
    }
    static int state(const char *path)
    {
        return vesk_soundpack::effect_state(vesk_soundpack::find_or_create_sound_effect(path));
    }
    // Puts a file of the practice site's pack into the local sound pack.
    void put_local(const char *from, const char *to)
    {
        std::string dest = site.local(to);
        for (size_t i = site.config.size() + 1; (i = dest.find('/', i)) != std::string::npos; i++)
            mkdir(dest.substr(0, i).c_str(), 0755);
        copy_file(site.site_file(from), dest);
    }
    // Completes the oldest recorded fetch with a result (0 fetched, 1 failed),
    // on this thread, as the download worker would.
    static void complete(int result)
    {
        ASSERT_FALSE(asked.empty());
        asked_fetch f = asked.front();
        asked.erase(asked.begin());
        f.callback(f.requester, result);
    }
};

TEST_F(SoundPackTransitions, FetchedFileAlreadyOutdatedIsPlayedAndFetchedAgain)
{
    vesk_soundpack::fetch = record_fetch;
    const char *path = "soundpack/trans/chime.ogg";

    EXPECT_FALSE(plays("trans/chime 3"));
    EXPECT_EQ(state(path), SOUND_FETCHING);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].path, path);

    put_local("soundpack/door.ogg", path);
    complete(0);
    EXPECT_EQ(state(path), SOUND_FETCHED);
    EXPECT_EQ(vesk_soundpack::stored_version(path), 3);

    // The server has moved on to version 4 before the fetched file was
    // loaded: it is loaded and played, and version 4 is fetched (2 -> 4).
    EXPECT_TRUE(plays("trans/chime 4"));
    EXPECT_EQ(state(path), SOUND_REFRESHING);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].path, path);
    // While it runs, the loaded data plays and nothing more is fetched.
    EXPECT_TRUE(plays("trans/chime 4"));
    EXPECT_EQ(asked.size(), 1u);

    complete(0);
    EXPECT_EQ(state(path), SOUND_FETCHED);
    EXPECT_EQ(vesk_soundpack::stored_version(path), 4);
    EXPECT_TRUE(plays("trans/chime 4"));
    EXPECT_EQ(state(path), SOUND_LOADED);
    EXPECT_TRUE(asked.empty());

    // A fetched file that is gone by the time it is asked for is fetched again.
    EXPECT_TRUE(plays("trans/chime 5"));  // loaded data plays while version 5 comes
    complete(0);
    ASSERT_EQ(state(path), SOUND_FETCHED);
    remove(site.local(path).c_str());
    EXPECT_FALSE(plays("trans/chime 5"));
    EXPECT_EQ(state(path), SOUND_FETCHING);
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(SoundPackTransitions, BadFileAskedForInANewerVersionIsFetched)
{
    vesk_soundpack::fetch = record_fetch;
    const char *path = "soundpack/trans/buzz.ogg";
    put_local("soundpack/faults/corrupt.ogg", path);
    vesk_soundpack::update_sound_version(path, 2);

    EXPECT_FALSE(plays("trans/buzz 2"));
    EXPECT_EQ(state(path), SOUND_BAD);
    EXPECT_FALSE(plays("trans/buzz 2"));  // the same version: still bad, no fetch
    EXPECT_TRUE(asked.empty());

    // A newer version: 99 -> 4, fetched; nothing to play yet.
    EXPECT_FALSE(plays("trans/buzz 3"));
    EXPECT_EQ(state(path), SOUND_REFRESHING);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].path, path);
    EXPECT_FALSE(plays("trans/buzz 3"));
    EXPECT_EQ(asked.size(), 1u);

    put_local("soundpack/world/bell.ogg", path);
    complete(0);
    EXPECT_EQ(state(path), SOUND_FETCHED);
    EXPECT_EQ(vesk_soundpack::stored_version(path), 3);
    EXPECT_TRUE(plays("trans/buzz 3"));
    EXPECT_EQ(state(path), SOUND_LOADED);
}

// Through the real downloader: the site is asked once for a file it does not
// have; later requests, of the same or a newer version, never reach it. The
// refused fetch leaves the effect in the state it was put in for the fetch.
TEST_F(SoundPackTransitions, FailedFetchIsAskedOfTheSiteOnlyOnce)
{
    const char *path = "soundpack/trans/never_there.ogg";
    const char *request = "/soundpack/trans/never_there.ogg";
    EXPECT_FALSE(plays("trans/never_there"));
    ASSERT_TRUE(wait_until([&] { return state(path) == SOUND_BAD; }));
    ASSERT_TRUE(wait_until([&] { return !vesk_download::is_queued(path); }));
    EXPECT_TRUE(vesk_download::is_failed(path));
    EXPECT_EQ(site.server.requests(request), 1);

    EXPECT_FALSE(plays("trans/never_there"));
    EXPECT_FALSE(plays("trans/never_there 1"));
    EXPECT_EQ(state(path), SOUND_BAD);

    // A newer version: 99 -> 4, and the downloader refuses the path at once
    // (no thread, no callback), so the effect stays refreshing with nothing
    // to play, and is not fetched again.
    EXPECT_FALSE(plays("trans/never_there 2"));
    EXPECT_EQ(state(path), SOUND_REFRESHING);
    EXPECT_FALSE(vesk_download::is_queued(path));
    EXPECT_FALSE(plays("trans/never_there 3"));
    EXPECT_EQ(state(path), SOUND_REFRESHING);

    // A fresh effect for the same path (the sound pack forgot it, the
    // downloader did not): new -> 1, refused, and it stays fetching.
    vesk_soundpack::reset_for_tests();
    EXPECT_FALSE(plays("trans/never_there"));
    EXPECT_EQ(state(path), SOUND_FETCHING);
    EXPECT_FALSE(vesk_download::is_queued(path));
    EXPECT_FALSE(vesk_download::any_queued());
    EXPECT_FALSE(plays("trans/never_there"));
    EXPECT_EQ(state(path), SOUND_FETCHING);

    EXPECT_EQ(site.server.requests(request), 1);
}

} // namespace
