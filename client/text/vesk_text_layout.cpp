#include "vesk_text_layout.h"

#include <algorithm>
#include <cstdint>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "alloc.h"
#include "util.h"

// ---------------------------------------------------------------------------
// Pools. Chunks and line records are fixed-size and made and dropped at a high
// rate (every wrap, every re-layout), so they come from free lists fed by
// bulk_allocate in blocks of 65,536 objects. The lists are shared by every
// store of the process; a pool lock keeps them sound even though all stores
// live on the user-interface thread.

namespace {

const size_t objects_per_block = 65536;

struct pool {
    void *head = nullptr;
    std::mutex lock;
};

pool chunk_pool;
pool line_pool;

void *pool_take(pool &p, size_t size, const char *name)
{
    std::lock_guard<std::mutex> guard(p.lock);
    if (!p.head)
        p.head = bulk_allocate(size, name, size * objects_per_block);
    void *object = p.head;
    void *next;
    memcpy(&next, object, sizeof next);
    p.head = next;
    return object;
}

void pool_give(pool &p, void *object)
{
    std::lock_guard<std::mutex> guard(p.lock);
    memcpy(object, &p.head, sizeof p.head);
    p.head = object;
}

// Chunks move between the pool and a store in batches, under one lock each.
const int chunk_batch = 256;

vesk_textctrl_chunk *take_chunks()
{
    std::lock_guard<std::mutex> guard(chunk_pool.lock);
    vesk_textctrl_chunk *first = nullptr;
    for (int i = 0; i < chunk_batch; i++) {
        if (!chunk_pool.head)
            chunk_pool.head = bulk_allocate(sizeof(vesk_textctrl_chunk), "class vesk_textctrl_chunk",
                                            sizeof(vesk_textctrl_chunk) * objects_per_block);
        void *object = chunk_pool.head;
        void *next;
        memcpy(&next, object, sizeof next);
        chunk_pool.head = next;
        vesk_textctrl_chunk *c = static_cast<vesk_textctrl_chunk *>(object);
        c->next = first;
        first = c;
    }
    return first;
}

void give_chunks(vesk_textctrl_chunk *first)
{
    std::lock_guard<std::mutex> guard(chunk_pool.lock);
    while (first) {
        vesk_textctrl_chunk *next = first->next;
        memcpy(static_cast<void *>(first), &chunk_pool.head, sizeof chunk_pool.head);
        chunk_pool.head = first;
        first = next;
    }
}

// Bytes 128..255 as look-alike ASCII (the Windows-1252 / Latin-1 upper half).
// Text from the server never has them (its decoder shows such bytes as "."),
// but text written locally can.
const char transliteration[129] =
    "E 'f\"-tt^%S<O Z "
    " ''\"\"*--~ s>o zY"
    " !cLoY|S-Ca<!-R-"
    "ox23'uP..1o>   ?"
    "AAAAAAACEEEEIIII"
    "DNOOOOOxOUUUUYPS"
    "aaaaaaaceeeeiiii"
    "onooooo/ouuuuypy";

bool is_break_char(unsigned char c)
{
    return c == ' ' || c == '\t';
}

// Flash step counts are capped so that steps x 255 and the sum of a flash's
// segments stay far inside 32 bits (a million steps is over five hours).
const int max_flash_steps = 1000000;

} // namespace

vesk_textctrl_chunk *vesk_text_layout::new_chunk()
{
    if (!spare)
        spare = take_chunks();
    vesk_textctrl_chunk *c = spare;
    spare = c->next;
    return c;
}

// Puts a whole chain of chunks on the spare list.
void vesk_text_layout::drop_chain(vesk_textctrl_chunk *first)
{
    if (!first)
        return;
    vesk_textctrl_chunk *last = first;
    while (last->next)
        last = last->next;
    last->next = spare;
    spare = first;
}

// ---------------------------------------------------------------------------
// vesk_text_arena

namespace {
const size_t arena_block = 65536;

size_t align_up(size_t n, size_t align)
{
    return (n + align - 1) & ~(align - 1);
}
} // namespace

void *vesk_text_arena::allocate(size_t bytes, size_t align)
{
    const size_t header = align_up(sizeof(block), 16);
    size_t start = current ? align_up(current->used, align) : 0;
    if (!current || start + bytes > current->size) {
        // Large strings get a block of their own behind the current one, so
        // the space left in the current block is not lost.
        bool own = bytes > arena_block / 4;
        size_t size = own ? bytes : arena_block - header;
        block *b = static_cast<block *>(malloc(header + size));
        if (!b) {
            fprintf(stderr, "out of memory for scrollback text\n");
            exit(1);
        }
        b->size = size;
        b->used = bytes;
        reserved_bytes += header + size;
        if (own && current) {
            b->next = current->next;
            current->next = b;
        } else {
            b->next = current;
            current = b;
        }
        return reinterpret_cast<char *>(b) + header;
    }
    current->used = start + bytes;
    return reinterpret_cast<char *>(current) + header + start;
}

char *vesk_text_arena::copy(const char *text, size_t length)
{
    char *p = static_cast<char *>(allocate(length + 1, 1));
    memcpy(p, text, length);
    p[length] = 0;
    return p;
}

void vesk_text_arena::reset()
{
    while (current) {
        block *next = current->next;
        free(current);
        current = next;
    }
    reserved_bytes = 0;
}

// ---------------------------------------------------------------------------
// vesk_text_layout

vesk_text_layout::vesk_text_layout()
{
    for (int i = 0; i < 256; i++)
        char_width[i] = 0;
    lines = new vesk_textctrl_line *[line_index_step]();
    line_capacity = line_index_step;
    create_line(0);
}

vesk_text_layout::~vesk_text_layout()
{
    for (int i = 0; i < line_capacity; i++) {
        if (lines[i]) {
            empty_line(lines[i]);
            pool_give(line_pool, lines[i]);
        }
    }
    delete[] lines;
    free_raw_chunks();
    give_chunks(spare);
    free_flashes();
}

vesk_textctrl_line *vesk_text_layout::create_line(int index)
{
    if (index >= line_capacity) {
        int capacity = line_capacity + line_index_step;
        vesk_textctrl_line **grown = new vesk_textctrl_line *[capacity]();
        std::copy(lines, lines + line_capacity, grown);
        delete[] lines;
        lines = grown;
        line_capacity = capacity;
    }
    vesk_textctrl_line *line = lines[index];
    if (!line) {
        line = static_cast<vesk_textctrl_line *>(
            pool_take(line_pool, sizeof(vesk_textctrl_line), "class vesk_textctrl_line"));
        line->first = nullptr;
        line->tail = &line->first;
        line->ended = 0;
        lines[index] = line;
    }
    return line;
}

void vesk_text_layout::empty_line(vesk_textctrl_line *line)
{
    drop_chain(line->first);
    line->first = nullptr;
    line->tail = &line->first;
    line->ended = 0;
}

// Lines past last_line are always empty: only Clear and a re-layout lower
// last_line, and both empty what they leave behind.
void vesk_text_layout::empty_all_lines()
{
    for (int i = 0; i <= last_line && i < line_capacity; i++)
        if (lines[i])
            empty_line(lines[i]);
    line_text.reset();
}

void vesk_text_layout::free_raw_chunks()
{
    drop_chain(raw_head);
    raw_head = nullptr;
    raw_tail = &raw_head;
    raw_text.reset();
}

int vesk_text_layout::line_width(const vesk_textctrl_line *line) const
{
    int width = 0;
    if (line)
        for (const vesk_textctrl_chunk *c = line->first; c; c = c->next)
            width += c->width;
    return width;
}

int vesk_text_layout::calc_chunk_size(const char *text) const
{
    int width = 0;
    if (text)
        for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; p++)
            width += char_width[*p];
    return width;
}

void vesk_text_layout::AppendRawText(const char *text)
{
    if (!text || !*text)
        return;
    if (skip_leading_newlines) {
        while (*text == '\n')
            text++;
        skip_leading_newlines = false;
    }

    std::lock_guard<std::mutex> guard(mutex);

    // Convert: at most text_limit - 1 bytes are kept, but the column goes on
    // counting what is dropped so that tabs after this append still line up.
    char converted[text_limit];
    size_t length = 0;
    const size_t keep = text_limit - 1;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; p++) {
        unsigned char c = *p;
        if (c >= 128) {
            if (length < keep)
                converted[length++] = transliteration[c - 128];
            column++;
        } else if (c == '\t') {
            int spaces = 8 - column % 8;
            for (int i = 0; i < spaces; i++)
                if (length < keep)
                    converted[length++] = ' ';
            column += spaces;
        } else if (c == '\n' || c == '\r') {
            if (length < keep)
                converted[length++] = static_cast<char>(c);
            column = 0;
        } else {
            if (length < keep)
                converted[length++] = static_cast<char>(c);
            column++;
        }
    }
    if (length == 0)
        return;

    vesk_textctrl_chunk *raw = new_chunk();
    raw->color = text_color;
    raw->width = 0;
    raw->text = raw_text.copy(converted, length);
    raw->next = nullptr;
    *raw_tail = raw;
    raw_tail = &raw->next;

    add_chunk_line_array(raw);
    layout_changed();
}

void vesk_text_layout::SetTextColor(const vesk_color &fg, const vesk_color &bg)
{
    text_color = fg;
    background = bg;
    base_background = bg;
}

void vesk_text_layout::Clear()
{
    selection_reset();
    {
        std::lock_guard<std::mutex> guard(mutex);
        empty_all_lines();
        last_line = 0;
        column = 0;
        view = 0;
        skip_leading_newlines = true;
        free_raw_chunks();
        create_line(0);
    }
    layout_changed();
}

void vesk_text_layout::recalc_line_sizes()
{
    selection_reset();
    {
        std::lock_guard<std::mutex> guard(mutex);
        empty_all_lines();
        last_line = 0;
        view = 0;
        create_line(0);
        for (const vesk_textctrl_chunk *raw = raw_head; raw; raw = raw->next)
            add_chunk_line_array(raw);
    }
    layout_changed();
}

void vesk_text_layout::set_metrics(const int widths[256], int height)
{
    for (int i = 0; i < 256; i++)
        char_width[i] = std::max(widths[i], 0);
    line_height = height;
    recalc_line_sizes();
}

int vesk_text_layout::set_pane_size(int width, int height)
{
    pane_height = height;
    if (width == pane_width && laid_out_width == width)
        return 0;
    pane_width = width;
    recalc_line_sizes();
    laid_out_width = width;
    return 1;
}

void vesk_text_layout::advance_line()
{
    last_line++;
    create_line(last_line);
    if (!top_anchored && !locked)
        view = last_line;
}

void vesk_text_layout::add_chunk_line_array(const vesk_textctrl_chunk *raw)
{
    const char *p = raw->text;
    for (;;) {
        const char *lf = strchr(p, '\n');
        if (!lf) {
            if (*p)
                add_chunk_line(p, strlen(p), raw);
            return;
        }
        add_chunk_line(p, lf - p, raw);
        // Wrapping may have moved on to further lines: the last one is ended.
        lines[last_line]->ended = 1;
        advance_line();
        p = lf + 1;
    }
}

void vesk_text_layout::add_chunk_line(const char *text, size_t length, const vesk_textctrl_chunk *raw)
{
    if (length > text_limit - 1)
        length = text_limit - 1;
    vesk_textctrl_chunk *chunk = new_chunk();
    chunk->color = raw->color;
    chunk->text = line_text.copy(text, length);
    chunk->width = calc_chunk_size(chunk->text);
    chunk->next = nullptr;

    vesk_textctrl_line *line = lines[last_line];
    *line->tail = chunk;
    line->tail = &chunk->next;

    if (wrap && line_width(line) >= pane_width)
        break_and_advance_line(line);
}

// Walks the line's characters adding widths. The first character whose width
// takes the sum to W or beyond does not fit; the break goes after the last
// space or tab passed, else after the last character that fitted. When not
// even the first character fits there is no break (a pane narrower than one
// character then gets one long line instead of an endless loop).
bool vesk_text_layout::calc_break_position(vesk_textctrl_chunk *first, vesk_textctrl_chunk **chunk,
                                           int *offset) const
{
    vesk_textctrl_chunk *space_chunk = nullptr;
    int space_offset = 0;
    vesk_textctrl_chunk *fit_chunk = nullptr;
    int fit_offset = 0;
    int sum = 0;
    for (vesk_textctrl_chunk *c = first; c; c = c->next) {
        const unsigned char *t = reinterpret_cast<const unsigned char *>(c->text);
        for (int i = 0; t[i]; i++) {
            sum += char_width[t[i]];
            if (sum >= pane_width) {
                if (space_chunk) {
                    *chunk = space_chunk;
                    *offset = space_offset;
                    return true;
                }
                if (fit_chunk) {
                    *chunk = fit_chunk;
                    *offset = fit_offset;
                    return true;
                }
                return false;
            }
            if (is_break_char(t[i])) {
                space_chunk = c;
                space_offset = i + 1;
            }
            fit_chunk = c;
            fit_offset = i + 1;
        }
    }
    return false;
}

void vesk_text_layout::break_and_advance_line(vesk_textctrl_line *line)
{
    for (;;) {
        vesk_textctrl_chunk *chunk;
        int offset;
        if (!calc_break_position(line->first, &chunk, &offset))
            return;

        vesk_textctrl_chunk **old_tail = line->tail;
        bool split_was_last = (old_tail == &chunk->next);
        vesk_textctrl_chunk *rest;
        size_t length = strlen(chunk->text);
        if (static_cast<size_t>(offset) >= length) {
            // The break falls between two chunks: the new line simply starts
            // with the next one (a break is always followed by the character
            // that did not fit, so there is one).
            rest = chunk->next;
        } else {
            rest = new_chunk();
            rest->color = chunk->color;
            rest->text = line_text.copy(chunk->text + offset, length - offset);
            rest->width = calc_chunk_size(rest->text);
            rest->next = chunk->next;
            // The kept part ends in place.
            chunk->text[offset] = 0;
            chunk->width -= rest->width;
        }
        chunk->next = nullptr;
        line->tail = &chunk->next;

        advance_line();
        vesk_textctrl_line *next_line = lines[last_line];
        if (!rest)
            return;
        next_line->first = rest;
        next_line->tail = split_was_last ? &rest->next : old_tail;

        line = next_line;
        if (line_width(line) < pane_width)
            return;
    }
}

int vesk_text_layout::get_visible_line_count() const
{
    if (line_height < 1)
        return 20;
    return std::max(pane_height / line_height, 1);
}

void vesk_text_layout::ShowPosition(int n)
{
    int high = top_anchored ? last_line : last_line + get_visible_line_count();
    view = std::max(0, std::min(n, high));
    layout_changed();
}

int vesk_text_layout::set_scrollbar_position(int p)
{
    if (top_anchored) {
        view = p;
        layout_changed();
        return p;
    }
    int bottom = p + get_visible_line_count();
    ShowPosition(bottom);
    return bottom;
}

void vesk_text_layout::get_scrollbar_data(int *position, int *range, int *thumb) const
{
    int visible = get_visible_line_count();
    if (thumb)
        *thumb = visible;
    if (top_anchored) {
        if (position)
            *position = view;
        if (range)
            *range = last_line + visible + 1;
    } else {
        if (position)
            *position = view - visible;
        if (range)
            *range = last_line;
    }
}

void vesk_text_layout::get_character_pixel_sizes(int *w, int *h) const
{
    if (h)
        *h = line_height;
    if (w) {
        int widest = 0;
        for (int c = 32; c <= 126; c++)
            widest = std::max(widest, char_width[c]);
        *w = widest;
    }
}

// ---------------------------------------------------------------------------
// Colour flash
//
// Payload: FROM TO1 STEPS1 [TO2 STEPS2 ...], blank-separated; colours are six
// hexadecimal digits RRGGBB, steps decimal integers. A flash runs from FROM
// towards TO1 over STEPS1 + 1 ticks, then towards TO2, and so on. A first
// steps word that is not a number drops the message; a later malformed pair
// ends the segment list there.

vesk_color vesk_text_layout::GetColorFromHexString(const char *text)
{
    if (!text)
        return vesk_color(0, 0, 0);
    int value[6];
    for (int i = 0; i < 6; i++) {
        char c = text[i];
        if (c >= '0' && c <= '9')
            value[i] = c - '0';
        else if (c >= 'a' && c <= 'f')
            value[i] = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            value[i] = c - 'A' + 10;
        else
            return vesk_color(0, 0, 0); // also the NUL of a short text
    }
    return vesk_color(value[0] * 16 + value[1], value[2] * 16 + value[3], value[4] * 16 + value[5]);
}

static bool read_steps(const char *word, int *steps)
{
    if (!word || !is_int(word, steps))
        return false;
    // A negative count would shorten the flash below zero ticks; zero means
    // "jump to the target in one tick".
    *steps = std::max(0, std::min(*steps, max_flash_steps));
    return true;
}

int vesk_text_layout::add_colorflash(const char *payload)
{
    if (!payload)
        return 0;
    const char *p = payload;
    while (*p == ' ' || *p == '\t' || *p == '\n')
        p++;
    vesk_color from = GetColorFromHexString(p);
    p = next_arg(p);
    vesk_color to = GetColorFromHexString(p);
    p = next_arg(p);
    int steps;
    if (!read_steps(p, &steps))
        return 0;

    colorflash *flash = new colorflash;
    flash->current = from;
    flash->first = 0;
    flash->segments.push_back({to, steps, 0});
    for (;;) {
        p = next_arg(p);
        if (!p)
            break;
        vesk_color target = GetColorFromHexString(p);
        const char *steps_word = next_arg(p);
        int more;
        if (!read_steps(steps_word, &more))
            break;
        flash->segments.push_back({target, more, 0});
        p = steps_word;
    }
    flash->next = flashes;
    flashes = flash;

    int64_t length = 0;
    for (const flash_segment &segment : flash->segments)
        length += segment.steps + 1;
    if (length > INT32_MAX)
        length = INT32_MAX;
    calc_colorflash_color();
    return static_cast<int>(length);
}

// Each flash contributes, per channel, (M x T + (L - M) x current) / L for its
// first segment (target T, L steps, counter M), which runs from its current
// colour to T over L + 1 ticks; a segment whose counter has reached L ends
// with T. The view gets the per-channel maximum of all flashes, or the base
// background when none is left. A segment of 0 steps shows its target for one
// tick and ends (no division).
vesk_color vesk_text_layout::calc_colorflash_color()
{
    vesk_color result;
    bool contributed = false;
    colorflash **link = &flashes;
    while (*link) {
        colorflash *flash = *link;
        if (flash->first >= flash->segments.size()) {
            // Finished: drop it and go on with the older flashes, so they do
            // not blink to the base colour for a tick.
            *link = flash->next;
            delete flash;
            continue;
        }
        flash_segment &s = flash->segments[flash->first];
        int remaining = s.steps - s.counter;
        vesk_color c;
        if (s.steps <= 0) {
            c = s.target;
        } else {
            int64_t m = s.counter, r = remaining, l = s.steps;
            c.red = static_cast<int>((m * s.target.red + r * flash->current.red) / l);
            c.green = static_cast<int>((m * s.target.green + r * flash->current.green) / l);
            c.blue = static_cast<int>((m * s.target.blue + r * flash->current.blue) / l);
        }
        if (remaining <= 0) {
            flash->current = s.target;
            flash->first++;
        } else {
            s.counter++;
        }
        if (!contributed) {
            result = c;
            contributed = true;
        } else {
            result.red = std::max(result.red, c.red);
            result.green = std::max(result.green, c.green);
            result.blue = std::max(result.blue, c.blue);
        }
        link = &flash->next;
    }
    background = contributed ? result : base_background;
    return background;
}

void vesk_text_layout::free_flashes()
{
    while (flashes) {
        colorflash *next = flashes->next;
        delete flashes;
        flashes = next;
    }
}
