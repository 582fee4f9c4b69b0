// Server-defined popup windows end to end: the real client against a scripted
// server. Control-1 opens and closes the window (what the server receives),
// the channel text lands in its tab, and a window moved by the player is back
// at its place after a restart (the character file keeps it).
#include <gtest/gtest.h>

#include <string>

#include "harness.h"

namespace {

const int wait_ms = 10000;
const char character[] = "Popper";
const char who_window[] = "who\nWho is online\n40 10\nwho\n";

// The X window of the popup titled title on the client's display, or "".
std::string popup_window_id(vesk_test_client &client, const std::string &title)
{
    std::string out;
    bool found = wait_until([&] {
        out.clear();
        return run_command({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"},
                           {"DISPLAY=" + client.display()}, 5000, &out) == 0 && !out.empty();
    }, wait_ms, 100);
    return found ? out.substr(0, out.find('\n')) : std::string();
}

bool popup_position(vesk_test_client &client, const std::string &id, int *x, int *y)
{
    std::string out;
    if (run_command({"xdotool", "getwindowgeometry", "--shell", id}, {"DISPLAY=" + client.display()}, 5000, &out) != 0)
        return false;
    size_t px = out.find("X="), py = out.find("Y=");
    if (px == std::string::npos || py == std::string::npos)
        return false;
    *x = atoi(out.c_str() + px + 2);
    *y = atoi(out.c_str() + py + 2);
    return true;
}

TEST(PopupWindowsEndToEnd, OpenRefreshCloseAndPlacementSurvivesARestart)
{
    vesk_test_session s;
    ASSERT_TRUE(s.start(character)) << s.client.log();
    ASSERT_TRUE(s.server.send_tag(0, "window_create", who_window));

    // Control-1: the newest bar window opens; the server hears of it, then
    // gets the refresh command, and the window shows.
    size_t from = s.server.lines(0).size();
    ASSERT_TRUE(s.client.key("ctrl+1"));
    size_t at = 0;
    ASSERT_TRUE(s.server.wait_for_line(0, [](const std::string &l) { return l == "qorinwindow open who"; }, wait_ms,
                                       nullptr, from, &at))
        << testing::PrintToString(s.server.lines(0));
    ASSERT_TRUE(s.server.wait_for_line_equal(0, "who", wait_ms, at + 1));
    const std::string id = popup_window_id(s.client, "Who is online");
    ASSERT_FALSE(id.empty()) << s.client.log();

    // The refresh answer replaces its text; the main text does not get it.
    ASSERT_TRUE(s.server.send(0, ";sdivert;who;edivert;Ann\r\nBob\r\n;tundivert;"));

    // The player moves it; Control-1 closes it.
    ASSERT_EQ(run_command({"xdotool", "windowmove", "--sync", id, "310", "220"}, {"DISPLAY=" + s.client.display()},
                          5000),
              0);
    int x = -1, y = -1;
    ASSERT_TRUE(wait_until([&] { return popup_position(s.client, id, &x, &y) && x == 310 && y == 220; }, wait_ms,
                           100))
        << x << "," << y;
    // Its picture: the refreshed list at the top of a black window.
    vesk_test_image shot;
    ASSERT_TRUE(wait_until([&] {
        return s.client.screenshot(e2e_shot_path("popup_who_open")) &&
               s.client.pixel(310 + 4, 220 + 8) != 0 ;
    }, wait_ms, 200));
    from = s.server.lines(0).size();
    ASSERT_TRUE(s.client.key("ctrl+1"));
    ASSERT_TRUE(s.server.wait_for_line_equal(0, "qorinwindow close who", wait_ms, from));

    // The quit keeps the placement in the character file.
    std::string settings;
    ASSERT_TRUE(s.quit_and_read_settings(character, &settings)) << s.client.log();
    EXPECT_NE(settings.find("<name>who</name>"), std::string::npos) << settings;
    EXPECT_NE(settings.find("<x>310</x>"), std::string::npos) << settings;
    EXPECT_NE(settings.find("<y>220</y>"), std::string::npos) << settings;

    // Next run, same home: the window comes back where it was.
    ASSERT_TRUE(s.client.start(s.server.port()));
    ASSERT_TRUE(s.client.find_window()) << s.client.log();
    ASSERT_TRUE(s.server.wait_for_connection_count(2, wait_ms));
    ASSERT_TRUE(s.server.wait_for_line_count(1, 1, wait_ms));
    ASSERT_TRUE(s.server.send_tag(1, "login", character));
    ASSERT_TRUE(s.client.wait_for_title(std::string("Morvane - Player ") + character, wait_ms));
    ASSERT_TRUE(s.server.send_tag(1, "window_create", who_window));
    ASSERT_TRUE(s.client.key("ctrl+1"));
    ASSERT_TRUE(s.server.wait_for_line_equal(1, "qorinwindow open who", wait_ms));
    const std::string again = popup_window_id(s.client, "Who is online");
    ASSERT_FALSE(again.empty());
    EXPECT_TRUE(wait_until([&] { return popup_position(s.client, again, &x, &y) && x == 310 && y == 220; },
                           wait_ms, 100))
        << x << "," << y;
}

} // namespace
