// A temporary configuration directory and the practice world's web site
// (practice/practice_sound.h) serving a freshly made sound pack on
// 127.0.0.1, with the downloader pointed at it. For the download and sound
// pack tests.
#ifndef MORVANE_TEST_SOUND_SITE_H
#define MORVANE_TEST_SOUND_SITE_H

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>

#include "vesk_download.h"
#include "practice_sound.h"
#include "qorinconfig.h"
#include "temp_home.h"
#include "web_host.h"

// Waits for a condition, polling every millisecond, at most timeout_ms.
inline bool wait_until(const std::function<bool()> &done, int timeout_ms = 10000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline bool file_exists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

inline std::string slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void copy_file(const std::string &from, const std::string &to)
{
    std::ofstream(to, std::ios::binary) << slurp(from);
}

// The practice sound pack, made once per test process (sox takes a moment)
// and removed when the process ends.
class shared_sound_pack {
public:
    static const std::string &folder()
    {
        static shared_sound_pack pack;
        return pack.made ? pack.dir : empty();
    }

private:
    std::string dir;
    bool made = false;
    shared_sound_pack()
    {
        char pattern[] = "/tmp/morvane_site_XXXXXX";
        if (mkdtemp(pattern)) {
            dir = pattern;
            made = practice_make_sound_pack(dir);
        }
    }
    ~shared_sound_pack()
    {
        if (!dir.empty())
            (void)system(("rm -rf '" + dir + "'").c_str());
    }
    static const std::string &empty()
    {
        static std::string nothing;
        return nothing;
    }
};

class sound_site {
public:
    temp_home home{"morvane_sound"};
    std::string config;  // the client's configuration directory
    std::string site;    // the web site's folder
    practice_web_server server;
    bool ok = false;

    sound_site()
    {
        if (!home.ok())
            return;
        config = home.root + "/config";
        site = shared_sound_pack::folder();
        mkdir(config.c_str(), 0755);
        free(global_config_directory_path);
        global_config_directory_path = strdup(config.c_str());
        if (site.empty() || !server.start(site, 0))
            return;
        strcpy(global_web_host, "127.0.0.1");
        global_web_port = server.port();
        ok = true;
    }
    ~sound_site()
    {
        // A fetch a test left running (a newer version asked for and not
        // waited on) ends against this site, not against the next test's.
        for (int i = 0; i < 1000 && vesk_download::any_queued(); i++)
            usleep(10000);
        server.stop();
        free(global_config_directory_path);
        global_config_directory_path = nullptr;
    }
    std::string site_file(const std::string &relative) const { return site + "/" + relative; }
    std::string local(const std::string &relative) const { return config + "/" + relative; }
};

#endif
