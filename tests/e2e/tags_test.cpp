// The server's tags against the whole client: the login tag, the client
// status report that follows it on the next tick and after a setting changes,
// the ping (timer and command), and text before a tag reaching the screen
// before the tag acts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "harness.h"

namespace {

using steady = std::chrono::steady_clock;

long ms_since(steady::time_point t)
{
    return (long)std::chrono::duration_cast<std::chrono::milliseconds>(steady::now() - t).count();
}

// A started client that has sent its hello line on connection 0.
class TagsE2E : public ::testing::Test {
protected:
    vesk_test_server server;
    vesk_test_client client;

    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(client.start(server.port())) << client.log();
        ASSERT_TRUE(client.find_window()) << client.log();
        ASSERT_TRUE(server.wait_for_line(0, starts_with("_qorin "), 10000)) << client.log();
    }
    void TearDown() override { client.stop(); }

    size_t count_lines(const std::string &prefix)
    {
        size_t n = 0;
        for (const std::string &l : server.lines(0))
            n += l.compare(0, prefix.size(), prefix) == 0;
        return n;
    }
};

TEST_F(TagsE2E, LoginBringsTheStatusReportOnTheNextTickAndPingsFollow)
{
    const auto start = steady::now();
    // Not logged in: no report, no ping.
    EXPECT_EQ(count_lines("qorinstatus"), 0u);

    const auto login = steady::now();
    ASSERT_TRUE(server.send_tag(0, "login", "Tester"));
    std::string report;
    ASSERT_TRUE(server.wait_for_line(0, starts_with("qorinstatus "), 3000, &report)) << client.log();
    // The next 20 ms tick sends it; allow for a loaded machine.
    EXPECT_LT(ms_since(login), 1000);
    // A fresh home directory: the default settings (the sound digit depends
    // on whether this machine can play sound).
    EXPECT_TRUE(std::regex_match(report, std::regex("qorinstatus [01]101011111112110110  0 70  3"))) << report;
    EXPECT_TRUE(client.wait_for_title("Morvane - Player Tester", 3000)) << client.title();

    // A setting the server reports, changed by the server: a new report.
    size_t from = server.lines(0).size();
    ASSERT_TRUE(server.send_tag(0, "config", "exp_bar disable"));
    ASSERT_TRUE(server.wait_for_line(0, starts_with("qorinstatus "), 3000, &report, from));
    EXPECT_TRUE(std::regex_match(report, std::regex("qorinstatus [01]101011011112110110  0 70  3"))) << report;

    // The ping timer runs every 15 s from the start of the client.
    ASSERT_TRUE(server.wait_for_line_equal(0, "qorinping", 16000 - (int)ms_since(start)));
    EXPECT_EQ(count_lines("qorinstatus"), 2u);

    // The player's "qorinping" command pings at once.
    from = server.lines(0).size();
    ASSERT_TRUE(client.type_line("qorinping"));
    EXPECT_TRUE(server.wait_for_line_equal(0, "qorinping", 3000, from));
    ASSERT_TRUE(server.send_tag(0, "event", "qorinpong"));

    // The report is never a command the player sees or that is sent twice.
    EXPECT_EQ(count_lines("qorinstatus"), 2u);
    EXPECT_TRUE(client.running()) << client.log();
}

// A setting changed by the server before the login marks the report due, but
// nothing is reported until the character is logged in; the login then sends
// one report carrying the change.
TEST_F(TagsE2E, ReportDueBeforeLoginWaitsForTheLogin)
{
    ASSERT_TRUE(server.send_tag(0, "config", "exp_bar disable"));
    // A typed line after the tag: once the server has it, the client has read
    // the tag and run its ticks since.
    ASSERT_TRUE(client.type_line("look"));
    ASSERT_TRUE(server.wait_for_line_equal(0, "look", 5000)) << client.log();
    EXPECT_FALSE(server.wait_for_line(0, starts_with("qorinstatus"), 300));

    ASSERT_TRUE(server.send_tag(0, "login", "Tester"));
    std::string report;
    ASSERT_TRUE(server.wait_for_line(0, starts_with("qorinstatus "), 3000, &report)) << client.log();
    EXPECT_TRUE(std::regex_match(report, std::regex("qorinstatus [01]101011011112110110  0 70  3"))) << report;
    EXPECT_FALSE(server.wait_for_line(0, starts_with("qorinstatus "), 300, nullptr,
                                      server.lines(0).size()));
    EXPECT_EQ(count_lines("qorinstatus"), 1u);
}

// First and last row of the picture holding a pixel that satisfies pred;
// -1 when none.
template <class P> void rows_where(const vesk_test_image &pic, P pred, int *first, int *last)
{
    *first = *last = -1;
    for (int y = 0; y < pic.height; y++) {
        for (int x = 0; x < pic.width; x++) {
            long c = pic.at(x, y);
            if (pred((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF)) {
                if (*first < 0)
                    *first = y;
                *last = y;
                break;
            }
        }
    }
}

bool reddish(int r, int g, int b) { return r > 150 && g < 120 && b < 120; }
bool greenish(int r, int g, int b) { return g > 150 && r < 120 && b < 120; }
bool greyish(int r, int g, int b) { return r > 90 && r == g && g == b; }

// One read holds red text, an "append" naming no popup window (its message
// is grey, the default colour) and green text: on screen the message sits
// between the two, because the text before the tag is shown before the tag
// acts and the text after it goes on to the main display.
TEST_F(TagsE2E, TextBeforeATagIsShownBeforeTheTagActs)
{
    ASSERT_TRUE(server.send_tag(0, "login", "Tester"));
    ASSERT_TRUE(client.wait_for_title("Morvane - Player Tester", 3000));
    // Clear what the connection showed so far, so only this test's lines are grey.
    ASSERT_TRUE(client.type_line("//clear"));
    ASSERT_TRUE(server.send(0, std::string("\x1b[1m\x1b[31mRED BEFORE RED BEFORE\r\n") +
                                   ";sappend;nowhere;eappend;" +
                                   "\x1b[1m\x1b[32mGREEN AFTER GREEN AFTER\r\n\x1b[0m"));
    const std::string png = e2e_shot_path("tags_text_before_tag");
    vesk_test_image pic;
    int red_first = -1, red_last = -1, green_first = -1, green_last = -1;
    bool seen = wait_until(
        [&] {
            if (!client.window_image(&pic, png))
                return false;
            rows_where(pic, reddish, &red_first, &red_last);
            rows_where(pic, greenish, &green_first, &green_last);
            return red_first >= 0 && green_first >= 0;
        },
        10000, 200);
    ASSERT_TRUE(seen) << "screenshot: " << png;
    EXPECT_LT(red_last, green_first) << png;
    // The message lies between: a row of grey text below the red line and
    // above the green one (many grey pixels, not the pane's grey edges).
    bool grey_between = false;
    for (int y = red_last + 1; y < green_first && !grey_between; y++) {
        int count = 0;
        for (int x = 0; x < pic.width; x++) {
            long c = pic.at(x, y);
            count += greyish((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
        }
        grey_between = count >= 30;
    }
    EXPECT_TRUE(grey_between) << png;
}

} // namespace
