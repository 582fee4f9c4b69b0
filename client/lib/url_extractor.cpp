#include "url_extractor.h"

#include <cstring>

namespace {

const char *const schemes[] = {"http://", "https://", "ftp://"};

bool begins_with_scheme(const char *text)
{
    for (const char *scheme : schemes)
        if (strncmp(text, scheme, strlen(scheme)) == 0)
            return true;
    return false;
}

bool is_trimmed(char c)
{
    return c == '.' || c == ',' || c == '?';
}

bool is_lower(char c)
{
    return c >= 'a' && c <= 'z';
}

// A "." followed by two to four lower-case letters and then the end or "/".
bool has_domain_ending(const char *url, size_t length)
{
    // Each dot gets its own try: in "a.b.com" the first fails with one letter, the second passes
    // with three.
    for (size_t i = 0; i < length; i++) {
        if (url[i] != '.')
            continue;
        size_t letters = 0;
        while (i + 1 + letters < length && is_lower(url[i + 1 + letters]))
            letters++;
        size_t after = i + 1 + letters;
        if (letters >= 2 && letters <= 4 && (after == length || url[after] == '/'))
            return true;
    }
    return false;
}

} // namespace

bool is_url_char(unsigned char c)
{
    if (c < 32 || c > 126)
        return false;
    return !strchr(" '\"`!()*<>", c);
}

int extract_url(Buffer &out, const char *text, int p, int *start, int *end)
{
    out.clear();
    if (!text || p < 0)
        return 0;
    size_t length = strlen(text);
    if (static_cast<size_t>(p) >= length || !is_url_char(static_cast<unsigned char>(text[p])))
        return 0;

    int s = p;
    while (!begins_with_scheme(text + s) && s > 0 && is_url_char(static_cast<unsigned char>(text[s - 1])))
        s--;
    int e = p;
    // The NUL is no URL character, so the scan ends with the text.
    while (is_url_char(static_cast<unsigned char>(text[e + 1])))
        e++;

    while (s < e && is_trimmed(text[s]))
        s++;
    while (e > s && is_trimmed(text[e]))
        e--;

    if (!begins_with_scheme(text + s) && s < e && memchr(text + s, '@', static_cast<size_t>(e - s)))
        return 0;

    out.append(text + s, static_cast<size_t>(e - s + 1));
    const char *url = out.c_str();
    size_t n = out.size();
    if (!memchr(url, '.', n)) {
        out.clear();
        return 0;
    }

    bool accepted = begins_with_scheme(url) || strncmp(url, "www.", 4) == 0;
    if (!accepted) {
        for (size_t i = 0; i < n; i++) {
            // For a colon in last place url[i + 1] is the terminating NUL, not a digit, so the
            // word is refused.
            if (url[i] == ':' && !(url[i + 1] >= '0' && url[i + 1] <= '9')) {
                out.clear();
                return 0;
            }
        }
        accepted = has_domain_ending(url, n);
    }
    if (!accepted) {
        out.clear();
        return 0;
    }
    if (start)
        *start = s;
    if (end)
        *end = e;
    return 1;
}
