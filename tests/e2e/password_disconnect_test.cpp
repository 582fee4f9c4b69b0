// A connection lost while the player types a password at the server's hidden
// prompt: the half-typed password is dropped with the connection, so the
// "connect" typed next is a command of its own and nothing of the password
// reaches the next connection.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"

namespace {

const int wait_ms = 10000;

TEST(PasswordDisconnect, HalfTypedPasswordIsDroppedAndConnectWorks)
{
    vesk_test_server server;
    ASSERT_TRUE(server.start());
    vesk_test_client client;
    ASSERT_TRUE(client.start(server.port()));
    ASSERT_TRUE(client.find_window()) << client.log();
    ASSERT_TRUE(server.wait_for_line(0, starts_with("_qorin "), wait_ms)) << client.log();

    // IAC DONT ECHO: the server hides what the player types next.
    ASSERT_TRUE(server.send(0, "Password: \xff\xfe\x01"));
    ASSERT_TRUE(client.type_line("Aldric"));
    ASSERT_TRUE(server.wait_for_line_equal(0, "Aldric", wait_ms));
    ASSERT_TRUE(client.type_text("hunter2"));
    // Typing is asynchronous: the server closes only after the keys reached
    // the client, which the screenshot round trip below makes sure of.
    vesk_test_image image;
    ASSERT_TRUE(client.window_image(&image));
    ASSERT_TRUE(server.close_connection(0));
    ASSERT_TRUE(server.wait_for_close(0, wait_ms));

    ASSERT_TRUE(client.type_line("connect"));
    ASSERT_TRUE(server.wait_for_connection_count(2, wait_ms)) << client.log();
    ASSERT_TRUE(server.wait_for_line(1, starts_with("_qorin "), wait_ms)) << client.log();
    ASSERT_TRUE(client.type_line("look"));
    ASSERT_TRUE(server.wait_for_line_equal(1, "look", wait_ms));
    for (const std::string &line : server.lines(1))
        EXPECT_EQ(line.find("hunter"), std::string::npos) << line;
    EXPECT_EQ(server.lines(0).size(), 2u);
}

}  // namespace
