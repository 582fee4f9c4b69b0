#include "vesk_script_text.h"

#include <algorithm>
#include <cstring>

namespace {

const char ESC = 27;

// Walks the escapes of a raw line: calls esc(parameter, final, begin, end)
// for each CSI sequence and text(offset) for each other byte. A sequence cut
// off by the end of the line ends there (its final byte is missing).
template <class E, class T> void walk(const std::string &raw, E &&esc, T &&text)
{
    const size_t n = raw.size();
    size_t i = 0;
    while (i < n) {
        if (raw[i] != ESC) {
            text(i);
            i++;
            continue;
        }
        size_t begin = i++;
        if (i >= n)
            break;
        if (raw[i] != '[') {
            i++;  // ESC + one byte
            continue;
        }
        i++;
        int parameter = 0;
        bool digits = false;
        while (i < n && raw[i] >= '0' && raw[i] <= '9') {
            parameter = std::min(parameter * 10 + (raw[i] - '0'), 100000);
            digits = true;
            i++;
        }
        if (i >= n)
            break;
        char final_byte = raw[i++];
        esc(digits ? parameter : 0, final_byte, begin, i);
    }
}

void apply_sgr(vesk_sgr_state &s, int parameter, char final_byte)
{
    if (final_byte != 'm')
        return;
    switch (parameter) {
    case 0:
    case 22:
        s.attribute = 0;
        s.colour = 0;
        break;
    case 1:
    case 2:
    case 5:
    case 7:
        s.attribute = parameter;
        break;
    default:
        if (parameter >= 31 && parameter <= 37)
            s.colour = parameter;
        break;
    }
}

std::string sgr(int parameter) { return std::string("\x1b[") + std::to_string(parameter) + "m"; }

}  // namespace

void vesk_sgr_state::feed(const std::string &raw)
{
    walk(
        raw, [this](int p, char f, size_t, size_t) { apply_sgr(*this, p, f); }, [](size_t) {});
}

std::string vesk_sgr_state::restore() const
{
    std::string out = sgr(0);
    if (attribute)
        out += sgr(attribute);
    if (colour)
        out += sgr(colour);
    return out;
}

void vesk_strip_ansi(const std::string &raw, std::string &plain, std::vector<int> &raw_offset)
{
    plain.clear();
    raw_offset.clear();
    walk(
        raw, [](int, char, size_t, size_t) {},
        [&](size_t i) {
            char c = raw[i];
            if (c == '\r' || c == '\n')
                return;
            plain.push_back(c);
            raw_offset.push_back(static_cast<int>(i));
        });
}

std::string vesk_apply_highlights(const std::string &raw, const std::vector<int> &raw_offset,
                                  std::vector<vesk_highlight> spans, const vesk_sgr_state &start)
{
    const int plain_len = static_cast<int>(raw_offset.size());
    std::stable_sort(spans.begin(), spans.end(),
                     [](const vesk_highlight &a, const vesk_highlight &b) { return a.first < b.first; });
    // Insertions at raw offsets, in order: the highlight before a span's
    // first byte, the restoring escapes after its last byte.
    struct insertion {
        size_t at;
        std::string text;
    };
    std::vector<insertion> inserts;
    int covered = 0;
    for (const vesk_highlight &h : spans) {
        if (h.first < covered || h.first >= h.last || h.first < 0 || h.last > plain_len)
            continue;
        covered = h.last;
        std::string on = sgr(0);
        if (h.attribute)
            on += sgr(1);
        on += sgr((h.code >> 4) * 10 + (h.code & 15));  // 0x31 is written "31"
        size_t end = static_cast<size_t>(raw_offset[h.last - 1]) + 1;
        // The colour the line is in after the span's last byte (escapes
        // inside the span count: they are kept, and the highlight is set
        // again after them so the whole span stays in its colour).
        vesk_sgr_state after = start;
        after.feed(raw.substr(0, end));
        inserts.push_back({static_cast<size_t>(raw_offset[h.first]), on});
        // Escapes inside the span would end the highlight early: repeat it
        // after each one.
        walk(
            raw.substr(0, end),
            [&](int, char, size_t b, size_t e) {
                if (b > static_cast<size_t>(raw_offset[h.first]))
                    inserts.push_back({e, on});
            },
            [](size_t) {});
        inserts.push_back({end, after.restore()});
    }
    std::stable_sort(inserts.begin(), inserts.end(),
                     [](const insertion &a, const insertion &b) { return a.at < b.at; });
    std::string out;
    out.reserve(raw.size() + inserts.size() * 12);
    size_t pos = 0;
    for (const insertion &ins : inserts) {
        out.append(raw, pos, ins.at - pos);
        out += ins.text;
        pos = ins.at;
    }
    out.append(raw, pos, std::string::npos);
    return out;
}

bool vesk_colour_from_name(const std::string &name_in, int &attribute, int &code)
{
    std::string name;
    for (char c : name_in)
        name.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
    attribute = 0;
    for (const char *prefix : {"bright ", "bold "}) {
        size_t n = strlen(prefix);
        if (name.compare(0, n, prefix) == 0) {
            attribute = 1;
            name.erase(0, n);
        }
    }
    static const struct {
        const char *name;
        int code;
    } colours[] = {{"red", 0x31},    {"green", 0x32},   {"yellow", 0x33}, {"blue", 0x34},
                   {"purple", 0x35}, {"magenta", 0x35}, {"cyan", 0x36},   {"white", 0x37}};
    for (const auto &c : colours) {
        if (name == c.name) {
            code = c.code;
            return true;
        }
    }
    return false;
}
