// The "sound" tag and "//soundtest" reach the sound pack only while sounds
// are on. Output is marked running without a device, so a played sound shows
// as a voice on the mixer's play list.
#include "main_window_fixture.h"
#include "sound_site.h"
#include "vesk_audio_base.h"
#include "vesk_soundpack.h"

namespace {

class SoundTag : public main_window_fixture {
protected:
    std::unique_ptr<sound_site> site;

    void SetUp() override
    {
        main_window_fixture::SetUp();
        site.reset(new sound_site);
        ASSERT_TRUE(site->ok);
        mkdir(site->local("soundpack").c_str(), 0755);
        copy_file(site->site_file("soundpack/step.ogg"), site->local("soundpack/step.ogg"));
        vesk_soundpack::reset_for_tests();
        vesk_audio_object::global_audio_enabled = 1;
    }
    void TearDown() override
    {
        vesk_audio_object::global_audio_enabled = 0;
        vesk_audio_object::clear_queues();
        site.reset();
        main_window_fixture::TearDown();
    }
    // The sound flag without starting or stopping a stream.
    void sounds(int on)
    {
        QorinConfig::set_ui(nullptr);
        QorinConfig::SetSystemAudio(on);
        QorinConfig::set_ui(mw);
    }
    static int voices() { return vesk_audio_object::play_list_length(); }
};

TEST_F(SoundTag, PlaysOnlyWhileSoundsAreOn)
{
    sounds(0);
    tag("sound", "step");
    mw->handle_async_control_command("//soundtest step", 1);
    EXPECT_EQ(voices(), 0);
    EXPECT_EQ(site->server.requests("/soundpack/step.ogg"), 0);

    sounds(1);
    tag("sound", "step 1");
    EXPECT_EQ(voices(), 1);
    mw->handle_async_control_command("//soundtest step", 1);
    EXPECT_EQ(voices(), 2);
    EXPECT_EQ(site->server.requests("/soundpack/step.ogg"), 0);
}

}  // namespace
