// Background downloads against the practice world's web site on 127.0.0.1.
// The downloader is a process-wide singleton whose failed list lasts for the
// run, so each test uses paths of its own.
#include <gtest/gtest.h>

#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "loopback_listener.h"
#include "sound_site.h"
#include "vesk_download.h"
#include "web_host.h"

namespace {

// Results reported to one requester, written by the worker threads.
struct recorder {
    std::mutex lock;
    std::vector<int> results;
    static void callback(void *self, int result)
    {
        recorder *r = static_cast<recorder *>(self);
        std::lock_guard<std::mutex> hold(r->lock);
        r->results.push_back(result);
    }
    size_t count()
    {
        std::lock_guard<std::mutex> hold(lock);
        return results.size();
    }
    int last()
    {
        std::lock_guard<std::mutex> hold(lock);
        return results.empty() ? -1 : results.back();
    }
};

class DownloadTest : public testing::Test {
protected:
    sound_site site;
    recorder rec;

    void SetUp() override { ASSERT_TRUE(site.ok); }

    // Downloads path and waits for its one callback.
    int fetch(const char *path)
    {
        size_t before = rec.count();
        vesk_download::download(path, recorder::callback, &rec);
        EXPECT_TRUE(wait_until([&] { return rec.count() > before && !vesk_download::is_queued(path); }));
        return rec.last();
    }
};

TEST_F(DownloadTest, FetchedFileIsWrittenWhole)
{
    EXPECT_EQ(fetch("soundpack/door.ogg"), 0);
    EXPECT_EQ(slurp(site.local("soundpack/door.ogg")), slurp(site.site_file("soundpack/door.ogg")));
    EXPECT_FALSE(file_exists(site.local("soundpack/door.ogg.part")));
    EXPECT_EQ(site.server.requests("/soundpack/door.ogg"), 1);
    // A path that succeeded may be fetched again (a newer version).
    EXPECT_EQ(fetch("soundpack/door.ogg"), 0);
    EXPECT_EQ(site.server.requests("/soundpack/door.ogg"), 2);
}

// Header bytes above 127 once made every later fetch wait for ever.
TEST_F(DownloadTest, HeaderBytesAbove127AreNoHarm)
{
    EXPECT_EQ(fetch("soundpack/faults/head8bit.ogg"), 0);
    EXPECT_EQ(slurp(site.local("soundpack/faults/head8bit.ogg")), slurp(site.site_file("soundpack/step.ogg")));
    EXPECT_EQ(fetch("soundpack/door.ogg"), 0);
}

TEST_F(DownloadTest, SubfoldersAreCreated)
{
    EXPECT_EQ(fetch("soundpack/world/bell.ogg"), 0);
    EXPECT_EQ(slurp(site.local("soundpack/world/bell.ogg")), slurp(site.site_file("soundpack/world/bell.ogg")));
}

TEST_F(DownloadTest, FailuresAreReportedAndNeverRetried)
{
    struct fault {
        const char *path;
        const char *why;
    } faults[] = {
        {"soundpack/faults/missing.ogg", "404"},
        {"soundpack/faults/cut.ogg", "body shorter than its Content-Length"},
        {"soundpack/faults/huge.ogg", "body longer than its Content-Length"},
        {"soundpack/faults/headcut.ogg", "head cut short (once a hang that took every later fetch)"},
    };
    for (const fault &f : faults) {
        // An older copy stays as it was: a failed fetch installs nothing.
        mkdir(site.local("soundpack").c_str(), 0755);
        mkdir(site.local("soundpack/faults").c_str(), 0755);
        std::ofstream(site.local(f.path)) << "older copy";
        EXPECT_EQ(fetch(f.path), 1) << f.why;
        EXPECT_EQ(slurp(site.local(f.path)), "older copy") << f.why;
        EXPECT_FALSE(file_exists(site.local(f.path) + ".part")) << f.why;
        EXPECT_TRUE(vesk_download::is_failed(f.path)) << f.why;

        // Later requests are refused at once: no transfer, no callback.
        size_t calls = rec.count();
        int requests = site.server.requests(std::string("/") + f.path);
        vesk_download::download(f.path, recorder::callback, &rec);
        EXPECT_FALSE(vesk_download::is_queued(f.path));
        EXPECT_EQ(rec.count(), calls) << f.why;
        EXPECT_EQ(site.server.requests(std::string("/") + f.path), requests) << f.why;
    }
}

TEST_F(DownloadTest, SilentServerTimesOutAndTwoRequestsMakeOneTransfer)
{
    int saved = vesk_download::timeout_seconds;
    vesk_download::timeout_seconds = 1;
    const char *path = "soundpack/faults/silent.ogg";
    vesk_download::download(path, recorder::callback, &rec);
    vesk_download::download(path, recorder::callback, &rec);  // still queued: refused
    EXPECT_TRUE(wait_until([&] { return rec.count() == 1 && !vesk_download::is_queued(path); }, 15000));
    EXPECT_EQ(rec.last(), 1);
    EXPECT_EQ(site.server.requests("/silent"), 0);
    EXPECT_EQ(site.server.requests(std::string("/") + path), 1);
    EXPECT_FALSE(file_exists(site.local(path)));
    vesk_download::timeout_seconds = saved;
}

// A site whose connection drops at a random byte of the answer, many times
// over: a cut answer never becomes the file (the older copy stays, no part
// file is left), and the whole answer always does.
TEST_F(DownloadTest, AnswerCutAtRandomPointsIsNeverInstalled)
{
    const std::string body = slurp(site.site_file("soundpack/step.ogg"));
    ASSERT_FALSE(body.empty());
    const std::string answer =
        "HTTP/1.0 200 OK\r\nContent-Type: audio/ogg\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    const char *path = "soundpack/cut/step.ogg";
    mkdir(site.local("soundpack").c_str(), 0755);
    mkdir(site.local("soundpack/cut").c_str(), 0755);

    loopback_listener cutting_site;
    const int saved_port = global_web_port;
    global_web_port = cutting_site.port;
    std::mt19937 random(20261214);
    int installed = 0;
    for (int round = 0; round < 300; round++) {
        // Every tenth answer is whole; the others stop anywhere, head or body.
        const size_t cut = round % 10 == 9 ? answer.size() : random() % answer.size();
        std::ofstream(site.local(path)) << "older copy";
        std::thread server([&] {
            loopback_listener::served(cutting_site, answer.substr(0, cut));
        });
        const int result = fetch(path);
        server.join();
        const std::string now = slurp(site.local(path));
        ASSERT_FALSE(file_exists(site.local(path) + ".part")) << "cut at " << cut;
        if (cut == answer.size()) {
            ASSERT_EQ(result, 0);
            ASSERT_EQ(now, body);
            installed++;
        } else {
            ASSERT_EQ(result, 1) << "cut at " << cut;
            ASSERT_EQ(now, "older copy") << "cut at " << cut;
        }
        vesk_download::forget_failures();
    }
    EXPECT_EQ(installed, 30);
    global_web_port = saved_port;
}

TEST_F(DownloadTest, DotDotBeforeASlashIsRefusedWithoutNetwork)
{
    EXPECT_EQ(fetch("soundpack/../x.ogg"), 1);
    EXPECT_FALSE(file_exists(site.local("x.ogg")));
    EXPECT_EQ(site.server.requests("/soundpack/../x.ogg"), 0);
}

TEST(CreateDirs, RefusesDotDotBeforeASlashAndMakesEveryFolderOnTheWay)
{
    temp_home home("morvane_dirs");
    struct row {
        const char *path;
        int result;
        const char *made;  // a folder that must exist afterwards, or ""
        const char *not_made;
    } rows[] = {
        {"/a/b/c/file.ogg", 1, "/a/b/c", "/a/b/c/file.ogg"},
        {"/d/../e/file.ogg", 0, "/d", "/e"},
        {"/f/..x/file", 1, "/f/..x", ""},
        {"/g/x../file", 0, "/g", "/g/x.."},
        {"/h/..", 1, "/h", ""},
    };
    for (const row &r : rows) {
        std::string path = home.root + r.path;
        EXPECT_EQ(vesk_download::create_dirs(path.c_str()), r.result) << r.path;
        EXPECT_TRUE(file_exists(home.root + r.made)) << r.path;
        if (*r.not_made) {
            EXPECT_FALSE(file_exists(home.root + r.not_made)) << r.path;
        }
    }
}

}  // namespace
