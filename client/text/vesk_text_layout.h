#ifndef VESK_TEXT_LAYOUT_H
#define VESK_TEXT_LAYOUT_H

#include <cstddef>
#include <mutex>
#include <vector>

#include "vesk_color.h"

// Owned storage for many small byte strings that are all dropped together
// (a store's texts at Clear or re-layout, a display's render list at a clear
// of the scrollback): strings are packed into 64 KB blocks with no per-string
// overhead, and reset() frees every block at once. Nothing is freed singly.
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
    };
    block *current = nullptr; // the block being filled (head of the list)
    size_t reserved_bytes = 0;
};

// One piece of text of one colour. Chunks come from a class-wide pool (blocks
// of 65,536 chunks from bulk_allocate), which each store draws from in
// batches into a spare list of its own; a freed chunk goes on the store's
// spare list (back to the pool when the store is destroyed), and chunk memory
// is never returned to the system. The width is kept beside the colour so the
// record has no padding (32 bytes on 64-bit).
struct vesk_textctrl_chunk {
    vesk_color color;
    int width;                  // pixel width of text in the current font
    char *text;                 // NUL-terminated, at most 7,999 bytes, owned by
                                // the store (its raw or its line text arena)
    vesk_textctrl_chunk *next;
};

// One screen line: a chain of chunks. `tail` is the link the next chunk goes
// into (the last chunk's next field, or `first` while the line is empty).
// `ended` is set when a line feed closed the line; a line closed by wrapping
// keeps it clear.
struct vesk_textctrl_line {
    vesk_textctrl_chunk *first;
    vesk_textctrl_chunk **tail;
    int ended;
};

// The scrollback store without its window: every text appended since the last
// Clear, kept twice - once as it arrived (the raw chunk list, one chunk per
// append, the source for every re-layout) and once cut into screen lines of
// the wrap width. Nothing is ever dropped; only Clear empties the store.
//
// Widths come from a 256-entry table (set_metrics), never from a font, so the
// layout runs without the toolkit. Lines are wrapped so that the text of a
// line is strictly narrower than the wrap width W, breaking after the last
// space or tab that fits, or after the last character that fits when there is
// no space; the space stays at the end of the upper line.
//
// View: with bottom anchoring (the default) the index of the line drawn at the
// bottom of the pane, and every new line moves it unless the store is locked;
// with top anchoring the line drawn at the top, and new text never moves it.
//
// Locking: the mutex is not recursive. AppendRawText, Clear,
// recalc_line_sizes and the window's repaint take it for their whole work; the
// splitter and breaker run inside them and never take it again.
class vesk_text_layout {
public:
    static const int line_index_step = 65536;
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
    int get_last_line() const { return last_line; }
    int get_view() const { return view; }
    const vesk_textctrl_line *get_line(int index) const
    {
        return (index >= 0 && index < line_capacity) ? lines[index] : nullptr;
    }
    const vesk_textctrl_chunk *get_raw_chunks() const { return raw_head; }
    int line_width(const vesk_textctrl_line *line) const;
    int get_line_height() const { return line_height; }
    int get_wrap_width() const { return pane_width; }
    int get_pane_height() const { return pane_height; }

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

    vesk_textctrl_chunk *new_chunk();
    void drop_chain(vesk_textctrl_chunk *first);
    vesk_textctrl_line *create_line(int index);
    void empty_line(vesk_textctrl_line *line);
    void empty_all_lines();
    void free_raw_chunks();
    void add_chunk_line_array(const vesk_textctrl_chunk *raw);
    void add_chunk_line(const char *text, size_t length, const vesk_textctrl_chunk *raw);
    bool calc_break_position(vesk_textctrl_chunk *first, vesk_textctrl_chunk **chunk, int *offset) const;
    void break_and_advance_line(vesk_textctrl_line *line);
    void advance_line();
    void free_flashes();

    vesk_textctrl_line **lines = nullptr;
    int line_capacity = 0;
    int last_line = 0;
    int view = 0;
    int column = 0;
    bool skip_leading_newlines = true;
    int pane_width = 20;   // wrap width W
    int pane_height = 20;
    int laid_out_width = -1; // pane width at the last layout

    vesk_textctrl_chunk *raw_head = nullptr;
    vesk_textctrl_chunk **raw_tail = &raw_head;
    vesk_textctrl_chunk *spare = nullptr; // freed chunks, linked by next
    vesk_text_arena raw_text;  // texts of the raw chunks, dropped by Clear
    vesk_text_arena line_text; // texts of the lines' chunks, dropped by every re-layout

    colorflash *flashes = nullptr;
};

#endif
