// The tour: a new player's first session in the practice world, end to end.
// The real client plays the real practice server through a recording relay
// (so the test sees every line the server receives), with sounds fetched
// from the practice web site and played through PortAudio into ALSA's file
// device, which a paced reader copies to a file. The player logs in, walks,
// fights, chats, opens and closes a popup window, clicks a hint button,
// hears a sound, saves a log, changes the button colours, quits, starts
// again and finds the colours kept. Pictures of each step go to
// build/e2e-shots/tour_*.png.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <csignal>
#include <fstream>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <regex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "harness.h"
#include "practice_world.h"

namespace {

const int wait_ms = 15000;

std::vector<short> samples_of(const std::string &bytes)
{
    std::vector<short> s(bytes.size() / 2);
    for (size_t i = 0; i < s.size(); i++)
        s[i] = static_cast<short>(static_cast<unsigned char>(bytes[2 * i]) |
                                  (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    return s;
}

bool has_sound(const std::string &capture)
{
    for (short v : samples_of(capture))
        if (v != 0)
            return true;
    return false;
}

const std::regex status_report("qorinstatus [0-9]{19}( +-?[0-9]+){3}");

class Tour : public testing::Test {
protected:
    practice_world world;
    recording_relay relay;
    vesk_test_client client;
    std::string dir, capture;

    void SetUp() override
    {
        char pattern[] = "/tmp/morvane-e2e-tour-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        ASSERT_TRUE(world.start());
        ASSERT_TRUE(relay.start(world.port));
        // ALSA's file device: what the client plays goes to the capture file.
        capture = alsa_capture_setup(dir, 600);
        ASSERT_FALSE(capture.empty());
    }
    void TearDown() override
    {
        client.stop();
        run_command({"rm", "-rf", dir}, {}, 10000);
    }

    bool start_client()
    {
        return client.start(relay.port, {"XDG_CONFIG_HOME=" + dir + "/xdg"}, world.web_port) && client.find_window();
    }
    bool log_in(size_t conn)
    {
        // The greeting asks for a name, then the password (typed hidden).
        return relay.wait_for_match(conn, std::regex("_qorin .*"), 0, &scratch) &&
               wait_until([&] { return client.type_line("tourist"); }, 5000, 200) && relay.wait_for(conn, "tourist") &&
               client.type_line("secret") && client.wait_for_title("Morvane - Player Tourist", wait_ms);
    }
    void shot(const std::string &name) { EXPECT_TRUE(client.window_screenshot(e2e_shot_path("tour_" + name))); }
    // Types a command and waits until the server has it.
    bool command(size_t conn, const std::string &line)
    {
        const size_t from = relay.line_count(conn);
        return client.type_line(line) && relay.wait_for(conn, line, from);
    }

    std::string scratch;
};

TEST_F(Tour, ANewPlayersFirstSessionAndTheNext)
{
    ASSERT_TRUE(start_client()) << client.log();
    int wx = 0, wy = 0, width = 0, height = 0;
    ASSERT_TRUE(client.geometry(&wx, &wy, &width, &height));

    // Log in. The password reaches the server; the status report follows.
    ASSERT_TRUE(log_in(0)) << client.log();
    EXPECT_TRUE(relay.wait_for(0, "secret"));
    std::string report;
    ASSERT_TRUE(relay.wait_for_match(0, status_report, 0, &report));
    shot("1_logged_in");

    // Walk north and back; the sound pack's step sound is fetched and plays.
    ASSERT_TRUE(command(0, "north"));
    ASSERT_TRUE(command(0, "south"));
    const std::string pack = client.home() + "/.Morvane/soundpack/";
    EXPECT_TRUE(wait_until([&] { return !read_file(pack + "step.ogg").empty(); }, wait_ms)) << client.log();
    shot("2_walked");

    // A hint button: the default layout's column at the right, button 1 after
    // a 16-pixel gap, "north" as the fourth of the square's suggestions.
    vesk_test_image image;
    ASSERT_TRUE(client.window_image(&image));
    const int hint_x = width - 99, north_y = image.top + 2 + 16 + 33 + 33 + 16;
    size_t from = relay.line_count(0);
    ASSERT_TRUE(client.click(hint_x + 48, north_y + 13));
    ASSERT_TRUE(relay.wait_for(0, "north", from)) << testing::PrintToString(relay.lines(0));
    ASSERT_TRUE(command(0, "south"));

    // Fight the rat at the well, south of the square.
    ASSERT_TRUE(command(0, "south"));
    ASSERT_TRUE(command(0, "kill rat"));
    EXPECT_TRUE(wait_until([&] { return has_sound(read_file(capture)); }, wait_ms)) << client.log();
    EXPECT_TRUE(wait_until([&] { return !read_file(pack + "victory.ogg").empty(); }, wait_ms)) << client.log();
    shot("3_fought");
    ASSERT_TRUE(command(0, "north"));

    // Chat, then the "who" window, third of the bar's windows (the newest is
    // the first): Control-3 opens it (the server hears of it and gets its
    // refresh command), Control-3 closes it.
    ASSERT_TRUE(command(0, "say hello, practice world"));
    from = relay.line_count(0);
    ASSERT_TRUE(client.key("ctrl+3"));
    ASSERT_TRUE(relay.wait_for(0, "qorinwindow open who", from)) << testing::PrintToString(relay.lines(0));
    ASSERT_TRUE(relay.wait_for(0, "who", from));
    std::string popup;
    ASSERT_TRUE(wait_until(
        [&] {
            return run_command({"xdotool", "search", "--onlyvisible", "--name", "^Who is playing$"},
                               {"DISPLAY=" + client.display()}, 5000, &popup) == 0 &&
                   !popup.empty();
        },
        wait_ms, 100));
    EXPECT_TRUE(client.screenshot(e2e_shot_path("tour_4_chat_and_who")));
    ASSERT_TRUE(client.find_window(wait_ms, "^Morvane - Player Tourist$"));
    from = relay.line_count(0);
    ASSERT_TRUE(client.key("ctrl+3"));
    ASSERT_TRUE(relay.wait_for(0, "qorinwindow close who", from));

    // Save the log through the File menu's dialog.
    const std::string log_path = dir + "/tour.html";
    ASSERT_TRUE(client.key("alt+f"));
    ASSERT_TRUE(client.key("s"));
    ASSERT_TRUE(client.find_window(wait_ms, "^Save Logfile$")) << client.log();
    // The name field takes the whole path. Keys typed while the dialog is
    // still settling can go astray on a busy machine: then it is still
    // there, and the name is typed again.
    auto saved = [&] { return read_file(log_path).find("</html>") != std::string::npos; };
    for (int attempt = 0; attempt < 3 && !saved(); attempt++) {
        if (!client.find_window(2000, "^Save Logfile$"))
            break;
        usleep(300000);
        ASSERT_TRUE(client.key("ctrl+a"));
        ASSERT_TRUE(client.focus());
        ASSERT_EQ(run_command({"xdotool", "type", "--delay", "40", log_path}, {"DISPLAY=" + client.display()}, 20000),
                  0);
        usleep(300000);
        EXPECT_TRUE(client.screenshot(e2e_shot_path("tour_5_save_dialog")));
        ASSERT_TRUE(client.key("Return"));
        wait_until(saved, 5000, 100);
    }
    ASSERT_TRUE(saved()) << client.log();
    const std::string log = read_file(log_path);
    EXPECT_NE(log.find("Village Square"), std::string::npos);
    EXPECT_NE(log.find("You have killed a giant rat!"), std::string::npos);
    ASSERT_TRUE(client.find_window(wait_ms, "^Morvane - Player Tourist$"));

    // Change a setting: "&Themes" > "Button Colors" > "Brown", button theme
    // 40 in the next status report.
    from = relay.line_count(0);
    ASSERT_TRUE(client.key("alt+t"));
    ASSERT_TRUE(client.key("Right Down Return"));
    ASSERT_TRUE(relay.wait_for_match(0, std::regex("qorinstatus [0-9]{19} +40 +-?[0-9]+ +-?[0-9]+"), from, &report))
        << testing::PrintToString(relay.lines(0));
    // The "Look" button's face, with the pointer away from every button.
    ASSERT_EQ(run_command({"xdotool", "mousemove", "0", "0"}, {"DISPLAY=" + client.display()}, 5000), 0);
    long face = -1;
    auto brown = [&] {
        vesk_test_image now;
        face = client.window_image(&now) ? now.at(hint_x + 10, 2 + 16 + 6) : -1;
        const int r = (int)(face >> 16) & 255, g = (int)(face >> 8) & 255, b = (int)face & 255;
        return face >= 0 && r > b + 40 && r > g + 20;
    };
    EXPECT_TRUE(wait_until(brown, wait_ms, 200)) << std::hex << face;
    EXPECT_TRUE(client.window_image(&image, e2e_shot_path("tour_5_brown_buttons")));

    // Quit through the File menu: the warning asks, "Exit Program" quits and
    // saves the character.
    ASSERT_TRUE(client.key("alt+f"));
    ASSERT_TRUE(client.key("x"));
    ASSERT_TRUE(client.find_window(wait_ms, "^Logoff Warning$")) << client.log();
    ASSERT_TRUE(client.key("alt+e"));
    int status = -1;
    ASSERT_TRUE(client.wait_for_exit(wait_ms, &status)) << client.log();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << client.log();
    EXPECT_FALSE(read_file(client.home() + "/.Morvane/Tourist.cfg").empty());

    // The next session: the same home, the same character, brown buttons.
    ASSERT_TRUE(start_client()) << client.log();
    ASSERT_TRUE(wait_until([&] { return relay.lines(1).size() > 0; }, wait_ms));
    ASSERT_TRUE(log_in(1)) << client.log();
    ASSERT_TRUE(relay.wait_for_match(1, status_report, 0, &report));
    EXPECT_TRUE(std::regex_match(report, std::regex("qorinstatus [0-9]{19} +40 +-?[0-9]+ +-?[0-9]+"))) << report;
    EXPECT_TRUE(wait_until(brown, wait_ms, 200)) << std::hex << face;
    shot("6_next_session");
}

} // namespace
