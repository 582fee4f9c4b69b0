// The whole client: after "connect PORT" took the player to another port, the
// File menu's "&Connect" goes back to the default port (the game server the
// client was started for), not to the port used last.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"

namespace {

const int wait_ms = 10000;

class ConnectMenuPort : public testing::Test {
protected:
    vesk_test_server default_server, other_server;
    vesk_test_client client;

    void TearDown() override { client.stop(); }

    bool keys(const std::vector<std::string> &names) { return client.menu_keys(names); }
};

TEST_F(ConnectMenuPort, MenuConnectGoesToTheDefaultPortAfterConnectToAnother)
{
    ASSERT_TRUE(default_server.start());
    ASSERT_TRUE(other_server.start());
    ASSERT_TRUE(client.start(default_server.port())) << client.log();
    ASSERT_TRUE(client.find_window()) << client.log();
    ASSERT_TRUE(default_server.wait_for_line(0, starts_with("_qorin "), wait_ms)) << client.log();

    // File > Disconnect (not logged in: at once), then "connect PORT".
    ASSERT_TRUE(keys({"alt+f", "d"}));
    ASSERT_TRUE(default_server.wait_for_close(0, wait_ms));
    ASSERT_TRUE(client.type_line("connect " + std::to_string(other_server.port())));
    ASSERT_TRUE(other_server.wait_for_line(0, starts_with("_qorin "), wait_ms)) << client.log();
    EXPECT_EQ(default_server.connection_count(), 1);

    // The other server drops the player; File > Connect.
    ASSERT_TRUE(other_server.close_connection(0));
    // The menu item reconnects once the client has taken the close (before
    // that it only says "already connected"), so it is chosen until it does.
    bool reconnected = false;
    for (int attempt = 0; attempt < 5 && !reconnected; attempt++) {
        ASSERT_TRUE(keys({"alt+f", "c"}));
        reconnected = default_server.wait_for_connection_count(2, 2000);
    }
    ASSERT_TRUE(reconnected) << client.log();
    ASSERT_TRUE(default_server.wait_for_line(1, starts_with("_qorin "), wait_ms)) << client.log();
    EXPECT_EQ(other_server.connection_count(), 1);
    EXPECT_TRUE(client.screenshot(e2e_shot_path("connect_menu_default_port")));
}

} // namespace
