// The colour groups of "&Themes" with real keys: a character whose stored
// button theme is none of the nine codes sees "Button Colors" without a mark,
// and the group's extra (hidden) item is never reached by the arrow keys:
// Up from the first item wraps to "Grey", nine times Down comes back to "Red".
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "harness.h"

namespace {

const int wait_ms = 10000;

// "qorinstatus" DIGITS BUTTON-THEME BACKGROUND-COLOUR STYLE
bool is_status_report(const std::string &line)
{
    static const std::regex report("qorinstatus [0-9]{19}( +-?[0-9]+){3}");
    return std::regex_match(line, report);
}

int button_theme_of(const std::string &report)
{
    std::smatch m;
    static const std::regex numbers("qorinstatus [0-9]{19} +(-?[0-9]+) +(-?[0-9]+) +(-?[0-9]+)");
    return std::regex_match(report, m, numbers) ? std::stoi(m[1]) : -999;
}

class ThemeRadioEndToEnd : public testing::Test {
protected:
    vesk_test_server server;
    vesk_test_client client;

    void TearDown() override { client.stop(); }

    bool keys(const std::vector<std::string> &names) { return client.menu_keys(names); }

    // The button theme of the next status report after the keys.
    int theme_after(const std::vector<std::string> &names)
    {
        const size_t from = server.lines(0).size();
        if (!keys(names))
            return -1000;
        std::string report;
        if (!server.wait_for_line(0, is_status_report, wait_ms, &report, from))
            return -1001;
        return button_theme_of(report);
    }
};

} // namespace

TEST_F(ThemeRadioEndToEnd, UnknownCodeShowsNoMarkAndTheHiddenItemIsNeverReached)
{
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(client.start(server.port())) << client.log();
    ASSERT_TRUE(client.find_window()) << client.log();
    ASSERT_TRUE(server.wait_for_line(0, starts_with("_qorin "), wait_ms)) << client.log();
    // The character's stored button theme is 5, none of the nine codes.
    const std::string dir = client.home() + "/.Morvane";
    mkdir(dir.c_str(), 0700);
    std::ofstream(dir + "/Tester.cfg") << "<single_config><name>Tester</name><current_theme>5</current_theme>"
                                          "</single_config>";
    ASSERT_TRUE(server.send_tag(0, "login", "Tester"));
    ASSERT_TRUE(client.wait_for_title("Morvane - Player Tester", wait_ms));
    std::string report;
    ASSERT_TRUE(server.wait_for_line(0, is_status_report, wait_ms, &report)) << client.log();
    ASSERT_EQ(button_theme_of(report), 5) << report;

    // The open submenu, for the eye: nine colours, none marked, nothing below "Grey".
    ASSERT_TRUE(keys({"alt+t", "Right"}));
    ASSERT_TRUE(client.screenshot(e2e_shot_path("theme_radio_unmarked")));
    ASSERT_TRUE(keys({"Escape", "Escape", "Escape"}));

    // Up from "Red" wraps round to "Grey" (90), past the hidden item.
    EXPECT_EQ(theme_after({"alt+t", "Right", "Up", "Return"}), 90);
    // Nine times Down from "Red" comes back to "Red" (2).
    EXPECT_EQ(theme_after({"alt+t", "Right", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down",
                           "Return"}),
              2);
    // And an ordinary step still works: Down once from "Red" is "Brown" (40).
    EXPECT_EQ(theme_after({"alt+t", "Right", "Down", "Return"}), 40);
}
