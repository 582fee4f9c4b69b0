// The sound pack's state walks, with its fetches going to the practice
// world's web site on 127.0.0.1 through the real downloader. Output is marked
// "on" without a stream, so a played sound shows as a voice on the play list.
#include <gtest/gtest.h>

#include "sound_site.h"
#include "vesk_audio_base.h"
#include "vesk_soundpack.h"

namespace {

class SoundPackTest : public testing::Test {
protected:
    sound_site site;

    void SetUp() override
    {
        ASSERT_TRUE(site.ok);
        vesk_soundpack::reset_for_tests();
        vesk_audio_object::global_audio_enabled = 1;
    }
    void TearDown() override
    {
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
    static vesk_sound_effect *effect(const char *path)
    {
        return vesk_soundpack::find_or_create_sound_effect(path);
    }
    static int state(const char *path) { return vesk_soundpack::effect_state(effect(path)); }
    bool wait_state(const char *path, int wanted)
    {
        return wait_until([&] { return state(path) == wanted; });
    }
    void put_local(const char *from, const char *to)
    {
        std::string dest = site.local(to);
        for (size_t i = site.config.size() + 1; (i = dest.find('/', i)) != std::string::npos; i++)
            mkdir(dest.substr(0, i).c_str(), 0755);
        copy_file(site.site_file(from), dest);
    }
    int requests(const char *name) { return site.server.requests(std::string("/soundpack/") + name + ".ogg"); }
};

TEST_F(SoundPackTest, FirstFetchThenPlay)
{
    const char *path = "soundpack/step.ogg";
    EXPECT_FALSE(plays("step"));
    EXPECT_TRUE(state(path) == SOUND_FETCHING || state(path) == SOUND_FETCHED);
    ASSERT_TRUE(wait_state(path, SOUND_FETCHED));
    EXPECT_EQ(vesk_soundpack::stored_version(path), 1);
    EXPECT_TRUE(plays("step"));
    EXPECT_EQ(state(path), SOUND_LOADED);
    // 0.25 s of mono: 11025 samples of 2 bytes.
    EXPECT_EQ(effect(path)->size, 22050);
    EXPECT_EQ(effect(path)->channels, 1);
    EXPECT_TRUE(plays("step"));
    EXPECT_EQ(requests("step"), 1);
}

TEST_F(SoundPackTest, CustomFileWinsAndIsNeverFetched)
{
    put_local("soundpack/door.ogg", "soundpack/custom/door.ogg");
    EXPECT_TRUE(plays("doors/door 7"));
    EXPECT_EQ(state("soundpack/doors/door.ogg"), SOUND_CUSTOM);
    EXPECT_TRUE(plays("doors/door 8"));
    EXPECT_EQ(requests("doors/door"), 0);
    EXPECT_EQ(vesk_soundpack::stored_version("soundpack/doors/door.ogg"), 0);
}

TEST_F(SoundPackTest, NewerVersionRefreshesWhileTheOldDataPlays)
{
    const char *path = "soundpack/door.ogg";
    put_local("soundpack/door.ogg", path);
    vesk_soundpack::update_sound_version(path, 2);
    // The first request plays the file on disk without fetching.
    EXPECT_TRUE(plays("door 3"));
    EXPECT_EQ(state(path), SOUND_LOADED);
    EXPECT_EQ(requests("door"), 0);
    // The second starts a fetch and still plays the data already loaded.
    const unsigned char *old_data = effect(path)->data;
    EXPECT_TRUE(plays("door 3"));
    ASSERT_TRUE(wait_state(path, SOUND_FETCHED));
    EXPECT_EQ(requests("door"), 1);
    EXPECT_EQ(vesk_soundpack::stored_version(path), 3);
    // The next request loads the new file into a new buffer.
    EXPECT_TRUE(plays("door 3"));
    EXPECT_EQ(state(path), SOUND_LOADED);
    EXPECT_NE(effect(path)->data, old_data);
    EXPECT_EQ(requests("door"), 1);
}

TEST_F(SoundPackTest, StoredVersionOf1000OrMoreOnlyAdoptsTheAskedVersion)
{
    const char *path = "soundpack/hit.ogg";
    put_local("soundpack/hit.ogg", path);
    vesk_soundpack::update_sound_version(path, 1000);
    EXPECT_TRUE(plays("hit 5"));
    EXPECT_EQ(vesk_soundpack::stored_version(path), 5);
    EXPECT_EQ(requests("hit"), 0);
    // Yet another version is fetched as usual.
    EXPECT_TRUE(plays("hit 6"));
    ASSERT_TRUE(wait_state(path, SOUND_FETCHED));
    EXPECT_EQ(requests("hit"), 1);
    EXPECT_EQ(vesk_soundpack::stored_version(path), 6);
}

TEST_F(SoundPackTest, PreloadFetchesWithoutPlaying)
{
    put_local("soundpack/victory.ogg", "soundpack/victory.ogg");
    EXPECT_FALSE(plays("victory 3 preload"));
    EXPECT_EQ(state("soundpack/victory.ogg"), SOUND_LOADED);
    // "preload" in the version place is a version of 1 with nothing after it.
    EXPECT_TRUE(plays("victory preload"));
    EXPECT_TRUE(plays("victory"));
    EXPECT_TRUE(plays(" victory\t3\n"));
}

TEST_F(SoundPackTest, UnsuitableFilesAreBadAndPlayNothing)
{
    static const char *const faults[] = {"stereo", "rate", "long", "corrupt", "empty"};
    for (const char *fault : faults) {
        std::string name = std::string("faults/") + fault;
        std::string path = "soundpack/" + name + ".ogg";
        put_local(path.c_str(), path.c_str());
        EXPECT_FALSE(plays(name.c_str())) << fault;
        EXPECT_EQ(state(path.c_str()), SOUND_BAD) << fault;
        EXPECT_FALSE(plays(name.c_str())) << fault;
    }
    EXPECT_EQ(requests("faults/stereo"), 0);
}

TEST_F(SoundPackTest, FailedFetchesAreBadAndInstallNothing)
{
    static const char *const faults[] = {"missing", "cut", "huge"};
    for (const char *fault : faults) {
        std::string name = std::string("faults/") + fault;
        std::string path = "soundpack/" + name + ".ogg";
        EXPECT_FALSE(plays(name.c_str())) << fault;
        ASSERT_TRUE(wait_state(path.c_str(), SOUND_BAD)) << fault;
        EXPECT_FALSE(file_exists(site.local(path))) << fault;
        EXPECT_FALSE(plays(name.c_str())) << fault;
    }
}

TEST_F(SoundPackTest, BadNamesNeverLeaveTheSoundPackFolder)
{
    // A file the traversal would reach.
    put_local("soundpack/step.ogg", "step.ogg");
    static const char *const names[] = {
        "../step", "a/../../step", "..", "/etc/passwd", "x\ry", "x\x01y", "x\x7fy",
    };
    for (const char *name : names) {
        EXPECT_FALSE(plays(name)) << name;
    }
    std::string longest(9000, 'a');
    EXPECT_FALSE(plays(longest.c_str()));
    // Cut to the effect's 99-character path this one would end in "/..".
    std::string cut_to_parent = std::string(86, 'a') + "/..b";
    EXPECT_FALSE(plays(cut_to_parent.c_str()));
    EXPECT_EQ(site.server.requests("/soundpack/" + std::string(86, 'a') + "/.."), 0);
    // Nothing was asked of the site but the absolute name (inside the folder);
    // names too long for the path are refused.
    EXPECT_EQ(requests("../step"), 0);
    EXPECT_EQ(requests("a/../../step"), 0);
    EXPECT_TRUE(wait_until([] { return !vesk_download::is_queued("soundpack//etc/passwd.ogg"); }));
    EXPECT_FALSE(file_exists(site.config + "/../step.ogg.part"));
    EXPECT_FALSE(file_exists("/etc/passwd.ogg"));
}

TEST_F(SoundPackTest, VersionFileRoundTrip)
{
    vesk_soundpack::update_sound_version("soundpack/a.ogg", 4);
    vesk_soundpack::update_sound_version("soundpack/b/c.ogg", 12);
    vesk_soundpack::save_version_info();
    EXPECT_EQ(slurp(site.local("sound_version.cfg")),
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
              "\n"
              "<comment>\n"
              "\tThis file contains version info for offical Morvane sound effects.\n"
              "\tTo create a custom sound pack, create a folder named 'custom' in the\n"
              "\t'soundpack' folder and place your .ogg files directly in the 'custom'\n"
              "\tfolder.\n"
              "</comment>\n"
              "\n"
              "<version_info>\n"
              "    <filename>soundpack/b/c.ogg</filename>\n"
              "    <version>12</version>\n"
              "</version_info>\n"
              "<version_info>\n"
              "    <filename>soundpack/a.ogg</filename>\n"
              "    <version>4</version>\n"
              "</version_info>\n");
    // Entries with version 0 or an empty name are dropped on loading.
    std::ofstream(site.local("sound_version.cfg"), std::ios::app)
        << "<version_info>\n    <filename>soundpack/zero.ogg</filename>\n    <version>0</version>\n</version_info>\n"
        << "<version_info>\n    <filename></filename>\n    <version>5</version>\n</version_info>\n"
        << "<version_info>\n    <version>7</version>\n    <extra>1</extra>\n"
        << "    <filename>soundpack/late.ogg</filename>\n</version_info>\n";
    vesk_soundpack::reset_for_tests();
    EXPECT_EQ(vesk_soundpack::stored_version("soundpack/a.ogg"), 4);
    EXPECT_EQ(vesk_soundpack::stored_version("soundpack/b/c.ogg"), 12);
    EXPECT_EQ(vesk_soundpack::stored_version("soundpack/zero.ogg"), 0);
    EXPECT_EQ(vesk_soundpack::stored_version(""), 0);
    EXPECT_EQ(vesk_soundpack::stored_version("soundpack/late.ogg"), 7);
}

}  // namespace
