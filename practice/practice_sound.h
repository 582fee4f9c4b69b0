// The practice world's sound pack: a small HTTP/1.0 server on 127.0.0.1 that
// serves Ogg files synthesised with sox when it starts, and the sound tags the
// world sends as the player acts.
//
// The client fetches "GET /soundpack/NAME.ogg". Files lie under the server's
// folder at the same relative path. Names under "faults/" serve the faults a
// real site can show:
//   faults/missing   404 Not Found
//   faults/cut       200, Content-Length 4000, then 1000 bytes and a close
//   faults/huge      200, Content-Length 16 bytes of a real file, then the
//                    whole file and 200 KB more
//   faults/headcut   a status line and half a header, then a close
//   faults/head8bit  200 with a header holding bytes above 127, then the
//                    step sound whole (a good answer)
//   faults/silent    accepts and never answers (until the client gives up or
//                    the server stops)
//   faults/corrupt   200 with bytes that are not Ogg
//   faults/empty     200 with an empty body
//   faults/stereo    a 44100 Hz stereo file
//   faults/rate      a 22050 Hz mono file
//   faults/long      an 11-second mono file (longer than a sound may be)
// and "../x" (or any path holding "..") is answered with 403.
#ifndef PRACTICE_SOUND_H
#define PRACTICE_SOUND_H

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The sounds the world plays, with the version it asks for.
struct practice_sound {
    const char *name;
    int version;
};
extern const practice_sound PRACTICE_SOUNDS[];
extern const int PRACTICE_SOUND_COUNT;
extern const char *const PRACTICE_SOUND_FAULTS[];
extern const int PRACTICE_SOUND_FAULT_COUNT;

// Writes the practice sound pack under folder (soundpack/...): tones made with
// sox, the fault files, and nothing else. Returns false when sox is missing
// or fails.
bool practice_make_sound_pack(const std::string &folder);

class practice_web_server {
public:
    practice_web_server() = default;
    ~practice_web_server();
    practice_web_server(const practice_web_server &) = delete;
    practice_web_server &operator=(const practice_web_server &) = delete;

    // Serves folder on 127.0.0.1:port (0 picks a free port) from a thread of
    // its own. False when it cannot listen.
    bool start(const std::string &folder, int port);
    int port() const { return bound_port; }
    // Closes every connection and joins the threads.
    void stop();
    // Requests seen for a path ("/soundpack/door.ogg"), for tests.
    int requests(const std::string &path);

private:
    void accept_loop();
    void serve(int fd);

    std::string folder;
    int listen_fd = -1;
    int bound_port = 0;
    int wake_pipe[2] = {-1, -1};
    std::atomic<bool> stopping{false};
    std::thread acceptor;
    std::mutex lock;
    std::vector<std::thread> workers;
    std::vector<int> open_fds;
    std::map<std::string, int> counts;
};

// The practice server's own site: makes the sound pack in a fresh folder under
// /tmp and serves it on 127.0.0.1:port (0 picks one). Returns the port, or -1.
int practice_sound_site_open(int port);
// Stops the site and removes its folder.
void practice_sound_site_close();

// The player's "sound" command: with a name (any sound, or faults/KIND), the
// payload of the "sound" tag to send; without one, "" and *help holds the
// list of sounds and faults.
std::string practice_sound_command(const std::string &rest, std::string *help);

#endif
