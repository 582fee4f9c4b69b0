// The downloader against a web site that cannot be reached, and against
// answers other than 200 and 404. The downloader is a process-wide singleton
// whose failed list lasts for the run, so every path here is used once.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "loopback_listener.h"
#include "sound_site.h"
#include "vesk_download.h"
#include "web_host.h"

namespace {

struct recorder {
    std::mutex lock;
    std::vector<int> results;
    static void callback(void *self, int result)
    {
        recorder *r = static_cast<recorder *>(self);
        std::lock_guard<std::mutex> hold(r->lock);
        r->results.push_back(result);
    }
    std::vector<int> all()
    {
        std::lock_guard<std::mutex> hold(lock);
        return results;
    }
};

// A port on 127.0.0.1 that is bound but not listening: every connection to
// it is refused, as when the web site is down. listen() brings the site up
// on the same port.
class site_down {
public:
    int fd = -1;
    int port = 0;
    bool up = false;

    site_down()
    {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
        port = ntohs(a.sin_port);
    }
    // Whatever a failed test left waiting is answered with 404, so no worker
    // keeps the transfer lock for the tests after this one.
    ~site_down()
    {
        if (!up)
            come_up();
        for (int i = 0; i < 100 && vesk_download::any_queued(); i++) {
            int peer = accept_within(100);
            if (peer >= 0) {
                read_request(peer);
                answer(peer, "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n");
            }
        }
        close(fd);
    }
    void come_up()
    {
        listen(fd, 8);
        up = true;
    }
    int accept_within(int ms)
    {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, ms) != 1)
            return -1;
        return accept(fd, nullptr, nullptr);
    }
    // The request line's path.
    static std::string read_request(int peer)
    {
        std::string head;
        char buf[1024];
        while (head.find("\r\n\r\n") == std::string::npos) {
            pollfd p{peer, POLLIN, 0};
            if (poll(&p, 1, 3000) != 1)
                break;
            ssize_t n = recv(peer, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            head.append(buf, (size_t)n);
        }
        if (head.compare(0, 4, "GET ") != 0)
            return "";
        return head.substr(4, head.find(' ', 4) - 4);
    }
    static void answer(int peer, const std::string &text)
    {
        size_t sent = 0;
        while (sent < text.size()) {
            ssize_t n = send(peer, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += (size_t)n;
        }
        close(peer);
    }
};

class DownloadSiteFaults : public testing::Test {
protected:
    sound_site site;
    recorder rec;
    int saved_port = 0;
    int saved_retry = 0;

    void SetUp() override
    {
        ASSERT_TRUE(site.ok);
        saved_port = global_web_port;
        saved_retry = vesk_download::retry_seconds;
    }
    void TearDown() override
    {
        global_web_port = saved_port;
        vesk_download::retry_seconds = saved_retry;
    }
};

TEST_F(DownloadSiteFaults, UnreachableSiteIsTriedAgainAndOtherFetchesWaitBehindIt)
{
    // Five seconds between attempts; the test makes it one.
    EXPECT_EQ(vesk_download::retry_seconds, 5);
    vesk_download::retry_seconds = 1;
    site_down down;
    global_web_port = down.port;
    const char *first = "soundpack/down/first.ogg";
    const char *second = "soundpack/down/second.ogg";
    vesk_download::download(first, recorder::callback, &rec);
    vesk_download::download(second, recorder::callback, &rec);

    // Down for over two attempts: nothing ends, nothing is written, and the
    // fetches are not given up.
    EXPECT_FALSE(wait_until([&] { return !rec.all().empty(); }, 2500));
    EXPECT_TRUE(vesk_download::is_queued(first));
    EXPECT_TRUE(vesk_download::is_queued(second));
    EXPECT_FALSE(file_exists(site.local(first)));

    // The site comes up: the waiting worker connects at its next attempt.
    down.come_up();
    const auto up_at = std::chrono::steady_clock::now();
    int peer = down.accept_within(5000);
    ASSERT_GE(peer, 0);
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - up_at);
    EXPECT_LE(waited.count(), 1000 + 2000);  // one retry period and a busy machine, well under 5 s
    const std::string asked_first = site_down::read_request(peer);
    ASSERT_TRUE(asked_first == std::string("/") + first || asked_first == std::string("/") + second) << asked_first;
    // One transfer at a time: the other fetch does not connect while this
    // one is open.
    EXPECT_LT(down.accept_within(300), 0);
    site_down::answer(peer, "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\none!!");

    peer = down.accept_within(5000);
    ASSERT_GE(peer, 0);
    const std::string asked_second = site_down::read_request(peer);
    EXPECT_NE(asked_second, asked_first);
    site_down::answer(peer, "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\ntwo!!");

    ASSERT_TRUE(wait_until([&] { return rec.all().size() == 2 && !vesk_download::any_queued(); }));
    EXPECT_EQ(rec.all(), (std::vector<int>{0, 0}));
    EXPECT_EQ(slurp(site.local(asked_first.substr(1))), "one!!");
    EXPECT_EQ(slurp(site.local(asked_second.substr(1))), "two!!");
}

// Only a 200 is the file. A redirect is not followed (the client asks for
// the path it was given, once), and an answer without content, a partial
// answer or a server error installs nothing: the fetch fails, the older copy
// stays and the path is not fetched again in this run.
TEST_F(DownloadSiteFaults, AnswersOtherThan200FailAndInstallNothing)
{
    const struct {
        const char *name;
        std::string answer;
    } rows[] = {
        {"301", "HTTP/1.0 301 Moved Permanently\r\nLocation: http://127.0.0.1:1/x.ogg\r\nContent-Length: 5\r\n\r\nmoved"},
        {"302", "HTTP/1.0 302 Found\r\nLocation: /soundpack/other.ogg\r\n\r\nfound"},
        {"304", "HTTP/1.0 304 Not Modified\r\n\r\n"},
        {"204", "HTTP/1.0 204 No Content\r\n\r\n"},
        {"206", "HTTP/1.0 206 Partial Content\r\nContent-Length: 3\r\n\r\nabc"},
        {"500", "HTTP/1.0 500 Internal Server Error\r\nContent-Length: 4\r\n\r\noops"},
    };
    mkdir(site.local("soundpack").c_str(), 0755);
    mkdir(site.local("soundpack/answers").c_str(), 0755);
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        const std::string path = std::string("soundpack/answers/status") + r.name + ".ogg";
        std::ofstream(site.local(path)) << "older copy";
        loopback_listener other_site;
        global_web_port = other_site.port;
        std::string request;
        std::thread server([&] {
            if (!other_site.accept_peer(10000))
                return;
            request = other_site.read_peer(1, 3000);
            while (request.find("\r\n\r\n") == std::string::npos) {
                std::string more = other_site.read_peer(1, 3000);
                if (more.empty())
                    break;
                request += more;
            }
            send(other_site.peer, r.answer.data(), r.answer.size(), MSG_NOSIGNAL);
            close(other_site.peer);
            other_site.peer = -1;
        });
        const size_t before = rec.all().size();
        vesk_download::download(path.c_str(), recorder::callback, &rec);
        EXPECT_TRUE(wait_until([&] { return rec.all().size() > before && !vesk_download::is_queued(path.c_str()); }));
        server.join();
        ASSERT_EQ(rec.all().size(), before + 1);
        EXPECT_EQ(rec.all().back(), 1);
        EXPECT_EQ(request.rfind("GET /" + path + " HTTP/1.0\r\n", 0), 0u) << request;
        EXPECT_EQ(slurp(site.local(path)), "older copy");
        EXPECT_FALSE(file_exists(site.local(path) + ".part"));
        // Nothing more was asked of the site (the redirect was not followed).
        EXPECT_FALSE(other_site.accept_peer(100));
        // Refused from now on, without a callback. (Only asked again when it
        // failed: a fetch that succeeded would start again against this site,
        // which is about to go.)
        ASSERT_TRUE(vesk_download::is_failed(path.c_str()));
        vesk_download::download(path.c_str(), recorder::callback, &rec);
        EXPECT_FALSE(vesk_download::is_queued(path.c_str()));
        EXPECT_EQ(rec.all().size(), before + 1);
    }
}

} // namespace
