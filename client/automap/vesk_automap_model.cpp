// The "map" message, as the server sends it after every move (the bytes up to
// the payload's NUL):
//
//   byte 0     slide code: "A" N, "B" E, "C" S, "D" W, "E" NE, "F" SE,
//              "G" SW, "H" NW; any other byte: no slide
//   section 1  12 lines, rows y = 0, 2, ..., 22: up to 11 characters for the
//              vertical boundaries x = 1, 3, ..., 21; value = character - 64
//   section 2  11 lines, rows y = 1, 3, ..., 21: up to 12 characters for the
//              horizontal boundaries x = 0, 2, ..., 22; value = character - 64
//   section 3  12 lines, rows y = 0, 2, ..., 22: up to 12 characters for the
//              corners x = 0, 2, ..., 22; first diagonal = character & 63
//   section 4  the same corners again; second diagonal = (character & 63) << 16
//   section 5  11 lines, rows y = 1, 3, ..., 21: up to 11 groups of exactly four
//              characters for the rooms x = 1, 3, ..., 21: terrain, roads,
//              room seed, marks, each character - 64
//   trailer    the first character after section 5, if any: "A" growing fade
//              (mode 1, step 1), "B" shrinking fade (mode 2, step 9), other
//              characters mode = character - 64 and no fade
//
// A line ends at a newline, and a run of newlines is one line end (so only the
// very first line can be empty). Characters past a line's last cell are
// skipped up to its newline; a short line leaves its other cells 0. Inside a
// section-5 group the four bytes are taken as they come, newlines included;
// only between groups is a newline a line end. The NUL ends everything: cells
// not reached stay 0 and there is no trailer. No message is ever refused.

#include "vesk_automap_model.h"

#include <algorithm>
#include <cstring>

#include "random.h"
#include "util.h"

namespace {

const vesk_automap_cell empty_cell;

// One byte stream over the message; end() at the NUL.
struct map_reader {
    const unsigned char *p;

    bool end() const { return *p == 0; }
    bool at_newline() const { return *p == '\n'; }
    // A line end: the newline run.
    void skip_line_end()
    {
        while (*p == '\n')
            ++p;
    }
    // What is left of the line, then its line end.
    void finish_line()
    {
        while (*p && *p != '\n')
            ++p;
        skip_line_end();
    }
};

// Sections 1 to 4: one line of single characters. Returns false at the NUL.
template <typename Store>
bool read_line(map_reader &in, int cells, Store store)
{
    for (int i = 0; i < cells && !in.end() && !in.at_newline(); ++i)
        store(i, *in.p++);
    in.finish_line();
    return !in.end();
}

} // namespace

void automap_slide_offset(int code, int step, int *dx, int *dy)
{
    int x = 0, y = 0;
    switch (code) {
    case 'A': y = step; break;
    case 'B': x = -step; break;
    case 'C': y = -step; break;
    case 'D': x = step; break;
    case 'E': x = -step; y = step; break;
    case 'F': x = -step; y = -step; break;
    case 'G': x = step; y = -step; break;
    case 'H': x = step; y = step; break;
    default: break;
    }
    *dx = x;
    *dy = y;
}

vesk_automap_model::vesk_automap_model() = default;

const vesk_automap_cell &vesk_automap_model::cell(int x, int y) const
{
    if (x < 0 || y < 0 || x >= grid_size || y >= grid_size)
        return empty_cell;
    return grid[y][x];
}

void vesk_automap_model::display_socket_data(const char *text, int length)
{
    if (map_in_transition())
        queue_socket_data(text, length);
    else
        parse_socket_data(text, length);
}

void vesk_automap_model::parse_socket_data(const char *text, int length)
{
    (void)length;
    if (!text)
        text = "";
    for (auto &row : grid)
        for (auto &c : row)
            c = vesk_automap_cell();
    fade_mode = 0;
    fade_step = 0;

    map_reader in{reinterpret_cast<const unsigned char *>(text)};
    const int slide_code = *in.p;
    if (!in.end())
        ++in.p;

    bool more = !in.end();
    for (int line = 0; more && line < 12; ++line) // section 1
        more = read_line(in, 11, [&](int i, int c) { grid[line * 2][i * 2 + 1].boundary = c - 64; });
    for (int line = 0; more && line < 11; ++line) // section 2
        more = read_line(in, 12, [&](int i, int c) { grid[line * 2 + 1][i * 2].boundary = c - 64; });
    for (int line = 0; more && line < 12; ++line) // section 3
        more = read_line(in, 12, [&](int i, int c) { grid[line * 2][i * 2].boundary = c & 63; });
    for (int line = 0; more && line < 12; ++line) // section 4
        more = read_line(in, 12, [&](int i, int c) { grid[line * 2][i * 2].boundary |= (c & 63) << 16; });
    for (int line = 0; more && line < 11; ++line) { // section 5
        for (int g = 0; g < 11 && more && !in.at_newline(); ++g) {
            vesk_automap_cell &room = grid[line * 2 + 1][g * 2 + 1];
            int *fields[4] = {&room.terrain, &room.roads, &room.room_seed, &room.marks};
            for (int k = 0; k < 4; ++k) {
                if (in.end()) {
                    more = false;
                    break;
                }
                *fields[k] = *in.p++ - 64;
            }
        }
        if (more) {
            in.finish_line();
            more = !in.end();
        }
    }
    if (more) { // trailer
        const int code = *in.p;
        if (code == 'A') {
            fade_mode = 1;
            fade_step = 1;
        } else if (code == 'B') {
            fade_mode = 2;
            fade_step = 9;
        } else {
            fade_mode = code - 64;
        }
    }

    render();
    automap_slide_offset(slide_code, cell_size, &slide_x, &slide_y);
    slide_x *= 2;
    slide_y *= 2;
}

void vesk_automap_model::queue_socket_data(const char *text, int length)
{
    if (!text)
        text = "";
    size_t n = length > 0 ? strnlen(text, static_cast<size_t>(length)) : 0;
    map_queue.emplace_back(text, std::min<size_t>(n, queued_limit));
}

int vesk_automap_model::dequeue_socket_data()
{
    if (map_queue.empty())
        return 0;
    std::string text = std::move(map_queue.front());
    map_queue.pop_front();
    parse_socket_data(text.c_str(), static_cast<int>(text.size()));
    return 1;
}

void vesk_automap_model::clear_map_data()
{
    for (auto &row : grid)
        for (auto &c : row)
            c = vesk_automap_cell();
    slide_x = slide_y = 0;
    fade_step = 0;
}

void vesk_automap_model::clear_queued_data() { map_queue.clear(); }

void vesk_automap_model::full_clear()
{
    clear_map_data();
    clear_queued_data();
    render();
    backlog = 0;
}

void vesk_automap_model::set_active()
{
    active = 1;
    if (active_hook)
        active_hook();
}

void vesk_automap_model::render()
{
    set_active();
    if (redraw_hook)
        redraw_hook();
}

// "walkfail" N, N = 0..7 in the order N, E, S, W, NE, SE, SW, NW (the slide
// codes "A".."H"): the map jumps two thirds of a cell against the refused
// move and eases back with the usual slide.
int vesk_automap_model::walk_fail(const char *text)
{
    int n;
    if (!text || map_in_transition() || !is_int(text, &n) || n < 0 || n > 7)
        return 0;
    int dx, dy;
    automap_slide_offset('A' + n, cell_size, &dx, &dy);
    slide_x = (-2 * dx) / 3;
    slide_y = (-2 * dy) / 3;
    if (wall_bump)
        wall_bump();
    set_active();
    return 1;
}

void vesk_automap_model::periodic_update()
{
    if (active)
        periodic_update(xrand(4));
}

// While maps pile up, each one taken from the queue with two or more still
// behind it speeds the slides up by one more pixel per tick (the backlog); the
// speed-up decays by one per tick once the queue is empty.
void vesk_automap_model::periodic_update(int r)
{
    if (!active)
        return;
    int step = ((cell_size + r) >> 2) + backlog;
    if (step <= 0)
        step = 1;
    auto toward_zero = [step](int v) { return v > 0 ? std::max(v - step, 0) : std::min(v + step, 0); };
    slide_x = toward_zero(slide_x);
    slide_y = toward_zero(slide_y);
    if (fade_step != 0) {
        if (fade_mode == 1) {
            if (++fade_step > 9)
                fade_step = 0;
        } else if (fade_mode == 2) {
            --fade_step;
        }
    }
    if (repaint_hook)
        repaint_hook();
    if (map_in_transition())
        return;
    if (dequeue_socket_data()) {
        if (map_queue.size() >= 2)
            ++backlog;
        else if (map_queue.size() == 1 && backlog > 1)
            --backlog;
    } else {
        if (backlog > 0)
            --backlog;
        active = 0;
    }
}

void vesk_automap_model::set_size(int n)
{
    cell_size = n | 1;
    apply_size();
}

void vesk_automap_model::incr_size()
{
    cell_size += 2;
    apply_size();
}

void vesk_automap_model::decr_size()
{
    cell_size = std::max(cell_size - 2, 5);
    apply_size();
}

void vesk_automap_model::apply_size()
{
    if (size_hook)
        size_hook();
    render();
}
