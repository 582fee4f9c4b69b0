// The menus with real keys through their mnemonics, and the quit and
// disconnect warnings, against a scripted server: what the server receives,
// the status report's digits, and the addresses handed to the browser.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

#include "harness.h"

namespace {

const int wait_ms = 10000;

// What a window manager sends for the close box: a WM_DELETE_WINDOW client
// message (xdotool's windowclose would destroy the window instead).
bool send_close_request(const std::string &display_name, const std::string &window_id)
{
    Display *display = XOpenDisplay(display_name.c_str());
    if (!display)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = (Window)std::stoul(window_id);
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(display, event.xclient.window, False, NoEventMask, &event) != 0;
    XSync(display, False);
    XCloseDisplay(display);
    return sent;
}

bool is_status_report(const std::string &line)
{
    static const std::regex report("qorinstatus [0-9]{19}( +-?[0-9]+){3}");
    return std::regex_match(line, report);
}

// Digit n (1-based, as the report numbers them) of a status report.
char report_digit(const std::string &line, int n) { return line[12 + n - 1]; }

class MenusEndToEnd : public testing::Test {
protected:
    vesk_test_server server;
    vesk_test_client client;
    std::string opened;  // the fake browser's record: one argument a line

    // A client whose PATH has a fake "xdg-open" that records its arguments;
    // logged in as Tester when login is set.
    void start(bool login)
    {
        ASSERT_TRUE(server.start());
        char dir_template[] = "/tmp/morvane_menus_XXXXXX";
        ASSERT_NE(mkdtemp(dir_template), nullptr);
        bin = dir_template;
        opened = bin + "/opened";
        const std::string opener = bin + "/xdg-open";
        FILE *f = fopen(opener.c_str(), "w");
        ASSERT_NE(f, nullptr);
        fprintf(f, "#!/bin/sh\nfor a in \"$@\"; do printf '%%s\\n' \"$a\"; done >> '%s'\n", opened.c_str());
        fclose(f);
        chmod(opener.c_str(), 0700);
        ASSERT_TRUE(client.start(server.port(), {"PATH=" + bin + ":/usr/bin:/bin"})) << client.log();
        ASSERT_TRUE(client.find_window()) << client.log();
        ASSERT_TRUE(server.wait_for_line(0, starts_with("_qorin "), wait_ms)) << client.log();
        if (login) {
            ASSERT_TRUE(server.send_tag(0, "login", "Tester"));
            ASSERT_TRUE(client.wait_for_title("Morvane - Player Tester", wait_ms));
            ASSERT_TRUE(server.wait_for_line(0, is_status_report, wait_ms, &last_report));
        }
    }

    void TearDown() override
    {
        client.stop();
        if (!bin.empty()) {
            unlink(opened.c_str());
            unlink((bin + "/xdg-open").c_str());
            rmdir(bin.c_str());
        }
    }

    // Keys typed into the focused main window, with time between them for
    // the menus to open.
    bool keys(const std::vector<std::string> &names) { return client.menu_keys(names); }

    // Keys typed into one of the warnings, which must close; the main window
    // is found again after. A button pressed through its mnemonic acts only
    // when its pressed look ends (a quarter of a second in GTK), so the test
    // waits for the dialog to go before it does anything else.
    bool dialog_keys(const std::string &title, const std::vector<std::string> &names)
    {
        if (!client.find_window(wait_ms, "^" + title + "$"))
            return false;
        const bool typed = keys(names);
        const bool closed = client.wait_for_window_gone(wait_ms, "^" + title + "$");
        return client.find_window(wait_ms, "^Morvane") && typed && closed;
    }

    bool close_request() { return send_close_request(client.display(), client.window()); }


    bool wait_for_opened(const std::string &address)
    {
        return wait_until([&] { return read_file(opened).find(address + "\n") != std::string::npos; }, wait_ms);
    }

    std::string bin;
    std::string last_report;
};

// One item of every menu, chosen with Alt and the menu's mnemonic, then the
// item's mnemonic (or the arrow keys where the item has none).
TEST_F(MenusEndToEnd, EveryMenuThroughItsMnemonics)
{
    start(true);
    size_t from = server.lines(0).size();

    // "&Help" > "&Basic Commands", "&More Commands".
    ASSERT_TRUE(keys({"alt+h", "b"}));
    ASSERT_TRUE(server.wait_for_line_equal(0, "help", wait_ms, from));
    ASSERT_TRUE(keys({"alt+h", "m"}));
    ASSERT_TRUE(server.wait_for_line_equal(0, "help me", wait_ms, from));

    // "&Preferences" > "&Status Bar": the report's sixth digit.
    from = server.lines(0).size();
    ASSERT_EQ(report_digit(last_report, 6), '1');
    ASSERT_TRUE(keys({"alt+p", "s"}));
    std::string report;
    ASSERT_TRUE(server.wait_for_line(0, is_status_report, wait_ms, &report, from));
    EXPECT_EQ(report_digit(report, 6), '0') << report;

    // "&Maps" > "&Automap": the fourteenth digit.
    from = server.lines(0).size();
    ASSERT_EQ(report_digit(report, 14), '1');
    ASSERT_TRUE(keys({"alt+m", "a"}));
    ASSERT_TRUE(server.wait_for_line(0, is_status_report, wait_ms, &report, from));
    EXPECT_EQ(report_digit(report, 14), '0') << report;

    // "&Themes" > "Button Colors" > "Brown": the button theme 40.
    from = server.lines(0).size();
    ASSERT_TRUE(keys({"alt+t", "Right", "Down", "Return"}));
    ASSERT_TRUE(server.wait_for_line(0, is_status_report, wait_ms, &report, from));
    EXPECT_NE(report.find(" 40 70  3"), std::string::npos) << report;

    // "&Windows" holds only the greyed "Not Connected": nothing happens.
    from = server.lines(0).size();
    ASSERT_TRUE(keys({"alt+w", "Return", "Escape"}));

    // "Online &Info" > "Morvane &Web Site" (the web site is 127.0.0.1:1 here).
    ASSERT_TRUE(keys({"alt+i", "w"}));
    EXPECT_TRUE(wait_for_opened("http://127.0.0.1:1/?qorin")) << read_file(opened);

    // "&Vote" > the server's own site.
    ASSERT_TRUE(server.send_tag(0, "votemenu1", "Practice Vote\nhttp://127.0.0.1:1/vote"));
    ASSERT_TRUE(server.send_tag(0, "votemenu2", "No Address\n \n"));
    ASSERT_TRUE(server.send_tag(0, "votemenu3", "Third\nhttp://127.0.0.1:1/third"));
    ASSERT_TRUE(keys({"alt+v", "Down", "Return"}));
    EXPECT_TRUE(wait_for_opened("http://127.0.0.1:1/vote")) << read_file(opened);
    ASSERT_TRUE(keys({"alt+v", "Down", "Down", "Return"}));
    ASSERT_TRUE(keys({"alt+h", "b"}));
    ASSERT_TRUE(server.wait_for_line_equal(0, "help", wait_ms, from));
    // Only the chosen site went to the browser; the empty address was refused.
    EXPECT_EQ(read_file(opened), "http://127.0.0.1:1/?qorin\nhttp://127.0.0.1:1/vote\n");

    vesk_test_image image;
    EXPECT_TRUE(client.window_image(&image, e2e_shot_path("menus_after_every_menu")));

    // Nothing but the help lines was sent for the menus without server effect.
    std::vector<std::string> sent;
    const std::vector<std::string> all = server.lines(0);
    for (size_t i = from; i < all.size(); i++)
        if (!is_status_report(all[i]) && all[i] != "qorinping")
            sent.push_back(all[i]);
    EXPECT_EQ(sent, std::vector<std::string>{"help"});
}

// Not logged in: "&Disconnect" drops the connection, "&Connect" makes a new
// one to the default port.
TEST_F(MenusEndToEnd, FileDisconnectAndConnectBeforeLogin)
{
    start(false);
    ASSERT_TRUE(keys({"alt+f", "d"}));
    ASSERT_TRUE(server.wait_for_close(0, wait_ms));
    ASSERT_TRUE(keys({"alt+f", "c"}));
    ASSERT_TRUE(server.wait_for_connection_count(2, wait_ms)) << client.log();
    ASSERT_TRUE(server.wait_for_line(1, starts_with("_qorin "), wait_ms));
    EXPECT_EQ(server.lines(0).size(), 1u);
}

// The close box while logged in asks first; "&Cancel" keeps everything;
// "&Logoff" sends the log-off lines; once the server has logged the
// character off, the close box quits at once.
TEST_F(MenusEndToEnd, CloseWhileLoggedInAsksThenLogsOff)
{
    start(true);
    size_t from = server.lines(0).size();
    ASSERT_TRUE(close_request());
    ASSERT_TRUE(server.wait_for_line_equal(0, "quit -check", wait_ms, from));
    ASSERT_TRUE(client.find_window(wait_ms, "^Logoff Warning$")) << client.log();
    EXPECT_TRUE(client.screenshot(e2e_shot_path("menus_quit_warning")));
    ASSERT_TRUE(client.find_window(wait_ms, "^Morvane"));
    ASSERT_TRUE(dialog_keys("Logoff Warning", {"alt+c"}));
    EXPECT_TRUE(client.running());

    from = server.lines(0).size();
    ASSERT_TRUE(close_request());
    ASSERT_TRUE(server.wait_for_line_equal(0, "quit -check", wait_ms, from));
    ASSERT_TRUE(dialog_keys("Logoff Warning", {"alt+l"}));
    ASSERT_TRUE(server.wait_for_line_count(0, from + 6, wait_ms));
    const std::vector<std::string> all = server.lines(0);
    std::vector<std::string> sent;
    for (size_t i = from; i < all.size(); i++)
        if (!is_status_report(all[i]) && all[i] != "qorinping")
            sent.push_back(all[i]);
    EXPECT_EQ(sent, (std::vector<std::string>{"quit -check", "", "recall", "quit -f", "recall", "quit -f"}));
    EXPECT_TRUE(client.running());

    // The game logs the character off and closes the connection.
    ASSERT_TRUE(server.close_connection(0));
    ASSERT_TRUE(wait_until([&] { return client.title() == "Morvane"; }, wait_ms));
    ASSERT_TRUE(client.find_window(wait_ms, "^Morvane$"));
    ASSERT_TRUE(close_request());
    int status = -1;
    ASSERT_TRUE(client.wait_for_exit(wait_ms, &status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// "&Exit Program" quits while logged in, saving the character's settings.
TEST_F(MenusEndToEnd, ExitProgramQuitsAndSaves)
{
    start(true);
    const size_t from = server.lines(0).size();
    ASSERT_TRUE(keys({"alt+f", "x"}));
    ASSERT_TRUE(server.wait_for_line_equal(0, "quit -check", wait_ms, from));
    ASSERT_TRUE(client.find_window(wait_ms, "^Logoff Warning$"));
    ASSERT_TRUE(keys({"alt+e"}));
    int status = -1;
    ASSERT_TRUE(client.wait_for_exit(wait_ms, &status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(read_file(client.home() + "/.Morvane/Tester.cfg").empty());
    EXPECT_TRUE(server.wait_for_close(0, wait_ms));
}

// "&Disconnect" while logged in asks; "&Logoff" echoes only the last "quit";
// the dialog's "&Disconnect" drops the connection.
TEST_F(MenusEndToEnd, DisconnectWarningLogoffAndDisconnect)
{
    start(true);
    size_t from = server.lines(0).size();
    ASSERT_TRUE(keys({"alt+f", "d"}));
    ASSERT_TRUE(client.find_window(wait_ms, "^Disconnect Warning$")) << client.log();
    EXPECT_TRUE(client.screenshot(e2e_shot_path("menus_disconnect_warning")));
    ASSERT_TRUE(client.find_window(wait_ms, "^Morvane"));
    ASSERT_TRUE(dialog_keys("Disconnect Warning", {"alt+l"}));
    ASSERT_TRUE(server.wait_for_line_count(0, from + 5, wait_ms));
    std::vector<std::string> sent;
    const std::vector<std::string> all = server.lines(0);
    for (size_t i = from; i < all.size(); i++)
        if (!is_status_report(all[i]) && all[i] != "qorinping")
            sent.push_back(all[i]);
    EXPECT_EQ(sent, (std::vector<std::string>{"", "recall", "quit", "recall", "quit"}));
    EXPECT_TRUE(server.is_open(0));

    ASSERT_TRUE(keys({"alt+f", "d"}));
    ASSERT_TRUE(dialog_keys("Disconnect Warning", {"alt+d"}));
    ASSERT_TRUE(server.wait_for_close(0, wait_ms));
    EXPECT_TRUE(wait_until([&] { return client.title() == "Morvane"; }, wait_ms));
}

} // namespace
