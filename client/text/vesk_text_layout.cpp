#include "vesk_text_layout.h"

#include <algorithm>
#include <cstdint>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "util.h"

namespace {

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

// Flash step counts are capped so that steps x 255 and the sum of a flash's
// segments stay far inside 32 bits (a million steps is over five hours).
const int max_flash_steps = 1000000;

size_t align_up(size_t n, size_t align)
{
    return (n + align - 1) & ~(align - 1);
}

// ---------------------------------------------------------------------------
// Raw text and positions
//
// Raw chunk records lie one after the other in blocks of raw_block bytes (a
// record never straddles two blocks: one that does not fit starts the next
// block). A record's offset is block number x raw_block + its place in the
// block; records are 8-byte aligned, so an offset is a multiple of 8.
//
// A position in the raw text, as the line index keeps it (64 bits):
//
//   bits 14..63  record offset / 8
//   bits  1..13  byte within the record's text, 0..length (length means "just
//                after the record's last byte")
//   bit   0      the line starting here was ended by a line feed
//
// Line 0 always starts at offset 0, byte 0: the first record of the first
// block, whether or not it has been written yet.

const size_t raw_block = block_source::block_size;
static_assert(vesk_text_layout::line_index_step * sizeof(uint64_t) == raw_block,
              "a block of the line index is one raw text block");
const int raw_block_shift = 16;
static_assert(raw_block == size_t(1) << raw_block_shift, "raw blocks are addressed by shifting");

size_t chunk_record_size(size_t length)
{
    return align_up(offsetof(vesk_textctrl_chunk, text) + length + 1, 8);
}

uint64_t raw_position(uint64_t offset, unsigned byte)
{
    return (offset >> 3) << 14 | static_cast<uint64_t>(byte) << 1;
}

uint64_t position_offset(uint64_t position)
{
    return (position >> 14) << 3;
}

unsigned position_byte(uint64_t position)
{
    return static_cast<unsigned>(position >> 1) & 0x1FFF;
}

} // namespace

vesk_textctrl_chunk *vesk_text_layout::raw_chunk_at(uint64_t offset) const
{
    return reinterpret_cast<vesk_textctrl_chunk *>(raw_blocks[offset >> raw_block_shift] +
                                                   (offset & (raw_block - 1)));
}

// Offset of the record after chunk (which lies at offset): the next one in the
// same block, or the first of the next block.
uint64_t vesk_text_layout::raw_next_offset(const vesk_textctrl_chunk *chunk, uint64_t offset) const
{
    uint64_t block_start = offset & ~static_cast<uint64_t>(raw_block - 1);
    uintptr_t base = reinterpret_cast<uintptr_t>(raw_blocks[offset >> raw_block_shift]);
    uintptr_t next = reinterpret_cast<uintptr_t>(chunk->next);
    if (next >= base && next < base + raw_block)
        return block_start + (next - base);
    return block_start + raw_block;
}

vesk_textctrl_chunk *vesk_text_layout::new_raw_chunk(size_t length, uint64_t *offset)
{
    size_t size = chunk_record_size(length);
    if (raw_blocks.empty() || raw_block_used + size > raw_block) {
        raw_blocks.push_back(raw_source.take());
        raw_block_used = 0;
    }
    *offset = (static_cast<uint64_t>(raw_blocks.size() - 1) << raw_block_shift) + raw_block_used;
    vesk_textctrl_chunk *chunk = reinterpret_cast<vesk_textctrl_chunk *>(raw_blocks.back() + raw_block_used);
    raw_block_used += size;
    return chunk;
}

void vesk_text_layout::free_raw_text()
{
    raw_source.release();
    raw_blocks.clear();
    // The line index's blocks came from the same source.
    line_index.blocks.clear();
    line_index.count = 0;
    raw_block_used = 0;
    raw_head = nullptr;
    raw_tail = nullptr;
    raw_tail_offset = 0;
}

uint64_t vesk_text_layout::raw_place(uint64_t offset, unsigned byte)
{
    return ::raw_position(offset, byte);
}

uint64_t vesk_text_layout::place_record(uint64_t place)
{
    return position_offset(place);
}

unsigned vesk_text_layout::place_byte(uint64_t place)
{
    return ::position_byte(place);
}

char vesk_text_layout::transliterate(unsigned char c)
{
    return c < 128 ? static_cast<char>(c) : transliteration[c - 128];
}

int vesk_text_layout::line_of_place(uint64_t place) const
{
    place &= ~static_cast<uint64_t>(1);
    size_t lo = 0, hi = line_index.count; // the answer is in [lo, hi)
    while (hi - lo > 1) {
        size_t mid = lo + (hi - lo) / 2;
        if ((line_index[mid] & ~static_cast<uint64_t>(1)) <= place)
            lo = mid;
        else
            hi = mid;
    }
    return static_cast<int>(lo);
}

int vesk_text_layout::offset_in_line(int line, uint64_t place) const
{
    if (line < 0 || line > get_last_line() || !raw_head)
        return 0;
    uint64_t start = line_start_place(line);
    uint64_t offset = position_offset(start);
    unsigned from = position_byte(start);
    uint64_t want = position_offset(place);
    long count = 0;
    for (;;) {
        const vesk_textctrl_chunk *chunk = raw_chunk_at(offset);
        if (offset == want)
            return static_cast<int>(count + (position_byte(place) > from ? position_byte(place) - from : 0));
        count += chunk->length - from;
        if (chunk == raw_tail || offset > want || count > static_cast<long>(text_limit) * 64)
            return static_cast<int>(count);
        offset = raw_next_offset(chunk, offset);
        from = 0;
    }
}

// ---------------------------------------------------------------------------
// vesk_text_arena

namespace {
const size_t arena_block = block_source::block_size;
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
        block *b;
        if (own) {
            b = static_cast<block *>(malloc(header + size));
            if (!b) {
                fprintf(stderr, "out of memory for scrollback text\n");
                exit(1);
            }
        } else {
            b = reinterpret_cast<block *>(blocks.take());
        }
        b->size = size;
        b->used = bytes;
        b->own = own;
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
        if (current->own)
            free(current);
        current = next;
    }
    blocks.release();
    reserved_bytes = 0;
}

// ---------------------------------------------------------------------------
// vesk_text_layout

vesk_text_layout::vesk_text_layout()
{
    for (int i = 0; i < 256; i++)
        char_width[i] = 0;
    reset_line_index();
}

vesk_text_layout::~vesk_text_layout()
{
    free_raw_text();
    free_flashes();
}

// One empty line at the start of the raw text, and a fresh layout state.
void vesk_text_layout::reset_line_index()
{
    line_index.count = 0;
    line_index.push_back(raw_position(0, 0), raw_source);
    line_sum = 0;
    sum_is_bound = false;
    have_space = false;
    line_chars = 0;
    no_break = false;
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

const vesk_textctrl_line *vesk_text_layout::get_line(int index) const
{
    if (index < 0)
        return nullptr;
    if (index > get_last_line() || !raw_head)
        return &empty_line;

    uint64_t start = line_index[index];
    const vesk_textctrl_chunk *chunk = raw_chunk_at(position_offset(start));
    unsigned from = position_byte(start);
    const vesk_textctrl_chunk *end_chunk;
    unsigned end;
    bool ended = (start & 1) != 0;
    if (index < get_last_line()) {
        uint64_t next = line_index[index + 1];
        end_chunk = raw_chunk_at(position_offset(next));
        end = position_byte(next);
    } else {
        end_chunk = raw_tail;
        end = raw_tail->length;
    }

    // The pieces: the line's part of each chunk from start to end, without
    // the line feed that ended it (the byte just before end).
    struct piece {
        const vesk_textctrl_chunk *chunk;
        unsigned from, to;
    };
    piece pieces_on_stack[16];
    std::vector<piece> more;
    size_t count = 0, bytes = 0;
    for (const vesk_textctrl_chunk *c = chunk; c; c = c->next, from = 0) {
        bool last = (c == end_chunk);
        unsigned to = last ? end : c->length;
        if (last && ended && to > from)
            to--;
        if (to > from) {
            piece p = {c, from, to};
            if (count < 16)
                pieces_on_stack[count] = p;
            else
                more.push_back(p);
            count++;
            bytes += chunk_record_size(to - from);
        }
        if (last)
            break;
    }

    line_slot &slot = slots[next_slot];
    next_slot = (next_slot + 1) % line_slots;
    slot.line.ended = ended;
    slot.line.first = nullptr;
    if (slot.storage.size() * 8 < bytes)
        slot.storage.resize(bytes / 8);
    char *out = reinterpret_cast<char *>(slot.storage.data());
    vesk_textctrl_chunk **link = &slot.line.first;
    for (size_t i = 0; i < count; i++) {
        const piece &p = i < 16 ? pieces_on_stack[i] : more[i - 16];
        unsigned length = p.to - p.from;
        vesk_textctrl_chunk *c = reinterpret_cast<vesk_textctrl_chunk *>(out);
        out += chunk_record_size(length);
        c->next = nullptr;
        c->length = static_cast<uint16_t>(length);
        c->color = p.chunk->color;
        c->spare = 0;
        memcpy(c->text, p.chunk->text + p.from, length);
        c->text[length] = 0;
        int width = 0;
        for (unsigned k = 0; k < length; k++)
            width += char_width[static_cast<unsigned char>(c->text[k])];
        c->width = width;
        *link = c;
        link = &c->next;
    }
    return &slot.line;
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

    // Convert: bytes 128..255 to look-alikes, tabs to spaces up to the next
    // multiple of 8 columns. At most text_limit - 1 bytes are kept, but the
    // column goes on counting what is dropped so that tabs after this append
    // still line up.
    const size_t keep = text_limit - 1;
    const unsigned char *in = reinterpret_cast<const unsigned char *>(text);
    size_t n = strlen(text);
    if (n == 0)
        return;
    size_t length;
    uint64_t offset;
    vesk_textctrl_chunk *raw;
    if (!memchr(text, '\t', n)) {
        // Without tabs every byte gives one byte: convert straight into the
        // record.
        length = std::min(n, keep);
        raw = new_raw_chunk(length, &offset);
        memcpy(raw->text, text, length);
        unsigned char high = 0;
        for (size_t i = 0; i < length; i++)
            high |= in[i];
        if (high & 0x80)
            for (size_t i = 0; i < length; i++)
                if (in[i] >= 128)
                    raw->text[i] = transliteration[in[i] - 128];
        size_t k = n;
        while (k > 0 && in[k - 1] != '\n' && in[k - 1] != '\r')
            k--;
        column = static_cast<int>(((k == 0 ? static_cast<size_t>(column) : 0) + (n - k)) % 8);
    } else {
        char converted[text_limit];
        length = 0;
        for (const unsigned char *p = in; *p; p++) {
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
        column %= 8;
        raw = new_raw_chunk(length, &offset);
        memcpy(raw->text, converted, length);
    }
    raw->next = nullptr;
    raw->width = 0;
    raw->length = static_cast<uint16_t>(length);
    raw->color = text_color;
    raw->spare = 0;
    raw->text[length] = 0;
    if (raw_tail)
        raw_tail->next = raw;
    else
        raw_head = raw;
    raw_tail = raw;
    raw_tail_offset = offset;

    int before = get_last_line();
    layout_from(raw, offset, 0);
    if (get_last_line() != before && !top_anchored && !locked)
        view = get_last_line();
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
        free_raw_text();
        reset_line_index();
        clears++;
        column = 0;
        view = 0;
        skip_leading_newlines = true;
    }
    layout_changed();
}

void vesk_text_layout::recalc_line_sizes()
{
    selection_reset();
    {
        std::lock_guard<std::mutex> guard(mutex);
        reset_line_index();
        view = 0;
        if (raw_head)
            layout_from(raw_head, 0, 0);
        if (!top_anchored && !locked)
            view = get_last_line();
    }
    layout_changed();
}

void vesk_text_layout::set_metrics(const int widths[256], int height)
{
    widest_char = 0;
    for (int i = 0; i < 256; i++) {
        char_width[i] = std::max(widths[i], 0);
        widest_char = std::max(widest_char, char_width[i]);
    }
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

// The layout scan: goes through the raw text from byte `from` of chunk (at
// offset) to the end, extending the open line and starting new ones. A line
// feed ends the line. Otherwise, while wrapping, widths are added up; the
// first character that takes the sum to W or beyond does not fit, and the
// line breaks after the last space or tab passed, else before that character
// (when at least one character fitted). The new line is then scanned again
// from its start, since the text after the break may not fit either. When not
// even the line's first character fits, the line never breaks (a pane
// narrower than one character gets long lines instead of an endless loop).
void vesk_text_layout::layout_from(vesk_textctrl_chunk *chunk, uint64_t offset, unsigned from)
{
    // The open line's state in locals: the text is read through a char
    // pointer, which may alias any member, so members would be reloaded after
    // every store.
    const long width_limit = pane_width;
    const bool wrapping = wrap;
    const long widest = widest_char;
    const int *widths = char_width;
    long sum = line_sum;
    bool bound = sum_is_bound;
    uint64_t space_at = space_position;
    bool space = have_space;
    unsigned chars = line_chars;
    bool unbreakable = no_break;
    bool exact = false; // counting byte by byte until the line ends
    position_index &index = line_index;
    block_source &source = raw_source;

    while (chunk) {
        const unsigned char *text = reinterpret_cast<const unsigned char *>(chunk->text);
        unsigned length = chunk->length;
        unsigned i = from;
        // Goes back to raw position `at` (a line's start) to scan from there.
        auto rescan_from = [&](uint64_t at) {
            offset = position_offset(at);
            chunk = raw_chunk_at(offset);
            text = reinterpret_cast<const unsigned char *>(chunk->text);
            length = chunk->length;
            i = position_byte(at);
        };
        while (i < length) {
            if (!wrapping || unbreakable) {
                // Widths do not matter until the next line feed.
                const void *lf = memchr(text + i, '\n', length - i);
                if (!lf)
                    break;
                i = static_cast<unsigned>(static_cast<const unsigned char *>(lf) - text);
            } else if (!exact) {
                // Most text fits even if every character were the widest one:
                // then only the line feed is looked for, and the sum becomes
                // a bound (spaces are not noted, as no break can come yet).
                const void *lf = memchr(text + i, '\n', length - i);
                unsigned end = lf ? static_cast<unsigned>(static_cast<const unsigned char *>(lf) - text) : length;
                long most = static_cast<long>(end - i) * widest;
                if (sum + most < width_limit) {
                    if (end > i) {
                        sum += most;
                        chars += end - i;
                        bound = true;
                    }
                    i = end;
                    if (i == length)
                        break;
                } else if (bound) {
                    // It may not fit: count the open line again exactly from
                    // its start.
                    uint64_t at = index.back();
                    sum = 0;
                    space = false;
                    chars = 0;
                    bound = false;
                    exact = true;
                    rescan_from(at);
                    continue;
                } else {
                    exact = true;
                }
            }
            unsigned char c = text[i];
            if (c == '\n') {
                index.back() |= 1;
                index.push_back(raw_position(offset, i + 1), source);
                sum = 0;
                bound = false;
                space = false;
                chars = 0;
                unbreakable = false;
                exact = false;
                i++;
                continue;
            }
            sum += widths[c];
            if (sum >= width_limit) {
                uint64_t at;
                if (space) {
                    at = space_at;
                } else if (chars > 0) {
                    at = raw_position(offset, i);
                } else {
                    unbreakable = true;
                    i++;
                    continue;
                }
                index.push_back(at, source);
                sum = 0;
                space = false;
                chars = 0;
                exact = false;
                rescan_from(at);
                continue;
            }
            if (c == ' ' || c == '\t') {
                space = true;
                space_at = raw_position(offset, i + 1);
            }
            chars++;
            i++;
        }
        if (!chunk->next)
            break;
        offset = raw_next_offset(chunk, offset);
        chunk = chunk->next;
        from = 0;
    }

    line_sum = sum;
    sum_is_bound = bound;
    space_position = space_at;
    have_space = space;
    line_chars = chars;
    no_break = unbreakable;
}

int vesk_text_layout::get_visible_line_count() const
{
    if (line_height < 1)
        return 20;
    return std::max(pane_height / line_height, 1);
}

void vesk_text_layout::ShowPosition(int n)
{
    int high = top_anchored ? get_last_line() : get_last_line() + get_visible_line_count();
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
            *range = get_last_line() + visible + 1;
    } else {
        if (position)
            *position = view - visible;
        if (range)
            *range = get_last_line();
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
    while (is_blank(*p))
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
