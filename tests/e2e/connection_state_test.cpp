// What a dropped connection leaves behind. The server drops the link while
// the client is in each piece of connection-scoped state (text appended or
// diverted to a popup window, a channel diversion, a hidden password, half a
// tag or telnet command, a warning dialog open, a popup window open, a map
// just queued, a sound being fetched, a mouse selection being dragged); the
// player reconnects and logs in again. Each time the client must live, the
// next text must land in the main display, typed lines must reach the
// server, and nothing of the old state may reach the new connection.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "harness.h"
#include "text_pane.h"

namespace {

const int wait_ms = 10000;
const char character[] = "Dropper";
const char who_window[] = "who\nWho is online\n40 10\nwho\n";

struct drop_fixture {
    vesk_test_server server;
    vesk_test_server web;  // a web site that accepts and never answers
    vesk_test_client client;
    std::string dir;
    std::string port;
    int conn = 0;

    bool xdotool(const std::vector<std::string> &args)
    {
        std::vector<std::string> argv = {"xdotool"};
        argv.insert(argv.end(), args.begin(), args.end());
        return run_command(argv, {"DISPLAY=" + client.display()}, wait_ms) == 0;
    }

    bool window_visible(const std::string &title)
    {
        std::string out;
        return run_command({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"},
                           {"DISPLAY=" + client.display()}, 5000, &out) == 0 &&
               !out.empty();
    }

    bool login()
    {
        if (!server.send_tag(conn, "login", character))
            return false;
        return client.wait_for_title(std::string("Morvane - Player ") + character, wait_ms);
    }

    // Everything the client sent on the current connection after line from,
    // without its own pings and status reports.
    std::vector<std::string> sent_since(size_t from) const
    {
        std::vector<std::string> out;
        const std::vector<std::string> all = server.lines(conn);
        for (size_t i = from; i < all.size(); i++)
            if (all[i].rfind("qorinstatus ", 0) != 0 && all[i] != "qorinping")
                out.push_back(all[i]);
        return out;
    }
};

struct drop_case {
    const char *name;
    // Puts the client into the state; the server drops the link right after.
    std::function<void(drop_fixture &)> before_drop;
    // What must hold once the link is gone (before the reconnect).
    std::function<void(drop_fixture &)> after_drop;
};

void no_check(drop_fixture &) {}

std::string read_source(const std::string &path) { return read_file(std::string(MORVANE_SOURCE_DIR) + "/" + path); }

TEST(ConnectionState, EveryDropLeavesAClientThatReconnectsClean)
{
    const drop_case cases[] = {
        {"password_hidden",
         [](drop_fixture &f) {
             ASSERT_TRUE(f.server.send(f.conn, "Password: \xff\xfe\x01"));
             // The round trip of a picture makes sure the echo change and the
             // keys have reached the client before the link drops.
             vesk_test_image image;
             ASSERT_TRUE(f.client.window_image(&image));
             ASSERT_TRUE(f.client.type_text("hunter2"));
             ASSERT_TRUE(f.client.window_image(&image));
         },
         no_check},
        {"append_to_popup",
         [](drop_fixture &f) {
             ASSERT_TRUE(f.server.send_tag(f.conn, "window_create", who_window));
             ASSERT_TRUE(f.server.send_tag(f.conn, "append", "who"));
             ASSERT_TRUE(f.server.send(f.conn, "into the popup\n"));
         },
         no_check},
        {"divert_to_popup",
         [](drop_fixture &f) {
             ASSERT_TRUE(f.server.send_tag(f.conn, "window_create", who_window));
             ASSERT_TRUE(f.server.send_tag(f.conn, "divert", "who"));
             ASSERT_TRUE(f.server.send(f.conn, "replacing the popup\n"));
         },
         no_check},
        {"channel_diverted",
         [](drop_fixture &f) {
             // Channel window on and "Duplicate" off: diverted text goes to the
             // channel window only.
             // ("&Color Flash" comes first in the menu: a second "c" moves on
             // to "Tabbed &Channel Window".) The status report's digits 16 and
             // 17 tell when both settings are in.
             const size_t from = f.server.lines(f.conn).size();
             ASSERT_TRUE(f.client.menu_keys({"alt+p", "c", "c", "Return"}));
             ASSERT_TRUE(f.client.menu_keys({"alt+p", "u"}));
             ASSERT_TRUE(f.server.wait_for_line(
                 f.conn,
                 [](const std::string &l) { return l.rfind("qorinstatus ", 0) == 0 && l.substr(27, 2) == "10"; },
                 wait_ms, nullptr, from))
                 << testing::PrintToString(f.server.lines(f.conn));
             ASSERT_TRUE(f.server.send_tag(f.conn, "chdiv", "gossip"));
             ASSERT_TRUE(f.server.send(f.conn, "Someone gossips, 'hello'\n"));
         },
         no_check},
        {"inside_a_tag", [](drop_fixture &f) { ASSERT_TRUE(f.server.send(f.conn, ";s group;Dropper 100 10")); },
         no_check},
        {"inside_telnet", [](drop_fixture &f) { ASSERT_TRUE(f.server.send(f.conn, std::string("\xff\xfd", 2))); },
         no_check},
        {"quit_dialog_open",
         [](drop_fixture &f) {
             const size_t from = f.server.lines(f.conn).size();
             ASSERT_TRUE(f.client.menu_keys({"alt+f", "x"}));
             ASSERT_TRUE(f.server.wait_for_line_equal(f.conn, "quit -check", wait_ms, from));
             ASSERT_TRUE(wait_until([&] { return f.window_visible("Logoff Warning"); }, wait_ms, 100));
         },
         [](drop_fixture &f) {
             EXPECT_TRUE(f.client.wait_for_window_gone(wait_ms, "^Logoff Warning$"))
                 << "the quit warning stays open without a connection";
         }},
        {"disconnect_dialog_open",
         [](drop_fixture &f) {
             ASSERT_TRUE(f.client.menu_keys({"alt+f", "d"}));
             ASSERT_TRUE(wait_until([&] { return f.window_visible("Disconnect Warning"); }, wait_ms, 100));
         },
         [](drop_fixture &f) {
             EXPECT_TRUE(f.client.wait_for_window_gone(wait_ms, "^Disconnect Warning$"))
                 << "the disconnect warning stays open without a connection";
         }},
        {"popup_window_open",
         [](drop_fixture &f) {
             ASSERT_TRUE(f.server.send_tag(f.conn, "window_create", who_window));
             const size_t from = f.server.lines(f.conn).size();
             ASSERT_TRUE(f.client.key("ctrl+1"));
             ASSERT_TRUE(f.server.wait_for_line_equal(f.conn, "qorinwindow open who", wait_ms, from));
             ASSERT_TRUE(wait_until([&] { return f.window_visible("Who is online"); }, wait_ms, 100));
             ASSERT_TRUE(f.server.send(f.conn, "popup text\n"));
         },
         [](drop_fixture &f) {
             EXPECT_TRUE(f.client.wait_for_window_gone(wait_ms, "^Who is online$"));
         }},
        {"map_queued",
         [](drop_fixture &f) {
             const std::string map = read_source("fuzz/corpus/map/map-0");
             ASSERT_FALSE(map.empty());
             ASSERT_TRUE(f.server.send_tag(f.conn, "map", map));
         },
         no_check},
        {"sound_being_fetched",
         [](drop_fixture &f) {
             ASSERT_TRUE(f.server.send_tag(f.conn, "sound", "step 1"));
             ASSERT_TRUE(f.web.wait_for_connection_count(1, wait_ms)) << "no fetch started";
         },
         no_check},
        {"selection_being_dragged",
         [](drop_fixture &f) {
             ASSERT_TRUE(f.server.send(f.conn, "some text to select\nand more of it\n"));
             int x = 0, y = 0, w = 0, h = 0;
             ASSERT_TRUE(f.client.geometry(&x, &y, &w, &h));
             const std::string win = f.client.window();
             ASSERT_TRUE(f.xdotool({"mousemove", "--window", win, "--sync", "300", "200"}));
             ASSERT_TRUE(f.xdotool({"mousedown", "1"}));
             ASSERT_TRUE(f.xdotool({"mousemove", "--window", win, "--sync", "100", std::to_string(h / 2)}));
         },
         [](drop_fixture &f) { ASSERT_TRUE(f.xdotool({"mouseup", "1"})); }},
    };

    drop_fixture f;
    char dir_template[] = "/tmp/morvane-drop-XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    f.dir = dir_template;
    // A sound device, so sound tags are acted on and their files fetched.
    ASSERT_FALSE(alsa_capture_setup(f.dir, 100).empty());
    ASSERT_TRUE(f.server.start());
    ASSERT_TRUE(f.web.start());
    ASSERT_TRUE(f.client.start(f.server.port(), {"XDG_CONFIG_HOME=" + f.dir + "/xdg"}, f.web.port()));
    ASSERT_TRUE(f.client.find_window()) << f.client.log();
    f.port = std::to_string(f.server.port());
    ASSERT_TRUE(f.server.wait_for_line(0, starts_with("_qorin "), wait_ms)) << f.client.log();

    // The first case starts at the login prompt; each case ends logged in, so
    // the others start there.
    for (const drop_case &c : cases) {
        SCOPED_TRACE(c.name);
        c.before_drop(f);
        ASSERT_TRUE(f.client.running()) << f.client.log();
        ASSERT_TRUE(f.server.close_connection(f.conn));
        ASSERT_TRUE(f.client.wait_for_title("Morvane", wait_ms)) << f.client.log();
        c.after_drop(f);

        // The client notices the drop on its next tick; a "connect" typed
        // before that goes down the dead link, so it is typed again until a
        // connection comes.
        ASSERT_TRUE(f.client.find_window(wait_ms, "^Morvane$")) << f.client.log();
        bool connected = false;
        for (int attempt = 0; attempt < 3 && !connected; attempt++) {
            ASSERT_TRUE(f.client.type_line("connect " + f.port));
            connected = f.server.wait_for_connection_count(f.conn + 2, wait_ms / 3);
        }
        ASSERT_TRUE(connected) << f.client.log();
        ++f.conn;
        ASSERT_TRUE(f.server.wait_for_line(f.conn, starts_with("_qorin "), wait_ms)) << f.client.log();
        const size_t from = f.server.lines(f.conn).size();

        // The new connection's first text is the login prompt: it shows in the
        // main display, right under the client's "Connecting...".
        // (Lines are matched by the shape of their ink, so each connection's
        // lines differ in length from every earlier one's.)
        const std::string prompt = "By what name are you known" + std::string(f.conn, '?');
        ASSERT_TRUE(f.server.send(f.conn, "\n" + prompt + "\n"));
        EXPECT_TRUE(wait_for_text_block(f.client, {text_pattern("Connecting...", 'N'), "", text_pattern(prompt, 'N')},
                                        wait_ms, nullptr, nullptr,
                                        e2e_shot_path(std::string("connection_state_") + c.name)))
            << "the text after the reconnect is not in the main display";
        ASSERT_TRUE(f.client.running()) << f.client.log();

        // Typed lines reach the server, shown as typed, and nothing else went
        // out on the new connection (no half-typed password, no log-off).
        const std::string typed = "look " + std::to_string(f.conn);
        ASSERT_TRUE(f.client.type_line(typed));
        ASSERT_TRUE(f.server.wait_for_line_equal(f.conn, typed, wait_ms, from)) << f.client.log();
        EXPECT_EQ(f.sent_since(from), std::vector<std::string>{typed});

        // Logged in again, a typed line is echoed in the main display as
        // ">line<" (the brackets in bold yellow).
        ASSERT_TRUE(f.login()) << f.client.log();
        const std::string again = "score" + std::string(f.conn, '!');
        ASSERT_TRUE(f.client.type_line(again));
        ASSERT_TRUE(f.server.wait_for_line_equal(f.conn, again, wait_ms, from)) << f.client.log();
        EXPECT_TRUE(wait_for_text_block(f.client, {"Y" + text_pattern(again, 'N') + "Y"}, wait_ms))
            << "the typed line is not echoed in the main display";
    }
    EXPECT_TRUE(f.client.running()) << f.client.log();
    f.client.stop();
    run_command({"rm", "-rf", f.dir}, {}, 5000);
}

}  // namespace
