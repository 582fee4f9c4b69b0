#ifndef VESK_ANSI_PARSER_H
#define VESK_ANSI_PARSER_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "buffer.h"
#include "vesk_color.h"
#include "vesk_text_layout.h"

// The four ANSI palettes, 24 colours 0xRRGGBB each: for white, red, yellow,
// green, cyan, blue, purple and the default colour, in that order, the dim,
// normal and bright shade. ansi_palette selects the one all displays use for
// text that arrives from now on (text already shown keeps its RGB values).
extern const int ansi_color_default[24];
extern const int ansi_color_zmud[24];
extern const int ansi_color_gmud[24];
extern const int ansi_color_bright[24];
extern const int *ansi_palette;

// The palette named by the setting font_colors_setting: 0 default, 1 bright,
// 2 ZMud, 3 GMud; anything else gives the default palette.
const int *ansi_palette_for_setting(int setting);

// Text attributes. Exactly one is in force: a new attribute code replaces the
// previous one.
enum {
    ANSI_NORMAL = 0,
    ANSI_BLINK = 2,
    ANSI_BOLD = 4,
    ANSI_DIM = 8,
    ANSI_REVERSE = 16,
};

// One run of the render list: text of one colour, in arrival order. The
// colour code is the packed escape parameter (0 or 0x31..0x37). The text is
// kept inline after the record (length bytes plus a NUL); records live in the
// display's arena and are dropped all together by clear_scrollback.
struct vesk_render_list {
    vesk_render_list *next;
    int length;
    vesk_packed_color color;
    uint8_t attribute;
    uint8_t code;
    char text[1];

    static vesk_render_list *make(vesk_text_arena &arena, const char *text, size_t length,
                                  const vesk_color &color, int attribute, int code);
};

// Receives the text a display shows, as it is written (decoded: no escapes),
// in pieces of any size. A display without one (the default) pays one test
// of a null pointer per piece.
class vesk_text_tap {
public:
    virtual ~vesk_text_tap() = default;
    virtual void text_written(const char *text, size_t length) = 0;
};

// The decoding half of the text display, free of the toolkit: the ANSI escape
// parser, the colour model, the render list and the line hook. What it
// decides goes to three outputs that the display implements: write_direct
// (text to the scrollback store), set_color_direct (colour to the store) and
// clear_direct (empty the store).
//
// Escapes (ECMA-48 CSI, as this game's server uses it: one parameter, final
// byte "m" for SGR):
//
//   ESC c                 reset to normal white and push the old text out of
//                         view with 2 x visible lines + 1 line feeds
//   ESC [ digits final    digits are packed four bits each (31 -> 0x31; only
//                         the last eight digits survive); any non-digit ends
//                         the sequence, so ESC[1;31m is ESC[1; and "31m" is
//                         shown as text
//   ESC other             ignored
//
// SGR parameters: none/0/22 normal + default colour, 1 bold, 2 dim, 5 blink,
// 7 reverse (the whole view's background turns dark grey), 31..37 colours;
// everything else is ignored. The parser state survives between calls, so an
// escape split across two reads decodes as if it had come in one.
class vesk_ansi_parser {
public:
    vesk_ansi_parser();
    virtual ~vesk_ansi_parser();
    vesk_ansi_parser(const vesk_ansi_parser &) = delete;
    vesk_ansi_parser &operator=(const vesk_ansi_parser &) = delete;

    void display_socket_data(const char *data, int len);
    void write(const char *text);
    void set_color(int attribute_code, int color_code);
    void reset_colors();
    // Back to plain text, dropping an escape sequence in progress: a new
    // connection must not finish an escape that the last one broke off.
    void abandon_escape();
    void resync_colors();
    void process_ansi_code(int byte);
    void process_ansi_code(uint32_t parameter, int final_byte);
    void process_ansi_color();
    void clear_render_list();
    // Closes the open run into the render list (before reading the list whole).
    void rerender_flush();

    virtual void set_color_direct(const vesk_color &rgb, int attribute) = 0;

    // Line hook: every line written is offered here (without its line feed).
    virtual void single_line_trigger(Buffer &line) {}
    void force_trigger_line();
    bool trigger_pending() const { return !line_buffer.empty(); }

    const vesk_render_list *get_render_list() const { return render_head; }
    int render_list_entries() const;
    vesk_color pending_color() const { return pending.color; }
    int pending_attribute() const { return pending.attribute; }

    int attribute = ANSI_NORMAL;
    int color_code = 0;
    int last_attribute = -1; // -1: nothing applied yet
    int last_code = 0;
    bool suspended = false;
    bool changed = false;
    // Not owned; set and cleared by whoever listens (the screen reader's side).
    vesk_text_tap *tap = nullptr;

    // Keeps text written from inside the line hook out of the line buffer.
    static bool trigger_disable;

protected:
    virtual void write_direct(const char *text) = 0;
    virtual void clear_direct() = 0;
    virtual int visible_lines() = 0;

    void rerender_save_string(const char *text, size_t length);
    void rerender_save_color(const vesk_color &rgb, int attribute, int code);
    void reset_color_records();
    // text is NUL-terminated after length bytes.
    void write_text(const char *text, size_t length);
    void feed_line_hook(const char *text, size_t length);

    struct color_record {
        vesk_color color;
        int attribute = 0;
        int code = 0;
    };
    std::string open_text;
    color_record open;
    color_record pending;

    vesk_render_list *render_head = nullptr;
    vesk_render_list **render_tail = &render_head;
    vesk_text_arena render_arena;

private:
    void flush_decoded(char *buf, int &n);

    enum { MODE_TEXT, MODE_ESCAPE } mode = MODE_TEXT;
    bool bracket = false;
    uint32_t accumulator = 0;
    Buffer line_buffer;
};

#endif
