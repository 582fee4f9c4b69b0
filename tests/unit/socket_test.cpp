// The socket layer against a listener on 127.0.0.1 (port 0, so tests never
// collide), driven tick by tick with poll_socket.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "loopback_listener.h"
#include "socket.h"

namespace {

using clock_type = std::chrono::steady_clock;

// The outgoing and incoming queues and their offsets are globals shared by the whole process, so
// both ends of a test clear them. Without that, bytes left by one test would show up in the counts
// of the next. The fixture owns fd; a test that closes it itself must set it back to -1.
class SocketLayer : public ::testing::Test {
protected:
    // The same 32 characters stand in HELLO, so the two literals must be changed together.
    const char *client_id = "0123456789abcdef0123456789abcdef";
    void SetUp() override
    {
        socket_clear_all_queues();
    }
    void TearDown() override
    {
        // Runs after every test, also with fd still -1 when the test opened nothing.
        socket_close(fd);
        socket_clear_all_queues();
    }
    // Ticks until the outgoing queue is empty or the client side reports a
    // disconnect; bounded.
    const char *tick_until_sent(int timeout_ms = 3000)
    {
        auto end = clock_type::now() + std::chrono::milliseconds(timeout_ms);
        // A timeout also ends in nullptr, just like success, so a null result only rules out a
        // reported disconnect. The caller still has to check the bytes at the peer.
        while (socket_write_offset > 0 && clock_type::now() < end) {
            if (const char *m = poll_socket(fd)) {
                return m;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return nullptr;
    }
    int fd = -1;
};

// MORVANE_CLIENT_VERSION is joined to its neighbours at compile time, so it has to stay a string
// literal macro.
const std::string HELLO = "_qorin 0123456789abcdef0123456789abcdef " MORVANE_CLIENT_VERSION "\n";

TEST_F(SocketLayer, HelloLineIsFirstOnEveryConnection)
{
    // The second round shows that the hello line is sent again on a new connection, not just once
    // per process.
    for (int connection = 0; connection < 2; connection++) {
        loopback_listener server;
        socket_write_offset = 0;
        // Stale text is queued before the open on purpose. The peer must read HELLO with nothing
        // ahead of it, so socket_open has to discard the old queue before it queues the hello
        // line.
        append_outgoing_string("left over from the last connection\n");
        fd = socket_open("127.0.0.1", server.port, client_id);
        ASSERT_GE(fd, 0);
        socket_send_command(fd, "look");
        EXPECT_EQ(tick_until_sent(), nullptr);
        // Accepting after the send works because the kernel completes the connection from the
        // listen backlog and buffers the bytes until someone reads them.
        ASSERT_TRUE(server.accept_peer());
        // "look" goes out as 5 bytes because socket_send_command adds the line feed.
        EXPECT_EQ(server.read_peer(HELLO.size() + 5), HELLO + "look\n");
        socket_close(fd);
        // Keeps TearDown, or a failed assertion in the next round, from closing a descriptor
        // number that is no longer ours.
        fd = -1;
    }
}

TEST_F(SocketLayer, OpenFailuresReturnMinusOne)
{
    // Port of a listener that is gone: connection refused.
    int closed_port;
    {
        // The port number is copied out before the block ends, because the listener is destroyed
        // there and the number must outlive it.
        loopback_listener gone;
        closed_port = gone.port;
    }
    EXPECT_EQ(socket_open("127.0.0.1", closed_port, client_id), -1);
    // The .invalid top-level domain is reserved and has no hosts, so the lookup fails on any
    // proper resolver.
    EXPECT_EQ(socket_open("host-that-does-not-exist.invalid", 23, client_id), -1);
    EXPECT_EQ(socket_open("999.1.2.3", 23, client_id), -1);  // starts with a digit: not looked up
    EXPECT_EQ(socket_open("", 23, client_id), -1);
    EXPECT_EQ(socket_open(nullptr, 23, client_id), -1);
}

TEST_F(SocketLayer, NameLookupConnects)
{
    loopback_listener server;
    fd = socket_open("localhost", server.port, client_id);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(server.accept_peer());
}

TEST_F(SocketLayer, OutgoingQueueDropsWhatDoesNotFit)
{
    // Plain text, unlike a command, is cut to what fits. The check needs a string at least as long
    // as SOCKET_QUEUE_SIZE, so a larger queue needs a larger string here.
    std::string big(12000, 'x');
    append_outgoing_string(big.c_str());
    EXPECT_EQ(socket_write_offset, SOCKET_QUEUE_SIZE);
    append_outgoing_string("more");
    EXPECT_EQ(socket_write_offset, SOCKET_QUEUE_SIZE);

    // A command is queued whole or not at all: a cut-off line would run into
    // the next one on the server.
    socket_clear_all_queues();
    std::string fill(SOCKET_QUEUE_SIZE - 5, 'f');
    append_outgoing_string(fill.c_str());
    // The result is 1 even though the command is dropped, so only the unchanged offset shows the
    // refusal. Descriptor -1 is enough because the call just queues.
    EXPECT_EQ(socket_send_command(-1, "north"), 1);  // 6 bytes with the line feed: no room
    EXPECT_EQ(socket_write_offset, SOCKET_QUEUE_SIZE - 5);
    EXPECT_EQ(socket_send_command(-1, "west"), 1);   // exactly 5 bytes
    EXPECT_EQ(socket_write_offset, SOCKET_QUEUE_SIZE);
    EXPECT_EQ(std::string(socket_write_buffer + SOCKET_QUEUE_SIZE - 5, 5), "west\n");
}

TEST_F(SocketLayer, IncomingQueuePausesWhenFullAndDrainsInOrder)
{
    loopback_listener server;
    fd = socket_open("127.0.0.1", server.port, client_id);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(server.accept_peer());
    std::string sent;
    // The letters repeat every 23 bytes, which does not divide the 3000 byte block: 3000 % 23 is
    // 10. A lost or swapped block therefore shifts the letters and the final comparison sees it.
    for (int i = 0; i < 25000; i++) {
        sent += static_cast<char>('A' + i % 23);
    }
    // The client has not read anything yet, so all 25000 bytes must fit into the kernel's socket
    // buffers at once.
    ASSERT_EQ(send(server.peer, sent.data(), sent.size(), 0), static_cast<ssize_t>(sent.size()));

    // Without draining the queue fills to its size and reading pauses.
    auto end = clock_type::now() + std::chrono::seconds(3);
    while (socket_read_offset < SOCKET_QUEUE_SIZE && clock_type::now() < end) {
        ASSERT_EQ(poll_socket(fd), nullptr);
    }
    EXPECT_EQ(socket_read_offset, SOCKET_QUEUE_SIZE);
    // One more tick on a full queue must neither add bytes nor report a disconnect; the rest waits
    // in the kernel.
    EXPECT_EQ(poll_socket(fd), nullptr);
    EXPECT_EQ(socket_read_offset, SOCKET_QUEUE_SIZE);

    // Draining in smaller blocks keeps the order across refills.
    std::string got;
    char block[3000];
    end = clock_type::now() + std::chrono::seconds(3);
    while (got.size() < sent.size() && clock_type::now() < end) {
        // A result of 0 means the queue is empty, and only then does the loop poll for a refill.
        // This takes the queue through several fill and drain rounds.
        int n = socket_read_data(fd, block, sizeof block);
        if (n > 0) {
            got.append(block, static_cast<size_t>(n));
        } else {
            ASSERT_EQ(poll_socket(fd), nullptr);
        }
    }
    EXPECT_EQ(got, sent);
    EXPECT_EQ(socket_read_data(fd, block, sizeof block), 0);
}

TEST_F(SocketLayer, PartialWriteKeepsTheRemainderInOrder)
{
    loopback_listener server(2048);
    fd = socket_open("127.0.0.1", server.port, client_id);
    ASSERT_GE(fd, 0);
    int small = 2048;
    // A small kernel send buffer makes a write stop partway soon. It can be set only now, since
    // the descriptor does not exist before socket_open.
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    ASSERT_TRUE(server.accept_peer());

    // Keep the queue topped up while the peer reads nothing, until a write
    // takes only part of the queue.
    std::string produced = HELLO;
    int counter = 0;
    bool partial = false;
    for (int tick = 0; tick < 200 && !partial; tick++) {
        // Writes straight into the buffer and records each byte in produced. That string starts
        // with HELLO because socket_open has already queued the hello line.
        while (socket_write_offset < SOCKET_QUEUE_SIZE) {
            char c = static_cast<char>('a' + counter++ % 26);
            socket_write_buffer[socket_write_offset++] = c;
            produced += c;
        }
        ASSERT_EQ(poll_socket(fd), nullptr);
        // Offset 0 means the kernel took everything and a full queue means it took nothing. Only a
        // value in between proves a split write, with the remainder kept for the next tick.
        partial = socket_write_offset > 0 && socket_write_offset < SOCKET_QUEUE_SIZE;
    }
    ASSERT_TRUE(partial) << "the kernel never took part of the queue";

    // Now let the peer read; every byte must arrive exactly once, in order.
    std::string received;
    auto end = clock_type::now() + std::chrono::seconds(5);
    while (received.size() < produced.size() && clock_type::now() < end) {
        // Both sides must advance in turn: reading frees room in the kernel buffers, and the next
        // poll moves more of the queue into it.
        ASSERT_EQ(poll_socket(fd), nullptr);
        received += server.read_peer(1, 5);
    }
    EXPECT_EQ(socket_write_offset, 0);
    EXPECT_EQ(received.size(), produced.size());
    // EXPECT_TRUE keeps a failure from printing both long strings; the size check above gives the
    // useful numbers.
    EXPECT_TRUE(received == produced);
}

TEST_F(SocketLayer, PeerCloseIsReported)
{
    loopback_listener server;
    fd = socket_open("127.0.0.1", server.port, client_id);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(server.accept_peer());
    const char *greeting = "bye\n";
    // Sent before the close, so the four bytes reach the client ahead of the end of the stream.
    send(server.peer, greeting, 4, 0);
    close(server.peer);
    server.peer = -1;

    const char *message = nullptr;
    auto end = clock_type::now() + std::chrono::seconds(3);
    while (!message && clock_type::now() < end) {
        message = poll_socket(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_NE(message, nullptr);
    EXPECT_STREQ(message, "Connection closed by foreign host.");
    // What arrived before the close is still in the queue for the parser.
    EXPECT_EQ(std::string(socket_read_buffer, static_cast<size_t>(socket_read_offset)), "bye\n");
}

TEST_F(SocketLayer, UrgentDataIsAnAbnormalDisconnect)
{
    loopback_listener server;
    fd = socket_open("127.0.0.1", server.port, client_id);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(server.accept_peer());
    // MSG_OOB marks the byte as TCP urgent data. The client must answer with the abnormal message,
    // not the one for an orderly close.
    send(server.peer, "!", 1, MSG_OOB);
    const char *message = nullptr;
    auto end = clock_type::now() + std::chrono::seconds(3);
    while (!message && clock_type::now() < end) {
        message = poll_socket(fd);
    }
    ASSERT_NE(message, nullptr);
    EXPECT_STREQ(message, "Abnormal disconnect - network connection lost.");
}

TEST_F(SocketLayer, ServiceDrainsIntoConsumer)
{
    loopback_listener server;
    fd = socket_open("127.0.0.1", server.port, client_id);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(server.accept_peer());
    send(server.peer, "abc", 3, 0);
    std::string got;
    // The lambda captures nothing; the target string travels through ctx.
    auto consume = [](void *ctx, const char *data, int len) {
        static_cast<std::string *>(ctx)->append(data, static_cast<size_t>(len));
    };
    auto end = clock_type::now() + std::chrono::seconds(3);
    while (got.size() < 3 && clock_type::now() < end) {
        ASSERT_EQ(socket_service(fd, consume, &got), nullptr);
    }
    EXPECT_EQ(got, "abc");
    EXPECT_EQ(socket_read_offset, 0);
    // With no connection, service reports nothing rather than a disconnect.
    EXPECT_EQ(socket_service(-1, consume, &got), nullptr);
}

// Reading stops at the first character that is not a digit, and only 16 bits are kept: 70000 -
// 65536 gives 4464, and -1 gives 65535. Null is different from empty text: it yields connect_port,
// not 0.
TEST(SocketPort, PortTextReadAsDecimalLow16Bits)
{
    struct {
        const char *text;
        int port;
    } cases[] = {
        {"4000", 4000}, {"abc", 0}, {"", 0}, {"  23", 23}, {"4000x", 4000}, {"70000", 70000 & 0xFFFF},
        {"-1", 0xFFFF},
    };
    for (auto &c : cases) {
        EXPECT_EQ(socket_port_from_text(c.text), c.port) << c.text;
    }
    EXPECT_EQ(socket_port_from_text(nullptr), connect_port);
}

// MORVANE_SERVER moves the game connection, MORVANE_WEB the web site; each
// leaves the other alone. "host" alone keeps the port.
TEST(SocketPort, ServersFromEnvironment)
{
    // These defaults must be read before the loop below changes the ports.
    EXPECT_EQ(global_web_port, 80);
    EXPECT_EQ(global_info_port, 8080);
    struct {
        const char *variable;
        int (*apply)();
        char *host;
        int *port;
        const char *other_host;
    } targets[] = {
        {"MORVANE_SERVER", socket_configure_from_environment, connect_address, &connect_port, global_web_host},
        {"MORVANE_WEB", web_configure_from_environment, global_web_host, &global_web_port, connect_address},
    };
    for (auto &t : targets) {
        // The hosts and ports are live globals that other tests read, so they are saved here and
        // put back at the end of the round.
        char saved_host[CONNECT_ADDRESS_SIZE], saved_other[CONNECT_ADDRESS_SIZE];
        strcpy(saved_host, t.host);
        strcpy(saved_other, t.other_host);
        const int saved_port = *t.port;

        setenv(t.variable, "127.0.0.1:4321", 1);
        EXPECT_EQ(t.apply(), 1) << t.variable;
        EXPECT_STREQ(t.host, "127.0.0.1") << t.variable;
        EXPECT_EQ(*t.port, 4321) << t.variable;
        // Builds on the step before: no port is given, so 4321 must survive.
        setenv(t.variable, "mud.example", 1);
        EXPECT_EQ(t.apply(), 1) << t.variable;
        EXPECT_STREQ(t.host, "mud.example") << t.variable;
        EXPECT_EQ(*t.port, 4321) << t.variable;
        setenv(t.variable, ":80", 1);
        EXPECT_EQ(t.apply(), 0) << t.variable;
        // A host of exactly CONNECT_ADDRESS_SIZE characters leaves no room for the terminating
        // NUL. It is refused whole, not cut, so "mud.example" stays.
        setenv(t.variable, std::string(CONNECT_ADDRESS_SIZE, 'h').c_str(), 1);
        EXPECT_EQ(t.apply(), 0) << t.variable;
        EXPECT_STREQ(t.host, "mud.example") << t.variable;
        unsetenv(t.variable);
        EXPECT_EQ(t.apply(), 0) << t.variable;
        EXPECT_STREQ(t.other_host, saved_other) << t.variable;

        strcpy(t.host, saved_host);
        *t.port = saved_port;
    }
}

}  // namespace
