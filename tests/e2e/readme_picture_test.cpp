// The README's picture: the client in the middle of a fight in the practice
// world with every pane on, taken through the same harness as the other
// end-to-end tests. scripts/readme_picture.sh runs this test with
// MORVANE_README_PICTURE set to the picture's path; every run also keeps it
// in build/e2e-shots/readme.png and checks that each pane shows.
#include <gtest/gtest.h>

#include <cstdlib>

#include "harness.h"
#include "practice_world.h"

namespace {

const int wait_ms = 15000;

// Pixels in the rectangle that are not the colour of its first pixel: a pane
// that draws something.
int varied(const vesk_test_image &image, int x0, int y0, int x1, int y1)
{
    const long first = image.at(x0, y0);
    int n = 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
            n += image.at(x, y) != first;
    return n;
}

TEST(ReadmePicture, EveryPaneInTheMiddleOfAFight)
{
    practice_world world;
    ASSERT_TRUE(world.start());
    recording_relay relay;
    ASSERT_TRUE(relay.start(world.port));
    vesk_test_client client;
    ASSERT_TRUE(client.start(relay.port, {}, world.web_port)) << client.log();
    ASSERT_TRUE(client.find_window()) << client.log();
    std::string hello;
    ASSERT_TRUE(relay.wait_for_match(0, std::regex("_qorin .*"), 0, &hello));
    ASSERT_TRUE(wait_until([&] { return client.type_line("ayla"); }, 5000, 200));
    ASSERT_TRUE(relay.wait_for(0, "ayla"));
    ASSERT_TRUE(client.type_line("secret"));
    ASSERT_TRUE(client.wait_for_title("Morvane - Player Ayla", wait_ms)) << client.log();

    // The tutorial's steps switch on the F-key bar and the direction pad.
    for (int step = 0; step < 9; step++) {
        const size_t from = relay.line_count(0);
        ASSERT_TRUE(client.type_line("tutorial"));
        ASSERT_TRUE(relay.wait_for(0, "tutorial", from));
    }
    auto command = [&](const std::string &line) {
        const size_t from = relay.line_count(0);
        return client.type_line(line) && relay.wait_for(0, line, from);
    };
    // "&Preferences" > "Tabbed &Channel Window" (off for a new character),
    // the second item of the menu whose mnemonic is "c".
    ASSERT_TRUE(client.key("alt+p"));
    ASSERT_TRUE(client.key("c c Return"));
    ASSERT_TRUE(command("say Anyone seen the smith?"));
    ASSERT_TRUE(command("gossip The goat on the hill bites!"));
    ASSERT_TRUE(command("north"));
    ASSERT_TRUE(command("south"));
    ASSERT_TRUE(command("south"));
    ASSERT_TRUE(command("kill rat"));
    // Two rounds in: the enemy bar is down, the fight goes on.
    usleep(1600000);

    vesk_test_image image;
    ASSERT_TRUE(client.window_image(&image, e2e_shot_path("readme")));
    int x = 0, y = 0, width = 0, height = 0;
    ASSERT_TRUE(client.geometry(&x, &y, &width, &height));
    if (const char *path = getenv("MORVANE_README_PICTURE")) {
        EXPECT_TRUE(client.window_screenshot(path));
    }

    // Every pane draws: the map and group at the left, the hint column at the
    // right, the bars, the status bar and the button bars below the text.
    const int h = image.height, w = image.width;
    EXPECT_GT(varied(image, 4, h - 220, 200, h - 10), 5000) << "automap";
    EXPECT_GT(varied(image, 4, h - 340, 200, h - 230), 500) << "group";
    EXPECT_GT(varied(image, w - 100, 20, w - 4, 320), 2000) << "hint buttons and direction pad";
    EXPECT_GT(varied(image, 210, 0, w - 120, 130), 2000) << "channel window";
    EXPECT_GT(varied(image, 210, h - 45, w - 300, h - 2), 2000) << "F-key and popup bars";
    client.stop();
}

} // namespace
