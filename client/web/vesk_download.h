#ifndef VESK_DOWNLOAD_H
#define VESK_DOWNLOAD_H

// Background HTTP downloads from the game's web site (web_host.h) into the
// configuration directory. A fetch is named by its relative path, which is
// both the path on the site (after a leading "/", sent without URL encoding)
// and the path under the configuration directory.
//
// Each fetch runs on a detached worker thread of its own; the transfer mutex
// makes them transfer one at a time. The list mutex guards the queued and
// failed lists; the two mutexes are never held together. A path that failed
// once is refused for the rest of the run. The requester's callback runs on
// the worker thread when the transfer ends: 0 the file was fetched and is in
// place, 1 the fetch failed. It is not called for a refused request.
//
// A body is written to "<file>.part" and renamed over the file only when it
// is complete: a body shorter than its Content-Length, a transfer error or an
// answer other than 200 fails the fetch and leaves the old file (if any) as
// it was.
//
// Lifetime: the singleton and its failed entries live until the process ends;
// a queued entry is freed by the worker when its transfer ends.
#include <wx/thread.h>

typedef void (*vesk_download_callback)(void *requester, int result);

struct vesk_download_entry {
    char path[100];
    vesk_download_entry *next;
    vesk_download_callback callback;  // null in failed entries
    void *requester;                  // null in failed entries
};

class vesk_download {
public:
    static vesk_download *Instance();

    // Asks for a fetch and returns at once. Nothing happens (and the callback
    // is never called) when the path is queued already or failed before.
    static void download(const char *path, vesk_download_callback callback, void *requester);
    // Under the list mutex: 0 when the path is queued or failed, else queues
    // a new entry and returns 1.
    static int try_queue_download(const char *path, vesk_download_callback callback, void *requester);
    // The transfer, on the worker thread.
    static void load_from_http(const char *path);
    // Creates every directory on the way to a file (mode 0755, failures such
    // as "exists" ignored). 0, with nothing more created, when the path holds
    // ".." right before a "/".
    static int create_dirs(const char *file_path);
    static void remove_from_queued_list(const char *path);
    static void remove_from_queued_list_unlocked(const char *path);
    static void move_to_failed_list(const char *path);
    static int is_queued(const char *path);
    static int is_failed(const char *path);
    // Forgets every failed path (tests and fuzzing that fetch the same path
    // again and again). Only while no transfer runs.
    static void forget_failures();
    // Whether any fetch is queued or transferring.
    static int any_queued();

    // Seconds the HTTP client waits on a silent server before it gives up
    // (the transfer then fails). Tests shorten it.
    static int timeout_seconds;
    // Seconds between connection attempts while the site cannot be reached.
    static int retry_seconds;
    // Largest body accepted, in bytes: a sound file is far smaller.
    static long max_body_bytes;

private:
    vesk_download() = default;
    static vesk_download_entry *unlink_queued_locked(const char *path);

    static vesk_download *instance;
    vesk_download_entry *queued = nullptr;
    vesk_download_entry *failed = nullptr;
    wxMutex list_mutex;
    wxMutex transfer_mutex;
};

// The worker of one fetch; detached, it deletes itself when Entry returns.
class http_thread : public wxThread {
public:
    explicit http_thread(const char *path);
    ExitCode Entry() override;

private:
    char path[100];
};

#endif
