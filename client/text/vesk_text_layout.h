#ifndef VESK_TEXT_LAYOUT_H
#define VESK_TEXT_LAYOUT_H

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "alloc.h"
#include "vesk_color.h"

// Owned storage for many small byte strings that are all dropped together
// (a display's render list, at a clear of the scrollback): strings are packed
// into 64 KB blocks with no per-string overhead, and reset() frees every block
// at once. Nothing is freed singly. Strings over 16 KB get a block of their
// own from malloc.
class vesk_text_arena {
public:
    vesk_text_arena() = default;
    ~vesk_text_arena() { reset(); }
    vesk_text_arena(const vesk_text_arena &) = delete;
    vesk_text_arena &operator=(const vesk_text_arena &) = delete;

    // A NUL-terminated copy of the first length bytes of text.
    char *copy(const char *text, size_t length);
    // bytes of storage aligned to align (a power of two, at most 16).
    void *allocate(size_t bytes, size_t align);
    void reset();
    size_t reserved() const { return reserved_bytes; }

private:
    struct block {
        block *next;
        size_t size;
        size_t used;
        bool own; // from malloc, not from blocks
    };
    block *current = nullptr; // the block being filled (head of the list)
    size_t reserved_bytes = 0;
    block_source blocks;
};

// A colour as the store keeps it: 8 bits per channel, which is all the raster
// code stores of a vesk_color (colours come from the palettes, 0..255).
struct vesk_packed_color {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    vesk_packed_color() = default;
    vesk_packed_color(const vesk_color &c)
        : red(static_cast<uint8_t>(c.red)), green(static_cast<uint8_t>(c.green)), blue(static_cast<uint8_t>(c.blue))
    {
    }
    operator vesk_color() const { return vesk_color(red, green, blue); }
    bool operator==(const vesk_color &o) const { return red == o.red && green == o.green && blue == o.blue; }
    bool operator!=(const vesk_color &o) const { return !(*this == o); }
};

// One piece of text of one colour, with its text inline behind the record
// (length bytes and a NUL; the record is allocated to fit, 8-byte aligned).
// The raw chunk list holds one per append, in the store's raw text blocks;
// their width is 0. The chunks of a screen line from get_line are built on
// demand, their width is the pixel width of their text.
struct vesk_textctrl_chunk {
    vesk_textctrl_chunk *next;
    int width;
    uint16_t length;            // at most 7,999
    vesk_packed_color color;
    uint8_t spare;
    char text[1];
};

// One screen line as get_line hands it out: a chain of chunks (null for an
// empty line). `ended` is set when a line feed closed the line; a line closed
// by wrapping keeps it clear.
struct vesk_textctrl_line {
    vesk_textctrl_chunk *first;
    int ended;
};

// The scrollback store without its window: every text appended since the last
// Clear, kept once as it arrived (the raw chunk list, one chunk per append, in
// 64 KB blocks), and an index of screen lines: where each line of the wrap
// width starts in the raw text. A screen line is never copied; get_line cuts
// it out of the raw text when it is asked for. Nothing is ever dropped; only
// Clear empties the store.
//
// Widths come from a 256-entry table (set_metrics), never from a font, so the
// layout runs without the toolkit. Lines are wrapped so that the text of a
// line is strictly narrower than the wrap width W, breaking after the last
// space or tab that fits, or after the last character that fits when there is
// no space; the space stays at the end of the upper line. Where the lines
// break depends only on the text, not on how it was cut into appends: the
// layout is one scan over the raw text, which a re-layout repeats from the
// start and an append continues from where the last one stopped.
//
// View: with bottom anchoring (the default) the index of the line drawn at the
// bottom of the pane, and every new line moves it unless the store is locked;
// with top anchoring the line drawn at the top, and new text never moves it.
//
// Locking: the mutex is not recursive. AppendRawText, Clear,
// recalc_line_sizes and the window's repaint take it for their whole work; the
// layout scan runs inside them and never takes it again.
class vesk_text_layout {
public:
    // The line index grows by blocks of this many entries (one 64 KB block
    // each); entries are never moved, so appending costs in proportion to the
    // text appended however long the history.
    static const int line_index_step = 8192;
    static const size_t text_limit = 8000; // bytes per append/piece, NUL included

    vesk_text_layout();
    virtual ~vesk_text_layout();
    vesk_text_layout(const vesk_text_layout &) = delete;
    vesk_text_layout &operator=(const vesk_text_layout &) = delete;

    void AppendRawText(const char *text);
    void SetTextColor(const vesk_color &fg, const vesk_color &bg);
    void Clear();
    void recalc_line_sizes();

    // Metrics: character widths of codes 0..255 and the line height. Lays
    // everything out again.
    void set_metrics(const int widths[256], int line_height);
    // Pane size in pixels; a change of width alone re-lays out (returns 1 then).
    int set_pane_size(int width, int height);

    int get_visible_line_count() const;
    void ShowPosition(int n);
    int set_scrollbar_position(int p);
    void get_scrollbar_data(int *position, int *range, int *thumb) const;
    void get_character_pixel_sizes(int *w, int *h) const;
    int calc_chunk_size(const char *text) const;

    // Colour flash of the background (payload "FROM TO1 STEPS1 [TO2 STEPS2 ...]",
    // colours RRGGBB). Returns the flash's length in ticks, or 0 when the
    // payload was ignored.
    int add_colorflash(const char *payload);
    // One step of every active flash; sets and returns the current background.
    vesk_color calc_colorflash_color();
    bool colorflash_active() const { return flashes != nullptr; }
    static vesk_color GetColorFromHexString(const char *text);

    // Read access for drawing, selection and tests. Callers outside the
    // store's own operations hold no lock: all of them run on the user-interface
    // thread.
    int get_last_line() const { return static_cast<int>(line_index.count) - 1; }
    int get_view() const { return view; }
    // Line `index` cut out of the raw text into one of line_slots buffers that
    // are used in turn: the line stays valid until the store changes or
    // get_line has been called line_slots more times. Lines past the last one
    // are empty; a negative index gives null.
    static const int line_slots = 4;
    const vesk_textctrl_line *get_line(int index) const;
    const vesk_textctrl_chunk *get_raw_chunks() const { return raw_head; }
    int line_width(const vesk_textctrl_line *line) const;
    int get_line_height() const { return line_height; }
    int char_width_of(unsigned char c) const { return char_width[c]; }
    int get_wrap_width() const { return pane_width; }
    int get_pane_height() const { return pane_height; }

    // Raw places, for finding text: a byte of the raw text as one number
    // that grows with the text (a line index position without its ended bit,
    // see the .cpp file). They stay valid across re-layouts, until Clear,
    // which raises clear_count. The raw records are walked from offset 0 with
    // raw_record and raw_next_record, up to raw_end_offset (the newest one).
    unsigned clear_count() const { return clears; }
    static uint64_t raw_place(uint64_t offset, unsigned byte);
    const vesk_textctrl_chunk *raw_record(uint64_t offset) const { return raw_chunk_at(offset); }
    uint64_t raw_next_record(const vesk_textctrl_chunk *chunk, uint64_t offset) const
    {
        return raw_next_offset(chunk, offset);
    }
    uint64_t raw_end_offset() const { return raw_tail_offset; }
    // Where screen line `index` starts (0 <= index <= last line).
    uint64_t line_start_place(int index) const { return line_index[index] & ~static_cast<uint64_t>(1); }
    static uint64_t place_record(uint64_t place);
    static unsigned place_byte(uint64_t place);
    // The screen line that holds the byte at `place`, and the byte's offset
    // in that line's text.
    int line_of_place(uint64_t place) const;
    int offset_in_line(int line, uint64_t place) const;
    // The store's stand-in for a byte of 128 or more in locally written text.
    static char transliterate(unsigned char c);

    bool top_anchored = false;
    bool locked = false;
    bool wrap = true;
    vesk_color text_color = vesk_color(255, 255, 255);
    vesk_color background = vesk_color(0, 0, 0);
    vesk_color base_background = vesk_color(0, 0, 0);

protected:
    // Called when the view moved or the content changed (the window invalidates).
    virtual void layout_changed() {}
    // Called before Clear and before every re-layout (selection positions are
    // screen-line based and become meaningless).
    virtual void selection_reset() {}

    std::mutex mutex;
    int char_width[256];
    int line_height = 0;

private:
    struct flash_segment {
        vesk_color target;
        int steps;
        int counter;
    };
    struct colorflash {
        colorflash *next;
        vesk_color current;
        std::vector<flash_segment> segments;
        size_t first; // index of the first segment not yet finished
    };
    struct line_slot {
        vesk_textctrl_line line;
        std::vector<uint64_t> storage; // the line's chunks, 8-byte aligned
    };

    vesk_textctrl_chunk *raw_chunk_at(uint64_t offset) const;
    uint64_t raw_next_offset(const vesk_textctrl_chunk *chunk, uint64_t offset) const;
    vesk_textctrl_chunk *new_raw_chunk(size_t length, uint64_t *offset);
    void free_raw_text();
    void reset_line_index();
    void layout_from(vesk_textctrl_chunk *chunk, uint64_t offset, unsigned from);
    void free_flashes();

    // Screen lines: one 64-bit position per line, where the line starts in
    // the raw text (see raw_position in the .cpp), low bit set when a line
    // feed ended the line. The entries lie in blocks from raw_source; only
    // the small list of blocks is ever copied as it grows.
    struct position_index {
        std::vector<uint64_t *> blocks;
        size_t count = 0;

        uint64_t &operator[](size_t i) const { return blocks[i / line_index_step][i % line_index_step]; }
        uint64_t &back() const { return (*this)[count - 1]; }
        void push_back(uint64_t position, block_source &source)
        {
            if (count == blocks.size() * line_index_step)
                blocks.push_back(reinterpret_cast<uint64_t *>(source.take()));
            (*this)[count++] = position;
        }
    };
    position_index line_index;
    int view = 0;
    int column = 0; // of the raw text's end, modulo 8 (for tabs)
    bool skip_leading_newlines = true;
    int pane_width = 20;   // wrap width W
    int pane_height = 20;
    int laid_out_width = -1; // pane width at the last layout

    // The open (last) line's layout state: width so far (or a bound on it:
    // the width as if every character were the widest), where a break after
    // the last space would go, characters so far, and whether its first
    // character alone is too wide (such a line never breaks).
    int widest_char = 0;
    long line_sum = 0;
    bool sum_is_bound = false;
    uint64_t space_position = 0;
    bool have_space = false;
    unsigned line_chars = 0;
    bool no_break = false;

    // Raw text: chunk records packed into blocks of raw_block bytes; a
    // record's offset is its block number times raw_block plus its place in
    // the block.
    std::vector<char *> raw_blocks;
    size_t raw_block_used = 0;
    block_source raw_source;
    vesk_textctrl_chunk *raw_head = nullptr;
    vesk_textctrl_chunk *raw_tail = nullptr;
    uint64_t raw_tail_offset = 0;
    unsigned clears = 0;

    mutable line_slot slots[line_slots];
    mutable int next_slot = 0;
    vesk_textctrl_line empty_line = {nullptr, 0};

    colorflash *flashes = nullptr;
};

#endif
