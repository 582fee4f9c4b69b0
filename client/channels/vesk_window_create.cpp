/*
 * Parses a window_create payload into a window definition and prepares names for menu labels. The
 * payload is first measured and its line feeds counted; then take_line walks it with a shared
 * position, one line per call, so the order of the calls is the order of the fields. The
 * definition is built aside and copied to the caller only on success.
 */
#include "vesk_window_create.h"

#include <algorithm>

#include "util.h"

namespace {

// One line from at up to the next line feed (or end), cut at the line limit;
// at moves past the line feed.
std::string take_line(const char *payload, int len, int &at)
{
    int start = at;
    while (at < len && payload[at] != '\n')
        at++;
    // The cut affects only the returned text; at has already passed the whole line, so an overlong
    // line does not spill into the next field.
    int n = std::min(at - start, (int)VESK_WINDOW_CREATE_LINE_MAX);
    std::string line(payload + start, (size_t)n);
    if (at < len)
        at++;
    return line;
}

// atoi rules (no number reads as 0) without atoi's overflow: is_int clamps.
int read_size(const char *text)
{
    int v = 0;
    // -5 reads as 0, and 5000 is held to 1000 below.
    if (!text || !is_int(text, &v) || v < 0)
        return 0;
    return std::min(v, (int)VESK_POPUP_TEXT_SIZE_MAX);
}

} // namespace

bool parse_window_create(const char *payload, int len, vesk_window_definition &def)
{
    if (!payload || len < 0)
        return false;
    int end = 0, feeds = 0;
    while (end < len && payload[end]) {
        if (payload[end] == '\n')
            feeds++;
        end++;
    }
    if (feeds < 4)
        return false;

    vesk_window_definition d;
    int at = 0;
    d.name = take_line(payload, end, at);
    if (d.name.empty())
        return false;
    d.title = take_line(payload, end, at);
    std::string size = take_line(payload, end, at);
    // first points into size, which has to stay unchanged until both numbers are read.
    const char *first = size.c_str();
    while (*first == ' ' || *first == '\t')
        first++;
    d.columns = read_size(first);
    d.rows = read_size(next_arg(first));
    d.refresh_command = take_line(payload, end, at);
    if (d.refresh_command.size() > VESK_POPUP_REFRESH_MAX)
        d.refresh_command.resize(VESK_POPUP_REFRESH_MAX);
    std::string options = take_line(payload, end, at);
    for (const char *word = options.c_str(); word && *word; word = next_arg(word)) {
        while (*word == ' ' || *word == '\t')
            word++;
        if (!*word)
            break;
        if (wordcmp(word, "noscroll"))
            d.noscroll = true;
        else if (wordcmp(word, "nowrap"))
            d.nowrap = true;
        else if (wordcmp(word, "menuonly"))
            d.menuonly = true;
    }
    def = d;
    return true;
}

std::string popup_menu_label(const std::string &name)
{
    std::string label;
    for (char c : name) {
        if (c == '&')
            label += "&&";
        else if ((unsigned char)c < 32 || c == 127)
            label += '.';
        else
            label += c;
    }
    return label;
}
