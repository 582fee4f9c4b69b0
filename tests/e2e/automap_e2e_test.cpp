// The automap of the real client against the practice server: the map shows
// after the login, walking slides it to the next room, a click on a compass
// arrow walks, a diagonal path and a cave below ground show as the world file
// has them. Pictures in <build>/e2e-shots/automap_*.png.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "harness.h"
#include "practice_world.h"

namespace {

const long BORDER = 0xC0C000; // the default theme's frame colour
const int S = 11, P = 201, A = P * 41 / 100;

// The automap pane's top left corner in the window: the first row whose
// pixels 1..200 to the right of some x are all the border colour.
bool find_automap(const vesk_test_image &img, int *px, int *py)
{
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x + 202 < img.width; ++x) {
            if (img.at(x + 1, y) != BORDER || img.at(x + 100, y) != BORDER || img.at(x + 201, y) != BORDER)
                continue;
            if (img.at(x + 1, y + 21) != BORDER || img.at(x + 1, y + 223) != BORDER)
                continue;
            *px = x;
            *py = y;
            return true;
        }
    return false;
}

int channel(long c, int shift) { return static_cast<int>((c >> shift) & 255); }

// How many pixels of the 7 x 7 patch at (x, y) look like a terrain: grey
// (the village street) or brown (the hills).
int count_like(const vesk_test_image &img, int x, int y, bool brown)
{
    int n = 0;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            const long c = img.at(x + dx, y + dy);
            const int r = channel(c, 16), g = channel(c, 8), b = channel(c, 0);
            if (brown ? (r > g + 20 && g > b + 20) : (r == g && g == b && r >= 100 && r <= 160))
                ++n;
        }
    return n;
}

} // namespace

TEST(AutomapEndToEnd, WalkingSlidesTheMapAndTheCompassWalks)
{
    practice_world world;
    ASSERT_TRUE(world.start());
    vesk_test_client client;
    ASSERT_TRUE(client.start(world.port)) << client.log();
    ASSERT_TRUE(client.find_window()) << client.log();
    ASSERT_TRUE(client.type_line("Mapper"));
    ASSERT_TRUE(client.type_line("secret"));
    ASSERT_TRUE(client.wait_for_title("Morvane - Player Mapper", 10000)) << client.log();

    vesk_test_image img;
    int px = 0, py = 0;
    // The map of the square: the player's grey room at the centre, the hills
    // two rooms to the north.
    auto centre_x = [&] { return px + 1 + P / 2; };
    auto centre_y = [&] { return py + 22 + P / 2; };
    ASSERT_TRUE(wait_until(
        [&] {
            return client.window_image(&img) && find_automap(img, &px, &py) &&
                   count_like(img, centre_x() - S + 4, centre_y() + 4, false) >= 20;
        },
        10000))
        << img.save_png(e2e_shot_path("automap_square_failed")) << " automap at " << px << "," << py;
    img.save_png(e2e_shot_path("automap_square"));
    EXPECT_GE(count_like(img, centre_x(), centre_y() - 4 * S, true), 20);

    // North twice by typing: the hills are at the centre then.
    ASSERT_TRUE(client.type_line("north"));
    ASSERT_TRUE(client.type_line("north"));
    ASSERT_TRUE(wait_until(
        [&] { return client.window_image(&img) && count_like(img, centre_x() - S + 4, centre_y() + 4, true) >= 20; },
        10000));
    img.save_png(e2e_shot_path("automap_hilltop"));
    // The village street one room to the south.
    EXPECT_GE(count_like(img, centre_x() - S + 4, centre_y() + 2 * S + 4, false), 20);

    // A click on the compass arrow "S" walks south, back to the road.
    ASSERT_TRUE(client.click(centre_x(), centre_y() + A));
    ASSERT_TRUE(wait_until(
        [&] { return client.window_image(&img) && count_like(img, centre_x() - S + 4, centre_y() + 4, false) >= 20; },
        10000));
    img.save_png(e2e_shot_path("automap_compass_walk"));
    client.stop();
}

namespace {

// Pixels of the 7 x 7 patch at (x, y) that are pure black (no room there).
int count_black(const vesk_test_image &img, int x, int y)
{
    int n = 0;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
            n += img.at(x + dx, y + dy) == 0;
    return n;
}

} // namespace

TEST(AutomapEndToEnd, DiagonalPathAndCaveBelowGround)
{
    practice_world world;
    ASSERT_TRUE(world.start());
    vesk_test_client client;
    ASSERT_TRUE(client.start(world.port)) << client.log();
    ASSERT_TRUE(client.find_window()) << client.log();
    ASSERT_TRUE(client.type_line("Delver"));
    ASSERT_TRUE(client.type_line("secret"));
    ASSERT_TRUE(client.wait_for_title("Morvane - Player Delver", 10000)) << client.log();
    vesk_test_image img;
    int px = 0, py = 0;
    ASSERT_TRUE(wait_until([&] { return client.window_image(&img) && find_automap(img, &px, &py); }, 10000));
    const int cx = px + 1 + P / 2, cy = py + 22 + P / 2;

    // Up the road to the hilltop and north-east along the pine path: once
    // the slides are over the hilltop's brown lies south-west of the centre
    // and nothing north of it (seen in two pictures in a row).
    for (const char *step : {"north", "north", "northeast"})
        ASSERT_TRUE(client.type_line(step));
    int seen = 0;
    ASSERT_TRUE(wait_until(
        [&] {
            const bool pine = client.window_image(&img) && count_like(img, cx - 2 * S - S + 4, cy + 2 * S + 4, true) >= 20 &&
                              count_black(img, cx, cy - 2 * S) == 49;
            seen = pine ? seen + 1 : 0;
            return seen >= 2;
        },
        10000))
        << img.save_png(e2e_shot_path("automap_pine_path_failed"));
    img.save_png(e2e_shot_path("automap_pine_path"));

    // Back to the hilltop, over the ridge to the cave mouth and down: below
    // ground only the cave and its pool to the east are on the map.
    for (const char *step : {"southwest", "west", "north", "west", "north", "down"})
        ASSERT_TRUE(client.type_line(step));
    ASSERT_TRUE(wait_until(
        [&] {
            return client.window_image(&img) && count_black(img, cx, cy + 2 * S + 4) == 49 &&
                   count_black(img, cx - 2 * S, cy) == 49 && count_black(img, cx + 2 * S, cy) == 0;
        },
        10000))
        << img.save_png(e2e_shot_path("automap_cave_failed"));
    img.save_png(e2e_shot_path("automap_cave"));
    ASSERT_TRUE(client.type_line("up"));
    ASSERT_TRUE(wait_until(
        [&] { return client.window_image(&img) && count_black(img, cx, cy + 2 * S + 4) == 0; }, 10000));
    img.save_png(e2e_shot_path("automap_cave_mouth"));
    client.stop();
}
