// Settings survive the program: a switch the server changes for a
// character is written to that character's file when the player quits,
// and comes back when the client is started again in the same home and the
// character logs in. The client status report ("qorinstatus" and 19 digits,
// one per switch) shows the server what the client has.
#include <gtest/gtest.h>

#include <dirent.h>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

#include "harness.h"

namespace {

const int wait_ms = 10000;

// Digit positions (0-based) in the status report.
const size_t digit_hint_buttons = 3;
const size_t digit_exp_bar = 7;

bool file_exists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::string> directory_entries(const std::string &path)
{
    std::vector<std::string> names;
    if (DIR *d = opendir(path.c_str())) {
        while (dirent *e = readdir(d)) {
            names.push_back(e->d_name);
        }
        closedir(d);
    }
    return names;
}

bool is_status_report(const std::string &line)
{
    // The 19 switches, then button theme, background colour and style ("%2d" each).
    static const std::regex report("qorinstatus [0-9]{19}( +-?[0-9]+){3}");
    return std::regex_match(line, report);
}

std::string report_digits(const std::string &line)
{
    return line.substr(12, 19);
}

// The next status report on conn after line index from; its digits and index.
bool wait_for_report(vesk_test_server &server, int conn, size_t from, std::string *digits, size_t *index)
{
    std::string line;
    if (!server.wait_for_line(conn, is_status_report, wait_ms, &line, from, index)) {
        return false;
    }
    *digits = report_digits(line);
    return true;
}

std::string hello_identifier(const std::string &line)
{
    static const std::regex hello("_qorin ([!-~]{32}) 0\\.989-mac-dev-7");
    std::smatch m;
    return std::regex_match(line, m, hello) ? std::string(m[1]) : std::string();
}

TEST(SettingsPersistence, ServerSwitchesSurviveQuitAndRestart)
{
    vesk_test_server server;
    ASSERT_TRUE(server.start());
    vesk_test_client client;

    // First run: log in, let the server switch two panes off, quit.
    ASSERT_TRUE(client.start(server.port()));
    ASSERT_TRUE(client.find_window()) << client.log();
    ASSERT_TRUE(server.wait_for_line_count(0, 1, wait_ms)) << client.log();
    const std::string identifier = hello_identifier(server.lines(0)[0]);
    ASSERT_FALSE(identifier.empty()) << server.lines(0)[0];

    ASSERT_TRUE(server.send_tag(0, "login", "Brannoc"));
    std::string first, changed;
    size_t at = 0;
    ASSERT_TRUE(wait_for_report(server, 0, 0, &first, &at)) << client.log();
    // A fresh character has both switches on.
    ASSERT_EQ(first[digit_hint_buttons], '1') << first;
    ASSERT_EQ(first[digit_exp_bar], '1') << first;

    ASSERT_TRUE(server.send_tag(0, "config", "hint_buttons disable"));
    ASSERT_TRUE(server.send_tag(0, "config", "exp_bar disable"));
    std::string expected = first;
    expected[digit_hint_buttons] = '0';
    expected[digit_exp_bar] = '0';
    // Each change sends a report; wait for the one with both.
    ASSERT_TRUE(server.wait_for_line(0, [&](const std::string &l) {
        return is_status_report(l) && report_digits(l) == expected;
    }, wait_ms)) << "reports: " << ::testing::PrintToString(server.lines(0));

    ASSERT_TRUE(client.type_line("//quit"));
    int status = -1;
    ASSERT_TRUE(client.wait_for_exit(wait_ms, &status)) << client.log();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << client.log();
    for (const std::string &line : server.lines(0)) {
        EXPECT_NE(line, "//quit");
    }

    // What the quit left on disk.
    const std::string dir = client.home() + "/.Morvane";
    const std::string character = read_file(dir + "/Brannoc.cfg");
    EXPECT_NE(character.find("<hint_button_enable>0</hint_button_enable>"), std::string::npos) << character;
    EXPECT_NE(character.find("<exp_display>0</exp_display>"), std::string::npos) << character;
    const std::string main_file = read_file(dir + "/morvane.cfg");
    EXPECT_NE(main_file.find("<curr_config>Brannoc</curr_config>"), std::string::npos) << main_file;
    for (const std::string &name : directory_entries(dir)) {
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << "left behind: " << name;
    }
    const std::string store = client.home() + "/.config/morvane";
    bool store_has_identifier = false;
    for (const std::string &name : directory_entries(store)) {
        if (file_exists(store + "/" + name) && read_file(store + "/" + name).find(identifier) != std::string::npos) {
            store_has_identifier = true;
        }
    }
    EXPECT_TRUE(store_has_identifier) << "no preferences file under " << store << " holds " << identifier;

    // Second run in the same home: same installation, the switches come back.
    ASSERT_TRUE(client.start(server.port()));
    ASSERT_TRUE(client.find_window()) << client.log();
    ASSERT_TRUE(server.wait_for_connection_count(2, wait_ms)) << client.log();
    ASSERT_TRUE(server.wait_for_line_count(1, 1, wait_ms)) << client.log();
    EXPECT_EQ(hello_identifier(server.lines(1)[0]), identifier) << server.lines(1)[0];

    ASSERT_TRUE(server.send_tag(1, "login", "Brannoc"));
    EXPECT_TRUE(client.wait_for_title("Morvane - Player Brannoc", wait_ms)) << client.title();
    ASSERT_TRUE(wait_for_report(server, 1, 0, &changed, &at)) << client.log();
    EXPECT_EQ(changed, expected);
}

}  // namespace
