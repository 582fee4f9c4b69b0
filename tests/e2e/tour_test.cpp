// The tour: a new player's first session in the practice world, end to end.
// The real client plays the real practice server through a recording relay
// (so the test sees every line the server receives), with sounds fetched
// from the practice web site and played through PortAudio into ALSA's file
// device, which a paced reader copies to a file. The player logs in, walks,
// fights, chats, opens and closes a popup window, clicks a hint button,
// hears a sound, saves a log, changes the button colours, quits, starts
// again and finds the colours kept. Pictures of each step go to
// build/e2e-shots/tour_*.png.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <csignal>
#include <fstream>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <regex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "harness.h"

namespace {

const int wait_ms = 15000;

// The practice server as a child process, on ports the kernel picks; both
// are read from what it prints first.
class practice_world {
public:
    bool start()
    {
        int out[2];
        if (pipe(out) != 0)
            return false;
        const std::string binary = build_binary("morvane-practice");
        pid = fork();
        if (pid == 0) {
            dup2(out[1], 1);
            close(out[0]);
            execl(binary.c_str(), binary.c_str(), "--port", "0", "--web-port", "0", static_cast<char *>(nullptr));
            _exit(127);
        }
        close(out[1]);
        std::string text;
        const bool both = wait_until(
            [&] {
                pollfd p{out[0], POLLIN, 0};
                if (poll(&p, 1, 50) == 1) {
                    char buf[256];
                    const ssize_t got = read(out[0], buf, sizeof buf);
                    if (got > 0)
                        text.append(buf, static_cast<size_t>(got));
                }
                return text.find("web site on") != std::string::npos && text.find('\n', text.find("web site")) !=
                                                                              std::string::npos;
            },
            20000, 1);
        close(out[0]);
        std::smatch m;
        if (both && std::regex_search(text, m, std::regex("listening on 127\\.0\\.0\\.1:([0-9]+)")))
            port = std::stoi(m[1]);
        if (both && std::regex_search(text, m, std::regex("web site on 127\\.0\\.0\\.1:([0-9]+)")))
            web_port = std::stoi(m[1]);
        return port > 0 && web_port > 0;
    }
    ~practice_world()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            if (!wait_until([&] { return waitpid(pid, nullptr, WNOHANG) == pid; }, 5000)) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
    }
    pid_t pid = -1;
    int port = 0;
    int web_port = 0;
};

// A relay on 127.0.0.1 between the client and the practice server: every
// connection is passed on to the server both ways, and the lines the client
// sends are recorded per connection.
class recording_relay {
public:
    bool start(int upstream)
    {
        target = upstream;
        listen_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (bind(listen_fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || listen(listen_fd, 4) != 0 ||
            getsockname(listen_fd, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            return false;
        port = ntohs(a.sin_port);
        worker = std::thread(&recording_relay::run, this);
        return true;
    }
    ~recording_relay()
    {
        stopping = true;
        if (worker.joinable())
            worker.join();
        close(listen_fd);
    }
    std::vector<std::string> lines(size_t conn)
    {
        std::lock_guard<std::mutex> hold(lock);
        return conn < sent.size() ? sent[conn] : std::vector<std::string>();
    }
    size_t line_count(size_t conn) { return lines(conn).size(); }
    // Waits for the line text among the lines of conn from index from on.
    bool wait_for(size_t conn, const std::string &text, size_t from = 0)
    {
        return wait_until(
            [&] {
                const std::vector<std::string> l = lines(conn);
                for (size_t i = from; i < l.size(); i++)
                    if (l[i] == text)
                        return true;
                return false;
            },
            wait_ms, 20);
    }
    bool wait_for_match(size_t conn, const std::regex &pattern, size_t from, std::string *found)
    {
        return wait_until(
            [&] {
                const std::vector<std::string> l = lines(conn);
                for (size_t i = from; i < l.size(); i++)
                    if (std::regex_match(l[i], pattern)) {
                        *found = l[i];
                        return true;
                    }
                return false;
            },
            wait_ms, 20);
    }
    int port = 0;

private:
    struct pair {
        int client = -1, server = -1;
        std::string partial;
    };

    void run()
    {
        std::vector<pair> pairs;
        while (!stopping) {
            std::vector<pollfd> fds = {{listen_fd, POLLIN, 0}};
            for (const pair &p : pairs) {
                fds.push_back({p.client, POLLIN, 0});
                fds.push_back({p.server, POLLIN, 0});
            }
            if (poll(fds.data(), fds.size(), 50) <= 0)
                continue;
            for (size_t i = 0; i < pairs.size(); i++) {
                pair &p = pairs[i];
                if (p.client < 0)
                    continue;
                for (int side = 0; side < 2; side++) {
                    if (!(fds[1 + 2 * i + side].revents & (POLLIN | POLLHUP | POLLERR)))
                        continue;
                    const int from = side == 0 ? p.client : p.server, to = side == 0 ? p.server : p.client;
                    char buf[65536];
                    const ssize_t n = recv(from, buf, sizeof buf, 0);
                    if (n <= 0) {
                        close(p.client);
                        close(p.server);
                        p.client = p.server = -1;
                        break;
                    }
                    for (ssize_t done = 0; done < n;) {
                        const ssize_t w = send(to, buf + done, static_cast<size_t>(n - done), MSG_NOSIGNAL);
                        if (w <= 0)
                            break;
                        done += w;
                    }
                    if (side == 0)
                        record(i, std::string(buf, static_cast<size_t>(n)), p);
                }
            }
            if (fds[0].revents & POLLIN) {
                pair p;
                p.client = accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
                p.server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                sockaddr_in a{};
                a.sin_family = AF_INET;
                a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                a.sin_port = htons(static_cast<uint16_t>(target));
                if (p.client >= 0 && connect(p.server, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0) {
                    pairs.push_back(p);
                    std::lock_guard<std::mutex> hold(lock);
                    sent.emplace_back();
                } else {
                    close(p.client);
                    close(p.server);
                }
            }
        }
        for (pair &p : pairs) {
            close(p.client);
            close(p.server);
        }
    }

    void record(size_t conn, const std::string &bytes, pair &p)
    {
        p.partial += bytes;
        std::lock_guard<std::mutex> hold(lock);
        for (size_t end; (end = p.partial.find('\n')) != std::string::npos;) {
            std::string line = p.partial.substr(0, end);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            sent[conn].push_back(line);
            p.partial.erase(0, end + 1);
        }
    }

    int target = 0;
    int listen_fd = -1;
    std::atomic<bool> stopping{false};
    std::thread worker;
    std::mutex lock;
    std::vector<std::vector<std::string>> sent;
};

std::vector<short> samples_of(const std::string &bytes)
{
    std::vector<short> s(bytes.size() / 2);
    for (size_t i = 0; i < s.size(); i++)
        s[i] = static_cast<short>(static_cast<unsigned char>(bytes[2 * i]) |
                                  (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    return s;
}

bool has_sound(const std::string &capture)
{
    for (short v : samples_of(capture))
        if (v != 0)
            return true;
    return false;
}

const std::regex status_report("qorinstatus [0-9]{19}( +-?[0-9]+){3}");

class Tour : public testing::Test {
protected:
    practice_world world;
    recording_relay relay;
    vesk_test_client client;
    std::string dir, capture;

    void SetUp() override
    {
        char pattern[] = "/tmp/morvane-e2e-tour-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        ASSERT_TRUE(world.start());
        ASSERT_TRUE(relay.start(world.port));
        // ALSA's file device: what the client plays goes to the capture file.
        capture = dir + "/capture.raw";
        std::ofstream(dir + "/reader.sh") << "i=0\n"
                                             "while [ $i -lt 600 ]; do\n"
                                             "  dd bs=65536 count=1 iflag=fullblock status=none >> '"
                                          << capture
                                          << "' || exit 0\n"
                                             "  i=$((i + 1)); sleep 0.05\n"
                                             "done\n"
                                             "exec cat > /dev/null\n";
        mkdir((dir + "/xdg").c_str(), 0700);
        mkdir((dir + "/xdg/alsa").c_str(), 0700);
        std::ofstream(dir + "/xdg/alsa/asoundrc")
            << "pcm.!default { type file; slave.pcm \"null\"; file \"|sh " << dir << "/reader.sh\"; format \"raw\" }\n";
    }
    void TearDown() override
    {
        client.stop();
        run_command({"rm", "-rf", dir}, {}, 10000);
    }

    bool start_client()
    {
        return client.start(relay.port, {"XDG_CONFIG_HOME=" + dir + "/xdg"}, world.web_port) && client.find_window();
    }
    bool log_in(size_t conn)
    {
        // The greeting asks for a name, then the password (typed hidden).
        return relay.wait_for_match(conn, std::regex("_qorin .*"), 0, &scratch) &&
               wait_until([&] { return client.type_line("tourist"); }, 5000, 200) && relay.wait_for(conn, "tourist") &&
               client.type_line("secret") && client.wait_for_title("Morvane - Player Tourist", wait_ms);
    }
    void shot(const std::string &name) { EXPECT_TRUE(client.window_screenshot(e2e_shot_path("tour_" + name))); }
    // Types a command and waits until the server has it.
    bool command(size_t conn, const std::string &line)
    {
        const size_t from = relay.line_count(conn);
        return client.type_line(line) && relay.wait_for(conn, line, from);
    }

    std::string scratch;
};

TEST_F(Tour, ANewPlayersFirstSessionAndTheNext)
{
    ASSERT_TRUE(start_client()) << client.log();
    int wx = 0, wy = 0, width = 0, height = 0;
    ASSERT_TRUE(client.geometry(&wx, &wy, &width, &height));

    // Log in. The password reaches the server; the status report follows.
    ASSERT_TRUE(log_in(0)) << client.log();
    EXPECT_TRUE(relay.wait_for(0, "secret"));
    std::string report;
    ASSERT_TRUE(relay.wait_for_match(0, status_report, 0, &report));
    shot("1_logged_in");

    // Walk north and back; the sound pack's step sound is fetched and plays.
    ASSERT_TRUE(command(0, "north"));
    ASSERT_TRUE(command(0, "south"));
    const std::string pack = client.home() + "/.Morvane/soundpack/";
    EXPECT_TRUE(wait_until([&] { return !read_file(pack + "step.ogg").empty(); }, wait_ms)) << client.log();
    shot("2_walked");

    // A hint button: the default layout's column at the right, button 1 after
    // a 16-pixel gap, "north" as the fourth of the square's suggestions.
    vesk_test_image image;
    ASSERT_TRUE(client.window_image(&image));
    const int hint_x = width - 99, north_y = image.top + 2 + 16 + 33 + 33 + 16;
    size_t from = relay.line_count(0);
    ASSERT_TRUE(client.click(hint_x + 48, north_y + 13));
    ASSERT_TRUE(relay.wait_for(0, "north", from)) << testing::PrintToString(relay.lines(0));
    ASSERT_TRUE(command(0, "south"));

    // Fight the rat at the well, south of the square.
    ASSERT_TRUE(command(0, "south"));
    ASSERT_TRUE(command(0, "kill rat"));
    EXPECT_TRUE(wait_until([&] { return has_sound(read_file(capture)); }, wait_ms)) << client.log();
    EXPECT_TRUE(wait_until([&] { return !read_file(pack + "victory.ogg").empty(); }, wait_ms)) << client.log();
    shot("3_fought");
    ASSERT_TRUE(command(0, "north"));

    // Chat, then the "who" window, third of the bar's windows (the newest is
    // the first): Control-3 opens it (the server hears of it and gets its
    // refresh command), Control-3 closes it.
    ASSERT_TRUE(command(0, "say hello, practice world"));
    from = relay.line_count(0);
    ASSERT_TRUE(client.key("ctrl+3"));
    ASSERT_TRUE(relay.wait_for(0, "qorinwindow open who", from)) << testing::PrintToString(relay.lines(0));
    ASSERT_TRUE(relay.wait_for(0, "who", from));
    std::string popup;
    ASSERT_TRUE(wait_until(
        [&] {
            return run_command({"xdotool", "search", "--onlyvisible", "--name", "^Who is playing$"},
                               {"DISPLAY=" + client.display()}, 5000, &popup) == 0 &&
                   !popup.empty();
        },
        wait_ms, 100));
    EXPECT_TRUE(client.screenshot(e2e_shot_path("tour_4_chat_and_who")));
    ASSERT_TRUE(client.find_window(wait_ms, "^Morvane - Player Tourist$"));
    from = relay.line_count(0);
    ASSERT_TRUE(client.key("ctrl+3"));
    ASSERT_TRUE(relay.wait_for(0, "qorinwindow close who", from));

    // Save the log through the File menu's dialog.
    const std::string log_path = dir + "/tour.html";
    ASSERT_TRUE(client.key("alt+f"));
    ASSERT_TRUE(client.key("s"));
    ASSERT_TRUE(client.find_window(wait_ms, "^Save Logfile$")) << client.log();
    // The name field takes the whole path. Keys typed while the dialog is
    // still settling can go astray on a busy machine: then it is still
    // there, and the name is typed again.
    auto saved = [&] { return read_file(log_path).find("</html>") != std::string::npos; };
    for (int attempt = 0; attempt < 3 && !saved(); attempt++) {
        if (!client.find_window(2000, "^Save Logfile$"))
            break;
        usleep(300000);
        ASSERT_TRUE(client.key("ctrl+a"));
        ASSERT_TRUE(client.focus());
        ASSERT_EQ(run_command({"xdotool", "type", "--delay", "40", log_path}, {"DISPLAY=" + client.display()}, 20000),
                  0);
        usleep(300000);
        EXPECT_TRUE(client.screenshot(e2e_shot_path("tour_5_save_dialog")));
        ASSERT_TRUE(client.key("Return"));
        wait_until(saved, 5000, 100);
    }
    ASSERT_TRUE(saved()) << client.log();
    const std::string log = read_file(log_path);
    EXPECT_NE(log.find("Village Square"), std::string::npos);
    EXPECT_NE(log.find("You have killed a giant rat!"), std::string::npos);
    ASSERT_TRUE(client.find_window(wait_ms, "^Morvane - Player Tourist$"));

    // Change a setting: "&Themes" > "Button Colors" > "Brown", button theme
    // 40 in the next status report.
    from = relay.line_count(0);
    ASSERT_TRUE(client.key("alt+t"));
    ASSERT_TRUE(client.key("Right Down Return"));
    ASSERT_TRUE(relay.wait_for_match(0, std::regex("qorinstatus [0-9]{19} +40 +-?[0-9]+ +-?[0-9]+"), from, &report))
        << testing::PrintToString(relay.lines(0));
    // The "Look" button's face, with the pointer away from every button.
    ASSERT_EQ(run_command({"xdotool", "mousemove", "0", "0"}, {"DISPLAY=" + client.display()}, 5000), 0);
    long face = -1;
    auto brown = [&] {
        vesk_test_image now;
        face = client.window_image(&now) ? now.at(hint_x + 10, 2 + 16 + 6) : -1;
        const int r = (int)(face >> 16) & 255, g = (int)(face >> 8) & 255, b = (int)face & 255;
        return face >= 0 && r > b + 40 && r > g + 20;
    };
    EXPECT_TRUE(wait_until(brown, wait_ms, 200)) << std::hex << face;
    EXPECT_TRUE(client.window_image(&image, e2e_shot_path("tour_5_brown_buttons")));

    // Quit through the File menu: the warning asks, "Exit Program" quits and
    // saves the character.
    ASSERT_TRUE(client.key("alt+f"));
    ASSERT_TRUE(client.key("x"));
    ASSERT_TRUE(client.find_window(wait_ms, "^Logoff Warning$")) << client.log();
    ASSERT_TRUE(client.key("alt+e"));
    int status = -1;
    ASSERT_TRUE(client.wait_for_exit(wait_ms, &status)) << client.log();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << client.log();
    EXPECT_FALSE(read_file(client.home() + "/.Morvane/Tourist.cfg").empty());

    // The next session: the same home, the same character, brown buttons.
    ASSERT_TRUE(start_client()) << client.log();
    ASSERT_TRUE(wait_until([&] { return relay.lines(1).size() > 0; }, wait_ms));
    ASSERT_TRUE(log_in(1)) << client.log();
    ASSERT_TRUE(relay.wait_for_match(1, status_report, 0, &report));
    EXPECT_TRUE(std::regex_match(report, std::regex("qorinstatus [0-9]{19} +40 +-?[0-9]+ +-?[0-9]+"))) << report;
    EXPECT_TRUE(wait_until(brown, wait_ms, 200)) << std::hex << face;
    shot("6_next_session");
}

} // namespace
