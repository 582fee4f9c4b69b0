// Started on a machine without a sound card, the client keeps the sound
// libraries' probing chatter (ALSA's and JACK's error lines) off its terminal
// and says itself, in one line on standard error, that there is no audio
// device.
//
// The machine is made device-less whatever its hardware: ALSA reads a
// configuration of its own in which the default device and one more lead to a
// device that does not exist and "hw" is not defined (so a real card fails to
// open too), and JACK looks for a server name nobody runs. Without the
// client's quiet handlers PortAudio's probe then prints "ALSA lib ... Unknown
// PCM ..." and "Cannot connect to server ..." lines. (A configuration with no
// devices at all is no good: PortAudio 19.6 fails an assertion on it.)
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <stdlib.h>

#include "harness.h"

namespace {

const char *const no_device_line = "morvane: no audio output device found; sounds are off";

std::string lower(std::string s)
{
    for (char &c : s)
        c = (char)tolower((unsigned char)c);
    return s;
}

TEST(AudioProbe, NoDeviceKeepsLibraryChatterOffTheTerminalAndSaysSoOnce)
{
    char pattern[] = "/tmp/morvane-e2e-quiet-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const std::string alsa_conf = dir + "/alsa.conf";
    ASSERT_TRUE(std::ofstream(alsa_conf) << "pcm.!default { type plug; slave.pcm \"morvane_nothing\" }\n"
                                            "pcm.speakers { type plug; slave.pcm \"morvane_nothing\" }\n");

    vesk_test_server server;
    ASSERT_TRUE(server.start());
    vesk_test_client client;
    ASSERT_TRUE(client.start(server.port(), {"ALSA_CONFIG_PATH=" + alsa_conf, "JACK_DEFAULT_SERVER=morvane-test-nobody",
                                             "JACK_NO_START_SERVER=1"}));
    ASSERT_TRUE(client.find_window()) << client.log();
    ASSERT_TRUE(server.wait_for_line(0, starts_with("_qorin "), 10000)) << client.log();
    // The audio start is the window's last step: by now the probe is over.
    EXPECT_TRUE(wait_until([&] { return client.log().find(no_device_line) != std::string::npos; }, 10000))
        << client.log();
    EXPECT_TRUE(client.running()) << client.log();
    client.stop();

    std::istringstream log(client.log());
    std::string line;
    int mine = 0;
    std::string chatter;
    while (std::getline(log, line)) {
        if (line == no_device_line) {
            mine++;
        }
        const std::string l = lower(line);
        if (l.find("alsa") != std::string::npos || l.find("jack") != std::string::npos ||
            l.find("cannot connect to server") != std::string::npos || l.find("snd_") != std::string::npos) {
            chatter += line + "\n";
        }
    }
    EXPECT_EQ(mine, 1) << client.log();
    EXPECT_EQ(chatter, "") << "library lines on the terminal:\n" << chatter;
    run_command({"rm", "-rf", dir}, {}, 10000);
}

}  // namespace
