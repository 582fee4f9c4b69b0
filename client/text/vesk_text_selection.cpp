/*
 * Maps pane coordinates to text positions, and turns an anchor and a current position into a
 * character range over lines stored as chunk lists. normalise must run after either end moves,
 * because line_range and text work from start and end alone. The two translate functions differ
 * only in finding the line from y; position_in_line then clamps it and walks the character widths.
 * Lines are looked up through the layout at each use.
 */
#include "vesk_text_selection.h"

#include <algorithm>
#include <climits>

#include "url_extractor.h"

void vesk_text_selection::clear()
{
    active = false;
    start = end = anchor = current = vesk_text_position();
}

void vesk_text_selection::normalise()
{
    bool anchor_first = anchor.line < current.line ||
                        (anchor.line == current.line && anchor.offset <= current.offset);
    start = anchor_first ? anchor : current;
    end = anchor_first ? current : anchor;
}

bool vesk_text_selection::line_range(int line, int *from, int *to) const
{
    if (!active || line < start.line || line > end.line)
        return false;
    *from = (line == start.line) ? start.offset : 0;
    *to = (line == end.line) ? end.offset : INT_MAX;
    return *from <= *to;
}

// Copies the characters from..to (inclusive, clipped) of a line out of the
// store's short-lived line slot.
static void append_line_part(std::string &out, const vesk_textctrl_line *line, int from, int to)
{
    if (!line)
        return;
    int at = 0;
    for (const vesk_textctrl_chunk *c = line->first; c && at <= to; c = c->next) {
        int length = c->length;
        // Line offsets become chunk offsets by subtracting at. For chunks "abc" and "def" with
        // 2..4, the first gives 2..2 ("c"), the second 0..1 ("de").
        int lo = std::max(from - at, 0);
        int hi = std::min(to - at, length - 1);
        if (lo <= hi)
            out.append(c->text + lo, static_cast<size_t>(hi - lo + 1));
        at += length;
    }
}

std::string vesk_text_selection::text(const vesk_text_layout &layout) const
{
    std::string out;
    if (start.line == end.line) {
        append_line_part(out, layout.get_line(start.line), start.offset, end.offset);
        return out;
    }
    for (int i = start.line; i <= end.line; i++) {
        const vesk_textctrl_line *line = layout.get_line(i);
        if (!line)
            continue;
        int from = (i == start.line) ? start.offset : 0;
        int to = (i == end.line) ? end.offset : INT_MAX;
        append_line_part(out, line, from, to);
        if (i != end.line && line->ended)
            out += '\n';
    }
    return out;
}

namespace {

// The position in screen line `line` (clamped to the stored lines) under x.
bool position_in_line(const vesk_text_layout &layout, long long line, int x, vesk_text_position *position)
{
    x = std::max(x, 0);
    int last = layout.get_last_line();
    line = std::max(0LL, std::min(line, static_cast<long long>(last)));
    position->line = static_cast<int>(line);

    const vesk_textctrl_line *l = layout.get_line(position->line);
    // Without a stored line the position falls back to the last line at offset 0, and the call
    // still succeeds.
    if (!l) {
        position->line = last;
        position->offset = 0;
        return true;
    }
    // The first character whose running width reaches x.
    int sum = 0, offset = 0;
    for (const vesk_textctrl_chunk *c = l->first; c; c = c->next) {
        for (int i = 0; i < c->length; i++, offset++) {
            sum += layout.char_width_of(static_cast<unsigned char>(c->text[i]));
            // With 8-pixel characters, x 1 to 8 gives offset 0 and x 9 gives 1, matching
            // render_line, which draws from x = 1.
            if (sum >= x) {
                position->offset = offset;
                return true;
            }
        }
    }
    position->offset = offset;
    return true;
}

// Rounds down for negative a too; b must be positive. With b = 16, a = -1 gives -1, where plain
// division would give 0, the wrong line.
long long floor_div(long long a, long long b)
{
    return (a >= 0) ? a / b : -((-a + b - 1) / b);
}

} // namespace

bool vesk_translate_xy(const vesk_text_layout &layout, int x, int y, vesk_text_position *position)
{
    int lh = layout.get_line_height();
    if (lh <= 0)
        return false;
    int h = layout.get_pane_height();
    // Bottom-anchored, line view owns rows h - lh to h - 1: with h 100 and lh 16, y 84 gives view
    // and y 83 gives view - 1.
    long long line = layout.top_anchored ? std::max(layout.get_view(), 0) + floor_div(y, lh)
                                         : layout.get_view() + floor_div(static_cast<long long>(y) - (h - lh), lh);
    return position_in_line(layout, line, x, position);
}

bool vesk_translate_xy_bottom(const vesk_text_layout &layout, int view, int height, int x, int y,
                              vesk_text_position *position)
{
    int lh = layout.get_line_height();
    if (lh <= 0)
        return false;
    long long line = view + floor_div(static_cast<long long>(y) - (height - lh), lh);
    return position_in_line(layout, line, x, position);
}

void vesk_line_text(const vesk_text_layout &layout, int line, Buffer &out)
{
    out.clear();
    const vesk_textctrl_line *l = layout.get_line(line);
    if (!l)
        return;
    for (const vesk_textctrl_chunk *c = l->first; c; c = c->next)
        out.append(c->text, c->length);
}

bool vesk_url_at(const vesk_text_layout &layout, const vesk_text_position &at, Buffer &url, int *start, int *end)
{
    if (at.line < 0 || at.line > layout.get_last_line())
        return false;
    Buffer text;
    vesk_line_text(layout, at.line, text);
    return extract_url(url, text.c_str(), at.offset, start, end) == 1;
}
