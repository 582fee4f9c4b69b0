#include "browser_address.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <unistd.h>

// The platform's "open with the default application" program, found on PATH.
// The URL is its one argument; no command interpreter is involved, so nothing
// in the URL can change what runs.
bool find_in_path(const char *program, char *out, size_t size)
{
    const char *path = getenv("PATH");
    if (!path)
        return false;
    while (*path) {
        const char *end = strchr(path, ':');
        size_t len = end ? (size_t)(end - path) : strlen(path);
        if (len > 0 && len + strlen(program) + 2 <= size) {
            memcpy(out, path, len);
            out[len] = '/';
            strcpy(out + len + 1, program);
            if (access(out, X_OK) == 0)
                return true;
        }
        if (!end)
            break;
        path = end + 1;
    }
    return false;
}

// Addresses reach the opener only as web addresses. The opener hands any
// other kind ("file:", a local path, a scheme of some other program) to
// whatever application is registered for it, and addresses come from the
// server's text and voting list, so an address without an http, https or ftp
// scheme is taken as a host name and gets "http://" in front.
void web_address_for_opener(const char *url, Buffer &out)
{
    static const char *const schemes[] = {"http://", "https://", "ftp://"};
    out.clear();
    for (const char *scheme : schemes) {
        if (strncasecmp(url, scheme, strlen(scheme)) == 0) {
            out.append(url);
            return;
        }
    }
    out.append("http://");
    out.append(url);
}
