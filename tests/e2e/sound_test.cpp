// The practice world's sounds, end to end: the client fetches them from the
// practice web site on 127.0.0.1, decodes them and plays them through
// PortAudio into ALSA's file device, whose output a paced reader (64 KiB
// every 50 ms, at most 24 MB) copies to a file that the test checks sample by
// sample. The site's faults come first and must neither crash the client nor
// make a sound.
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <vector>

#include "harness.h"
#include "practice_sound.h"
#include "vesk_sound_decoder.h"

namespace {

std::vector<short> samples_of(const std::string &bytes)
{
    std::vector<short> s(bytes.size() / 2);
    for (size_t i = 0; i < s.size(); i++)
        s[i] = (short)((unsigned char)bytes[2 * i] | ((unsigned char)bytes[2 * i + 1] << 8));
    return s;
}

// First frame (left, right pair) at or after `from` that is not silent.
long first_sound(const std::vector<short> &s, size_t from)
{
    for (size_t f = from; 2 * f + 1 < s.size(); f++)
        if (s[2 * f] || s[2 * f + 1])
            return (long)f;
    return -1;
}

class SoundEndToEnd : public testing::Test {
protected:
    std::string dir;  // site, ALSA configuration, capture
    practice_web_server site;
    vesk_test_server server;
    vesk_test_client client;
    std::string capture;

    void SetUp() override
    {
        char pattern[] = "/tmp/morvane-e2e-sound-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        ASSERT_TRUE(practice_make_sound_pack(dir + "/site"));
        ASSERT_TRUE(site.start(dir + "/site", 0));
        capture = alsa_capture_setup(dir, 380);
        ASSERT_FALSE(capture.empty());
        ASSERT_TRUE(server.start());
    }
    void TearDown() override
    {
        client.stop();
        server.stop();
        site.stop();
        run_command({"rm", "-rf", dir}, {}, 10000);
    }
};

TEST_F(SoundEndToEnd, PracticeSoundsPlayThroughPortAudioAndFaultsStaySilent)
{
    ASSERT_TRUE(client.start(server.port(), {"XDG_CONFIG_HOME=" + dir + "/xdg"}, site.port())) << client.log();
    ASSERT_TRUE(client.find_window()) << client.log();
    ASSERT_TRUE(server.wait_for_line(0, starts_with("_qorin "), 10000));
    server.send_tag(0, "login", "Tester");

    // First requests: every one is fetched (or refused) and nothing plays yet.
    static const char *const faults[] = {"faults/missing", "faults/cut", "faults/huge", "faults/corrupt",
                                         "faults/empty", "faults/stereo", "faults/rate", "faults/long"};
    for (const char *f : faults)
        server.send_tag(0, "sound", f);
    server.send_tag(0, "sound", "../escape 2");
    server.send_tag(0, "sound", "step 1");
    const std::string pack = client.home() + "/.Morvane/soundpack/";
    ASSERT_TRUE(wait_until([&] { return !read_file(pack + "step.ogg").empty(); }, 20000)) << client.log();
    EXPECT_TRUE(wait_until([&] { return site.requests("/soundpack/faults/long.ogg") == 1; }, 10000));

    // Second requests: the fetched faults are decoded and found bad; the step plays.
    for (const char *f : faults)
        server.send_tag(0, "sound", f);
    client.type_line("//soundtest step");
    EXPECT_TRUE(client.running());

    vesk_decoded_sound expected;
    std::string site_step = dir + "/site/soundpack/step.ogg";
    ASSERT_EQ(vesk_decode_sound_file(site_step.c_str(), &expected), VESK_DECODE_OK);
    const short *want = reinterpret_cast<const short *>(expected.data);
    size_t want_frames = expected.size / 2;
    std::vector<short> got;
    long start = -1;
    ASSERT_TRUE(wait_until(
        [&] {
            got = samples_of(read_file(capture));
            start = first_sound(got, 0);
            return start >= 0 && got.size() >= 2 * (start + want_frames + 4096);
        },
        30000))
        << client.log();
    // The first sound in the capture is the step, whole, on both channels (it
    // may start with silent samples of its own: align on its first non-zero one).
    size_t lead = 0;
    while (lead < want_frames && want[lead] == 0)
        lead++;
    for (size_t i = lead; i < want_frames; i++) {
        ASSERT_EQ(got[2 * (start + i - lead)], want[i]) << "frame " << i;
        ASSERT_EQ(got[2 * (start + i - lead) + 1], want[i]) << "frame " << i;
    }
    // Nothing follows it: the faults made no sound.
    EXPECT_EQ(first_sound(got, start + want_frames - lead), -1);

    // Failed fetches installed nothing; the refused name fetched nothing.
    EXPECT_TRUE(read_file(pack + "faults/cut.ogg").empty());
    EXPECT_TRUE(read_file(pack + "faults/missing.ogg").empty());
    EXPECT_TRUE(read_file(pack + "faults/huge.ogg").empty());
    EXPECT_EQ(site.requests("/soundpack/../escape.ogg"), 0);
    EXPECT_EQ(site.requests("/soundpack/step.ogg"), 1);
    EXPECT_TRUE(client.running());
    EXPECT_TRUE(client.window_screenshot(e2e_shot_path("sound_after_faults"))) << client.log();

    // The version file written at quit records what was fetched.
    client.type_line("//quit");
    ASSERT_TRUE(client.wait_for_exit(10000)) << client.log();
    std::string versions = read_file(client.home() + "/.Morvane/sound_version.cfg");
    EXPECT_NE(versions.find("<filename>soundpack/step.ogg</filename>\n    <version>1</version>"), std::string::npos)
        << versions;
}

// A download stuck on a silent site is a detached worker: quitting does not wait for it.
TEST_F(SoundEndToEnd, QuitDoesNotWaitForASilentSite)
{
    ASSERT_TRUE(client.start(server.port(), {"XDG_CONFIG_HOME=" + dir + "/xdg"}, site.port())) << client.log();
    ASSERT_TRUE(client.find_window()) << client.log();
    ASSERT_TRUE(server.wait_for_line(0, starts_with("_qorin "), 10000));
    server.send_tag(0, "sound", "faults/silent");
    ASSERT_TRUE(wait_until([&] { return site.requests("/soundpack/faults/silent.ogg") == 1; }, 10000));
    client.type_line("//quit");
    EXPECT_TRUE(client.wait_for_exit(5000)) << client.log();
}

}  // namespace
