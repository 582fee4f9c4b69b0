// HTTP/1.0 through wxHTTP: "GET /PATH" with the relative path as it is; the
// answer must be status 200. When the server sends a Content-Length, the body
// must be exactly that long: wxHTTP reports a body cut short as a normal end
// of stream and reads on past the announced length, so only the count tells.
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
#include <wx/protocol/http.h>

vesk_download *vesk_download::instance = nullptr;
int vesk_download::timeout_seconds = 30;
int vesk_download::retry_seconds = 5;
long vesk_download::max_body_bytes = 16L * 1024 * 1024;

vesk_download *vesk_download::Instance()
{
    // Created on the interface thread by the first download, before any worker.
    if (!instance) {
        instance = new vesk_download();
    }
    return instance;
}

static bool on_list(const vesk_download_entry *e, const char *path)
{
    for (; e; e = e->next) {
        if (!strcmp(e->path, path)) {
            return true;
        }
    }
    return false;
}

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
    http_thread *worker = new http_thread(path);
    if (worker->Create() != wxTHREAD_NO_ERROR || worker->Run() != wxTHREAD_NO_ERROR) {
        delete worker;  // never ran: a detached thread is deleted by its creator then
        move_to_failed_list(path);
    }
}

vesk_download_entry *vesk_download::unlink_queued_locked(const char *path)
{
    char key[100];
    safe_strcpy(key, path, sizeof key);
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

int vesk_download::create_dirs(const char *file_path)
{
    char prefix[8000];
    int n = 0;
    for (const char *p = file_path; *p && n < (int)sizeof prefix - 1; p++) {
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

// Copies the body to part_file. 1 when it is complete: every announced byte
// arrived (or, without a Content-Length, the stream ended cleanly) and it is
// not larger than max_body_bytes.
static int copy_body(wxInputStream *in, long announced, const std::string &part_file)
{
    FILE *out = fopen(part_file.c_str(), "wb");
    if (!out) {
        return 0;
    }
    char block[8192];
    long total = 0;
    int ok = 1;
    while (ok) {
        in->Read(block, sizeof block);
        size_t got = in->LastRead();
        if (got > 0) {
            total += static_cast<long>(got);
            if (total > vesk_download::max_body_bytes || (announced >= 0 && total > announced) ||
                fwrite(block, 1, got, out) != got) {
                ok = 0;
            }
        }
        if (in->Eof() || in->GetLastError() != wxSTREAM_NO_ERROR || got == 0) {
            if (in->GetLastError() == wxSTREAM_READ_ERROR) {
                ok = 0;
            }
            break;
        }
    }
    if (fclose(out) != 0) {
        ok = 0;
    }
    if (announced >= 0 && total != announced) {
        ok = 0;
    }
    return ok;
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
        wxHTTP http;
        http.SetFlags(wxSOCKET_BLOCK);
        http.SetTimeout(timeout_seconds);
        while (!http.Connect(wxString::FromUTF8(global_web_host), static_cast<unsigned short>(global_web_port))) {
            wxThread::Sleep(static_cast<unsigned long>(retry_seconds) * 1000);
        }
        wxInputStream *in = http.GetInputStream(wxString("/") + wxString::From8BitData(path));
        if (in && http.GetError() == wxPROTO_NOERR && http.GetResponse() == 200) {
            long announced = -1;
            wxString length_text = http.GetHeader("Content-Length");
            long value = 0;
            if (!length_text.empty() && length_text.ToLong(&value) && value >= 0) {
                announced = value;
            }
            std::string part = local + ".part";
            ok = copy_body(in, announced, part);
            if (ok && rename(part.c_str(), local.c_str()) != 0) {
                ok = 0;
            }
            if (!ok) {
                remove(part.c_str());
            }
        }
        delete in;
        http.Close();
    }
    if (ok) {
        remove_from_queued_list(path);
    } else {
        move_to_failed_list(path);
    }
}

http_thread::http_thread(const char *p) : wxThread(wxTHREAD_DETACHED)
{
    safe_strcpy(path, p, sizeof path);
}

wxThread::ExitCode http_thread::Entry()
{
    vesk_download::load_from_http(path);
    return 0;
}
