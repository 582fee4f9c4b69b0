/*
 * Keeps lines as one string joined by "\n", with starts holding the offset of each line in
 * ascending order. reset and append_line leave at least one entry in starts, so line lookups have
 * a line to fall back on even in an empty text. The caret is an offset that reset, set_caret and
 * step put at the start of a line.
 */
#include "vesk_review_text.h"

#include <algorithm>

void vesk_review_text::reset(const std::vector<std::string> &lines)
{
    all.clear();
    starts.clear();
    size_t first = lines.size() > line_limit ? lines.size() - line_limit : 0;
    for (size_t i = first; i < lines.size(); i++) {
        if (i > first)
            all += '\n';
        starts.push_back((int)all.size());
        all += lines[i];
    }
    if (starts.empty()) {
        starts.push_back(0);
    }
    caret_offset = starts.back();
}

int vesk_review_text::append_line(const std::string &line, int *dropped)
{
    *dropped = 0;
    int at;
    if (starts.size() == 1 && all.empty()) {
        at = 0;  // the first line fills the empty one
    } else {
        all += '\n';
        at = (int)all.size();
        starts.push_back(at);
    }
    all += line;
    if ((int)starts.size() > line_limit) {
        // With a limit of 2, "ab\ncd\nef" loses 3 characters: "cd\nef" stays, starts become 0 and
        // 3, and at goes from 6 to 3. A caret in the dropped line lands at 0.
        int cut = starts[1];
        all.erase(0, (size_t)cut);
        starts.erase(starts.begin());
        for (int &s : starts)
            s -= cut;
        caret_offset = std::max(0, caret_offset - cut);
        at -= cut;
        *dropped = cut;
    }
    return at;
}

int vesk_review_text::line_of(int offset) const
{
    // Finds the first start beyond offset; the line before it holds offset.
    auto it = std::upper_bound(starts.begin(), starts.end(), offset);
    return it == starts.begin() ? 0 : (int)(it - starts.begin()) - 1;
}

void vesk_review_text::line_bounds(int line, int *start, int *end) const
{
    line = std::max(0, std::min(line, (int)starts.size() - 1));
    *start = starts[(size_t)line];
    *end = line + 1 < (int)starts.size() ? starts[(size_t)line + 1] - 1 : (int)all.size();
}

void vesk_review_text::set_caret(int offset)
{
    int s, e;
    line_bounds(line_of(std::max(0, offset)), &s, &e);
    caret_offset = s;
}

bool vesk_review_text::step(move m)
{
    const int line = caret_line();
    int target = line;
    switch (m) {
    case UP: target = line - 1; break;
    case DOWN: target = line + 1; break;
    case HOME: target = 0; break;
    case END: target = (int)starts.size() - 1; break;
    }
    if (target < 0 || target >= (int)starts.size() || target == line)
        return false;
    caret_offset = starts[(size_t)target];
    return true;
}
