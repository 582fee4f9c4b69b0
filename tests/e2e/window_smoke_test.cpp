// The client starts, opens its main window titled "Morvane" at 984 x 728,
// and ends when asked.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <thread>

#include "harness.h"

namespace {

TEST(WindowSmoke, MainWindowAppearsTitledAndSized)
{
    vesk_test_server server;
    ASSERT_TRUE(server.start());
    vesk_test_client client;
    ASSERT_TRUE(client.start(server.port())) << "MORVANE_CLIENT not set or Xvfb failed";
    ASSERT_TRUE(client.find_window()) << client.log();
    EXPECT_EQ(client.title(), "Morvane");

    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(client.geometry(&x, &y, &w, &h));
    EXPECT_EQ(w, 984);
    EXPECT_EQ(h, 728);

    std::string path = e2e_shot_path("window_smoke");
    EXPECT_TRUE(client.screenshot(path));
    struct stat st;
    EXPECT_EQ(stat(path.c_str(), &st), 0);

    EXPECT_TRUE(client.running()) << client.log();
    client.stop();
    EXPECT_FALSE(client.running());
}

// The fixture itself: lines are recorded per connection, tags are framed,
// and a close on either side is seen.
TEST(ScriptedServer, RecordsLinesPerConnectionAndSeesCloses)
{
    vesk_test_server server;
    ASSERT_TRUE(server.start());
    std::string out;
    for (int i = 0; i < 2; i++) {
        std::string script = "exec 3<>/dev/tcp/127.0.0.1/" + std::to_string(server.port()) +
                             "; printf 'hello %s\\r\\nsecond' \"$0\" >&3; read -t 5 reply <&3;"
                             " printf ' %s\\n' \"$reply\" >&3";
        // The peer sends two lines, the second completed by what it read.
        std::thread peer([script, i] { run_command({"bash", "-c", script, std::to_string(i)}, {}, 10000); });
        bool connected = server.wait_for_connection_count(i + 1, 5000);
        EXPECT_TRUE(connected);
        if (connected) {
            EXPECT_TRUE(server.wait_for_line(i, starts_with("hello"), 5000, &out));
            EXPECT_EQ(out, "hello " + std::to_string(i));
            EXPECT_TRUE(server.send(i, "reply;tx;\n"));
            EXPECT_TRUE(server.wait_for_line_equal(i, "second reply;tx;", 5000));
            EXPECT_TRUE(server.wait_for_close(i, 5000));
        }
        peer.join();
        if (HasFailure()) {
            return;
        }
    }
    EXPECT_EQ(server.connection_count(), 2);
    EXPECT_EQ(server.lines(0).size(), 2u);
    EXPECT_FALSE(server.send(0, "closed"));
}

}  // namespace
