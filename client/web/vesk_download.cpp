// HTTP/1.0 (vesk_http_client.h): "GET /PATH" with the relative path as it
// is; the answer must be status 200. When the server sends a Content-Length,
// the body must be exactly that long, so a body cut short is a failure and
// never a file.
#include "vesk_download.h"

#include "qorinconfig.h"
#include "util.h"
#include "web_host.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "vesk_http_client.h"

vesk_download *vesk_download::instance = nullptr;
int vesk_download::timeout_seconds = 30;
int vesk_download::retry_seconds = 5;
// A body of exactly 16777216 bytes still passes; the block that goes beyond that ends the
// transfer.
long vesk_download::max_body_bytes = 16L * 1024 * 1024;

vesk_download *vesk_download::Instance()
{
    // Created on the interface thread by the first download, before any worker.
    if (!instance) {
        instance = new vesk_download();
    }
    return instance;
}

// Walks the live list, so the caller must hold list_mutex: a worker may unlink and free entries at
// any other time.
static bool on_list(const vesk_download_entry *e, const char *path)
{
    for (; e; e = e->next) {
        if (!strcmp(e->path, path)) {
            return true;
        }
    }
    return false;
}

// The check and the insertion share one lock, so two requests for the same path cannot both be
// queued. The requester pointer is stored as it is and must stay valid until the callback has run.
int vesk_download::try_queue_download(const char *path, vesk_download_callback callback, void *requester)
{
    vesk_download *d = Instance();
    wxMutexLocker hold(d->list_mutex);
    char key[100];
    safe_strcpy(key, path, sizeof key);
    if (on_list(d->failed, key) || on_list(d->queued, key)) {
        return 0;
    }
    vesk_download_entry *e = new vesk_download_entry;
    safe_strcpy(e->path, key, sizeof e->path);
    e->callback = callback;
    e->requester = requester;
    e->next = d->queued;
    d->queued = e;
    return 1;
}

void vesk_download::download(const char *path, vesk_download_callback callback, void *requester)
{
    if (!path || !try_queue_download(path, callback, requester)) {
        return;
    }
    // The entry is queued before the worker starts, because a quick worker could otherwise finish
    // before there was an entry to unlink. Once Run succeeds the worker frees itself, so the
    // pointer must not be used again.
    http_thread *worker = new http_thread(path);
    if (worker->Create() != wxTHREAD_NO_ERROR || worker->Run() != wxTHREAD_NO_ERROR) {
        delete worker;  // never ran: a detached thread is deleted by its creator then
        // On this route the callback gets its 1 on the calling thread, before download returns.
        move_to_failed_list(path);
    }
}

// The caller must hold list_mutex and have called Instance() before, since `instance` is used
// directly. The entry passes to the caller, who deletes it; null means the path was not queued.
vesk_download_entry *vesk_download::unlink_queued_locked(const char *path)
{
    char key[100];
    safe_strcpy(key, path, sizeof key);
    // `link` points at the pointer that leads to the entry, so the head of the list is unlinked
    // like any other entry.
    for (vesk_download_entry **link = &instance->queued; *link; link = &(*link)->next) {
        if (!strcmp((*link)->path, key)) {
            vesk_download_entry *e = *link;
            *link = e->next;
            e->next = nullptr;
            return e;
        }
    }
    return nullptr;
}

// Drops the entry without telling its requester; it takes no lock, so the caller must hold
// list_mutex.
void vesk_download::remove_from_queued_list_unlocked(const char *path)
{
    delete unlink_queued_locked(path);
}

void vesk_download::remove_from_queued_list(const char *path)
{
    vesk_download_entry *e;
    {
        wxMutexLocker hold(Instance()->list_mutex);
        e = unlink_queued_locked(path);
    }
    // The callback runs after the lock is released, so it may call back into this class without
    // deadlock. By then the path no longer counts as queued.
    if (e) {
        if (e->callback) {
            e->callback(e->requester, 0);
        }
        delete e;
    }
}

void vesk_download::move_to_failed_list(const char *path)
{
    vesk_download *d = Instance();
    vesk_download_entry *e;
    {
        wxMutexLocker hold(d->list_mutex);
        // Unlinking and adding to the failed list happen under one lock; between two locks the
        // path would be on neither list and could be queued again. The failed entry is added even
        // when nothing was queued.
        e = unlink_queued_locked(path);
        vesk_download_entry *f = new vesk_download_entry;
        safe_strcpy(f->path, path, sizeof f->path);
        f->callback = nullptr;
        f->requester = nullptr;
        f->next = d->failed;
        d->failed = f;
    }
    if (e) {
        if (e->callback) {
            e->callback(e->requester, 1);
        }
        delete e;
    }
}

int vesk_download::is_queued(const char *path)
{
    vesk_download *d = Instance();
    wxMutexLocker hold(d->list_mutex);
    return on_list(d->queued, path) ? 1 : 0;
}

int vesk_download::is_failed(const char *path)
{
    vesk_download *d = Instance();
    wxMutexLocker hold(d->list_mutex);
    return on_list(d->failed, path) ? 1 : 0;
}

int vesk_download::any_queued()
{
    vesk_download *d = Instance();
    wxMutexLocker hold(d->list_mutex);
    return d->queued ? 1 : 0;
}

void vesk_download::forget_failures()
{
    vesk_download *d = Instance();
    wxMutexLocker hold(d->list_mutex);
    while (vesk_download_entry *e = d->failed) {
        d->failed = e->next;
        delete e;
    }
}

int vesk_download::create_dirs(const char *file_path)
{
    char prefix[8000];
    int n = 0;
    for (const char *p = file_path; *p && n < (int)sizeof prefix - 1; p++) {
        // For "/cfg/snd/a.wav" the first slash is skipped at n = 0, then "/cfg" is made at n = 4
        // and "/cfg/snd" at n = 8; the file name has no slash after it and is not created. Only
        // the two characters before a slash are tested, so "a../" is refused as well.
        if (*p == '/' && n >= 2) {
            if (prefix[n - 1] == '.' && prefix[n - 2] == '.') {
                return 0;
            }
            prefix[n] = 0;
            mkdir(prefix, 0755);
        }
        prefix[n++] = *p;
    }
    return 1;
}

void vesk_download::load_from_http(const char *path)
{
    vesk_download *d = Instance();
    std::string local = std::string(global_config_directory_path ? global_config_directory_path : "") + "/" + path;
    if (local.size() > 7999) {
        local.resize(7999);
    }
    if (!global_config_directory_path || !create_dirs(local.c_str())) {
        move_to_failed_list(path);
        return;
    }
    int ok = 0;
    {
        wxMutexLocker hold(d->transfer_mutex);
        int fd;
        // An unreachable site does not fail the fetch: the worker tries again without limit. It
        // keeps transfer_mutex meanwhile, so the other workers wait behind it.
        while ((fd = vesk_http_connect(global_web_host, global_web_port, timeout_seconds)) < 0) {
            wxThread::Sleep(static_cast<unsigned long>(retry_seconds) * 1000);
        }
        // The body goes to "<file>.part", renamed into place only when the
        // whole answer arrived as status 200.
        const std::string part = local + ".part";
        FILE *out = fopen(part.c_str(), "wb");
        long long written = 0;
        vesk_http_response response([&](const char *data, size_t size) {
            // Counted before the test, so the block that crosses the limit is not written.
            // Returning false makes the response fail, which ends the read loop.
            written += static_cast<long long>(size);
            return out && written <= max_body_bytes && fwrite(data, 1, size, out) == size;
        });
        if (out) {
            vesk_http_get(fd, global_web_host, path, timeout_seconds, &response);
        } else {
            // vesk_http_get closes the socket itself; without a file to write to it is not called,
            // so the socket is closed here.
            close(fd);
        }
        // The order matters: fclose comes first so that an open file is closed even after a failed
        // transfer, and its result reveals data that could not be flushed. The rename comes last,
        // when everything else has succeeded.
        ok = out && fclose(out) == 0 && response.complete_ok() && rename(part.c_str(), local.c_str()) == 0;
        if (!ok) {
            remove(part.c_str());
        }
    }
    if (ok) {
        remove_from_queued_list(path);
    } else {
        move_to_failed_list(path);
    }
}

http_thread::http_thread(const char *p) : wxThread(wxTHREAD_DETACHED)
{
    // Copied because the caller's string may be gone by the time the thread runs.
    safe_strcpy(path, p, sizeof path);
}

wxThread::ExitCode http_thread::Entry()
{
    vesk_download::load_from_http(path);
    return 0;
}
