// The practice server over plain TCP: login with hidden password and the
// login tag, rooms, two players at once, the ping answer, and a clean stop
// on SIGTERM; walking its world in all directions, the tutorial, colour
// flashes, and a broken world file refused at start.
#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "harness.h"

namespace {

using steady = std::chrono::steady_clock;

// The practice server as a child process; the port is read from its first line.
class practice_process {
public:
    bool start(const std::vector<std::string> &extra = {})
    {
        int out[2];
        if (pipe(out) != 0) {
            return false;
        }
        std::string binary = build_binary("morvane-practice");
        pid = fork();
        if (pid == 0) {
            dup2(out[1], 1);
            close(out[0]);
            std::vector<const char *> args = {binary.c_str(), "--port", "0"};
            for (const std::string &a : extra)
                args.push_back(a.c_str());
            args.push_back(nullptr);
            execv(binary.c_str(), const_cast<char *const *>(args.data()));
            _exit(127);
        }
        close(out[1]);
        reader = out[0];
        std::string text;
        auto end = steady::now() + std::chrono::seconds(5);
        while (text.find('\n') == std::string::npos && steady::now() < end) {
            pollfd p{reader, POLLIN, 0};
            if (poll(&p, 1, 100) == 1) {
                char buf[256];
                ssize_t got = read(reader, buf, sizeof buf);
                if (got <= 0) {
                    break;
                }
                text.append(buf, static_cast<size_t>(got));
            }
        }
        size_t colon = text.find("127.0.0.1:");
        if (colon == std::string::npos) {
            return false;
        }
        port = atoi(text.c_str() + colon + 10);
        return port > 0;
    }
    // SIGTERM; true when it exited by itself with status 0 in time.
    bool stop_cleanly()
    {
        if (pid <= 0) {
            return false;
        }
        kill(pid, SIGTERM);
        int status = 0;
        bool exited = wait_until([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 5000);
        if (!exited) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        pid = -1;
        return exited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    ~practice_process()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (reader >= 0) {
            close(reader);
        }
    }
    pid_t pid = -1;
    int reader = -1;
    int port = 0;
};

// A player's TCP connection that collects everything the server sends.
class player {
public:
    explicit player(int port)
    {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        connected = connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    }
    ~player() { close(fd); }
    void say(const std::string &line) { ASSERT_EQ(send(fd, line.data(), line.size(), MSG_NOSIGNAL), (ssize_t)line.size()); }
    // Waits until the received bytes (from mark on) contain what.
    bool expect(const std::string &what, int timeout_ms = 5000)
    {
        auto end = steady::now() + std::chrono::milliseconds(timeout_ms);
        while (seen.find(what, mark) == std::string::npos) {
            if (closed || steady::now() >= end) {
                return false;
            }
            pump(50);
        }
        mark = seen.find(what, mark) + what.size();
        return true;
    }
    bool wait_closed(int timeout_ms = 5000)
    {
        auto end = steady::now() + std::chrono::milliseconds(timeout_ms);
        while (!closed && steady::now() < end) {
            pump(50);
        }
        return closed;
    }
    void pump(int wait_ms)
    {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, wait_ms) == 1) {
            char buf[4096];
            ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0) {
                closed = true;
            } else {
                seen.append(buf, static_cast<size_t>(n));
            }
        }
    }
    int fd = -1;
    bool connected = false;
    bool closed = false;
    std::string seen;
    size_t mark = 0;
};

const std::string HIDE = "\xFF\xFB\x01\xFF\xFE\x01";  // IAC WILL ECHO, IAC DONT ECHO
const std::string SHOW = "\xFF\xFC\x01\xFF\xFD\x01";  // IAC WONT ECHO, IAC DO ECHO

TEST(PracticeServer, LoginRoomsTwoPlayersPingAndCleanStop)
{
    practice_process server;
    ASSERT_TRUE(server.start());

    player anna(server.port);
    ASSERT_TRUE(anna.connected);
    // One code per escape sequence: the stream reserves the semicolon for tags.
    ASSERT_TRUE(anna.expect("\x1b[1m\x1b[33mWelcome to the Morvane practice grounds!"));
    anna.say("_qorin 0123 0.989-mac-dev-7\n");
    anna.say("anna\n");
    ASSERT_TRUE(anna.expect("Password: " + HIDE));
    anna.say("secret\r\n");
    ASSERT_TRUE(anna.expect(SHOW));
    ASSERT_TRUE(anna.expect(";slogin;Anna;elogin;"));
    ASSERT_TRUE(anna.expect("Village Square"));
    ASSERT_TRUE(anna.expect("[Exits: north east south west]"));

    anna.say("n\n");
    EXPECT_TRUE(anna.expect("North Road"));
    EXPECT_TRUE(anna.expect("[Exits: north south]"));
    anna.say("west\n");
    EXPECT_TRUE(anna.expect("You cannot go that way."));
    anna.say("dance wildly\n");
    EXPECT_TRUE(anna.expect("Huh? I don't know how to 'dance wildly'."));
    anna.say("qorinping\n");
    EXPECT_TRUE(anna.expect(";sevent;qorinpong;eevent;"));

    player bob(server.port);
    ASSERT_TRUE(bob.connected);
    bob.say("Bob\nhunter2\n");
    ASSERT_TRUE(bob.expect(";slogin;Bob;elogin;"));
    bob.say("n\n");
    EXPECT_TRUE(bob.expect("Anna\x1b[0m is here."));
    EXPECT_TRUE(anna.expect("Bob arrives."));
    // A player's semicolons reach others doubled, so they stay text.
    bob.say("say hi;tlogin;\n");
    EXPECT_TRUE(anna.expect("Bob says 'hi;;tlogin;;'"));
    anna.say("quit\n");
    EXPECT_TRUE(anna.expect("Farewell, Anna."));
    EXPECT_TRUE(anna.wait_closed());
    EXPECT_TRUE(bob.expect("Anna fades from view."));

    EXPECT_TRUE(server.stop_cleanly());
    EXPECT_TRUE(bob.wait_closed());
}

// The lines of the client's quit warning and menus: "quit -check" only
// answers, "recall" and "quit -f" log the player off; the voting sites come
// with the login.
TEST(PracticeServer, WarningAndMenuLines)
{
    practice_process server;
    ASSERT_TRUE(server.start());
    player p(server.port);
    ASSERT_TRUE(p.connected);
    p.say("Cara\nsecret\n");
    ASSERT_TRUE(p.expect(";slogin;Cara;elogin;"));
    ASSERT_TRUE(p.expect(";svotemenu1;Practice Vote One\nhttp://127.0.0.1/vote/one;evotemenu1;"));
    ASSERT_TRUE(p.expect(";svotemenu2;Practice Vote Two\nhttp://127.0.0.1/vote/two;evotemenu2;"));
    p.say("n\nquit -check\n");
    EXPECT_TRUE(p.expect("North Road"));
    EXPECT_TRUE(p.expect("you are safe"));
    p.say("version\nupdate\n");
    EXPECT_TRUE(p.expect("practice grounds, the client's own test server"));
    EXPECT_TRUE(p.expect("newest there is"));
    p.say("\nrecall\n");
    EXPECT_TRUE(p.expect("You are back where you started."));
    EXPECT_TRUE(p.expect("Village Square"));
    EXPECT_FALSE(p.closed);
    p.say("quit -f\n");
    EXPECT_TRUE(p.expect("Farewell, Cara."));
    EXPECT_TRUE(p.wait_closed());
    EXPECT_TRUE(server.stop_cleanly());
}

// What the client's panes are fed: vitals, exits, a fight with the enemy bar
// and experience, and the configuration words of the tutorial.
TEST(PracticeServer, TagsWhilePlaying)
{
    practice_process server;
    ASSERT_TRUE(server.start());
    player p(server.port);
    ASSERT_TRUE(p.connected);
    p.say("Dana\nsecret\n");
    ASSERT_TRUE(p.expect(";slogin;Dana;elogin;"));
    // The square has north, east, south and west: bits 0, 2, 4, 6 = 85 = 2 << 5 | 21.
    ASSERT_TRUE(p.expect(";sdirs;on CV;edirs;"));
    ASSERT_TRUE(p.expect(";shp;120 120 80 80 100 100;ehp;"));
    // The group: the player, two companions, a "." row and a "-" row.
    ASSERT_TRUE(p.expect(";sgroup;120 120 80 80 100 100 Dana\n"));
    ASSERT_TRUE(p.expect(" Borin\n"));
    ASSERT_TRUE(p.expect(" Lira\n"));
    ASSERT_TRUE(p.expect(" .a sturdy pony\n"));
    ASSERT_TRUE(p.expect(" -a charmed rat\n;egroup;"));
    ASSERT_TRUE(p.expect(";sxpp;0 0;expp;"));
    ASSERT_TRUE(p.expect(";sskystate;110 0 40"));  // outdoors, clear, 6:40 am and on
    ASSERT_TRUE(p.expect(";sicons;10000;eicons;"));

    p.say("s\n");
    ASSERT_TRUE(p.expect("The Old Well"));
    ASSERT_TRUE(p.expect(";sdirs;on AB;edirs;"));  // north only
    ASSERT_TRUE(p.expect("A giant rat scurries"));
    ASSERT_TRUE(p.expect(";shp;120 120 80 80 99 100;ehp;"));  // walking costs movement

    p.say("kill goblin\n");
    ASSERT_TRUE(p.expect("They aren't here."));
    p.say("kill rat\n");
    ASSERT_TRUE(p.expect(";senemyhp;100 a giant rat;eenemyhp;"));
    ASSERT_TRUE(p.expect(";sicons;10100;eicons;"));  // burning hands while fighting
    ASSERT_TRUE(p.expect("You hit a giant rat.", 3000));
    ASSERT_TRUE(p.expect(";senemyhp;", 3000));
    ASSERT_TRUE(p.expect("You have killed a giant rat!", 10000));
    ASSERT_TRUE(p.expect(";tenemyhp;"));
    ASSERT_TRUE(p.expect(";sxpp;"));
    ASSERT_TRUE(p.expect(" 125;expp;"));
    ASSERT_TRUE(p.expect(";shp;"));
    // The kill flashed the background gold; the rat's bites are soft (the
    // fixed seed makes the fight the same each run) and flash nothing.
    const std::string fight = p.seen.substr(p.seen.find("You attack a giant rat!"));
    EXPECT_NE(fight.find("You have killed a giant rat!\x1b[0m\r\n;sevent;colorflash 000000 806000 8 000000 12;eevent;"),
              std::string::npos);
    EXPECT_NE(fight.find("bites you. (1)"), std::string::npos);
    EXPECT_EQ(fight.find("colorflash 000000 900000"), std::string::npos);

    // The tutorial's first step points at the text pane and the input line.
    p.say("tutorial\n");
    EXPECT_TRUE(p.expect("Tutorial 1/14: The text and the input line"));
    EXPECT_TRUE(p.expect(";sconfig;main_window flash;econfig;"));
    EXPECT_TRUE(p.expect(";sconfig;input_window flash;econfig;"));
    EXPECT_TRUE(server.stop_cleanly());
}

TEST(PracticeServer, BadNamesAreAskedAgain)
{
    practice_process server;
    ASSERT_TRUE(server.start());
    player p(server.port);
    ASSERT_TRUE(p.connected);
    p.say("a\n");
    EXPECT_TRUE(p.expect("Please choose a name of 2 to 20 letters: "));
    p.say("x;tlogin;\n");
    EXPECT_TRUE(p.expect("Please choose a name of 2 to 20 letters: "));
    p.say("Carla\n");
    EXPECT_TRUE(p.expect("Password: "));
    EXPECT_TRUE(server.stop_cleanly());
}

// Chat goes out on channels, the popup windows are defined after login and
// refreshed by divert while open, and what a player hears is appended to the
// journal window.
TEST(PracticeServer, ChannelsAndPopupWindows)
{
    practice_process server;
    ASSERT_TRUE(server.start());
    player ann(server.port);
    ann.say("Ann\nsecret\n");
    ASSERT_TRUE(ann.expect(";slogin;Ann;elogin;"));
    ASSERT_TRUE(ann.expect(";swindow_create;who\nWho is playing\n50 12\nwho\n;ewindow_create;"));
    ASSERT_TRUE(ann.expect(";swindow_create;journal\nJournal of what was said\n60 15\n\nmenuonly;ewindow_create;"));
    player bob(server.port);
    bob.say("Bob\nsecret\n");
    ASSERT_TRUE(bob.expect(";slogin;Bob;elogin;"));

    ann.say("gossip hello\n");
    EXPECT_TRUE(ann.expect(";schdiv;gossip;echdiv;\x1b[0m\x1b[35mYou gossip 'hello'\x1b[0m\r\n;tchudiv;"));
    EXPECT_TRUE(bob.expect(";schdiv;gossip;echdiv;\x1b[0m\x1b[35mAnn gossips 'hello'\x1b[0m\r\n;tchudiv;"));
    EXPECT_TRUE(bob.expect(";sappend;journal;eappend;\x1b[0m\x1b[35mAnn gossips 'hello'\x1b[0m\r\n;tunappend;"));
    ann.say("tell bob psst\n");
    EXPECT_TRUE(bob.expect(";schdiv;tells;echdiv;\x1b[1m\x1b[31mAnn tells you 'psst'"));
    ann.say("tell nobody psst\n");
    EXPECT_TRUE(ann.expect("Nobody by that name is playing."));

    // Closed: "who" answers in the main text; open: it replaces the window's text.
    ann.say("who\n");
    EXPECT_TRUE(ann.expect("Players in the practice grounds:"));
    ann.say("qorinwindow open who\nwho\n");
    EXPECT_TRUE(ann.expect(";sdivert;who;edivert;Players in the practice grounds:\r\n  Ann (Village Square)\r\n"
                           "  Bob (Village Square)\r\n;tundivert;"));
    ann.say("qorinwindow close who\nwho\n");
    ann.say("score\n");
    EXPECT_TRUE(ann.expect("Score for Ann:"));
    // Closed again: the second list went to the main text, not the window.
    size_t diverts = 0;
    for (size_t at = ann.seen.find(";sdivert;"); at != std::string::npos; at = ann.seen.find(";sdivert;", at + 1))
        diverts++;
    EXPECT_EQ(diverts, 1u);
    EXPECT_TRUE(server.stop_cleanly());
}

// The identifier: a client with its own default one ("DFLT...") gets one
// from the game right after the login; a client that has one keeps it.
TEST(PracticeServer, IdentifierForClientsWithoutOne)
{
    practice_process server;
    ASSERT_TRUE(server.start());
    player fresh(server.port);
    fresh.say("_qorin DFLT0123456789abcdef0123456789ab 0.989-mac-dev-7\nEda\nsecret\n");
    ASSERT_TRUE(fresh.expect(";slogin;Eda;elogin;;suuid;"));
    const std::string id = fresh.seen.substr(fresh.mark, 32);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    EXPECT_TRUE(fresh.expect(id + ";euuid;"));

    // A second client, no hello line at all: an identifier of its own.
    player bare(server.port);
    bare.say("Fay\nsecret\n");
    ASSERT_TRUE(bare.expect(";slogin;Fay;elogin;;suuid;"));
    EXPECT_NE(bare.seen.substr(bare.mark, 32), id);

    player known(server.port);
    known.say("_qorin " + id + " 0.989-mac-dev-7\nGus\nsecret\nlook\n");
    ASSERT_TRUE(known.expect(";slogin;Gus;elogin;"));
    ASSERT_TRUE(known.expect("Village Square"));
    EXPECT_EQ(known.seen.find(";suuid;"), std::string::npos);
    EXPECT_TRUE(server.stop_cleanly());
}

// Keypad 5's "scan -qorin": here and one room each way, with who is there.
// Resting switches the direction buttons off ("dirs off") until the player
// stands; the room's exits come back with them.
TEST(PracticeServer, ScanAndRestingWithoutWalking)
{
    practice_process server;
    ASSERT_TRUE(server.start());
    player p(server.port);
    p.say("Hal\nsecret\n");
    ASSERT_TRUE(p.expect(";slogin;Hal;elogin;"));
    ASSERT_TRUE(p.expect(";sdirs;on CV;edirs;"));
    p.say("scan -qorin\n");
    EXPECT_TRUE(p.expect("You scan your surroundings.\r\n  here: nobody\r\n  north, North Road: nobody\r\n"));
    EXPECT_TRUE(p.expect("  south, The Old Well: a giant rat\r\n"));
    EXPECT_EQ(p.seen.find("Huh?"), std::string::npos);

    p.say("rest\n");
    EXPECT_TRUE(p.expect(";sdirs;off;edirs;"));
    EXPECT_TRUE(p.expect("You lie down and rest."));
    p.say("north\n");
    EXPECT_TRUE(p.expect("You are resting. Stand up first."));
    p.say("kill rat\n");
    EXPECT_TRUE(p.expect("You are resting. Stand up first."));
    p.say("stand\n");
    EXPECT_TRUE(p.expect("You stand up.\r\n;sdirs;on CV;edirs;"));
    p.say("north\n");
    EXPECT_TRUE(p.expect("North Road"));
    EXPECT_TRUE(server.stop_cleanly());
}

// What the player says goes to their own journal too, with "append" (which
// adds to the window's text, where "divert" replaces it).
TEST(PracticeServer, OwnLinesAreAppendedToTheJournal)
{
    practice_process server;
    ASSERT_TRUE(server.start());
    player p(server.port);
    p.say("Ida\nsecret\n");
    ASSERT_TRUE(p.expect(";slogin;Ida;elogin;"));
    p.say("say hello there\n");
    EXPECT_TRUE(p.expect(";schdiv;say;echdiv;\x1b[0m\x1b[32mYou say 'hello there'\x1b[0m\r\n;tchudiv;"
                         ";sappend;journal;eappend;\x1b[0m\x1b[32mYou say 'hello there'\x1b[0m\r\n;tunappend;"));
    p.say("gossip hi all\n");
    EXPECT_TRUE(p.expect(";sappend;journal;eappend;\x1b[0m\x1b[35mYou gossip 'hi all'\x1b[0m\r\n;tunappend;"));
    EXPECT_TRUE(server.stop_cleanly());
}

}  // namespace

// The button tags: F-key texts and the lasting hints after the login, hints
// per room (exits, the monster), the keys' "f01" .. "f08" read as their
// texts, and "nobuttons" clearing both bars.
TEST(PracticeServer, ButtonTags)
{
    practice_process server;
    ASSERT_TRUE(server.start());
    player anna(server.port);
    ASSERT_TRUE(anna.connected);
    anna.say("anna\nsecret\n");
    ASSERT_TRUE(anna.expect(";slogin;Anna;elogin;"));
    EXPECT_TRUE(anna.expect(";sbf1;look;ebf1;"));
    EXPECT_TRUE(anna.expect(";sbf4;kill rat;ebf4;"));
    EXPECT_TRUE(anna.expect(";sbf8;;ebf8;"));
    EXPECT_TRUE(anna.expect(";sb1;Look\nlook;eb1;"));
    EXPECT_TRUE(anna.expect(";sb12;Help\nhelp;eb12;"));
    EXPECT_TRUE(anna.expect(";sb4;Go north\nnorth;eb4;;sb5;Go east\neast;eb5;;sb6;Go south\nsouth;eb6;"
                            ";sb7;Go west\nwest;eb7;;sb8;;eb8;"));
    anna.say("f02\n");
    EXPECT_TRUE(anna.expect("Obvious exits:"));
    anna.say("south\n");
    EXPECT_TRUE(anna.expect(";sb8;Kill Rat\nkill rat;eb8;"));
    anna.say("f09\n");
    EXPECT_TRUE(anna.expect("Huh? I don't know how to 'f09'."));
    anna.say("nobuttons\n");
    EXPECT_TRUE(anna.expect(";tbclear;"));
    EXPECT_TRUE(anna.expect(";sbf1;;ebf1;"));
    EXPECT_TRUE(server.stop_cleanly());
}

// The real client in the practice world: after the login the hint column
// fills; clicking "Go north" walks north, whose room sends its own hints.
TEST(PracticeServer, ClientFollowsTheHintButtons)
{
    practice_process server;
    ASSERT_TRUE(server.start());
    vesk_test_client client;
    ASSERT_TRUE(client.start(server.port)) << client.log();
    ASSERT_TRUE(client.find_window()) << client.log();
    int wx = 0, wy = 0, width = 0, height = 0;
    ASSERT_TRUE(client.geometry(&wx, &wy, &width, &height));
    ASSERT_TRUE(client.wait_for_title("Morvane", 5000));
    ASSERT_TRUE(wait_until([&] { return client.type_line("anna"); }, 5000, 200));
    ASSERT_TRUE(client.type_line("secret"));
    ASSERT_TRUE(client.wait_for_title("Morvane - Player Anna", 10000)) << client.log();
    // Default layout: hint column at the right from y 2 of the client area,
    // below the menu bar; button 1 after the 16-pixel gap, buttons 4.. after
    // the gap of the empty button 3.
    vesk_test_image image;
    ASSERT_TRUE(client.window_image(&image));
    const int x = width - 99, look_y = image.top + 2 + 16, north_y = look_y + 33 + 33 + 16;
    const long face = 0x606060;  // highlighted face of the default (yellow) theme
    ASSERT_TRUE(wait_until([&] { return client.pixel(wx + x + 24, wy + north_y + 4) == face; }, 10000, 100))
        << client.log();
    ASSERT_TRUE(client.window_screenshot(e2e_shot_path("practice_hints_square")));
    ASSERT_TRUE(client.click(x + 48, north_y + 13));
    // North Road has two exits: north and south; button 6 empties.
    const int third_exit_y = north_y + 66;
    EXPECT_TRUE(wait_until([&] { return client.pixel(wx + x + 24, wy + third_exit_y + 4) != face; }, 10000, 100));
    ASSERT_TRUE(client.window_screenshot(e2e_shot_path("practice_hints_north_road")));
    client.stop();
    EXPECT_TRUE(server.stop_cleanly());
}

// Walking the world in every kind of direction: a diagonal path, a ladder up
// and down, each with its exit set, its map and area, and what another player
// in the room is told; refused moves bump the map only along the ground.
TEST(PracticeServer, DiagonalUpAndDownMovesAndWhoSeesThem)
{
    practice_process server;
    ASSERT_TRUE(server.start());
    player anna(server.port), bob(server.port);
    anna.say("Anna\nsecret\nn\nn\n");
    bob.say("Bob\nsecret\nn\nn\n");
    ASSERT_TRUE(anna.expect("Windy Hilltop"));
    // North-east, east, south, west and up: bits 1, 2, 4, 6, 8 = 342 = 10 << 5 | 22.
    ASSERT_TRUE(anna.expect("[Exits: northeast east south west up]"));
    ASSERT_TRUE(anna.expect(";sdirs;on KW;edirs;"));
    ASSERT_TRUE(bob.expect("Windy Hilltop"));
    ASSERT_TRUE(bob.expect("Anna\x1b[0m is here."));

    anna.say("ne\n");
    EXPECT_TRUE(anna.expect("Pine Path"));
    EXPECT_TRUE(anna.expect(";sdirs;on BQ;edirs;"));  // south and south-west: 48
    EXPECT_TRUE(anna.expect(";smap;E"));               // the map slides north-east
    EXPECT_TRUE(anna.expect(";sareaname;Windy Hills;eareaname;"));
    EXPECT_TRUE(bob.expect("Anna leaves northeast."));
    anna.say("northwest\n");
    EXPECT_TRUE(anna.expect(";swalkfail;7;ewalkfail;You cannot go that way."));
    anna.say("down\n");
    EXPECT_TRUE(anna.expect("You cannot go that way."));
    anna.say("southwest\n");
    EXPECT_TRUE(anna.expect(";smap;G"));
    EXPECT_TRUE(bob.expect("Anna arrives."));

    anna.say("up\n");
    EXPECT_TRUE(anna.expect("Top of the Beacon"));
    EXPECT_TRUE(anna.expect(";sdirs;on QA;edirs;"));  // down only: bit 9
    EXPECT_TRUE(anna.expect(";smap;@"));               // no slide up or down
    EXPECT_TRUE(anna.expect(";sareaname;Windy Hills;eareaname;"));
    EXPECT_TRUE(bob.expect("Anna leaves up."));
    anna.say("d\n");
    EXPECT_TRUE(anna.expect("Windy Hilltop"));
    EXPECT_TRUE(bob.expect("Anna arrives from above."));
    // Only the refused north-west bumped the map, not the refused down.
    size_t bumps = 0;
    for (size_t at = anna.seen.find(";swalkfail;"); at != std::string::npos; at = anna.seen.find(";swalkfail;", at + 1))
        bumps++;
    EXPECT_EQ(bumps, 1u);

    bob.say("s\ns\nw\nd\n");  // into the chapel, whose only way is east
    EXPECT_TRUE(bob.expect("Chapel of the Lamp"));
    EXPECT_TRUE(bob.expect("You cannot go that way."));
    anna.say("who\n");
    EXPECT_TRUE(anna.expect("  Anna (Windy Hilltop)\r\n  Bob (Chapel of the Lamp)\r\n"));
    EXPECT_TRUE(server.stop_cleanly());
}

// A bite of three quarters of the monster's worst or more flashes the
// background red: the boar in the bramble thicket bites hard.
TEST(PracticeServer, HardBiteFlashesRed)
{
    practice_process server;
    ASSERT_TRUE(server.start());
    player p(server.port);
    p.say("Hana\nsecret\nn\nn\nw\nw\ns\ns\ns\nse\n");
    ASSERT_TRUE(p.expect("Bramble Thicket"));
    p.say("kill boar\n");
    ASSERT_TRUE(p.expect(";senemyhp;100 a wild boar;eenemyhp;"));
    ASSERT_TRUE(p.expect(";sevent;colorflash 000000 900000 4 000000 10;eevent;", 15000));
    // The flash follows the bite that caused it, of 12 or more of 16.
    const std::string before = p.seen.substr(0, p.mark);
    const size_t bite = before.rfind("A wild boar bites you. (");
    ASSERT_NE(bite, std::string::npos);
    EXPECT_GE(atoi(before.c_str() + bite + 24), 12);
    EXPECT_TRUE(server.stop_cleanly());
}

// "tutorial" shows one step at a time, in order, with the config words of
// the pane it is about; the colour flash step flashes; the tour starts over
// after its last step and "tutorial stop" ends it.
TEST(PracticeServer, TutorialWalksThroughThePanes)
{
    practice_process server;
    ASSERT_TRUE(server.start());
    player p(server.port);
    p.say("Tess\nsecret\n");
    ASSERT_TRUE(p.expect(";slogin;Tess;elogin;"));
    struct step {
        const char *title;
        std::vector<std::string> tags;
    };
    const step steps[] = {
        {"The text and the input line", {";sconfig;main_window flash;econfig;", ";sconfig;input_window flash;econfig;"}},
        {"The map", {";sconfig;automap flash;econfig;"}},
        {"The vital bars", {";sconfig;status_bar flash;econfig;"}},
        {"The experience bar", {";sconfig;exp_bar enable;econfig;"}},
        {"Your group", {}},
        {"The status bar", {}},
        {"The hint buttons", {";sconfig;hint_buttons flash;econfig;"}},
        {"The F-keys", {";sconfig;fkey_buttons enable;econfig;"}},
        {"The direction pad", {";sconfig;direction_buttons enable;econfig;"}},
        {"The channel window", {}},
        {"The popup windows", {";sconfig;popup_buttons flash;econfig;"}},
        {"Sounds", {";ssound;victory 1;esound;"}},
        {"Colour flashes", {";sevent;colorflash 000000 806000 8 000000 12;eevent;"}},
        {"The voting menu", {}},
    };
    int n = 0;
    for (const step &s : steps) {
        p.say(++n % 2 ? "tutorial\n" : "tutorial next\n");
        const std::string heading = "Tutorial " + std::to_string(n) + "/14: " + s.title;
        ASSERT_TRUE(p.expect(heading)) << heading;
        const size_t from = p.mark;
        for (const std::string &tag : s.tags)
            EXPECT_TRUE(p.expect(tag)) << s.title << ": " << tag;
        ASSERT_TRUE(p.expect("\x1b[0m\x1b[32m> "));
        const std::string answer = p.seen.substr(from, p.mark - from);
        if (s.tags.empty()) {
            EXPECT_EQ(answer.find(";sconfig;"), std::string::npos) << s.title;
        }
        EXPECT_EQ(answer.find("Tutorial "), std::string::npos) << s.title;  // one step at a time
    }
    p.say("tutorial\n");
    EXPECT_TRUE(p.expect("Tutorial 1/14: The text and the input line"));
    p.say("tutorial stop\ntutorial\n");
    EXPECT_TRUE(p.expect("The tour ends here"));
    EXPECT_TRUE(p.expect("Tutorial 1/14: The text and the input line"));
    EXPECT_TRUE(server.stop_cleanly());
}

// A broken world file stops the server at start with exit status 2 and the
// file and line of the fault; so does a missing one.
TEST(PracticeServer, BrokenWorldFileIsRefused)
{
    char dir[] = "/tmp/morvane-world-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/world.txt";
    std::ifstream shipped(MORVANE_SOURCE_DIR "/practice/world.txt");
    std::string text((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
    const size_t at = text.find("  exit east forge\n");
    ASSERT_NE(at, std::string::npos);
    const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
    text.replace(at, 17, "  exit esat forge");
    std::ofstream(path) << text;

    auto run = [](const std::string &world, std::string *err) {
        int pipe_fd[2];
        if (pipe(pipe_fd) != 0)
            return -1;
        const std::string binary = build_binary("morvane-practice");
        pid_t pid = fork();
        if (pid == 0) {
            dup2(pipe_fd[1], 2);
            close(pipe_fd[0]);
            execl(binary.c_str(), binary.c_str(), "--port", "0", "--world", world.c_str(),
                  static_cast<char *>(nullptr));
            _exit(127);
        }
        close(pipe_fd[1]);
        int status = 0;
        const bool ended = wait_until([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 5000);
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        char buf[1024];
        ssize_t got;
        while ((got = read(pipe_fd[0], buf, sizeof buf)) > 0)
            err->append(buf, static_cast<size_t>(got));
        close(pipe_fd[0]);
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    std::string err;
    EXPECT_EQ(run(path, &err), 2);
    EXPECT_EQ(err, "morvane-practice: " + path + ":" + std::to_string(line) + ": unknown exit direction 'esat'\n");
    err.clear();
    EXPECT_EQ(run(std::string(dir) + "/none.txt", &err), 2);
    EXPECT_NE(err.find("none.txt: cannot read the world file"), std::string::npos) << err;
    unlink(path.c_str());
    rmdir(dir);
}
