// The connection as the player and the server see it: the hello line opens
// every connection before anything typed; when a connection ends the client
// shows why and how to reconnect, and the title loses the character's name;
// "connect <port>" and its abbreviations open a new connection.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "harness.h"
#include "text_pane.h"

namespace {

const int wait_ms = 10000;

// "_qorin " IDENTIFIER " 0.989-mac-dev-7": the identifier (32 characters)
// goes to *identifier.
bool is_hello_line(const std::string &line, std::string *identifier)
{
    static const std::regex hello("_qorin ([!-~]{32}) 0\\.989-mac-dev-7");
    std::smatch m;
    if (!std::regex_match(line, m, hello)) {
        return false;
    }
    if (identifier) {
        *identifier = m[1];
    }
    return true;
}

// What the client writes when a connection ends: the reason, a blank line,
// then the hint with "connect" in bold yellow and the way out.
std::vector<std::string> disconnect_text(const std::string &message)
{
    return {text_pattern(message, 'N'), "",
            text_pattern("To open another session, type '", 'N') + text_pattern("connect", 'Y') +
                text_pattern("'.", 'N'),
            text_pattern("To exit this program, type 'exit' or 'quit'.", 'N')};
}

// The first line of connection conn must be the hello line with the
// installation's identifier; the command typed afterwards must follow it.
void expect_hello_then(vesk_test_server &server, int conn, const std::string &identifier,
                       const std::string &typed)
{
    ASSERT_TRUE(server.wait_for_line_equal(conn, typed, wait_ms)) << "connection " << conn;
    std::vector<std::string> lines = server.lines(conn);
    ASSERT_GE(lines.size(), 2u);
    std::string id;
    EXPECT_TRUE(is_hello_line(lines[0], &id)) << lines[0];
    EXPECT_EQ(id, identifier);
    EXPECT_EQ(lines[1], typed);
}

TEST(Connection, HelloFirstThenDisconnectTextTitleAndReconnect)
{
    vesk_test_server server;
    ASSERT_TRUE(server.start());
    vesk_test_client client;
    ASSERT_TRUE(client.start(server.port()));
    ASSERT_TRUE(client.find_window()) << client.log();
    const std::string port = std::to_string(server.port());

    // Typed as soon as the connection is there (before it, a typed line is
    // a disconnected-mode command): it still follows the hello line.
    ASSERT_TRUE(server.wait_for_connection_count(1, wait_ms)) << client.log();
    ASSERT_TRUE(client.type_line("look"));
    ASSERT_TRUE(server.wait_for_line_count(0, 1, wait_ms)) << client.log();
    std::string identifier;
    ASSERT_TRUE(is_hello_line(server.lines(0)[0], &identifier)) << server.lines(0)[0];
    expect_hello_then(server, 0, identifier, "look");

    ASSERT_TRUE(server.send_tag(0, "login", "Aldric"));
    EXPECT_TRUE(client.wait_for_title("Morvane - Player Aldric", wait_ms)) << client.title();

    // The server ends the connection.
    ASSERT_TRUE(server.close_connection(0));
    EXPECT_TRUE(client.wait_for_title("Morvane", wait_ms)) << client.title();
    text_position where;
    EXPECT_TRUE(wait_for_text_block(client, disconnect_text("Connection closed by foreign host."), wait_ms, &where,
                                    nullptr, e2e_shot_path("connection_closed")));

    // A port that is no number is port 0: nothing listens there.
    ASSERT_TRUE(client.type_line("connect notaport"));
    EXPECT_TRUE(wait_for_text_block(client, disconnect_text("Unable to connect to server."), wait_ms, &where,
                                    nullptr, e2e_shot_path("connection_unable")));
    EXPECT_EQ(server.connection_count(), 1);

    // "connect <port>" opens a new connection, which again starts with the hello line.
    ASSERT_TRUE(client.type_line("connect " + port));
    ASSERT_TRUE(server.wait_for_connection_count(2, wait_ms)) << client.log();
    ASSERT_TRUE(client.type_line("look"));
    expect_hello_then(server, 1, identifier, "look");
    EXPECT_EQ(client.title(), "Morvane");

    // And once more with the shortest accepted abbreviation "co".
    ASSERT_TRUE(server.close_connection(1));
    ASSERT_TRUE(wait_for_text_block(client, disconnect_text("Connection closed by foreign host."), wait_ms));
    ASSERT_TRUE(client.type_line("co " + port));
    ASSERT_TRUE(server.wait_for_connection_count(3, wait_ms)) << client.log();
    ASSERT_TRUE(client.type_line("score"));
    expect_hello_then(server, 2, identifier, "score");

    // The client's own disconnect: the line is not sent, the connection ends.
    ASSERT_TRUE(client.type_line("//disconnect"));
    EXPECT_TRUE(server.wait_for_close(2, wait_ms));
    EXPECT_TRUE(wait_for_text_block(client, disconnect_text("Disconnecting."), wait_ms, nullptr, nullptr,
                                    e2e_shot_path("connection_disconnecting")));
    EXPECT_EQ(server.lines(2).size(), 2u);
    EXPECT_TRUE(client.running());
}

}  // namespace
